/*
 * Cooks a level's JSON source into a package description. CookLevel runs one Cooker over the
 * source: it parses the text, gives every usable name its id, then writes the assets in source
 * order and closes the package. Names come first so that a reference can point at an asset further
 * down. Faults do not stop the work; they gather in the caller's list, so one run reports many,
 * and any fault empties the result. Inside an asset, generated data is made only while its written
 * record is free of faults.
 */
#include "LevelCooker.h"

#include "CookKinds.h"
#include "CookAnim.h"
#include "CookRegistry.h"
#include "CookSource.h"

#include "MovieWriter.h"
#include "PkgAssetWriter.h"
#include "RwStreamWrite.h"
#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zCarryableObject.h"
#include "zEntModelInfo.h"
#include "zScene.h"
#include "zVar.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

// Event names by event number; a source's event name is stored as its index here.
extern const char* const sEventTable[eEventCount];

namespace pkgtool
{
namespace
{
using json = nlohmann::json;
using namespace logicpkg;

// The "lit" field, given as true/false or 1/0 (the kind table checked it).
bool LitField(const json& fields)
{
    const auto it = fields.find("lit");
    if (it == fields.end())
    {
        return false;
    }
    return it->is_boolean() ? it->get<bool>() : (it->is_number() && it->get<double>() != 0.0);
}

// A closed box of twelve triangles around the origin, as a one-atomic
// clump stream.
std::vector<u8> BoxModel(f32 x, f32 y, f32 z, const std::string& texture, RwUInt8 alpha,
                         RwRGBA color = RwRGBA{255, 255, 255, 255}, bool lit = false,
                         const RwV3d& offset = RwV3d{0, 0, 0})
{
    // The corners in the order morph targets of the box are written.
    static const RwTexCoords faceUV[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // Three floats to a corner, one after another, and six corners to a face. The texture
    // coordinates and normals below rely on that grouping.
    const std::vector<f32> v = BoxModelVertices(x, y, z);
    std::vector<RwV3d> corners;
    std::vector<RwTexCoords> uv;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
    {
        corners.push_back(RwV3d{v[i] + offset.x, v[i + 1] + offset.y, v[i + 2] + offset.z});
        // Each face is two triangles, so the six coordinates repeat face by face: corner 7 is the
        // second of face 1 and gets {1, 0}.
        uv.push_back(faceUV[(i / 3) % 6]);
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.texture = texture;
    material.color = color;
    // The alpha argument wins over whatever alpha the colour holds.
    material.color.alpha = alpha;
    // Each face shows the whole texture when there is one.
    RwClumpBuilder::Geometry g =
        RwClumpBuilder::TriangleSoup(corners, material, texture.empty() ? std::vector<RwTexCoords>() : uv);
    if (color.red != 255 || color.green != 255 || color.blue != 255)
    {
        g.flags |= rpGEOMETRYMODULATEMATERIALCOLOR; // drawn in its colour
    }
    if (lit)
    {
        // Lit by the scene's lights: one normal per face.
        static const RwV3d normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
        // Six equal normals for each face, 36 in all, one to a corner. The table's order must
        // follow the order of the faces in the vertex list, or faces would be lit from the wrong
        // side.
        for (const RwV3d& n : normals)
        {
            g.normals.insert(g.normals.end(), 6, n);
        }
        g.flags |= rpGEOMETRYNORMALS | rpGEOMETRYLIGHT;
    }
    g.AddCollTree();
    cb.AddAtomic(0, cb.AddGeometry(g));
    return cb.Build();
}

// A texture dictionary of one checker texture of light and blue squares,
// with its mipmap levels.
std::vector<u8> CheckerTexture(const std::string& name, u32 size)
{
    RwTexDictBuilder t;
    RwTexDictTexture checker = RwTexDictBuilder::Checker(name, (RwUInt16)size, (RwUInt16)size,
                                                         RwRGBA{240, 240, 240, 255}, RwRGBA{40, 40, 200, 255}, 4);
    RwTexDictBuilder::AddMipLevels(checker);
    t.Add(checker);
    return t.Build();
}

// A texture dictionary of one checker texture of `rgb` and a shade of it
// three quarters as bright, with its mipmap levels: a room's tiles in its
// own colour.
std::vector<u8> TileTexture(const std::string& name, u32 size, const u8 rgb[3])
{
    RwTexDictBuilder t;
    const RwRGBA light{rgb[0], rgb[1], rgb[2], 255};
    // Multiplied before divided, in int, so nothing overflows a byte on the way: 200 gives 150 and
    // 255 gives 191.
    const RwRGBA dark{RwUInt8(rgb[0] * 3 / 4), RwUInt8(rgb[1] * 3 / 4), RwUInt8(rgb[2] * 3 / 4), 255};
    RwTexDictTexture tile = RwTexDictBuilder::Checker(name, (RwUInt16)size, (RwUInt16)size, light, dark, 4);
    RwTexDictBuilder::AddMipLevels(tile);
    t.Add(tile);
    return t.Build();
}

// A texture dictionary of one texture fading from bright to dim across,
// for lightmaps.
std::vector<u8> GradientTexture(const std::string& name, u32 size)
{
    RwTexDictBuilder t;
    t.Add(RwTexDictBuilder::Gradient(name, (RwUInt16)size, (RwUInt16)size, RwRGBA{210, 210, 210, 255},
                                     RwRGBA{120, 120, 120, 255}));
    return t.Build();
}

bool WriteTile(const TextureSource& source, std::vector<u8>& out, std::string&, std::string&)
{
    // White stands wherever the source's colour lookup sets nothing. This writer cannot fail, so
    // its two fault strings go unused.
    u8 rgb[3] = {255, 255, 255};
    SourceTextureColour(source.fields, rgb);
    out = TileTexture(source.name, source.size, rgb);
    return true;
}

// Patterns GenerateTexture can find by name, next to its built-in checker.
const CookRegistration kTextures[] = {
    {"tile", WriteTile},
    {"gradient", SizedTexture<GradientTexture>},
};

bool IsVariable(const std::string& name)
{
    // The scan ends at the table's size or at the first entry without a name, whichever comes
    // first.
    for (s32 i = 0; i < k_ZVAR_ENTRY_COUNT && zVarEntryTable[i].varName; i++)
    {
        if (name == zVarEntryTable[i].varName)
        {
            return true;
        }
    }
    return false;
}

// The event's index in the table, by exact, case-sensitive match, or -1. Entries may be null, and
// comparing a string with a null pointer is undefined, so they are skipped.
s32 EventNumber(const std::string& name)
{
    for (u32 i = 0; i < (u32)eEventCount; i++)
    {
        if (sEventTable[i] && name == sEventTable[i])
        {
            return (s32)i;
        }
    }
    return -1;
}

std::string Number(double v)
{
    char buf[64];
    // Six significant digits without trailing zeros, for messages only: 0.5 prints as "0.5" and
    // 4294967295 as "4.29497e+09".
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

// Writes one source file's assets, collecting faults.
class Cooker
{
public:
    // Keeps a reference to the caller's fault list, which must outlive the cooker.
    Cooker(const std::string& file, std::vector<std::string>& errors) : m_file(file), m_errors(errors) {}

    bool Cook(const std::string& text, const ResidentAssets& resident, CookedLevel& out);

private:
    // Records a fault and returns, so the caller must still leave its output in a usable state.
    // Empty parts are left out: a full line reads: level.json: asset "BOX": field "size[1]": what
    // is wrong.
    void Fail(const std::string& asset, const std::string& field, const std::string& what)
    {
        std::string line = m_file + ": ";
        if (!asset.empty())
        {
            line += "asset \"" + asset + "\": ";
        }
        if (!field.empty())
        {
            line += "field \"" + field + "\": ";
        }
        line += what;
        m_errors.push_back(line);
    }

    void WriteFields(const std::vector<Field>& fields, const json& obj, const std::string& path, std::vector<u8>& out);
    void WriteField(const Field& f, const json* v, const json& obj, const std::string& path, std::vector<u8>& out);
    // A field's writers, by its kind.
    void WriteVec3(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteColour(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteFloatSlots(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteRef(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteHash(const json* v, const std::string& path, std::vector<u8>& out);
    void WriteVar(const json* v, const std::string& path, std::vector<u8>& out);
    void WriteScene(const json* v, const std::string& path, std::vector<u8>& out);
    void WriteEvent(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteCount(const Field& f, const json& obj, std::vector<u8>& out);
    void WriteList(const Field& f, const json* v, const json& obj, const std::string& path, std::vector<u8>& out);
    void WriteUnion(const Field& f, const json& obj, const std::string& path, std::vector<u8>& out);
    void WriteStruct(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteText(const Field& f, const json* v, const std::string& path, std::vector<u8>& out);
    void WriteParams(const json* v, const std::string& path, std::vector<u8>& out);
    bool NumberOf(const Field& f, const json* v, const std::string& path, double& out);
    u32 RefOf(const json& v, const std::string& path, bool required);
    void WriteLinks(const json* links, std::vector<u8>& out);
    u32 EventOf(const json& v, const std::string& path, u32 max);
    std::vector<std::string> UnreceivedLights(const json& assets) const;
    void CheckModel(const json& fields);
    void CheckTexture(const json& fields, const char* field);
    // The steps of a cook.
    const json* ReadSource(const std::string& text, json& doc, double& version);
    std::vector<std::string> NameAssets(const json& assets, const ResidentAssets& resident);
    void StartPackage(PkgDesc& pkgDesc, double version);
    void CookAsset(const json& a, const std::string& name, CookedLevel& out, std::map<s32, size_t>& layerOf);
    bool FinishPackage(const json& assets, CookedLevel& out);
    // The steps of an asset's cook.
    void GatherFields(const json& a, const Kind& kind, json& fields, const json*& links, u16& baseFlags);
    void CheckFieldNames(const Kind& kind, const json& fields);
    PkgAsset StartAsset(const Kind& kind, const json* links, u16 baseFlags);
    void CheckCurve(json& fields);
    void CheckSoundGroup(json& fields);
    void Generate(const Kind& kind, KindWriter writer, json& fields, PkgAsset& asset);
    void GenerateMovie(json& fields, std::vector<u8>& data);
    void GenerateModel(json& fields, std::vector<u8>& data);
    void GenerateTexture(json& fields, std::vector<u8>& data);
    // The cooker as a registered asset writer sees it.
    class AssetContext;

    std::string m_file;
    std::vector<std::string>& m_errors;
    std::vector<std::string> m_warnings;        // said by the kinds' writers
    // Set by CookAsset before anything else is done for an asset. The fault messages, StartAsset
    // and CheckTexture read it instead of taking a name.
    std::string m_asset;                        // the asset being written
    // The id is the hash of the name, or the "rawId" given in its place, so references must take
    // it from here and not hash the name again.
    std::map<std::string, u32> m_ids;           // names of the package and the resident packages
    // Also holds the resident names whose type the caller gave. RefOf cannot check the kind of a
    // name that is missing here.
    std::map<std::string, std::string> m_types; // the package's names and their types
    std::set<std::string> m_textures;           // the textures of the package's dictionaries
    std::set<std::string> m_sounds;             // the sounds of the package's sound-info tables
    std::set<std::string> m_resident;           // the names the resident packages give
    std::map<u32, std::string> m_byId;          // the names of the package and the resident packages by id
    // Resident names have no entry, so look here only for names of this package.
    std::map<std::string, size_t> m_order;      // the package's names and their places in the source
};

// Holds references only and lives for one writer call inside CookAsset. Faults and references go
// through the cooker, so a registered writer follows the same rules as the field tables.
class Cooker::AssetContext final : public CookContext
{
public:
    AssetContext(Cooker& cooker, const Kind& kind, PkgDesc& pkgDesc, std::map<s32, size_t>& layerOf)
        : m_cooker(cooker), m_kind(kind), m_pkgDesc(pkgDesc), m_layerOf(layerOf)
    {
    }
    const std::string& AssetName() const override { return m_cooker.m_asset; }
    u32 Ref(const std::string& name, const std::string& field, bool required) override
    {
        // Wrapped as a JSON string, so RefOf treats it as a name and its rules on empty names,
        // unknown names and kinds apply.
        return m_cooker.RefOf(json(name), field, required);
    }
    void Fail(const std::string& field, const std::string& what) override
    {
        m_cooker.Fail(m_cooker.m_asset, field, what);
    }
    void Warn(const std::string& field, const std::string& what) override
    {
        // Warnings stay apart from the faults, so they do not stop generation; they reach the
        // caller only when the cook succeeds.
        m_cooker.m_warnings.push_back(m_cooker.m_file + ": asset \"" + m_cooker.m_asset + "\": field \"" + field +
                                      "\": warning: " + what);
    }
    void AddAsset(PkgAsset asset) override;

private:
    Cooker& m_cooker;
    const Kind& m_kind;
    PkgDesc& m_pkgDesc;
    std::map<s32, size_t>& m_layerOf;
};

// Reads a number under the field's rules and returns false once a fault is recorded. A refused
// value may already sit in out, so callers must go by the result. For a whole-number field from 0
// to 1, 2 is out of range and 0.5 is not whole.
bool Cooker::NumberOf(const Field& f, const json* v, const std::string& path, double& out)
{
    if (v == nullptr)
    {
        if (f.required)
        {
            Fail(m_asset, path, "is required");
            return false;
        }
        // The default is taken as it stands, without the range test.
        out = f.def;
        return true;
    }
    if (f.kind == K::Bool && v->is_boolean())
    {
        out = v->get<bool>() ? 1.0 : 0.0;
        return true;
    }
    if (!v->is_number())
    {
        Fail(m_asset, path, "must be a number");
        return false;
    }
    out = v->get<double>();
    // Every kind but F32 needs a whole number, a Bool given as 0 or 1 included. A double holds any
    // 32-bit integer exactly, so nothing is lost on the way.
    const bool integral = f.kind != K::F32;
    // Not-a-number passes both comparisons, so it needs the finite test. The limits themselves are
    // allowed.
    if (!std::isfinite(out) || out < f.lo || out > f.hi)
    {
        Fail(m_asset, path, Number(out) + " is out of range (" + Number(f.lo) + " to " + Number(f.hi) + ")");
        return false;
    }
    if (integral && std::floor(out) != out)
    {
        Fail(m_asset, path, Number(out) + " must be a whole number");
        return false;
    }
    return true;
}

// Turns a name into the id it refers to. After a fault it gives 0, so the writer still puts out a
// full word and goes on to the next field.
u32 Cooker::RefOf(const json& v, const std::string& path, bool required)
{
    // A whole number is a raw id: some fields hold a small role number
    // where others hold a reference (the gallery's picture frames).
    if (v.is_number_unsigned() && v.get<u64>() <= 0xFFFFFFFFull)
    {
        return u32(v.get<u64>());
    }
    if (!v.is_string())
    {
        Fail(m_asset, path, "must be the name of an asset");
        return 0;
    }
    const std::string name = v.get<std::string>();
    // An empty name means no asset and gives 0, which only a required field refuses.
    if (name.empty())
    {
        if (required)
        {
            Fail(m_asset, path, "is required");
        }
        return 0;
    }
    auto it = m_ids.find(name);
    if (it == m_ids.end())
    {
        Fail(m_asset, path, "\"" + name + "\" is not an asset of this package or of the resident packages");
        return 0;
    }
    // The kinds a field may name (a resident package's asset is checked
    // when the caller gave its kind).
    const auto type = m_types.find(name);
    // The path decides which kinds fit, and null means the field sets no limit. The type is taken
    // as the source or the caller gave it, so a reference to an asset further down is checked as
    // well.
    const std::vector<std::string>* kinds = RefKinds(path);
    if (type != m_types.end() && kinds != nullptr &&
        std::find(kinds->begin(), kinds->end(), type->second) == kinds->end())
    {
        std::string want;
        for (size_t i = 0; i < kinds->size(); i++)
        {
            // Joins the kinds as a sentence: three of them read "A", "B" or "C".
            want += (i == 0 ? "" : i + 1 == kinds->size() ? " or " : ", ") + std::string("\"") + (*kinds)[i] + "\"";
        }
        Fail(m_asset, path, "\"" + name + "\" is a \"" + type->second + "\" asset, but the field takes " + want);
        return 0;
    }
    return it->second;
}

// Takes an event by name or by number. The max is for places narrower than 32 bits: links pass
// 0xFFFF, while event fields pass the largest u32 and leave the event count as the limit. The 0
// returned after a fault is no marker, as it can also be an event's number; the recorded fault is
// what tells.
u32 Cooker::EventOf(const json& v, const std::string& path, u32 max)
{
    if (v.is_string())
    {
        const s32 n = EventNumber(v.get<std::string>());
        if (n < 0)
        {
            Fail(m_asset, path, "\"" + v.get<std::string>() + "\" is not an event");
            return 0;
        }
        return (u32)n;
    }
    if (v.is_number_integer() || v.is_number_unsigned())
    {
        const double n = v.get<double>();
        if (n < 0 || n >= (double)eEventCount || n > max)
        {
            Fail(m_asset, path, Number(n) + " is not an event");
            return 0;
        }
        return (u32)n;
    }
    Fail(m_asset, path, "must be an event name");
    return 0;
}

// Writes one field in the form its kind calls for. A refused number still takes its full width as
// 0, so the rest of the record can be checked in the same run. The surrounding object comes along
// for kinds that look at their neighbours, the counts and the unions.
void Cooker::WriteField(const Field& f, const json* v, const json& obj, const std::string& path, std::vector<u8>& out)
{
    double d = 0.0;
    switch (f.kind)
    {
    case K::U8:
    case K::Bool:
        U8(out, NumberOf(f, v, path, d) ? (u8)d : 0);
        break;
    case K::U16:
        U16(out, NumberOf(f, v, path, d) ? (u16)d : 0);
        break;
    case K::S16:
        // Goes through the signed type first, because converting a negative double straight to an
        // unsigned type is undefined. -2 becomes 0xFFFE; the 32-bit case below does the same.
        U16(out, NumberOf(f, v, path, d) ? (u16)(s16)d : 0);
        break;
    case K::U32:
        U32(out, NumberOf(f, v, path, d) ? (u32)d : 0);
        break;
    case K::S32:
        U32(out, NumberOf(f, v, path, d) ? (u32)(s32)d : 0);
        break;
    case K::F32:
        F32(out, NumberOf(f, v, path, d) ? (f32)d : 0.0f);
        break;
    case K::Vec3:
        WriteVec3(f, v, path, out);
        break;
    case K::Rgba:
    case K::Colour4:
        WriteColour(f, v, path, out);
        break;
    case K::Param4:
    case K::FloatSlots:
        WriteFloatSlots(f, v, path, out);
        break;
    case K::PlayerOrRef:
    case K::Ref:
        WriteRef(f, v, path, out);
        break;
    case K::Hash:
        WriteHash(v, path, out);
        break;
    case K::Var:
        WriteVar(v, path, out);
        break;
    case K::Scene:
        WriteScene(v, path, out);
        break;
    case K::Event32:
        WriteEvent(f, v, path, out);
        break;
    case K::Pad:
        // For padding, n is a number of bytes; for Fixed below, it is the value of the word
        // itself.
        out.insert(out.end(), f.n, 0);
        break;
    case K::Fixed:
        U32(out, f.n);
        break;
    case K::Count16:
    case K::Count32:
    case K::MaxIndex:
        WriteCount(f, obj, out);
        break;
    case K::RefList:
    case K::RefSlots:
    case K::Floats:
    case K::Vec3s:
    case K::Records:
        WriteList(f, v, obj, path, out);
        break;
    case K::Union:
        WriteUnion(f, obj, path, out);
        break;
    case K::Struct:
        WriteStruct(f, v, path, out);
        break;
    case K::Text:
        WriteText(f, v, path, out);
        break;
    case K::Params:
        WriteParams(v, path, out);
        break;
    }
}

// A vector of three floats, its default when not given.
void Cooker::WriteVec3(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    double d = 0.0;
    std::array<f32, 3> xyz = f.vdef;
    if (v != nullptr)
    {
        // A wrong shape is reported once and the default is written, so the field takes its 12
        // bytes either way.
        if (!v->is_array() || v->size() != 3)
        {
            Fail(m_asset, path, "must be three numbers [x, y, z]");
        }
        else
        {
            const Field n = Num("", K::F32);
            for (size_t i = 0; i < 3; i++)
            {
                // The element's place goes into the path, so a fault names "pos[1]" and not just
                // "pos".
                xyz[i] = NumberOf(n, &(*v)[i], path + "[" + std::to_string(i) + "]", d) ? (f32)d : 0.0f;
            }
        }
    }
    for (f32 c : xyz)
    {
        F32(out, c);
    }
}

// A colour: four bytes (Rgba) or four floats 0-1 (Colour4), alpha full when
// not given.
void Cooker::WriteColour(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    double d = 0.0;
    const bool bytes = f.kind == K::Rgba;
    // Bytes run 0 to 255 and floats 0 to 1, so full alpha differs between the two. Parts not given
    // keep these values.
    std::array<f64, 4> c{0.0, 0.0, 0.0, bytes ? 255.0 : 1.0};
    if (v != nullptr)
    {
        if (!v->is_array() || v->size() > 4)
        {
            Fail(m_asset, path, "must be up to four numbers");
        }
        else if (bytes && v->size() < 3)
        {
            // Only the byte form insists on red, green and blue; a float colour may stop early,
            // and [0.5] means 0.5, 0, 0, 1.
            Fail(m_asset, path,
                 "must be three or four numbers (red, green, blue and alpha 0-255), not " + std::to_string(v->size()));
        }
        else
        {
            const Field n = Num("", K::F32, 0.0, 0.0, bytes ? 255.0 : 1.0);
            for (size_t i = 0; i < v->size(); i++)
            {
                c[i] = NumberOf(n, &(*v)[i], path + "[" + std::to_string(i) + "]", d) ? d : 0.0;
            }
        }
    }
    for (f64 x : c)
    {
        if (bytes)
        {
            // Rounds to the nearest byte, 127.5 to 128. The range check keeps the value at 255 or
            // less, so 255.5 is the most that gets cut, and it gives 255.
            out.push_back(u8(x + 0.5));
        }
        else
        {
            F32(out, f32(x));
        }
    }
}

// Up to four (Param4) or n floats, the rest 0.
void Cooker::WriteFloatSlots(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    double d = 0.0;
    const size_t slots = f.kind == K::Param4 ? 4 : f.n;
    // Starts as zeros, so a short list fills only the front: [1, 2] in four slots gives 1, 2, 0,
    // 0.
    std::vector<f32> p(slots, 0.0f);
    if (v != nullptr)
    {
        if (!v->is_array() || v->size() > slots)
        {
            Fail(m_asset, path, "must be up to " + std::to_string(slots) + " numbers");
        }
        else
        {
            const Field n = Num("", K::F32);
            for (size_t i = 0; i < v->size(); i++)
            {
                p[i] = NumberOf(n, &(*v)[i], path + "[" + std::to_string(i) + "]", d) ? (f32)d : 0.0f;
            }
        }
    }
    for (f32 c : p)
    {
        F32(out, c);
    }
}

// An asset's id ("player" 1 for PlayerOrRef), 0 when not given.
void Cooker::WriteRef(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    // Tested before the name lookup, so in these fields "player" means the number 1 even if an
    // asset has that name.
    if (f.kind == K::PlayerOrRef && v != nullptr && v->is_string() && v->get<std::string>() == "player")
    {
        U32(out, 1);
        return;
    }
    if (v == nullptr)
    {
        if (f.required)
        {
            Fail(m_asset, path, "is required");
        }
        U32(out, 0);
    }
    else
    {
        U32(out, RefOf(*v, path, f.required));
    }
}

// Stores the hash of any name without looking it up, for names that need not be assets. A missing
// or empty name gives 0.
void Cooker::WriteHash(const json* v, const std::string& path, std::vector<u8>& out)
{
    if (v != nullptr && !v->is_string())
    {
        Fail(m_asset, path, "must be a name");
    }
    U32(out,
        v != nullptr && v->is_string() && !v->get<std::string>().empty() ? xStrHash(v->get<std::string>().c_str()) : 0);
}

// Needs a value whatever the field's own required flag says. The name is checked against the
// game's table, but its hash is what gets stored, not its place there.
void Cooker::WriteVar(const json* v, const std::string& path, std::vector<u8>& out)
{
    u32 hash = 0;
    if (v == nullptr)
    {
        Fail(m_asset, path, "is required");
    }
    else if (!v->is_string() || !IsVariable(v->get<std::string>()))
    {
        Fail(m_asset, path,
             (v->is_string() ? "\"" + v->get<std::string>() + "\"" : std::string("the value")) +
                 " is not a variable of the conditionals");
    }
    else
    {
        hash = xStrHash(v->get<std::string>().c_str());
    }
    U32(out, hash);
}

// A scene id of four letters or digits, as upper case.
void Cooker::WriteScene(const json* v, const std::string& path, std::vector<u8>& out)
{
    u32 id = 0;
    if (v == nullptr)
    {
        Fail(m_asset, path, "is required");
    }
    else if (!v->is_string() || v->get<std::string>().size() != 4)
    {
        Fail(m_asset, path, "must be a scene id of four letters or digits");
    }
    else
    {
        const std::string s = v->get<std::string>();
        // Each letter moves the earlier ones up a byte, so the first ends highest: "de01" becomes
        // 0x44453031.
        for (char c : s)
        {
            // The cast matters: the character functions are undefined for negative values, which a
            // plain char can hold.
            if (!std::isalnum((unsigned char)c))
            {
                Fail(m_asset, path, "must be a scene id of four letters or digits");
                break;
            }
            id = id << 8 | (u8)std::toupper((unsigned char)c);
        }
    }
    U32(out, id);
}

void Cooker::WriteEvent(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    if (v == nullptr)
    {
        if (f.required)
        {
            Fail(m_asset, path, "is required");
        }
        U32(out, 0);
    }
    else
    {
        U32(out, EventOf(*v, path, 0xFFFFFFFFu));
    }
}

// The number of entries of the array field `ref`.
void Cooker::WriteCount(const Field& f, const json& obj, std::vector<u8>& out)
{
    // Counted from the list itself, so the stored number follows from the source's list; a missing
    // list counts as 0.
    const auto it = obj.find(f.ref);
    const u32 n = it != obj.end() && it->is_array() ? (u32)it->size() : 0;
    if (f.kind == K::Count16)
    {
        U16(out, (u16)n);
    }
    else if (f.kind == K::Count32)
    {
        U32(out, n);
    }
    else
    {
        // The last valid index and not the count: three entries give 2, and an empty list gives
        // -1, stored as 0xFFFFFFFF.
        U32(out, (u32)((s32)n - 1));
    }
}

// A list of ids, floats, vectors or records, as many as given (ids in
// RefSlots up to n, the rest 0).
void Cooker::WriteList(const Field& f, const json* v, const json& obj, const std::string& path, std::vector<u8>& out)
{
    double d = 0.0;
    const u32 max = f.n;
    // Stays 0 when the list is refused, so a list of the wrong type or too long gives one fault
    // and its entries are not looked at.
    size_t count = 0;
    if (v != nullptr && !v->is_array())
    {
        Fail(m_asset, path, "must be a list");
    }
    else if (v != nullptr && v->size() > max)
    {
        Fail(m_asset, path, "has " + std::to_string(v->size()) + " entries; at most " + std::to_string(max));
    }
    else if (v != nullptr)
    {
        count = v->size();
    }
    for (size_t i = 0; i < count; i++)
    {
        const json& e = (*v)[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (f.kind == K::RefList || f.kind == K::RefSlots)
        {
            // An entry counts as required, so an empty name inside a list is a fault, where an
            // optional single reference would give 0.
            U32(out, RefOf(e, at, true));
        }
        else if (f.kind == K::Floats)
        {
            F32(out, NumberOf(Num("", K::F32), &e, at, d) ? (f32)d : 0.0f);
        }
        else if (f.kind == K::Vec3s)
        {
            WriteField(V3(""), &e, obj, at, out);
        }
        else if (!e.is_object())
        {
            Fail(m_asset, at, "must be an object");
        }
        else
        {
            // The dot makes the path non-empty, which switches on WriteFields' check for unknown
            // names in the entry.
            WriteFields(f.sub, e, at + ".", out);
        }
    }
    if (f.kind == K::RefSlots)
    {
        // Slots take a fixed room: with two names in four slots, two zero words follow. A refused
        // list leaves every slot 0.
        for (size_t i = count; i < f.n; i++)
        {
            U32(out, 0);
        }
    }
}

// The one form of a union the source gives (the first when none).
void Cooker::WriteUnion(const Field& f, const json& obj, const std::string& path, std::vector<u8>& out)
{
    // The forms share one place in the record, so exactly one is written. With none given, the
    // first form gets a null value and so its own default, or its own fault if it is required.
    const Field* chosen = &f.sub.front();
    const json* given = nullptr;
    int count = 0;
    for (const Field& form : f.sub)
    {
        const auto it = obj.find(form.name);
        if (it != obj.end())
        {
            chosen = &form;
            given = &*it;
            count++;
        }
    }
    // With several given, the last in the table's order is the one written and named, after the
    // fault.
    if (count > 1)
    {
        Fail(m_asset, path + chosen->name, "shares its place in the record with another field given");
    }
    WriteField(*chosen, given, obj, path + chosen->name, out);
}

void Cooker::WriteStruct(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    if (v != nullptr && !v->is_object())
    {
        Fail(m_asset, path, "must be an object");
        // Writes the structure from an empty object, so its width is kept and its required fields
        // are reported as well.
        WriteFields(f.sub, json::object(), path + ".", out);
    }
    else
    {
        // A structure left out is handled like an empty one: its fields take their defaults, and
        // required ones are faults under the structure's path.
        WriteFields(f.sub, v != nullptr ? *v : json::object(), path + ".", out);
    }
}

// A text: its length, the text, its NUL and zeros up to 4 bytes.
void Cooker::WriteText(const Field& f, const json* v, const std::string& path, std::vector<u8>& out)
{
    if (v == nullptr && !f.required)
    {
        return; // an optional text that only a generator reads
    }
    if (v == nullptr || !v->is_string())
    {
        Fail(m_asset, path, v == nullptr ? "is required" : "must be a text");
        return;
    }
    const std::string s = v->get<std::string>();
    if (s.size() > 0xFFFF)
    {
        Fail(m_asset, path, "is longer than 65535 characters");
        return;
    }
    // Read as a C string, the text would end at such a character and no longer match the length
    // stored before it.
    if (s.find('\0') != std::string::npos)
    {
        Fail(m_asset, path, "must not hold a NUL character");
        return;
    }
    U32(out, (u32)s.size());
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    // Pads to a multiple of 4 counted from the start of the asset's data, not of the text. From an
    // aligned offset "abc" takes 4 + 3 + 1 = 8 bytes and needs none; "abcd" takes 9 and gets three
    // zeros.
    while (out.size() % 4 != 0)
    {
        out.push_back(0);
    }
}

// Model parameters: per name its hash, its length in words and its text.
void Cooker::WriteParams(const json* v, const std::string& path, std::vector<u8>& out)
{
    if (v == nullptr)
    {
        return;
    }
    if (!v->is_object())
    {
        Fail(m_asset, path, "must be an object of names and texts");
        return;
    }
    // The JSON library keeps object keys sorted, so the parameters come out in name order,
    // whatever their order in the source.
    for (auto it = v->begin(); it != v->end(); ++it)
    {
        const std::string at = path + "." + it.key();
        if (!it->is_string())
        {
            Fail(m_asset, at, "must be a text");
            continue;
        }
        const std::string s = it->get<std::string>();
        // The word count is one byte, so the text area is at most 4 * 255 + 3 = 1023 bytes, one of
        // them the NUL.
        if (it.key().empty() || s.size() > 255 * 4 + 2 || s.find('\0') != std::string::npos)
        {
            Fail(m_asset, at, "must have a name and a text of at most 1022 characters");
            continue;
        }
        // The text and its NUL in 4 * words + 3 bytes.
        u32 w = 0;
        // Finds the smallest count that fits: "ab" with its NUL takes 3 bytes and needs 0 words,
        // "abc" takes 4 and needs 1. With the hash and the count byte, an entry is 4 * w + 8
        // bytes, a multiple of 4.
        while (4 * w + 3 < s.size() + 1)
        {
            w++;
        }
        U32(out, xStrHash(it.key().c_str()));
        U8(out, (u8)w);
        std::vector<u8> text(4 * w + 3, 0);
        std::copy(s.begin(), s.end(), text.begin());
        out.insert(out.end(), text.begin(), text.end());
    }
}

// Writes an object by the table, in the table's order and not the source's. It first gathers the
// names the table knows, a union's forms among them, to refuse others inside nested records.
void Cooker::WriteFields(const std::vector<Field>& fields, const json& obj, const std::string& path,
                         std::vector<u8>& out)
{
    std::set<std::string> known;
    for (const Field& f : fields)
    {
        if (!f.name.empty())
        {
            known.insert(f.name);
        }
        if (f.kind == K::Union)
        {
            for (const Field& form : f.sub)
            {
                if (!form.name.empty() && form.kind != K::Pad)
                {
                    known.insert(form.name);
                }
            }
        }
    }
    // Fields the record does not have are refused by name.
    if (!path.empty())
    {
        for (auto it = obj.begin(); it != obj.end(); ++it)
        {
            if (known.count(it.key()) == 0)
            {
                Fail(m_asset, path + it.key(), "is not a field of this record");
            }
        }
    }
    for (const Field& f : fields)
    {
        const json* v = nullptr;
        // Counts get no value from the source, because WriteCount works them out from the list
        // they belong to.
        if (!f.name.empty() && f.kind != K::Count16 && f.kind != K::Count32 && f.kind != K::MaxIndex)
        {
            const auto it = obj.find(f.name);
            if (it != obj.end())
            {
                v = &*it;
            }
        }
        WriteField(f, v, obj, path + f.name, out);
    }
}

// Writes each link as 32 bytes: two 16-bit events, the target's id, four floats, then the widget's
// and the checked asset's ids. The order of the writes is the layout.
void Cooker::WriteLinks(const json* links, std::vector<u8>& out)
{
    if (links == nullptr)
    {
        return;
    }
    static const std::set<std::string> known = {"srcEvent", "dstEvent",           "dstAssetID",
                                                "param",    "paramWidgetAssetID", "chkAssetID"};
    for (size_t i = 0; i < links->size(); i++)
    {
        const json& l = (*links)[i];
        const std::string at = "links[" + std::to_string(i) + "]";
        if (!l.is_object())
        {
            Fail(m_asset, at, "must be an object");
            // A link that is no object still takes its 32 bytes, so the links after it can be
            // checked.
            out.insert(out.end(), 32, 0);
            continue;
        }
        for (auto it = l.begin(); it != l.end(); ++it)
        {
            if (known.count(it.key()) == 0)
            {
                Fail(m_asset, at + "." + it.key(), "is not a field of a link");
            }
        }
        u16 src = 0;
        u16 dst = 0;
        u32 target = 0;
        // One loop serves both events; the first letter of the name tells which of the two the
        // number goes to.
        for (const char* name : {"srcEvent", "dstEvent"})
        {
            const auto it = l.find(name);
            u16 ev = 0;
            if (it == l.end())
            {
                Fail(m_asset, at + "." + name, "is required");
            }
            else
            {
                // Events in a link are 16 bits wide, hence the lower limit.
                ev = (u16)EventOf(*it, at + "." + name, 0xFFFF);
            }
            (name[0] == 's' ? src : dst) = ev;
        }
        const auto t = l.find("dstAssetID");
        if (t == l.end())
        {
            Fail(m_asset, at + ".dstAssetID", "is required");
        }
        else
        {
            target = RefOf(*t, at + ".dstAssetID", true);
        }
        U16(out, src);
        U16(out, dst);
        U32(out, target);
        const auto p = l.find("param");
        // Uses the ordinary field writer, so a link without "param" gets four zeros and a short
        // list is filled up with zeros.
        WriteField(Of("param", K::Param4), p == l.end() ? nullptr : &*p, l, at + ".param", out);
        for (const char* name : {"paramWidgetAssetID", "chkAssetID"})
        {
            const auto it = l.find(name);
            // A link's widget may also name a sound of the package's tables
            // (the music events take the song there).
            if (it != l.end() && name[0] == 'p' && it->is_string() && m_ids.count(it->get<std::string>()) == 0 &&
                m_sounds.count(it->get<std::string>()) != 0)
            {
                // Reached only when no asset has the name, so an asset goes before a sound called
                // the same. The first letter keeps "chkAssetID" out of this.
                U32(out, xStrHash(it->get<std::string>().c_str()));
                continue;
            }
            U32(out, it == l.end() ? 0 : RefOf(*it, at + "." + name, false));
        }
    }
}

namespace
{
// Writes an asset's own id over the first word of its record.
void PutOwnId(std::vector<u8>& data, u32 assetId)
{
    // Written through U32 into a small buffer, so the id has the same byte order as the rest of
    // the record. The data must already hold 4 bytes; the callers test that.
    std::vector<u8> id;
    U32(id, assetId);
    std::copy(id.begin(), id.end(), data.begin());
}

// Adds an asset to its layer of the package, the layer made when it is the
// first asset of its type.
void AddToLayer(PkgDesc& pkgDesc, std::map<s32, size_t>& layerOf, s32 type, PkgAsset asset)
{
    // Layers stand in the order their types first appear, and the map keeps each type's place in
    // the list.
    if (layerOf.count(type) == 0)
    {
        layerOf[type] = pkgDesc.layers.size();
        PkgLayer layer;
        layer.type = type;
        pkgDesc.layers.push_back(layer);
    }
    // The layer holds the asset's index and not the asset. It must be taken before the asset is
    // appended, while the list's size is still that index.
    pkgDesc.layers[layerOf[type]].assets.push_back(pkgDesc.assets.size());
    pkgDesc.assets.push_back(std::move(asset));
}

} // namespace

// Goes into the layer of the kind being cooked. CookAsset adds the asset itself only after its
// writer returns, so what the writer adds here stands before it in the package.
void Cooker::AssetContext::AddAsset(PkgAsset asset)
{
    AddToLayer(m_pkgDesc, m_layerOf, m_kind.layer, std::move(asset));
}

bool Cooker::Cook(const std::string& text, const ResidentAssets& resident, CookedLevel& out)
{
    // Cleared first, so a source that cannot be read leaves an empty result and nothing from an
    // earlier cook.
    out = CookedLevel();
    json doc;
    double version = VEP_ASSET_VERSION;
    const json* assets = ReadSource(text, doc, version);
    if (assets == nullptr)
    {
        return false;
    }
    const std::vector<std::string> names = NameAssets(*assets, resident);
    StartPackage(out.pkgDesc, version);
    std::map<s32, size_t> layerOf;
    for (size_t i = 0; i < assets->size(); i++)
    {
        // An empty name marks an asset NameAssets has already reported. It is skipped, while the
        // others are still cooked so that their faults show in the same run.
        if (!names[i].empty())
        {
            CookAsset((*assets)[i], names[i], out, layerOf);
        }
    }
    return FinishPackage(*assets, out);
}

// Parses the source and checks its top level: the list of assets, or null
// when there is nothing to cook.
const json* Cooker::ReadSource(const std::string& text, json& doc, double& version)
{
    if (!ReadSourceJson(m_file, text, doc, m_errors))
    {
        return nullptr;
    }
    if (!doc.is_object())
    {
        Fail("", "", "must be an object with an \"assets\" list");
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
    {
        // An unknown key is recorded but reading goes on; the fault still makes the whole cook
        // fail at the end.
        if (it.key() != "assets" && it.key() != "version")
        {
            Fail("", it.key(), "is not a field of a level source");
        }
    }
    const auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array())
    {
        Fail("", "assets", "must be a list of assets");
        return nullptr;
    }
    if (const auto v = doc.find("version"); v != doc.end())
    {
        // The upper limit is the largest s32, the type StartPackage stores the version in. A
        // fraction such as 1.5 is not an integer to the JSON library and is refused.
        if (!v->is_number_integer() || v->get<double>() < 1 || v->get<double>() > 2147483647.0)
        {
            Fail("", "version", "must be a package version above 0");
        }
        else
        {
            version = v->get<double>();
        }
    }
    // Points into doc, so the document must live as long as the list is used; Cook keeps both.
    return &*assets;
}

// The ids of the resident packages' names and of the assets' names, and
// the kinds, textures and sounds the source names; the assets' names in
// source order, empty for an asset that has none.
std::vector<std::string> Cooker::NameAssets(const json& assets, const ResidentAssets& resident)
{
    // Names first: links may point forwards.
    std::map<u32, std::string> byId;
    // Resident names go in first, so that an asset of this package which takes one of their names
    // or ids is caught below.
    for (size_t i = 0; i < resident.names.size(); i++)
    {
        const std::string& name = resident.names[i];
        const u32 id = xStrHash(name.c_str());
        m_ids[name] = id;
        m_resident.insert(name);
        byId[id] = name;
        // The list of types may be shorter than the names or hold empty ones; such a name gets no
        // type.
        if (i < resident.types.size() && !resident.types[i].empty())
        {
            m_types[name] = resident.types[i];
        }
    }
    std::vector<std::string> names(assets.size());
    for (size_t i = 0; i < assets.size(); i++)
    {
        const json& a = assets[i];
        const std::string at = "assets[" + std::to_string(i) + "]";
        if (!a.is_object())
        {
            // With no name to show, the asset's place in the list stands in for it in the message.
            Fail(at, "", "must be an object");
            continue;
        }
        const auto n = a.find("name");
        if (n == a.end() || !n->is_string() || n->get<std::string>().empty())
        {
            Fail(at, "name", "is required");
            continue;
        }
        const std::string name = n->get<std::string>();
        if (name.size() > 31 || name.find('\0') != std::string::npos)
        {
            Fail(name, "name", "must be at most 31 characters");
            continue;
        }
        u32 id = xStrHash(name.c_str());
        // A raw id ("rawId": "0x32B90727") stands in for the name's hash,
        // for assets the game finds by an id of its own that no name of
        // ours hashes to (the cooking games' card textures).
        if (const auto r = a.find("rawId"); r != a.end())
        {
            const std::string text = r->is_string() ? r->get<std::string>() : std::string();
            char* end = nullptr;
            // The end pointer stays null when the "0x" prefix is missing, which the test below
            // counts as a fault. It also refuses left-over characters, as in "0x12G4", a zero, and
            // values over 32 bits, as in "0x1FFFFFFFF".
            const unsigned long long v = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')
                                             ? std::strtoull(text.c_str() + 2, &end, 16)
                                             : 0;
            if (end == nullptr || *end != '\0' || v == 0 || v > 0xFFFFFFFFull)
            {
                Fail(name, "rawId", "must be a hexadecimal id \"0x1\" to \"0xFFFFFFFF\"");
                continue;
            }
            id = (u32)v;
        }
        // The map holds the resident names too, so reusing one of those also counts as used twice.
        if (m_ids.count(name) != 0)
        {
            Fail(name, "name", "is used twice");
            continue;
        }
        // Two different names can still share an id, and the game could not tell them apart. 0 is
        // refused because references use it for no asset.
        if (id == 0 || byId.count(id) != 0)
        {
            Fail(name, "name",
                 "hashes to the id of \"" + (id == 0 ? std::string("nothing") : byId[id]) + "\"; choose another name");
            continue;
        }
        m_ids[name] = id;
        byId[id] = name;
        names[i] = name;
        m_order[name] = i;
        if (const auto t = a.find("type"); t != a.end() && t->is_string())
        {
            m_types[name] = t->get<std::string>();
            // Kept only for CheckTexture's hint when a dictionary holds the texture but has
            // another name.
            if (t->get<std::string>() == "RWTX" && a.contains("texture") && a["texture"].is_string())
            {
                m_textures.insert(a["texture"].get<std::string>());
            }
            if (t->get<std::string>() == "SNDI" && a.contains("sounds") && a["sounds"].is_array())
            {
                // Gathered before any record is written, so a link or a sound group may name a
                // sound of a table further down the source.
                for (const json& snd : a["sounds"])
                {
                    if (snd.is_object() && snd.contains("name") && snd["name"].is_string())
                    {
                        m_sounds.insert(snd["name"].get<std::string>());
                    }
                }
            }
        }
    }

    m_byId = byId;
    return names;
}

void Cooker::StartPackage(PkgDesc& pkgDesc, double version)
{
    pkgDesc.cltver = (s32)version;
    pkgDesc.compatver = (s32)version;
    pkgDesc.created = "cooked from " + m_file;
}

// One asset: its record from its fields and links, checked, and what is
// generated from it, into its layer.
void Cooker::CookAsset(const json& a, const std::string& name, CookedLevel& out, std::map<s32, size_t>& layerOf)
{
    m_asset = name;
    const auto t = a.find("type");
    if (t == a.end() || !t->is_string())
    {
        Fail(m_asset, "type", "is required");
        return;
    }
    const Kind* kind = FindKind(t->get<std::string>());
    if (kind == nullptr)
    {
        Fail(m_asset, "type", "\"" + t->get<std::string>() + "\" is not an asset type the cooker knows");
        return;
    }
    json fields = json::object();
    const json* links = nullptr;
    u16 baseFlags = k_XBASE_ENABLED;
    GatherFields(a, *kind, fields, links, baseFlags);
    CheckFieldNames(*kind, fields);
    PkgAsset asset = StartAsset(*kind, links, baseFlags);
    // Marked after the name check, so an unknown field is reported without holding back the
    // generators, while a fault in the record itself does.
    const size_t before = m_errors.size();
    const auto clean = [&] { return m_errors.size() == before; };
    // The order is the layout: head, fields, links, then the fields behind the links. Padding that
    // depends on the data's size also needs the head in place already.
    WriteFields(kind->fields, fields, "", asset.data);
    WriteLinks(links, asset.data);
    WriteFields(kind->afterLinks, fields, "", asset.data);
    if (kind->type == "MAPR" && asset.data.size() >= 4)
    {
        // A material map starts with its own id, the one the
        // environment registers it by.
        PutOwnId(asset.data, asset.id);
    }
    if (kind->type == "SPLN" && clean())
    {
        CheckCurve(fields);
    }
    if (kind->type == "SGRP" && clean())
    {
        CheckSoundGroup(fields);
    }
    // The writers and generators read values with calls that throw on a wrong type, so they run
    // only once the record has passed without a fault.
    if (const KindWriter writer = FindKindWriter(kind->type); writer != nullptr && clean())
    {
        Generate(*kind, writer, fields, asset);
    }
    if (kind->movie && clean())
    {
        GenerateMovie(fields, asset.data);
    }
    // These checks run even after a fault, since they test the types they read. A fault of theirs,
    // such as a negative size, then stops the model from being generated.
    if (kind->model)
    {
        CheckModel(fields);
        CheckTexture(fields, "texture");
    }
    if (kind->jsp)
    {
        CheckTexture(fields, "texture");
        CheckTexture(fields, "lightmap");
    }
    if (kind->model && clean())
    {
        GenerateModel(fields, asset.data);
    }
    if (kind->texture && clean())
    {
        GenerateTexture(fields, asset.data);
    }
    // Runs last, so it sees the finished data, and it may change the asset or add others through
    // the context.
    if (const AssetWriter writer = FindAssetWriter(kind->type); writer != nullptr && clean())
    {
        AssetContext context(*this, *kind, out.pkgDesc, layerOf);
        writer(context, fields, asset);
    }
    // A movie with "stream" stays on disc for the texture manager,
    // which plays it as a texture.
    const s32 layerType = kind->movie && fields.value("stream", 0) != 0 ? (s32)PKR_LTYPE_TEXTURE_STRM : kind->layer;
    // Added even when faulty; FinishPackage throws the whole package away in that case.
    AddToLayer(out.pkgDesc, layerOf, layerType, std::move(asset));
    // Names and types grow together, one of each per asset, so the same index in both means the
    // same asset.
    out.names.push_back(m_asset);
    out.types.push_back(kind->type);
}

// The asset's record fields, its links and its base flags, from its object.
void Cooker::GatherFields(const json& a, const Kind& kind, json& fields, const json*& links, u16& baseFlags)
{
    // Only kinds with a head have base flags. For a kind without one, "baseFlags" is passed on as
    // an ordinary field, and the name check refuses it unless the table has it. "links" works the
    // same way for kinds that take none.
    const bool headed = kind.head != Head::None;
    for (auto it = a.begin(); it != a.end(); ++it)
    {
        if (it.key() == "type" || it.key() == "name" || it.key() == "rawId")
        {
            continue;
        }
        if (it.key() == "links" && kind.links)
        {
            if (!it->is_array())
            {
                Fail(m_asset, "links", "must be a list");
            }
            else if (it->size() > 255)
            {
                Fail(m_asset, "links", "has more than 255 links");
            }
            else
            {
                links = &*it;
            }
            continue;
        }
        if (it.key() == "baseFlags" && headed)
        {
            double d = 0;
            if (NumberOf(Num("baseFlags", K::U16), &*it, "baseFlags", d))
            {
                // Replaces the default and does not add to it, so flags given without the enabled
                // bit leave the asset disabled. A refused value keeps the default.
                baseFlags = (u16)d;
            }
            continue;
        }
        fields[it.key()] = *it;
    }
}

// Every field given is one of the kind's.
void Cooker::CheckFieldNames(const Kind& kind, const json& fields)
{
    // Tests the names against both tables at once, unions by their forms. Padding is not counted,
    // as the source cannot set it.
    for (auto it = fields.begin(); it != fields.end(); ++it)
    {
        bool known = false;
        for (const std::vector<Field>* list : {&kind.fields, &kind.afterLinks})
        {
            for (const Field& f : *list)
            {
                known = known || (it.key() == f.name && !f.name.empty() && f.kind != K::Pad);
                if (f.kind == K::Union)
                {
                    for (const Field& form : f.sub)
                    {
                        known = known || (it.key() == form.name && !form.name.empty() && form.kind != K::Pad);
                    }
                }
            }
        }
        if (!known)
        {
            Fail(m_asset, it.key(), "is not a field of " + kind.type);
        }
    }
}

// The asset with its head written.
PkgAsset Cooker::StartAsset(const Kind& kind, const json* links, u16 baseFlags)
{
    PkgAsset asset;
    // Taken from the map, so a "rawId" is used where one was given.
    asset.id = m_ids[m_asset];
    asset.type = kind.fourcc;
    asset.name = m_asset;
    asset.source = m_file;
    asset.align = kind.align;
    // Bit 0 is set for every asset and bit 2 for kinds marked transform, which gives 1 or 5.
    asset.infoflags = 1 | (kind.transform ? 4u : 0u);
    const u8 linkCount = links ? (u8)links->size() : 0;
    if (kind.head == Head::Base)
    {
        BaseHead(asset.data, asset.id, kind.baseType, linkCount, baseFlags);
    }
    else if (kind.head == Head::Dyn)
    {
        // A kind that brings its own hash gets its head written out here: a base head of type 0,
        // the hash, the version and 16 zero bits. Otherwise DynHead works from the kind's name. A
        // kind with no head starts with empty data.
        if (kind.dynHash != 0)
        {
            BaseHead(asset.data, asset.id, 0, linkCount, baseFlags);
            U32(asset.data, kind.dynHash);
            U16(asset.data, kind.version);
            U16(asset.data, 0);
        }
        else
        {
            DynHead(asset.data, asset.id, kind.dynName, kind.version, linkCount, baseFlags);
        }
    }
    return asset;
}

void Cooker::CheckCurve(json& fields)
{
    // The game evaluates a curve of degree d over n control points
    // with at least n + d + 1 knots and refuses it otherwise.
    const auto control = fields.find("control");
    const auto knots = fields.find("knots");
    const size_t n = control != fields.end() && control->is_array() ? control->size() : 0;
    const size_t k = knots != fields.end() && knots->is_array() ? knots->size() : 0;
    // A negative degree counts as 0. A cubic curve over 4 control points needs 4 + 3 + 1 = 8
    // knots.
    const size_t d = size_t(std::max(0, fields.value("degree", 3)));
    if (n == 0 || k < n + d + 1)
    {
        Fail(m_asset, "knots",
             "a curve of degree " + std::to_string(d) + " over " + std::to_string(n) +
                 " control points needs at least " + std::to_string(n + d + 1) + " knots");
    }
}

void Cooker::CheckSoundGroup(json& fields)
{
    // A group plays sounds of the sound-info tables by name: of this
    // package's tables, or of the resident packages'.
    const json& sounds = fields["sounds"];
    for (size_t i = 0; i < sounds.size(); i++)
    {
        const std::string name = sounds[i].value("sound", std::string());
        if (m_sounds.count(name) == 0 && m_resident.count(name) == 0)
        {
            Fail(m_asset, "sounds[" + std::to_string(i) + "].sound",
                 "\"" + name +
                     "\" is no sound of this package's sound-info tables (no \"SNDI\" asset lists it) "
                     "or of the resident packages'");
        }
    }
}

// A kind's generated data, from its fields and written record.
void Cooker::Generate(const Kind& kind, KindWriter writer, json& fields, PkgAsset& asset)
{
    std::string field;
    std::string error;
    // The writer gets the record as written and returns what takes its place. A non-empty error is
    // the only sign of failure; what it returned is then dropped.
    std::vector<u8> data = writer(fields, asset.data, field, error);
    if (error.empty() && kind.type == "SNDI" && data.size() >= 4)
    {
        // A sound-info table starts with its own asset id, which
        // the game tells tables apart by.
        PutOwnId(data, asset.id);
    }
    if (error.empty())
    {
        asset.data = std::move(data);
    }
    else
    {
        Fail(m_asset, field, error);
    }
}

void Cooker::GenerateMovie(json& fields, std::vector<u8>& data)
{
    const u32 w = fields.value("width", 160u);
    const u32 h = fields.value("height", 120u);
    const u32 frames = fields.value("frames", 16u);
    // The movie replaces the written record completely; the fields only served to choose its size
    // and length.
    data = MakeColourBarsMovie(w, h, frames);
}

// A generated model of the shape the source names.
void Cooker::GenerateModel(json& fields, std::vector<u8>& data)
{
    // Two shapes are built here and the others come from registered writers. Each replaces the
    // written record with a clump stream.
    const std::string shape = fields.value("shape", std::string("box"));
    // Limited before the cast, so 300 means opaque instead of wrapping round to 44.
    const RwUInt8 alpha = RwUInt8(std::min(fields.value("alpha", 255u), 255u));
    if (shape == "box")
    {
        const auto sz = fields.find("size");
        const bool given = sz != fields.end();
        RwRGBA color{255, 255, 255, 255};
        const auto col = fields.find("color");
        if (col != fields.end())
        {
            RwUInt8* out[3] = {&color.red, &color.green, &color.blue};
            for (int i = 0; i < 3; i++)
            {
                const f32 c = (*col)[size_t(i)].get<f32>();
                // Written as a negation so that not-a-number is caught too. After the fault 0 is
                // stored, because converting a float outside a byte's range is undefined.
                if (!(c >= 0.0f && c <= 255.0f))
                {
                    Fail(m_asset, "color", "components must be 0 to 255");
                }
                *out[i] = RwUInt8(c >= 0.0f && c <= 255.0f ? c : 0.0f);
            }
        }
        // "offset" moves the box off the model's origin (a bar whose
        // origin is one of its ends).
        RwV3d offset{0, 0, 0};
        const auto off = fields.find("offset");
        if (off != fields.end())
        {
            offset = RwV3d{(*off)[0].get<f32>(), (*off)[1].get<f32>(), (*off)[2].get<f32>()};
        }
        data = BoxModel(given ? (*sz)[0].get<f32>() : 0.5f, given ? (*sz)[1].get<f32>() : 0.5f,
                        given ? (*sz)[2].get<f32>() : 0.5f, fields.value("texture", std::string()), alpha, color,
                        LitField(fields), offset);
    }
    else if (shape == "skinned bar")
    {
        RwClumpBuilder bar = RwClumpBuilder::TwoBoneBar(2.0f, 0.15f, 4, fields.value("texture", std::string()).c_str());
        // Drawn in its material's colours: the bar's geometry is not lit.
        bar.geometries[0].flags &= ~RwUInt32(rpGEOMETRYLIGHT);
        for (RwClumpBuilder::Material& m : bar.geometries[0].materials)
        {
            m.color.alpha = alpha;
        }
        data = bar.Build();
    }
    else if (const ModelWriter writer = FindModelWriter(shape); writer != nullptr)
    {
        std::string field;
        std::string error;
        if (!writer(fields, alpha, data, field, error))
        {
            Fail(m_asset, field, error);
        }
    }
    else
    {
        Fail(m_asset, "shape",
             "must be \"box\", \"skinned bar\", \"figure\", \"plane\", \"dome\", \"ring\", \"door\" or \"blades\"");
    }
}

// A generated texture dictionary of the pattern the source names.
void Cooker::GenerateTexture(json& fields, std::vector<u8>& data)
{
    const u32 size = fields.value("size", 32u);
    // A power of two has a single bit set, so taking away 1 leaves no bit in common: 32 & 31 is 0,
    // while 48 & 47 is 32 and is refused.
    if ((size & (size - 1)) != 0)
    {
        Fail(m_asset, "size", "must be a power of two");
    }
    else
    {
        const std::string pattern = fields.value("pattern", std::string());
        const std::string texName = fields["texture"].get<std::string>();
        // A pattern no writer knows is the checker.
        const TextureWriter writer = FindTextureWriter(pattern);
        std::string field;
        std::string error;
        if (writer == nullptr)
        {
            data = CheckerTexture(texName, size);
        }
        else if (!writer(TextureSource{texName, pattern, size, fields}, data, field, error))
        {
            Fail(m_asset, field, error);
        }
    }
}

bool Cooker::FinishPackage(const json& assets, CookedLevel& out)
{
    // Said only when nothing else went wrong, since otherwise the list may be empty because of
    // faults already reported.
    if (out.pkgDesc.assets.empty() && m_errors.empty())
    {
        Fail("", "assets", "must hold at least one asset");
    }
    if (!m_errors.empty())
    {
        // A partly cooked package never leaves: the caller gets an empty result, without warnings.
        out = CookedLevel();
        return false;
    }
    out.warnings = m_warnings;
    const std::vector<std::string> lights = UnreceivedLights(assets);
    out.warnings.insert(out.warnings.end(), lights.begin(), lights.end());
    return true;
}

// A generated model's size is never negative.
void Cooker::CheckModel(const json& fields)
{
    const auto size = fields.find("size");
    if (size != fields.end() && size->is_array())
    {
        for (size_t i = 0; i < size->size(); i++)
        {
            // Tests the type itself, since it also runs on records with faults; a size that is no
            // number has been reported by the field writer.
            if ((*size)[i].is_number() && (*size)[i].get<double>() < 0.0)
            {
                Fail(m_asset, "size[" + std::to_string(i) + "]",
                     Number((*size)[i].get<double>()) + " is negative; a model's size is 0 or more");
            }
        }
    }
}

// A material's texture, as the game finds it when it reads the clump: the
// asset whose id is the hash of the texture's name with ".rw3", already
// loaded. So that asset is an "RWTX" of a resident package, or of this one
// and before the asset that uses it; a dictionary that merely holds a
// texture of that name is not found.
void Cooker::CheckTexture(const json& fields, const char* field)
{
    const auto texture = fields.find(field);
    if (texture == fields.end() || !texture->is_string() || texture->get<std::string>().empty())
    {
        return;
    }
    const std::string name = texture->get<std::string>();
    const std::string wanted = name + ".rw3";
    const std::string looks = "the game looks for \"" + name + "\" as the \"RWTX\" asset \"" + wanted + "\"";
    // Searched by id and not by name, as the game does, so an asset that has this id through its
    // "rawId" is found as well.
    const auto found = m_byId.find(xStrHash(wanted.c_str()));
    if (found == m_byId.end())
    {
        const std::string hint =
            m_textures.count(name) != 0 ? " (the \"RWTX\" asset holding \"" + name + "\" is named otherwise)" : "";
        Fail(m_asset, field, looks + ", which neither this package nor the resident packages have" + hint);
        return;
    }
    // Counts as loaded before this package, so its place in the source does not matter.
    if (m_resident.count(found->second) != 0)
    {
        return;
    }
    const auto type = m_types.find(found->second);
    if (type == m_types.end() || type->second != "RWTX")
    {
        Fail(m_asset, field,
             looks + ", but \"" + found->second + "\" is a \"" + (type == m_types.end() ? "" : type->second) +
                 "\" asset");
        return;
    }
    // Both names belong to this package here, so both have a place. An earlier place is a smaller
    // number: a texture at 5 cannot serve a model at 3.
    if (m_order[found->second] > m_order[m_asset])
    {
        Fail(m_asset, field, looks + ", which comes after this asset in the source; it must come before it");
    }
}

// Warns about lights that nothing in the scene shows. It reads the source objects and not the
// cooked records, and runs only after a cook without faults, when their types are known to fit.
std::vector<std::string> Cooker::UnreceivedLights(const json& assets) const
{
    // What can receive a level light here: the world (world sections and
    // the environment that lists them) and models drawn lit (the figures
    // and unlit models show their own colours whatever shines on them).
    bool world = false, env = false, litModel = false;
    for (const json& a : assets)
    {
        const std::string type = a.is_object() ? a.value("type", std::string()) : std::string();
        world = world || type == "JSP ";
        env = env || type == "ENV ";
        litModel = litModel || (type == "MODL" && LitField(a));
    }
    std::vector<std::string> out;
    for (const json& a : assets)
    {
        if (!a.is_object() || a.value("type", std::string()) != "effect:light")
        {
            continue;
        }
        // Without "lightFlags" a light counts as having all five low bits set. Bit 0x08 lights the
        // world, which needs both world sections and an environment; bits 0x07 light models, which
        // needs one drawn lit. Either is enough: 0x08 alone in a scene with sections but no
        // environment brings the warning.
        const u32 flags = a.value("lightFlags", 0x1Fu);
        const bool lightsWorld = (flags & 0x08) != 0 && world && env;
        const bool lightsModels = (flags & 0x07) != 0 && litModel;
        if (!lightsWorld && !lightsModels)
        {
            const std::string why =
                std::string((flags & 0x08) == 0 ? "it does not light the world"
                                                : "the scene has no world sections with an environment") +
                ((flags & 0x07) == 0 ? "; it lights no models" : "; no model is drawn lit (\"lit\": true)");
            out.push_back(m_file + ": asset \"" + a.value("name", std::string()) +
                          "\": warning: nothing in this scene can receive the light (" + why + ")");
        }
    }
    return out;
}
} // namespace

void ResidentAssets::Add(const CookedLevel& level)
{
    // Fills up missing types with empty ones before appending, so each type stays at its name's
    // index. Three names without types get three empty entries first, and NameAssets takes an
    // empty type as not known.
    types.resize(names.size());
    names.insert(names.end(), level.names.begin(), level.names.end());
    types.insert(types.end(), level.types.begin(), level.types.end());
}

bool CookLevel(const std::string& text, const std::string& sourceName, const ResidentAssets& resident, CookedLevel& out,
               std::vector<std::string>& errors)
{
    const size_t before = errors.size();
    Cooker cooker(sourceName, errors);
    const bool ok = cooker.Cook(text, resident, out);
    return ok && errors.size() == before;
}

bool CookReadFile(const std::string& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out, so only a read error counts as a
    // failure.
    return !f.bad();
}

bool CookWriteFile(const std::string& path, const std::vector<u8>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
    {
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the test, because buffered bytes may reach the disk only now, and a full disk
    // would show up here.
    f.close();
    return !f.fail();
}
} // namespace pkgtool
