/*
 * Builds a flat ring as a triangle soup and registers the writer for the model shape "ring".
 * WriteRing takes radii and colour from the asset's fields, refuses radii that make no ring, and
 * passes the rest to RingModel, which returns the built clump. RingModel does not check the radii,
 * so a direct caller must keep 0 <= inner < outer.
 */
#include "CookRing.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> RingModel(f32 inner, f32 outer, u32 segments, const u8 rgb[3])
{
    // Fewer than three pieces enclose no area, and 0 would make `step` a division by zero.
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
        // With a hole each piece is two triangles, so WriteRing's 48 pieces give 288 corners. At
        // inner 0 the second triangle would have no area.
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

namespace
{
// A flat ring: outer radius size's x, inner radius size's z.
bool WriteRing(const nlohmann::json& fields, u8, std::vector<u8>& out, std::string& field, std::string& error)
{
    const auto sz = fields.find("size");
    const f32 outer = sz != fields.end() ? (*sz)[0].get<f32>() : 0.5f;
    const f32 inner = sz != fields.end() ? (*sz)[2].get<f32>() : 0.0f;
    u8 rgb[3] = {255, 255, 255};
    pkgtool::SourceColour(fields, rgb);
    // Written as negations so that a NaN is refused too.
    if (!(outer > 0.0f) || !(inner >= 0.0f) || !(inner < outer))
    {
        field = "size";
        error = "a ring's outer radius (x) must be above its inner radius (z), and that at least 0";
        return false;
    }
    out = pkgtool::RingModel(inner, outer, 48, rgb);
    return true;
}

const pkgtool::CookRegistration kModel{"ring", WriteRing};
} // namespace
