/*
 * Turns a short description of a circular camera move into a run of 64-byte key records. For each
 * key it finds the position on the circle, builds three axes toward the look-at point and appends
 * them little-endian. The kind registered under the same tag describes the fields that the key
 * writer reads, so names and defaults have to agree in both places.
 */
#include "CookFly.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <cmath>
#include <cstring>

namespace pkgtool
{
namespace
{
struct V
{
    f32 x, y, z;
};

// A field that is missing, or is not a list of exactly three, yields `def` without an error.
V Vec(const nlohmann::json& fields, const char* name, V def)
{
    const auto it = fields.find(name);
    if (it == fields.end() || !it->is_array() || it->size() != 3)
    {
        return def;
    }
    return V{(*it)[0].get<f32>(), (*it)[1].get<f32>(), (*it)[2].get<f32>()};
}

// A zero vector becomes +z, so a camera placed exactly on its target still gets a direction.
V Normal(V v)
{
    const f32 l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? V{v.x / l, v.y / l, v.z / l} : V{0.0f, 0.0f, 1.0f};
}

V Cross(V a, V b)
{
    return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Word(std::vector<u8>& out, u32 w)
{
    for (int b = 0; b < 4; b++)
    {
        out.push_back(u8(w >> (8 * b)));
    }
}

void Float(std::vector<u8>& out, f32 f)
{
    u32 w;
    std::memcpy(&w, &f, 4);
    Word(out, w);
}
} // namespace

std::vector<u8> CookFlyKeys(const nlohmann::json& fields, const std::vector<u8>&, std::string& field,
                            std::string& error)
{
    const V center = Vec(fields, "center", V{0, 0, 0});
    // Without "lookAt" the camera faces the circle's centre.
    const V look = Vec(fields, "lookAt", center);
    const f32 radius = fields.value("radius", 5.0f);
    const f32 height = fields.value("height", 2.0f);
    const u32 keys = fields.value("keys", 30u);
    const f32 start = fields.value("start", 0.0f) * 0.017453292f;
    const f32 arc = fields.value("arc", 360.0f) * 0.017453292f;
    if (!(radius > 0.0f))
    {
        field = "radius";
        error = "must be above 0";
        return {};
    }
    std::vector<u8> out;
    for (u32 i = 0; i < keys; i++)
    {
        // Dividing by keys - 1 puts the last key at the end of the arc, so a full 360 degrees ends
        // where it began. A single key divides by 1 and sits at the start; 0 keys give empty
        // output with no error.
        const f32 a = start + arc * f32(i) / f32(keys > 1 ? keys - 1 : 1);
        const V pos{center.x + radius * std::sin(a), center.y + height, center.z + radius * std::cos(a)};
        const V at = Normal(V{look.x - pos.x, look.y - pos.y, look.z - pos.z});
        // World up crossed with the view direction: looking along +z gives right = +x and up = +y.
        // For a view straight up or down the product is zero and Normal supplies +z.
        V right = Normal(Cross(V{0, 1, 0}, at));
        const V up = Normal(Cross(at, right));
        Word(out, i);
        // The recording tool's right and forward point the other way.
        for (const V& row : {V{-right.x, -right.y, -right.z}, up, V{-at.x, -at.y, -at.z}, pos})
        {
            Float(out, row.x);
            Float(out, row.y);
            Float(out, row.z);
        }
        Float(out, 0.0f);
        Float(out, 0.0f);
        Float(out, 1.0f);
    }
    return out;
}
} // namespace pkgtool

namespace
{
pkgtool::Kind FlyKind()
{
    using namespace pkgtool;
    Kind k = Plain("FLY ", Head::None, 0, false,
                   {V3("center"), V3("lookAt"), Num("radius", K::F32, 5.0, 0.001, 1000.0),
                    Num("height", K::F32, 2.0, -1000.0, 1000.0), Num("keys", K::U32, 30, 0, 18000),
                    Num("start", K::F32, 0.0, -360.0, 360.0), Num("arc", K::F32, 360.0, -3600.0, 3600.0)});
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"FLY ", FlyKind},
    {"FLY ", pkgtool::CookFlyKeys},
};
} // namespace
