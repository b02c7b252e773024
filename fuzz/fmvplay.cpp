// Fuzz target for the full-screen movies: arbitrary bytes (at most 16 KiB,
// so that a movie's frames stay few) as a movie file on the disc, played
// full screen as the boot movies are, headless with the display open.
// Whatever the bytes, the movie plays to its end or is refused, nothing
// reads or writes outside a buffer, crashes or hangs, and no movie is left
// open. Seeds: tools/fuzzseeds (the movie target's).

#include "FuzzMovies.h"

#include <cstdint>
#include <fstream>

using namespace fuzzmovies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size == 0 || size > 16384)
    {
        return 0;
    }
    {
        std::ofstream f(sDisc + "/FMV/V1.BIK", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // Mounted again to see the file as now written.
    PlatformTest_DVDMount(sDisc);
    iFMVPlay("FMV\\V1", 0, 1.0f, 0, false, false, false);
    if (hBinkCurrMovie != nullptr || PlatformTest_MovieGetStats().openHandles != 0)
    {
        __builtin_trap(); // a full-screen movie left open
    }
    return 0;
}
