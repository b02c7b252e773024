#ifndef COOKKINDS_H
#define COOKKINDS_H

// The cooker's table of asset kinds: for each kind the package type (or
// dynamic type name), its head and the record's fields in file order, and
// the builders the table is written with. The table's order is the order
// of the schema and of the packages' dictionaries. A kind with a writer of
// its own has its row in the writer's file, which registers it
// (CookRegistry.h); the table names it at its place (RegisteredKind).

#include "xTypes.h"
#include "xpkrfmt.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace pkgtool
{
constexpr double kInf = std::numeric_limits<double>::infinity();
// The largest half size of a world section (a room of 512 x 512 units).
constexpr f32 kMaxSectionHalfSize = 256.0f;

// How a field is written.
enum class K
{
    U8,
    U16,
    S16,
    U32,
    S32,
    F32,
    Bool,        // u8 0 or 1
    Vec3,        // three floats
    Param4,      // up to four floats, the rest 0
    FloatSlots,  // up to n floats, the rest 0
    Ref,         // u32 id of an asset named in the package or the resident packages
    Hash,        // u32 name hash of any text
    Var,         // u32 name hash of a variable the conditionals know
    Scene,       // u32 scene id from four letters or digits
    Event32,     // u32 event number from its name
    Pad,         // n zero bytes, not in the source
    Fixed,       // u32 n, not in the source
    Count16,     // u16 number of entries of the array field `ref`
    Count32,     // u32 number of entries of the array field `ref`
    MaxIndex,    // s32 number of entries of the array field `ref`, minus one
    RefList,     // u32 ids, as many as given
    RefSlots,    // n u32 ids, unused slots 0
    Records,     // records of the `sub` layout, as many as given
    Struct,      // one record of the `sub` layout, as a nested object
    Floats,      // f32 values, as many as given
    Vec3s,       // three floats each, as many as given
    Text,        // u32 length, the text, its NUL, zeros up to 4 bytes
    Params,      // model parameters: name hash, length in words, text
    Rgba,        // four bytes from up to four numbers 0-255 (alpha 255 when not given)
    Colour4,     // four floats 0-1 from up to four numbers (alpha 1 when not given)
    Union,       // one of the `sub` forms (all of one size), the one the source names
    PlayerOrRef, // u32 1 for "player", else as Ref
};

struct Field
{
    std::string name;
    K kind = K::U32;
    double def = 0.0;
    double lo = -kInf;
    double hi = kInf;
    bool required = false;
    u32 n = 0;
    std::string ref;
    std::vector<Field> sub;
    std::array<f32, 3> vdef{0.0f, 0.0f, 0.0f};
    // A vector's components lie in [lo, hi] (above lo when loOpen), and a
    // list has at least minItems entries. The schema states them; the
    // cooker checks them where it reads the values, with words of its own.
    bool loOpen = false;
    u32 minItems = 0;
};

enum class Head
{
    None, // the record has no object head
    Base, // id, base type, link count, flags
    Dyn,  // the object head, the dynamic type's hash, version and handle
};

struct Kind
{
    std::string type;
    u32 fourcc = 0;
    Head head = Head::None;
    u8 baseType = 0;
    const char* dynName = nullptr;
    u32 dynHash = 0; // the head's type word when it is no name's hash
    u16 version = 0;
    bool links = false;
    s32 layer = PKR_LTYPE_DEFAULT;
    s32 align = 16;
    std::vector<Field> fields;
    std::vector<Field> afterLinks; // written after the links
    bool movie = false;            // the data is a generated movie
    bool model = false;            // the data is a generated model
    bool texture = false;          // the data is a generated texture dictionary
    bool jsp = false;              // a generated world section: a clump stream and an info stream
    bool transform = false;        // the reader has a read step for the type
};

// Field builders: a field of a kind, with its default and range, and the
// parts records are made of.
Field Num(const char* name, K kind, double def = 0.0, double lo = -kInf, double hi = kInf);
Field Req(Field f);
Field Of(const char* name, K kind);
Field V3(const char* name, f32 x = 0.0f, f32 y = 0.0f, f32 z = 0.0f);
Field Within(Field f, double lo, double hi, bool loOpen = false);
Field AtLeast(Field f, u32 minItems);
Field Pad(u32 n);
Field Fixed(u32 value);
Field CountOf(K kind, const char* name, const char* array);
Field Slots(const char* name, u32 n);
Field RecordsOf(const char* name, std::vector<Field> sub, u32 max = 0xFFFF);
Field UnionOf(std::vector<Field> forms);
Field ListOf(K kind, const char* name, u32 max);
// A shrapnel frag's location (type, bone index, offset, jitter radius)
// and the light it carries.
Field FragLocation(const char* name);
Field FragLight();
std::vector<Field> EntityFields();
Field EntityPart(std::vector<Field> extra = {});
std::vector<Field> ScriptEventFields();
std::vector<Field> ProgressEventFields();
std::vector<Field> ModelInstFields();
Kind Plain(const char* type, Head head, u8 baseType, bool links, std::vector<Field> fields);
Kind Dynamic(const char* dynName, u16 version, std::vector<Field> fields);

// The row the file that writes the kind `type` registers for it
// (CookRegistry.h): the table's entry at the kind's place.
Kind RegisteredKind(const char* type);

// Every kind, in table order, and the kind of a source type (null for none).
const std::vector<Kind>& Kinds();
const Kind* FindKind(const std::string& type);

// The kinds of asset a reference field may name, by the field's name;
// null for a field that may name any.
const std::vector<std::string>* RefKinds(const std::string& path);

// The table's groups by area: the world (CookKindsWorld.cpp), the level's
// objects (CookKindsObjects.cpp), the HUD and the UI (CookKindsHud.cpp).
void AddSurfaceKinds(std::vector<Kind>& v);
void AddAnimListKinds(std::vector<Kind>& v);
void SoundKinds(std::vector<Kind>& v);
void AddScreenFxKinds(std::vector<Kind>& v);
void CameraKinds(std::vector<Kind>& v);
void LightKinds(std::vector<Kind>& v);
void HeistKinds(std::vector<Kind>& v);
void InteractionKinds(std::vector<Kind>& v);
void CarryKinds(std::vector<Kind>& v);
void ContextObjectKinds(std::vector<Kind>& v);
void PushableKinds(std::vector<Kind>& v);
void NPCKinds(std::vector<Kind>& v);
void MiniGameKinds(std::vector<Kind>& v);
void CookingKinds(std::vector<Kind>& v);
void PickupKinds(std::vector<Kind>& v);
void UIKinds(std::vector<Kind>& v);
void WorldIconKinds(std::vector<Kind>& v);
void CompassKinds(std::vector<Kind>& v);
void HudKinds(std::vector<Kind>& v);
} // namespace pkgtool

#endif
