/*
 * Paints one square texture, four bytes per texel: the colour is white everywhere and the streak's
 * shape lies in the alpha alone. The result is registered under the pattern name "streak".
 */
#include "CookStreak.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <algorithm>
#include <cmath>

namespace pkgtool
{
std::vector<u8> StreakTexture(const std::string& name, u32 size)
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
            const f32 u = (f32(x) + 0.5f) / f32(size) * 2.0f - 1.0f; // -1 .. 1 across
            const f32 v = (f32(y) + 0.5f) / f32(size) * 2.0f - 1.0f; // -1 .. 1 along
            // Reaches zero at |u| = 0.79 (0.79 squared times 1.6 is 1). Beyond that the value is
            // negative, down to -0.6 at the edge, so the clamp must come before the byte
            // conversion.
            const f32 across = std::clamp(1.0f - u * u * 1.6f, 0.0f, 1.0f);
            // The fourth power holds the streak nearly full until close to its ends: 0.94 at v =
            // 0.5, 0.34 at v = 0.9.
            const f32 along = std::clamp(1.0f - v * v * v * v, 0.0f, 1.0f);
            const f32 a = across * along;
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            p[0] = 255;
            p[1] = 255;
            p[2] = 255;
            p[3] = RwUInt8(std::lround(255.0f * a));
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
const pkgtool::CookRegistration kTexture{"streak", pkgtool::SizedTexture<pkgtool::StreakTexture>};
} // namespace
