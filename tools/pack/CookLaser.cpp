/*
 * Paints two square RGBA textures from formulas and registers each painter under its pattern name.
 * Both work alike: every texel is sampled at its centre on a -1 to 1 scale, brightness falls off
 * from the middle, and the finished buffer becomes the single level of one texture that
 * RwTexDictBuilder turns into the returned bytes.
 */
#include "CookLaser.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <algorithm>
#include <cmath>

namespace pkgtool
{
std::vector<u8> LaserBeamTexture(const std::string& name, u32 size)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = RwUInt16(size);
    t.height = RwUInt16(size);
    t.hasAlpha = true;
    t.addressU = 1; // wrap along the beam
    t.addressV = 3; // clamp across it
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    for (u32 y = 0; y < size; y++)
    {
        // Across the beam: 0 at the middle, 1 at the edges.
        const f32 across = std::fabs((f32(y) + 0.5f) / f32(size) * 2.0f - 1.0f);
        const f32 glow = std::clamp(1.0f - across, 0.0f, 1.0f);
        const f32 core = std::exp(-across * across * 40.0f);
        for (u32 x = 0; x < size; x++)
        {
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            // Red keeps more of the glow than green and blue, so the edges redden: at across 0.5
            // the core is almost gone and the texel is about 38, 13, 13 with alpha 64.
            const f32 white = std::min(1.0f, core + glow * glow * 0.6f);
            p[0] = RwUInt8(std::lround(255.0f * white));
            p[1] = RwUInt8(std::lround(255.0f * std::min(1.0f, core * 1.0f + glow * glow * 0.2f)));
            p[2] = RwUInt8(std::lround(255.0f * std::min(1.0f, core * 1.0f + glow * glow * 0.2f)));
            p[3] = RwUInt8(std::lround(255.0f * std::min(1.0f, core + glow * glow)));
        }
    }
    t.levels.push_back(texels);
    RwTexDictBuilder b;
    b.Add(t);
    return b.Build();
}

std::vector<u8> FlareTexture(const std::string& name, u32 size)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = RwUInt16(size);
    t.height = RwUInt16(size);
    t.hasAlpha = true;
    t.addressU = 3;
    t.addressV = 3;
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    for (u32 y = 0; y < size; y++)
    {
        for (u32 x = 0; x < size; x++)
        {
            const f32 u = (f32(x) + 0.5f) / f32(size) * 2.0f - 1.0f;
            const f32 v = (f32(y) + 0.5f) / f32(size) * 2.0f - 1.0f;
            const f32 r = std::sqrt(u * u + v * v);
            const f32 glow = std::clamp(1.0f - r, 0.0f, 1.0f);
            // u * v is zero along both axes, which makes the four arms; at u = v = 0.2 the
            // exponential is already below 0.01.
            const f32 rays = std::exp(-std::fabs(u * v) * 120.0f) * std::clamp(1.0f - r * 0.9f, 0.0f, 1.0f);
            const f32 i = std::min(1.0f, glow * glow * glow + 0.6f * rays);
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = RwUInt8(std::lround(255.0f * i));
        }
    }
    t.levels.push_back(texels);
    RwTexDictBuilder b;
    b.Add(t);
    return b.Build();
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kTextures[] = {
    {"laser_beam", pkgtool::SizedTexture<pkgtool::LaserBeamTexture>},
    {"flare", pkgtool::SizedTexture<pkgtool::FlareTexture>},
};
} // namespace
