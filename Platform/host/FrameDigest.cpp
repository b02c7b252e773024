// Run digests: one line per retrace for the frame shown, one line per
// output stream at the end of the run.

#include "FrameDigest.h"
#include "GX.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "VIInternal.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr uint64_t kPrime = 0x100000001B3ull;
constexpr size_t kMaxStreams = 16;
constexpr size_t kMaxXfbs = 8;
constexpr size_t kMaxNameLength = 64;
// Set in the environment at a flush, so that a run re-executed after a
// reset appends to the file its first process started.
constexpr const char* kContinueVar = "HOST_DIGEST_CONTINUE";

// A stream's digest is that of all its bytes in one piece, however the
// writer splits them: bytes short of a word wait for the next feed.
struct Stream
{
    char name[24];
    // Covers whole 8-byte words only. The bytes in `pending` are added to a copy when a digest is
    // asked for, so that feeding can go on afterwards.
    uint64_t digest;
    uint64_t bytes;
    uint8_t pending[8];
    size_t pendingCount;
};

struct XfbMark
{
    const void* xfb;
    bool debug;
};

struct State
{
    FILE* file = nullptr;
    bool failed = false; // the file could not be opened: say so once
    bool hookAdded = false;
    Stream streams[kMaxStreams];
    size_t streamCount = 0;
    // Debug drawing has gone into the embedded frame buffer since its last clearing copy.
    bool efbDebug = false;
    XfbMark xfbs[kMaxXfbs];
    size_t xfbCount = 0;
    size_t xfbNext = 0; // the mark replaced when the table is full
};

// Made on first use and never deleted, so that flush hooks running late in the process can still
// use it.
State& S()
{
    static State* s = new State;
    return *s;
}

// Low byte first whatever the host's byte order, so that a frame's header has the same bytes
// everywhere: 640 (0x280) becomes 80 02 00 00.
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void EnsureFlushHook()
{
    State& s = S();
    if (!s.hookAdded)
    {
        s.hookAdded = true;
        HostAddFlushHook(DigestFlush);
    }
}

// Opens the digest file on first need and returns whether there is one to write to. A failed fopen
// is remembered until Reset, so that it is reported once and not at every retrace. An empty path
// is not remembered, so digests can still be turned on later.
bool Open()
{
    State& s = S();
    if (s.file != nullptr)
    {
        return true;
    }
    if (s.failed)
    {
        return false;
    }
    const std::string path = digest_internal::FilePath();
    if (path.empty())
    {
        return false;
    }
    const bool append = std::getenv(kContinueVar) != nullptr;
    s.file = std::fopen(path.c_str(), append ? "a" : "w");
    if (s.file == nullptr)
    {
        OSReport("digest: cannot write \"%s\"; no run digests\n", path.c_str());
        s.failed = true;
        return false;
    }
    EnsureFlushHook();
    if (!append)
    {
        std::fputs("# run digests 1\n", s.file);
    }
    return true;
}

bool ShownFrameHasDebugDrawing(const void* xfb)
{
    const State& s = S();
    for (size_t i = 0; i < s.xfbCount; i++)
    {
        if (s.xfbs[i].xfb == xfb)
        {
            return s.xfbs[i].debug;
        }
    }
    return false;
}

// The picture on the TV is a function of the video standard, the render
// mode's frame-buffer size and display window, the blanking and the
// shown frame buffer's pixels; the digest covers exactly those.
uint64_t ShownFrameDigest()
{
    uint8_t head[4 * 9];
    // The display copy into the shown buffer may still be being drawn.
    GXDrawDone();
    const void* xfb = vi_internal::ShownFrameBuffer();
    const bool black = xfb == nullptr || vi_internal::ShownBlack();
    uint32_t fbWidth = 640, xfbHeight = 480;
    uint32_t viX = 0, viY = 0, viW = 0, viH = 0;
    if (const _GXRenderModeObj* m = vi_internal::ConfiguredMode())
    {
        // Both sizes are taken together or not at all: a mode with either at zero keeps the 640 x
        // 480 default, while its display window is still used.
        if (m->fbWidth != 0 && m->xfbHeight != 0)
        {
            fbWidth = m->fbWidth;
            xfbHeight = m->xfbHeight;
        }
        viX = m->viXOrigin;
        viY = m->viYOrigin;
        viW = m->viWidth;
        viH = m->viHeight;
    }
    const uint32_t fields[9] = {
        vi_internal::TvFormat(), black ? 1u : 0u, fbWidth, xfbHeight, viX, viY, viW, viH, 0x46524D31u};
    for (size_t i = 0; i < 9; i++)
    {
        Put32(head + i * 4, fields[i]);
    }
    uint64_t d = DigestBytes(head, sizeof(head));
    // A black picture is described by its header alone: pixels left in the buffer do not show, so
    // they must not make two runs differ.
    if (black)
    {
        return d;
    }
    // Frame-buffer rows are 16-pixel aligned, two bytes a pixel (YUY2).
    const size_t stride = size_t((fbWidth + 15u) & ~15u) * 2;
    const uint8_t* row = static_cast<const uint8_t*>(xfb);
    // Each row continues the digest of the rows above, and the padding is stepped over: with
    // fbWidth 604 a row takes 608 x 2 = 1216 bytes, of which the first 1208 are digested.
    for (uint32_t y = 0; y < xfbHeight; y++, row += stride)
    {
        d = DigestBytes(row, size_t(fbWidth) * 2, d);
    }
    return d;
}

bool ValidStreamName(const char* name)
{
    if (name == nullptr || *name == 0 || std::strlen(name) >= sizeof(Stream::name))
    {
        return false;
    }
    for (const char* p = name; *p; p++)
    {
        const unsigned char c = (unsigned char)*p;
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-')
        {
            return false;
        }
    }
    // "frame" lines are the per-retrace ones.
    return std::strcmp(name, "frame") != 0;
}
} // namespace

// Passing one call's result as the next call's `digest` continues it. To match one call over the
// joined data, each piece but the last must be a multiple of 8 bytes long, because leftover bytes
// are mixed in one by one: 12 bytes make one word step and four byte steps. A size of 0 returns
// `digest` unchanged.
uint64_t DigestBytes(const void* data, size_t size, uint64_t digest)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        w = __builtin_bswap64(w); // words are little-endian on every host
#endif
        digest = (digest ^ w) * kPrime;
    }
    for (; i < size; i++)
    {
        digest = (digest ^ p[i]) * kPrime;
    }
    return digest;
}

void DigestOnRetrace(uint32_t retraceCount)
{
    if (HostGetSettings().digestFile.empty() || !Open())
    {
        return;
    }
    const uint64_t d = ShownFrameDigest();
    const bool debug = !vi_internal::ShownBlack() && ShownFrameHasDebugDrawing(vi_internal::ShownFrameBuffer());
    std::fprintf(S().file, "frame %" PRIu32 " %016" PRIx64 "%s\n", retraceCount, d, debug ? " debug" : "");
}

void DigestFeed(const char* stream, const void* data, size_t size)
{
    State& s = S();
    if (HostGetSettings().digestFile.empty())
    {
        return;
    }
    if (!ValidStreamName(stream))
    {
        OSReport("digest: bad stream name \"%s\" ignored\n", stream ? stream : "");
        return;
    }
    Stream* st = nullptr;
    for (size_t i = 0; i < s.streamCount; i++)
    {
        if (std::strcmp(s.streams[i].name, stream) == 0)
        {
            st = &s.streams[i];
            break;
        }
    }
    // A new name is entered even when no bytes come with it, so the end of the run still writes
    // its line, with the seed as digest and a length of 0.
    if (st == nullptr)
    {
        if (s.streamCount == kMaxStreams)
        {
            OSReport("digest: too many streams; \"%s\" ignored\n", stream);
            return;
        }
        EnsureFlushHook();
        st = &s.streams[s.streamCount++];
        std::snprintf(st->name, sizeof(st->name), "%s", stream);
        st->digest = kDigestSeed;
        st->bytes = 0;
        st->pendingCount = 0;
    }
    if (data == nullptr || size == 0)
    {
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    st->bytes += size;
    // The waiting word is filled first. Fed 5 bytes and then 6, the second call takes 3 to
    // complete the word, digests it and leaves the other 3 waiting, just as 11 bytes in one piece
    // would.
    if (st->pendingCount != 0)
    {
        const size_t take = size < 8 - st->pendingCount ? size : 8 - st->pendingCount;
        std::memcpy(st->pending + st->pendingCount, p, take);
        st->pendingCount += take;
        p += take;
        size -= take;
        if (st->pendingCount < 8)
        {
            return;
        }
        st->digest = DigestBytes(st->pending, 8, st->digest);
        st->pendingCount = 0;
    }
    const size_t whole = size & ~size_t(7);
    st->digest = DigestBytes(p, whole, st->digest);
    std::memcpy(st->pending, p + whole, size - whole);
    st->pendingCount = size - whole;
}

void DigestNoteDebugDrawing()
{
    S().efbDebug = true;
}

void DigestOnDisplayCopy(const void* xfb, bool clear)
{
    State& s = S();
    if (xfb != nullptr)
    {
        XfbMark* mark = nullptr;
        for (size_t i = 0; i < s.xfbCount; i++)
        {
            if (s.xfbs[i].xfb == xfb)
            {
                mark = &s.xfbs[i];
            }
        }
        if (mark == nullptr)
        {
            if (s.xfbCount < kMaxXfbs)
            {
                mark = &s.xfbs[s.xfbCount++];
            }
            else
            {
                mark = &s.xfbs[s.xfbNext];
                s.xfbNext = (s.xfbNext + 1) % kMaxXfbs;
            }
        }
        // Written also when there is no debug drawing, so that a buffer used again loses its old
        // mark.
        mark->xfb = xfb;
        mark->debug = s.efbDebug;
    }
    // Done after the mark is taken, because the copied picture still had the drawing that the
    // clear removes. A copy without a clear leaves the flag set: the drawing stays for the next
    // copy.
    if (clear)
    {
        s.efbDebug = false;
    }
}

void DigestFlush()
{
    State& s = S();
    // With no file open, one is opened only if there are streams to write, so a second flush in a
    // row does nothing.
    if (s.file == nullptr && (s.streamCount == 0 || !Open()))
    {
        return;
    }
    for (size_t i = 0; i < s.streamCount; i++)
    {
        const Stream& st = s.streams[i];
        const uint64_t d = DigestBytes(st.pending, st.pendingCount, st.digest);
        std::fprintf(s.file, "%s %016" PRIx64 " %" PRIu64 "\n", st.name, d, st.bytes);
    }
    s.streamCount = 0;
    if (std::fclose(s.file) != 0)
    {
        OSReport("digest: writing \"%s\" failed\n", digest_internal::FilePath().c_str());
    }
    s.file = nullptr;
    // This process sees the variable too: if digests are written after a flush, Open adds to the
    // file instead of emptying it.
    setenv(kContinueVar, "1", 1);
}

namespace digest_internal
{
void Reset()
{
    State& s = S();
    if (s.file != nullptr)
    {
        std::fclose(s.file);
    }
    // Kept because the hook itself stays registered with the host.
    const bool hookAdded = s.hookAdded;
    s = State();
    s.hookAdded = hookAdded;
    unsetenv(kContinueVar);
}

bool StreamDigest(const char* stream, uint64_t* digest, uint64_t* bytes)
{
    const State& s = S();
    for (size_t i = 0; i < s.streamCount; i++)
    {
        const Stream& st = s.streams[i];
        if (stream != nullptr && std::strcmp(st.name, stream) == 0)
        {
            *digest = DigestBytes(st.pending, st.pendingCount, st.digest);
            *bytes = st.bytes;
            return true;
        }
    }
    return false;
}

std::string FilePath()
{
    const HostSettings& settings = HostGetSettings();
    if (settings.digestFile.empty())
    {
        return std::string();
    }
    // A plain name inside the host folder: no folders, no hidden files.
    std::string clean;
    // Other characters become '_', and leading dots are then cut: "../out.txt" gives ".._out.txt"
    // and then "_out.txt", a file in the host folder. A name of dots alone ends as digests.txt.
    for (const char* p = settings.digestFile.c_str(); *p && clean.size() < kMaxNameLength; p++)
    {
        const unsigned char c = (unsigned char)*p;
        clean += (std::isalnum(c) || c == '_' || c == '-' || c == '.') ? char(c) : '_';
    }
    size_t dots = 0;
    while (dots < clean.size() && clean[dots] == '.')
    {
        dots++;
    }
    clean.erase(0, dots);
    if (clean.empty())
    {
        clean = "digests.txt";
    }
    const std::string dir = settings.hostRoot.empty() ? std::string(".") : settings.hostRoot;
    return dir + "/" + clean;
}
} // namespace digest_internal
