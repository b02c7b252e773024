#include "CookKinds.h"

#include "zBase.h"
#include "zEntModelInfo.h"

#include <algorithm>
#include <map>

namespace pkgtool
{
// The no-render distance of a level-of-detail table that names none.
constexpr double kLodDrawAlways = 1e15;

Field Num(const char* name, K kind, double def, double lo, double hi)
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
Field V3(const char* name, f32 x, f32 y, f32 z)
{
    Field f = Of(name, K::Vec3);
    f.vdef = {x, y, z};
    return f;
}
// A vector whose components lie between lo (excluded when loOpen) and hi.
Field Within(Field f, double lo, double hi, bool loOpen)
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
Field FragLocation(const char* name)
{
    Field f = Of(name, K::Struct);
    f.sub = {Num("type", K::U32, 0, 0, 5), Num("index", K::S32, 0), V3("offset"), Pad(16),
             Num("rand_radius", K::F32, 0.0, 0.0)};
    return f;
}
Field FragLight()
{
    Field light = Of("light", K::Struct);
    light.sub = {Num("r", K::F32, 1.0),
                 Num("g", K::F32, 1.0),
                 Num("b", K::F32, 1.0),
                 Num("a", K::F32, 1.0),
                 Num("radius", K::F32, 0.0, 0.0),
                 Num("fadeUpTime", K::F32, 0.0, 0.0),
                 Num("fadeDownTime", K::F32, 0.0, 0.0),
                 Num("duration", K::F32, 0.0, 0.0)};
    return light;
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
Field RecordsOf(const char* name, std::vector<Field> sub, u32 max)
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

Field EntityPart(std::vector<Field> extra)
{
    Field f = Of("ent", K::Struct);
    f.sub = EntityFields();
    f.sub.insert(f.sub.end(), extra.begin(), extra.end());
    return f;
}

std::vector<Field> ScriptEventFields()
{
    return {Req(Num("time", K::F32, 0.0, 0.0)),
            Req(Of("widget", K::Ref)),
            Req(Of("paramEvent", K::Event32)),
            Of("param", K::Param4),
            Of("paramWidget", K::Ref),
            Num("enabled", K::Bool, 1),
            Pad(3)};
}

std::vector<Field> ProgressEventFields()
{
    return {Req(Num("percent", K::F32, 0.0, 0.0, 100.0)),
            Num("flags", K::S32, 0),
            Req(Of("widget", K::Ref)),
            Req(Of("paramEvent", K::Event32)),
            Of("param", K::Param4),
            Of("paramWidget", K::Ref)};
}

std::vector<Field> ModelInstFields()
{
    return {Req(Of("ModelID", K::Ref)), Num("Flags", K::U16, 0), Num("Parent", K::U8, 0), Num("Bone", K::U8, 0),
            V3("MatRight", 1, 0, 0),    V3("MatUp", 0, 1, 0),    V3("MatAt", 0, 0, 1),    V3("MatPos")};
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

// Every asset kind the cooker writes: the package type (or dynamic type
// name) and the record's fields in file order.
const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = [] {
        std::vector<Kind> v;
        v.push_back(
            Plain("TIMR", Head::Base, eBaseTypeTimer, true,
                  {Req(Num("seconds", K::F32, 0.0, 0.0, 86400.0)), Num("randomRange", K::F32, 0.0, 0.0, 86400.0)}));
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
                          {Num("constNum", K::U32, 0), Req(Of("expr1", K::Var)), Num("op", K::U32, 0, 0, 5),
                           Of("value_asset", K::Ref)}));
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
                          {EntityPart(), Num("gravity", K::F32, 30.0), Num("mass", K::F32, 1.0),
                           Num("bounce", K::F32, 0.5, 0.0, 1.0), Num("friction", K::F32, 0.5, 0.0, 1.0),
                           Num("maxVel", K::F32, 50.0, 0.0), Num("maxAngVel", K::F32, 10.0, 0.0),
                           Num("stickiness", K::F32, 0.0, 0.0), Num("bounceDamp", K::F32, 0.0, 0.0, 1.0),
                           Num("flags", K::U32, 0), Num("killtimer", K::F32, 0.0, 0.0), Num("hitpoints", K::U32, 0),
                           Of("soundID", K::Hash), Num("minSoundVel", K::F32, 0.0, 0.0),
                           Num("maxSoundVel", K::F32, 0.0, 0.0), Num("fSphereRadius", K::F32, 0.5, 0.0), Pad(3),
                           Num("uBoneIndex", K::U8, 0), Num("fInitNonCollideTime", K::F32, 0.0, 0.0)}));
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
        v.push_back(Plain(
            "COLL", Head::None, 0, false,
            {CountOf(K::Count32, "", "entries"),
             RecordsOf("entries", {Req(Of("baseModel", K::Ref)), Of("colModel", K::Ref), Of("camcolModel", K::Ref)},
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
            v.push_back(
                Plain("LODT", Head::None, 0, false,
                      {CountOf(K::Count32, "", "tables"),
                       RecordsOf("tables",
                                 {Req(Of("baseBucket", K::Ref)), Num("noRenderDist", K::F32, kLodDrawAlways, 0.0),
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
            v.push_back(
                Plain("CSNM", Head::Base, eBaseTypeCutsceneMgr, true,
                      {Req(Of("cutsceneAssetID", K::Ref)), Num("flags", K::U32, 0), Num("interpSpeed", K::F32, 1.0),
                       Of("uSubtitlesID", K::Ref), start, end, Slots("emitID", 15)}));
        }
        {
            v.push_back(RegisteredKind("PARS"));
            v.push_back(RegisteredKind("PARE"));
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
        v.push_back(RegisteredKind("TRIG"));
        v.push_back(RegisteredKind("PLAT"));
        v.push_back(RegisteredKind("PEND"));
        v.push_back(RegisteredKind("BUTN"));
        v.push_back(RegisteredKind("SIMP"));
        v.push_back(RegisteredKind("TRCK"));
        v.push_back(RegisteredKind("DSTR"));
        // A zip line: its dismount type, where it starts, the hang length, the
        // spline it slides along, the entity it is bound to (none: 0), its
        // speed and flags.
        v.push_back(Plain("ZLIN", Head::Base, eBaseTypeZipLine, true,
                          {Num("dismount_type", K::U8, 0), Pad(3), V3("position"), Num("hang_length", K::F32, 1.0, 0.0),
                           Req(Of("startSplineID", K::Ref)), Of("boundEntityID", K::Ref),
                           Num("speed", K::F32, 10.0, 0.0), Num("flags", K::U32, 0)}));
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
            const auto loc = FragLocation;
            const Field light = FragLight();
            Kind shrp = Plain("SHRP", Head::None, 0, false,
                              {CountOf(K::Count32, "", "frags"), Of("shrapnelID", K::Hash), Pad(4),
                               RecordsOf("frags",
                                         {Fixed(4),
                                          Req(Num("id", K::U32, 0, 1)),
                                          Num("parent0", K::U32, 0),
                                          Num("parent1", K::U32, 0),
                                          Num("lifetime", K::F32, 1.0, 0.0),
                                          Num("delay", K::F32, 0.0, 0.0),
                                          Req(Of("modelInfoID", K::Ref)),
                                          Pad(4),
                                          loc("launch"),
                                          loc("vel"),
                                          loc("velPlusMinus"),
                                          loc("rot"),
                                          loc("rotPlusMinus"),
                                          loc("initRot"),
                                          Num("bounce", K::F32, 0.5, 0.0),
                                          Num("maxBounces", K::S32, -1),
                                          Num("flags", K::U32, 0),
                                          Of("childID", K::Ref),
                                          Pad(4),
                                          Num("minScale", K::F32, 1.0),
                                          Num("maxScale", K::F32, 1.0),
                                          Pad(8),
                                          Num("gravity", K::F32, 10.0),
                                          light},
                                         256)});
            shrp.align = 4;
            shrp.transform = true;
            v.push_back(shrp);
        }
        v.push_back(RegisteredKind("SHRP:frags"));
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
        v.push_back(
            Plain("CCRV", Head::Base, eBaseTypeCameraCurve, true,
                  {Num("version", K::U8, 4, 4, 4), Pad(3), Num("cameraType", K::S32, 1, 0, 1), Num("flags", K::U32, 0),
                   Num("transitionType", K::S32, 0), Num("transitionTime", K::F32, 0.0, 0.0),
                   Req(Of("playerCurve", K::Ref)), Req(Of("cameraCurve", K::Ref)), CountOf(K::Count32, "", "beads"),
                   RecordsOf("beads",
                             {Req(Num("playerU", K::F32, 0.0, 0.0, 1.0)), Req(Num("cameraU", K::F32, 0.0, 0.0, 1.0)),
                              Num("distanceAdjust", K::F32, 0.0), Num("pitchOffset", K::F32, 0.0),
                              Num("targetRadius", K::F32, 0.0), Num("targetMarginAngle", K::F32, 0.0),
                              Num("leadOffset", K::F32, 0.0), Num("yOffset", K::F32, 0.0),
                              Num("nearWallAdjust", K::F32, 0.0), Num("farWallAdjust", K::F32, 0.0)},
                             4096)}));
        v.push_back(Plain("SPLP", Head::Base, eBaseTypeSplinePath, false,
                          {Num("exclusive", K::Bool, 0), Pad(1), Num("has_hover", K::Bool, 0), Pad(1),
                           CountOf(K::Count16, "", "forward"), CountOf(K::Count16, "", "backward"),
                           Num("speed", K::F32, 1.0, 0.0), Num("hover_time", K::F32, 0.0, 0.0), V3("hover_point"),
                           Req(Of("spline_id", K::Ref)), Pad(8), ListOf(K::RefList, "forward", 0xFFFF),
                           ListOf(K::RefList, "backward", 0xFFFF)}));
        {
            Kind k = Plain("MINF", Head::None, 0, false,
                           {Fixed(XMODELINFO_MAGIC), CountOf(K::Count32, "", "instances"), Of("AnimTableID", K::Ref),
                            Of("CombatID", K::Ref), Of("BrainID", K::Hash),
                            RecordsOf("instances", ModelInstFields(), 255), Of("params", K::Params)});
            v.push_back(k);
        }
        {
            Field pipe = Of("Pipe", K::Struct);
            pipe.sub = {Num("Flags", K::U32, 0), Num("Layer", K::U8, 0), Num("AlphaDiscard", K::U8, 0), Pad(2)};
            v.push_back(Plain(
                "PIPT", Head::None, 0, false,
                {CountOf(K::Count32, "", "entries"),
                 RecordsOf("entries", {Req(Of("ModelHashID", K::Ref)), Num("SubObjectBits", K::U32, 0xFFFFFFFF), pipe},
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
        v.push_back(RegisteredKind("ATBL"));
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
        v.push_back(RegisteredKind("ANIM"));
        v.push_back(RegisteredKind("MPHT"));
        v.push_back(RegisteredKind("MPSQ"));
        v.push_back(RegisteredKind("JSP "));
        v.push_back(
            Plain("ENV ", Head::Base, eBaseTypeEnv, true,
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
                            {CountOf(K::Count32, "idle03ExtraCount", "idle03Extras"),
                             Fixed(88),
                             Fixed(0),
                             Fixed(0),
                             Num("bombCount", K::U8, 20),
                             Num("extraIdleDelay", K::U8, 5),
                             Num("hdrGlow", K::U8, 10),
                             Num("hdrDarken", K::U8, 80),
                             Of("defaultMusic", K::Hash),
                             Num("flags", K::U32, 0),
                             Num("waterTileWidth", K::F32, 0.0),
                             Num("lodFadeDistance", K::F32, 4.0),
                             Num("waterTileOffsetX", K::F32, 0.0),
                             Num("waterTileOffsetZ", K::F32, 0.0),
                             Num("numCheckpoints", K::U8, 0),
                             Pad(3),
                             Num("grassDistFade", K::F32, 0.0),
                             Num("grassDistCull", K::F32, 0.0),
                             Num("piggybank", K::U32, 0),
                             Num("maxAnimationMem", K::U32, 0),
                             Num("maxArtMem", K::U32, 0),
                             Num("maxDesignMem", K::U32, 0),
                             Num("maxProgrammingMem", K::U32, 0),
                             Pad(12),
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
                             V3("initvel"), Num("velAngleRand", K::F32, 0.0, 0.0), Num("velMagRand", K::F32, 0.0, 0.0),
                             V3("rotation"), Num("flags", K::U32, 0, 0, 1)}));
        v.push_back(Dynamic("logic:reference", 1, {Of("initial", K::Ref)}));
        v.push_back(Dynamic("effect:Rumble", 3,
                            {Num("time", K::F32, 0.0, 0.0, 3600.0), Num("intensity", K::F32, 1.0, 0.0, 1.0),
                             Of("id", K::Hash), Num("priority", K::U8, 0),
                             // The record's `type`; the source's own "type" names the asset type.
                             Num("record.type", K::U8, 0, 0, 4), Num("rumbleInPause", K::Bool, 0), Pad(1),
                             Num("param1", K::F32, 0.0), Num("param2", K::F32, 0.0),
                             Num("shakeMagnitude", K::F32, 0.0, 0.0), Num("shakeCycleMax", K::F32, 0.0, 0.0),
                             Num("shakeRotationalMagnitude", K::F32, 0.0, 0.0), Num("shakeY", K::Bool, 0), Pad(3)}));
        v.push_back(Dynamic(
            "effect:Rumble Box Emitter", 1,
            {Req(Of("effectID", K::Ref)), V3("minCorner"), V3("maxCorner"), Num("onlyOnFloor", K::Bool, 0), Pad(3)}));
        // Flame emitters: a row of flames in a box (flags 1 ground, 2
        // visible, 4 ground cards, 8 short cards), riding driverID.
        v.push_back(Dynamic("game_object:flame_emitter", 5,
                            {Num("flags", K::U32, 2, 0, 15), V3("loc"), V3("dir"), V3("scale", 1.0f, 1.0f, 1.0f),
                             Num("heat_random", K::F32, 0.0, 0.0), Num("damage", K::F32, 1.0, 0.0),
                             Num("damageBoxHeightRatio", K::F32, 0.5, 0.0, 1.0), Num("knockback", K::F32, 0.0, 0.0),
                             Of("soundID", K::Ref), Of("driverID", K::Ref)}));
        // The super laser: a beam from one marker to another on each On.
        v.push_back(
            Dynamic("effect:uber_laser", 1,
                    {Req(Of("marker_start_id", K::Ref)), Req(Of("marker_end_id", K::Ref)), Num("time", K::F32, 0.0)}));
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
        v.push_back(Dynamic(
            "game_object:RubbleGenerator", 8,
            {Num("flags", K::U32, 2, 0, 63), Req(Of("spawnFrom", K::Ref)), Req(Of("spawnTo", K::Ref)),
             CountOf(K::Count32, "", "models"), Fixed(68), Num("spawnRate", K::F32, 1.0, 0.0),
             Num("spawnLimit", K::U32, 0, 0, 64), Num("minLaunchAngle", K::F32, 45.0, 0.0, 89.0),
             Num("maxLaunchAngle", K::F32, 45.0, 0.0, 89.0), Num("minBouncesDistRatio", K::F32, 0.0, 0.0, 10.0),
             Num("maxBouncesDistRatio", K::F32, 0.0, 0.0, 10.0), Num("minRotations", K::F32, 0.0, -100.0, 100.0),
             Num("maxRotations", K::F32, 0.0, -100.0, 100.0), Num("landEffectType", K::U32, 1, 0, 1),
             Num("repeatType", K::U32, 1, 0, 4), Of("launchSoundGroupId", K::Ref), Of("landSoundGroupId", K::Ref),
             ListOf(K::RefList, "models", 16)}));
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
                             Req(Of("mainTexture", K::Ref)), Req(Of("branchTexture", K::Ref)), Num("damage", K::S32, 0),
                             Num("knockBackSpeed", K::F32, 0.0), Of("sound", K::Ref), Of("soundHit1", K::Ref),
                             Of("soundHit2", K::Ref), Of("followStart", K::Ref), Of("followEnd", K::Ref),
                             Num("collisionEnabled", K::U32, 0, 0, 2)}));
        // Smoke emitters: particles at `rate` a second from a box (centre
        // loc, Euler angles dir, size scale) while on (flags 1 on from the
        // start, 2 drawn behind fire), from an atlas of texture_rows x
        // texture_columns cells, along the Euler angles vel_dir spread by
        // vel_dir_vary, pushed by the wind, growing by `growth` times their
        // size and fading from color_birth to color_death.
        v.push_back(Dynamic("Effect:smoke_emitter", 1,
                            {Num("flags", K::U32, 1, 0, 3),
                             Of("attach_to", K::Ref),
                             V3("loc"),
                             V3("dir"),
                             V3("scale", 1.0f, 1.0f, 1.0f),
                             Of("texture", K::Ref),
                             Num("texture_rows", K::U16, 1, 0, 100),
                             Num("texture_columns", K::U16, 1, 0, 100),
                             Num("rate", K::F32, 2.0, 0.0, 1000.0),
                             Num("life_min", K::F32, 2.0, 0.01, 1000.0),
                             Num("life_max", K::F32, 3.0, 0.01, 1000.0),
                             Num("size_min", K::F32, 0.5, 0.0, 1000.0),
                             Num("size_max", K::F32, 1.0, 0.0, 1000.0),
                             Num("vel_min", K::F32, 0.5, 0.0, 1000.0),
                             Num("vel_max", K::F32, 1.0, 0.0, 1000.0),
                             Num("growth", K::F32, 1.0),
                             V3("vel_dir", 0.0f, -1.5708f, 0.0f),
                             Num("vel_dir_vary", K::F32, 0.2, 0.0, 6.2832),
                             Num("wind", K::F32, 1.0),
                             Of("color_birth", K::Rgba),
                             Of("color_death", K::Rgba)}));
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
                                {Num("update_distance", K::F32, 0.0, 0.0, 100000.0),
                                 Of("texture", K::Ref),
                                 Num("flags", K::U32, 1, 0, 3),
                                 Of("attach_obj_id", K::Ref),
                                 V3("position"),
                                 Num("num_sparks", K::S32, 20, 0, 10000),
                                 Num("period", K::F32, 0.5, 0.0, 1000.0),
                                 Num("period_rand", K::F32, 0.5, 0.0, 1000.0),
                                 Num("lifetime_min", K::F32, 0.5, 0.0, 1000.0),
                                 Num("lifetime_rand", K::F32, 0.5, 0.0, 1000.0),
                                 Num("yaw", K::F32, 0.0, -360.0, 360.0),
                                 Num("pitch", K::F32, 0.0, -360.0, 360.0),
                                 Num("dir_vary", K::F32, 90.0, 0.0, 360.0),
                                 Num("velocity_min", K::F32, 5.0, 0.0, 10000.0),
                                 Num("velocity_rand", K::F32, 2.0, 0.0, 10000.0),
                                 Num("gravity", K::F32, 20.0),
                                 Num("size_min", K::F32, 0.1, 0.0, 100.0),
                                 Num("size_rand", K::F32, 0.05, 0.0, 100.0),
                                 glint,
                                 light,
                                 Of("soundAsset", K::Ref)}));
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
                                {Num("flags", K::U32, 1, 0, 0x3FFF),
                                 Of("attach_to", K::Ref),
                                 Of("target", K::Ref),
                                 Of("origin_emitter", K::Ref),
                                 Of("strike_emitter", K::Ref),
                                 V3("origin"),
                                 V3("target_offset"),
                                 Num("speed", K::F32, 0.0, 0.0),
                                 Num("segment_dist", K::F32, 1.0, 0.0),
                                 Num("knockback", K::F32, 0.0, 0.0),
                                 Num("movement", K::U8, 0, 0, 2),
                                 Num("attach_bone", K::U8, 0, 0, 63),
                                 Num("target_bone", K::U8, 0, 0, 63),
                                 Num("color_anim_type", K::U8, 0, 0, 2),
                                 Num("fade_in_type", K::U8, 0, 0, 2),
                                 Num("fade_out_type", K::U8, 0, 0, 2),
                                 Pad(2),
                                 Num("fade_in_time", K::F32, 0.0, 0.0, 100.0),
                                 Num("fade_out_time", K::F32, 0.0, 0.0, 100.0),
                                 damage,
                                 beam,
                                 ribbon,
                                 anim}));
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
            Field motion =
                UnionOf({Pad(20), S("motion_spiral",
                                    {Num("flags", K::U8, 0, 0, 1), Num("points", K::U8, 1), Pad(2),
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
                 S("waterfall",
                   {Num("flags", K::U32, 0, 0, 1), Num("width_min", K::F32, 0.1, 0.0),
                    Num("width_max", K::F32, 0.2, 0.0), Num("vel_min", K::F32, 1.0, 0.0),
                    Num("vel_max", K::F32, 2.0, 0.0), V3("vel_dir"), Num("vel_dir_vary", K::F32, 0.0, 0.0, 3.1416),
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
                 S("splash",
                   {Num("life_min", K::F32, 0.5, 0.01), Num("life_max", K::F32, 1.0, 0.01),
                    Num("size_birth", K::F32, 0.1, 0.0, 100.0), Num("size_death", K::F32, 0.1, 0.0, 100.0),
                    Num("size_vary", K::F32, 0.0, 0.0, 10.0), Num("vel_min", K::F32, 1.0, 0.0),
                    Num("vel_max", K::F32, 2.0, 0.0), Num("vel_pitch_min", K::F32, 0.5, 0.0, 1.5708),
                    Num("vel_pitch_max", K::F32, 1.0, 0.0, 1.5708), Num("intensity_min", K::F32, 1.0, 0.0, 1.0),
                    Num("intensity_max", K::F32, 1.0, 0.0, 1.0), Of("color", K::Rgba),
                    Num("gravity", K::F32, 9.8, 0.01), Num("kill_yoffset", K::F32, 0.5, -10000.0, 10000.0), Pad(20)}),
                 S("snow", {Num("gravity", K::F32, 2.0, 0.001), Num("driftForce", K::F32, 1.0, 0.0),
                            Num("maxDriftSpeed", K::F32, 1.0, 0.0), Num("maxDriftDist", K::F32, 1.0, 0.0),
                            Num("minScale", K::F32, 0.05, 0.001), Num("maxScale", K::F32, 0.1, 0.001),
                            Num("maxRotSpeed", K::F32, 2.0, 0.0), Pad(48)}),
                 S("rain", {Num("gravity", K::F32, 15.0, 0.001), Num("dropWidth", K::F32, 0.02, 0.001),
                            Num("dropLength", K::F32, 0.5, 0.001), Pad(64)}),
                 // Systems 6 to 9: earth dust, pop, burrow kick-up, puffer
                 // (a shrapnel asset by name, or none).
                 S("earth_dust",
                   {Num("gravity", K::F32, 1.0, 0.0), Num("drift", K::F32, 0.2, 0.0), Num("size", K::F32, 0.1, 0.001),
                    Num("rotSpeed", K::F32, 1.0, 0.0), Num("lifetime", K::F32, 2.0, 0.0),
                    Num("birthAlpha", K::F32, 255.0, 0.0, 255.0), Num("deathAlpha", K::F32, 0.0, 0.0, 255.0),
                    Of("shrapID", K::Ref), Num("shrapEmitRate", K::F32, 0.0, 0.0), Num("initDownVel", K::F32, 0.0, 0.0),
                    Num("randVel", K::F32, 0.0, 0.0), Pad(32)}),
                 S("pop",
                   {Num("gravity", K::F32, 1.0, 0.0001), Num("drift", K::F32, 0.5, 0.0),
                    Num("outVel", K::F32, 1.0, 0.0), Num("size", K::F32, 0.1, 0.001), Num("rotSpeed", K::F32, 2.0, 0.0),
                    Num("lifetime", K::F32, 1.0, 0.0), Num("maxAlpha", K::F32, 255.0, 0.0, 255.0), Pad(48)}),
                 S("burrow_kickup",
                   {Num("gravity", K::F32, 5.0), Num("size", K::F32, 0.1, 0.001), Num("rotSpeed", K::F32, 1.0, 0.0),
                    Num("lifetime", K::F32, 1.0, 0.0), Num("maxAlpha", K::F32, 255.0, 0.0, 255.0),
                    Num("initUpVel", K::F32, 2.0, 0.0), Num("randOutVel", K::F32, 1.0, 0.0), Of("shrapID", K::Ref),
                    Num("shrapEmitRate", K::F32, 0.0, 0.0), Num("shrapInitUpVel", K::F32, 0.0, 0.0),
                    Num("shrapInitOutVel", K::F32, 0.0, 0.0), Pad(32)}),
                 S("puffer",
                   {Num("minTimeOn", K::F32, 1.0, 0.0), Num("maxTimeOn", K::F32, 1.0, 0.0),
                    Num("minTimeOff", K::F32, 1.0, 0.0), Num("maxTimeOff", K::F32, 1.0, 0.0),
                    Num("gravity", K::F32, 1.0), Num("drift", K::F32, 0.2, 0.0), Num("size", K::F32, 0.1, 0.001),
                    Num("rotSpeed", K::F32, 1.0, 0.0), Num("lifetime", K::F32, 1.0, 0.0),
                    Num("birthAlpha", K::F32, 255.0, 0.0, 255.0), Num("deathAlpha", K::F32, 0.0, 0.0, 255.0),
                    Of("shrapID", K::Ref), Num("numShrap", K::S32, 0, 0, 1000), Num("initDownVel", K::F32, 0.0, 0.0),
                    Num("randVel", K::F32, 0.0, 0.0), Pad(16)})});
            v.push_back(Dynamic(
                "Effect:particle_generator", 1,
                {Num("flags", K::U8, 1, 0, 1), Num("attach_flags", K::U8, 0, 0, 7), Num("motion_flags", K::U8, 0, 0, 1),
                 Num("volume_flags", K::U8, 0, 0, 7), Num("rate", K::F32, 10.0, 0.0), Of("texture", K::Ref),
                 Num("emitDistance", K::F32, 100.0, 0.0), Num("attach_type", K::U8, 0, 0, 2),
                 Num("motion_type", K::U8, 0, 0, 1), Num("volume_type", K::U8, 0, 0, 5),
                 Req(Num("system_type", K::U8, 1, 0, 9)), V3("location"), V3("axis"), attach, motion, volume, system}));
        }
        v.push_back(Dynamic("effect:Rumble Spherical Emitter", 1,
                            {Req(Of("effectID", K::Ref)), Num("radius", K::F32, 1.0, 0.0), V3("position"),
                             Num("onlyRumbleOnY", K::Bool, 0), Num("fallOff", K::Bool, 0),
                             Num("onlyOnFloor", K::Bool, 0), Pad(1)}));
        AddScreenFxKinds(v);
        CameraKinds(v);
        AddAnimListKinds(v);
        AddSurfaceKinds(v);
        v.push_back(RegisteredKind("CSN "));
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
        v.push_back(RegisteredKind("NGMS"));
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
        v.push_back(RegisteredKind("FLY "));
        v.push_back(
            Dynamic("game_object:rband_camera_asset", 1,
                    {Num("spring_len", K::F32, 2.5, 0.001, 10.0), Num("spring_const", K::F32, 3.5, 0.001, 10.0),
                     Num("damp_const", K::F32, 3.2, 0.001, 10.0), Num("vertical_offset", K::F32, 2.0, -10.0, 10.0)}));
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
            v.push_back(
                Dynamic("camera:preset", 1, {Num("flags", K::U32, 0, 0, 7), Of("checkpoint", K::Ref), V3("loc"), dir}));
        }
        // A grass knoll: the blade orientation (0 up, 1 along the mesh
        // normal, 2 upright on the slope), flags (bit 0: visible at the
        // start), its painted mesh ('GRSM') and prelit blade model, the
        // clone scales, the smallest clones made and the sway amplitude.
        v.push_back(
            Dynamic("effect:grass", 2,
                    {Num("orient", K::U8, 0, 0, 2), Pad(1), Num("flags", K::U16, 1, 0, 1), Req(Of("mesh", K::Ref)),
                     Req(Of("model", K::Ref)), Num("width_scale", K::F32, 1.0, 0.01, 100.0),
                     Num("height_scale", K::F32, 1.0, 0.01, 100.0), Num("density_scale", K::F32, 1.0, 0.0, 100000.0),
                     Num("width_min", K::F32, 0.1, 0.0), Num("height_min", K::F32, 0.25, 0.0),
                     Num("animate", K::F32, 0.0, 0.0, 100000.0)}));
        v.push_back(RegisteredKind("GRSM"));
        v.push_back(Dynamic("pointer", 1,
                            {V3("loc"), Num("yaw", K::F32, 0.0, -360.0, 360.0),
                             Num("pitch", K::F32, 0.0, -360.0, 360.0), Num("roll", K::F32, 0.0, -360.0, 360.0)}));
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
} // namespace pkgtool
