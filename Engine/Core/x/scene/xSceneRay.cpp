#include "xSceneRay.h"

#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xScene.h"

void xRayHitsScene(xScene* sc, xRay3* r, xCollis* coll)
{
    xASSERTMSG(sc, "sc");
    xASSERTMSG(r, "r");
    xASSERTMSG(coll, "coll");
    if (!sc || !r || !coll)
    {
        return;
    }
    coll->dist = XCOLLIS_DIST_FAR;
    for (u32 i = 0; i < sc->numActEnts && sc->actEnts; ++i)
    {
        xEnt* ent = sc->actEnts[i];
        if (!ent || ent->chkby == 0)
        {
            continue;
        }
        xCollis c = {};
        xRayHitsBound(r, &ent->bound, &c);
        if ((c.flags & k_HIT_IT) && c.dist < coll->dist)
        {
            coll->dist = c.dist;
            coll->oid = ent->id;
            coll->optr = ent;
            coll->mptr = ent->model;
        }
    }
    if (coll->dist < XCOLLIS_DIST_FAR)
    {
        coll->flags |= k_HIT_IT;
    }
    else
    {
        coll->flags &= ~k_HIT_IT;
    }
}
