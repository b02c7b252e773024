/*
 * Builds a sphere meant to be seen from inside, as a plain triangle list. WriteDome takes radius
 * and colour from a source's fields and hands them to DomeModel, which walks a grid of rings and
 * segments, turns each triangle inward and packs the corners into a clump with one atomic. A bad
 * radius is refused before anything is built, so the output is then left untouched.
 */
#include "CookDome.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> DomeModel(f32 radius, u32 rings, u32 segments, const u8 color[3])
{
    // One ring would only join pole to pole and two segments would fold flat, so smaller counts
    // are raised.
    rings = rings < 2 ? 2 : rings;
    segments = segments < 3 ? 3 : segments;
    const f32 pi = 3.14159265f;
    auto at = [&](u32 ring, u32 seg) {
        const f32 polar = pi * f32(ring) / f32(rings);
        // The modulo makes the last segment reuse segment 0's exact points, which closes the seam
        // without a crack.
        const f32 around = 2.0f * pi * f32(seg % segments) / f32(segments);
        return RwV3d{radius * std::sin(polar) * std::cos(around), radius * std::cos(polar),
                     radius * std::sin(polar) * std::sin(around)};
    };
    std::vector<RwV3d> corners;
    // Each triangle turned so that its front, (b - a) x (c - a), faces the
    // centre.
    auto tri = [&](const RwV3d& a, const RwV3d& b, const RwV3d& c) {
        const RwV3d u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
        const RwV3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        // The normal dotted with three times the centroid: above 0 it points away from the centre,
        // and b and c swap below.
        const f32 out = n.x * (a.x + b.x + c.x) + n.y * (a.y + b.y + c.y) + n.z * (a.z + b.z + c.z);
        // On ring 0 all segments give the same point, so one triangle of each cell there has no
        // area.
        if (n.x * n.x + n.y * n.y + n.z * n.z < 1e-12f)
        {
            return; // a sliver at a pole
        }
        corners.push_back(a);
        corners.push_back(out > 0.0f ? c : b);
        corners.push_back(out > 0.0f ? b : c);
    };
    for (u32 r = 0; r < rings; r++)
    {
        for (u32 s = 0; s < segments; s++)
        {
            tri(at(r, s), at(r + 1, s), at(r, s + 1));
            tri(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
        }
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.color = RwRGBA{color[0], color[1], color[2], 255};
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material, {});
    g.flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    g.flags &= ~RwUInt32(rpGEOMETRYLIGHT);
    cb.AddAtomic(0, cb.AddGeometry(g));
    return cb.Build();
}
} // namespace pkgtool

namespace
{
bool WriteDome(const nlohmann::json& fields, u8, std::vector<u8>& out, std::string& field, std::string& error)
{
    const auto sz = fields.find("size");
    // Only the first number of "size" counts.
    const f32 radius = sz != fields.end() ? (*sz)[0].get<f32>() : 0.5f;
    u8 rgb[3] = {255, 255, 255};
    pkgtool::SourceColour(fields, rgb);
    if (!(radius > 0.0f))
    {
        field = "size";
        error = "a dome's radius (x) must be above 0";
        return false;
    }
    out = pkgtool::DomeModel(radius, 8, 16, rgb);
    return true;
}

const pkgtool::CookRegistration kModel{"dome", WriteDome};
} // namespace
