// Fuzz target for the path assets as the game uses them: every query of a
// curve that the reader accepts stays inside the asset and ends, and a
// move point whose layout is accepted holds all its ids and links.

#include "xMovePoint.h"
#include "xNurbs.h"
#include "xpkrschema.h"
#include "zAssetReaders.h"
#include "zMovePoint.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool Setup()
{
    zAssetReadersRegisterSchemas();
    zMovePointRegisterSchemas();
    return true;
}

void FuzzCurve(const uint8_t* data, size_t size)
{
    std::vector<u8> curve(data, data + size);
    if (xPKRSchemaSwap(xFourCC("SPLN"), curve.data(), s32(curve.size())) != PKRS_SWAPPED)
    {
        return;
    }
    xNurbs n;
    if (!zNurbsBuild(curve.data(), u32(curve.size()), &n))
    {
        return;
    }
    const f32 lo = n.start();
    const f32 hi = n.end();
    xVec3 p;
    p.assign(1.0f, 2.0f, 3.0f);
    for (s32 order = 0; order <= 5; order++)
    {
        n.evaluate(0.5f * (lo + hi), order);
        n.evaluate(lo - 1.0f, order);
    }
    f32 u = 0.0f;
    f32 dist = 0.0f;
    n.project_point(p, &u, &dist, 1.0e38f);
    n.project_point(p, &u, &dist, lo);
    f32 out = 0.0f;
    n.advance_u(lo, 1.0f, true, out);
    n.advance_u(hi, 1.0f, false, out);
    n.approximate_length(16);
    xBox box;
    n.getBoundBox(box);
    n.DrawCrossSection(8, 1.0f);
    n.DrawCrossSection(-1, 1.0f);
    if (gTotalSectionVerts > NURBS_DRAW_MAX)
    {
        abort();
    }
}

void FuzzMovePoint(const uint8_t* data, size_t size)
{
    // An empty asset has nothing to swap; the scene refuses it by size.
    if (size == 0)
    {
        return;
    }
    std::vector<u32> words((size + 3) / 4);
    std::memcpy(words.data(), data, size);
    if (xPKRSchemaSwap(xFourCC("MVPT"), words.data(), s32(size)) != PKRS_SWAPPED)
    {
        return;
    }
    const xMovePointAsset* a = reinterpret_cast<const xMovePointAsset*>(words.data());
    if (size < sizeof(xMovePointAsset) || xMovePointAssetSize(a->numPoints, a->base.linkCount) > size)
    {
        abort(); // accepted, yet its ids or links run past its end
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = Setup();
    (void)ready;
    if (size > (1u << 16))
    {
        return 0;
    }
    FuzzCurve(data, size);
    FuzzMovePoint(data, size);
    return 0;
}
