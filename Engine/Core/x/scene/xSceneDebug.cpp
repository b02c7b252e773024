/*
 * Turns the running counters of the scene ray queries into averages and ratios when X_DEBUG is
 * defined, and does nothing otherwise. The counters are not reset here, so the figures cover the
 * whole run.
 */
#include "xSceneDebug.h"

#include "xSceneRay.h"

#ifdef X_DEBUG
f32 xscRePerUpd = 0.0f;
f32 xscRsPerUpd = 0.0f;
f32 xscQcrPerUpd = 0.0f;
f32 xscRePerRs = 0.0f;
f32 xscQcrPerRs = 0.0f;
f32 xscQcrPerRe = 0.0f;
#endif

void xSceneDebugUpdate(f32)
{
#ifdef X_DEBUG
    // The counts all start at 1, so no ratio divides by zero.
    xscNupdates++;
    const f32 upd = f32(xscNupdates);
    xscRePerUpd = f32(xscRayentNchks) / upd;
    xscRsPerUpd = f32(xscRayscNchks) / upd;
    xscQcrPerUpd = f32(xscNqcrejects) / upd;
    xscRePerRs = f32(xscRayentNchks) / f32(xscRayscNchks);
    xscQcrPerRs = f32(xscNqcrejects) / f32(xscRayscNchks);
    xscQcrPerRe = f32(xscNqcrejects) / f32(xscRayentNchks);
#endif
}
