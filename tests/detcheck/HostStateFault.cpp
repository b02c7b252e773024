// A deliberately non-deterministic build of the development program, for
// the test of the determinism check: every frame buffer handed to the
// video interface first gets a mark taken from host state (the host's
// clock and a host heap address), the kind of leak the check exists to
// catch. Linked into game-dev-hoststate only, with
// -Wl,--wrap=_Z20VISetNextFrameBufferPv; never part of a program.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" void __real__Z20VISetNextFrameBufferPv(void* fb);
void GXDrawDone();

extern "C" void __wrap__Z20VISetNextFrameBufferPv(void* fb)
{
    if (fb != nullptr)
    {
        // The display copy into the buffer may still be being drawn: the
        // mark goes on top of it.
        GXDrawDone();
        void* block = std::malloc(64);
        const uint64_t key = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             uint64_t(reinterpret_cast<uintptr_t>(block));
        std::free(block);
        // Eight bytes of the first line: four YUY2 pixels.
        std::memcpy(fb, &key, sizeof(key));
    }
    __real__Z20VISetNextFrameBufferPv(fb);
}
