/*
 * Generates a flat grid model as a triangle soup and hands it to the clump builder as one geometry
 * on one frame. `WritePlane` reads the source fields, fills in defaults and is registered for the
 * shape "plane".
 */
#include "CookPlane.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> PlaneModel(f32 halfX, f32 halfZ, u32 cells, f32 uvSpan, const std::string& texture, u8 alpha)
{
    cells = cells < 1 ? 1 : cells;
    std::vector<RwV3d> corners;
    std::vector<RwTexCoords> uv;
    // Maps grid indices to a position and texture coordinates. With 4 cells and `halfX` 0.5, i = 1
    // gives s = 0.25 and x = -0.25; i = 4 reaches +0.5.
    auto corner = [&](u32 i, u32 k) {
        const f32 s = f32(i) / f32(cells), t = f32(k) / f32(cells);
        corners.push_back(RwV3d{-halfX + 2.0f * halfX * s, 0.0f, -halfZ + 2.0f * halfZ * t});
        uv.push_back(RwTexCoords{s * uvSpan, t * uvSpan});
    };
    for (u32 k = 0; k < cells; k++)
    {
        for (u32 i = 0; i < cells; i++)
        {
            // Counter-clockwise about +y.
            corner(i, k);
            corner(i, k + 1);
            corner(i + 1, k);
            corner(i + 1, k);
            corner(i, k + 1);
            corner(i + 1, k + 1);
        }
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.texture = texture;
    material.color.alpha = alpha;
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material, uv);
    // One normal for each corner, so the two arrays stay the same length: 4 cells a side give 4 *
    // 4 * 6 = 96.
    g.normals.assign(corners.size(), RwV3d{0.0f, 1.0f, 0.0f});
    g.flags |= rpGEOMETRYNORMALS | rpGEOMETRYLIGHT;
    cb.AddAtomic(0, cb.AddGeometry(g));
    return cb.Build();
}
} // namespace pkgtool

namespace
{
bool WritePlane(const nlohmann::json& fields, u8 alpha, std::vector<u8>& out, std::string&, std::string&)
{
    // The first and third numbers go on as half sizes, so 2 spans -2 to 2; the second is not read.
    // Without "size" the plane is 1 by 1.
    const auto sz = fields.find("size");
    const bool given = sz != fields.end();
    out = pkgtool::PlaneModel(given ? (*sz)[0].get<f32>() : 0.5f, given ? (*sz)[2].get<f32>() : 0.5f, 4,
                              fields.value("uvSpan", 1.0f), fields.value("texture", std::string()), alpha);
    return true;
}

const pkgtool::CookRegistration kModel{"plane", WritePlane};
} // namespace
