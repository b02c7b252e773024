// The console's 4-bit ADPCM decoder.

#include "DspAdpcm.h"
#include "BeReader.h"

// Converts the decoder's parameter block between big-endian bytes and AdpcmInfo, and decodes runs
// of whole frames through the header's per-sample helpers.
bool AdpcmInfoFromBytes(const u8* b, size_t size, AdpcmInfo* out)
{
    if (!b || size < kAdpcmInfoBytes || !out)
    {
        return false;
    }
    for (u32 i = 0; i < 16; i++)
    {
        out->coef[i] = s16(xBeLoad16(b + i * 2));
    }
    out->gain = xBeLoad16(b + 32);
    out->predScale = xBeLoad16(b + 34);
    out->yn1 = s16(xBeLoad16(b + 36));
    out->yn2 = s16(xBeLoad16(b + 38));
    out->loopPredScale = xBeLoad16(b + 40);
    out->loopYn1 = s16(xBeLoad16(b + 42));
    out->loopYn2 = s16(xBeLoad16(b + 44));
    return true;
}

// Writes the same offsets that AdpcmInfoFromBytes reads, so a change of layout has to be made in
// both. The buffer must hold 46 bytes.
void AdpcmInfoToBytes(const AdpcmInfo& info, u8* b)
{
    for (u32 i = 0; i < 16; i++)
    {
        xBeStore16(b + i * 2, u16(info.coef[i]));
    }
    xBeStore16(b + 32, info.gain);
    xBeStore16(b + 34, info.predScale);
    xBeStore16(b + 36, u16(info.yn1));
    xBeStore16(b + 38, u16(info.yn2));
    xBeStore16(b + 40, info.loopPredScale);
    xBeStore16(b + 42, u16(info.loopYn1));
    xBeStore16(b + 44, u16(info.loopYn2));
}

// A tail shorter than a frame is ignored: 20 bytes give at most 28 samples. The state is left
// after the last sample written, ready for the next frame.
size_t AdpcmDecode(const AdpcmInfo& info, const u8* data, size_t size, AdpcmState& st, s16* out, size_t count)
{
    size_t done = 0;
    for (size_t f = 0; f + kAdpcmFrameBytes <= size && done < count; f += kAdpcmFrameBytes)
    {
        const u8* frame = data + f;
        for (u32 i = 0; i < kAdpcmFrameSamples && done < count; i++)
        {
            out[done++] = AdpcmDecodeSample(info, frame[0], AdpcmNibble(frame, i), st);
        }
    }
    return done;
}
