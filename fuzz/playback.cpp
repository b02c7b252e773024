// Arbitrary bytes as a recorded playback file on the disc: the loader
// refuses it, or takes it (a whole number of 16-byte records that fits the
// buffer) and it is played back in every player slot frame by frame, as
// the main loop plays it, until the recording ends. Nothing may read
// outside the recording or hang. Seeds: tools/fuzzseeds.

#include "FuzzTempDir.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "iFile.h"
#include "xGlobals.h"
#include "xPad.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
std::string g_disc;

bool Setup()
{
    g_disc = FuzzTempDir("fuzz_playback");
    HostSettings hs;
    hs.discRoot = g_disc;
    hs.hostRoot = g_disc;
    PlatformTest_HostStart(hs);
    std::snprintf(globals.PlaybackFile, sizeof(globals.PlaybackFile), "%s", "FZ.PBK");
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > k_PLAYBACK_BUF_SIZE + 64)
    {
        return 0;
    }
    {
        std::ofstream f(g_disc + "/0FZ.PBK", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // The disc's table is made when it is mounted.
    PlatformTest_DVDMount(g_disc);
    iFileInit();
    // The slot's buffer as the start-up allocates it.
    std::unique_ptr<u8[]> buf(new u8[k_PLAYBACK_BUF_SIZE]);
    xPlaybackFrames& slot0 = globals.PlaybackFrames[0];
    slot0.PlaybackBuf = buf.get();
    slot0.PlaybackPtr = nullptr;
    slot0.PlaybackEnd = nullptr;
    const bool loaded = zmain_internal::LoadPlaybackFile(0);
    const bool fits = size <= k_PLAYBACK_BUF_SIZE && size % k_PLAYBACK_RECORD_SIZE == 0;
    // An empty file may be refused (there is nothing to play).
    if ((loaded ? !fits : fits && size > 0) ||
        (loaded && (slot0.PlaybackPtr != buf.get() || slot0.PlaybackEnd != buf.get() + size)) ||
        (!loaded && (slot0.PlaybackPtr != nullptr || slot0.PlaybackEnd != nullptr)))
    {
        std::abort();
    }
    if (!loaded)
    {
        slot0 = xPlaybackFrames{};
        return 0;
    }
    // The recording in a block of exactly its size in every slot, so that
    // the sanitizer sees any read past its end.
    std::unique_ptr<u8[]> rec(new u8[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(rec.get(), buf.get(), size);
    }
    for (xPlaybackFrames& pf : globals.PlaybackFrames)
    {
        pf.PlaybackBuf = rec.get();
        pf.PlaybackPtr = rec.get();
        pf.PlaybackEnd = rec.get() + size;
    }
    globals.PlaybackMode = 2;
    const size_t frames = size / k_PLAYBACK_RECORD_SIZE;
    for (size_t i = 0; i <= frames && globals.PlaybackMode != 0; i++)
    {
        zgame_internal::PlaybackRandom(false);
        zgame_internal::PlaybackFrame();
        zgame_internal::PlaybackRandom(true);
    }
    // One more frame than there are records always ends the playback.
    if (globals.PlaybackMode != 0)
    {
        zgame_internal::PlaybackFrame();
        if (globals.PlaybackMode != 0)
        {
            std::abort();
        }
    }
    for (xPlaybackFrames& pf : globals.PlaybackFrames)
    {
        pf = xPlaybackFrames{};
    }
    return 0;
}
