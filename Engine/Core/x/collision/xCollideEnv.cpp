#include "xCollideEnv.h"

#include "xDebug.h"

u8 xSphereHitsModel3(const xSphere* s, const xModelInstance* model, xCollis* colls, u8 ncolls, f32 angle)
{
    xASSERT(s);
    xASSERT(model);
    xASSERT(colls);
    xASSERTMSG(ncolls, "ncolls");
    (void)s;
    (void)model;
    (void)angle;
    // Every record starts as a miss at the far distance; with no model
    // triangles to walk yet none is used.
    for (u8 i = 0; i < ncolls; i++)
    {
        colls[i].flags &= ~k_HIT_IT;
        colls[i].dist = XCOLLIS_DIST_FAR;
    }
    return 0;
}
