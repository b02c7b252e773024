#include "xEntUpdate.h"

#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "zGrid.h"

void xEntUpdate(xEnt*, xScene*, f32)
{
}

// A sphere bound sits 0.7 above the position with radius 0.7; any bound
// then gets its quick-cull code refreshed and the entity its grid cell.
void xEntDefaultBoundUpdate(xEnt* ent, xVec3* pos)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    if (ent->bound.type == k_XBOUNDTYPE_SPHERE && pos)
    {
        ent->bound.sph.center.assign(pos->x, pos->y + 0.7f, pos->z);
        ent->bound.sph.r = 0.7f;
    }
    xBoundUpdate(&ent->bound);
    zGridUpdateEnt(ent);
}

void xEntDefaultTranslate(xEnt*, xVec3*, xMat4x3*)
{
}
