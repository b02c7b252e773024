// Arbitrary bytes as a recorded playback file: a file the program accepts
// (a whole number of 16-byte records that fits the buffer) is played back
// in every player slot frame by frame, as the main loop plays it, until the
// recording ends. Nothing may read outside the recording or hang.

#include "xGlobals.h"
#include "xPad.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file check of the loader: whole records that fit the buffer.
    if (size > k_PLAYBACK_BUF_SIZE || size % k_PLAYBACK_RECORD_SIZE != 0)
    {
        return 0;
    }
    // The recording in a block of exactly its size, so that the sanitizer
    // sees any read past its end.
    std::unique_ptr<u8[]> buf(new u8[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(buf.get(), data, size);
    }
    for (xPlaybackFrames& pf : globals.PlaybackFrames)
    {
        pf.PlaybackBuf = buf.get();
        pf.PlaybackPtr = buf.get();
        pf.PlaybackEnd = buf.get() + size;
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
