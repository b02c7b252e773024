/*
 * A static flag separates the first start, which builds the particle pool and then the console
 * layer, from later ones, which leave the pool standing and start only the console layer again.
 */
#include "xParMgr.h"

#include "iParMgr.h"
#include "xDebug.h"
#include "xOutput.h"
#include "xPar.h"

namespace
{
s32 sParMgrInit = 0;
}

void xParMgrInit()
{
#ifdef X_DEBUG
    if (xOutTrumps("PAR", xOutSevInfo) || (xOutEnabled("PAR") && xOutGetSev() >= xOutSevInfo))
    {
        iParMgrReport("~~ entering %s in %s(%d)\n", __func__, __FILE_NAME__, __LINE__);
    }
#endif
    if (!sParMgrInit)
    {
        xParMemInit();
        iParMgrInit();
        sParMgrInit = 1;
        return;
    }
    iParMgrReport("killing all particles\n");
    xParMgrKillAllParticles();
    iParMgrInit();
}

void xParMgrKillAllParticles()
{
}

void xParMgrUpdate(f32 dt)
{
    iParMgrUpdate(dt);
}
