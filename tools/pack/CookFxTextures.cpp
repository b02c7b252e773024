#include "CookFxTextures.h"

#include "CookBlob.h"
#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <algorithm>
#include <cmath>

namespace pkgtool
{
std::vector<u8> StarSheetTexture(const std::string& name, u32 size)
{
    return ShadedSquareTexture(name, size, true, [](f32 dx, f32 dy, u32 cell, RwUInt8* p) {
        // Each cell's star is turned a little further and has thinner
        // points, so the four frames differ.
        const f32 r = std::sqrt(dx * dx + dy * dy);
        const f32 turn = 0.2f * f32(cell);
        const f32 ang = std::atan2(dy, dx) + turn;
        // Four points: the edge radius swings between the points' tips (1)
        // and the hollows between them.
        const f32 sharp = 2.0f + f32(cell);
        const f32 edge = 0.25f + 0.75f * std::pow(std::fabs(std::cos(2.0f * ang)), sharp);
        const f32 a = std::clamp((edge - r) / 0.15f, 0.0f, 1.0f);
        const f32 core = std::clamp(1.0f - r / 0.3f, 0.0f, 1.0f);
        p[0] = p[1] = p[2] = 255;
        p[3] = RwUInt8(std::lround(255.0f * std::max(a, core)));
    });
}

std::vector<u8> SmokePuffTexture(const std::string& name, u32 size)
{
    return ShadedSquareTexture(name, size, false, [](f32 dx, f32 dy, u32, RwUInt8* p) {
        const f32 r = std::sqrt(dx * dx + dy * dy);
        const f32 ang = std::atan2(dy, dx);
        // A lumpy rim, and a fixed ripple for texture (no random draws: the
        // same source always cooks the same bytes).
        const f32 rim = 0.8f + 0.12f * std::sin(5.0f * ang) + 0.06f * std::sin(11.0f * ang + 1.0f);
        const f32 a = std::clamp(1.0f - r / rim, 0.0f, 1.0f);
        const f32 ripple = 0.85f + 0.15f * std::sin(9.0f * dx + 2.0f) * std::sin(7.0f * dy + 1.0f);
        const RwUInt8 grey = RwUInt8(std::lround(std::clamp(235.0f * ripple, 0.0f, 255.0f)));
        p[0] = p[1] = p[2] = grey;
        p[3] = RwUInt8(std::lround(255.0f * std::clamp(a * a * 1.6f, 0.0f, 1.0f)));
    });
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kRegistrations[] = {
    {"smoke", pkgtool::SizedTexture<pkgtool::SmokePuffTexture>},
    {"star_sheet", pkgtool::SizedTexture<pkgtool::StarSheetTexture>},
};
} // namespace
