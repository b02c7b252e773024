#include "CookRing.h"

#include "RwStreamWrite.h"

#include <cmath>

namespace pkgtool
{
std::vector<u8> RingModel(f32 inner, f32 outer, u32 segments, const u8 rgb[3])
{
    segments = segments < 3 ? 3 : segments;
    std::vector<RwV3d> corners;
    const f32 step = 6.2831853f / f32(segments);
    auto at = [](f32 r, f32 a) { return RwV3d{r * std::sin(a), 0.0f, r * std::cos(a)}; };
    for (u32 i = 0; i < segments; i++)
    {
        const f32 a0 = step * f32(i);
        const f32 a1 = step * f32(i + 1);
        // Counter-clockwise seen from above.
        corners.push_back(at(outer, a0));
        corners.push_back(at(outer, a1));
        corners.push_back(at(inner, a0));
        if (inner > 0.0f)
        {
            corners.push_back(at(inner, a0));
            corners.push_back(at(outer, a1));
            corners.push_back(at(inner, a1));
        }
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.color = RwRGBA{rgb[0], rgb[1], rgb[2], 255};
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material, {});
    g.flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    cb.AddAtomic(0, cb.AddGeometry(g));
    return cb.Build();
}
} // namespace pkgtool
