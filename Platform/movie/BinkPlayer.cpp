// The movie kit: opening movies from the disc, decoding frames, timing,
// sound output and copies into frame buffers and rasters.

#include "AR.h"
#include "ARInternal.h"
#include "AX.h"
#include "BeReader.h"
#include "Bink.h"
#include "DVD.h"
#include "FrameDigest.h"
#include "MovieFormat.h"
#include "MovieInternal.h"
#include "OSReport.h"
#include "OSSched.h"
#include "OSSystem.h"
#include "OSTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace movie_format;

struct BinkMovie
{
    Header header;
    DVDFileInfo ownFile; // the file opened by path
    DVDFileInfo* file;   // the file read from (own or the caller's)
    bool ownsFile;
    u32 base;    // byte offset of the movie inside the file
    u8* table;   // frame table, frames x 8 bytes
    u8* pixels;  // the decoded picture, RGBA
    u8* readBuf; // one frame as read from the disc (32-byte aligned)
    u32 readBufBytes;
    void* rawTable;
    void* rawPixels;
    void* rawRead;
    u32 decodedFrame; // frame whose picture is in pixels, 0 for none
    bool pictureValid;
    bool late;       // the last decoded frame was decoded after the next one was due
    OSTime timeBase; // when frame timeBaseFrame was due
    u32 timeBaseFrame;
    OSTime pauseStart;
    u64 wakeKey; // timed wake-up posted for the frame being waited for
    OSTime wakeDue;
    u32 aramBuffer; // sound ring buffer in ARAM, 0 for none
    u32 aramBytes;
    u32 aramWrite;
    void (*aramFree)(u32);
    s32 voice;          // the mixer voice that plays the ring, -1 for none
    u64 samplesWritten; // samples put into the ring, and taken out by the voice
    u64 samplesRead;
};

namespace
{
BINKMEMALLOC s_alloc = nullptr;
BINKMEMFREE s_free = nullptr;
BINKSNDSYSOPEN s_soundOpen = nullptr;
BINKAXMEMORY s_soundMemory = {nullptr, nullptr};
u32 s_trackCount = 0;
u32 s_trackIds[kMaxTracks] = {};
char s_error[160] = "";

movie_internal::Stats s_stats;
u32 s_failOpens = 0;
u32 s_failDecodeFrame = 0;

void SetError(const char* text, const char* detail = nullptr)
{
    if (detail)
    {
        std::snprintf(s_error, sizeof(s_error), "%s (%s)", text, detail);
    }
    else
    {
        std::snprintf(s_error, sizeof(s_error), "%s", text);
    }
}

void* Alloc(u32 bytes)
{
    return s_alloc ? s_alloc(bytes) : std::malloc(bytes);
}

void Free(void* p)
{
    if (!p)
    {
        return;
    }
    if (s_alloc)
    {
        if (s_free)
        {
            s_free(p);
        }
    }
    else
    {
        std::free(p);
    }
}

// A block aligned to 32 bytes (disc transfers need it); `raw` keeps what to
// free.
u8* AllocAligned(u32 bytes, void** raw)
{
    *raw = Alloc(bytes + 32);
    if (!*raw)
    {
        return nullptr;
    }
    std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(*raw) + 31) & ~std::uintptr_t(31);
    return reinterpret_cast<u8*>(p);
}

bool DriveFailing()
{
    s32 state = DVDGetDriveStatus();
    return state != DVD_STATE_END && state != DVD_STATE_BUSY;
}

// Reads `length` bytes at `offset` of the movie into a 32-byte aligned
// buffer. A drive that stops serving (cover open, no disc, fatal error)
// ends the read with a failure instead of waiting for it.
bool ReadMovie(BinkMovie* m, u8* dst, u32 offset, u32 length)
{
    if (length == 0)
    {
        return true;
    }
    u64 at = u64(m->base) + offset;
    if (at + length > m->file->length || at > 0x7FFFFFFF)
    {
        SetError("movie data outside its file");
        return false;
    }
    u32 padded = (length + 3) & ~3u;
    static s32 s_result;
    s_result = 0;
    if (!DVDReadAsyncPrio(
            m->file, dst, (s32)padded, (s32)at, [](s32 result, DVDFileInfo*) { s_result = result; }, 2))
    {
        SetError("disc read refused");
        return false;
    }
    while (DVDGetFileInfoStatus(m->file) == DVD_STATE_BUSY)
    {
        if (DriveFailing())
        {
            DVDCancel(&m->file->cb);
            SetError("disc read failed");
            return false;
        }
    }
    if (s_result < (s32)length)
    {
        SetError("disc read failed");
        return false;
    }
    return true;
}

OSTime FrameTicks(const BinkMovie* m, u32 frames)
{
    return OSTime(u64(frames) * m->header.frameRateDiv * OS_TIMER_CLOCK / m->header.frameRate);
}

OSTime DueTime(const BINK* b, u32 frame)
{
    const BinkMovie* m = b->movie;
    if (frame < m->timeBaseFrame)
    {
        return m->timeBase;
    }
    return m->timeBase + FrameTicks(m, frame - m->timeBaseFrame);
}

void RestartClock(BINK* b)
{
    b->movie->timeBase = OSGetTime();
    b->movie->timeBaseFrame = b->FrameNum;
    b->movie->pauseStart = b->movie->timeBase;
}

void WakeUp(void*)
{
}

void ReleaseMovie(BINK* b)
{
    BinkMovie* m = b->movie;
    if (m->wakeKey)
    {
        os_sched::Cancel(m->wakeKey);
    }
    if (m->voice >= 0)
    {
        AXFreeVoice(m->voice);
        m->voice = -1;
    }
    if (m->aramBuffer && m->aramFree)
    {
        m->aramFree(m->aramBuffer);
        s_stats.aramBytes -= m->aramBytes;
    }
    if (m->ownsFile)
    {
        DVDClose(&m->ownFile);
    }
    Free(m->rawTable);
    Free(m->rawPixels);
    Free(m->rawRead);
    Free(b);
}

// The mixer voice's source: the samples of the ring in ARAM that it has
// not played yet, silence while the decoder has put none there.
u32 PullSound(void* user, s16* out, u32 max)
{
    BinkMovie* m = static_cast<BinkMovie*>(user);
    const u32 ring = m->aramBytes / 2;
    u64 have = m->samplesWritten - m->samplesRead;
    if (have > ring)
    {
        // The decoder ran more than the ring ahead: the oldest are gone.
        m->samplesRead = m->samplesWritten - ring;
        have = ring;
    }
    const u32 n = have < max ? u32(have) : max;
    const u8* aram = ar_internal::Bytes();
    for (u32 i = 0; i < n; i++)
    {
        const u32 at = m->aramBuffer + u32((m->samplesRead + i) % ring) * 2;
        out[i] = at + 2 <= AR_SIZE ? s16(xBeLoad16(aram + at)) : 0;
    }
    m->samplesRead += n;
    for (u32 i = n; i < max; i++)
    {
        out[i] = 0;
    }
    return max;
}

void StartVoice(BINK* b)
{
    BinkMovie* m = b->movie;
    AXInit();
    m->voice = AXAcquireVoice();
    if (m->voice < 0)
    {
        OSReport("movie: no mixer voice free; the movie plays without sound\n");
        return;
    }
    AXSource src;
    src.type = AX_SRC_PULL;
    src.pull = PullSound;
    src.user = m;
    AXSetVoiceSource(m->voice, src);
    AXSetVoiceRate(m->voice, m->header.audioRate);
    AXSetVoiceVolume(m->voice, 1.0f, 1.0f);
    AXSetVoicePaused(m->voice, b->Paused != 0);
    AXStartVoice(m->voice);
}

HBINK OpenOn(DVDFileInfo* file, bool ownsFile, const DVDFileInfo* ownFile, u32 base, u32 flags)
{
    if (s_failOpens)
    {
        s_failOpens--;
        SetError("movie could not be read");
        if (ownsFile)
        {
            DVDClose(const_cast<DVDFileInfo*>(ownFile));
        }
        return nullptr;
    }
    void* raw = Alloc(sizeof(BINK) + sizeof(BinkMovie) + 16);
    if (!raw)
    {
        SetError("out of movie memory");
        if (ownsFile)
        {
            DVDClose(const_cast<DVDFileInfo*>(ownFile));
        }
        return nullptr;
    }
    std::memset(raw, 0, sizeof(BINK) + sizeof(BinkMovie) + 16);
    BINK* b = static_cast<BINK*>(raw);
    std::uintptr_t mp = (reinterpret_cast<std::uintptr_t>(b + 1) + 15) & ~std::uintptr_t(15);
    BinkMovie* m = new (reinterpret_cast<void*>(mp)) BinkMovie();
    b->movie = m;
    m->voice = -1;
    m->ownsFile = ownsFile;
    if (ownsFile)
    {
        m->ownFile = *ownFile;
        m->file = &m->ownFile;
    }
    else
    {
        m->file = file;
    }
    m->base = base;

    // Header: the fixed part, then the track ids.
    void* rawHead = nullptr;
    u8* head = AllocAligned(HeaderBytes(kMaxTracks), &rawHead);
    const char* reason = nullptr;
    bool ok = head && ReadMovie(m, head, 0, kHeaderFixedBytes);
    if (ok)
    {
        u32 tracks = xBeLoad32(head + 32);
        u32 bytes = HeaderBytes(tracks <= kMaxTracks ? tracks : 0);
        ok = ReadMovie(m, head, 0, bytes);
        if (ok && !ParseHeader(head, bytes, m->header, &reason))
        {
            SetError("damaged movie", reason);
            ok = false;
        }
    }
    else if (!head)
    {
        SetError("out of movie memory");
    }
    Free(rawHead);
    if (ok && u64(base) + m->header.fileSize > m->file->length)
    {
        SetError("damaged movie", "movie longer than its file");
        ok = false;
    }

    // Frame table, and the largest frame for the read buffer.
    const Header& h = m->header;
    if (ok)
    {
        m->table = AllocAligned(h.frames * kFrameTableEntryBytes, &m->rawTable);
        ok = m->table && ReadMovie(m, m->table, h.frameTableOffset, h.frames * kFrameTableEntryBytes);
        if (!m->table)
        {
            SetError("out of movie memory");
        }
    }
    u32 largest = 0;
    for (u32 i = 0; ok && i < h.frames; i++)
    {
        FrameEntry e;
        if (!ParseFrameEntry(h, m->table + i * kFrameTableEntryBytes, kFrameTableEntryBytes, e, &reason))
        {
            SetError("damaged movie", reason);
            ok = false;
        }
        largest = e.size > largest ? e.size : largest;
    }
    if (ok)
    {
        m->readBufBytes = (largest + 3) & ~3u;
        m->readBuf = AllocAligned(m->readBufBytes, &m->rawRead);
        m->pixels = AllocAligned(h.width * h.height * 4, &m->rawPixels);
        if (!m->readBuf || !m->pixels)
        {
            SetError("out of movie memory");
            ok = false;
        }
    }
    if (!ok)
    {
        ReleaseMovie(b);
        return nullptr;
    }

    b->Width = h.width;
    b->Height = h.height;
    b->Frames = h.frames;
    b->FrameNum = 1;
    b->LastFrameNum = -1;
    b->FrameRate = h.frameRate;
    b->FrameRateDiv = h.frameRateDiv;
    b->NumTracks = h.trackCount;
    b->Volume = 32768;

    // The track that plays: one of the chosen ids, or the first track.
    b->PlayingTrack = h.trackCount;
    if (flags & BINKSNDTRACK)
    {
        for (u32 t = 0; t < h.trackCount && b->PlayingTrack == h.trackCount; t++)
        {
            for (u32 k = 0; k < s_trackCount; k++)
            {
                if (h.trackIds[t] == s_trackIds[k])
                {
                    b->PlayingTrack = t;
                    break;
                }
            }
        }
    }
    else if (h.trackCount)
    {
        b->PlayingTrack = 0;
    }
    // Sound buffer: one second of samples in ARAM.
    if (b->PlayingTrack < h.trackCount && s_soundOpen && s_soundMemory.alloc && s_soundOpen(&s_soundMemory))
    {
        m->aramBytes = (h.audioRate * 2 + 31) & ~31u;
        m->aramBuffer = s_soundMemory.alloc(m->aramBytes);
        m->aramFree = s_soundMemory.free;
        if (m->aramBuffer)
        {
            s_stats.aramBytes += m->aramBytes;
            StartVoice(b);
        }
    }

    RestartClock(b);
    s_stats.opens++;
    s_stats.openHandles++;
    return b;
}

// Reads and splits frame n (from 1) into m->readBuf.
bool ReadFrame(BinkMovie* m, u32 n, FrameParts& parts)
{
    const char* reason = nullptr;
    FrameEntry e;
    if (!ParseFrameEntry(m->header, m->table + (n - 1) * kFrameTableEntryBytes, kFrameTableEntryBytes, e, &reason))
    {
        SetError("damaged movie", reason);
        return false;
    }
    if (!ReadMovie(m, m->readBuf, e.offset, e.size))
    {
        return false;
    }
    if (!SplitFrame(m->header, m->readBuf, e.size, parts, &reason))
    {
        SetError("damaged movie frame", reason);
        return false;
    }
    return true;
}

void PlaySound(BINK* b, const FrameParts& parts)
{
    BinkMovie* m = b->movie;
    if (b->PlayingTrack >= b->NumTracks || !m->aramBuffer)
    {
        return;
    }
    u32 count = parts.sampleCounts[b->PlayingTrack];
    // Scale in place (the frame's bytes are not needed again) and move the
    // samples into the ring buffer in ARAM.
    u8* s = const_cast<u8*>(parts.samples[b->PlayingTrack]);
    for (u32 i = 0; i < count; i++)
    {
        s32 v = s16(xBeLoad16(s + i * 2));
        v = v * b->Volume / 32768;
        s32 a = v < 0 ? -v : v;
        s_stats.peakOut = a > s_stats.peakOut ? a : s_stats.peakOut;
        xBeStore16(s + i * 2, u16(s16(v)));
    }
    u32 bytes = count * 2;
    // The samples as the movie puts them out, before the mixer.
    DigestFeed("movie.sound", s, bytes);
    // Into the ring in ARAM, which the mixer voice plays from.
    const u32 ring = m->aramBytes / 2;
    u32 done = 0;
    while (done < count)
    {
        const u32 at = u32(m->samplesWritten % ring);
        const u32 chunk = count - done < ring - at ? count - done : ring - at;
        static ARQRequest s_request;
        ARQPostRequest(&s_request, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH,
                       reinterpret_cast<std::uintptr_t>(s + done * 2), m->aramBuffer + at * 2, chunk * 2, nullptr);
        m->samplesWritten += chunk;
        done += chunk;
    }
    m->aramWrite = u32(m->samplesWritten % ring) * 2;
    s_stats.samplesOut += count;
}
} // namespace

namespace movie_internal
{
Stats& GetStats()
{
    return s_stats;
}
u32& FailOpens()
{
    return s_failOpens;
}
u32& FailDecodeFrame()
{
    return s_failDecodeFrame;
}
void Reset()
{
    u32 handles = s_stats.openHandles;
    s_stats = Stats{};
    s_stats.openHandles = handles;
    s_failOpens = 0;
    s_failDecodeFrame = 0;
}
} // namespace movie_internal

void BinkSetMemory(BINKMEMALLOC alloc, BINKMEMFREE free)
{
    s_alloc = alloc;
    s_free = free;
}

s32 BinkOpenAX(const BINKAXMEMORY* memory)
{
    // The audio mixer takes its buffers from ARAM through the given hooks.
    return memory && memory->alloc && memory->free ? 1 : 0;
}

s32 BinkSetSoundSystem(BINKSNDSYSOPEN open, const BINKAXMEMORY* memory)
{
    s_soundOpen = open;
    s_soundMemory = memory ? *memory : BINKAXMEMORY{nullptr, nullptr};
    return open ? 1 : 0;
}

void BinkSetSoundTrack(u32 count, const u32* ids)
{
    s_trackCount = ids ? (count < kMaxTracks ? count : kMaxTracks) : 0;
    for (u32 i = 0; i < s_trackCount; i++)
    {
        s_trackIds[i] = ids[i];
    }
}

HBINK BinkOpen(const char* path, u32 flags)
{
    os_sched::Ensure();
    if (!path)
    {
        SetError("no movie name");
        return nullptr;
    }
    DVDFileInfo file;
    if (!DVDOpen(path, &file))
    {
        SetError("movie file not found", path);
        return nullptr;
    }
    return OpenOn(nullptr, true, &file, 0, flags);
}

HBINK BinkOpen(DVDFileInfo* file, u32 flags)
{
    os_sched::Ensure();
    if (!file || !(flags & BINKFROMFILEINFO) || file->entrynum < 0)
    {
        SetError("no open movie file");
        return nullptr;
    }
    if (file->cb.userData > file->length)
    {
        SetError("movie offset outside its file");
        return nullptr;
    }
    return OpenOn(file, false, nullptr, u32(file->cb.userData), flags);
}

const char* BinkGetError()
{
    return s_error;
}

void BinkClose(HBINK b)
{
    if (!b)
    {
        return;
    }
    ReleaseMovie(b);
    if (s_stats.openHandles)
    {
        s_stats.openHandles--;
    }
}

u32 BinkGetTrackID(HBINK b, u32 index)
{
    if (!b || index >= b->NumTracks)
    {
        return 0;
    }
    return b->movie->header.trackIds[index];
}

void BinkSetVolume(HBINK b, u32 trackID, s32 volume)
{
    if (!b || b->PlayingTrack >= b->NumTracks || b->movie->header.trackIds[b->PlayingTrack] != trackID)
    {
        return;
    }
    b->Volume = volume < 0 ? 0 : (volume > 32768 ? 32768 : volume);
}

namespace
{
// Brings the picture to frame `target`: from the picture of the frame
// before it, or from the nearest key frame. The sound of the target frame
// plays when `play` is set.
s32 DecodeTo(HBINK b, u32 target, bool play)
{
    BinkMovie* m = b->movie;
    if (s_failDecodeFrame && target == s_failDecodeFrame)
    {
        SetError("frame could not be decoded");
        m->pictureValid = false;
        m->decodedFrame = 0;
        return -1;
    }
    if (m->decodedFrame == target && m->pictureValid)
    {
        return 0;
    }
    u32 from = target;
    if (!(m->pictureValid && m->decodedFrame + 1 == target))
    {
        for (; from > 1; from--)
        {
            FrameParts parts;
            if (!ReadFrame(m, from, parts))
            {
                m->pictureValid = false;
                m->decodedFrame = 0;
                return -1;
            }
            if (parts.kind == kFrameKey)
            {
                break;
            }
        }
        if (from == 1)
        {
            std::memset(m->pixels, 0, size_t(b->Width) * b->Height * 4);
        }
    }
    for (u32 n = from; n <= target; n++)
    {
        FrameParts parts;
        const char* reason = nullptr;
        if (!ReadFrame(m, n, parts))
        {
            m->pictureValid = false;
            m->decodedFrame = 0;
            return -1;
        }
        if (!DecodePicture(parts, b->Width, b->Height, m->pixels, &reason))
        {
            SetError("damaged movie frame", reason);
            m->pictureValid = false;
            m->decodedFrame = 0;
            return -1;
        }
        if (n == target && play)
        {
            PlaySound(b, parts);
        }
    }
    m->decodedFrame = target;
    m->pictureValid = true;
    b->LastFrameNum = (s32)target;
    s_stats.framesDecoded++;
    return 0;
}
} // namespace

s32 BinkDoFrame(HBINK b)
{
    os_sched::Point();
    if (!b)
    {
        return -1;
    }
    bool cached = b->movie->pictureValid && b->movie->decodedFrame == b->FrameNum;
    s32 result = DecodeTo(b, b->FrameNum, !cached);
    if (result == 0)
    {
        b->LastFrameNum = (s32)b->FrameNum;
        b->movie->late = !b->Paused && OSGetTime() > DueTime(b, b->FrameNum + 1);
        if (b->movie->late)
        {
            b->SkippedFrames++;
        }
    }
    return result;
}

void BinkNextFrame(HBINK b)
{
    os_sched::Point();
    if (!b)
    {
        return;
    }
    if (b->FrameNum >= b->Frames)
    {
        b->FrameNum = 1;
        RestartClock(b);
    }
    else
    {
        b->FrameNum++;
    }
}

s32 BinkWait(HBINK b)
{
    if (!b)
    {
        return 0;
    }
    if (b->Paused)
    {
        os_sched::Poll();
        return 1;
    }
    const OSTime due = DueTime(b, b->FrameNum);
    if (OSGetTime() < due)
    {
        // Waiting for the sound clock: the kit's timer fires when the frame
        // is due, so that a fixed-step clock moves on to it while the caller
        // polls; other threads run meanwhile.
        BinkMovie* m = b->movie;
        if (!m->wakeKey || !os_sched::IsPosted(m->wakeKey) || m->wakeDue != due)
        {
            if (m->wakeKey)
            {
                os_sched::Cancel(m->wakeKey);
            }
            m->wakeKey = os_sched::Post(due, WakeUp, nullptr);
            m->wakeDue = due;
        }
        os_sched::Poll();
        return 1;
    }
    return 0;
}

void BinkGoto(HBINK b, u32 frame, s32)
{
    os_sched::Point();
    if (!b)
    {
        return;
    }
    b->FrameNum = frame < 1 ? 1 : (frame > b->Frames ? b->Frames : frame);
    RestartClock(b);
    // The sound of the frames left behind is not played.
    b->movie->samplesRead = b->movie->samplesWritten;
    // The frame gone to is decoded at once (a failure leaves it to the next
    // BinkDoFrame).
    DecodeTo(b, b->FrameNum, false);
    b->movie->late = false;
}

s32 BinkPause(HBINK b, s32 pause)
{
    if (!b)
    {
        return 0;
    }
    pause = pause ? 1 : 0;
    if (pause != b->Paused)
    {
        OSTime now = OSGetTime();
        if (pause)
        {
            b->movie->pauseStart = now;
        }
        else
        {
            b->movie->timeBase += now - b->movie->pauseStart;
        }
        b->Paused = pause;
        if (b->movie->voice >= 0)
        {
            AXSetVoicePaused(b->movie->voice, pause != 0);
        }
    }
    return b->Paused;
}

s32 BinkCopyToBufferRect(HBINK b, void* dest, s32 destPitch, u32 destHeight, u32 destX, u32 destY, u32 srcX, u32 srcY,
                         u32 srcW, u32 srcH, u32 flags)
{
    os_sched::Point();
    if (!b || !dest || destPitch <= 0 || !b->movie->pictureValid)
    {
        return 1;
    }
    if (b->movie->late && !(flags & BINKCOPYALL))
    {
        return 1;
    }
    const u32 surface = flags & BINKSURFACEMASK;
    const u32 bpp = surface == BINKSURFACE32 ? 4 : (surface == BINKSURFACEYUY2 ? 2 : 0);
    if (bpp == 0)
    {
        return 1;
    }
    // Clip the source to the picture and the destination to the buffer.
    if (srcX >= b->Width || srcY >= b->Height)
    {
        return 1;
    }
    u32 w = srcW < b->Width - srcX ? srcW : b->Width - srcX;
    u32 h = srcH < b->Height - srcY ? srcH : b->Height - srcY;
    const u32 destWidth = u32(destPitch) / bpp;
    if (destX >= destWidth || destY >= destHeight)
    {
        return 1;
    }
    w = w < destWidth - destX ? w : destWidth - destX;
    h = h < destHeight - destY ? h : destHeight - destY;
    const u8* src = b->movie->pixels;
    u8* out = static_cast<u8*>(dest);
    for (u32 y = 0; y < h; y++)
    {
        const u8* s = src + (size_t(srcY + y) * b->Width + srcX) * 4;
        u8* row = out + size_t(destY + y) * u32(destPitch);
        if (surface == BINKSURFACE32)
        {
            std::memcpy(row + size_t(destX) * 4, s, size_t(w) * 4);
            continue;
        }
        // YUY2: pixel pairs share U and V; a pair is written whole, so an odd
        // start column or width leaves the neighbour's half as it was.
        for (u32 x = 0; x < w; x++)
        {
            const u32 dx = destX + x;
            const u8* p = s + size_t(x) * 4;
            s32 r = p[0], g = p[1], bl = p[2];
            s32 yv = ((66 * r + 129 * g + 25 * bl + 128) >> 8) + 16;
            s32 u = ((-38 * r - 74 * g + 112 * bl + 128) >> 8) + 128;
            s32 v = ((112 * r - 94 * g - 18 * bl + 128) >> 8) + 128;
            if (size_t(dx & ~1u) * 2 + 4 > size_t(destPitch))
            {
                break; // half a pair at the end of a row that cannot hold it
            }
            u8* pair = row + size_t(dx & ~1u) * 2;
            pair[(dx & 1) ? 2 : 0] = u8(yv);
            if ((dx & 1) == 0)
            {
                pair[1] = u8(u);
                pair[3] = u8(v);
            }
        }
    }
    DCStoreRange(out, u32(size_t(destPitch) * (destY + h)));
    return 0;
}

s32 BinkCopyToBuffer(HBINK b, void* dest, s32 destPitch, u32 destHeight, u32 destX, u32 destY, u32 flags)
{
    if (!b)
    {
        return 1;
    }
    return BinkCopyToBufferRect(b, dest, destPitch, destHeight, destX, destY, 0, 0, b->Width, b->Height, flags);
}
