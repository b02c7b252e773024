// The sound kit's streams: file streams that open over several updates,
// callback streams, and the decoded samples the stream thread keeps ahead
// of the mixer.

#include "BeReader.h"
#include "FSOUNDInternal.h"
#include "FSOUNDKitLocal.h"
#include "OSReport.h"
#include "OSSched.h"

#include <cstdint>
#include <cstring>
#include <new>

using namespace fsound_kit;

namespace fsound_kit
{
namespace
{
// Plays long sounds through a small FIFO of decoded samples per channel. FSOUND_Stream_Open only
// starts an opening; StepOpen and the disc callback HeaderRead finish it over later updates,
// whereas FSOUND_Stream_Create answers a ready stream. The stream thread decodes disc or callback
// data into the FIFOs, and StreamPull takes samples out for a channel. Write and read positions
// are running totals that are never wrapped, so their difference is the number of samples waiting.
// Closing a stream clears its magic, which code on other paths checks before going on.
u32 StreamChannels(const FSOUND_STREAM* s)
{
    return s->sample.entry.channels == 2 ? 2 : 1;
}

// The size is in samples per channel, two bytes each. On failure a first FIFO may remain
// allocated; FreeStream releases it with the rest.
bool MakeFifo(FSOUND_STREAM* s, u32 samples)
{
    s->fifoCap = samples;
    for (u32 c = 0; c < StreamChannels(s); c++)
    {
        s->fifo[c] = static_cast<s16*>(PoolAlloc(samples * 2));
        if (!s->fifo[c])
        {
            return false;
        }
    }
    return true;
}

// Also takes half-built streams, since PoolFree ignores null. The slot is emptied first so that
// the updates and the stream thread no longer find the record, and the magic is cleared before the
// memory goes back to the pool.
void FreeStream(FSOUND_STREAM* s)
{
    State* st = K().st;
    for (FSOUND_STREAM*& slot : st->streams)
    {
        if (slot == s)
        {
            slot = nullptr;
        }
    }
    if (s->fileOpen)
    {
        if (s->readPending)
        {
            DVDCancel(&s->file.cb);
        }
        DVDClose(&s->file);
    }
    PoolFree(s->stage);
    PoolFree(s->raw);
    PoolFree(s->fifo[0]);
    PoolFree(s->fifo[1]);
    s->magic = 0;
    PoolFree(s);
}

// The slower channel decides, so samples it has yet to play are not overwritten. With a capacity
// of 4096, 5000 written and 3000 and 2500 read, 4096 - 2500 = 1596 are free.
u32 FifoFree(const FSOUND_STREAM* s)
{
    u64 oldest = s->fifoRead[0];
    for (u32 c = 1; c < StreamChannels(s); c++)
    {
        oldest = s->fifoRead[c] < oldest ? s->fifoRead[c] : oldest;
    }
    return s->fifoCap - u32(s->fifoWrite - oldest);
}

// Decoded samples of channel c into the FIFO (the caller made room).
void FifoPut(FSOUND_STREAM* s, u32 c, const s16* v, u32 n, u64 at)
{
    for (u32 i = 0; i < n; i++)
    {
        // Positions turn into slots only here and in StreamPull: position 5000 in a FIFO of 4096
        // is slot 904.
        s->fifo[c][(at + i) % s->fifoCap] = v[i];
    }
}

// Decodes `bytes` of channel c's data into the FIFO at `at`; answers the samples.
u32 Decode(FSOUND_STREAM* s, u32 c, const u8* data, u32 bytes, u64 at)
{
    // Holds one round of the loop: 16 ADPCM frames of 8 bytes give 16 * 14 = 224 samples, and the
    // PCM branch takes 448 bytes for the same number.
    s16 tmp[kAdpcmFrameSamples * 16];
    u32 total = 0;
    const bool adpcm = s->sample.entry.format == sound_bank::kAdpcm;
    while (bytes)
    {
        u32 n;
        if (adpcm)
        {
            // Only whole frames are decoded. From 20 bytes, 16 are taken and give 28 samples; the
            // next round finds 4 bytes, takes none and leaves the loop.
            const u32 take = bytes < 16 * kAdpcmFrameBytes ? bytes & ~(kAdpcmFrameBytes - 1) : 16 * kAdpcmFrameBytes;
            if (take == 0)
            {
                break;
            }
            n = u32(AdpcmDecode(s->sample.entry.adpcm[c], data, take, s->adpcm[c], tmp, take / 8 * 14));
            data += take;
            bytes -= take;
        }
        else
        {
            // An odd last byte is half a sample and is dropped.
            const u32 take = bytes < 2 * 224 ? bytes & ~1u : 2 * 224;
            if (take == 0)
            {
                break;
            }
            n = take / 2;
            for (u32 i = 0; i < n; i++)
            {
                tmp[i] = s16(xBeLoad16(data + i * 2));
            }
            data += take;
            bytes -= take;
        }
        FifoPut(s, c, tmp, n, at + total);
        total += n;
    }
    // The write position is left to the caller, which moves it once all channels are decoded.
    return total;
}

// Disc callback for the read StepOpen started. It either fails the stream or leaves it with a
// checked entry, decoder history and FIFOs, which StepOpen then turns into a ready stream.
void HeaderRead(s32 result, DVDFileInfo* fi)
{
    FSOUND_STREAM* s = AsStream(reinterpret_cast<FSOUND_STREAM*>(fi->cb.userData));
    if (!s)
    {
        return;
    }
    s->readPending = false;
    // The read began at the 4-byte boundary below the bank, so a base of 0x1006 has its header 2
    // bytes into the buffer.
    const u32 lead = s->base & 3;
    const char* reason = nullptr;
    u32 count = 0, table = 0;
    // The signed comparison also catches negative results, the disc errors.
    if (result < s32(lead + sound_bank::kHeaderBytes))
    {
        reason = "the bank header could not be read";
    }
    else if (sound_bank::ParseHeader(s->stage + lead, u32(result) - lead, s->bytes, &count, &table, &reason))
    {
        if (count == 0)
        {
            reason = "the bank holds no sample";
        }
        else if (u32(result) - lead < sound_bank::kHeaderBytes + sound_bank::kEntryBytes)
        {
            reason = "the bank's first entry could not be read";
        }
        else
        {
            // Only the first entry has been read: check it as a table of one.
            sound_bank::Entry e;
            u8 one[sound_bank::kHeaderBytes + sound_bank::kEntryBytes];
            std::memcpy(one, s->stage + lead, sizeof(one));
            // A table of one cannot show how far the real table reaches, so the data offset is
            // also held against the table value ParseHeader gave.
            if (sound_bank::ParseEntry(one, sizeof(one), 0, s->bytes, &e, &reason) && e.dataOffset < table)
            {
                reason = "sample data outside the bank";
            }
            if (!reason)
            {
                s->sample.entry = e;
            }
        }
    }
    // The failed stream keeps its record and open file until the game closes it.
    if (reason)
    {
        OSReportError("FSOUND_Stream_Open: damaged sound bank (%s)\n", reason);
        s->state = FSOUND_OPEN_FAILED;
        return;
    }
    const sound_bank::Entry& e = s->sample.entry;
    for (u32 c = 0; c < StreamChannels(s); c++)
    {
        // Decoding starts from the history stored in the entry, not from silence.
        s->adpcm[c].hist1 = e.adpcm[c].yn1;
        s->adpcm[c].hist2 = e.adpcm[c].yn2;
    }
    // The buffer time becomes samples, with a floor of 4096: 32000 Hz at 1000 ms gives 32000,
    // while 8000 Hz at 100 ms gives 800 and is raised to 4096.
    u32 samples = u32(u64(e.rate) * u32(K().st->streamBufferMs) / 1000);
    samples = samples < 4096 ? 4096 : samples;
    if (!MakeFifo(s, samples))
    {
        OSReportError("FSOUND_Stream_Open: out of sound memory\n");
        s->state = FSOUND_OPEN_FAILED;
        return;
    }
    s->sample.mode = s->mode;
    // Set last, since StepOpen takes it as the sign that the entry and the FIFOs are in place.
    s->headerRead = true;
}
} // namespace

FSOUND_STREAM* AsStream(FSOUND_STREAM* s)
{
    return s && s->magic == kStreamMagic ? s : nullptr;
}

u32 StreamPull(void* user, s16* out, u32 max)
{
    // The user pointer carries a raw channel index, not an address. The channel's stream is looked
    // up on each call, so a channel that has lost its stream yields 0.
    const s32 raw = s32(reinterpret_cast<std::uintptr_t>(user));
    State* st = K().st;
    if (!st)
    {
        return 0;
    }
    Channel& c = st->channels[raw];
    FSOUND_STREAM* s = AsStream(c.stream);
    if (!s || !s->fifoCap)
    {
        return 0;
    }
    // A subchannel beyond the stream's own channels plays channel 0.
    const u32 ch = c.sub < StreamChannels(s) ? c.sub : 0;
    const u64 have = s->fifoWrite - s->fifoRead[ch];
    if (have == 0)
    {
        // Zero means the sound is over: the source has ended and the FIFO is drained.
        if (s->ended)
        {
            return 0;
        }
        // The stream thread has not caught up: silence meanwhile.
        std::memset(out, 0, max * 2);
        return max;
    }
    // May be less than max without being the end; the next call then answers silence or 0.
    const u32 n = have < max ? u32(have) : max;
    for (u32 i = 0; i < n; i++)
    {
        out[i] = s->fifo[ch][(s->fifoRead[ch] + i) % s->fifoCap];
    }
    // Each subchannel moves its own position, so the two sides can be pulled one after the other.
    s->fifoRead[ch] += n;
    return n;
}

// The stream thread: a callback stream pulls its data.
void FillCallbackStream(FSOUND_STREAM* s)
{
    const bool adpcm = s->sample.entry.format == sound_bank::kAdpcm;
    // Samples one full callback buffer decodes to: 1024 bytes give 1792 in ADPCM and 512 in PCM.
    // The loop waits for room for all of them, since there is nowhere to keep a rest.
    const u32 perChunk = adpcm ? u32(s->rawBytes) / 8 * 14 : u32(s->rawBytes) / 2;
    while (!s->ended && s->magic == kStreamMagic && FifoFree(s) >= perChunk)
    {
        if (!s->callback(s, s->raw, s->rawBytes, s->user))
        {
            // This buffer is not decoded, but samples already in the FIFO still play out.
            s->ended = true;
            break;
        }
        // The callback may have closed the stream, and then nothing of the record may be touched.
        if (s->magic != kStreamMagic)
        {
            return;
        }
        const u32 n = Decode(s, 0, s->raw, u32(s->rawBytes), s->fifoWrite);
        // Moved only after decoding, so StreamPull does not count samples that are not there yet.
        s->fifoWrite += n;
    }
}

// The stream thread: a file stream reads on.
void FillFileStream(FSOUND_STREAM* s)
{
    const sound_bank::Entry& e = s->sample.entry;
    const u32 chans = StreamChannels(s);
    const bool adpcm = e.format == sound_bank::kAdpcm;
    const u32 dataEnd = sound_bank::DataBytesFor(e.format, e.length);
    // The read buffer is shared out between the channels: 8192 bytes for mono, 4096 each for
    // stereo.
    const u32 half = (s->stageBytes / chans) & ~31u;
    while (!s->ended && s->magic == kStreamMagic)
    {
        // Channel 0 stands for both, as the channels advance together through data of equal
        // length.
        if (s->dataPos[0] >= dataEnd)
        {
            if (!(s->mode & FSOUND_LOOP_NORMAL))
            {
                s->ended = true;
                break;
            }
            // Again from the loop start (its ADPCM frame), with the loop context.
            const u32 from = (e.flags & sound_bank::kLoops) ? e.loopStart : 0;
            for (u32 c = 0; c < chans; c++)
            {
                // For a loop start at sample 100, ADPCM goes back to frame 7, byte 56, and PCM to
                // byte 200. An entry without the loop flag repeats from its beginning.
                s->dataPos[c] = adpcm ? from / kAdpcmFrameSamples * kAdpcmFrameBytes : from * 2;
                if (adpcm && from)
                {
                    s->adpcm[c].hist1 = e.adpcm[c].loopYn1;
                    s->adpcm[c].hist2 = e.adpcm[c].loopYn2;
                }
                else if (adpcm)
                {
                    s->adpcm[c].hist1 = e.adpcm[c].yn1;
                    s->adpcm[c].hist2 = e.adpcm[c].yn2;
                }
            }
        }
        u32 take = dataEnd - s->dataPos[0];
        take = take < half ? take : half;
        // No more than the buffer has room for (whole ADPCM frames): a
        // sound shorter than the read size still fits in pieces.
        const u32 room = adpcm ? FifoFree(s) / kAdpcmFrameSamples * kAdpcmFrameBytes : FifoFree(s) * 2;
        // With 1000 samples free, ADPCM takes at most 71 frames, 568 bytes for 994 samples, and
        // PCM 2000 bytes.
        take = take < room ? take : room;
        const u32 samples = adpcm ? take / 8 * 14 : take / 2;
        // The usual way out: the FIFO is full, or has less than one ADPCM frame free.
        if (samples == 0)
        {
            break;
        }
        u32 got = 0;
        for (u32 c = 0; c < chans; c++)
        {
            // The channels are not interleaved; the second one's data begins dataBytes after the
            // first one's.
            const u32 at = s->base + e.dataOffset + c * e.dataBytes + s->dataPos[c];
            const u32 lead = at & 3;
            u8* buf = s->stage + c * half;
            // Offset and length are both kept to multiples of 4. For 100 bytes at 0x2002 the lead
            // is 2 and the read is 104 bytes from 0x2000. The cap keeps a channel inside its part
            // of the buffer.
            const s32 len = s32((take + lead + 3) & ~3u) <= s32(half) ? s32((take + lead + 3) & ~3u) : s32(half);
            s32 error = fsound_internal::TakeStreamError();
            // A failure raised by a test hook takes the place of the read.
            s32 r = error ? error : DVDReadPrio(&s->file, buf, len, s32(at - lead), 2);
            // The stream may have been closed while this thread waited for the disc.
            if (s->magic != kStreamMagic)
            {
                return;
            }
            // A short read counts as a failure too. It has no error code of its own, so it is
            // reported as a fatal one.
            if (r < s32(lead + take > u32(len) ? u32(len) : lead + take))
            {
                // A failed read: the game hears of it on this thread, and the
                // stream tries again at the next update.
                fsound_internal::ReportStreamError(r < 0 ? r : DVD_RESULT_FATAL_ERROR);
                return;
            }
            const u32 use = take < u32(len) - lead ? take : u32(len) - lead;
            got = Decode(s, c, buf + lead, use, s->fifoWrite);
            s->dataPos[c] += use;
        }
        // Both channels were decoded at the same position, and one step here makes them available
        // together.
        s->fifoWrite += got;
    }
}

// A file stream's open: the bank header and first entry are read.
void StepOpen(FSOUND_STREAM* s)
{
    // Takes at most one step per update, and none while the header read is under way.
    if (s->state != FSOUND_OPEN_LOADING || s->readPending)
    {
        return;
    }
    if (!s->headerRead)
    {
        const u32 lead = s->base & 3;
        const u32 want = (sound_bank::kHeaderBytes + sound_bank::kEntryBytes + lead + 3) & ~3u;
        // Set before the read is started, because HeaderRead clears it and may run before the call
        // returns.
        s->readPending = true;
        s->file.cb.userData = reinterpret_cast<std::uintptr_t>(s);
        if (!DVDReadAsyncPrio(&s->file, s->stage, s32(want), s32(s->base - lead), HeaderRead, 2))
        {
            s->readPending = false;
            s->state = FSOUND_OPEN_FAILED;
        }
        return;
    }
    // The test hook's delay is counted in updates, after the header is in.
    if (s->delay)
    {
        s->delay--;
        return;
    }
    s->state = FSOUND_OPEN_READY;
}
} // namespace fsound_kit

// ---- streams ----

bool FSOUND_Stream_SetBufferSize(s32 ms)
{
    State* st = K().st;
    if (!st || ms < 10 || ms > 4000)
    {
        return false;
    }
    // Read when a stream's header arrives, so FIFOs that already exist keep their size.
    st->streamBufferMs = ms;
    return true;
}

namespace
{
// The caller must have checked that the kit is running, as the state is used without a test. The
// slot is taken only once the record exists.
FSOUND_STREAM* NewStream()
{
    State* st = K().st;
    u32 slot = 0;
    while (slot < kMaxStreams && st->streams[slot])
    {
        slot++;
    }
    if (slot == kMaxStreams)
    {
        OSReportError("FSOUND: too many streams open\n");
        return nullptr;
    }
    FSOUND_STREAM* s = static_cast<FSOUND_STREAM*>(PoolAlloc(sizeof(FSOUND_STREAM)));
    if (!s)
    {
        OSReportError("FSOUND: out of sound memory for a stream\n");
        return nullptr;
    }
    // Zeroes leave null buffers and a closed file, which FreeStream can handle at any point. The
    // sample is constructed afterwards because its mode has a default that the memset would wipe.
    std::memset(static_cast<void*>(s), 0, sizeof(*s));
    new (&s->sample) FSOUND_SAMPLE();
    s->magic = kStreamMagic;
    s->sample.stream = s;
    s->channel = -1;
    st->streams[slot] = s;
    return s;
}
} // namespace

// Answers null if the kit is closed, no stream can be made or the file does not open. Later
// problems give a stream in the failed state, which the caller still has to close.
FSOUND_STREAM* FSOUND_Stream_Open(const char* path, u32 mode, s32 offset, s32 length)
{
    os_sched::Point();
    if (!Running() || !path)
    {
        return nullptr;
    }
    FSOUND_STREAM* s = NewStream();
    if (!s)
    {
        return nullptr;
    }
    fsound_internal::Hooks& h = fsound_internal::GetHooks();
    s->mode = mode;
    s->state = FSOUND_OPEN_LOADING;
    s->delay = h.streamDelay;
    if (!DVDOpen(path, &s->file))
    {
        OSReportError("FSOUND_Stream_Open: cannot open %s\n", path);
        // The file is not yet marked open, so FreeStream does not close it.
        FreeStream(s);
        return nullptr;
    }
    s->fileOpen = true;
    if (h.failOpens > 0)
    {
        h.failOpens--;
        OSReportError("FSOUND_Stream_Open: %s could not be read\n", path);
        s->state = FSOUND_OPEN_FAILED;
        return s;
    }
    // The range may end exactly at the end of the file.
    if (offset < 0 || length <= 0 || u64(offset) + u64(length) > s->file.length)
    {
        OSReportError("FSOUND_Stream_Open: the range %d+%d is outside %s\n", offset, length, path);
        s->state = FSOUND_OPEN_FAILED;
        return s;
    }
    s->base = u32(offset);
    s->bytes = u32(length);
    s->stageBytes = 8192;
    s->stage = static_cast<u8*>(PoolAlloc(s->stageBytes));
    if (!s->stage)
    {
        OSReportError("FSOUND_Stream_Open: out of sound memory\n");
        s->state = FSOUND_OPEN_FAILED;
    }
    // Opening goes on at the updates.
    return s;
}

s32 FSOUND_Stream_GetOpenState(FSOUND_STREAM* stream)
{
    FSOUND_STREAM* s = AsStream(stream);
    return s && Running() ? s->state : FSOUND_OPEN_INVALID;
}

u32 FSOUND_Stream_GetMode(FSOUND_STREAM* stream)
{
    FSOUND_STREAM* s = AsStream(stream);
    return s && s->state != FSOUND_OPEN_FAILED ? s->mode : 0;
}

s32 FSOUND_Stream_PlayEx(s32 channel, FSOUND_STREAM* stream, void*, bool paused)
{
    os_sched::Point();
    FSOUND_STREAM* s = AsStream(stream);
    if (!Running() || !s || s->state != FSOUND_OPEN_READY || !s->fifoCap)
    {
        return -1;
    }
    // A stream plays on one channel at a time; playing it again stops the earlier sound.
    if (FSOUND_IsPlaying(s->channel))
    {
        FSOUND_StopSound(s->channel);
    }
    // Leaves exactly one loop bit set: normal looping if it was asked for, even along with the off
    // bit, and off otherwise.
    s->sample.mode = (s->mode & ~(FSOUND_LOOP_OFF | FSOUND_LOOP_NORMAL)) |
                     ((s->mode & FSOUND_LOOP_NORMAL) ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
    s->channel = StartChannel(channel, &s->sample, s, paused);
    // Its data comes from the stream thread (silence until then).
    if (s->channel >= 0)
    {
        // The channel is stored before the wake, since KitStreamWork passes over file streams that
        // have none.
        fsound_internal::WakeStreamThread();
    }
    return s->channel;
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    os_sched::Point();
    FSOUND_STREAM* s = AsStream(stream);
    // A stream that is still loading is refused, so the caller has to try again once the opening
    // has succeeded or failed.
    if (!s || !Running() || s->state == FSOUND_OPEN_LOADING)
    {
        return false;
    }
    State* st = K().st;
    for (s32 r = 0; r < st->channelCount; r++)
    {
        if (st->channels[r].used && st->channels[r].stream == s)
        {
            // Channels let go of the stream before its record is freed, because StreamPull reaches
            // it through them.
            Claim(r);
        }
    }
    FreeStream(s);
    return true;
}

FSOUND_STREAM* FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, s32 lenbytes, u32 mode, s32 samplerate,
                                    void* userdata)
{
    os_sched::Point();
    if (!Running() || !callback || lenbytes < 16 || lenbytes > 0x40000 || samplerate <= 0 ||
        u32(samplerate) > sound_bank::kMaxRate)
    {
        return nullptr;
    }
    FSOUND_STREAM* s = NewStream();
    if (!s)
    {
        return nullptr;
    }
    s->callbackFed = true;
    s->callback = callback;
    s->user = userdata;
    s->mode = mode;
    // Only whole units are asked of the callback: 1003 bytes become 1000 for ADPCM and 1002 for
    // PCM.
    s->rawBytes = (mode & FSOUND_GCADPCM) ? lenbytes & ~7 : lenbytes & ~1;
    sound_bank::Entry& e = s->sample.entry;
    e.format = (mode & FSOUND_GCADPCM) ? sound_bank::kAdpcm : sound_bank::kPcm16;
    e.channels = 1;
    e.rate = u32(samplerate);
    // The length is not known ahead; the sound ends when the callback answers false.
    e.length = 0xFFFFFFFFu;
    s->sample.mode = mode;
    s->raw = static_cast<u8*>(PoolAlloc(u32(s->rawBytes)));
    const u32 perChunk = (mode & FSOUND_GCADPCM) ? u32(s->rawBytes) / 8 * 14 : u32(s->rawBytes) / 2;
    // The extra 4096 samples allow a refill before the FIFO is empty. A PCM buffer of 16384 bytes
    // gives 8192 + 4096 = 12288, and the callback is asked again once 4096 or fewer are waiting.
    if (!s->raw || !MakeFifo(s, perChunk + 4096))
    {
        OSReportError("FSOUND_Stream_Create: out of sound memory\n");
        FreeStream(s);
        return nullptr;
    }
    s->state = FSOUND_OPEN_READY;
    return s;
}

FSOUND_SAMPLE* FSOUND_Stream_GetSample(FSOUND_STREAM* stream)
{
    FSOUND_STREAM* s = AsStream(stream);
    // The sample is part of the stream's record, so the pointer is good only until the stream is
    // closed.
    return s ? &s->sample : nullptr;
}

bool FSOUND_GC_Stream_SetGCADPCMLoopContext(FSOUND_STREAM* stream)
{
    FSOUND_STREAM* s = AsStream(stream);
    if (!s || s->sample.entry.format != sound_bank::kAdpcm)
    {
        return false;
    }
    // The data goes on where the last chunk ended: the loop context is
    // the decoder's history now.
    AdpcmInfo& a = s->sample.entry.adpcm[0];
    a.loopYn1 = s->adpcm[0].hist1;
    a.loopYn2 = s->adpcm[0].hist2;
    // The first byte of an ADPCM frame holds its predictor and scale; this one comes from the
    // first frame in the callback's buffer. A file stream has no such buffer and gets 0.
    a.loopPredScale = s->raw ? s->raw[0] : 0;
    return true;
}
