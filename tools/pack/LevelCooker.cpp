#include "LevelCooker.h"

#include "CookAnim.h"
#include "CookAtbl.h"
#include "CookCutscene.h"
#include "CookBlob.h"
#include "CookFxTextures.h"
#include "CookGlyphs.h"
#include "CookJaw.h"
#include "CookSound.h"
#include "CookTrigger.h"
#include "CookPlatform.h"
#include "CookFlame.h"
#include "CookStreak.h"
#include "CookLaser.h"
#include "CookButton.h"
#include "CookThrowable.h"
#include "CookSimple.h"
#include "CookDome.h"
#include "CookFigure.h"
#include "CookFly.h"
#include "CookPlane.h"
#include "CookRing.h"
#include "CookDoor.h"
#include "CookShrapnel.h"
#include "CookJsp.h"
#include "CookNgms.h"
#include "CookGrass.h"
#include "CookUIMotion.h"
#include "CookSubtitles.h"
#include "CookWire.h"
#include "CookCredits.h"
#include "CookParticles.h"
#include "CookParticleEmitter.h"
#include "CookPickup.h"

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

extern const char* const sEventTable[eEventCount];

namespace pkgtool
{
namespace
{
using json = nlohmann::json;
using namespace logicpkg;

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
    Bool,     // u8 0 or 1
    Vec3,     // three floats
    Param4,   // up to four floats, the rest 0
    FloatSlots, // up to n floats, the rest 0
    Ref,      // u32 id of an asset named in the package or the resident packages
    Hash,     // u32 name hash of any text
    Var,      // u32 name hash of a variable the conditionals know
    Scene,    // u32 scene id from four letters or digits
    Event32,  // u32 event number from its name
    Pad,      // n zero bytes, not in the source
    Fixed,    // u32 n, not in the source
    Count16,  // u16 number of entries of the array field `ref`
    Count32,  // u32 number of entries of the array field `ref`
    MaxIndex, // s32 number of entries of the array field `ref`, minus one
    RefList,  // u32 ids, as many as given
    RefSlots, // n u32 ids, unused slots 0
    Records,  // records of the `sub` layout, as many as given
    Struct,   // one record of the `sub` layout, as a nested object
    Floats,   // f32 values, as many as given
    Vec3s,    // three floats each, as many as given
    Text,     // u32 length, the text, its NUL, zeros up to 4 bytes
    Params,   // model parameters: name hash, length in words, text
    Rgba,     // four bytes from up to four numbers 0-255 (alpha 255 when not given)
    Colour4,  // four floats 0-1 from up to four numbers (alpha 1 when not given)
    Union,    // one of the `sub` forms (all of one size), the one the source names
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

// The no-render distance of a level-of-detail table that names none.
constexpr double kLodDrawAlways = 1e15;

Field Num(const char* name, K kind, double def = 0.0, double lo = -kInf, double hi = kInf)
{
    Field f;
    f.name = name;
    f.kind = kind;
    f.def = def;
    f.lo = lo;
    f.hi = hi;
    switch (kind)
    {
    case K::U8:
        f.lo = std::max(f.lo, 0.0);
        f.hi = std::min(f.hi, 255.0);
        break;
    case K::U16:
        f.lo = std::max(f.lo, 0.0);
        f.hi = std::min(f.hi, 65535.0);
        break;
    case K::S16:
        f.lo = std::max(f.lo, -32768.0);
        f.hi = std::min(f.hi, 32767.0);
        break;
    case K::U32:
        f.lo = std::max(f.lo, 0.0);
        f.hi = std::min(f.hi, 4294967295.0);
        break;
    case K::S32:
        f.lo = std::max(f.lo, -2147483648.0);
        f.hi = std::min(f.hi, 2147483647.0);
        break;
    case K::Bool:
        f.lo = 0.0;
        f.hi = 1.0;
        break;
    case K::F32:
        f.lo = std::max(f.lo, -3.0e38);
        f.hi = std::min(f.hi, 3.0e38);
        break;
    default:
        break;
    }
    return f;
}
Field Req(Field f)
{
    f.required = true;
    return f;
}
Field Of(const char* name, K kind)
{
    Field f;
    f.name = name;
    f.kind = kind;
    return f;
}
Field V3(const char* name, f32 x = 0.0f, f32 y = 0.0f, f32 z = 0.0f)
{
    Field f = Of(name, K::Vec3);
    f.vdef = {x, y, z};
    return f;
}
// A vector whose components lie between lo (excluded when loOpen) and hi.
Field Within(Field f, double lo, double hi, bool loOpen = false)
{
    f.lo = lo;
    f.hi = hi;
    f.loOpen = loOpen;
    return f;
}
Field AtLeast(Field f, u32 minItems)
{
    f.minItems = minItems;
    return f;
}
Field Pad(u32 n)
{
    Field f = Of("", K::Pad);
    f.n = n;
    return f;
}
Field Fixed(u32 value)
{
    Field f = Of("", K::Fixed);
    f.n = value;
    return f;
}
Field CountOf(K kind, const char* name, const char* array)
{
    Field f = Of(name, kind);
    f.ref = array;
    return f;
}
Field Slots(const char* name, u32 n)
{
    Field f = Of(name, K::RefSlots);
    f.n = n;
    return f;
}
Field RecordsOf(const char* name, std::vector<Field> sub, u32 max = 0xFFFF)
{
    Field f = Of(name, K::Records);
    f.sub = std::move(sub);
    f.n = max;
    return f;
}
// A record part that holds one of several forms of the same size; the
// source gives at most one of them by name.
Field UnionOf(std::vector<Field> forms)
{
    Field f = Of("", K::Union);
    f.sub = std::move(forms);
    return f;
}
Field ListOf(K kind, const char* name, u32 max)
{
    Field f = Of(name, kind);
    f.n = max;
    return f;
}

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
    bool movie = false;     // the data is a generated movie
    bool model = false;     // the data is a generated model
    bool texture = false;   // the data is a generated texture dictionary
    bool jsp = false;       // a generated world section: a clump stream and an info stream
    bool transform = false; // the reader has a read step for the type
    bool animTable = false; // the data is an animation table (CookAtbl.h)
    bool cutscene = false;  // a generated cutscene stream and its table of contents (CookCutscene.h)
    // Generated data (CookAnim.h): the asset's bytes from its fields.
    std::vector<u8> (*generate)(const json& fields, const std::vector<u8>& written, std::string& field,
                                std::string& error) = nullptr;
};

// The entity record every entity asset starts with, after its head.
std::vector<Field> EntityFields()
{
    return {Num("flags", K::U8, 0),
            Num("subtype", K::U8, 0),
            Num("pflags", K::U8, 0),
            Num("moreFlags", K::U8, 0),
            Of("surfaceID", K::Ref),
            V3("ang"),
            V3("pos"),
            V3("scale", 1.0f, 1.0f, 1.0f),
            Num("redMult", K::F32, 1.0, 0.0, 10.0),
            Num("greenMult", K::F32, 1.0, 0.0, 10.0),
            Num("blueMult", K::F32, 1.0, 0.0, 10.0),
            Num("seeThru", K::F32, 1.0, 0.0, 1.0),
            Num("seeThruSpeed", K::F32, 0.0, 0.0),
            Of("modelInfoID", K::Ref),
            Of("animListID", K::Ref)};
}

Field EntityPart(std::vector<Field> extra = {})
{
    Field f = Of("ent", K::Struct);
    f.sub = EntityFields();
    f.sub.insert(f.sub.end(), extra.begin(), extra.end());
    return f;
}

std::vector<Field> ScriptEventFields()
{
    return {Req(Num("time", K::F32, 0.0, 0.0)), Req(Of("widget", K::Ref)), Req(Of("paramEvent", K::Event32)),
            Of("param", K::Param4),          Of("paramWidget", K::Ref), Num("enabled", K::Bool, 1),
            Pad(3)};
}

std::vector<Field> ProgressEventFields()
{
    return {Req(Num("percent", K::F32, 0.0, 0.0, 100.0)), Num("flags", K::S32, 0), Req(Of("widget", K::Ref)),
            Req(Of("paramEvent", K::Event32)), Of("param", K::Param4), Of("paramWidget", K::Ref)};
}

std::vector<Field> ModelInstFields()
{
    return {Req(Of("ModelID", K::Ref)),   Num("Flags", K::U16, 0),      Num("Parent", K::U8, 0),
            Num("Bone", K::U8, 0),        V3("MatRight", 1, 0, 0),      V3("MatUp", 0, 1, 0),
            V3("MatAt", 0, 0, 1),         V3("MatPos")};
}

Kind Plain(const char* type, Head head, u8 baseType, bool links, std::vector<Field> fields)
{
    Kind k;
    k.type = type;
    k.fourcc = xFourCC(type[0], type[1], type[2], type[3]);
    k.head = head;
    k.baseType = baseType;
    k.links = links;
    k.fields = std::move(fields);
    // Types whose reader builds a record of their own.
    for (const char* t : {"SPLN", "SPLP", "MINF", "MODL", "RWTX", "JSP ", "NPCS"})
    {
        k.transform = k.transform || k.type == t;
    }
    return k;
}

Kind Dynamic(const char* dynName, u16 version, std::vector<Field> fields)
{
    Kind k;
    k.type = dynName;
    k.fourcc = xFourCC("DYNA");
    k.head = Head::Dyn;
    k.dynName = dynName;
    k.version = version;
    k.links = true;
    k.fields = std::move(fields);
    return k;
}

// Surfaces ('SURF', 440 bytes then links): the physics flags (0x08 cannot
// be stood on, 0x10 out of bounds, 0x40 climbable wall, 0x80 grabbable),
// friction, two texture-animation slots cycling a group of textures (mode
// 0 forward, 1 backward, 2 random; flags 0x1 and 0x2 switch them on) and
// two UV effects (mode 0 scroll, 1 wobble, 2 ping-pong; flags 0x1, 0x2).
// Material maps ('MAPR'): the surface of each world material. A world
// section's material is named by the section's name followed by the
// material number of its faces ("DE01 CLIMB WALL5": boxes and ramps are 5;
// a room's floor 1, ceiling 2, z walls 3, x walls 4), as world contacts
// report it.
void AddSurfaceKinds(std::vector<Kind>& v)
{
    Field matfx = Of("matfx", K::Struct);
    matfx.sub = {Num("flags", K::U32, 0), Of("bumpmapID", K::Ref),       Of("envmapID", K::Ref),
                 Num("shininess", K::F32, 0.0), Num("bumpiness", K::F32, 0.0), Of("dualmapID", K::Ref)};
    Field colorfx = Of("colorfx", K::Struct);
    colorfx.sub = {Num("flags", K::U16, 0), Num("mode", K::U16, 0), Num("speed", K::F32, 0.0)};
    auto texAnim = [](const char* name) {
        Field f = Of(name, K::Struct);
        f.sub = {Pad(2), Num("mode", K::U16, 0, 0, 2), Of("group", K::Ref), Num("speed", K::F32, 0.0)};
        return f;
    };
    auto uvfx = [](const char* name) {
        Field f = Of(name, K::Struct);
        f.sub = {Num("mode", K::S32, 0, 0, 2), Num("rot", K::F32, 0.0, 0.0, 360.0), Num("rot_spd", K::F32, 0.0),
                 V3("trans"),  V3("trans_spd"), V3("scale", 1.0f, 1.0f, 1.0f), V3("scale_spd"),
                 V3("min"),    V3("max"),       V3("minmax_spd")};
        return f;
    };
    auto footsteps = [](const char* name) {
        Field f = Of(name, K::Struct);
        f.sub = {Of("particle_emitter", K::Ref), Of("sound", K::Ref), Of("texture", K::Ref),
                 Num("duration", K::F32, 0.0)};
        return f;
    };
    Field decal = Of("hit_decal_data", K::Struct);
    for (const char* d : {"decal0", "decal1", "decal2"})
    {
        Field one = Of(d, K::Struct);
        one.sub = {Of("texture", K::Ref), Num("x_size", K::F32, 0.0), Num("y_size", K::F32, 0.0)};
        decal.sub.push_back(one);
    }
    v.push_back(Plain("SURF", Head::Base, eBaseTypeSurface, true,
                      {Num("game_damage_type", K::U8, 0), Num("game_sticky", K::U8, 0),
                       Num("game_damage_flags", K::U8, 0), Num("surf_type", K::U8, 0), Pad(1),
                       Num("sld_start", K::U8, 20), Num("sld_stop", K::U8, 10), Num("phys_flags", K::U8, 0),
                       Num("friction", K::F32, 1.0), matfx, colorfx, Num("texture_anim_flags", K::U32, 0, 0, 3),
                       texAnim("texture_anim0"), texAnim("texture_anim1"), Num("uvfx_flags", K::U32, 0, 0, 3),
                       uvfx("uvfx0"), uvfx("uvfx1"), Num("on", K::Bool, 1), Pad(3), Num("oob_delay", K::F32, -1.0),
                       Num("walljump_scale_xz", K::F32, 0.0), Num("walljump_scale_y", K::F32, 0.0),
                       Num("damage_timer", K::F32, 0.0), Num("damage_bounce", K::F32, 0.0),
                       Of("impact_sound", K::Ref), Num("dash_impact_type", K::U8, 0), Pad(3),
                       Num("dash_impact_throw_back", K::F32, 0.0), Num("dash_spray_magnitude", K::F32, 0.0),
                       Num("dash_cool_rate", K::F32, 0.0), Num("dash_cool_amount", K::F32, 0.0),
                       Num("dash_pass", K::F32, 0.0), Num("dash_ramp_max_distance", K::F32, 0.0),
                       Num("dash_ramp_min_distance", K::F32, 0.0), Num("dash_ramp_key_speed", K::F32, 0.0),
                       Num("dash_ramp_height", K::F32, 0.0), Of("dash_ramp_target_movepoint_id", K::Ref),
                       Num("damage_amount", K::S32, 0), Num("damage_type", K::S32, 0), footsteps("off_surface"),
                       footsteps("on_surface"), decal, Num("off_surface_time", K::F32, 0.0),
                       Num("swimmable_surface", K::Bool, 0), Num("dash_fall", K::U8, 0),
                       Num("need_button_press", K::U8, 0), Num("dash_attach", K::U8, 0),
                       Num("footstep_decals", K::U8, 0), Pad(4), Num("driving_surface_type", K::U8, 0), Pad(2)}));
    Kind mapr = Plain("MAPR", Head::None, 0, false,
                      {Fixed(0), CountOf(K::Count32, "", "entries"),
                       RecordsOf("entries", {Req(Of("surfaceAssetID", K::Ref)), Req(Of("materialIndex", K::Hash))},
                                 4096)});
    mapr.align = 4;
    v.push_back(mapr);
}

// The screen effects' kinds: screen fade objects and lens flares (a flare
// source on an object, its elements, the level's distances) and the bare
// location they may sit on.
// Animation lists (an ordinary list: ten animation slots, the first the
// idle), reactive prop genres and jaw tables (CookJaw.h).
void AddAnimListKinds(std::vector<Kind>& v)
{
    // A list of custom animations gives its entries' custom ids in
    // "stateHashes" (any non-zero numbers, the first not the ordinary mark).
    Kind alst = Plain("ALST", Head::None, 0, false,
                      {Slots("ids", 10), Num("stateHash0", K::U32, 0xA0F81E55), Num("stateHash1", K::U32, 0),
                       Num("stateHash2", K::U32, 0), Num("stateHash3", K::U32, 0), Num("stateHash4", K::U32, 0),
                       Num("stateHash5", K::U32, 0), Num("stateHash6", K::U32, 0), Num("stateHash7", K::U32, 0),
                       Num("stateHash8", K::U32, 0), Num("stateHash9", K::U32, 0), Pad(12)});
    alst.align = 4;
    v.push_back(alst);
    Kind ranm = Plain("RANM", Head::Base, 0, false,
                      {Fixed(5), CountOf(K::Count32, "", "rows"),
                       RecordsOf("rows",
                                 {Req(Of("model_static", K::Ref)), Req(Of("model_bound", K::Ref)),
                                  Num("lod_dist", K::F32, 10.0, 0.0), Of("anim_idle", K::Hash),
                                  Of("anim_move_through", K::Hash), Of("anim_hit", K::Hash),
                                  Of("sound_idle", K::Hash), Of("sound_move_through", K::Hash),
                                  Of("sound_hit", K::Hash), Of("model_burnt", K::Ref), Of("anim_burn", K::Hash),
                                  Num("burn_fuel", K::F32, 1.0, 0.001), Num("burn_flame_size", K::F32, 0.0, 0.0),
                                  Num("burn_emit_scale", K::F32, 0.0, 0.0),
                                  Num("move_through_radius", K::F32, 1.0, 0.0)},
                                 1024)});
    ranm.align = 4;
    v.push_back(ranm);
    Kind jaw = Plain("JAW ", Head::None, 0, false,
                     {RecordsOf("entries", {Req(Of("sound", K::Hash)), ListOf(K::Floats, "samples", 65535)}, 4096)});
    jaw.align = 4;
    jaw.generate = pkgtool::CookJawTable;
    v.push_back(jaw);
}

// Sound groups and sound-info tables (CookSound.h).
void SoundKinds(std::vector<Kind>& v)
{
    Kind sgrp = Plain("SGRP", Head::Base, eBaseTypeSoundGroup, false,
                      {Pad(4), Pad(2), Num("maxPlays", K::U8, 0, 0, 127), Num("priority", K::U8, 128),
                       Num("flags", K::U8, 0, 0, 3), Num("category", K::U8, 0, 0, 6), Num("playRule", K::U8, 0, 0, 4),
                       Pad(1), Num("innerRadius", K::F32, 25.0, 0.0), Num("outerRadius", K::F32, 100.0, 0.0),
                       Pad(4),
                       Req(RecordsOf("sounds",
                                     {Req(Of("sound", K::Hash)), Num("volume", K::F32, 1.0, 0.0, 1.0),
                                      Num("minPitch", K::F32, 0.0, -48.0, 48.0),
                                      Num("maxPitch", K::F32, 0.0, -48.0, 48.0)},
                                     255))});
    sgrp.align = 4;
    sgrp.transform = true;
    sgrp.generate = pkgtool::CookSoundGroup;
    v.push_back(sgrp);
    Kind sndi = Plain("SNDI", Head::None, 0, false,
                      {Req(RecordsOf("sounds", {Req(Of("name", K::Text)), Req(Of("sound", K::Text)), Num("streamed", K::Bool, 0)},
                                     255))});
    sndi.align = 32; // read from the package file at scene start
    sndi.transform = true;
    sndi.generate = pkgtool::CookSoundInfo;
    v.push_back(sndi);
    // A sound-effect object: plays its group on events, at `pos` or, with
    // flags 4, following the entity `attach`.
    v.push_back(Plain("SDFX", Head::Base, eBaseTypeSoundFX, true,
                      {Req(Of("soundGroup", K::Ref)), Of("attach", K::Ref), V3("pos"),
                       Num("flags", K::U32, 0, 0, 4)}));
    // Subtitles of a cutscene or a movie (CookSubtitles.h).
    Kind subt = Plain("SUBT", Head::Base, 0, false,
                      {RecordsOf("lines",
                                 {Req(Num("start", K::F32, 0.0, 0.0)), Req(Num("stop", K::F32, 0.0, 0.0)),
                                  Req(Of("text", K::Text))},
                                 65535)});
    subt.align = 4;
    subt.transform = true; // the reader checks it and copies it into the scene's heap
    subt.generate = pkgtool::CookSubtitles;
    v.push_back(subt);
    // A conversation: plays its dialogue group on Play (the link's widget
    // speaks for the third speaker), ends on Stop.
    v.push_back(Dynamic("audio:conversation", 1, {Req(Of("soundGroupID", K::Ref))}));
    // The players' one-liners: per remark type (0 to 27) the dialogue group
    // said, its wait after being said and its flags (xOneLiner.h).
    Kind onel = Plain("ONEL", Head::None, 0, false,
                      {CountOf(K::Count32, "", "lines"),
                       Req(RecordsOf("lines",
                                     {Req(Num("type", K::U32, 0, 0, 27)), Req(Of("soundGroup", K::Ref)),
                                      Num("cycleTime", K::F32, 0.0, 0.0, 3600.0), Num("flags", K::U32, 0, 0, 0x3FFF)},
                                     28))});
    onel.align = 4;
    v.push_back(onel);
}

void AddScreenFxKinds(std::vector<Kind>& v)
{
    Field dest = Of("dest", K::Struct);
    dest.sub = {Num("r", K::U8, 0), Num("g", K::U8, 0), Num("b", K::U8, 0), Num("a", K::U8, 255)};
    v.push_back(Dynamic("effect:ScreenFade", 1,
                        {dest, Num("fadeDownTime", K::F32, 1.0, -1.0, 3600.0),
                         Num("waitTime", K::F32, 0.0, -1.0, 3600.0), Num("fadeUpTime", K::F32, 1.0, -1.0, 3600.0)}));
    v.push_back(Dynamic("effect:Lens Flare Source", 3,
                        {Req(Of("object", K::Ref)), Req(Of("elementID", K::Ref)), Pad(8),
                         Num("size", K::F32, 1.0, 0.0), Num("intensity", K::F32, 1.0, 0.0, 1.0),
                         Num("coneAngle", K::F32, 20.0, 0.0, 180.0),
                         Num("distanceAttenuationMode", K::U32, 0, 0, 1)}));
    v.push_back(Dynamic("effect:Lens Flare Element", 1,
                        {Req(Of("textureID", K::Ref)), Pad(4), Num("position", K::F32, 1.0, -10.0, 10.0),
                         Num("width", K::F32, 0.1, 0.0, 10.0), Num("height", K::F32, 0.1, 0.0, 10.0),
                         Of("uv", K::Param4), Num("color", K::U32, 0xFFFFFF), Num("mode", K::U32, 0, 0, 255)}));
    v.push_back(Dynamic("effect:Lens Flare Params", 1,
                        {Num("near_dist", K::F32, 40.0, 0.0), Num("far_dist", K::F32, 80.0, 0.0), Pad(8)}));
    v.push_back(Dynamic("Effect:Screen Warp", 1,
                        {Num("effectType", K::U32, 3, 0, 5), Num("flags", K::U32, 1, 0, 1), V3("pos"),
                         Num("radius", K::F32, 1.0, 0.0), Num("duration", K::F32, 1.0, 0.001, 3600.0),
                         Num("repeatDelay", K::F32, 1.0, 0.0, 3600.0), Num("intensity", K::F32, 1.0),
                         Num("frequency", K::F32, 1.0), Num("triggerDistance", K::F32, 100.0, 0.0)}));
    // Effect starters: a shockwave of a model at the Run event's widget
    // entity (or at "pos"), growing to "maxScale" x "scale" over "maxTime"
    // and fading; a screen decal of a texture over the rectangle "rect"
    // (x, y, width, height in fractions of the picture) for "lifetime".
    v.push_back(Dynamic("Effect:Shockwave", 1,
                        {Req(Of("modelID", K::Ref)), Num("flags", K::U32, 0, 0, 1), V3("pos"),
                         Num("maxTime", K::F32, 0.5, 0.001, 3600.0), V3("maxScale", 1.0f, 1.0f, 1.0f),
                         Num("scale", K::F32, 1.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("Effect:Screen Decal", 1,
                        {Req(Of("textureID", K::Ref)), Num("fadeInTime", K::F32, 0.0, 0.0, 3600.0),
                         Num("fadeOutTime", K::F32, 0.0, 0.0, 3600.0), Num("lifetime", K::F32, 1.0, 0.0, 3600.0),
                         Of("rect", K::Param4), Num("alpha", K::U8, 255, 0, 255), Pad(3)}));
    v.push_back(Dynamic("location", 1, {V3("loc")}));
    // A water body names the entity whose model is the water.
    v.push_back(Dynamic("Effect:water_body", 1,
                        {Num("flags", K::U32, 1, 0, 3), Pad(4), Req(Of("body_id", K::Ref)), Pad(12)}));
}

// UI elements: the element head every "ui:*" kind starts with (geometry
// in UI units of a 640 x 480 screen, flags, colour, the selected and
// unselected motions, glow brightness, auto-menu neighbours and the
// custom behaviour), the text and user-string kinds, and UI motions
// (CookUIMotion.h).
std::vector<Field> UIElementFields()
{
    return {Num("x", K::F32, 0.0, -2048.0, 2048.0),      Num("y", K::F32, 0.0, -2048.0, 2048.0),
            Num("z", K::F32, 0.0, -100000.0, 100000.0),  Num("width", K::F32, 100.0, 0.0, 4096.0),
            Num("height", K::F32, 20.0, 0.0, 4096.0),    Num("flags", K::S32, 1, 0, 0x7FFF),
            Of("color", K::Rgba),                        Of("selectedMotion", K::Ref),
            Of("unselectedMotion", K::Ref),              Num("brightness", K::U8, 0),
            Pad(3),                                      Of("autoMenuUp", K::Ref),
            Of("autoMenuDown", K::Ref),                  Of("autoMenuLeft", K::Ref),
            Of("autoMenuRight", K::Ref),                 Num("custom", K::U32, 0),
            Of("customWidget", K::Ref)};
}

std::vector<Field> UITextFields()
{
    std::vector<Field> f = UIElementFields();
    const std::vector<Field> text = {
        Req(Of("textID", K::Ref)),          Num("font", K::U8, 0, 0, 3),
        Num("fontSizeW", K::U8, 16),        Num("fontSizeH", K::U8, 16),
        Num("fontSpacingX", K::U8, 16),     Num("fontSpacingY", K::U8, 16),
        Num("textBoxInsetTop", K::U8, 0),   Num("textBoxInsetLeft", K::U8, 0),
        Num("textBoxInsetRight", K::U8, 0), Num("textBoxInsetBottom", K::U8, 0),
        Num("justifyX", K::U8, 1, 0, 2),    Num("justifyY", K::U8, 1, 0, 2),
        Num("textFlags", K::U8, 0, 0, 3),   Of("shadowColor", K::Rgba),
        Num("shadowOffsetX", K::F32, 0.0),  Num("shadowOffsetY", K::F32, 0.0),
        Num("textScaleX", K::F32, 1.0),     Num("textScaleY", K::F32, 1.0)};
    f.insert(f.end(), text.begin(), text.end());
    return f;
}

void UIKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("ui:text", 1, UITextFields()));
    std::vector<Field> user = UITextFields();
    user.push_back(Num("hardMaxChars", K::U8, 16, 0, 255));
    user.push_back(Num("softMaxChars", K::U8, 16, 0, 255));
    user.push_back(Pad(2));
    v.push_back(Dynamic("ui:text:user string", 1, user));

    // Image, box, model and controller elements.
    std::vector<Field> image = UIElementFields();
    const std::vector<Field> imageFields = {
        Of("image", K::Ref),
        Num("u1", K::F32, 0.0), Num("v1", K::F32, 0.0), Num("u2", K::F32, 1.0), Num("v2", K::F32, 0.0),
        Num("u3", K::F32, 0.0), Num("v3", K::F32, 1.0), Num("u4", K::F32, 1.0), Num("v4", K::F32, 1.0),
        Num("rotation", K::F32, 0.0, -36000.0, 36000.0), Num("iflags", K::U16, 2, 0, 3),
        Num("addressModeU", K::U8, 0, 0, 2), Num("addressModeV", K::U8, 0, 0, 2),
        Of("color1", K::Rgba), Of("color2", K::Rgba), Of("color3", K::Rgba), Of("color4", K::Rgba),
        Num("forceAlphaWrite", K::U8, 0, 0, 1), Pad(3)};
    image.insert(image.end(), imageFields.begin(), imageFields.end());
    v.push_back(Dynamic("ui:image", 1, image));

    std::vector<Field> box = UIElementFields();
    for (const char* name : {"upperLeft", "upperRight", "lowerLeft", "lowerRight", "leftSide", "rightSide",
                             "topSide", "bottomSide", "center"})
    {
        Field part = Of(name, K::Struct);
        part.sub = {Of("image", K::Ref),        Of("color", K::Rgba),
                    Num("u1", K::F32, 0.0),     Num("v1", K::F32, 0.0),
                    Num("u2", K::F32, 1.0),     Num("v2", K::F32, 0.0),
                    Num("u3", K::F32, 0.0),     Num("v3", K::F32, 1.0),
                    Num("u4", K::F32, 1.0),     Num("v4", K::F32, 1.0),
                    Num("rotation", K::S32, 0, 0, 270), Num("enabled", K::U8, 1, 0, 1),
                    Pad(3)};
        box.push_back(part);
    }
    const std::vector<Field> boxFields = {
        Num("borderWidth", K::F32, 8.0, 0.0, 2048.0),   Num("borderHeight", K::F32, 8.0, 0.0, 2048.0),
        Num("widthPerUV", K::F32, 32.0, 0.001),         Num("heightPerUV", K::F32, 32.0, 0.001),
        Num("centerWidthPerUV", K::F32, 32.0, 0.001),   Num("centerHeightPerUV", K::F32, 32.0, 0.001),
        Num("scaleHSide", K::U8, 0, 0, 1),              Num("scaleVSide", K::U8, 0, 0, 1),
        Num("scaleCenter", K::U8, 0, 0, 1),             Num("stretchUVsOnMotionScale", K::U8, 0, 0, 1),
        Num("forceAlphaWrite", K::U8, 0, 0, 1),         Pad(3)};
    box.insert(box.end(), boxFields.begin(), boxFields.end());
    v.push_back(Dynamic("ui:box", 1, box));

    std::vector<Field> model = UIElementFields();
    model.push_back(Of("model", K::Ref));
    model.push_back(Of("animationList", K::Ref));
    model.push_back(Of("surface", K::Ref));
    v.push_back(Dynamic("ui:model", 1, model));

    v.push_back(Dynamic("ui:controller", 1, UIElementFields()));

    Kind wire = Plain("WIRE", Head::None, 0, false,
                      {ListOf(K::Vec3s, "points", 65535),
                       RecordsOf("segments", {Num("start", K::U16, 0), Num("end", K::U16, 0)}, 65535),
                       RecordsOf("boxes", {V3("min"), V3("max")}, 4096)});
    wire.align = 32; // read straight from the package file
    wire.generate = pkgtool::CookWire;
    v.push_back(wire);

    // Credits rolls (CookCredits.h): the layout checks the source's
    // fields, the writer lays out the roll and scrambles it when asked.
    {
        const std::vector<Field> box = {Num("font", K::U32, 0, 0, 3), Of("color", K::Rgba),
                                        ListOf(K::Floats, "charSize", 2), ListOf(K::Floats, "charSpacing", 2),
                                        ListOf(K::Floats, "box", 2)};
        const std::vector<Field> preset = {
            Num("num", K::U16, 0),          Num("align", K::U16, 0, 0, 4),   Num("delay", K::F32, 0.0),
            Num("innerspace", K::F32, 0.0, -1.0, 1.0), Of("texture", K::Hash), Num("x", K::F32, 0.4),
            Num("y", K::F32, 0.0),          Num("w", K::F32, 0.2),           Num("h", K::F32, 0.15),
            RecordsOf("boxes", box, 2)};
        const std::vector<Field> hunk = {Num("preset", K::U32, 0), Num("t0", K::F32, 0.0, 0.0, 36000.0),
                                         Num("t1", K::F32, 1.0, 0.0, 36000.0), Of("text1", K::Text),
                                         Of("text2", K::Text), Of("caption", K::Text)};
        const std::vector<Field> section = {
            ListOf(K::Floats, "in", 2),    ListOf(K::Floats, "out", 2),  ListOf(K::Floats, "fin", 2),
            ListOf(K::Floats, "fout", 2),  Num("len", K::F32, 0.0),      Num("flags", K::U32, 0),
            Num("scrollRate", K::F32, 0.0), Num("lifetime", K::F32, 0.0), RecordsOf("presets", preset, 256),
            RecordsOf("hunks", hunk, 4096)};
        Kind crdt = Plain("CRDT", Head::None, 0, false,
                          {ListOf(K::RefList, "textures", 64), Num("version", K::U32, 1), Num("crdID", K::U32, 0),
                           Num("totalTime", K::F32, 10.0, 0.001, 36000.0), Num("scrambled", K::Bool, 0),
                           RecordsOf("sections", section, 256)});
        crdt.align = 4;
        crdt.generate = pkgtool::CookCredits;
        v.push_back(crdt);
    }

    Kind uim = Plain("UIM ", Head::Base, eBaseTypeUIMotion, false,
                     {Pad(1), Num("in", K::U8, 1, 0, 1), Pad(2), Pad(4), Num("totalTime", K::F32, 1.0, 0.0, 3600.0),
                      Num("loopTime", K::F32, 0.0, 0.0, 3600.0),
                      RecordsOf("commands",
                                {Req(Of("type", K::Hash)), Num("startTime", K::F32, 0.0, 0.0, 3600.0),
                                 Num("endTime", K::F32, 0.0, 0.0, 3600.0), Num("accelTime", K::F32, 0.0, 0.0, 3600.0),
                                 Num("decelTime", K::F32, 0.0, 0.0, 3600.0), Num("enabled", K::U8, 1, 0, 1),
                                 Num("distX", K::F32, 0.0), Num("distY", K::F32, 0.0), Num("amountX", K::F32, 1.0),
                                 Num("amountY", K::F32, 1.0), Num("centerPivot", K::U8, 0, 0, 1),
                                 Num("centerOffsetX", K::F32, 0.0), Num("centerOffsetY", K::F32, 0.0),
                                 Num("rotation", K::F32, 0.0), Num("startOpacity", K::U8, 255),
                                 Num("endOpacity", K::U8, 255), Num("startX", K::F32, 1.0), Num("startY", K::F32, 1.0),
                                 Num("endX", K::F32, 1.0), Num("endY", K::F32, 1.0), Num("textScale", K::U8, 0, 0, 1),
                                 Num("startBrightness", K::U8, 0), Num("endBrightness", K::U8, 0),
                                 Num("startRed", K::U8, 255), Num("startGreen", K::U8, 255),
                                 Num("startBlue", K::U8, 255), Num("endRed", K::U8, 255), Num("endGreen", K::U8, 255),
                                 Num("endBlue", K::U8, 255), Num("amountU", K::F32, 0.0), Num("amountV", K::F32, 0.0)},
                                255)});
    uim.align = 4;
    uim.transform = true; // the reader builds a native record
    uim.generate = pkgtool::CookUIMotion;
    v.push_back(uim);
}

// Level cameras: tweak widgets (pitch and field of view in degrees),
// static cameras (end_fov a factor of 75 degrees) and binary points of
// interest (angles in degrees, scales as factors).
void CameraKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("game_object:Camera_Tweak", 2,
                        {Num("priority", K::S32, 0), Num("time", K::F32, 0.5, 0.0, 3600.0),
                         Num("pitch_adjust", K::F32, 0.0, -89.0, 89.0), Num("dist_adjust", K::F32, 0.0, 0.0, 1000.0),
                         Num("pivot_height_adjust", K::F32, 0.0), Num("fov_adjust", K::F32, 0.0, -170.0, 170.0)}));
    v.push_back(Dynamic("game_object:camera_param_asset", 1,
                        {Num("x", K::F32, 0.0), Num("y", K::F32, 0.0), Num("z", K::F32, 0.0),
                         Num("blend_time", K::F32, 1.0, 0.0, 3600.0), Num("fovfilter_period", K::F32, 0.0),
                         Num("start_fov", K::F32, 1.0, 0.0, 2.0), Num("end_fov", K::F32, 1.0, 0.01, 2.0)}));
    v.push_back(Dynamic("camera:binary_poi", 1,
                        {Num("mVersion", K::U16, 0, 0, 0), Num("mFlags", K::U16, 0), Req(Of("mTargetID", K::Ref)),
                         Num("mTargetMarginAngle", K::F32, 5.0, -45.0, 45.0),
                         Num("mTargetRadiusScale", K::F32, 1.0, 0.0, 200.0),
                         Num("mDistanceScale", K::F32, 1.0, 0.0, 5.0), Num("mPhiOffset", K::F32, 0.0, -15.0, 15.0),
                         Num("mYawOffset", K::F32, 0.0, -50.0, 50.0), Num("mNearWallScale", K::F32, 1.0, 0.0, 5.0),
                         Num("mFarWallScale", K::F32, 1.0, 0.0, 5.0)}));
}

// Heist planning: the lookout point (its trigger, the entity the overview
// camera looks at, blend time, field of view and turn limits in degrees,
// 180 for an unlimited yaw, and the object that hears its events), movement
// paths (chains of move points with up to three paths connected at each
// end), gang members, guards (view cones in degrees), view blockers and
// distraction points.
void HeistKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("interaction:heist_lookout_point", 3,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Req(Of("triggerID", K::Ref)), Req(Of("lookAtId", K::Ref)),
                         Num("transitionTime", K::F32, 1.0, 0.0, 3600.0), Num("fov", K::F32, 60.0, 1.0, 179.0),
                         Num("angleMaxX", K::F32, 45.0, 0.0, 180.0), Num("angleMaxY", K::F32, 30.0, 0.0, 90.0),
                         Req(Of("eventRecieverId", K::Ref))}));
    v.push_back(Dynamic("Heist_Path", 2,
                        {Req(Of("startingPointId", K::Ref)), Req(Of("endingPointId", K::Ref)),
                         Slots("connectStartPathIds", 3), Slots("connectEndPathIds", 3),
                         Req(Of("gangMemberDetectionPointId", K::Ref)), Req(Of("enemyDetectionPointId", K::Ref))}));
    v.push_back(Dynamic("Gang_Member_Interface", 1,
                        {Req(Of("gangMemberId", K::Ref)), Of("startingPathId", K::Ref),
                         Num("speed", K::F32, 2.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("NPC_Detector_Interface", 6,
                        {Req(Of("objId", K::Ref)), Of("startingMovePointId", K::Ref),
                         Num("detectionRadius", K::F32, 5.0, 0.0), Num("detectionFOV", K::F32, 45.0, 0.0, 360.0),
                         Num("alertRadius", K::F32, 10.0, 0.0), Num("alertFOV", K::F32, 90.0, 0.0, 360.0),
                         Num("detectionHeight", K::F32, 2.0, 0.0), Num("detectBelowDist", K::F32, 1.0, 0.0),
                         Num("speed", K::F32, 2.0, 0.0, 1000.0), Num("renderFOVLines", K::U32, 0, 0, 1)}));
    v.push_back(Dynamic("NPC_Detector_View_Blocker", 2,
                        {Req(Of("blockerObjectId", K::Ref)), Num("blockerRadius", K::F32, 1.0, 0.0),
                         Num("safeAreaLength", K::F32, 2.0, 0.0), Num("safeAreaHeight", K::F32, 2.0, 0.0)}));
    v.push_back(Dynamic("interaction:distraction_point", 2,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Req(Of("triggerID", K::Ref)), Req(Of("enemyToDistractId", K::Ref)),
                         Req(Of("distractionPointId", K::Ref)), Num("distractionTime", K::F32, 3.0, 0.0, 3600.0),
                         Num("distractionDelay", K::F32, 1.0, 0.001, 3600.0)}));
}

// Interactions: switch levers (a trigger interaction with its model, four
// animation names, an optional light and spark emitters) and launches (a
// launch object and a landing point: a 'MRKR' marker or a location), and
// the markers themselves.
void InteractionKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("interaction:SwitchLever", 3,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Req(Of("triggerID", K::Ref)), V3("location"), Num("yaw", K::F32, 0.0, -7.0, 7.0),
                         Req(Of("modelID", K::Ref)), Req(Of("offIdleAnimID", K::Hash)),
                         Req(Of("onIdleAnimID", K::Hash)), Req(Of("switchOffAnimID", K::Hash)),
                         Req(Of("switchOnAnimID", K::Hash)), Of("lightID", K::Ref), Of("sparkOffID", K::Ref),
                         Of("sparkOnID", K::Ref), Num("initiallyOn", K::Bool, 0), Pad(3)}));
    v.push_back(Dynamic("interaction:Launch", 3,
                        {Num("initiallyActive", K::Bool, 1), Num("initiallyAvailable", K::Bool, 1), Pad(2),
                         Of("launchType", K::Hash), Req(Of("launchObject", K::Ref)), Req(Of("targetAsset", K::Ref)),
                         Num("gravity", K::F32, 20.0, 0.001, 1000.0), Num("height", K::F32, 2.0, 0.0, 1000.0)}));
    v.push_back(Plain("MRKR", Head::None, 0, false, {V3("pos")}));
    // A throwable table: version 3, then one row for each model that can
    // be grabbed and thrown: the model (its base name, or the model or
    // model info an entity names), its size class (0 small, 1 medium, 2
    // large), the shrapnel it breaks into and the damage it deals, within
    // a radius. Checked by CookThrowable.h.
    {
        Kind trwt = Plain("TRWT", Head::Base, 0, true,
                          {Fixed(3), CountOf(K::Count32, "", "rows"),
                           RecordsOf("rows",
                                     {Req(Of("model", K::Ref)), Num("type", K::U32, 0, 0, 2), Of("shrapnel", K::Ref),
                                      Num("damage", K::S32, 0), Num("damageRadius", K::F32, 0.0, 0.0)},
                                     1024)});
        trwt.align = 4;
        trwt.generate = pkgtool::CookThrowable;
        v.push_back(trwt);
    }
    HeistKinds(v);
}

// Carryable objects (a simple object's entity and part, and the carry
// property it names) and the carry properties, one kind per use; a
// property's type word is its kind's own hash.
void CarryKinds(std::vector<Kind>& v)
{
    {
        Field ent = EntityPart();
        v.push_back(Dynamic("Carrying:Carryable Object", 1,
                            {Pad(8), ent, Num("animSpeed", K::F32, 1.0, 0.0, 100.0), Num("initAnimState", K::U32, 0),
                             Num("collType", K::U8, 0), Num("simpleFlags", K::U8, 0), Pad(2),
                             Req(Of("propertyAsset", K::Ref))}));
    }
    for (s32 kind = 0; kind < eCarryUseCount; kind++)
    {
        const zCarryablePropertyKind k = zCarryablePropertyKind(kind);
        std::vector<Field> f = {Of("shrapnelID", K::Ref), Req(Of("animCode", K::Hash)),
                                Num("destroyDrop", K::Bool, 0), Pad(3)};
        if (k == eCarryUseGeneric || k == eCarryUseSwipe || k == eCarryUseHide)
        {
            f.push_back(Of("useAnimCode", K::Hash));
        }
        else if (k == eCarryUseGlide)
        {
            f.push_back(Req(Of("DirectionOfFlight", K::Hash)));
            f.push_back(Num("timer", K::F32, 1.0, 0.0, 3600.0));
        }
        Kind d = Dynamic(zCarryablePropertyKindName(k), zCarryableProperty::VERSION, f);
        d.dynHash = zCarryablePropertyTypeHash(k);
        v.push_back(d);
    }
}

// Context objects: tightropes along a 'SPLN' curve (flags bit 0: not
// drawn), pole swings on their bar entity (length 0: the bar's oriented
// box), springboards (their place and rotation in radians, their model,
// whose model info is the model's name with ".MINF" and gives the launch
// angle "LaunchAngle" and the board's animation table; the launch height's
// correction within the size category, at most 1.5 either way; top: only a
// landing on the top face counts; type 0 bounce pad, 1 trampoline, 2
// chargeboard; the size category, each 3 units higher than the last from 6),
// and climbable ropes hanging from a marker, location or entity (yaw in
// degrees, lengths in world units). The board kind is "boardType" in a
// source, "type" naming the asset kind.
void ContextObjectKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("Context Object:Tightrope", 3,
                        {Req(Of("curveID", K::Ref)), Of("objectID", K::Ref), Num("fallBelow", K::U8, 0),
                         Num("flags", K::U8, 0, 0, 1), Pad(2)}));
    v.push_back(Dynamic("Context Object:Pole Swing", 1,
                        {Req(Of("poleID", K::Ref)), Num("length", K::F32, 0.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("Context Object:Climbable Rope", 1,
                        {Req(Of("mountObjectID", K::Ref)), Num("length", K::F32, 3.0, 0.01, 1000.0),
                         Num("yaw", K::F32, 0.0, -360.0, 360.0), Of("textureID", K::Ref),
                         Num("textureLength", K::F32, 1.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("Context Object:Springboard", 4,
                        {V3("location"), Num("yaw", K::F32, 0.0, -7.0, 7.0), Num("pitch", K::F32, 0.0, -7.0, 7.0),
                         Num("roll", K::F32, 0.0, -7.0, 7.0), Req(Of("modelID", K::Ref)),
                         Num("adjustment", K::F32, 0.0, -1.5, 1.5), Num("top", K::Bool, 0),
                         Num("boardType", K::U8, 1, 0, 2), Num("size", K::U8, 0, 0, 255), Pad(1)}));
}

// Pushable blocks: the model (or model info) and the start cell, whole
// world units on the ground grid, with the height the block stands at;
// and grapple points.
void PushableKinds(std::vector<Kind>& v)
{
    // Grapple points: an entity, a group (of entities, markers, groups) or
    // a marker, the offset kept with every entity point, the flags (1 on).
    // Hangables: a simple object or a group of them, the pivot and the
    // handle in the object's model frame, the swing's gravity (onGravity is
    // kept for a mode the game does not enter), the largest rate of swing
    // in degrees a second, the smallest arc the push keeps (0 none) and the
    // flags (1 on, 2 swing along the rest's right axis, 4 along its at axis).
    v.push_back(Dynamic("game_object:Hangable", 1,
                        {Req(Of("object", K::Ref)), V3("pivot", 0.0f, 1.0f, 0.0f), V3("handle"),
                         Num("onGravity", K::F32, 0.0), Num("offGravity", K::F32, 20.0, 0.0, 1000.0),
                         Num("maxAngVel", K::F32, 360.0, 0.0, 100000.0),
                         Num("minArcDegrees", K::F32, 0.0, 0.0, 180.0), Num("hangFlags", K::U32, 7, 0, 15)}));
    v.push_back(Dynamic("game_object:Grapple", 1,
                        {Req(Of("object", K::Ref)), V3("offset"), Num("grapFlags", K::U32, 1, 0, 1)}));
    v.push_back(Dynamic("Context Object:Pushable Object", 1,
                        {Req(Of("modelID", K::Ref)), Num("locationX", K::S32, 0, -100000.0, 100000.0),
                         Num("locationY", K::F32, 0.0), Num("locationZ", K::S32, 0, -100000.0, 100000.0)}));
}

// Component NPCs ("Enemy:MIBS:" and the kind's name): the NPC head (the
// entity record with its own object head, which the game fills in; the
// light kit, NPC walls and perception parameters it uses; the update
// distance; flags bit 0 spawn at reset, bit 1 no update distance), then the
// kind's own fields. Kinds whose fields are not written here yet take
// zeros.
void NPCKinds(std::vector<Kind>& v)
{
    auto head = [](std::vector<Field> kind) {
        Field ent = EntityPart();
        ent.sub.insert(ent.sub.begin(), {Pad(6), Num("baseFlags", K::U16, 1)});
        std::vector<Field> f = {ent,
                                Of("lightKitID", K::Ref),
                                Of("npcWalls", K::Ref),
                                Of("npcPerception", K::Ref),
                                Num("updateDistance", K::F32, 10.0, 0.0),
                                Num("flags", K::U32, 1, 0, 3)};
        f.insert(f.end(), kind.begin(), kind.end());
        return f;
    };
    const std::vector<Field> swarm = {Num("numMembers", K::U32, 0, 0, 100),   Num("spawnRadius", K::F32, 1.0, 0.0),
                                      Of("attractorID", K::Ref),              Of("repellerID", K::Ref),
                                      Num("swarmFlags", K::U32, 0, 0, 3),     Of("loopSoundGroup", K::Hash),
                                      Of("oneShotSoundGroup", K::Hash),       Num("oneShotMinTime", K::F32, 0.0, 0.0),
                                      Num("oneShotMaxTime", K::F32, 0.0, 0.0)};
    v.push_back(Dynamic("Enemy:MIBS:Swarm:Owl", 1, head(swarm)));
    v.push_back(Dynamic("Enemy:MIBS:Swarm:Bug", 1, head(swarm)));
    // The thief: the first move point of its patrol, the carryable object
    // it guards and the group of move points whose arena circles hide it.
    v.push_back(Dynamic("Enemy:MIBS:Thief", 4,
                        head({Of("firstMovePoint", K::Ref), Of("attractor", K::Ref), Of("hideCirclesGroup", K::Ref)})));
    v.push_back(Dynamic("Enemy:MIBS:Simpleton", 1, head({})));
    // The alarmer's four bytes after the head are not read.
    v.push_back(Dynamic("Enemy:MIBS:Alarmer", 2, head({Pad(4)})));
    // The waiter: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:Waiter", 2, head({Of("firstMovePoint", K::Ref)})));
    v.push_back(Dynamic("Enemy:MIBS:StirringPlayer", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:StirringNilo", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:LeftArm", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:RightArm", 1, head({})));
    v.push_back(Dynamic("Enemy:MIBS:PourNSwirl", 1, head({})));
    // The springboard: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:SpringBoard", 1, head({Of("firstMovePoint", K::Ref)})));
    // The context-sensitive NPC: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:ConSensitive", 1, head({Of("firstMovePoint", K::Ref)})));
    v.push_back(Dynamic("Enemy:MIBS:AnimViewer", 1, head({})));
    // The instant-kill NPC: the first move point of its path.
    v.push_back(Dynamic("Enemy:MIBS:InstaKill", 2, head({Of("firstMovePoint", K::Ref)})));
    // Perception parameters an NPC names by its npcPerception id: the
    // entity it perceives (none: the first player), the evaluation
    // intervals and memory time, the shapes in use (flags bit 0 sphere, 1
    // sound sphere, 2 cylinder, 3 cone, 4 wedge) and their sizes, each with
    // its factor while the target is remembered; angles in degrees. No
    // links: the asset is read where it lies and must be 120 bytes.
    {
        Kind k = Dynamic("Enemy:NPC Perception", 1,
                         {Of("perceivedEntity", K::Ref), Num("setToTemplate", K::U32, 0),
                          Num("detectedUpdateFrequency", K::F32, 0.5, 0.0), Num("lostUpdateFrequency", K::F32, 0.5, 0.0),
                          Num("perceptionMemoryTime", K::F32, 5.0, 0.0), Num("flags", K::U32, 0, 0, 31),
                          Num("sphereR", K::F32, 1.0, 0.0), Num("sphereRatio", K::F32, 1.25, 0.0),
                          Num("soundSphereR", K::F32, 1.0, 0.0), Num("soundSphereRatio", K::F32, 1.25, 0.0),
                          Num("soundSphereMinNoise", K::F32, 0.5), Num("cylinderR", K::F32, 1.0, 0.0),
                          Num("cylinderHUp", K::F32, 1.0, 0.0), Num("cylinderHDown", K::F32, 1.0, 0.0),
                          Num("cylinderRatio", K::F32, 1.25, 0.0), Num("coneTheta", K::F32, 30.0, 0.0, 89.0),
                          Num("coneD", K::F32, 1.0, 0.0), Num("coneRatio", K::F32, 1.25, 0.0),
                          Num("triTheta", K::F32, 30.0, 0.0, 89.0), Num("triD", K::F32, 1.0, 0.0),
                          Num("triHUp", K::F32, 1.0, 0.0), Num("triHDown", K::F32, 1.0, 0.0),
                          Num("triRatio", K::F32, 1.25, 0.0), Num("losConeTheta", K::F32, 30.0, 0.0, 89.0),
                          Num("detectionAction", K::U32, 0), Num("lostAction", K::U32, 0)});
        k.links = false;
        v.push_back(k);
    }
    // NPC walls: a group of move points, each with its first connection one
    // wall; flags bit 0 runs them from the point to the connection.
    v.push_back(Dynamic("Enemy:NPC Walls", 1, {Req(Of("npcWallsGroup", K::Ref)), Num("flags", K::U32, 0, 0, 1)}));
    // NPC gates: a box trigger, its facing (0 at, 1 right, 2 -at, 3 -right),
    // a group of NPCs, flags bit 0 starts enabled.
    v.push_back(Dynamic("Enemy:NPC Gate", 3,
                        {Req(Of("gateTrigger", K::Ref)), Num("gateFacing", K::U32, 0, 0, 3),
                         Req(Of("npcsGroup", K::Ref)), Num("flags", K::U32, 1, 0, 1)}));
    // Behaviour NPCs ("Enemy:QV2:"): the entity record with its own object
    // head (filled in by the game), the navigation mesh, flags, respawn
    // counter, the settings asset ("NPCS") whose parameters override the
    // model's, the group of interest points and the light kit.
    auto qv2 = [] {
        Field ent = EntityPart();
        ent.sub.insert(ent.sub.begin(), {Pad(6), Num("baseFlags", K::U16, 1)});
        return std::vector<Field>{ent,
                                  Of("navigation_mesh_id", K::Ref),
                                  Num("npcFlags", K::U32, 0),
                                  Of("respawnCounterID", K::Ref),
                                  Of("settingsHashID", K::Ref),
                                  Of("interestPointerGroupID", K::Ref),
                                  Of("lightKitID", K::Ref)};
    };
    v.push_back(Dynamic("Enemy:QV2:Thief", 1, qv2()));
    v.push_back(Dynamic("Enemy:QV2:Chef", 1, qv2()));
    // A group of behaviour NPCs: how many may attack at once.
    v.push_back(Dynamic("npc:group", 1, {Num("max_attackers", K::S32, 0, -1, 1000)}));
    // Interest pointers: a place the idle NPCs visit, the facing there in
    // degrees and the kind of interest the NPC types read.
    v.push_back(Dynamic("Interest_Pointer", 1,
                        {V3("location"), Num("yaw", K::F32, 0.0, -360.0, 360.0),
                         Num("pitch", K::F32, 0.0, -360.0, 360.0), Num("roll", K::F32, 0.0, -360.0, 360.0),
                         Num("interestType", K::U32, 0)}));
    // Cover points: where the NPC stands, the cover's facing in degrees (a
    // player behind that plane makes the point unusable) and the entity
    // that gives the cover, if any.
    v.push_back(Dynamic("npc:CoverPoint", 1,
                        {V3("location"), Num("directionYaw", K::F32, 0.0, -360.0, 360.0),
                         Num("directionPitch", K::F32, 0.0, -360.0, 360.0),
                         Num("directionRoll", K::F32, 0.0, -360.0, 360.0), Of("assetID", K::Ref)}));
    // Custom animated moves: the custom animation (a state of an animation
    // list) and the sound group with their delays in seconds, the looping
    // time after the first end, what to face ("player", or a move point;
    // none faces nothing), the blend time and the speed range.
    v.push_back(Dynamic("npc:NPC_Custom_AV", 4,
                        {Of("animID", K::Hash), Num("animDelay", K::F32, 0.0, 0.0, 3600.0),
                         Of("soundGroupID", K::Ref), Num("soundDelay", K::F32, 0.0, 0.0, 3600.0),
                         Num("waitOnSound", K::U8, 0, 0, 1), Pad(3), Num("loopTime", K::F32, 0.0, 0.0, 3600.0),
                         Of("faceTargetID", K::PlayerOrRef), Num("animBlendTime", K::F32, 0.2, 0.0, 10.0),
                         Num("speedMin", K::F32, 1.0, 0.01, 10.0), Num("speedMax", K::F32, 1.0, 0.01, 10.0),
                         Num("randomStartTime", K::U8, 0, 0, 1), Pad(3)}));
    // Settings of behaviour NPCs: a word, then parameters as a model
    // information's.
    v.push_back(Plain("NPCS", Head::None, 0, false, {Fixed(0), Of("params", K::Params)}));
}

// Mini-games (the test game with its starting worth, the conga line with
// its first stage; each names the dispatcher that hears its outcome) and
// button-masher widgets (the player whose pad is watched, the button's bit
// number in the pad's mask, 16 for A; thresholds in presses a second; the
// decay after decayTime seconds without a press, 0 dropping to none at
// once).
void MiniGameKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("MiniGame:TestConfig1", 1, {Of("dispatcherID", K::Ref), Num("num", K::S32, 0)}));
    v.push_back(Dynamic("MiniGame:CongaLineConfig", 1, {Of("dispatcherID", K::Ref), Of("firstStageID", K::Ref)}));
    // The ball arena: its respawn markers and first stage; a stage names
    // its pickup places, the stage after a win (none: replayed) and its
    // kind (0 still, 1 tilting, 2 dropping rings, 3 both).
    v.push_back(Dynamic("MiniGame:MibOnBallConfig", 1,
                        {Of("dispatcherID", K::Ref), Req(Of("playerSpawnGroupID", K::Ref)),
                         Req(Of("firstStageID", K::Ref))}));
    v.push_back(Dynamic("MiniGame:MibOnBallStage", 1,
                        {Of("dispatcherID", K::Ref), Num("timeLimit", K::F32, 0.0, 0.0, 36000.0),
                         Req(Of("pickupSpawnGroupID", K::Ref)), Of("nextStageID", K::Ref),
                         Num("stageType", K::S32, 0, 0, 3)}));
    // Rizidarizi: the lives each player starts with and the first stage; a
    // stage's puff counts (all, at the start, and the range that follows a
    // dying puff), their speed, the puff and pickup places and the next
    // stage (none: the last).
    v.push_back(Dynamic("MiniGame:RizidariziConfig", 1,
                        {Of("dispatcherID", K::Ref), Num("playerLives", K::U32, 3, 1, 99),
                         Req(Of("firstStageID", K::Ref))}));
    v.push_back(Dynamic("MiniGame:RizidariziStage", 1,
                        {Of("dispatcherID", K::Ref), Num("totalPuffs", K::U32, 5, 0, 1000),
                         Num("initialPuffs", K::U32, 2, 0, 50), Num("spawnMin", K::U32, 1, 0, 50),
                         Num("spawnMax", K::U32, 2, 0, 50), Num("puffSpeed", K::F32, 4.0, 0.0, 100.0),
                         Req(Of("puffSpawnGroupID", K::Ref)), Req(Of("pickupSpawnGroupID", K::Ref)),
                         Of("nextStageID", K::Ref)}));
    // Defend the base: the cool-down between shots, the two bases' part
    // groups and the first wave; a wave's enemies per player, their speed,
    // the batch sizes and delays, the spawn markers of each player and the
    // next wave (none: the last).
    v.push_back(Dynamic("MiniGame:DefendBaseConfig", 1,
                        {Of("dispatcherID", K::Ref), Of("playerModelGroupID", K::Ref),
                         Num("coolDown", K::F32, 0.5, 0.0, 60.0), Req(Of("p1BaseGroupID", K::Ref)),
                         Of("p2BaseGroupID", K::Ref), Req(Of("firstWaveID", K::Ref))}));
    v.push_back(Dynamic("MiniGame:DefendBaseWave", 1,
                        {Of("dispatcherID", K::Ref), Num("enemyCount", K::S32, 5, 0, 1000),
                         Num("enemySpeed", K::F32, 2.0, 0.0, 100.0), Num("initialMin", K::S32, 1, 0, 50),
                         Num("initialMax", K::S32, 2, 0, 50), Num("delayMin", K::F32, 1.0, 0.0, 3600.0),
                         Num("delayMax", K::F32, 2.0, 0.0, 3600.0), Req(Of("spawnGroupP1ID", K::Ref)),
                         Of("spawnGroupP2ID", K::Ref), Of("nextWaveID", K::Ref)}));
    // The grape stomper: its dispatcher, time limit, control type (0 mash,
    // 1 waggle, 2 rotate) and the spitters of the result screen's splats.
    v.push_back(Dynamic("MiniGame:GrapeStomperConfig", 1,
                        {Of("dispatcherID", K::Ref), Num("timeLimit", K::F32, 10.0, 0.0, 3600.0),
                         Num("controlType", K::U32, 0, 0, 2), Req(Of("spitterGroupID", K::Ref))}));
    v.push_back(Dynamic("Button_Masher_Widget", 1,
                        {Req(Of("playerId", K::Ref)), Num("buttonId", K::U32, 16, 0, 31),
                         Num("lowRateThreshold", K::F32, 2.0, 0.0), Num("medRateThreshold", K::F32, 4.0, 0.0),
                         Num("highRateThreshold", K::F32, 6.0, 0.0), Num("decayTime", K::F32, 1.0, 0.0, 3600.0),
                         Num("decayRate", K::F32, 0.0, 0.0)}));
}

// Cooking widgets: the deflection widget (stick 0 left, 1 right; axis 0 x,
// 1 y) and the direction widget name up to two receivers; the twiddler
// moves an entity (type 0 rotate, 1 translate; axis 0 x, 1 y, 2 z) by an
// input range mapped onto an output range; the pour widget fills a vessel
// of `volume` from the widget named by fillInputID (type 1 analog) and
// scores fill, spill and foam into a counter; a pour stream emits
// particles of a texture from a pointer.
void CookingKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("Analog Deflection", 1,
                        {Num("stick", K::U32, 0, 0, 1), Num("axis", K::U32, 0, 0, 1), Of("outputID0", K::Ref),
                         Of("outputID1", K::Ref)}));
    v.push_back(
        Dynamic("Analog Direction", 1, {Num("stick", K::U32, 0, 0, 1), Of("outputID0", K::Ref), Of("outputID1", K::Ref)}));
    v.push_back(Dynamic("Twiddler", 2,
                        {Req(Of("twiddleeID", K::Ref)), Num("type", K::U32, 0, 0, 1), Num("axis", K::U32, 0, 0, 2),
                         Num("inputMin", K::F32, 0.0), Num("inputMax", K::F32, 1.0), Num("outputMin", K::F32, 0.0),
                         Num("outputMax", K::F32, 1.0), Num("defaultValue", K::F32, 0.0)}));
    v.push_back(Dynamic("Pour Widget", 2,
                        {Num("volume", K::F32, 1.0, 1e-6), Req(Of("fillInputID", K::Ref)),
                         Num("fillInputType", K::U32, 1), Num("fillInputMin", K::F32, 0.5),
                         Num("fillInputMax", K::F32, 1.0), Num("fillFlowRate", K::F32, 1.0), Of("tiltInputID", K::Ref),
                         Num("tiltInputType", K::U32, 0), Num("tiltInputMin", K::F32, 0.0),
                         Num("tiltInputMax", K::F32, 1.0), Num("fillWeight", K::F32, 10.0),
                         Num("spillWeight", K::F32, -10.0), Num("foamWeight", K::F32, 0.0),
                         Of("scoreCounterID", K::Ref), Of("flowOutputID", K::Ref), Of("fillOutputID", K::Ref)}));
    v.push_back(Dynamic("Pour_Stream", 1, {Of("textureId", K::Ref), Req(Of("pointerId", K::Ref))}));
}

// HUD widgets: every one starts with its top-left corner and size in
// pixels of a 640 x 480 screen (loc.z: a model's depth). Meters hold a
// value between their start, minimum and maximum (a unit meter shows
// max_value units, at most six) and ping sound groups as the value crosses
// whole numbers; the font meter prints the value in a font (its glyph size
// is the widget's size); the unit meter draws an empty and a full icon
// model per unit, stepping by `offset` pixels. A text widget copies the
// layout of a text box of the scene. Level text boxes ("game_object:
// text_box"): bounds and margins in screen fractions, justification (0
// left or top, 1 centre, 2 right or bottom), growth (0 up, 1 centred, 2
// down, 3 none) up to max_height, backdrop 0 fill, 1 stretched texture,
// 2 wrapped (draws nothing), 3 nine pieces with border sizes in texture
// and screen fractions.
// World icons ("Quorvalians:Icon", exactly 48 bytes plus links): the
// swirl marker at a place, turned by yaw, pitch and roll in degrees, fading
// out by `radius` from the camera; flags bit 0 shows it.
void WorldIconKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("Quorvalians:Icon", 1,
                        {V3("position"), Num("yaw", K::F32, 0.0, -360.0, 360.0),
                         Num("pitch", K::F32, 0.0, -360.0, 360.0), Num("roll", K::F32, 0.0, -360.0, 360.0),
                         Num("radius", K::F32, 10.0, 0.0, 100000.0), Num("flags", K::U32, 1, 0, 1)}));
}

// Pickups: the scene's pickup table ('TPIK', named "PICKUPTYPES"): version 3,
// then one 56-byte row per kind of pickup, found by its type hash (a
// number: 0x3A73C72E, 980666158, is the gallery pickup): its model, its
// glow model pulsing over pulseTime seconds (growing by pulseAddScale,
// sinking by pulseMoveDown, tinted by red, green and blue), the colour (not
// read), its flying, used and can't-use sound groups, the health and
// experience a use gives and the save flag; the last byte is the run-time
// initialised flag, 0 in the package. Checked by CookPickup.h. A pickup
// ("game_object:QV_Pickup", exactly 32 bytes plus links) names its row's
// type hash and its resting position.
void PickupKinds(std::vector<Kind>& v)
{
    {
        Kind k = Plain("TPIK", Head::Base, 0, true,
                       {Fixed(3), CountOf(K::Count32, "", "rows"),
                        RecordsOf("rows",
                                  {Req(Num("typeHash", K::U32)), Req(Of("modelID", K::Ref)), Of("pulseModelID", K::Ref),
                                   Num("pulseTime", K::F32, 1.0, 0.0, 1000.0),
                                   Num("pulseAddScale", K::F32, 0.0, -100.0, 100.0),
                                   Num("pulseMoveDown", K::F32, 0.0, -100.0, 100.0), Num("red", K::F32, 1.0, 0.0, 10.0),
                                   Num("green", K::F32, 1.0, 0.0, 10.0), Num("blue", K::F32, 1.0, 0.0, 10.0),
                                   Of("color", K::Rgba), Of("flyingSoundGroupID", K::Ref),
                                   Of("usedSoundGroupID", K::Ref), Of("cantUseSoundGroupID", K::Ref),
                                   Num("healthGain", K::U8, 0), Num("powerGain", K::U8, 0), Num("saveFlag", K::U8, 0),
                                   Pad(1)},
                                  1024)});
        k.align = 4;
        k.generate = pkgtool::CookPickupTable;
        v.push_back(k);
    }
    v.push_back(Dynamic("game_object:QV_Pickup", 1, {Req(Num("typeHash", K::U32)), V3("pos")}));
}

// The HUD compass: a system ("HUD_Compass_System", exactly 52 bytes plus
// links) places the disc (radius and centre in screen fractions, its
// texture, the farthest distance shown, bead sizes at that distance and at
// 0, disc and bead alpha); an object ("HUD_Compass_Object", exactly 40
// bytes plus links) puts a bead of an entity, or of a fixed location when
// `objectID` is not given, on a system.
void CompassKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("HUD_Compass_System", 3,
                        {Num("radius", K::F32, 0.1, 0.0, 1.0), Num("centerY", K::F32, 0.8, -1.0, 2.0),
                         Num("centerX", K::F32, 0.85, -1.0, 2.0), Req(Of("textureID", K::Ref)),
                         Num("maxDistance", K::F32, 30.0, 0.0, 100000.0), Num("minBeadSize", K::F32, 0.02, 0.0, 1.0),
                         Num("maxBeadSize", K::F32, 0.05, 0.0, 1.0), Num("systemOpacity", K::U32, 255, 0, 255),
                         Num("beadOpacity", K::U32, 255, 0, 255)}));
    v.push_back(Dynamic("HUD_Compass_Object", 1,
                        {Of("objectID", K::Ref), V3("location"), Req(Of("textureID", K::Ref)),
                         Req(Of("compassSystemID", K::Ref))}));
}

void HudKinds(std::vector<Kind>& v)
{
    const std::vector<Field> head = {V3("loc"), V3("size", 32.0f, 32.0f, 0.0f)};
    auto with = [&head](std::vector<Field> rest) {
        std::vector<Field> all = head;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    {
        // An image's layers follow its links (none: the widget draws only
        // its development rectangle): per layer the mode (0 to 14), the
        // blend (1 normal, 2 additive, 4 alpha only, 8 weighted by the
        // frame buffer's alpha), the texture rectangle, the fractions,
        // offsets in pixels, scales, opacity and the strobe's phase, time
        // scale, band height and sweeps (negative: for ever).
        Kind image = Dynamic("hud:image", 1, with({Of("image", K::Ref)}));
        image.afterLinks = {RecordsOf(
            "layers",
            {Num("type", K::U32, 0, 0, 14), Num("blend", K::U32, 1, 1, 8), Num("u0", K::F32, 0.0),
             Num("v0", K::F32, 0.0), Num("u1", K::F32, 1.0), Num("v1", K::F32, 1.0), Num("percent", K::F32, 0.0),
             Num("minPercent", K::F32, 0.0), Num("maxPercent", K::F32, 1.0), Num("clampTopPercent", K::F32, 1.0),
             Num("offsetX", K::F32, 0.0), Num("offsetY", K::F32, 0.0), Num("scaleX", K::F32, 1.0),
             Num("scaleY", K::F32, 1.0), Num("alpha", K::F32, 1.0, 0.0, 1.0), Num("strobe", K::F32, 0.0, 0.0, 1.0),
             Num("strobeFreq", K::F32, 1.0), Num("strobeHeight", K::F32, 0.0), Num("strobeCount", K::S32, 0)},
            8)};
        v.push_back(image);
    }
    v.push_back(Dynamic("hud:model", 1, with({Req(Of("model", K::Ref))})));
    const std::vector<Field> meter = {Num("start_value", K::F32, 0.0),     Num("min_value", K::F32, 0.0),
                                      Num("max_value", K::F32, 1.0),       Num("increment_time", K::F32, 0.0, 0.0),
                                      Num("decrement_time", K::F32, 0.0, 0.0), Of("sound_start_increment", K::Ref),
                                      Of("sound_increment", K::Ref),       Of("sound_start_decrement", K::Ref),
                                      Of("sound_decrement", K::Ref)};
    auto meterWith = [&](std::vector<Field> rest) {
        std::vector<Field> all = with(meter);
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    Field font = Of("font", K::Struct);
    font.sub = {Num("id", K::U32, 0, 0, 3),         Num("justify", K::S32, 0),       Num("w", K::F32, 0.0),
                Num("h", K::F32, 0.0),              Num("space", K::F32, 0.0),       Num("drop_x", K::F32, 0.0),
                Num("drop_y", K::F32, 0.0),         Of("c", K::Rgba),                Of("drop_c", K::Rgba)};
    v.push_back(Dynamic("hud:meter:font", 2, meterWith({font})));
    auto modelInfo = [](const char* name) {
        Field m = Of(name, K::Struct);
        m.sub = {Of("id", K::Ref), V3("loc"), V3("size", 1.0f, 1.0f, 1.0f)};
        return m;
    };
    v.push_back(Dynamic("hud:meter:unit", 3,
                        meterWith({modelInfo("empty"), modelInfo("full"), V3("offset"),
                                   Num("fill_forward", K::U32, 1, 0, 1)})));
    v.push_back(Dynamic("hud:text", 1, with({Req(Of("text_box", K::Ref)), Of("text", K::Ref)})));
    Field bounds = Of("bounds", K::Struct);
    bounds.sub = {Num("x", K::F32, 0.0), Num("y", K::F32, 0.0), Num("w", K::F32, 0.5), Num("h", K::F32, 0.1)};
    Field inset = Of("inset", K::Struct);
    inset.sub = {Num("left", K::F32, 0.0), Num("top", K::F32, 0.0), Num("right", K::F32, 0.0),
                 Num("bottom", K::F32, 0.0)};
    Field backdrop = Of("backdrop", K::Struct);
    backdrop.sub = {Num("type", K::U32, 0, 0, 255),         Of("color", K::Rgba),
                    Of("texture", K::Ref),                  Num("borderU", K::F32, 0.0, 0.0, 0.5),
                    Num("borderV", K::F32, 0.0, 0.0, 0.5),  Num("borderWidth", K::F32, 0.0, 0.0, 1.0),
                    Num("borderHeight", K::F32, 0.0, 0.0, 1.0)};
    v.push_back(Dynamic("game_object:text_box", 4,
                        {Of("text", K::Ref), bounds, Num("yAsBottom", K::Bool, 0), Num("autoCenterOnScreen", K::Bool, 0),
                         Pad(2), Num("font", K::U32, 0, 0, 3), Num("width", K::F32, 0.02, 0.0),
                         Num("height", K::F32, 0.03, 0.0), Num("space_x", K::F32, 0.0), Num("space_y", K::F32, 0.0),
                         Of("color", K::Rgba), inset, Num("xjustify", K::U32, 0, 0, 2),
                         Num("yjustify", K::U32, 0, 0, 2), Num("expand", K::U32, 3, 0, 3),
                         Num("max_height", K::F32, 0.0, 0.0), backdrop, Of("shadowColor", K::Rgba),
                         Num("shadowOffsetX", K::F32, 0.0), Num("shadowOffsetY", K::F32, 0.0)}));
    // Talk boxes ("game_object:talk_box"): the dialog, prompt and skip-hint
    // text boxes, the automatic page-end wait (time in seconds, the
    // continue button, the end of the voice sound, a stop-wait number 1..31
    // or any) and the five prompt texts. Task boxes ("game_object:
    // task_box"): the talk box that speaks, the next task of the chain and
    // one text (or group of texts) per stage.
    Field autoWait = Of("auto_wait", K::Struct);
    autoWait.sub = {Num("time", K::Bool, 0),         Num("prompt", K::Bool, 0), Num("sound", K::Bool, 0),
                    Num("event", K::Bool, 0),        Num("delay", K::F32, 0.0, 0.0, 3600.0),
                    Num("which_event", K::S32, 0, 0, 31)};
    Field prompts = Of("prompt", K::Struct);
    prompts.sub = {Of("skip", K::Ref), Of("noskip", K::Ref), Of("quit", K::Ref), Of("noquit", K::Ref),
                   Of("yesno", K::Ref)};
    v.push_back(Dynamic("game_object:talk_box", 11,
                        {Req(Of("dialog_box", K::Ref)), Of("prompt_box", K::Ref), Of("quit_box", K::Ref),
                         Num("trap", K::Bool, 0), Num("pause", K::U8, 0), Num("allow_quit", K::Bool, 0),
                         Num("trigger_pads", K::U8, 0, 0, 3), Num("page", K::U8, 0), Num("show", K::U8, 0),
                         Num("hide", K::U8, 0), Num("audio_effect", K::U8, 0, 0, 1), Of("teleport", K::Ref),
                         autoWait, prompts}));
    v.push_back(Dynamic("game_object:task_box", 2,
                        {Num("persistent", K::Bool, 0), Num("loop", K::Bool, 0), Num("enable", K::Bool, 1),
                         Num("retry", K::Bool, 0), Req(Of("talk_box", K::Ref)), Of("next_task", K::Ref),
                         Of("begin", K::Ref), Of("description", K::Ref), Of("reminder", K::Ref),
                         Of("success", K::Ref), Of("failure", K::Ref), Of("end", K::Ref)}));
}

// Level lights, light kits and fog. A kit light's rows are those of the
// record: the light shines against "at", and right and at are turned round
// when the kit light is made.
void LightKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("effect:light", 2,
                        {Num("lightType", K::U32, 3, 0, 3), Of("lightEffectID", K::Ref),
                         Num("lightEffectSpeed", K::F32, 1.0), Num("lightFlags", K::U32, 0x1F, 0, 31),
                         Of("lightColor", K::Colour4), V3("center"), Num("radius", K::F32, 5.0, 0.0),
                         Of("attachID", K::Ref), Of("lightCardID", K::Ref), Num("lightCardScale", K::F32, 1.0, 0.0)}));
    // Light effects a level light names in lightEffectID: times in seconds.
    v.push_back(Dynamic("effect:Light Effect Flicker", 1,
                        {Of("maxColorVariation", K::Colour4), Num("flickerRate", K::F32, 0.1, 0.0, 3600.0),
                         Num("randomFlickerRate", K::F32, 0.1, 0.0, 3600.0),
                         Num("blendTime", K::F32, 0.05, 0.0, 3600.0), Num("flags", K::U32, 0, 0, 1)}));
    v.push_back(Dynamic("effect:Light Effect Strobe", 1,
                        {Of("minColor", K::Colour4), Num("fadeUpTime", K::F32, 0.1, 0.0, 3600.0),
                         Num("fadeDownTime", K::F32, 0.1, 0.0, 3600.0), Num("timeMax", K::F32, 0.5, 0.0, 3600.0),
                         Num("timeMin", K::F32, 0.5, 0.0, 3600.0), Num("randomTimeMax", K::F32, 0.0, 0.0, 3600.0),
                         Num("randomTimeMin", K::F32, 0.0, 0.0, 3600.0)}));
    {
        Kind k = Plain("LKIT", Head::None, 0, false,
                       {Num("tagID", K::U32, 0), Of("groupID", K::Ref), CountOf(K::Count32, "", "lights"),
                        Fixed(0), Fixed(0),
                        RecordsOf("lights",
                                  {Req(Num("type", K::U32, 1, 1, 4)), Of("color", K::Colour4), V3("right", 1, 0, 0),
                                   Pad(4), V3("up", 0, 1, 0), Pad(4), V3("at", 0, 0, 1), Pad(4), V3("pos"),
                                   Pad(4), Num("radius", K::F32, 0.0, 0.0), Num("angle", K::F32, 0.0, 0.0),
                                   Fixed(0)},
                                  256)});
        k.align = 4;
        v.push_back(k);
    }
    v.push_back(Plain("FOG ", Head::Base, eBaseTypeFog, true,
                      {Of("bkgndColor", K::Rgba), Of("fogColor", K::Rgba), Num("fogDensity", K::F32, 1.0, 0.0),
                       Req(Num("fogStart", K::F32, 0.0, 0.0)), Req(Num("fogStop", K::F32, 0.0, 0.0)),
                       Num("transitionTime", K::F32, 0.0, 0.0), Num("fogType", K::U8, 1), Pad(3)}));
}

// Every asset kind the cooker writes: the package type (or dynamic type
// name) and the record's fields in file order.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = [] {
        std::vector<Kind> v;
        v.push_back(Plain("TIMR", Head::Base, eBaseTypeTimer, true,
                          {Req(Num("seconds", K::F32, 0.0, 0.0, 86400.0)),
                           Num("randomRange", K::F32, 0.0, 0.0, 86400.0)}));
        v.push_back(Plain("CNTR", Head::Base, eBaseTypeCounter, true, {Num("count", K::S16, 0), Pad(2)}));
        // A camera marker: position, the camera's axes and field of view
        // (degrees); the rest of the record keeps its defaults.
        v.push_back(Plain("CAM ", Head::Base, eBaseTypeCamera, true,
                          {V3("pos"), V3("at", 0, 0, 1), V3("up", 0, 1, 0), V3("right", 1, 0, 0), V3("view_offset"),
                           Num("offset_start_frames", K::S16, 0), Num("offset_end_frames", K::S16, 0),
                           Num("fov", K::F32, 75.0, 1.0, 179.0), Num("trans_time", K::F32, 1.0, 0.0, 60.0),
                           Num("trans_type", K::S32, 0, 0, 9), Num("flags", K::U32, 0), Num("fade_up", K::F32, 0.0),
                           Num("fade_down", K::F32, 0.0), Pad(24), Num("valid_flags", K::U32, 0), Pad(8),
                           Num("cam_type", K::U8, 0), Pad(3)}));
        v.push_back(Plain("COND", Head::Base, eBaseTypeCond, true,
                          {Num("constNum", K::U32, 0), Req(Of("expr1", K::Var)),
                           Num("op", K::U32, 0, 0, 5), Of("value_asset", K::Ref)}));
        v.push_back(Plain("SCRP", Head::Base, eBaseTypeScript, true,
                          {Num("scaleFactor", K::F32, 1.0, 0.001, 1000.0), CountOf(K::Count32, "", "events"),
                           Num("loop", K::Bool, 0), Pad(3), RecordsOf("events", ScriptEventFields())}));
        v.push_back(Plain("GRUP", Head::Base, eBaseTypeGroup, true,
                          {CountOf(K::Count16, "", "items"), Num("groupFlags", K::U16, 0, 0, 1),
                           ListOf(K::RefList, "items", 0xFFFF)}));
        v.push_back(Plain("PORT", Head::Base, eBaseTypePortal, true,
                          {Of("assetCameraID", K::Ref), Of("assetMarkerID", K::Ref), Num("ang", K::F32, 0.0),
                           Req(Of("sceneID", K::Scene))}));
        v.push_back(Plain("DPAT", Head::Base, eBaseTypeDispatcher, true, {}));
        v.push_back(Plain("PGRS", Head::Base, eBaseTypeProgressScript, true,
                          {CountOf(K::Count32, "", "events"), RecordsOf("events", ProgressEventFields())}));
        v.push_back(Plain("MVPT", Head::Base, eBaseTypeMovePoint, true,
                          {V3("pos"), Num("wt", K::U16, 1), Num("on", K::Bool, 1), Num("bezIndex", K::U8, 0, 0, 2),
                           Num("flg_props", K::U8, 0), Pad(1), CountOf(K::Count16, "", "points"),
                           Num("delay", K::F32, 0.0, 0.0), Num("zoneRadius", K::F32, 0.0, -1.0),
                           Num("arenaRadius", K::F32, 0.0, 0.0), ListOf(K::RefList, "points", 0xFFFF)}));
        v.push_back(Plain("BOUL", Head::Base, eBaseTypeBoulder, true,
                          {EntityPart(),
                           Num("gravity", K::F32, 30.0),
                           Num("mass", K::F32, 1.0),
                           Num("bounce", K::F32, 0.5, 0.0, 1.0),
                           Num("friction", K::F32, 0.5, 0.0, 1.0),
                           Num("maxVel", K::F32, 50.0, 0.0),
                           Num("maxAngVel", K::F32, 10.0, 0.0),
                           Num("stickiness", K::F32, 0.0, 0.0),
                           Num("bounceDamp", K::F32, 0.0, 0.0, 1.0),
                           Num("flags", K::U32, 0),
                           Num("killtimer", K::F32, 0.0, 0.0),
                           Num("hitpoints", K::U32, 0),
                           Of("soundID", K::Hash),
                           Num("minSoundVel", K::F32, 0.0, 0.0),
                           Num("maxSoundVel", K::F32, 0.0, 0.0),
                           Num("fSphereRadius", K::F32, 0.5, 0.0),
                           Pad(3),
                           Num("uBoneIndex", K::U8, 0),
                           Num("fInitNonCollideTime", K::F32, 0.0, 0.0)}));
        // A volume: its bound's type (1 sphere, 2 box, 3 cylinder), centre
        // and shape (sphere: radius; box: upper and lower corners;
        // cylinder: radius and half height). The quick-cull data is made
        // when the scene is set up.
        {
            Field bound = Of("bound", K::Struct);
            Field shape = Of("shape", K::FloatSlots);
            shape.n = 6;
            bound.sub = {Pad(32), Req(Num("type", K::U8, 1, 1, 3)), Pad(3), V3("center"), shape, Pad(4)};
            v.push_back(Plain("VOLU", Head::Base, eBaseTypeVolume, true,
                              {Num("flags", K::U32, 0), bound, Num("rot", K::F32, 0.0), Num("xpivot", K::F32, 0.0),
                               Num("zpivot", K::F32, 0.0)}));
        }
        // Collision geometry: visible models paired with their collision
        // and camera-collision models.
        v.push_back(Plain("COLL", Head::None, 0, false,
                          {CountOf(K::Count32, "", "entries"),
                           RecordsOf("entries",
                                     {Req(Of("baseModel", K::Ref)), Of("colModel", K::Ref), Of("camcolModel", K::Ref)},
                                     4096)}));
        // Level-of-detail tables: per full-detail model, the distance past
        // which it is not drawn, bit 0 of the flags to ignore the entity's
        // scale, and up to three simpler models with the distances from
        // which each is used. A table that gives no no-render distance is
        // drawn at any distance: the game takes 0 as never drawn, so the
        // default is a distance no level reaches whose square (the game
        // squares it, scaled) stays a finite float.
        {
            Field dist = Of("lodDist", K::FloatSlots);
            dist.n = 3;
            v.push_back(Plain("LODT", Head::None, 0, false,
                              {CountOf(K::Count32, "", "tables"),
                               RecordsOf("tables",
                                         {Req(Of("baseBucket", K::Ref)),
                                          Num("noRenderDist", K::F32, kLodDrawAlways, 0.0),
                                          Num("flags", K::U32, 0, 0, 1), Slots("lodBucket", 3), dist},
                                         4096)}));
        }
        {
            // A cutscene manager: the cutscene stream it plays, its
            // subtitles, and up to 15 particle emitters each switched on
            // from startTime to endTime of cutscene time.
            Field start = Of("startTime", K::FloatSlots);
            start.n = 15;
            Field end = Of("endTime", K::FloatSlots);
            end.n = 15;
            v.push_back(Plain("CSNM", Head::Base, eBaseTypeCutsceneMgr, true,
                              {Req(Of("cutsceneAssetID", K::Ref)), Num("flags", K::U32, 0),
                               Num("interpSpeed", K::F32, 1.0), Of("uSubtitlesID", K::Ref), start, end,
                               Slots("emitID", 15)}));
        }
        {
            // Level particles. A particle system: its carried type word
            // ("parsType": the asset's own "type" names the kind), its parent system, its
            // texture, the group's priority and particle limit (0: none),
            // render type (0 sprite .. 6), blend indices (0 ZERO .. 10
            // SRCALPHASAT), flags (0x1 visible, 0x2 no aging, 0x8..0x40
            // pivots, 0x80 ordered tanks, 0x100 bright) and its commands
            // (CookParticles.h).
            Field cmd = RecordsOf("commands",
                                  {Req(Num("type", K::U32, 0, 0, 34)), Num("enabled", K::Bool, 1),
                                   Num("mode", K::U8, 0), Pad(2), Of("f", K::FloatSlots),
                                   Num("birthMode", K::U8, 0, 0, 6), Num("rows", K::U8, 1, 1, 16),
                                   Num("cols", K::U8, 1, 1, 16), Pad(1)},
                                  255);
            cmd.sub[4].n = 10;
            Kind pars = Plain("PARS", Head::Base, eBaseTypeParticleSystem, true,
                              {Num("parsType", K::U32, 0), Of("parentParSysID", K::Ref), Of("textureID", K::Ref), Pad(1),
                               Num("priority", K::U8, 0), Num("maxPar", K::U16, 0), Num("renderFunc", K::U8, 0, 0, 6),
                               Num("renderSrcBlendMode", K::U8, 4, 0, 10), Num("renderDstBlendMode", K::U8, 5, 0, 10),
                               Pad(5), Num("parFlags", K::U32, 1, 0, 0x1FF), cmd});
            pars.generate = pkgtool::CookParticleSystem;
            pars.transform = true; // the reader swaps the records by type
            v.push_back(pars);
            // A particle emitter: flags (0x1 on, 0x2 distance cull, 0x8
            // attach velocity, 0x10 attach visibility), its shape (0 point
            // .. 16) and the shape's seven numbers, its properties, the
            // object it emits from (or `pos`), the start velocity and the
            // cull distance (mode 3 culls beyond it, others within).
            // The shape's 28 bytes are "region" (seven numbers), or for the
            // volume shape (6) "volume" {"emit_volumeID"}, for the entity
            // bone (15) "bone" {"flags" 0x1 turn velocity, 0x2 turn offset,
            // 0x4 root y; "type" 0 .. 10; "bone"; "offset"; "radius";
            // "deflection"}, for the entity bound (16) "bound" {"flags",
            // "type" 0 volume / 1 edge, "expand", "deflection"}
            // (CookParticleEmitter.h).
            Field region = Of("region", K::FloatSlots);
            region.n = 7;
            Field volume = Of("volume", K::Struct);
            volume.sub = {Req(Of("emit_volumeID", K::Ref)), Pad(24)};
            Field bone = Of("bone", K::Struct);
            bone.sub = {Num("flags", K::U8, 0, 0, 7), Num("type", K::U8, 1, 0, 10), Num("bone", K::U8, 0, 0, 64),
                        Pad(1), V3("offset"), Num("radius", K::F32, 1.0), Num("deflection", K::F32, 0.0), Pad(4)};
            Field bound = Of("bound", K::Struct);
            bound.sub = {Num("flags", K::U8, 0, 0, 1), Num("type", K::U8, 0, 0, 1), Pad(2), Num("expand", K::F32, 0.0),
                         Num("deflection", K::F32, 0.0), Pad(16)};
            Kind pare = Plain("PARE", Head::Base, eBaseTypeParticleEmitter, true,
                              {Num("emit_flags", K::U8, 1, 0, 0x3B), Num("emit_type", K::U8, 0, 0, 16), Pad(2),
                               Req(Of("propID", K::Ref)), UnionOf({region, volume, bone, bound}),
                               Of("attachToID", K::Ref), V3("pos"), V3("vel"),
                               Num("vel_angle_variation", K::F32, 0.0, 0.0, 6.2832), Num("cull_mode", K::U32, 0),
                               Num("cull_dist_sqr", K::F32, 0.0, 0.0)});
            pare.generate = pkgtool::CookParticleEmitter;
            v.push_back(pare);
            // Emitter properties: the system fed and the interpolated
            // birth values, each {"val": [A, B], "interp": mode 0 .. 7,
            // "freq", "oofreq"}; colours 0 .. 255 as "r", "g", "b", "a".
            auto interp = [](const char* name) {
                Field f = Of(name, K::Struct);
                Field val = Of("val", K::FloatSlots);
                val.n = 2;
                f.sub = {val, Num("interp", K::U32, 0, 0, 7), Num("freq", K::F32, 0.0), Num("oofreq", K::F32, 0.0)};
                return f;
            };
            auto colour = [&](const char* name) {
                Field f = Of(name, K::Struct);
                f.sub = {interp("r"), interp("g"), interp("b"), interp("a")};
                return f;
            };
            v.push_back(Plain("PARP", Head::Base, eBaseTypeParticleEmitterProps, false,
                              {Req(Of("parSysID", K::Ref)), interp("rate"), interp("life"), interp("size_birth"),
                               interp("size_death"), colour("color_birth"), colour("color_death"), interp("vel_scale"),
                               interp("vel_angle"), V3("vel"), Num("emit_limit", K::U32, 0),
                               Num("emit_limit_reset_time", K::F32, 0.0)}));
        }
        {
            // A player's entity: its entity record, its links, then the
            // light kit its models take.
            Kind k = Plain("PLYR", Head::Base, eBaseTypePlayer, true, {EntityPart()});
            k.afterLinks = {Of("lightKitID", K::Ref)};
            v.push_back(k);
        }
        v.push_back(Plain("EGEN", Head::Base, eBaseTypeEGenerator, true,
                          {EntityPart(), V3("src_dpos"), Num("damage_type", K::U8, 0), Num("flags", K::U8, 0, 0, 1),
                           Pad(2), Num("ontime", K::F32, 0.0, 0.0), Of("onAnimID", K::Ref)}));
        // A trigger volume: the entity record (subtype 0 box, 1 sphere,
        // 2 cylinder, 3 circle, 4 quad, 5 flat box), the shape's points
        // (box: opposite corners p0 and p1; sphere: centre p0, radius p1's
        // x), the one-way direction and the flags. A camera transition
        // volume (flag 0x1000) holds its control curve and its two cameras
        // where a one-way trigger holds its direction, a no-enter volume
        // its safe area's centre. Watch links and jump flags are checked
        // by CookTrigger.h.
        Field camTransition = Of("camTransition", K::Struct);
        camTransition.sub = {Req(Of("curveID", K::Ref)), Req(Of("cameraAID", K::Ref)), Req(Of("cameraBID", K::Ref))};
        Kind trig = Plain("TRIG", Head::Base, eBaseTypeTrigger, true,
                          {EntityPart(), V3("p0"), V3("p1"), V3("p2"), V3("p3"),
                           UnionOf({V3("direction"), camTransition, V3("safeAreaCenter")}), Num("flags", K::U16, 0),
                           Num("safeAreaRadius", K::U16, 0)});
        trig.generate = pkgtool::CookTrigger;
        v.push_back(trig);
        // A platform: the entity record (its subtype the platform type), the
        // platform data ("plat": type 0 extend/retract ... 13 FM, the flags: 0x1
        // shakes when ridden, 0x4 solid, 0x8 faces the camera, 0x10 faces
        // the player, then the data of its type) and its motion (type 0
        // extend/retract, 1 orbit, 2 spline, 3 move points, 4 mechanism,
        // 5 pendulum, 6 none; flags 0x4 waits for "Run"). Forms that do not
        // fit the type are refused by CookPlatform.h.
        {
            Field jmph = Of("jmph", K::FloatSlots);
            jmph.n = 3;
            Field orient = Of("orient", K::FloatSlots);
            orient.n = 6;
            auto S = [](const char* name, std::vector<Field> sub) {
                Field f = Of(name, K::Struct);
                f.sub = std::move(sub);
                return f;
            };
            Field platData = UnionOf(
                {Pad(56), S("cb", {Num("speed", K::F32, 0.0), Pad(52)}),
                 S("fall", {Num("speed", K::F32, 0.0), Of("bustModelID", K::Ref), Pad(48)}),
                 S("fr", {Num("fspeed", K::F32, 0.0), Num("rspeed", K::F32, 0.0), Num("ret_delay", K::F32, 0.0, 0.0),
                          Num("post_ret_delay", K::F32, 0.0, 0.0), Pad(40)}),
                 S("ba", {Num("warningTime", K::F32, 0.0, 0.0), Num("collapseIdleTime", K::F32, 0.0, 0.0),
                          Num("breakflags", K::U32, 0), Num("collisionOffTime", K::F32, 0.0, 0.0), Pad(40)}),
                 S("sb", {jmph, Num("jmpbounce", K::F32, 0.0), Slots("animID", 3), V3("jmpdir", 0, 1, 0),
                          Num("springflags", K::U32, 0), Pad(12)}),
                 S("teet", {Num("itilt", K::F32, 0.0), Num("maxtilt", K::F32, 0.5, 0.0, 3.1416),
                            Num("invmass", K::F32, 10.0), Of("soundGroupCreak", K::Hash), Of("soundGroupEnd", K::Hash),
                            Pad(36)}),
                 S("paddle", {Num("startOrient", K::S32, 0, 0, 5), Num("countOrient", K::S32, 1, 1, 6),
                              Num("orientLoop", K::F32, 0.0), orient, Num("paddleFlags", K::U32, 0),
                              Num("rotateSpeed", K::F32, 90.0), Num("accelTime", K::F32, 0.0, 0.0),
                              Num("decelTime", K::F32, 0.0, 0.0), Num("hubRadius", K::F32, 0.0, 0.0)})});
            Field motionData = UnionOf(
                {Pad(56),
                 S("er", {V3("ret_pos"), V3("ext_dpos"), Num("ext_tm", K::F32, 1.0, 0.0), Num("ext_wait_tm", K::F32, 0.0, 0.0),
                          Num("ret_tm", K::F32, 1.0, 0.0), Num("ret_wait_tm", K::F32, 0.0, 0.0), Pad(16)}),
                 S("orbit", {V3("center"), Num("w", K::F32, 1.0), Num("h", K::F32, 1.0),
                             Num("period", K::F32, 1.0, 0.001), Pad(32)}),
                 S("spline", {Req(Of("spline_id", K::Ref)), Num("speed", K::F32, 1.0), Num("lean_modifier", K::F32, 0.0),
                              Pad(44)}),
                 S("mp", {Num("flags", K::U32, 0, 0, 1), Req(Of("mp_id", K::Ref)), Num("speed", K::F32, 1.0), Pad(44)}),
                 S("mech", {Num("type", K::U8, 0, 0, 6), Num("flags", K::U8, 0, 0, 3), Num("sld_axis", K::U8, 1, 0, 2),
                            Num("rot_axis", K::U8, 1, 0, 2), Num("scale_axis", K::U8, 0, 0, 6), Pad(3),
                            Num("sld_dist", K::F32, 0.0), Num("sld_tm", K::F32, 1.0, 0.0),
                            Num("sld_acc_tm", K::F32, 0.0, 0.0), Num("sld_dec_tm", K::F32, 0.0, 0.0),
                            Num("rot_dist", K::F32, 0.0), Num("rot_tm", K::F32, 1.0, 0.0),
                            Num("rot_acc_tm", K::F32, 0.0, 0.0), Num("rot_dec_tm", K::F32, 0.0, 0.0),
                            Num("ret_delay", K::F32, 0.0, 0.0), Num("post_ret_delay", K::F32, 0.0, 0.0),
                            Num("scale_amount", K::F32, 0.0), Num("scale_duration", K::F32, 0.0, 0.0)}),
                 S("pen", {Num("flags", K::U8, 0), Num("plane", K::U8, 0, 0, 2), Pad(2), Num("len", K::F32, 1.0),
                           Num("range", K::F32, 0.5), Num("period", K::F32, 2.0, 0.001), Num("phase", K::F32, 0.0),
                           Pad(36)})});
            Field motion = S("motion", {Num("type", K::U8, 6, 0, 6), Num("use_banking", K::U8, 0),
                                        Num("flags", K::U16, 0), motionData});
            Field platform = S("plat", {Num("type", K::U8, 0, 0, 13), Pad(1), Num("flags", K::U16, 0), platData});
            Kind plat = Plain("PLAT", Head::Base, eBaseTypePlatform, true, {EntityPart(), platform, motion});
            plat.generate = pkgtool::CookPlatform;
            v.push_back(plat);
            // A pendulum: the entity record and a pendulum motion (type 5); its
            // swoosh notices go out on its links. Checked by CookPlatform.h.
            Kind pend = Plain("PEND", Head::Base, eBaseTypePendulum, true, {EntityPart(), motion});
            pend.generate = pkgtool::CookPendulum;
            v.push_back(pend);
            // A button: the entity record, the model shown while pressed,
            // the activation (0 press and reset, 1 hold), whether it comes up
            // by itself after the delay, who presses it (0x1 hits, 0x2 hits
            // from behind, 0x400 the player standing on it) and its travel,
            // a returning mechanism. Checked by CookButton.h.
            Kind butn = Plain("BUTN", Head::Base, eBaseTypeButton, true,
                              {EntityPart(), Of("modelPressedInfoID", K::Ref), Num("actMethod", K::U32, 0, 0, 1),
                               Num("initButtonState", K::S32, 0), Num("isReset", K::S32, 0, 0, 1),
                               Num("resetDelay", K::F32, 0.0, 0.0), Num("buttonActFlags", K::U32, 0x400), motion});
            butn.generate = pkgtool::CookButton;
            v.push_back(butn);
            // A simple object: the entity record, the animation speed and
            // state (kept, not read), its collision type (0 none, 2 static,
            // 4 dynamic) and flags (0x1 fast animation, 0x2 faces the camera,
            // 0x4 faces the player, 0x10 upright while facing, 0x20 special
            // collision). A track-physics object holds 60 bytes of its own
            // before its links. Checked by CookSimple.h.
            std::vector<Field> simp = {EntityPart(), Num("animSpeed", K::F32, 1.0), Num("initAnimState", K::U32, 0),
                                       Num("collType", K::U8, 2), Num("simpleFlags", K::U8, 0, 0, 0x3F), Pad(2)};
            Kind simpKind = Plain("SIMP", Head::Base, eBaseTypeStatic, true, simp);
            simpKind.generate = pkgtool::CookSimple;
            v.push_back(simpKind);
            std::vector<Field> trck = simp;
            trck.push_back(Pad(60));
            Kind trckKind = Plain("TRCK", Head::Base, eBaseTypeTrackPhysics, true, trck);
            trckKind.generate = pkgtool::CookSimple;
            v.push_back(trckKind);
        }
        // A destructible ('DSTR', named after its owner's model plus
        // "_destruct"): its own id, the hit points that count as 100 %, the
        // hit types it takes (0x2 all) and refuses, what it would drop, the
        // launch and flight bits (0x1 flies, 0x2 hits what it meets, 0x8
        // spares players at first), 0x2 counts in the combo, its idle sound,
        // the respawn time (0 never), then its states in order, each lasting
        // while the damage stays below its percent (100 marks a wreck that
        // stays), with its model, debris, sounds, rumble, fire bits and
        // animations. Checked by CookPlatform.h.
        {
            Kind dstr = Plain(
                "DSTR", Head::None, 0, false,
                {Of("id", K::Ref), CountOf(K::Count32, "", "states"), Req(Num("hit_points", K::U32, 1, 1)),
                 Num("hit_filter", K::U32, 2), Num("hit_filter_excluded", K::U32, 0), Num("healthPoints", K::U32, 0),
                 Num("expPoints", K::U32, 0), Num("healthChance", K::F32, 0.0, 0.0, 100.0),
                 Num("expChance", K::F32, 0.0, 0.0, 100.0), Num("launch_flag", K::U32, 0, 0, 1),
                 Num("behaviour", K::U32, 0, 0, 15), Num("flags", K::U32, 0), Of("soundgroupidleID", K::Hash),
                 Num("respawn", K::F32, 0.0, 0.0), Num("target_priority", K::U8, 0), Pad(3),
                 Req(AtLeast(RecordsOf("states",
                           {Req(Num("percent", K::U32, 100, 0, 100)), Req(Of("modelID", K::Ref)), Of("shrapnelID", K::Ref),
                            Of("shrapnelhitID", K::Ref), Of("soundgroupidleID", K::Hash), Of("soundgroupfxID", K::Ref),
                            Of("soundgrouphitID", K::Hash), Of("soundgroupfxIDswitch", K::Ref),
                            Of("soundgrouphitIDswitch", K::Hash), Of("rumbleIDhit", K::Ref), Of("rumbleIDswitch", K::Ref),
                            Num("fx_flags", K::U32, 0, 0, 15), CountOf(K::Count32, "", "animations"),
                            ListOf(K::RefList, "animations", 64)},
                           64), 1))});
            dstr.align = 4;
            dstr.transform = true;
            dstr.generate = pkgtool::CookDestructible;
            v.push_back(dstr);
        }
        // A zip line: its dismount type, where it starts, the hang length, the
        // spline it slides along, the entity it is bound to (none: 0), its
        // speed and flags.
        v.push_back(Plain("ZLIN", Head::Base, eBaseTypeZipLine, true,
                          {Num("dismount_type", K::U8, 0), Pad(3), V3("position"),
                           Num("hang_length", K::F32, 1.0, 0.0), Req(Of("startSplineID", K::Ref)),
                           Of("boundEntityID", K::Ref), Num("speed", K::F32, 10.0, 0.0), Num("flags", K::U32, 0)}));
        // A player-location platform connector: the platform that takes the
        // matrix of the player or NPC each frame.
        v.push_back(Dynamic("logic:Player Location Platform Connector", 1,
                            {Req(Of("platformId", K::Ref)), Req(Of("playerId", K::Ref))}));
        // A shrapnel burst ('SHRP'): the frag count, the name of a custom
        // spawn routine (none here) and the runtime slot of the routine, then
        // the frags back to back. The cooker writes flying model pieces
        // (type 4): the record's id inside the burst, the ids of earlier
        // records supplying parent models 0 and 1 (0: the caller's model),
        // lifetime and delay, the piece's model, its locations (launch point,
        // velocity and its spread, spin and its spread, initial angles; each
        // a type 0..5, bone index, offset and jitter radius), restitution,
        // bounces (-1 unlimited), flags, the burst left where it ends, its
        // scales, gravity and the light it carries (flag 0x4000).
        {
            auto loc = [](const char* name) {
                Field f = Of(name, K::Struct);
                f.sub = {Num("type", K::U32, 0, 0, 5), Num("index", K::S32, 0), V3("offset"), Pad(16),
                         Num("rand_radius", K::F32, 0.0, 0.0)};
                return f;
            };
            Field light = Of("light", K::Struct);
            light.sub = {Num("r", K::F32, 1.0), Num("g", K::F32, 1.0), Num("b", K::F32, 1.0), Num("a", K::F32, 1.0),
                         Num("radius", K::F32, 0.0, 0.0), Num("fadeUpTime", K::F32, 0.0, 0.0),
                         Num("fadeDownTime", K::F32, 0.0, 0.0), Num("duration", K::F32, 0.0, 0.0)};
            Kind shrp = Plain(
                "SHRP", Head::None, 0, false,
                {CountOf(K::Count32, "", "frags"), Of("shrapnelID", K::Hash), Pad(4),
                 RecordsOf("frags",
                           {Fixed(4), Req(Num("id", K::U32, 0, 1)), Num("parent0", K::U32, 0),
                            Num("parent1", K::U32, 0), Num("lifetime", K::F32, 1.0, 0.0), Num("delay", K::F32, 0.0, 0.0),
                            Req(Of("modelInfoID", K::Ref)), Pad(4), loc("launch"), loc("vel"), loc("velPlusMinus"),
                            loc("rot"), loc("rotPlusMinus"), loc("initRot"), Num("bounce", K::F32, 0.5, 0.0),
                            Num("maxBounces", K::S32, -1), Num("flags", K::U32, 0), Of("childID", K::Ref), Pad(4),
                            Num("minScale", K::F32, 1.0), Num("maxScale", K::F32, 1.0), Pad(8),
                            Num("gravity", K::F32, 10.0), light},
                           256)});
            shrp.align = 4;
            shrp.transform = true;
            v.push_back(shrp);
        }
        {
            // A burst of the other frag kinds ("SHRP:frags", CookShrapnel.h):
            // each frag names its kind (2 another burst, 3 a particle spray,
            // 5 lightning, 6 a sound, 8 an explosion, 9 a screen warp, 10
            // fire, 11 a light, 12 smoke puffs, 13 a goo drop) and the fields
            // that kind reads; the rest stay 0.
            auto loc = [](const char* name) {
                Field f = Of(name, K::Struct);
                f.sub = {Num("type", K::U32, 0, 0, 5), Num("index", K::S32, 0), V3("offset"), Pad(16),
                         Num("rand_radius", K::F32, 0.0, 0.0)};
                return f;
            };
            Field light = Of("light", K::Struct);
            light.sub = {Num("r", K::F32, 1.0), Num("g", K::F32, 1.0), Num("b", K::F32, 1.0), Num("a", K::F32, 1.0),
                         Num("radius", K::F32, 0.0, 0.0), Num("fadeUpTime", K::F32, 0.0, 0.0),
                         Num("fadeDownTime", K::F32, 0.0, 0.0), Num("duration", K::F32, 0.0, 0.0)};
            Kind frags = Plain(
                "SHRP:frags", Head::None, 0, false,
                {CountOf(K::Count32, "", "frags"), Of("shrapnelID", K::Hash), Pad(4),
                 RecordsOf("frags",
                           {Req(Num("kind", K::U32, 0, 2, 13)), Req(Num("id", K::U32, 0, 1)), Num("parent0", K::U32, 0),
                            Num("parent1", K::U32, 0), Num("lifetime", K::F32, 1.0, 0.0), Num("delay", K::F32, 0.0, 0.0),
                            Of("burstID", K::Ref), Of("emitterID", K::Ref), Of("soundID", K::Ref),
                            Of("dropModelID", K::Ref), Of("splatModelID", K::Ref), Of("splatBurstID", K::Ref),
                            Of("type", K::Hash), loc("loc"), loc("end"), loc("vel"), Num("flags", K::U32, 0),
                            Num("radius", K::F32, 0.0, 0.0), Num("duration", K::F32, 0.0, 0.0),
                            Num("intensity", K::F32, 1.0), Num("freq", K::F32, 1.0),
                            Num("repeat_delay", K::F32, 0.0, 0.0), Num("rate", K::F32, 0.0, 0.0),
                            Num("scale", K::F32, 1.0, 0.0), Num("fuel", K::F32, 0.0, 0.0), Num("heat", K::F32, 0.0, 0.0),
                            Num("minScale", K::F32, 1.0, 0.0), Num("maxScale", K::F32, 1.0, 0.0), light,
                            Num("damage", K::F32, 0.0, 0.0), Num("knockback", K::F32, 0.0, 0.0),
                            Num("height", K::F32, 0.0, 0.0), V3("boundCenter"), Num("boundRadius", K::F32, 0.0, 0.0),
                            Num("custom_flags", K::U32, 0)},
                           256)});
            frags.align = 4;
            frags.transform = true;
            frags.generate = pkgtool::CookShrapnelFrags;
            v.push_back(frags);
        }
        {
            Kind k = Plain("SPLN", Head::Base, eBaseTypeSpline, false,
                           {Req(Num("degree", K::S32, 3, 0, 4)), CountOf(K::MaxIndex, "", "knots"),
                            CountOf(K::MaxIndex, "", "control"), Pad(8), ListOf(K::Vec3s, "control", 4096),
                            ListOf(K::Floats, "knots", 4096)});
            v.push_back(k);
        }
        // A camera curve: version 4 (one byte), the camera it runs (0 point
        // of interest, 1 rail), the player and camera curves, and the beads
        // tying a parameter on one to a parameter on the other with the
        // camera settings of the stretch they start (0: the default).
        v.push_back(Plain("CCRV", Head::Base, eBaseTypeCameraCurve, true,
                          {Num("version", K::U8, 4, 4, 4), Pad(3), Num("cameraType", K::S32, 1, 0, 1),
                           Num("flags", K::U32, 0), Num("transitionType", K::S32, 0),
                           Num("transitionTime", K::F32, 0.0, 0.0), Req(Of("playerCurve", K::Ref)),
                           Req(Of("cameraCurve", K::Ref)), CountOf(K::Count32, "", "beads"),
                           RecordsOf("beads",
                                     {Req(Num("playerU", K::F32, 0.0, 0.0, 1.0)),
                                      Req(Num("cameraU", K::F32, 0.0, 0.0, 1.0)), Num("distanceAdjust", K::F32, 0.0),
                                      Num("pitchOffset", K::F32, 0.0), Num("targetRadius", K::F32, 0.0),
                                      Num("targetMarginAngle", K::F32, 0.0), Num("leadOffset", K::F32, 0.0),
                                      Num("yOffset", K::F32, 0.0), Num("nearWallAdjust", K::F32, 0.0),
                                      Num("farWallAdjust", K::F32, 0.0)},
                                     4096)}));
        v.push_back(Plain("SPLP", Head::Base, eBaseTypeSplinePath, false,
                          {Num("exclusive", K::Bool, 0), Pad(1), Num("has_hover", K::Bool, 0), Pad(1),
                           CountOf(K::Count16, "", "forward"), CountOf(K::Count16, "", "backward"),
                           Num("speed", K::F32, 1.0, 0.0), Num("hover_time", K::F32, 0.0, 0.0), V3("hover_point"),
                           Req(Of("spline_id", K::Ref)), Pad(8), ListOf(K::RefList, "forward", 0xFFFF),
                           ListOf(K::RefList, "backward", 0xFFFF)}));
        {
            Kind k = Plain("MINF", Head::None, 0, false,
                           {Fixed(XMODELINFO_MAGIC), CountOf(K::Count32, "", "instances"), Of("AnimTableID", K::Ref), Of("CombatID", K::Ref),
                            Of("BrainID", K::Hash), RecordsOf("instances", ModelInstFields(), 255),
                            Of("params", K::Params)});
            v.push_back(k);
        }
        {
            Field pipe = Of("Pipe", K::Struct);
            pipe.sub = {Num("Flags", K::U32, 0), Num("Layer", K::U8, 0), Num("AlphaDiscard", K::U8, 0), Pad(2)};
            v.push_back(Plain("PIPT", Head::None, 0, false,
                              {CountOf(K::Count32, "", "entries"),
                               RecordsOf("entries",
                                         {Req(Of("ModelHashID", K::Ref)), Num("SubObjectBits", K::U32, 0xFFFFFFFF),
                                          pipe},
                                         4096)}));
        }
        {
            Kind k = Plain("TEXT", Head::None, 0, false, {Req(Of("text", K::Text))});
            k.align = 4;
            v.push_back(k);
        }
        {
            Kind k = Plain("BINK", Head::None, 0, false,
                           {Num("width", K::U32, 160, 8, 1024), Num("height", K::U32, 120, 8, 1024),
                            Num("frames", K::U32, 16, 1, 1000), Num("stream", K::Bool, 0)});
            k.movie = true;
            v.push_back(k);
        }
        {
            // A generated model: a box of the given half sizes along x, y
            // and z, or a bar of two skinned bones ("shape": "skinned bar")
            // textured with the texture named by "texture", its materials'
            // alpha "alpha" (255 opaque); a box's material colour "color"
            // (red, green, blue, 0 to 255). A "plane" is a flat square grid
            // in xz of the half sizes x and z, facing up, its texture
            // coordinates running from 0 to "uvSpan". A box's "offset"
            // moves it off the model's origin. A "dome" is a sky: a sphere of
            // radius size's x facing its centre, unlit, in "color". A
            // "figure" is the generated skinned figure, sized by "scale". A
            // "ring" is a flat band facing up between the radii size's z and
            // size's x, unlit, in "color" (CookRing.h). A "door" frames an
            // opening size's x either side of the origin and size's y high,
            // size's z deep, under a sign showing "texture" (CookDoor.h).
            Kind k = Plain("MODL", Head::None, 0, false,
                           {Of("shape", K::Text), Within(V3("size", 0.5f, 0.5f, 0.5f), 0.0, 3.0e38),
                            Of("texture", K::Text), Num("alpha", K::U32, 255, 0, 255), V3("color", 255, 255, 255),
                            Num("lit", K::Bool, 0), Num("uvSpan", K::F32, 1.0, 0.0001, 1000.0), V3("offset"),
                            Num("scale", K::F32, 1.0, 0.01, 100.0)});
            k.model = true;
            k.layer = PKR_LTYPE_MODEL;
            v.push_back(k);
        }
        {
            // An animation table (tools/pack/CookAtbl.h).
            Kind k = Plain(
                "ATBL", Head::None, 0, false,
                {Of("construct", K::Hash), ListOf(K::RefList, "raws", 1024),
                 RecordsOf("files", {Num("flags", K::U32, 0), Num("duration", K::F32, -1), Num("timeOffset", K::F32, -1),
                                     Num("width", K::U16, 1, 1, 255), Num("height", K::U16, 1, 1, 255),
                                     ListOf(K::RefList, "raws", 1024)}),
                 RecordsOf("states",
                           {Req(Of("state", K::Hash)), Num("file", K::U32, 0), Num("speed", K::F32, 1.0),
                            Of("subState", K::Hash), Of("subStateCode", K::Text), Num("subStateNumber", K::U32, 0),
                            Num("subStateCount", K::U32, 0),
                            RecordsOf("effects", {Num("start", K::F32, 0), Num("end", K::F32, 0),
                                                  Num("flags", K::U8, 1), Num("type", K::U8, 1, 0, 2),
                                                  Num("probability", K::U8, 100, 0, 100), Of("sound", K::Hash)})})});
            k.animTable = true;
            k.transform = true;
            k.align = 4;
            v.push_back(k);
        }
        {
            // A generated texture dictionary of one checker texture: its
            // name inside the dictionary, its size in texels (a power of two).
            // Pattern "solid" is one flat `color`; "glyphs_futura",
            // "glyphs_qv" and "glyphs_codepage" are the fonts' 256 x 256
            // glyph textures; "label" is a door's sign of 64 x 32 texels
            // bearing `text` (lines split at '|', CookDoor.h).
            Kind k = Plain("RWTX", Head::None, 0, false,
                           {Req(Of("texture", K::Text)), Num("size", K::U32, 32, 4, 256), Of("pattern", K::Text),
                            V3("color", 255.0f, 255.0f, 255.0f), Of("text", K::Text)});
            k.texture = true;
            k.layer = PKR_LTYPE_TEXTURE;
            v.push_back(k);
        }
        {
            // Generated animation data: an SKB animation of `bones` bones
            // over `frames` frames, bone `bone` turning by `angle` degrees
            // about `axis` through `pivot` and moving by `move` from
            // `offset` (there and back with `swing`; with `hold` the whole
            // turn and move on every frame, a pose), or each bone of
            // `moves` so; morph targets of the box model of half
            // sizes `size`, one per scale in `scales`; a morph sequence of
            // `model` over the targets of `targets`, its `keys` giving the
            // targets' weights (1 = whole) at each time.
            Kind k = Plain("ANIM", Head::None, 0, false,
                           {Num("bones", K::U32, 2, 2, 100), Num("frames", K::U32, 31, 2, 32767),
                            Num("bone", K::U32, 1, 0, 99), V3("offset"), V3("axis", 0, 0, 1),
                            Num("angle", K::F32, 0.0, -360.0, 360.0), V3("move"), Num("swing", K::Bool, 0),
                            V3("pivot"), Num("hold", K::Bool, 0),
                            RecordsOf("moves", {Num("bone", K::U32, 1, 0, 99), V3("offset"), V3("axis", 0, 0, 1),
                                                Num("angle", K::F32, 0.0, -360.0, 360.0), V3("move"),
                                                Num("swing", K::Bool, 0), V3("pivot"), Num("hold", K::Bool, 0)})});
            k.transform = true;
            k.align = 4;
            k.generate = CookSkbAnimation;
            v.push_back(k);
            k = Plain("MPHT", Head::None, 0, false,
                      {V3("size", 0.5f, 0.5f, 0.5f), Req(ListOf(K::Floats, "scales", 64))});
            k.align = 4;
            k.generate = CookMorphTargets;
            v.push_back(k);
            k = Plain("MPSQ", Head::None, 0, false,
                      {Req(Of("model", K::Ref)), Req(Of("targets", K::Ref)),
                       Req(RecordsOf("keys", {Req(Num("time", K::F32, 0.0, 0.0, 3600.0)), Of("weights", K::Param4)},
                                     256))});
            k.fourcc = xFourCC("ANIM");
            k.transform = true;
            k.align = 4;
            k.generate = CookMorphSequence;
            v.push_back(k);
        }
        {
            // A generated world section (CookJsp.cpp): "shape" "room" (a
            // closed box seen from inside, its floor lightmapped with the
            // texture named by "lightmap"), "box" (seen from outside) or
            // "ramp" (a wedge seen from outside, sloping down toward +x),
            // centred on "pos" with half sizes "size", textured with
            // "texture"; a room's "pit" (x, y, z) leaves the floor cell
            // under that point open. Written as two assets: its clump
            // stream, then its info stream under the section's name.
            Kind k = Plain("JSP ", Head::None, 0, false,
                           {Req(Of("shape", K::Text)), V3("pos"),
                            Within(V3("size", 1.0f, 1.0f, 1.0f), 0.0, kMaxSectionHalfSize, true), Of("texture", K::Text),
                            Of("lightmap", K::Text), V3("pit")});
            k.jsp = true;
            k.layer = PKR_LTYPE_BSP;
            k.align = 4;
            v.push_back(k);
        }
        v.push_back(Plain("ENV ", Head::Base, eBaseTypeEnv, true,
                          {Of("bspAssetID", K::Ref), Of("startCameraAssetID", K::Ref), Num("climateFlags", K::U32, 0),
                           Num("climateStrengthMin", K::F32, 0.0), Num("climateStrengthMax", K::F32, 0.0),
                           Of("bspLightKit", K::Ref), Of("objectLightKit", K::Ref), Num("flags", K::U32, 0),
                           Of("bspCollisionAssetID", K::Ref), Of("bspFXAssetID", K::Ref), Of("bspCameraAssetID", K::Ref),
                           Of("bspMapperID", K::Ref), Of("bspMapperCollisionID", K::Ref), Of("bspMapperFXID", K::Ref),
                           Num("loldHeight", K::F32, 0.0), V3("minBounds"), V3("maxBounds")}));
        v.push_back(Dynamic("JSP Extra Data", 1, {Req(Of("jspID", K::Ref)), Req(Of("groupID", K::Ref))}));
        // The level's parameters. Its extra idles for the third idle follow
        // the fixed record (88 bytes past the head); the fourth idle takes
        // none here.
        v.push_back(Dynamic("Property:Scene", 1,
                            {CountOf(K::Count32, "idle03ExtraCount", "idle03Extras"), Fixed(88), Fixed(0), Fixed(0),
                             Num("bombCount", K::U8, 20), Num("extraIdleDelay", K::U8, 5), Num("hdrGlow", K::U8, 10),
                             Num("hdrDarken", K::U8, 80), Of("defaultMusic", K::Hash), Num("flags", K::U32, 0),
                             Num("waterTileWidth", K::F32, 0.0), Num("lodFadeDistance", K::F32, 4.0),
                             Num("waterTileOffsetX", K::F32, 0.0), Num("waterTileOffsetZ", K::F32, 0.0),
                             Num("numCheckpoints", K::U8, 0), Pad(3), Num("grassDistFade", K::F32, 0.0),
                             Num("grassDistCull", K::F32, 0.0), Num("piggybank", K::U32, 0),
                             Num("maxAnimationMem", K::U32, 0), Num("maxArtMem", K::U32, 0),
                             Num("maxDesignMem", K::U32, 0), Num("maxProgrammingMem", K::U32, 0), Pad(12),
                             ListOf(K::RefList, "idle03Extras", 36)}));
        v.push_back(Dynamic("Checkpoint", 1,
                            {Req(Num("number", K::U32, 1, 1, 255)), Of("triggerID", K::Ref), Of("scriptID", K::Ref),
                             Of("cameraID", K::Ref), Req(Of("pointerWixID", K::Ref)), Of("pointerGlacivoID", K::Ref)}));
        // A raft track: the track's entities and the fast track's (a group
        // of statics and platforms, or one of them) and the ball's speed
        // limits on them.
        v.push_back(Dynamic("RaftTrack", 1,
                            {Of("track", K::Ref), Of("fastTrack", K::Ref), Num("minSpeed", K::F32, 20.5, 0.0, 1000.0),
                             Num("normSpeed", K::F32, 22.5, 0.0, 1000.0), Num("maxSpeed", K::F32, 25.0, 0.0, 1000.0)}));
        v.push_back(Dynamic("logic:Task", 2,
                            {Of("checkpointID", K::Ref), Num("required", K::Bool, 1), Pad(3),
                             Num("initialAvailability", K::S32, 1, 0, 1), Slots("requiredTask", 16)}));
        v.push_back(Dynamic("logic:Mission", 2,
                            {Slots("requiredMission", 4), Num("initialLockStatus", K::S32, 1, 0, 2),
                             Num("onceOnly", K::Bool, 0), Num("loadInSlot", K::U8, 0), Pad(2), Slots("task", 16),
                             Num("externalLoadID", K::U32, 0)}));
        v.push_back(Dynamic("logic:Function Generator", 1,
                            {Req(Num("startCycleWidth", K::F32, 1.0, 0.0)), Num("middleCycleWidth", K::F32, 1.0, 0.0),
                             Num("endCycleWidth", K::F32, 1.0, 0.0), Req(Num("startPulseWidth", K::F32, 0.5, 0.0)),
                             Num("middlePulseWidth", K::F32, 0.5, 0.0), Num("endPulseWidth", K::F32, 0.5, 0.0),
                             Num("middleTime", K::F32, 0.0, 0.0), Num("endTime", K::F32, 0.0, 0.0),
                             Num("middleEnabled", K::Bool, 0), Num("endEnabled", K::Bool, 0), Pad(2)}));
        v.push_back(Dynamic("game_object:BoulderGenerator", 1,
                            {Req(Of("object", K::Ref)), V3("offset"), Num("offsetRand", K::F32, 0.0, 0.0),
                             V3("initvel"), Num("velAngleRand", K::F32, 0.0, 0.0),
                             Num("velMagRand", K::F32, 0.0, 0.0), V3("rotation"), Num("flags", K::U32, 0, 0, 1)}));
        v.push_back(Dynamic("logic:reference", 1, {Of("initial", K::Ref)}));
        v.push_back(Dynamic("effect:Rumble", 3,
                            {Num("time", K::F32, 0.0, 0.0, 3600.0), Num("intensity", K::F32, 1.0, 0.0, 1.0),
                             Of("id", K::Hash), Num("priority", K::U8, 0),
                             // The record's `type`; the source's own "type" names the asset type.
                             Num("record.type", K::U8, 0, 0, 4),
                             Num("rumbleInPause", K::Bool, 0), Pad(1), Num("param1", K::F32, 0.0),
                             Num("param2", K::F32, 0.0), Num("shakeMagnitude", K::F32, 0.0, 0.0),
                             Num("shakeCycleMax", K::F32, 0.0, 0.0), Num("shakeRotationalMagnitude", K::F32, 0.0, 0.0),
                             Num("shakeY", K::Bool, 0), Pad(3)}));
        v.push_back(Dynamic("effect:Rumble Box Emitter", 1,
                            {Req(Of("effectID", K::Ref)), V3("minCorner"), V3("maxCorner"),
                             Num("onlyOnFloor", K::Bool, 0), Pad(3)}));
        // Flame emitters: a row of flames in a box (flags 1 ground, 2
        // visible, 4 ground cards, 8 short cards), riding driverID.
        v.push_back(Dynamic("game_object:flame_emitter", 5,
                            {Num("flags", K::U32, 2, 0, 15), V3("loc"), V3("dir"), V3("scale", 1.0f, 1.0f, 1.0f),
                             Num("heat_random", K::F32, 0.0, 0.0), Num("damage", K::F32, 1.0, 0.0),
                             Num("damageBoxHeightRatio", K::F32, 0.5, 0.0, 1.0), Num("knockback", K::F32, 0.0, 0.0),
                             Of("soundID", K::Ref), Of("driverID", K::Ref)}));
        // The super laser: a beam from one marker to another on each On.
        v.push_back(Dynamic("effect:uber_laser", 1,
                            {Req(Of("marker_start_id", K::Ref)), Req(Of("marker_end_id", K::Ref)),
                             Num("time", K::F32, 0.0)}));
        // Vent types name the idle, warning and damage emitters and sound
        // groups; vents (flags 1 break boulders, 2 the timer runs the cycle,
        // 4 the designers' mark) blast the box between the two corners.
        v.push_back(Dynamic("game_object:VentType", 1,
                            {Of("idleEmitterID", K::Ref), Of("idleSoundGroupID", K::Ref),
                             Of("warningEmitterID", K::Ref), Of("warningSoundGroupID", K::Ref),
                             Of("damageEmitterID", K::Ref), Of("damageSoundGroupID", K::Ref)}));
        v.push_back(Dynamic("game_object:Vent", 1,
                            {Req(Of("ventTypeID", K::Ref)), V3("location"), V3("direction"),
                             V3("damageBoxLower", -0.5f, 0.0f, -0.5f), V3("damageBoxUpper", 0.5f, 2.0f, 0.5f),
                             Num("boulderInfluence", K::F32, 0.0, 0.0), Num("flags", K::U32, 2, 0, 7),
                             Num("idleTime", K::F32, 2.0, 0.0), Num("warningTime", K::F32, 1.0, 0.0),
                             Num("damageTime", K::F32, 0.5, 0.0), Num("damagePoints", K::S32, 1)}));
        // Rubble generators throw the models of `models` from the markers
        // of `spawnFrom` (a marker, pointer or group of them) onto the free
        // markers of `spawnTo`: flags 0x02 on, 0x04 fill at the first
        // update, 0x08 spin dies out while hopping, 0x10 settled pieces
        // block NPCs, 0x20 smash-me; every `spawnRate` seconds up to
        // `spawnLimit` pieces (0 no limit); launch angles in degrees; the
        // bounce ratio is hopping over flying distance; land effect 1 is
        // dust; repeatType is the model choice rule (0-4). The model list
        // lies right after the record, the links after it.
        v.push_back(Dynamic("game_object:RubbleGenerator", 8,
                            {Num("flags", K::U32, 2, 0, 63), Req(Of("spawnFrom", K::Ref)), Req(Of("spawnTo", K::Ref)),
                             CountOf(K::Count32, "", "models"), Fixed(68), Num("spawnRate", K::F32, 1.0, 0.0),
                             Num("spawnLimit", K::U32, 0, 0, 64), Num("minLaunchAngle", K::F32, 45.0, 0.0, 89.0),
                             Num("maxLaunchAngle", K::F32, 45.0, 0.0, 89.0),
                             Num("minBouncesDistRatio", K::F32, 0.0, 0.0, 10.0),
                             Num("maxBouncesDistRatio", K::F32, 0.0, 0.0, 10.0),
                             Num("minRotations", K::F32, 0.0, -100.0, 100.0),
                             Num("maxRotations", K::F32, 0.0, -100.0, 100.0), Num("landEffectType", K::U32, 1, 0, 1),
                             Num("repeatType", K::U32, 1, 0, 4), Of("launchSoundGroupId", K::Ref),
                             Of("landSoundGroupId", K::Ref), ListOf(K::RefList, "models", 16)}));
        // Flame throwers: a nozzle at `position` aimed by `rotation`
        // (Euler angles in degrees), burning from the start when `visible`,
        // its jet `on_length` long when started and `off_length` after a
        // stop; each damage sphere of `damage_radius` hurts players by
        // `damage` with `knockback`.
        v.push_back(Dynamic("effect:Flamethrower", 3,
                            {V3("position"), V3("rotation"), Num("visible", K::Bool, 0), Pad(3),
                             Num("on_length", K::F32, 6.0, 0.0, 1000.0), Num("off_length", K::F32, 0.0, 0.0, 1000.0),
                             Of("color", K::Rgba), Num("damage", K::S32, 1), Num("knockback", K::F32, 0.0),
                             Num("damage_radius", K::F32, 0.5, 0.0, 100.0)}));
        // Water hoses: a nozzle at `startPos` aimed at `endPos`, the sound
        // group `sound` played while it runs and `soundHit` at each push.
        v.push_back(Dynamic("effect:Waterhose", 2,
                            {V3("startPos"), V3("endPos", 0.0f, 0.0f, 1.0f), Of("color", K::Rgba), Of("sound", K::Ref),
                             Of("soundHit", K::Ref)}));
        // Lightning bolts: an arc from `start` to `end` (offsets from the
        // entities followStart and followEnd when they are set), started by
        // On or LightningStart and killed by Off or LightningStop; `sound`
        // plays while it lives, soundHit1 or soundHit2 at each hit, which
        // hurts players by `damage` only when collisionEnabled is 1.
        v.push_back(Dynamic("Effect:Lightning", 2,
                            {V3("start"), V3("end", 0.0f, 0.0f, 1.0f), Of("color", K::Rgba),
                             Num("thickness", K::F32, 0.25, 0.0, 100.0), Num("branchSpeed", K::F32, 0.0),
                             Req(Of("mainTexture", K::Ref)), Req(Of("branchTexture", K::Ref)),
                             Num("damage", K::S32, 0), Num("knockBackSpeed", K::F32, 0.0),
                             Of("sound", K::Ref), Of("soundHit1", K::Ref), Of("soundHit2", K::Ref),
                             Of("followStart", K::Ref), Of("followEnd", K::Ref),
                             Num("collisionEnabled", K::U32, 0, 0, 2)}));
        // Smoke emitters: particles at `rate` a second from a box (centre
        // loc, Euler angles dir, size scale) while on (flags 1 on from the
        // start, 2 drawn behind fire), from an atlas of texture_rows x
        // texture_columns cells, along the Euler angles vel_dir spread by
        // vel_dir_vary, pushed by the wind, growing by `growth` times their
        // size and fading from color_birth to color_death.
        v.push_back(Dynamic("Effect:smoke_emitter", 1,
                            {Num("flags", K::U32, 1, 0, 3), Of("attach_to", K::Ref), V3("loc"), V3("dir"),
                             V3("scale", 1.0f, 1.0f, 1.0f), Of("texture", K::Ref),
                             Num("texture_rows", K::U16, 1, 0, 100), Num("texture_columns", K::U16, 1, 0, 100),
                             Num("rate", K::F32, 2.0, 0.0, 1000.0), Num("life_min", K::F32, 2.0, 0.01, 1000.0),
                             Num("life_max", K::F32, 3.0, 0.01, 1000.0), Num("size_min", K::F32, 0.5, 0.0, 1000.0),
                             Num("size_max", K::F32, 1.0, 0.0, 1000.0), Num("vel_min", K::F32, 0.5, 0.0, 1000.0),
                             Num("vel_max", K::F32, 1.0, 0.0, 1000.0), Num("growth", K::F32, 1.0),
                             V3("vel_dir", 0.0f, -1.5708f, 0.0f), Num("vel_dir_vary", K::F32, 0.2, 0.0, 6.2832),
                             Num("wind", K::F32, 1.0), Of("color_birth", K::Rgba), Of("color_death", K::Rgba)}));
        // Spark emitters: bursts of num_sparks sparks with glint streaks
        // every period (+ up to period_rand) seconds while on (flags 1 on
        // from the start, 2 with a light flash), at `position` (in the
        // frame of attach_obj_id's model when set) along yaw and pitch
        // (degrees) spread over a cone of dir_vary degrees; texture 0 is
        // "spark_single2", glint.texture 0 the built-in streak; soundAsset
        // plays with each burst.
        {
            Field glint = Of("glint", K::Struct);
            glint.sub = {Of("texture", K::Ref), Num("length_min", K::F32, 0.3, 0.0, 1000.0),
                         Num("length_rand", K::F32, 0.15, 0.0, 1000.0), Num("length_max", K::F32, 0.5, 0.0, 1000.0)};
            Field light = Of("light", K::Struct);
            light.sub = {Of("lightColor", K::Colour4), Num("radius", K::F32, 10.0, 0.0, 1000.0),
                         Num("up", K::F32, 0.1, 0.0, 100.0), Num("max", K::F32, 0.2, 0.0, 100.0),
                         Num("down", K::F32, 0.5, 0.0, 100.0)};
            v.push_back(Dynamic("Effect:spark_emitter", 6,
                                {Num("update_distance", K::F32, 0.0, 0.0, 100000.0), Of("texture", K::Ref),
                                 Num("flags", K::U32, 1, 0, 3), Of("attach_obj_id", K::Ref), V3("position"),
                                 Num("num_sparks", K::S32, 20, 0, 10000), Num("period", K::F32, 0.5, 0.0, 1000.0),
                                 Num("period_rand", K::F32, 0.5, 0.0, 1000.0),
                                 Num("lifetime_min", K::F32, 0.5, 0.0, 1000.0),
                                 Num("lifetime_rand", K::F32, 0.5, 0.0, 1000.0), Num("yaw", K::F32, 0.0, -360.0, 360.0),
                                 Num("pitch", K::F32, 0.0, -360.0, 360.0), Num("dir_vary", K::F32, 90.0, 0.0, 360.0),
                                 Num("velocity_min", K::F32, 5.0, 0.0, 10000.0),
                                 Num("velocity_rand", K::F32, 2.0, 0.0, 10000.0), Num("gravity", K::F32, 20.0),
                                 Num("size_min", K::F32, 0.1, 0.0, 100.0), Num("size_rand", K::F32, 0.05, 0.0, 100.0),
                                 glint, light, Of("soundAsset", K::Ref)}));
        }
        // Laser beams: from a start (origin, on attach_to or its bone) to
        // a target (a move-point chain swept at speed, an entity tracked,
        // or along the carrier's forward axis), cut at what they hit.
        {
            Field damage = Of("damage", K::Struct);
            damage.sub = {Num("player", K::F32, 0.0, 0.0), Num("other", K::F32, 0.0, 0.0)};
            Field beam = Of("beam", K::Struct);
            beam.sub = {Of("texture", K::Ref),
                        Num("thickness", K::F32, 0.1, 0.0, 10.0),
                        Num("fade_dist", K::F32, 0.0, 0.0),
                        Num("max_dist", K::F32, 10.0, 0.0),
                        Num("taper", K::F32, 0.0, 0.0, 1.0),
                        Num("volume", K::U8, 0, 0, 1),
                        Num("blend_mode", K::U8, 1, 0, 3),
                        Pad(2),
                        Of("color", K::Rgba)};
            Field ribbon = Of("ribbon", K::Struct);
            ribbon.sub = {Of("texture", K::Ref),
                          Num("life_time", K::F32, 0.0, 0.0),
                          Num("scale", K::F32, 0.0, 0.0),
                          Num("orient", K::U8, 0, 0, 1),
                          Num("response_curve", K::U8, 0, 0, 255),
                          Num("blend_mode", K::U8, 1, 0, 255),
                          Num("glow", K::U8, 0)};
            Field anim = Of("color_anim", K::FloatSlots);
            anim.n = 5;
            v.push_back(Dynamic("game_object:laser_beam", 4,
                                {Num("flags", K::U32, 1, 0, 0x3FFF), Of("attach_to", K::Ref), Of("target", K::Ref),
                                 Of("origin_emitter", K::Ref), Of("strike_emitter", K::Ref), V3("origin"),
                                 V3("target_offset"), Num("speed", K::F32, 0.0, 0.0),
                                 Num("segment_dist", K::F32, 1.0, 0.0), Num("knockback", K::F32, 0.0, 0.0),
                                 Num("movement", K::U8, 0, 0, 2), Num("attach_bone", K::U8, 0, 0, 63),
                                 Num("target_bone", K::U8, 0, 0, 63), Num("color_anim_type", K::U8, 0, 0, 2),
                                 Num("fade_in_type", K::U8, 0, 0, 2), Num("fade_out_type", K::U8, 0, 0, 2), Pad(2),
                                 Num("fade_in_time", K::F32, 0.0, 0.0, 100.0),
                                 Num("fade_out_time", K::F32, 0.0, 0.0, 100.0), damage, beam, ribbon, anim}));
        }
        // Spotlights: a cone from a mount entity (or its bone) towards a
        // target entity (or along the mount's at axis) that watches for
        // the main hero; view_angle in radians.
        {
            Field flare = Of("flare", K::Struct);
            flare.sub = {Of("texture", K::Ref),
                         Of("color", K::Rgba),
                         Num("size_min", K::F32, 0.5, 0.0, 100.0),
                         Num("size_max", K::F32, 1.0, 0.0, 100.0),
                         Num("glow_min", K::U8, 0),
                         Num("glow_max", K::U8, 255),
                         Pad(2)};
            v.push_back(Dynamic("effect:spotlight", 2,
                                {Num("flags", K::U32, 3, 0, 7), Req(Of("attach_to", K::Ref)), Of("target", K::Ref),
                                 Num("attach_bone", K::U8, 0, 0, 63), Num("target_bone", K::U8, 0, 0, 63), Pad(2),
                                 Num("radius", K::F32, 0.2, 0.0, 100.0), Num("view_angle", K::F32, 0.3, 0.0, 1.55),
                                 Num("max_dist", K::F32, 10.0, 0.0, 10000.0), Of("light_color", K::Rgba),
                                 Of("aura_color", K::Rgba), flare}));
        }
        // Particle generators: the head (bit 0 of flags starts it on; the
        // attach, motion and volume forms by their type bytes: attach 0
        // fixed, 1 entity, 2 entity tag; volume 0 point ... 5 box), the
        // owning system's block (system 1 "waterfall", 2 "mist", 3
        // "splash", 4 "snow", 5 "rain", 6 "earth_dust", 7 "pop", 8
        // "burrow_kickup", 9 "puffer") padded to the largest system's 76
        // bytes, then the links. Angles in radians.
        {
            auto S = [](const char* name, std::vector<Field> sub) {
                Field f = Of(name, K::Struct);
                f.sub = std::move(sub);
                return f;
            };
            Field attach = UnionOf(
                {Pad(16), S("attach_entity", {Req(Of("entity", K::Ref)), Num("bone", K::U8, 0, 0, 64), Pad(11)}),
                 S("attach_entity_tag", {Req(Of("entity", K::Ref)), V3("tag")})});
            Field motion = UnionOf(
                {Pad(20), S("motion_spiral", {Num("flags", K::U8, 0, 0, 1), Num("points", K::U8, 1), Pad(2),
                                              Num("radius_inner", K::F32, 0.0, 0.0), Num("radius_outer", K::F32, 1.0, 0.0),
                                              Num("duration", K::F32, 1.0, 0.01), Num("frequency", K::F32, 1.0, 0.0)})});
            Field volume = UnionOf(
                {Pad(12), S("volume_sphere", {Num("radius", K::F32, 1.0, 0.0), Pad(8)}),
                 S("volume_circle", {Num("radius", K::F32, 1.0, 0.0), Num("arc_length", K::F32, 0.0, 0.0, 6.2832),
                                     Num("height", K::F32, 0.0, 0.0)}),
                 S("volume_line", {Num("flags", K::U8, 0, 0, 1), Pad(3), Num("radius", K::F32, 0.0, 0.0),
                                   Num("length", K::F32, 1.0, 0.0)}),
                 S("volume_model", {Num("flags", K::U8, 0, 0, 1), Num("exclude", K::U8, 0), Pad(2),
                                    Num("expand", K::F32, 0.0, 0.0), Pad(4)}),
                 S("volume_box", {V3("dimensions", 1.0f, 1.0f, 1.0f)})});
            Field system = UnionOf(
                {Pad(76),
                 S("waterfall", {Num("flags", K::U32, 0, 0, 1), Num("width_min", K::F32, 0.1, 0.0),
                                 Num("width_max", K::F32, 0.2, 0.0), Num("vel_min", K::F32, 1.0, 0.0),
                                 Num("vel_max", K::F32, 2.0, 0.0), V3("vel_dir"),
                                 Num("vel_dir_vary", K::F32, 0.0, 0.0, 3.1416),
                                 Num("height_start_min", K::F32, 0.1, 0.0), Num("height_start_max", K::F32, 0.2, 0.0),
                                 Num("height_vel", K::F32, 0.0), Num("height_accel", K::F32, 0.0),
                                 Num("height_max", K::F32, 1.0, 0.0), Num("intensity_min", K::F32, 1.0, 0.0, 1.0),
                                 Num("intensity_max", K::F32, 1.0, 0.0, 1.0), Of("color", K::Rgba),
                                 Num("gravity", K::F32, 9.8, 0.01), Num("kill_yoffset", K::F32, 1.0, -10000.0, 10000.0)}),
                 // Systems 2 to 5: the waterfall's mist and splash, snow and rain.
                 S("mist", {Num("life_min", K::F32, 1.0, 0.01), Num("life_max", K::F32, 2.0, 0.01),
                            Num("size_birth", K::F32, 0.5, 0.0, 100.0), Num("size_death", K::F32, 1.0, 0.0, 100.0),
                            Num("size_vary", K::F32, 0.0, 0.0, 10.0), Num("vel_min", K::F32, 0.2, 0.0),
                            Num("vel_max", K::F32, 0.5, 0.0), Num("vel_pitch_max", K::F32, 0.5, 0.0, 1.5708),
                            Num("rot_vel_min", K::F32, 0.0, 0.0), Num("rot_vel_max", K::F32, 1.0, 0.0),
                            Num("intensity_min", K::F32, 1.0, 0.0, 1.0), Num("intensity_max", K::F32, 1.0, 0.0, 1.0),
                            Of("color", K::Rgba), Pad(24)}),
                 S("splash", {Num("life_min", K::F32, 0.5, 0.01), Num("life_max", K::F32, 1.0, 0.01),
                              Num("size_birth", K::F32, 0.1, 0.0, 100.0), Num("size_death", K::F32, 0.1, 0.0, 100.0),
                              Num("size_vary", K::F32, 0.0, 0.0, 10.0), Num("vel_min", K::F32, 1.0, 0.0),
                              Num("vel_max", K::F32, 2.0, 0.0), Num("vel_pitch_min", K::F32, 0.5, 0.0, 1.5708),
                              Num("vel_pitch_max", K::F32, 1.0, 0.0, 1.5708),
                              Num("intensity_min", K::F32, 1.0, 0.0, 1.0), Num("intensity_max", K::F32, 1.0, 0.0, 1.0),
                              Of("color", K::Rgba), Num("gravity", K::F32, 9.8, 0.01),
                              Num("kill_yoffset", K::F32, 0.5, -10000.0, 10000.0), Pad(20)}),
                 S("snow", {Num("gravity", K::F32, 2.0, 0.001), Num("driftForce", K::F32, 1.0, 0.0),
                            Num("maxDriftSpeed", K::F32, 1.0, 0.0), Num("maxDriftDist", K::F32, 1.0, 0.0),
                            Num("minScale", K::F32, 0.05, 0.001), Num("maxScale", K::F32, 0.1, 0.001),
                            Num("maxRotSpeed", K::F32, 2.0, 0.0), Pad(48)}),
                 S("rain", {Num("gravity", K::F32, 15.0, 0.001), Num("dropWidth", K::F32, 0.02, 0.001),
                            Num("dropLength", K::F32, 0.5, 0.001), Pad(64)}),
                 // Systems 6 to 9: earth dust, pop, burrow kick-up, puffer
                 // (a shrapnel asset by name, or none).
                 S("earth_dust", {Num("gravity", K::F32, 1.0, 0.0), Num("drift", K::F32, 0.2, 0.0),
                                  Num("size", K::F32, 0.1, 0.001), Num("rotSpeed", K::F32, 1.0, 0.0),
                                  Num("lifetime", K::F32, 2.0, 0.0), Num("birthAlpha", K::F32, 255.0, 0.0, 255.0),
                                  Num("deathAlpha", K::F32, 0.0, 0.0, 255.0), Of("shrapID", K::Ref),
                                  Num("shrapEmitRate", K::F32, 0.0, 0.0), Num("initDownVel", K::F32, 0.0, 0.0),
                                  Num("randVel", K::F32, 0.0, 0.0), Pad(32)}),
                 S("pop", {Num("gravity", K::F32, 1.0, 0.0001), Num("drift", K::F32, 0.5, 0.0),
                           Num("outVel", K::F32, 1.0, 0.0), Num("size", K::F32, 0.1, 0.001),
                           Num("rotSpeed", K::F32, 2.0, 0.0), Num("lifetime", K::F32, 1.0, 0.0),
                           Num("maxAlpha", K::F32, 255.0, 0.0, 255.0), Pad(48)}),
                 S("burrow_kickup", {Num("gravity", K::F32, 5.0), Num("size", K::F32, 0.1, 0.001),
                                     Num("rotSpeed", K::F32, 1.0, 0.0), Num("lifetime", K::F32, 1.0, 0.0),
                                     Num("maxAlpha", K::F32, 255.0, 0.0, 255.0), Num("initUpVel", K::F32, 2.0, 0.0),
                                     Num("randOutVel", K::F32, 1.0, 0.0), Of("shrapID", K::Ref),
                                     Num("shrapEmitRate", K::F32, 0.0, 0.0), Num("shrapInitUpVel", K::F32, 0.0, 0.0),
                                     Num("shrapInitOutVel", K::F32, 0.0, 0.0), Pad(32)}),
                 S("puffer", {Num("minTimeOn", K::F32, 1.0, 0.0), Num("maxTimeOn", K::F32, 1.0, 0.0),
                              Num("minTimeOff", K::F32, 1.0, 0.0), Num("maxTimeOff", K::F32, 1.0, 0.0),
                              Num("gravity", K::F32, 1.0), Num("drift", K::F32, 0.2, 0.0),
                              Num("size", K::F32, 0.1, 0.001), Num("rotSpeed", K::F32, 1.0, 0.0),
                              Num("lifetime", K::F32, 1.0, 0.0), Num("birthAlpha", K::F32, 255.0, 0.0, 255.0),
                              Num("deathAlpha", K::F32, 0.0, 0.0, 255.0), Of("shrapID", K::Ref),
                              Num("numShrap", K::S32, 0, 0, 1000), Num("initDownVel", K::F32, 0.0, 0.0),
                              Num("randVel", K::F32, 0.0, 0.0), Pad(16)})});
            v.push_back(Dynamic("Effect:particle_generator", 1,
                                {Num("flags", K::U8, 1, 0, 1), Num("attach_flags", K::U8, 0, 0, 7),
                                 Num("motion_flags", K::U8, 0, 0, 1), Num("volume_flags", K::U8, 0, 0, 7),
                                 Num("rate", K::F32, 10.0, 0.0), Of("texture", K::Ref),
                                 Num("emitDistance", K::F32, 100.0, 0.0), Num("attach_type", K::U8, 0, 0, 2),
                                 Num("motion_type", K::U8, 0, 0, 1), Num("volume_type", K::U8, 0, 0, 5),
                                 Req(Num("system_type", K::U8, 1, 0, 9)), V3("location"), V3("axis"), attach, motion,
                                 volume, system}));
        }
        v.push_back(Dynamic("effect:Rumble Spherical Emitter", 1,
                            {Req(Of("effectID", K::Ref)), Num("radius", K::F32, 1.0, 0.0), V3("position"),
                             Num("onlyRumbleOnY", K::Bool, 0), Num("fallOff", K::Bool, 0), Num("onlyOnFloor", K::Bool, 0),
                             Pad(1)}));
        AddScreenFxKinds(v);
        CameraKinds(v);
        AddAnimListKinds(v);
        AddSurfaceKinds(v);
        {
            Kind k = Plain("CSN ", Head::None, 0, false,
                           {Num("seconds", K::F32, 2.0, 0.2, 20.0), V3("modelSize", 0.5f, 0.5f, 0.5f), V3("modelPos"),
                            V3("color", 255.0f, 255.0f, 255.0f), V3("cameraPos", 0.0f, 1.0f, -6.0f),
                            Num("fov", K::F32, 60.0, 1.0, 179.0), Num("trackLeftHz", K::F32, 0.0, 0.0, 24000.0),
                            Num("trackRightHz", K::F32, 0.0, 0.0, 24000.0),
                            Num("trackRate", K::F32, 28672.0, 4000.0, 48000.0)});
            k.align = 32; // read from the file from its own sector
            k.cutscene = true;
            v.push_back(k);
        }
        LightKinds(v);
        CarryKinds(v);
        InteractionKinds(v);
        ContextObjectKinds(v);
        PushableKinds(v);
        NPCKinds(v);
        MiniGameKinds(v);
        SoundKinds(v);
        CookingKinds(v);
        HudKinds(v);
        WorldIconKinds(v);
        PickupKinds(v);
        CompassKinds(v);
        UIKinds(v);
        {
            // A generated navigation mesh (CookNgms.cpp): per sub-mesh its
            // vertices, its triangles as corner triples and its exits.
            Kind k = Plain("NGMS", Head::Base, eBaseTypeNavigationMesh, false,
                           {Req(RecordsOf("subMeshes",
                                          {Req(ListOf(K::Vec3s, "vertices", 255)), Req(ListOf(K::Floats, "triangles", 759)),
                                           RecordsOf("exits",
                                                     {Req(Num("triangle", K::S32, 0, 0, 252)),
                                                      Req(Num("dest", K::S32, 0, 0, 252)),
                                                      Req(Num("subMesh", K::S32, 0, 0, 63))},
                                                     64)},
                                          64))});
            k.transform = true;
            k.align = 4;
            k.generate = CookNavigationMesh;
            v.push_back(k);
        }
        {
            // Simple-shadow table: which blob texture each model's shadow
            // uses, and flags for its blob cache.
            Kind k = Plain("SHDW", Head::None, 0, false,
                           {CountOf(K::Count32, "", "shadows"),
                            RecordsOf("shadows", {Req(Of("modelID", K::Ref)), Req(Of("shadowID", K::Ref)),
                                                  Num("flags", K::U32, 0)})});
            k.align = 4;
            v.push_back(k);
        }
        // Cameras: a fly-through names its key data; the keys are generated
        // on a circle (CookFly.h); a rubber-band widget carries its spring.
        v.push_back(Dynamic("game_object:Flythrough", 1, {Req(Of("flyID", K::Ref))}));
        {
            Kind k = Plain("FLY ", Head::None, 0, false,
                           {V3("center"), V3("lookAt"), Num("radius", K::F32, 5.0, 0.001, 1000.0),
                            Num("height", K::F32, 2.0, -1000.0, 1000.0), Num("keys", K::U32, 30, 0, 18000),
                            Num("start", K::F32, 0.0, -360.0, 360.0), Num("arc", K::F32, 360.0, -3600.0, 3600.0)});
            k.align = 4;
            k.generate = CookFlyKeys;
            v.push_back(k);
        }
        v.push_back(Dynamic("game_object:rband_camera_asset", 1,
                            {Num("spring_len", K::F32, 2.5, 0.001, 10.0), Num("spring_const", K::F32, 3.5, 0.001, 10.0),
                             Num("damp_const", K::F32, 3.2, 0.001, 10.0),
                             Num("vertical_offset", K::F32, 2.0, -10.0, 10.0)}));
        // Camera transitions (the asset's own version word, its kind, its
        // destination camera and blend time; the last two words are unused)
        // and camera presets (apply flags, the checkpoint they belong to and
        // a placement, angles in radians).
        for (const char* name : {"camera:transition_time", "camera:transition_path"})
        {
            v.push_back(Dynamic(name, 1,
                                {Num("mVersion", K::U32, 1, 0, 0xFFFFFFFF), Num("mType", K::S32, 0, 0, 1),
                                 Num("mFlags", K::U32, 0), Of("mDestCameraID", K::Ref),
                                 Num("mTime", K::F32, 1.0, 0.0, 3600.0), Pad(8)}));
        }
        {
            Field dir = Of("dir", K::Struct);
            dir.sub = {Num("yaw", K::F32, 0.0), Num("pitch", K::F32, 0.0), Num("roll", K::F32, 0.0)};
            v.push_back(Dynamic("camera:preset", 1,
                                {Num("flags", K::U32, 0, 0, 7), Of("checkpoint", K::Ref), V3("loc"), dir}));
        }
        // A grass knoll: the blade orientation (0 up, 1 along the mesh
        // normal, 2 upright on the slope), flags (bit 0: visible at the
        // start), its painted mesh ('GRSM') and prelit blade model, the
        // clone scales, the smallest clones made and the sway amplitude.
        v.push_back(Dynamic("effect:grass", 2,
                            {Num("orient", K::U8, 0, 0, 2), Pad(1), Num("flags", K::U16, 1, 0, 1),
                             Req(Of("mesh", K::Ref)), Req(Of("model", K::Ref)),
                             Num("width_scale", K::F32, 1.0, 0.01, 100.0), Num("height_scale", K::F32, 1.0, 0.01, 100.0),
                             Num("density_scale", K::F32, 1.0, 0.0, 100000.0), Num("width_min", K::F32, 0.1, 0.0),
                             Num("height_min", K::F32, 0.25, 0.0), Num("animate", K::F32, 0.0, 0.0, 100000.0)}));
        {
            // A painted grass mesh (CookGrass.cpp): vertices and faces (a
            // flat list of vertex index triples), or a flat grid; the
            // cooker writes the counts and the bounds.
            Field grid = Of("grid", K::Struct);
            Field size = Of("size", K::FloatSlots);
            size.n = 2;
            Field cells = Of("cells", K::FloatSlots);
            cells.n = 2;
            grid.sub = {V3("pos"), size, cells, Num("height", K::F32, 1.0, 0.0), Of("color", K::Rgba),
                        Num("density", K::F32, 255, 0, 255)};
            Kind k = Plain("GRSM", Head::Base, 0, false,
                           {RecordsOf("vertices",
                                      {V3("pos"), Num("height", K::F32, 1.0, 0.0), V3("normal"),
                                       Of("color", K::Rgba)},
                                      65535),
                            ListOf(K::Floats, "faces", 196605), grid});
            k.transform = true;
            k.align = 4;
            k.generate = pkgtool::CookGrassMesh;
            v.push_back(k);
        }
        v.push_back(Dynamic("pointer", 1,
                            {V3("loc"), Num("yaw", K::F32, 0.0, -360.0, 360.0), Num("pitch", K::F32, 0.0, -360.0, 360.0),
                             Num("roll", K::F32, 0.0, -360.0, 360.0)}));
        return v;
    }();
    return kinds;
}

const Kind* FindKind(const std::string& type)
{
    for (const Kind& k : Kinds())
    {
        if (k.type == type)
        {
            return &k;
        }
    }
    return nullptr;
}

// A closed box of twelve triangles around the origin, as a one-atomic
// clump stream.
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

std::vector<u8> BoxModel(f32 x, f32 y, f32 z, const std::string& texture, RwUInt8 alpha,
                         RwRGBA color = RwRGBA{255, 255, 255, 255}, bool lit = false,
                         const RwV3d& offset = RwV3d{0, 0, 0})
{
    // The corners in the order morph targets of the box are written.
    static const RwTexCoords faceUV[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    const std::vector<f32> v = BoxModelVertices(x, y, z);
    std::vector<RwV3d> corners;
    std::vector<RwTexCoords> uv;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
    {
        corners.push_back(RwV3d{v[i] + offset.x, v[i + 1] + offset.y, v[i + 2] + offset.z});
        uv.push_back(faceUV[(i / 3) % 6]);
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.texture = texture;
    material.color = color;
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
    RwTexDictTexture checker = RwTexDictBuilder::Checker(name, (RwUInt16)size, (RwUInt16)size, RwRGBA{240, 240, 240, 255},
                                                         RwRGBA{40, 40, 200, 255}, 4);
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

bool IsVariable(const std::string& name)
{
    for (s32 i = 0; i < k_ZVAR_ENTRY_COUNT && zVarEntryTable[i].varName; i++)
    {
        if (name == zVarEntryTable[i].varName)
        {
            return true;
        }
    }
    return false;
}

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
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

// The kinds of asset a reference field may name, by the field's name;
// null for a field that may name any.
const std::vector<std::string>* RefKinds(const std::string& path)
{
    static const std::map<std::string, std::vector<std::string>> kByField = [] {
        const std::vector<std::string> model = {"MODL"};
        const std::vector<std::string> modelOrInfo = {"MINF", "MODL"};
        const std::vector<std::string> lightKit = {"LKIT"};
        const std::vector<std::string> texture = {"RWTX"};
        const std::vector<std::string> spline = {"SPLN"};
        const std::vector<std::string> anim = {"ANIM", "MPSQ"};
        const std::vector<std::string> group = {"GRUP"};
        return std::map<std::string, std::vector<std::string>>{
            {"npcWallsGroup", group},
            {"npcWalls", {"Enemy:NPC Walls"}},
            {"npcPerception", {"Enemy:NPC Perception"}},
            {"gateTrigger", {"TRIG"}},
            {"npcsGroup", group},
            {"settingsHashID", {"NPCS"}},
            {"interestPointerGroupID", group},
            {"modelInfoID", modelOrInfo},
            {"modelID", modelOrInfo},
            {"ModelID", model},
            {"ModelHashID", model},
            {"baseModel", model},
            {"baseBucket", model},
            {"lodBucket", model},
            {"colModel", model},
            {"camcolModel", model},
            {"animListID", {"ALST"}},
            {"AnimTableID", {"ATBL"}},
            {"ids", anim},
            {"raws", anim},
            {"onAnimID", anim},
            {"targets", {"MPHT"}},
            {"bspAssetID", {"JSP "}},
            {"lightKitID", lightKit},
            {"objectLightKit", lightKit},
            {"bspLightKit", lightKit},
            {"textureID", texture},
            {"parentParSysID", {"PARS"}},
            {"parSysID", {"PARS"}},
            {"propID", {"PARP"}},
            {"shadowID", texture},
            {"lightCardID", texture},
            {"lightEffectID", {"effect:Light Effect Flicker", "effect:Light Effect Strobe"}},
            {"marker_start_id", {"MRKR"}},
            {"marker_end_id", {"MRKR"}},
            {"curveID", spline},
            {"spline_id", spline},
            {"idle03Extras", {"ANIM"}},
            {"text_box", {"game_object:text_box"}},
            {"cameraCurve", spline},
            {"playerCurve", spline},
            {"cameraAID", {"CCRV"}},
            {"cameraBID", {"CCRV"}},
            {"cutsceneAssetID", {"CSN "}},
            {"uSubtitlesID", {"SUBT"}},
            {"soundGroupID", {"SGRP"}},
            {"soundGroup", {"SGRP"}},
            {"flyID", {"FLY "}},
            {"groupID", group},
            {"triggerID", {"TRIG"}},
            {"surfaceAssetID", {"SURF"}},
            {"dualmapID", texture},
            // Heist planning: chains and destinations are move points, and
            // paths, guards and distractions name their own kinds.
            {"startingPointId", {"MVPT"}},
            {"endingPointId", {"MVPT"}},
            {"gangMemberDetectionPointId", {"MVPT"}},
            {"enemyDetectionPointId", {"MVPT"}},
            {"startingMovePointId", {"MVPT"}},
            {"distractionPointId", {"MVPT"}},
            {"connectStartPathIds", {"Heist_Path"}},
            {"connectEndPathIds", {"Heist_Path"}},
            {"startingPathId", {"Heist_Path"}},
            {"enemyToDistractId", {"NPC_Detector_Interface"}},
            {"textID", {"TEXT"}},
            {"firstMovePoint", {"MVPT"}},
            {"attractor", {"Carrying:Carryable Object"}},
            {"hideCirclesGroup", group},
            {"selectedMotion", {"UIM "}},
            {"unselectedMotion", {"UIM "}},
            // Vents: the type, its three emitters and sound groups.
            {"ventTypeID", {"game_object:VentType"}},
            {"idleEmitterID", {"PARE"}},
            {"warningEmitterID", {"PARE"}},
            {"damageEmitterID", {"PARE"}},
            {"idleSoundGroupID", {"SGRP"}},
            {"warningSoundGroupID", {"SGRP"}},
            {"damageSoundGroupID", {"SGRP"}},
            {"soundHit", {"SGRP"}},
        };
    }();
    // The field's own name: the last part of the path, without an index.
    std::string field = path.substr(path.rfind('.') == std::string::npos ? 0 : path.rfind('.') + 1);
    field = field.substr(0, field.find('['));
    const auto it = kByField.find(field);
    return it == kByField.end() ? nullptr : &it->second;
}

// "FILE:LINE:COLUMN: what", the line and a caret under the column, for a
// syntax error at byte `at` (1-based, as the parser counts; the length of
// the text when it ended too soon).
std::string SyntaxError(const std::string& file, const std::string& text, size_t at, const std::string& what)
{
    size_t pos = std::min(at == 0 ? 0 : at - 1, text.size());
    // The parser stops at the end of the token it could not take: point at
    // the token's start.
    if (pos < text.size() && text[pos] == '"')
    {
        size_t q = pos;
        while (q > 0)
        {
            q--;
            if (text[q] == '"' && (q == 0 || text[q - 1] != '\\'))
            {
                pos = q;
                break;
            }
            if (text[q] == '\n')
            {
                break;
            }
        }
    }
    else
    {
        auto word = [](char c) { return std::isalnum((unsigned char)c) || c == '.' || c == '-' || c == '+'; };
        while (pos > 0 && pos < text.size() && word(text[pos]) && word(text[pos - 1]))
        {
            pos--;
        }
    }
    const size_t begin = pos == 0 ? 0 : text.rfind('\n', pos - 1) + 1; // npos + 1 is 0
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(begin), '\n'));
    size_t end = text.find('\n', begin);
    end = end == std::string::npos ? text.size() : end;
    const std::string lineText = text.substr(begin, end - begin);
    const size_t column = pos - begin + 1;
    // The parser's own words, without its prefix and position.
    std::string reason = what;
    const size_t colon = reason.find(": ", reason.find("column"));
    if (reason.find("column") != std::string::npos && colon != std::string::npos)
    {
        reason = reason.substr(colon + 2);
    }
    std::string caret;
    for (size_t i = 0; i + 1 < column && i < lineText.size(); i++)
    {
        caret += lineText[i] == '\t' ? '\t' : ' ';
    }
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": is not valid JSON: " + reason +
           "\n    " + lineText + "\n    " + caret + "^";
}

// Writes one source file's assets, collecting faults.
class Cooker
{
public:
    Cooker(const std::string& file, std::vector<std::string>& errors) : m_file(file), m_errors(errors) {}

    bool Cook(const std::string& text, const std::vector<std::string>& resident, CookedLevel& out);

private:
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
    bool NumberOf(const Field& f, const json* v, const std::string& path, double& out);
    u32 RefOf(const json& v, const std::string& path, bool required);
    void WriteLinks(const json* links, std::vector<u8>& out);
    u32 EventOf(const json& v, const std::string& path, u32 max);
    std::vector<std::string> UnreceivedLights(const json& assets) const;
    void CheckModel(const json& fields);
    void CheckTexture(const json& fields, const char* field);

    std::string m_file;
    std::vector<std::string>& m_errors;
    std::string m_asset;             // the asset being written
    std::map<std::string, u32> m_ids; // names of the package and the resident packages
    std::map<std::string, std::string> m_types; // the package's names and their types
    std::set<std::string> m_textures;           // the textures of the package's dictionaries
    std::set<std::string> m_sounds;             // the sounds of the package's sound-info tables
    std::set<std::string> m_resident;           // the names the resident packages give
    std::map<u32, std::string> m_byId;          // the names of the package and the resident packages by id
    std::map<std::string, size_t> m_order;      // the package's names and their places in the source
};

bool Cooker::NumberOf(const Field& f, const json* v, const std::string& path, double& out)
{
    if (v == nullptr)
    {
        if (f.required)
        {
            Fail(m_asset, path, "is required");
            return false;
        }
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
    const bool integral = f.kind != K::F32;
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
    // The kinds a field may name (the resident packages' kinds are not
    // known here).
    const auto type = m_types.find(name);
    const std::vector<std::string>* kinds = RefKinds(path);
    if (type != m_types.end() && kinds != nullptr &&
        std::find(kinds->begin(), kinds->end(), type->second) == kinds->end())
    {
        std::string want;
        for (size_t i = 0; i < kinds->size(); i++)
        {
            want += (i == 0 ? "" : i + 1 == kinds->size() ? " or " : ", ") + std::string("\"") + (*kinds)[i] + "\"";
        }
        Fail(m_asset, path, "\"" + name + "\" is a \"" + type->second + "\" asset, but the field takes " + want);
        return 0;
    }
    return it->second;
}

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
    {
        std::array<f32, 3> xyz = f.vdef;
        if (v != nullptr)
        {
            if (!v->is_array() || v->size() != 3)
            {
                Fail(m_asset, path, "must be three numbers [x, y, z]");
            }
            else
            {
                const Field n = Num("", K::F32);
                for (size_t i = 0; i < 3; i++)
                {
                    xyz[i] = NumberOf(n, &(*v)[i], path + "[" + std::to_string(i) + "]", d) ? (f32)d : 0.0f;
                }
            }
        }
        for (f32 c : xyz)
        {
            F32(out, c);
        }
        break;
    }
    case K::Rgba:
    case K::Colour4:
    {
        const bool bytes = f.kind == K::Rgba;
        std::array<f64, 4> c{0.0, 0.0, 0.0, bytes ? 255.0 : 1.0};
        if (v != nullptr)
        {
            if (!v->is_array() || v->size() > 4)
            {
                Fail(m_asset, path, "must be up to four numbers");
            }
            else if (bytes && v->size() < 3)
            {
                Fail(m_asset, path, "must be three or four numbers (red, green, blue and alpha 0-255), not " +
                                        std::to_string(v->size()));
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
                out.push_back(u8(x + 0.5));
            }
            else
            {
                F32(out, f32(x));
            }
        }
        break;
    }
    case K::Param4:
    case K::FloatSlots:
    {
        const size_t slots = f.kind == K::Param4 ? 4 : f.n;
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
        break;
    }
    case K::PlayerOrRef:
        if (v != nullptr && v->is_string() && v->get<std::string>() == "player")
        {
            U32(out, 1);
            break;
        }
        [[fallthrough]];
    case K::Ref:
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
        break;
    case K::Hash:
        if (v != nullptr && !v->is_string())
        {
            Fail(m_asset, path, "must be a name");
        }
        U32(out, v != nullptr && v->is_string() && !v->get<std::string>().empty()
                     ? xStrHash(v->get<std::string>().c_str())
                     : 0);
        break;
    case K::Var:
    {
        u32 hash = 0;
        if (v == nullptr)
        {
            Fail(m_asset, path, "is required");
        }
        else if (!v->is_string() || !IsVariable(v->get<std::string>()))
        {
            Fail(m_asset, path, (v->is_string() ? "\"" + v->get<std::string>() + "\"" : std::string("the value")) +
                                    " is not a variable of the conditionals");
        }
        else
        {
            hash = xStrHash(v->get<std::string>().c_str());
        }
        U32(out, hash);
        break;
    }
    case K::Scene:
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
            for (char c : s)
            {
                if (!std::isalnum((unsigned char)c))
                {
                    Fail(m_asset, path, "must be a scene id of four letters or digits");
                    break;
                }
                id = id << 8 | (u8)std::toupper((unsigned char)c);
            }
        }
        U32(out, id);
        break;
    }
    case K::Event32:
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
        break;
    case K::Pad:
        out.insert(out.end(), f.n, 0);
        break;
    case K::Fixed:
        U32(out, f.n);
        break;
    case K::Count16:
    case K::Count32:
    case K::MaxIndex:
    {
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
            U32(out, (u32)((s32)n - 1));
        }
        break;
    }
    case K::RefList:
    case K::RefSlots:
    case K::Floats:
    case K::Vec3s:
    case K::Records:
    {
        const u32 max = f.n;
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
                WriteFields(f.sub, e, at + ".", out);
            }
        }
        if (f.kind == K::RefSlots)
        {
            for (size_t i = count; i < f.n; i++)
            {
                U32(out, 0);
            }
        }
        break;
    }
    case K::Union:
    {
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
        if (count > 1)
        {
            Fail(m_asset, path + chosen->name, "shares its place in the record with another field given");
        }
        WriteField(*chosen, given, obj, path + chosen->name, out);
        break;
    }
    case K::Struct:
        if (v != nullptr && !v->is_object())
        {
            Fail(m_asset, path, "must be an object");
            WriteFields(f.sub, json::object(), path + ".", out);
        }
        else
        {
            WriteFields(f.sub, v != nullptr ? *v : json::object(), path + ".", out);
        }
        break;
    case K::Text:
    {
        if (v == nullptr && !f.required)
        {
            break; // an optional text that only a generator reads
        }
        if (v == nullptr || !v->is_string())
        {
            Fail(m_asset, path, v == nullptr ? "is required" : "must be a text");
            break;
        }
        const std::string s = v->get<std::string>();
        if (s.size() > 0xFFFF)
        {
            Fail(m_asset, path, "is longer than 65535 characters");
            break;
        }
        if (s.find('\0') != std::string::npos)
        {
            Fail(m_asset, path, "must not hold a NUL character");
            break;
        }
        U32(out, (u32)s.size());
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
        while (out.size() % 4 != 0)
        {
            out.push_back(0);
        }
        break;
    }
    case K::Params:
    {
        if (v == nullptr)
        {
            break;
        }
        if (!v->is_object())
        {
            Fail(m_asset, path, "must be an object of names and texts");
            break;
        }
        for (auto it = v->begin(); it != v->end(); ++it)
        {
            const std::string at = path + "." + it.key();
            if (!it->is_string())
            {
                Fail(m_asset, at, "must be a text");
                continue;
            }
            const std::string s = it->get<std::string>();
            if (it.key().empty() || s.size() > 255 * 4 + 2 || s.find('\0') != std::string::npos)
            {
                Fail(m_asset, at, "must have a name and a text of at most 1022 characters");
                continue;
            }
            // The text and its NUL in 4 * words + 3 bytes.
            u32 w = 0;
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
        break;
    }
    }
}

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
        WriteField(Of("param", K::Param4), p == l.end() ? nullptr : &*p, l, at + ".param", out);
        for (const char* name : {"paramWidgetAssetID", "chkAssetID"})
        {
            const auto it = l.find(name);
            // A link's widget may also name a sound of the package's tables
            // (the music events take the song there).
            if (it != l.end() && name[0] == 'p' && it->is_string() && m_ids.count(it->get<std::string>()) == 0 &&
                m_sounds.count(it->get<std::string>()) != 0)
            {
                U32(out, xStrHash(it->get<std::string>().c_str()));
                continue;
            }
            U32(out, it == l.end() ? 0 : RefOf(*it, at + "." + name, false));
        }
    }
}

namespace
{
// Builds the document and keeps where the parser gave up: a number beyond
// the double range is reported as out of range rather than as a parse
// error, and only the parser knows where it was.
struct SourceParser : nlohmann::detail::json_sax_dom_parser<json>
{
    explicit SourceParser(json& doc) : json_sax_dom_parser(doc, false) {}
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e)
    {
        failed = true;
        at = position;
        what = e.what();
        // Without the library's "[json.exception.NAME.ID] " prefix.
        if (const size_t end = what.find("] "); !what.empty() && what[0] == '[' && end != std::string::npos)
        {
            what = what.substr(end + 2);
        }
        return false;
    }
    bool failed = false;
    size_t at = 0;
    std::string what;
};
} // namespace

bool Cooker::Cook(const std::string& text, const std::vector<std::string>& resident, CookedLevel& out)
{
    out = CookedLevel();
    json doc;
    SourceParser parser(doc);
    if (!json::sax_parse(text, &parser) || parser.failed)
    {
        m_errors.push_back(SyntaxError(m_file, text, parser.at, parser.what));
        return false;
    }
    if (!doc.is_object())
    {
        Fail("", "", "must be an object with an \"assets\" list");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
    {
        if (it.key() != "assets" && it.key() != "version")
        {
            Fail("", it.key(), "is not a field of a level source");
        }
    }
    const auto assets = doc.find("assets");
    if (assets == doc.end() || !assets->is_array())
    {
        Fail("", "assets", "must be a list of assets");
        return false;
    }
    double version = VEP_ASSET_VERSION;
    if (const auto v = doc.find("version"); v != doc.end())
    {
        if (!v->is_number_integer() || v->get<double>() < 1 || v->get<double>() > 2147483647.0)
        {
            Fail("", "version", "must be a package version above 0");
        }
        else
        {
            version = v->get<double>();
        }
    }

    // Names first: links may point forwards.
    std::map<u32, std::string> byId;
    for (const std::string& name : resident)
    {
        const u32 id = xStrHash(name.c_str());
        m_ids[name] = id;
        m_resident.insert(name);
        byId[id] = name;
    }
    std::vector<std::string> names(assets->size());
    for (size_t i = 0; i < assets->size(); i++)
    {
        const json& a = (*assets)[i];
        const std::string at = "assets[" + std::to_string(i) + "]";
        if (!a.is_object())
        {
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
            const unsigned long long v =
                text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')
                    ? std::strtoull(text.c_str() + 2, &end, 16)
                    : 0;
            if (end == nullptr || *end != '\0' || v == 0 || v > 0xFFFFFFFFull)
            {
                Fail(name, "rawId", "must be a hexadecimal id \"0x1\" to \"0xFFFFFFFF\"");
                continue;
            }
            id = (u32)v;
        }
        if (m_ids.count(name) != 0)
        {
            Fail(name, "name", "is used twice");
            continue;
        }
        if (id == 0 || byId.count(id) != 0)
        {
            Fail(name, "name", "hashes to the id of \"" + (id == 0 ? std::string("nothing") : byId[id]) +
                                   "\"; choose another name");
            continue;
        }
        m_ids[name] = id;
        byId[id] = name;
        names[i] = name;
        m_order[name] = i;
        if (const auto t = a.find("type"); t != a.end() && t->is_string())
        {
            m_types[name] = t->get<std::string>();
            if (t->get<std::string>() == "RWTX" && a.contains("texture") && a["texture"].is_string())
            {
                m_textures.insert(a["texture"].get<std::string>());
            }
            if (t->get<std::string>() == "SNDI" && a.contains("sounds") && a["sounds"].is_array())
            {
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

    PkgDesc& pkgDesc = out.pkgDesc;
    pkgDesc.cltver = (s32)version;
    pkgDesc.compatver = (s32)version;
    pkgDesc.created = "cooked from " + m_file;
    std::map<s32, size_t> layerOf;
    for (size_t i = 0; i < assets->size(); i++)
    {
        const json& a = (*assets)[i];
        if (names[i].empty())
        {
            continue;
        }
        m_asset = names[i];
        const auto t = a.find("type");
        if (t == a.end() || !t->is_string())
        {
            Fail(m_asset, "type", "is required");
            continue;
        }
        const Kind* kind = FindKind(t->get<std::string>());
        if (kind == nullptr)
        {
            Fail(m_asset, "type", "\"" + t->get<std::string>() + "\" is not an asset type the cooker knows");
            continue;
        }
        const bool headed = kind->head != Head::None;
        json fields = json::object();
        const json* links = nullptr;
        u16 baseFlags = k_XBASE_ENABLED;
        for (auto it = a.begin(); it != a.end(); ++it)
        {
            if (it.key() == "type" || it.key() == "name" || it.key() == "rawId")
            {
                continue;
            }
            if (it.key() == "links" && kind->links)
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
                    baseFlags = (u16)d;
                }
                continue;
            }
            fields[it.key()] = *it;
        }
        for (auto it = fields.begin(); it != fields.end(); ++it)
        {
            bool known = false;
            for (const std::vector<Field>* list : {&kind->fields, &kind->afterLinks})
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
                Fail(m_asset, it.key(), "is not a field of " + kind->type);
            }
        }

        PkgAsset asset;
        asset.id = m_ids[m_asset];
        asset.type = kind->fourcc;
        asset.name = m_asset;
        asset.source = m_file;
        asset.align = kind->align;
        asset.infoflags = 1 | (kind->transform ? 4u : 0u);
        const u8 linkCount = links ? (u8)links->size() : 0;
        if (kind->head == Head::Base)
        {
            BaseHead(asset.data, asset.id, kind->baseType, linkCount, baseFlags);
        }
        else if (kind->head == Head::Dyn)
        {
            if (kind->dynHash != 0)
            {
                BaseHead(asset.data, asset.id, 0, linkCount, baseFlags);
                U32(asset.data, kind->dynHash);
                U16(asset.data, kind->version);
                U16(asset.data, 0);
            }
            else
            {
                DynHead(asset.data, asset.id, kind->dynName, kind->version, linkCount, baseFlags);
            }
        }
        const size_t before = m_errors.size();
        WriteFields(kind->fields, fields, "", asset.data);
        WriteLinks(links, asset.data);
        WriteFields(kind->afterLinks, fields, "", asset.data);
        if (kind->type == "MAPR" && asset.data.size() >= 4)
        {
            // A material map starts with its own id, the one the
            // environment registers it by.
            std::vector<u8> id;
            U32(id, asset.id);
            std::copy(id.begin(), id.end(), asset.data.begin());
        }
        if (kind->type == "SPLN" && m_errors.size() == before)
        {
            // The game evaluates a curve of degree d over n control points
            // with at least n + d + 1 knots and refuses it otherwise.
            const auto control = fields.find("control");
            const auto knots = fields.find("knots");
            const size_t n = control != fields.end() && control->is_array() ? control->size() : 0;
            const size_t k = knots != fields.end() && knots->is_array() ? knots->size() : 0;
            const size_t d = size_t(std::max(0, fields.value("degree", 3)));
            if (n == 0 || k < n + d + 1)
            {
                Fail(m_asset, "knots",
                     "a curve of degree " + std::to_string(d) + " over " + std::to_string(n) +
                         " control points needs at least " + std::to_string(n + d + 1) + " knots");
            }
        }
        if (kind->type == "SGRP" && m_errors.size() == before)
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
                         "\"" + name + "\" is no sound of this package's sound-info tables (no \"SNDI\" asset lists it) "
                         "or of the resident packages'");
                }
            }
        }
        if (kind->generate && m_errors.size() == before)
        {
            std::string field;
            std::string error;
            std::vector<u8> data = kind->generate(fields, asset.data, field, error);
            if (error.empty() && kind->type == "SNDI" && data.size() >= 4)
            {
                // A sound-info table starts with its own asset id, which
                // the game tells tables apart by.
                std::vector<u8> id;
                U32(id, asset.id);
                std::copy(id.begin(), id.end(), data.begin());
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
        if (kind->movie && m_errors.size() == before)
        {
            const u32 w = fields.value("width", 160u);
            const u32 h = fields.value("height", 120u);
            const u32 frames = fields.value("frames", 16u);
            asset.data = MakeColourBarsMovie(w, h, frames);
        }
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
        if (kind->model && m_errors.size() == before)
        {
            const std::string shape = fields.value("shape", std::string("box"));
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
                asset.data = BoxModel(given ? (*sz)[0].get<f32>() : 0.5f, given ? (*sz)[1].get<f32>() : 0.5f,
                                      given ? (*sz)[2].get<f32>() : 0.5f, fields.value("texture", std::string()), alpha,
                                      color, LitField(fields), offset);
            }
            else if (shape == "skinned bar")
            {
                RwClumpBuilder bar =
                    RwClumpBuilder::TwoBoneBar(2.0f, 0.15f, 4, fields.value("texture", std::string()).c_str());
                // Drawn in its material's colours: scenes have no lights yet.
                bar.geometries[0].flags &= ~RwUInt32(rpGEOMETRYLIGHT);
                for (RwClumpBuilder::Material& m : bar.geometries[0].materials)
                {
                    m.color.alpha = alpha;
                }
                asset.data = bar.Build();
            }
            else if (shape == "figure")
            {
                const auto col = fields.find("color");
                u8 rgb[3] = {255, 255, 255};
                for (int i = 0; col != fields.end() && i < 3; i++)
                {
                    const f32 c = (*col)[size_t(i)].get<f32>();
                    rgb[i] = u8(c >= 0.0f && c <= 255.0f ? c : 0.0f);
                }
                // "scale" sizes the figure (a vehicle player's model is
                // drawn at a twelfth of its size).
                asset.data = FigureModel(rgb[0], rgb[1], rgb[2], fields.value("scale", 1.0f));
            }
            else if (shape == "plane")
            {
                const auto sz = fields.find("size");
                const bool given = sz != fields.end();
                asset.data = PlaneModel(given ? (*sz)[0].get<f32>() : 0.5f, given ? (*sz)[2].get<f32>() : 0.5f, 4,
                                        fields.value("uvSpan", 1.0f), fields.value("texture", std::string()), alpha);
            }
            else if (shape == "dome")
            {
                const auto sz = fields.find("size");
                const f32 radius = sz != fields.end() ? (*sz)[0].get<f32>() : 0.5f;
                const auto col = fields.find("color");
                u8 rgb[3] = {255, 255, 255};
                for (int i = 0; col != fields.end() && i < 3; i++)
                {
                    const f32 c = (*col)[size_t(i)].get<f32>();
                    rgb[i] = u8(c >= 0.0f && c <= 255.0f ? c : 0.0f);
                }
                if (!(radius > 0.0f))
                {
                    Fail(m_asset, "size", "a dome's radius (x) must be above 0");
                }
                asset.data = pkgtool::DomeModel(radius > 0.0f ? radius : 1.0f, 8, 16, rgb);
            }
            else if (shape == "ring")
            {
                // A flat ring: outer radius size's x, inner radius size's z.
                const auto sz = fields.find("size");
                const f32 outer = sz != fields.end() ? (*sz)[0].get<f32>() : 0.5f;
                const f32 inner = sz != fields.end() ? (*sz)[2].get<f32>() : 0.0f;
                const auto col = fields.find("color");
                u8 rgb[3] = {255, 255, 255};
                for (int i = 0; col != fields.end() && i < 3; i++)
                {
                    const f32 c = (*col)[size_t(i)].get<f32>();
                    rgb[i] = u8(c >= 0.0f && c <= 255.0f ? c : 0.0f);
                }
                if (!(outer > 0.0f) || !(inner >= 0.0f) || !(inner < outer))
                {
                    Fail(m_asset, "size", "a ring's outer radius (x) must be above its inner radius (z), and that at least 0");
                }
                else
                {
                    asset.data = pkgtool::RingModel(inner, outer, 48, rgb);
                }
            }
            else if (shape == "door")
            {
                const auto sz = fields.find("size");
                const f32 hw = sz != fields.end() ? (*sz)[0].get<f32>() : 0.5f;
                const f32 h = sz != fields.end() ? (*sz)[1].get<f32>() : 0.5f;
                const f32 d = sz != fields.end() ? (*sz)[2].get<f32>() : 0.5f;
                if (!(hw > 0.0f) || !(h > 0.0f) || !(d > 0.0f) || fields.value("texture", std::string()).empty())
                {
                    Fail(m_asset, "size", "a door needs an opening (size's x and y above 0), a depth (z) and a sign's texture");
                }
                else
                {
                    asset.data = pkgtool::DoorModel(hw, h, d, fields.value("texture", std::string()));
                }
            }
            else if (shape == "blades")
            {
                // Prelit grass blades: "color" at the roots, the tips a
                // lighter shade of it.
                const auto col = fields.find("color");
                u8 rgb[3] = {60, 150, 50};
                for (int i = 0; col != fields.end() && i < 3; i++)
                {
                    const f32 c = (*col)[size_t(i)].get<f32>();
                    rgb[i] = u8(c >= 0.0f && c <= 255.0f ? c : 0.0f);
                }
                const u8 tip[3] = {u8(std::min(255, rgb[0] + 60)), u8(std::min(255, rgb[1] + 60)),
                                   u8(std::min(255, rgb[2] + 40))};
                asset.data = pkgtool::BladeModel(3, rgb, tip);
            }
            else
            {
                Fail(m_asset, "shape",
                     "must be \"box\", \"skinned bar\", \"figure\", \"plane\", \"dome\", \"ring\", \"door\" or \"blades\"");
            }
        }
        if (kind->animTable && m_errors.size() == before)
        {
            // The table's lists are read as the cooker finds them: a name
            // where a number goes (or the other way round) is an error in
            // the source, not the end of the cook.
            try
            {
                asset.data = AtblFromSource(
                    fields, [&](const std::string& n) { return RefOf(json(n), "raws", true); },
                    [&](const std::string& field, const std::string& what) { Fail(m_asset, field, what); });
            }
            catch (const json::exception& e)
            {
                Fail(m_asset, "raws", std::string("a value of the table has the wrong type (") + e.what() + ")");
            }
        }
        if (kind->texture && m_errors.size() == before)
        {
            const u32 size = fields.value("size", 32u);
            if ((size & (size - 1)) != 0)
            {
                Fail(m_asset, "size", "must be a power of two");
            }
            else
            {
                const std::string pattern = fields.value("pattern", std::string());
                const std::string texName = fields["texture"].get<std::string>();
                if (pattern == "label")
                {
                    std::string error;
                    if (!LabelTexture(texName, fields.value("text", std::string()), asset.data, error))
                    {
                        Fail(m_asset, "text", error);
                    }
                }
                else if (pattern.rfind("glyphs_", 0) == 0)
                {
                    if (!GlyphTexture(texName, pattern.substr(7), asset.data))
                    {
                        Fail(m_asset, "pattern",
                             "\"" + pattern + "\" is no glyph texture (glyphs_futura, glyphs_qv, glyphs_codepage)");
                    }
                }
                else if (pattern == "solid" || pattern == "tile")
                {
                    u8 rgb[3] = {255, 255, 255};
                    const auto c = fields.find("color");
                    for (int i = 0; c != fields.end() && c->is_array() && c->size() == 3 && i < 3; i++)
                    {
                        const f32 v = (*c)[i].get<f32>();
                        rgb[i] = u8(v >= 0.0f && v <= 255.0f ? v : 0.0f);
                    }
                    asset.data = pattern == "solid" ? SolidTexture(texName, size, rgb[0], rgb[1], rgb[2])
                                                    : TileTexture(texName, size, rgb);
                }
                else
                {
                    asset.data = pattern == "gradient" ? GradientTexture(texName, size)
                                 : pattern == "round"  ? RoundBlobTexture(texName, size)
                                 : pattern == "round_sheet" ? RoundBlobSheetTexture(texName, size)
                                 : pattern == "flame_sheet" ? FlameSheetTexture(texName, size)
                                 : pattern == "laser_beam" ? LaserBeamTexture(texName, size)
                                 : pattern == "flare" ? FlareTexture(texName, size)
                                 : pattern == "streak" ? StreakTexture(texName, size)
                                 : pattern == "star_sheet" ? StarSheetTexture(texName, size)
                                 : pattern == "smoke" ? SmokePuffTexture(texName, size)
                                                       : CheckerTexture(texName, size);
                }
            }
        }
        if (kind->cutscene && m_errors.size() == before)
        {
            auto vec = [&](const char* key, f32 x, f32 y, f32 z, f32* o) {
                const auto it = fields.find(key);
                o[0] = it == fields.end() ? x : (*it)[0].get<f32>();
                o[1] = it == fields.end() ? y : (*it)[1].get<f32>();
                o[2] = it == fields.end() ? z : (*it)[2].get<f32>();
            };
            f32 size[3], pos[3], col[3], cam[3];
            vec("modelSize", 0.5f, 0.5f, 0.5f, size);
            vec("modelPos", 0.0f, 0.0f, 0.0f, pos);
            vec("color", 255.0f, 255.0f, 255.0f, col);
            vec("cameraPos", 0.0f, 1.0f, -6.0f, cam);
            u8 rgb[3];
            for (int i = 0; i < 3; i++)
            {
                rgb[i] = u8(col[i] >= 0.0f && col[i] <= 255.0f ? col[i] : 0.0f);
            }
            CookedCutscene cooked;
            std::string error;
            CsnSoundTrack track;
            track.hz[0] = fields.value("trackLeftHz", 0.0f);
            track.hz[1] = fields.value("trackRightHz", 0.0f);
            track.rate = u32(fields.value("trackRate", 28672.0f));
            if (!CookCutsceneSource(m_asset, fields.value("seconds", 2.0f), size, pos, rgb, cam,
                                    fields.value("fov", 60.0f), cooked, error, track))
            {
                Fail(m_asset, "seconds", error);
            }
            else
            {
                asset.data = std::move(cooked.stream);
                PkgAsset toc = asset;
                toc.name = m_asset + " TOC";
                toc.id = xStrHash(toc.name.c_str());
                toc.type = xFourCC("CTOC");
                toc.data = std::move(cooked.toc);
                if (layerOf.count(kind->layer) == 0)
                {
                    layerOf[kind->layer] = pkgDesc.layers.size();
                    PkgLayer layer;
                    layer.type = kind->layer;
                    pkgDesc.layers.push_back(layer);
                }
                pkgDesc.layers[layerOf[kind->layer]].assets.push_back(pkgDesc.assets.size());
                pkgDesc.assets.push_back(std::move(toc));
            }
        }
        if (kind->jsp && m_errors.size() == before)
        {
            // The section's clump stream goes first, as its own asset.
            auto vec = [&](const char* key, RwV3d def) {
                const auto it = fields.find(key);
                return it == fields.end() ? def
                                          : RwV3d{(*it)[0].get<f32>(), (*it)[1].get<f32>(), (*it)[2].get<f32>()};
            };
            JspStreams streams;
            const RwV3d pit = vec("pit", {0, 0, 0});
            const RwV3d half = vec("size", {1, 1, 1});
            // A room's floor is cells of about 2 x 2: the half sizes stay
            // within what a level can hold (and its cell count small).
            const auto sizeOk = [](f32 v) { return std::isfinite(v) && v > 0.0f && v <= kMaxSectionHalfSize; };
            if (!sizeOk(half.x) || !sizeOk(half.y) || !sizeOk(half.z))
            {
                Fail(m_asset, "size", "must be three half sizes above 0 and at most 256");
            }
            else if (!CookJspSection(fields.value("shape", std::string()), vec("pos", {0, 0, 0}), half,
                                fields.value("texture", std::string()), fields.value("lightmap", std::string()),
                                streams, fields.contains("pit") ? &pit : nullptr))
            {
                Fail(m_asset, "shape", "must be \"room\", \"box\" or \"ramp\"");
            }
            else
            {
                PkgAsset clump = asset;
                clump.name = m_asset + " CLUMP";
                clump.id = xStrHash(clump.name.c_str());
                clump.data = std::move(streams.clump);
                asset.data = std::move(streams.info);
                if (layerOf.count(kind->layer) == 0)
                {
                    layerOf[kind->layer] = pkgDesc.layers.size();
                    PkgLayer layer;
                    layer.type = kind->layer;
                    pkgDesc.layers.push_back(layer);
                }
                pkgDesc.layers[layerOf[kind->layer]].assets.push_back(pkgDesc.assets.size());
                pkgDesc.assets.push_back(std::move(clump));
            }
        }
        // A movie with "stream" stays on disc for the texture manager,
        // which plays it as a texture.
        const s32 layerType =
            kind->movie && fields.value("stream", 0) != 0 ? (s32)PKR_LTYPE_TEXTURE_STRM : kind->layer;
        if (layerOf.count(layerType) == 0)
        {
            layerOf[layerType] = pkgDesc.layers.size();
            PkgLayer layer;
            layer.type = layerType;
            pkgDesc.layers.push_back(layer);
        }
        pkgDesc.layers[layerOf[layerType]].assets.push_back(pkgDesc.assets.size());
        pkgDesc.assets.push_back(std::move(asset));
        out.names.push_back(m_asset);
    }
    if (pkgDesc.assets.empty() && m_errors.empty())
    {
        Fail("", "assets", "must hold at least one asset");
    }
    if (!m_errors.empty())
    {
        out = CookedLevel();
        return false;
    }
    out.warnings = UnreceivedLights(*assets);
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
    const auto found = m_byId.find(xStrHash(wanted.c_str()));
    if (found == m_byId.end())
    {
        const std::string hint =
            m_textures.count(name) != 0 ? " (the \"RWTX\" asset holding \"" + name + "\" is named otherwise)" : "";
        Fail(m_asset, field, looks + ", which neither this package nor the resident packages have" + hint);
        return;
    }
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
    if (m_order[found->second] > m_order[m_asset])
    {
        Fail(m_asset, field, looks + ", which comes after this asset in the source; it must come before it");
    }
}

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
// ---- the schema of level sources --------------------------------------------

// The JSON Schema of one field's value, from its kind.
json FieldSchema(const Field& f)
{
    auto bounded = [&](const char* type) {
        json j = {{"type", type}};
        if (std::isfinite(f.lo) && f.lo > -3.0e38)
        {
            j["minimum"] = f.lo;
        }
        if (std::isfinite(f.hi) && f.hi < 3.0e38)
        {
            j["maximum"] = f.hi;
        }
        return j;
    };
    const json number = {{"type", "number"}};
    const json name = {{"anyOf", json::array({{{"type", "string"}, {"description", "the name of an asset"}},
                                               {{"type", "integer"}, {"minimum", 0}, {"maximum", 4294967295.0},
                                                {"description", "a raw id"}}})}};
    switch (f.kind)
    {
    case K::U8:
    case K::U16:
    case K::S16:
    case K::U32:
    case K::S32:
        return bounded("integer");
    case K::F32:
        return bounded("number");
    case K::Bool:
        return {{"anyOf", json::array({{{"type", "boolean"}}, {{"enum", {0, 1}}}})}};
    case K::Vec3:
    {
        json component = bounded("number");
        if (f.loOpen && component.contains("minimum"))
        {
            component["exclusiveMinimum"] = component["minimum"];
            component.erase("minimum");
        }
        return {{"type", "array"}, {"items", component}, {"minItems", 3}, {"maxItems", 3}};
    }
    case K::Param4:
        return {{"type", "array"}, {"items", number}, {"maxItems", 4}};
    case K::FloatSlots:
        return {{"type", "array"}, {"items", number}, {"maxItems", f.n}};
    case K::Rgba:
        return {{"type", "array"},
                {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 255}}},
                {"minItems", 3},
                {"maxItems", 4}};
    case K::Colour4:
        return {{"type", "array"}, {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}, {"maxItems", 4}};
    case K::Ref:
        return name;
    case K::PlayerOrRef:
        return {{"anyOf", json::array({{{"const", "player"}}, name})}};
    case K::Hash:
    case K::Var:
        return {{"type", "string"}};
    case K::Scene:
        return {{"type", "string"}, {"pattern", "^[A-Za-z0-9]{4}$"}};
    case K::Event32:
        return {{"anyOf", json::array({{{"type", "string"}}, {{"type", "integer"}, {"minimum", 0}}})}};
    case K::RefList:
    case K::RefSlots:
        return {{"type", "array"}, {"items", name}, {"maxItems", f.n}};
    case K::Floats:
        return {{"type", "array"}, {"items", number}, {"maxItems", f.n}};
    case K::Vec3s:
        return {{"type", "array"},
                {"items", {{"type", "array"}, {"items", number}, {"minItems", 3}, {"maxItems", 3}}},
                {"maxItems", f.n}};
    case K::Records:
    {
        json j = {{"type", "array"}, {"maxItems", f.n}};
        if (f.minItems > 0)
        {
            j["minItems"] = f.minItems;
        }
        j["items"] = {{"type", "object"}};
        json props = json::object();
        json required = json::array();
        for (const Field& sub : f.sub)
        {
            if (sub.kind == K::Union)
            {
                for (const Field& form : sub.sub)
                {
                    if (!form.name.empty() && form.kind != K::Pad)
                    {
                        props[form.name] = FieldSchema(form);
                    }
                }
            }
            else if (!sub.name.empty() && sub.kind != K::Pad && sub.kind != K::Fixed && sub.kind != K::Count16 &&
                     sub.kind != K::Count32 && sub.kind != K::MaxIndex)
            {
                props[sub.name] = FieldSchema(sub);
                if (sub.required)
                {
                    required.push_back(sub.name);
                }
            }
        }
        j["items"]["properties"] = props;
        j["items"]["additionalProperties"] = false;
        if (!required.empty())
        {
            j["items"]["required"] = required;
        }
        return j;
    }
    case K::Struct:
    {
        Field records = f;
        records.kind = K::Records;
        return FieldSchema(records)["items"];
    }
    case K::Text:
        return {{"type", "string"}, {"maxLength", 65535}};
    case K::Params:
        return {{"type", "object"}, {"additionalProperties", {{"type", "string"}, {"maxLength", 1022}}}};
    case K::Pad:
    case K::Fixed:
    case K::Count16:
    case K::Count32:
    case K::MaxIndex:
    case K::Union:
        break;
    }
    return json::object();
}

// The schema of one kind's assets: its type, name, links and fields.
json KindSchema(const Kind& k)
{
    json props = {{"type", {{"const", k.type}}},
                  {"name", {{"type", "string"}, {"minLength", 1}, {"maxLength", 31}}},
                  {"rawId", {{"type", "string"}, {"pattern", "^0[xX][0-9A-Fa-f]{1,8}$"}}}};
    json required = json::array({"type", "name"});
    if (k.head != Head::None)
    {
        props["baseFlags"] = {{"type", "integer"}, {"minimum", 0}, {"maximum", 65535}};
    }
    if (k.links)
    {
        const json name = {{"type", "string"}};
        props["links"] = {
            {"type", "array"},
            {"maxItems", 255},
            {"items",
             {{"type", "object"},
              {"properties",
               {{"srcEvent", FieldSchema(Of("", K::Event32))},
                {"dstEvent", FieldSchema(Of("", K::Event32))},
                {"dstAssetID", name},
                {"param", FieldSchema(Of("", K::Param4))},
                {"paramWidgetAssetID", name},
                {"chkAssetID", name}}},
              {"additionalProperties", false}}}};
    }
    Field all = Of("", K::Records);
    all.sub = k.fields;
    all.sub.insert(all.sub.end(), k.afterLinks.begin(), k.afterLinks.end());
    const json fields = FieldSchema(all)["items"];
    for (auto it = fields["properties"].begin(); it != fields["properties"].end(); ++it)
    {
        props[it.key()] = it.value();
    }
    if (fields.contains("required"))
    {
        for (const json& r : fields["required"])
        {
            required.push_back(r);
        }
    }
    return {{"if", {{"properties", {{"type", {{"const", k.type}}}}}, {"required", {"type"}}}},
            {"then", {{"properties", props}, {"required", required}, {"additionalProperties", false}}}};
}
} // namespace

bool CookLevel(const std::string& text, const std::string& sourceName, const std::vector<std::string>& resident,
               CookedLevel& out, std::vector<std::string>& errors)
{
    const size_t before = errors.size();
    Cooker cooker(sourceName, errors);
    const bool ok = cooker.Cook(text, resident, out);
    return ok && errors.size() == before;
}

std::string CookSchema()
{
    json types = json::array();
    json kinds = json::array();
    for (const Kind& k : Kinds())
    {
        types.push_back(k.type);
        kinds.push_back(KindSchema(k));
    }
    const json schema = {
        {"$schema", "https://json-schema.org/draft/2020-12/schema"},
        {"$id", "level-source.schema.json"},
        {"title", "level source"},
        {"description", "A level source of the level cooker (tools/pack): the package's assets by type, name and "
                        "fields. Written by \"pack schema\" from the cooker's own table of kinds."},
        {"type", "object"},
        {"properties",
         {{"version", {{"type", "integer"}, {"minimum", 1}, {"maximum", 2147483647}}},
          {"assets",
           {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"required", {"type", "name"}},
              {"properties", {{"type", {{"enum", types}}}, {"name", {{"type", "string"}}}}},
              {"allOf", kinds}}}}}}},
        {"required", {"assets"}},
        {"additionalProperties", false}};
    return schema.dump(1, '\t') + "\n";
}

std::vector<std::string> CookerAssetTypes()
{
    std::vector<std::string> out;
    for (const Kind& k : Kinds())
    {
        out.push_back(k.type);
    }
    return out;
}

bool CookReadFile(const std::string& path, std::string& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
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
    f.close();
    return !f.fail();
}
} // namespace pkgtool
