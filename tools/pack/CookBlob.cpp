#include "CookBlob.h"

#include "CookRegistry.h"
#include "RwStreamWrite.h"

#include <algorithm>
#include <cmath>

namespace pkgtool
{
RwTexDictTexture ClampedSquareTexture(const std::string& name, u32 size)
{
    RwTexDictTexture t;
    t.name = name;
    t.width = RwUInt16(size);
    t.height = RwUInt16(size);
    t.hasAlpha = true;
    t.addressU = 3; // clamped: the rim stays as it is drawn
    t.addressV = 3;
    return t;
}

std::vector<u8> OneTextureDictionary(const RwTexDictTexture& t)
{
    RwTexDictBuilder b;
    b.Add(t);
    return b.Build();
}

std::vector<u8> RoundBlobTexture(const std::string& name, u32 size)
{
    return ShadedSquareTexture(name, size, false, [](f32 dx, f32 dy, u32, RwUInt8* p) {
        const f32 r = std::sqrt(dx * dx + dy * dy);
        const f32 a = std::clamp(1.0f - r, 0.0f, 1.0f);
        p[0] = p[1] = p[2] = 255;
        p[3] = RwUInt8(std::lround(255.0f * std::min(1.0f, 1.5f * a)));
    });
}

std::vector<u8> RoundBlobSheetTexture(const std::string& name, u32 size)
{
    return ShadedSquareTexture(name, size, true, [](f32 dx, f32 dy, u32 cell, RwUInt8* p) {
        // Each cell holds its own blob, a little off centre by cell, so the
        // four frames differ.
        const f32 ox = (cell & 1) != 0 ? 0.1f : -0.1f;
        const f32 oy = (cell & 2) != 0 ? 0.1f : -0.1f;
        const f32 r = std::sqrt((dx - ox) * (dx - ox) + (dy - oy) * (dy - oy)) / 0.85f;
        const f32 a = std::clamp(1.0f - r, 0.0f, 1.0f);
        p[0] = p[1] = p[2] = 255;
        p[3] = RwUInt8(std::lround(255.0f * std::min(1.0f, 1.5f * a)));
    });
}

std::vector<u8> RoundGlowTexture(const std::string& name, u32 size, const u8 rgb[3])
{
    return ShadedSquareTexture(name, size, false, [rgb](f32 dx, f32 dy, u32, RwUInt8* p) {
        const f32 r = std::sqrt(dx * dx + dy * dy);
        // Bright at the middle, soft at the edge: no ring where the disc
        // ends, as one-one blending shows every step of the colour.
        const f32 fall = std::clamp(1.0f - r, 0.0f, 1.0f);
        const f32 i = fall * fall;
        p[0] = RwUInt8(std::lround(f32(rgb[0]) * i));
        p[1] = RwUInt8(std::lround(f32(rgb[1]) * i));
        p[2] = RwUInt8(std::lround(f32(rgb[2]) * i));
        p[3] = RwUInt8(std::lround(255.0f * i));
    });
}
} // namespace pkgtool

namespace
{
bool WriteRoundGlow(const pkgtool::TextureSource& source, std::vector<u8>& out, std::string&, std::string&)
{
    u8 rgb[3] = {255, 255, 255};
    pkgtool::SourceTextureColour(source.fields, rgb);
    out = pkgtool::RoundGlowTexture(source.name, source.size, rgb);
    return true;
}

const pkgtool::CookRegistration kTextures[] = {
    {"round", pkgtool::SizedTexture<pkgtool::RoundBlobTexture>},
    {"round_sheet", pkgtool::SizedTexture<pkgtool::RoundBlobSheetTexture>},
    {"round_glow", WriteRoundGlow},
};
} // namespace
