/*
 * Draws a door's sign as a small texture and builds the door model that shows it. LabelTexture
 * measures the text, fills an image of palette entries, draws the glyphs and expands the result to
 * RGBA. DoorModel makes posts, lintel and sign from quads that share this one texture, so its
 * frame parts rely on the border LabelTexture paints. The two meet only through the texture's
 * name, and the registrations at the end tie both to source fields.
 */
#include "CookDoor.h"

#include "CookRegistry.h"
#include "OSFontShapes.h"
#include "RwStreamWrite.h"

#include <vector>
#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
// The frame's colour, a deep violet that no figure or trigger volume of
// the disc wears.
constexpr RwUInt8 kFrame[3] = {70, 30, 130};
// Used when the caller passes no paper colour.
constexpr RwUInt8 kPaper[3] = {245, 240, 215};
constexpr u32 kBorder = 2;

// The label's three colours.
enum : RwUInt8
{
    // These values index the rows of `colours` in LabelTexture, so both must keep the same order.
    kFrameEntry,
    kPaperEntry,
    kInkEntry
};

// An image of palette entries, row by row. `texels` must be resized to kLabelWidth times `height`
// before the first Put, which checks against those dimensions and not against the vector; texels
// outside are dropped.
struct Label
{
    std::vector<RwUInt8> texels;
    u32 height = kLabelHeight;
    void Put(u32 x, u32 y, RwUInt8 entry)
    {
        if (x < kLabelWidth && y < height)
        {
            texels[size_t(y) * kLabelWidth + x] = entry;
        }
    }
    // Draws one 5 x 7 shape with its top left at (x, y). Characters outside 0x20 to 0x7E become
    // '?', which keeps the table index in range. Bit 0x10 of a row is its leftmost column.
    void Glyph(char c, u32 x, u32 y, u32 scale)
    {
        const u8 code = (u8)c;
        const u8* rows = kOSFontAsciiShapes[(code >= 0x20 && code <= 0x7E ? code : '?') - 0x20];
        for (u32 r = 0; r < 7; r++)
        {
            for (u32 col = 0; col < 5; col++)
            {
                if (rows[r] & (0x10 >> col))
                {
                    // One shape cell becomes a square of scale x scale texels: at scale 2, d = 0
                    // to 3 gives offsets (0,0), (1,0), (0,1) and (1,1).
                    for (u32 d = 0; d < scale * scale; d++)
                    {
                        Put(x + col * scale + d % scale, y + r * scale + d / scale, kInkEntry);
                    }
                }
            }
        }
    }
};

// There is one more line than there are '|' characters, so empty text gives one empty line and a
// trailing '|' adds an empty last one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text)
    {
        if (c == '|')
        {
            out.emplace_back();
        }
        else
        {
            out.back() += c;
        }
    }
    return out;
}

// A glyph cell is 6 shape cells wide (5 and a gap) and 9 high. The first
// of two lines is large.
u32 LineScale(size_t line, size_t lines)
{
    return line == 0 && lines > 1 ? 2 : 1;
}
} // namespace

// Measures all lines first, so a text that does not fit leaves `out` untouched.
bool LabelTexture(const std::string& name, const std::string& text, std::vector<u8>& out, std::string& error,
                  const u8* paper)
{
    const std::vector<std::string> lines = Lines(text);
    u32 height = 0;
    for (size_t i = 0; i < lines.size(); i++)
    {
        const u32 s = LineScale(i, lines.size());
        // The border leaves 60 texels across: 10 characters at scale 1, or 5 at scale 2.
        if (lines[i].size() * 6 * s > kLabelWidth - 2 * kBorder)
        {
            error = "line \"" + lines[i] + "\" is too long for a label (at most " +
                    std::to_string((kLabelWidth - 2 * kBorder) / (6 * s)) + " characters)";
            return false;
        }
        height += 9 * s;
    }
    // A sign of one line is half as high.
    const u32 texHeight = lines.size() == 1 ? kLabelHeight / 2 : kLabelHeight;
    // Two lines need 18 + 9 = 27 of the 28 free rows; a third makes 36 and fails. One line needs 9
    // of 12.
    if (height > texHeight - 2 * kBorder)
    {
        error = "too many lines for a label";
        return false;
    }
    Label label;
    label.texels.resize(size_t(kLabelWidth) * texHeight);
    label.height = texHeight;
    for (u32 y = 0; y < texHeight; y++)
    {
        for (u32 x = 0; x < kLabelWidth; x++)
        {
            const bool edge = x < kBorder || y < kBorder || x >= kLabelWidth - kBorder || y >= texHeight - kBorder;
            label.Put(x, y, edge ? kFrameEntry : kPaperEntry);
        }
    }
    // A cell is 9 rows for a 7-row shape, and the 1 puts a spare row above it. For two lines y
    // starts at (32 - 27) / 2 + 1 = 3.
    u32 y = (texHeight - height) / 2 + 1;
    for (size_t i = 0; i < lines.size(); i++)
    {
        const u32 s = LineScale(i, lines.size());
        // The gap after the last character is left out of the centring: "READY" at scale 2 is 60 -
        // 2 = 58 wide and starts at x 3. For an empty line the subtraction wraps, but no glyph
        // then uses x.
        const u32 w = u32(lines[i].size()) * 6 * s - s;
        u32 x = (kLabelWidth - w) / 2;
        for (char c : lines[i])
        {
            label.Glyph(c, x, y, s);
            x += 6 * s;
        }
        y += 9 * s;
    }
    const u8* p = paper != nullptr ? paper : kPaper;
    // One row per palette entry: frame, paper, ink.
    const RwUInt8 colours[3][3] = {{kFrame[0], kFrame[1], kFrame[2]}, {p[0], p[1], p[2]}, {10, 10, 30}};
    std::vector<RwUInt8> rgba(label.texels.size() * 4);
    for (size_t i = 0; i < label.texels.size(); i++)
    {
        const RwUInt8* c = colours[label.texels[i]];
        rgba[i * 4 + 0] = c[0];
        rgba[i * 4 + 1] = c[1];
        rgba[i * 4 + 2] = c[2];
        rgba[i * 4 + 3] = 255;
    }
    RwTexDictTexture t;
    t.name = name;
    t.width = RwUInt16(kLabelWidth);
    t.height = RwUInt16(texHeight);
    t.addressU = 3;
    t.addressV = 3;
    t.levels.push_back(rgba);
    RwTexDictBuilder b;
    b.Add(t);
    out = b.Build();
    return true;
}

// Builds all parts as one triangle soup with one material. `height` is the full opening from y 0,
// while `halfWidth` and `depth` reach to both sides of the origin.
std::vector<u8> DoorModel(f32 halfWidth, f32 height, f32 depth, const std::string& texture)
{
    std::vector<RwV3d> corners;
    std::vector<RwTexCoords> uv;
    // Frame parts show one texel of the label's border.
    const RwTexCoords border{1.0f / f32(kLabelWidth), 1.0f / f32(kLabelHeight)};
    auto quad = [&](RwV3d a, RwV3d b, RwV3d c, RwV3d d, RwTexCoords ta, RwTexCoords tb, RwTexCoords tc,
                    RwTexCoords td) {
        // Splits the quad into a, b, c and a, c, d, adding a texture coordinate with each corner
        // so that the two lists stay in step.
        for (const auto& [p, t] : {std::pair{a, ta}, {b, tb}, {c, tc}, {a, ta}, {c, tc}, {d, td}})
        {
            corners.push_back(p);
            uv.push_back(t);
        }
    };
    auto box = [&](f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) {
        const RwV3d c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
        // Corners are ordered so that (b - a) x (c - a) points out of the box. This holds only
        // while each first bound is below its second.
        static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
        for (const auto& f : faces)
        {
            quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], border, border, border, border);
        }
    };
    const f32 post = 0.12f;
    const f32 outer = halfWidth + post;
    // The posts stand outside the opening, which keeps its full width, and the lintel spans both.
    // With halfWidth 1 and height 2, `outer` is 1.12, the lintel ends at 2.12 and the sign at
    // 3.24.
    box(-outer, 0.0f, -depth, -halfWidth, height, depth);
    box(halfWidth, 0.0f, -depth, outer, height, depth);
    box(-outer, height, -depth, outer, height + post, depth);
    // The sign: as high as half its width, on the lintel; each face reads
    // left to right as seen from its side.
    const f32 y0 = height + post;
    const f32 y1 = y0 + outer;
    // The picture stands 0.01 clear of the box behind it; in the same plane the two would flicker.
    const f32 zf = -depth - 0.01f;
    const f32 zb = depth + 0.01f;
    // Seen from the -z side, +x is on the left, so u starts at +outer here and at -outer on the
    // other face.
    quad(RwV3d{outer, y1, zf}, RwV3d{-outer, y1, zf}, RwV3d{-outer, y0, zf}, RwV3d{outer, y0, zf}, RwTexCoords{0, 0},
         RwTexCoords{1, 0}, RwTexCoords{1, 1}, RwTexCoords{0, 1});
    quad(RwV3d{-outer, y1, zb}, RwV3d{outer, y1, zb}, RwV3d{outer, y0, zb}, RwV3d{-outer, y0, zb}, RwTexCoords{0, 0},
         RwTexCoords{1, 0}, RwTexCoords{1, 1}, RwTexCoords{0, 1});
    box(-outer, y0, -depth, outer, y1, depth);

    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.texture = texture;
    // Nothing but the picture: a figure passes the frame as it passes a
    // trigger volume.
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material, uv);
    cb.AddAtomic(0, cb.AddGeometry(g));
    return cb.Build();
}
} // namespace pkgtool

namespace
{
// A sign bearing the source's "text".
bool WriteLabel(const pkgtool::TextureSource& source, std::vector<u8>& out, std::string& field, std::string& error)
{
    u8 paper[3] = {};
    // Without "color" a null pointer is passed on, which selects the default paper instead of the
    // zeros in `paper`.
    const bool painted = source.fields.contains("color");
    if (painted)
    {
        pkgtool::SourceTextureColour(source.fields, paper);
    }
    if (!pkgtool::LabelTexture(source.name, source.fields.value("text", std::string()), out, error,
                               painted ? paper : nullptr))
    {
        field = "text";
        return false;
    }
    return true;
}

bool WriteDoor(const nlohmann::json& fields, u8, std::vector<u8>& out, std::string& field, std::string& error)
{
    // A missing "size" gives 0.5 for all three numbers, but the texture has no default. The
    // negated comparisons below also refuse NaN.
    const auto sz = fields.find("size");
    const f32 hw = sz != fields.end() ? (*sz)[0].get<f32>() : 0.5f;
    const f32 h = sz != fields.end() ? (*sz)[1].get<f32>() : 0.5f;
    const f32 d = sz != fields.end() ? (*sz)[2].get<f32>() : 0.5f;
    if (!(hw > 0.0f) || !(h > 0.0f) || !(d > 0.0f) || fields.value("texture", std::string()).empty())
    {
        field = "size";
        error = "a door needs an opening (size's x and y above 0), a depth (z) and a sign's texture";
        return false;
    }
    out = pkgtool::DoorModel(hw, h, d, fields.value("texture", std::string()));
    return true;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"door", WriteDoor},
    {"label", WriteLabel},
};
} // namespace
