#ifndef BENCHKIT_H
#define BENCHKIT_H

// The 3-D kit as the benchmarks start it: once per program, its debug
// output silenced.

#include "RwDebug.h"
#include "RwEngine.h"
#include "VIRenderModes.h"

namespace bench
{
inline void Quiet(RwDebugType, const RwChar*)
{
}

// Starts the 3-D kit (once per program), its debug output silenced.
inline void StartKit()
{
    static bool started = false;
    if (started)
    {
        return;
    }
    started = true;
    static _GXRenderModeObj mode = GXNtsc480IntDf;
    static RwGameCubeDeviceConfig config{&mode, 1, 131072};
    RwDebugSetHandler(Quiet);
    RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 1 << 20);
    RwEngineOpenParams p{&config};
    RwEngineOpen(&p);
    RwEngineStart();
}
} // namespace bench

#endif
