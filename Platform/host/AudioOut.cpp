// The WAV file of the mixed sound.

#include "AudioOut.h"
#include "AX.h"
#include "HostMain.h"
#include "OSReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// Records the mixer's stereo blocks into a WAV file. Starting opens the file, writes a header with
// a zero length and registers the block callback; that callback appends samples and counts their
// bytes, and a flush rewrites the header with the count. All of them share one state, in which a
// null file pointer turns blocks and flushes into no-ops. A failed open or write closes the file
// and unregisters the callback.
struct Wav
{
    std::FILE* file = nullptr;
    std::string path;
    u64 dataBytes = 0;
    bool failed = false;
};

Wav& W()
{
    static Wav s_wav;
    return s_wav;
}

void Put32(u8* p, u32 v)
{
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}

void Header(u8 h[44], u32 dataBytes)
{
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    h[20] = 1; // PCM
    h[21] = 0;
    h[22] = 2; // stereo
    h[23] = 0;
    Put32(h + 24, AX_MIX_RATE);
    Put32(h + 28, AX_MIX_RATE * 4);
    h[32] = 4; // bytes a frame
    h[33] = 0;
    h[34] = 16;
    h[35] = 0;
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

// Declared early because Fail unregisters this callback, which itself calls Fail.
void OnBlock(void*, const s16* stereo, u32 frames);

void Fail(const char* what)
{
    Wav& w = W();
    OSReportError("audio.wav: cannot write %s (%s); the run goes on without it\n", w.path.c_str(), what);
    AXRemoveOutput(OnBlock, nullptr);
    if (w.file)
    {
        std::fclose(w.file);
    }
    w.file = nullptr;
    w.failed = true;
}

void OnBlock(void*, const s16* stereo, u32 frames)
{
    Wav& w = W();
    if (!w.file)
    {
        return;
    }
    // A WAV file holds at most 4 GB of samples.
    if (w.dataBytes + frames * 4u > 0xFFFFFFF0ull)
    {
        return;
    }
    u8 bytes[AX_BLOCK_FRAMES * 4];
    for (u32 i = 0; i < frames * 2; i++)
    {
        // Low byte first on any host: -2 is 0xFFFE and is stored as FE FF.
        bytes[i * 2] = u8(u16(stereo[i]));
        bytes[i * 2 + 1] = u8(u16(stereo[i]) >> 8);
    }
    if (std::fwrite(bytes, 1, frames * 4u, w.file) != frames * 4u)
    {
        Fail("write failed");
        return;
    }
    w.dataBytes += frames * 4u;
}
} // namespace

void AudioOutStart(const HostSettings& settings)
{
    // Closes the file of an earlier start before the settings are looked at.
    audioout_internal::Reset();
    if (settings.audioWav.empty())
    {
        return;
    }
    Wav& w = W();
    w.path = settings.audioWav[0] == '/' ? settings.audioWav : settings.hostRoot + "/" + settings.audioWav;
    w.file = std::fopen(w.path.c_str(), "wb");
    if (!w.file)
    {
        Fail(std::strerror(errno));
        return;
    }
    u8 h[44];
    Header(h, 0);
    if (std::fwrite(h, 1, sizeof(h), w.file) != sizeof(h))
    {
        Fail("write failed");
        return;
    }
    // Registered only once the header is written, so that samples begin at byte 44.
    AXAddOutput(OnBlock, nullptr);
    HostAddFlushHook(AudioOutFlush);
}

void AudioOutFlush()
{
    Wav& w = W();
    if (!w.file)
    {
        return;
    }
    u8 h[44];
    Header(h, u32(w.dataBytes));
    // Remembers the end of the samples, so that blocks arriving after a flush are appended there
    // and do not overwrite the start.
    const long at = std::ftell(w.file);
    if (std::fseek(w.file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof(h), w.file) != sizeof(h) ||
        std::fseek(w.file, at, SEEK_SET) != 0 || std::fflush(w.file) != 0)
    {
        Fail("header not written");
    }
}

namespace audioout_internal
{
std::string WavPath()
{
    // Empty after a failure too, although the state still holds the path then.
    return W().file ? W().path : std::string();
}

void Reset()
{
    Wav& w = W();
    AXRemoveOutput(OnBlock, nullptr);
    if (w.file)
    {
        std::fclose(w.file);
    }
    w = Wav{};
}
} // namespace audioout_internal
