// What decals need of conveyor belts: the belt's speed and its length
// along the model's x axis.

#include "RpClump.h"
#include "RpGeometry.h"
#include "xModel.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zPlatform.h"

#include <algorithm>

// Gives the belt speed and the range of x over the vertices, in model space, so the model matrix
// plays no part. On false the three outputs are left untouched. The vertices are scanned anew on
// each call.
bool zPlatformConveyorBelt(const xEnt* ent, f32* speed, f32* lower_x, f32* upper_x)
{
    if (ent == nullptr || ent->baseType != eBaseTypePlatform || ent->subType != ePlatformTypeConvBelt)
    {
        return false;
    }
    const zPlatform* plat = static_cast<const zPlatform*>(ent);
    if (plat->plat_asset == nullptr || plat->model == nullptr || plat->model->Data == nullptr)
    {
        return false;
    }
    const RpGeometry* g = plat->model->Data->geometry;
    const RwV3d* v = g && g->morphTarget ? g->morphTarget->verts : nullptr;
    if (v == nullptr || g->numVertices <= 0)
    {
        return false;
    }
    // Starting from the first vertex keeps 0 out of the range: x values 2, 5 and 3 give 2 to 5.
    f32 lo = v[0].x, hi = v[0].x;
    for (RwInt32 i = 1; i < g->numVertices; i++)
    {
        lo = std::min(lo, v[i].x);
        hi = std::max(hi, v[i].x);
    }
    *speed = plat->plat_asset->cb.speed;
    *lower_x = lo;
    *upper_x = hi;
    return true;
}
