/*
 * Paints the flame sheet texel by texel: each texel's position gives a frame and a place in that
 * frame's cell, these give one brightness, and the brightness gives all four channels. The
 * finished image goes into a texture dictionary as its single level, and the registration at the
 * end ties the painter to its pattern name.
 */
#include "CookFlame.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <algorithm>
#include <cmath>

namespace pkgtool
{
std::vector<u8> FlameSheetTexture(const std::string& name, u32 size)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = RwUInt16(size);
    t.height = RwUInt16(size);
    t.hasAlpha = true;
    t.addressU = 3;
    t.addressV = 3;
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    const u32 cw = size / 4, ch = size / 8;
    for (u32 y = 0; y < size; y++)
    {
        for (u32 x = 0; x < size; x++)
        {
            const u32 frame = (y / ch) * 4 + (x / cw);
            // The 32 frames span one full turn, and the sines below use whole multiples of it, so
            // the last frame runs on into the first.
            const f32 phase = f32(frame) * (6.2831853f / 32.0f);
            // u across the cell (0.5 the middle), v from the cell's top.
            const f32 u = (f32(x % cw) + 0.5f) / f32(cw) - 0.5f;
            const f32 v = (f32(y % ch) + 0.5f) / f32(ch);
            const f32 rise = 1.0f - v; // 0 at the base, 1 at the top
            const f32 top = 0.8f + 0.15f * std::sin(phase * 3.0f);
            const f32 sway = 0.06f * std::sin(phase * 2.0f + rise * 4.0f) * rise;
            // Half the flame's width, falling to 0 at its tip; above that `across` becomes 2,
            // which clamps to black.
            const f32 half = 0.42f * std::sqrt(std::max(0.0f, 1.0f - rise / top));
            const f32 across = half > 0.0f ? std::fabs(u - sway) / half : 2.0f;
            const f32 i = std::clamp(1.0f - across, 0.0f, 1.0f) * std::clamp(v * 6.0f, 0.0f, 1.0f);
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            // Green and blue fall off faster than red: i = 0.5 gives 204, 59, 15 and alpha 128.
            p[0] = RwUInt8(std::lround(255.0f * std::min(1.0f, 1.6f * i)));
            p[1] = RwUInt8(std::lround(235.0f * i * i));
            p[2] = RwUInt8(std::lround(120.0f * i * i * i));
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
const pkgtool::CookRegistration kTexture{"flame_sheet", pkgtool::SizedTexture<pkgtool::FlameSheetTexture>};
} // namespace
