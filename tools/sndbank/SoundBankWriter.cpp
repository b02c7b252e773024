// The sound kit's bank writer and the generated sounds.

#include "SoundBankWriter.h"

#include <cmath>
#include <cstring>

// Indexes count from 0 in the order of the calls, and Finish writes the entries in that same
// order, so an index stays valid as more samples are added.
u32 SoundBankWriter::Add(const Sample& sample)
{
    mSamples.push_back(sample);
    return u32(mSamples.size() - 1);
}

// Lays the bank out as header, entry table, padding, then the data of each channel in sample
// order. The first loop encodes the data and settles the offsets; only then is the total size
// known and the output filled. The samples are not changed, so more can be added and Finish called
// again.
std::vector<u8> SoundBankWriter::Finish() const
{
    const u32 table = sound_bank::kHeaderBytes + u32(mSamples.size()) * sound_bank::kEntryBytes;
    std::vector<sound_bank::Entry> entries;
    std::vector<std::vector<u8>> data;
    // Rounds up to the next multiple of 32: 100 becomes 128, and 128 stays.
    u32 at = (table + 31) & ~31u;
    for (const Sample& s : mSamples)
    {
        sound_bank::Entry e;
        e.format = s.format;
        e.channels = u8(s.channels.size());
        e.rate = s.rate;
        // The first channel's length stands for all of them, which is why the channels of a sample
        // must be equally long.
        e.length = s.channels.empty() ? 0 : u32(s.channels[0].size());
        e.flags = s.loops ? sound_bank::kLoops : 0;
        e.loopStart = s.loops ? s.loopStart : 0;
        e.loopEnd = s.loops ? (s.loopEnd ? s.loopEnd : e.length) : 0;
        e.volume = s.volume;
        e.pan = s.pan;
        e.priority = s.priority;
        e.dataBytes = sound_bank::DataBytesFor(e.format, e.length);
        // This is the padded size of one channel, not of the sample. A stereo sample at offset 128
        // with 64 bytes per channel has its second channel at 192.
        e.dataBytes = (e.dataBytes + 31) & ~31u;
        e.dataOffset = at;
        for (std::size_t c = 0; c < s.channels.size(); c++)
        {
            std::vector<u8> bytes;
            if (s.format == sound_bank::kAdpcm)
            {
                bytes = AdpcmEncode(s.channels[c], &e.adpcm[c], e.loopStart);
            }
            else
            {
                for (s16 v : s.channels[c])
                {
                    // High byte first: 0x1234 is stored as 0x12, 0x34.
                    bytes.push_back(u8(u16(v) >> 8));
                    bytes.push_back(u8(v));
                }
            }
            // Fills up to the size already counted, so the copying below stays in step with the
            // offsets in the entries.
            bytes.resize(e.dataBytes, 0);
            data.push_back(bytes);
            at += e.dataBytes;
        }
        entries.push_back(e);
    }
    std::vector<u8> out(at, 0);
    sound_bank::WriteHeader(out.data(), u32(entries.size()), at);
    for (std::size_t i = 0; i < entries.size(); i++)
    {
        sound_bank::WriteEntry(out.data() + sound_bank::kHeaderBytes + i * sound_bank::kEntryBytes, entries[i]);
    }
    // Starts at the same place as `at` did and takes the blocks in the same order, so each lands
    // at its entry's offset.
    u32 pos = (table + 31) & ~31u;
    for (const std::vector<u8>& d : data)
    {
        std::memcpy(out.data() + pos, d.data(), d.size());
        pos += u32(d.size());
    }
    return out;
}

const AdpcmInfo& AdpcmDefaultInfo()
{
    static const AdpcmInfo s_info = [] {
        AdpcmInfo i;
        // Pairs (c1, c2) in s4.11: silence, hold, and second-order
        // predictors from gentle to steep.
        const s16 pairs[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 3840, -1920, 1024, 0, 2560, -512};
        // In this format 2048 is 1.0, so the pair (4096, -2048) predicts twice the last sample
        // less the one before it, a straight line carried on.
        std::memcpy(i.coef, pairs, sizeof(pairs));
        return i;
    }();
    return s_info;
}

// Tries all 96 combinations of predictor and scale for each frame and keeps the one with the least
// squared error. Each trial runs the decoder itself, so the error includes what rounding and
// clipping do to later samples.
std::vector<u8> AdpcmEncode(const std::vector<s16>& samples, AdpcmInfo* info, u32 loopStart)
{
    *info = AdpcmDefaultInfo();
    // Rounds up, so leftover samples get a frame of their own; no samples give no frames.
    const u32 frames = u32((samples.size() + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples);
    std::vector<u8> out(frames * kAdpcmFrameBytes, 0);
    AdpcmState st;
    for (u32 f = 0; f < frames; f++)
    {
        if (f * kAdpcmFrameSamples <= loopStart && loopStart < (f + 1) * kAdpcmFrameSamples)
        {
            // The state at the loop start's frame (loops start on a frame).
            info->loopYn1 = st.hist1;
            info->loopYn2 = st.hist2;
        }
        // Samples past the end stay 0, which pads the last frame with silence.
        s16 want[kAdpcmFrameSamples] = {};
        for (u32 i = 0; i < kAdpcmFrameSamples && f * kAdpcmFrameSamples + i < samples.size(); i++)
        {
            want[i] = samples[f * kAdpcmFrameSamples + i];
        }
        u8 best[kAdpcmFrameBytes] = {};
        AdpcmState bestState;
        s64 bestErr = -1;
        for (u32 pair = 0; pair < 8; pair++)
        {
            for (u32 scale = 0; scale < 12; scale++)
            {
                u8 frame[kAdpcmFrameBytes] = {};
                // Predictor in the high four bits, scale in the low: predictor 3 with scale 5 is
                // 0x35.
                frame[0] = u8(pair << 4 | scale);
                AdpcmState s = st;
                s64 err = 0;
                for (u32 i = 0; i < kAdpcmFrameSamples; i++)
                {
                    const s32 c1 = info->coef[pair * 2], c2 = info->coef[pair * 2 + 1];
                    // Adding 1024, half of 2048, rounds the result. With the pair (2048, 0) and a
                    // last sample of 100 this is (204800 + 1024) >> 11 = 100.
                    const s32 predicted = (c1 * s.hist1 + c2 * s.hist2 + 1024) >> 11;
                    // The difference over 2^scale, rounded half away from zero.
                    const s32 d = want[i] - predicted;
                    const s32 half = scale > 0 ? 1 << (scale - 1) : 0;
                    // The sign is taken off before the shift so both directions round alike: at
                    // scale 1, 5 gives 3 and -5 gives -3.
                    s32 n = d >= 0 ? (d + half) >> scale : -((-d + half) >> scale);
                    // Four signed bits hold -8 to 7. What is cut off here counts as error, which
                    // steers the search to a larger scale.
                    n = n < -8 ? -8 : (n > 7 ? 7 : n);
                    frame[1 + i / 2] |= u8((n & 0xF) << ((i & 1) ? 0 : 4));
                    const s32 got = AdpcmDecodeSample(*info, frame[0], n, s);
                    err += s64(got - want[i]) * (got - want[i]);
                }
                // On a tie the earlier trial stays, so the lower predictor and then the lower
                // scale win.
                if (bestErr < 0 || err < bestErr)
                {
                    bestErr = err;
                    std::memcpy(best, frame, sizeof(best));
                    bestState = s;
                }
            }
        }
        std::memcpy(&out[f * kAdpcmFrameBytes], best, kAdpcmFrameBytes);
        if (f == 0)
        {
            info->predScale = best[0];
        }
        if (f * kAdpcmFrameSamples <= loopStart && loopStart < (f + 1) * kAdpcmFrameSamples)
        {
            info->loopPredScale = best[0];
        }
        // The next frame must start from the decoded history, not the source samples, or encoder
        // and decoder would drift apart.
        st = bestState;
    }
    return out;
}

// There is no clamp, so `amplitude` must not exceed 32767.
std::vector<s16> MakeTone(double hz, u32 samples, u32 rate, double amplitude)
{
    std::vector<s16> out(samples);
    for (u32 i = 0; i < samples; i++)
    {
        out[i] = s16(std::lround(amplitude * std::sin(6.283185307179586 * hz * double(i) / rate)));
    }
    return out;
}

std::vector<s16> MakeNoiseBurst(u32 samples, u32 seed, double amplitude)
{
    std::vector<s16> out(samples);
    // The generator below would give nothing but zeros from a seed of 0.
    u32 x = seed ? seed : 1;
    for (u32 i = 0; i < samples; i++)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const double fade = 1.0 - double(i) / samples;
        out[i] = s16(std::lround((double(s32(x % 65536) - 32768) / 32768.0) * amplitude * fade));
    }
    return out;
}

// At 32000 each note is 4000 samples and the tune half a second long.
std::vector<s16> MakeTune(u32 rate)
{
    // Four notes of an eighth of a second each, rising.
    const double notes[] = {392.0, 440.0, 494.0, 523.25};
    std::vector<s16> out;
    for (double hz : notes)
    {
        std::vector<s16> t = MakeTone(hz, rate / 8, rate, 9000.0);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}
