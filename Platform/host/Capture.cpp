// Frame captures of the headless back end: presentation of the shown
// external frame buffer and 24-bit BMP files.

#include "Capture.h"
#include "GX.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "VIInternal.h"
#include "VIVideo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// The TV picture: 640 wide; 480 lines, 528 for PAL. The render modes
// centre the display in the TV frame at these origins (720-pixel lines;
// 574 PAL lines); a configured origin away from them moves the picture.
constexpr u32 kWindowWidth = 640;
constexpr u32 kNtscLines = 480;
constexpr u32 kPalLines = 528;
constexpr s32 kCentredXOrigin = 40;
constexpr s32 kCentredPalYOrigin = 23;
// Bounds the request queue, which is emptied only by a retrace or a flush.
constexpr size_t kMaxPending = 256;
constexpr size_t kMaxNameLength = 64;

// Keeps the flush hook from being added again with each request.
bool s_hookAdded = false;

void EnsureFlushHook()
{
    if (!s_hookAdded)
    {
        s_hookAdded = true;
        HostAddFlushHook(CaptureFlush);
    }
}

std::string CaptureFolder()
{
    const HostSettings& s = HostGetSettings();
    std::string dir = s.captureDir.empty() ? s.hostRoot : s.captureDir;
    if (dir.empty())
    {
        dir = ".";
    }
    return dir;
}

// Creates the folder and its parents; false when it cannot be made.
bool MakeFolder(const std::string& dir)
{
    std::string part;
    // Runs one step past the end so that the last component is made as well: "/a/b" tries "/a",
    // then "/a/b".
    for (size_t i = 0; i <= dir.size(); i++)
    {
        if (i == dir.size() || dir[i] == '/')
        {
            if (!part.empty() && part != "." && part != "/")
            {
                // A component that exists already is fine here, even a plain file; the stat at the
                // end rejects a path that is not a folder.
                if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                {
                    return false;
                }
            }
        }
        if (i < dir.size())
        {
            part += dir[i];
        }
    }
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Put16(std::vector<u8>& b, u32 v)
{
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}

void Put32(std::vector<u8>& b, u32 v)
{
    // Low half first, giving the little-endian order of BMP: 54 becomes 36 00 00 00 in hex.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

bool WriteNamed(const std::string& name, const CaptureFrame& frame)
{
    const std::string dir = CaptureFolder();
    if (!MakeFolder(dir))
    {
        OSReportError("capture %s: cannot make the capture folder \"%s\"\n", name.c_str(), dir.c_str());
        return false;
    }
    return CaptureWriteBMP(CaptureFilePath(name.c_str()).c_str(), frame);
}
} // namespace

// Turns a requested name into a path directly inside the capture folder. Slashes and other unusual
// characters become underscores, leading dots go, and the extension is added if missing: "../a b"
// ends as "_a_b.bmp". The length limit applies before the extension is added. Different names can
// give the same path, and the later capture then replaces the earlier one.
std::string CaptureFilePath(const char* name)
{
    std::string clean;
    for (const char* p = name ? name : ""; *p && clean.size() < kMaxNameLength; p++)
    {
        // The ctype functions need a value in the unsigned char range; a plain char may be
        // negative.
        const unsigned char c = (unsigned char)*p;
        clean += (std::isalnum(c) || c == '_' || c == '-' || c == '.') ? char(c) : '_';
    }
    // No hidden files and no "." or ".." components.
    size_t dots = 0;
    while (dots < clean.size() && clean[dots] == '.')
    {
        dots++;
    }
    clean.erase(0, dots);
    if (clean.empty())
    {
        clean = "capture";
    }
    const size_t n = clean.size();
    // Compared without regard to case, so "X.BMP" keeps its name.
    const bool hasExt = n >= 4 && clean[n - 4] == '.' && std::tolower((unsigned char)clean[n - 3]) == 'b' &&
                        std::tolower((unsigned char)clean[n - 2]) == 'm' &&
                        std::tolower((unsigned char)clean[n - 1]) == 'p';
    if (!hasExt)
    {
        clean += ".bmp";
    }
    return CaptureFolder() + "/" + clean;
}

void CaptureShownFrame(CaptureFrame* out)
{
    const bool pal = vi_internal::TvFormat() == VI_PAL;
    // A blanked display is passed on as a null buffer, which gives an all-black picture.
    const void* xfb = vi_internal::ShownBlack() ? nullptr : vi_internal::ShownFrameBuffer();
    CapturePictureFromXfb(xfb, pal, vi_internal::ConfiguredMode(), out);
}

void CapturePictureFromXfb(const void* xfb, bool pal, const _GXRenderModeObj* mode, CaptureFrame* out)
{
    // The display copy into the frame buffer may still be being drawn.
    GXDrawDone();
    out->width = kWindowWidth;
    out->height = pal ? kPalLines : kNtscLines;
    // Starts black, so whatever the display does not cover stays black.
    out->rgb.assign(size_t(out->width) * out->height * 3, 0);

    if (xfb == nullptr)
    {
        return;
    }
    // The frame buffer's size and where the display puts it come from the
    // configured render mode (the program renders 640 x 480).
    u32 fbWidth = kWindowWidth;
    u32 xfbHeight = kNtscLines;
    s32 x0 = 0;
    s32 y0 = 0;
    u32 viWidth = out->width;
    u32 viHeight = out->height;
    if (const _GXRenderModeObj* m = mode)
    {
        // A size is taken only when both of its parts are set; otherwise the defaults stay. This
        // also keeps zero out of the divisions below.
        if (m->fbWidth != 0 && m->xfbHeight != 0)
        {
            fbWidth = m->fbWidth;
            xfbHeight = m->xfbHeight;
        }
        if (m->viWidth != 0 && m->viHeight != 0)
        {
            viWidth = m->viWidth;
            viHeight = m->viHeight;
        }
        // An origin of 48 gives x0 = 8: the picture moves 8 pixels right and leaves 8 black
        // columns on the left.
        x0 = s32(m->viXOrigin) - kCentredXOrigin;
        y0 = s32(m->viYOrigin) - (pal ? kCentredPalYOrigin : 0);
    }
    // Rounds up to a multiple of 16: 650 becomes 656, while 640 stays.
    const u32 stride = (fbWidth + 15u) & ~15u; // frame-buffer rows are 16-pixel aligned
    // The source column of each picture column (the same on every line).
    u32 columns[kWindowWidth];
    // Only columns from firstX up to endX get an entry in the table, so the copy loop must stay
    // within them. If no column is covered, firstX is above endX and the loop does not run.
    u32 firstX = out->width, endX = 0;
    for (u32 x = 0; x < out->width; x++)
    {
        // Signed, because positions left of the display come out negative.
        const s64 sx = s64(x) - x0;
        if (sx >= 0 && sx < s64(viWidth))
        {
            // Scales by dropping the fraction: with fbWidth 640 and viWidth 704, position 352
            // reads column 320. As sx is below viWidth, the result stays below fbWidth.
            columns[x] = u32(u64(sx) * fbWidth / viWidth);
            firstX = std::min(firstX, x);
            endX = x + 1;
        }
    }
    // Each frame-buffer line used is converted once and its pixels placed
    // in the picture's columns.
    static thread_local std::vector<u8> line;
    // The buffer lives on between calls, one per thread, and is resized because fbWidth can change
    // with the mode.
    line.resize(size_t(fbWidth) * 3);
    for (u32 y = 0; y < out->height; y++)
    {
        const s64 sy = s64(y) - y0;
        if (sy < 0 || sy >= s64(viHeight))
        {
            continue;
        }
        const u32 srcY = u32(u64(sy) * xfbHeight / viHeight);
        GXDecodeXfbLine(xfb, stride, srcY, fbWidth, line.data());
        u8* row = &out->rgb[size_t(y) * out->width * 3];
        for (u32 x = firstX; x < endX; x++)
        {
            const u8* c = &line[size_t(columns[x]) * 3];
            u8* o = row + size_t(x) * 3;
            o[0] = c[0];
            o[1] = c[1];
            o[2] = c[2];
        }
    }
}

bool CaptureWriteBMP(const char* path, const CaptureFrame& frame)
{
    // The size must match exactly, since the row loop below indexes rgb by width and height alone.
    if (frame.width == 0 || frame.height == 0 || frame.rgb.size() != size_t(frame.width) * frame.height * 3)
    {
        OSReportError("capture: no picture to write to \"%s\"\n", path);
        return false;
    }
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const u32 rowBytes = (frame.width * 3 + 3) & ~3u;
    const u32 imageBytes = rowBytes * frame.height;
    std::vector<u8> b;
    b.reserve(54 + imageBytes);
    b.push_back('B');
    b.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header.
    Put32(b, 54 + imageBytes); // file size
    Put32(b, 0);               // reserved
    Put32(b, 54);              // offset of the pixels
    Put32(b, 40);              // info header size
    Put32(b, frame.width);
    Put32(b, frame.height); // positive: rows bottom-up
    Put16(b, 1);            // planes
    Put16(b, 24);           // bits per pixel
    Put32(b, 0);            // no compression
    Put32(b, imageBytes);
    Put32(b, 2835); // 72 dpi
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    // Tests before decrementing, so the unsigned counter visits height - 1 down to 0 and then
    // stops.
    for (u32 y = frame.height; y-- > 0;)
    {
        const u8* row = &frame.rgb[size_t(y) * frame.width * 3];
        for (u32 x = 0; x < frame.width; x++)
        {
            // BMP stores blue, green, red, the reverse of the picture's order.
            b.push_back(row[x * 3 + 2]);
            b.push_back(row[x * 3 + 1]);
            b.push_back(row[x * 3 + 0]);
        }
        for (u32 pad = frame.width * 3; pad < rowBytes; pad++)
        {
            b.push_back(0);
        }
    }
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
    {
        OSReportError("capture: cannot write \"%s\"\n", path);
        return false;
    }
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing writes out buffered data and can fail by itself, so its result counts too. It is
    // called even after a short write, to release the file.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
    {
        OSReportError("capture: writing \"%s\" failed\n", path);
        return false;
    }
    return true;
}

// Only queues the name; the picture is taken at the next retrace, or at a flush if that comes
// first. A null name is queued as an empty one and ends as "capture.bmp".
void CaptureRequestFrame(const char* name)
{
    EnsureFlushHook();
    std::vector<std::string>& pending = capture_internal::PendingRequests();
    if (pending.size() >= kMaxPending)
    {
        OSReportError("capture %s: too many captures waiting; request dropped\n", name ? name : "");
        return;
    }
    pending.push_back(name ? name : "");
}

void CaptureOnRetrace(u32 retraceCount)
{
    const u32 every = HostGetSettings().captureEvery;
    std::vector<std::string>& pending = capture_internal::PendingRequests();
    // Zero turns periodic captures off and must be tested before the modulo. With 60, retraces 60,
    // 120 and so on are captured.
    const bool periodic = every != 0 && retraceCount % every == 0;
    if (pending.empty() && !periodic)
    {
        return;
    }
    // One picture serves all waiting names and the periodic capture of this retrace.
    CaptureFrame frame;
    CaptureShownFrame(&frame);
    for (const std::string& name : pending)
    {
        WriteNamed(name, frame);
    }
    // Cleared even if a write failed, so a failed capture is reported once and not tried again.
    pending.clear();
    if (periodic)
    {
        char name[32];
        // Padded to six digits so that names sort in order: retrace 60 gives "frame000060".
        std::snprintf(name, sizeof(name), "frame%06u", retraceCount);
        WriteNamed(name, frame);
    }
}

// Writes requests still waiting for a retrace, all from the frame shown now. With none waiting it
// does nothing, so repeated calls do no harm.
void CaptureFlush()
{
    if (!capture_internal::PendingRequests().empty())
    {
        CaptureFrame frame;
        CaptureShownFrame(&frame);
        for (const std::string& name : capture_internal::PendingRequests())
        {
            WriteNamed(name, frame);
        }
        capture_internal::PendingRequests().clear();
    }
}

namespace capture_internal
{
std::vector<std::string>& PendingRequests()
{
    // Allocated once and not destroyed at exit, so a flush late in shutdown still finds a valid
    // list.
    static std::vector<std::string>* pending = new std::vector<std::string>;
    return *pending;
}
} // namespace capture_internal
