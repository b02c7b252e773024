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
    RwTexDictTexture t = ClampedSquareTexture(name, size);
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    const f32 c = 0.5f * f32(size);
    for (u32 y = 0; y < size; y++)
    {
        for (u32 x = 0; x < size; x++)
        {
            const f32 dx = (f32(x) + 0.5f - c) / c;
            const f32 dy = (f32(y) + 0.5f - c) / c;
            const f32 r = std::sqrt(dx * dx + dy * dy);
            const f32 a = std::clamp(1.0f - r, 0.0f, 1.0f);
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = RwUInt8(std::lround(255.0f * std::min(1.0f, 1.5f * a)));
        }
    }
    t.levels.push_back(texels);
    return OneTextureDictionary(t);
}

std::vector<u8> RoundBlobSheetTexture(const std::string& name, u32 size)
{
    RwTexDictTexture t = ClampedSquareTexture(name, size);
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    const u32 half = size / 2 != 0 ? size / 2 : 1;
    const f32 c = 0.5f * f32(half);
    for (u32 y = 0; y < size; y++)
    {
        for (u32 x = 0; x < size; x++)
        {
            // Each cell holds its own blob, a little off centre by cell, so
            // the four frames differ.
            const u32 cell = (y / half) * 2 + (x / half);
            const f32 ox = (cell & 1) != 0 ? 0.1f : -0.1f;
            const f32 oy = (cell & 2) != 0 ? 0.1f : -0.1f;
            const f32 dx = (f32(x % half) + 0.5f - c) / c - ox;
            const f32 dy = (f32(y % half) + 0.5f - c) / c - oy;
            const f32 r = std::sqrt(dx * dx + dy * dy) / 0.85f;
            const f32 a = std::clamp(1.0f - r, 0.0f, 1.0f);
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = RwUInt8(std::lround(255.0f * std::min(1.0f, 1.5f * a)));
        }
    }
    t.levels.push_back(texels);
    return OneTextureDictionary(t);
}

std::vector<u8> RoundGlowTexture(const std::string& name, u32 size, const u8 rgb[3])
{
    RwTexDictTexture t = ClampedSquareTexture(name, size);
    std::vector<RwUInt8> texels(size_t(size) * size * 4);
    const f32 c = 0.5f * f32(size);
    for (u32 y = 0; y < size; y++)
    {
        for (u32 x = 0; x < size; x++)
        {
            const f32 dx = (f32(x) + 0.5f - c) / c;
            const f32 dy = (f32(y) + 0.5f - c) / c;
            const f32 r = std::sqrt(dx * dx + dy * dy);
            // Bright at the middle, soft at the edge: no ring where the
            // disc ends, as one-one blending shows every step of the colour.
            const f32 fall = std::clamp(1.0f - r, 0.0f, 1.0f);
            const f32 i = fall * fall;
            RwUInt8* p = &texels[(size_t(y) * size + x) * 4];
            p[0] = RwUInt8(std::lround(f32(rgb[0]) * i));
            p[1] = RwUInt8(std::lround(f32(rgb[1]) * i));
            p[2] = RwUInt8(std::lround(f32(rgb[2]) * i));
            p[3] = RwUInt8(std::lround(255.0f * i));
        }
    }
    t.levels.push_back(texels);
    return OneTextureDictionary(t);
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
