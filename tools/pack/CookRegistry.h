#ifndef COOKREGISTRY_H
#define COOKREGISTRY_H

// The writers the cooker looks up by name. A source that writes a kind's
// generated data, a pattern of generated texture or a shape of generated
// model registers its writer itself, with a CookRegistration at namespace
// scope in its own file; the cooker finds it here by the kind's type, the
// pattern or the shape the level source gives. Registrations are made as
// the program starts, before the cooker asks for any.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
// A kind's generated data from its fields and the record written for them;
// on a source it refuses, `field` and `error` say why.
using KindWriter = std::vector<u8> (*)(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                       std::string& error);

// A generated texture dictionary holding one texture: its name, the pattern
// the source names, its size (a power of two) and the asset's fields.
struct TextureSource
{
    const std::string& name;
    const std::string& pattern;
    u32 size;
    const nlohmann::json& fields;
};
// Writes `out`; false, with the field and why, on a source it refuses.
using TextureWriter = bool (*)(const TextureSource& source, std::vector<u8>& out, std::string& field,
                               std::string& error);

// A generated model from the asset's fields and the alpha of its
// materials; false, with the field and why, on a source it refuses.
using ModelWriter = bool (*)(const nlohmann::json& fields, u8 alpha, std::vector<u8>& out, std::string& field,
                             std::string& error);

struct Kind;
struct PkgAsset;

// A kind's row of the cooker's table (CookKinds.h), made by the file that
// writes the kind. The table names the kind at its place (RegisteredKind),
// as the table's order is the order of the schema and the dictionaries.
using KindRow = Kind (*)();

// What the cooker does for a writer that makes more than the asset's bytes
// from its fields: references, faults, assets of their own.
class CookContext
{
public:
    // The name of the asset being cooked.
    virtual const std::string& AssetName() const = 0;
    // The id of the asset `name` names at the field path `field`; 0, and
    // the field failed, when it names none (a `required` one).
    virtual u32 Ref(const std::string& name, const std::string& field, bool required) = 0;
    // Reports a fault of the source at the field path `field`.
    virtual void Fail(const std::string& field, const std::string& what) = 0;
    // Says what is sound at the field path `field` but likely not meant;
    // the package is written all the same.
    virtual void Warn(const std::string& field, const std::string& what) = 0;
    // Adds `asset` to the package, in the layer of the asset being cooked
    // and ahead of it.
    virtual void AddAsset(PkgAsset asset) = 0;

protected:
    ~CookContext() = default;
};

// A kind's data, and the assets that go with it, from its fields; the
// asset holds its written record.
using AssetWriter = void (*)(CookContext& cooker, const nlohmann::json& fields, PkgAsset& asset);

struct CookRegistration
{
    // The row of the kind of type `type`.
    CookRegistration(const char* type, KindRow row);
    // The writer of the kind of type `type`.
    CookRegistration(const char* type, KindWriter writer);
    // The writer of the kind of type `type`, for a kind whose writer needs
    // the cooker (it runs after the kind's checks and writers above).
    CookRegistration(const char* type, AssetWriter writer);
    // The writer of the texture pattern `pattern`, or with `prefix` of
    // every pattern that starts with it.
    CookRegistration(const char* pattern, TextureWriter writer, bool prefix = false);
    // The writer of the model shape `shape`.
    CookRegistration(const char* shape, ModelWriter writer);
};

// The registered writers; null for a name none was registered for. A
// texture pattern is looked up whole first, then by the prefixes.
KindWriter FindKindWriter(const std::string& type);
AssetWriter FindAssetWriter(const std::string& type);
// The types of every kind a row or a writer is registered for, in type
// order.
std::vector<std::string> RegisteredKindTypes();
TextureWriter FindTextureWriter(const std::string& pattern);
ModelWriter FindModelWriter(const std::string& shape);

// A texture writer of a pattern that takes nothing but the texture's name
// and size.
template <std::vector<u8> (*Write)(const std::string& name, u32 size)>
bool SizedTexture(const TextureSource& source, std::vector<u8>& out, std::string&, std::string&)
{
    out = Write(source.name, source.size);
    return true;
}

// A solid or tiled texture's "color": three numbers 0-255 over the
// defaults `rgb` holds (a number out of that range is 0; anything but three
// numbers leaves the defaults).
void SourceTextureColour(const nlohmann::json& fields, u8 rgb[3]);

// A generated model's "color": up to three numbers 0-255 over the defaults
// `rgb` holds (a number out of that range is 0).
void SourceColour(const nlohmann::json& fields, u8 rgb[3]);
} // namespace pkgtool

#endif
