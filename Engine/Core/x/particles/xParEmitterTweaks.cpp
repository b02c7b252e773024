// The emitter menu of the development build: "Particle Emitters|NAME", an
// emitter's rate and shape, its properties' interpolated values, its
// system's look and command slots. Nothing here runs in release builds,
// and nothing changes the game until an entry is edited.

#include "xParEmitter.h"

#ifdef X_DEBUG

#include "iParMgr.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xModel.h"
#include "xParCmdRecords.h"
#include "xParEmitterType.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Builds debug menu entries that point straight at the fields of an emitter, its assets and its
// particle system, so an edit writes live memory. xParEmitterAddTweaks registers just a named
// branch; opening it runs on_expand, which has xParEmitterExpandTweaks fill in the entries. Some
// fields have state derived from them, such as a resolved object, a draw function or a list of
// sub-entries, and their change callbacks bring that state back in step. The entries hold raw
// pointers, so xParEmitterRemoveTweaks has to run before the scene's objects go away.
const char* const kInterpLabels[k_XPARINTERP_COUNT] = {"Constant A", "Constant B", "Random",    "Linear",
                                                       "Sine",       "Cosine",     "Saw-Tooth", "Step"};
// Indexed by the asset's renderFunc, so the order has to follow the render function numbers. A
// function added to the count without a label here would leave a null string in the list.
const char* const kRenderLabels[eParSysRenderFuncCount] = {"Sprite", "Streak",     "Flat",     "Static",
                                                           "Ground", "QuadStreak", "InvStreak"};
// Source and destination blend share this list. The entries pass no separate value list, so a
// label's position has to equal the blend mode stored in the asset.
const char* const kBlendLabels[k_XPARSYS_BLEND_COUNT] = {"ZERO",      "ONE",          "SRCCOLOR",   "INVSRCCOLOR",
                                                         "SRCALPHA",  "INVSRCALPHA",  "DESTALPHA",  "INVDESTALPHA",
                                                         "DESTCOLOR", "INVDESTCOLOR", "SRCALPHASAT"};
// Choices for byte 1 of shape 16's region; the entry passes the count 2 by hand, so a new label
// needs that number raised too.
const char* const kBoundLabels[] = {"Volume", "Edge"};
// A wide but finite limit for values with no natural range: used as -k_BIG to k_BIG where a
// negative makes sense, and as 0 to k_BIG for most radii.
constexpr f32 k_BIG = 1e9f;
// One full turn in radians, the upper limit of the velocity angle variation.
constexpr f32 k_2PI = 6.2831855f;

// The menu path of an emitter, with the trailing '|'.
void Prefix(const xParEmitter* pe, char* out, size_t size)
{
    // An asset without a name, or with an empty one, is listed by its id instead: 0x1A2B gives
    // "Particle Emitters|0x00001A2B|". Each caller gets the same path for the same emitter, which
    // is what lets a branch be found again and removed.
    const char* name = xSTAssetName(pe->tasset->base.id);
    if (name && name[0])
    {
        std::snprintf(out, size, "Particle Emitters|%s|", name);
    }
    else
    {
        std::snprintf(out, size, "Particle Emitters|0x%08X|", pe->tasset->base.id);
    }
}

// Joins a path and an entry name in a buffer of its own. As a temporary in a call's arguments it
// lives until that whole statement ends, so the pointer is good during the call and must not be
// kept afterwards. Text past 255 characters is cut.
struct Name
{
    char text[256];
    Name(const char* prefix, const char* tail) { std::snprintf(text, sizeof(text), "%s%s", prefix, tail); }
    operator const char*() const { return text; }
};

// attachTo is untyped and may also be a move point or a group, so the base type is checked before
// the cast. Anything that is not an entity gives null, as does no attachment.
xEnt* AttachedEntity(const xParEmitter* pe)
{
    xBase* b = static_cast<xBase*>(pe->attachTo);
    return b && xEntValidType(b->baseType) ? static_cast<xEnt*>(b) : nullptr;
}

// The tail has to match the name used when the branch was added byte for byte, its leading control
// byte included, and carries no closing '|' because it names the branch itself.
void RemoveBranch(const char* prefix, const char* tail)
{
    const Name n(prefix, tail);
    xDebugRemoveTweak(n);
}

// Declared ahead because the callbacks below rebuild these two sub-branches, while the functions
// themselves refer to the callback tables that hold those callbacks.
void AddRegionTweaks(xParEmitter* pe, const char* prefix);
void AddCommandTweaks(xParEmitter* pe, const char* prefix);

// The context is the emitter handed over when the branch was registered; without one the branch
// stays empty.
void on_expand(const tweak_info& ti)
{
    if (ti.context)
    {
        xParEmitterExpandTweaks(static_cast<xParEmitter*>(ti.context));
    }
}

// By now the pick has already written attachToID in the asset. Resolving again turns the new id
// into the attach object the emitter really uses.
void on_attach(const tweak_info& ti)
{
    xParEmitter* pe = static_cast<xParEmitter*>(ti.context);
    if (pe && pe->tasset)
    {
        xParEmitterResolveAttach(pe);
    }
}

// A new shape: its parameters start from the shape's defaults and the
// region entries are rebuilt for it.
void on_region_type(const tweak_info& ti)
{
    xParEmitter* pe = static_cast<xParEmitter*>(ti.context);
    if (!pe || !pe->tasset)
    {
        return;
    }
    xParEmitterAsset* a = pe->tasset;
    // Brought into range before the switch and before the menu is rebuilt, since both choose by
    // this number.
    if (a->emit_type >= k_XPAREMITTER_SHAPE_COUNT)
    {
        a->emit_type = 0;
    }
    // Shapes lay out the same 28 bytes differently, so nothing of the old one may remain. A
    // sphere's radius of 1.0, for example, would be read by shape 6 as the object id 0x3F800000.
    std::memset(a->region, 0, sizeof(a->region));
    switch (a->emit_type)
    {
    case 1:
    case 2:
        // The direction stays zero here because shapes 1 and 2 offer no entry for it; shapes 13
        // and 14 do and start pointing up.
        xParEmitterSetRegion(a, xPECircle{1.0f, 0.0f, xVec3{0, 0, 0}});
        break;
    case 3:
    case 4:
        xParEmitterSetRegion(a, xPERect{1.0f, 1.0f});
        break;
    case 5:
        xParEmitterSetRegion(a, xPELine{xVec3{0, 0, 0}, xVec3{1, 1, 1}, 1.0f});
        break;
    case 7:
    case 8:
    case 10:
    case 11:
        xParEmitterSetRegion(a, xPESphere{1.0f});
        break;
    case 12:
        xParEmitterSetRegion(a, xPEVCyl{1.0f, 1.0f, 0.0f});
        break;
    case 13:
    case 14:
        // Starts with a unit vector, the same one on_direction falls back to when the direction is
        // edited to nearly zero.
        xParEmitterSetRegion(a, xPECircle{1.0f, 0.0f, xVec3{0, 1, 0}});
        break;
    case 15:
        // The first four values are single bytes: flags 0, type 1, bone 0 and a zero filler; then
        // come the offset, the radius and the deflection.
        xParEmitterSetRegion(a, xPEEntBone{0, 1, 0, 0, xVec3{0, 0, 0}, 1.0f, 0.0f});
        break;
    // Zero is a usable start for these: no object for shape 6, the origin for shape 9, the first
    // type with no expansion for shape 16.
    default: // 0, 6, 9, 16: all zero
        break;
    }
    // The cleared region no longer names an object, so the one resolved for the previous shape
    // must not stay bound.
    pe->emit_volume = nullptr;
    char prefix[128];
    Prefix(pe, prefix, sizeof(prefix));
    // Removing comes first: entries of the old shape would otherwise remain and edit bytes that
    // now mean something else.
    RemoveBranch(prefix, "\x02Region Data");
    AddRegionTweaks(pe, prefix);
}

// Keeps the direction of shapes 13 and 14 at unit length after an edit. (3, 0, 4) has a squared
// length of 25, is divided by 5 and becomes (0.6, 0, 0.8). A squared length below 0.001, a vector
// shorter than about 0.03, has no dependable direction and becomes straight up, which also avoids
// dividing by zero.
void on_direction(const tweak_info& ti)
{
    xParEmitter* pe = static_cast<xParEmitter*>(ti.context);
    if (!pe || !pe->tasset)
    {
        return;
    }
    // The region is raw bytes, so the parameters are taken out as a typed copy, changed and then
    // written back as a whole.
    xPECircle c = xParEmitterRegion<xPECircle>(pe->tasset);
    const f32 l2 = c.dir.x * c.dir.x + c.dir.y * c.dir.y + c.dir.z * c.dir.z;
    if (l2 < 0.001f)
    {
        c.dir = xVec3{0, 1, 0};
    }
    else
    {
        const f32 l = std::sqrt(l2);
        c.dir = xVec3{c.dir.x / l, c.dir.y / l, c.dir.z / l};
    }
    xParEmitterSetRegion(pe->tasset, c);
}

// The entry allows 0 to 64 whatever the model, so the index is limited here to the attached
// entity's BoneCount, that value included: with 20 bones, 35 becomes 20 and 20 stays. Without an
// attached entity or a model there is nothing to compare with and the number is kept.
void on_bone(const tweak_info& ti)
{
    xParEmitter* pe = static_cast<xParEmitter*>(ti.context);
    if (!pe || !pe->tasset)
    {
        return;
    }
    xPEEntBone b = xParEmitterRegion<xPEEntBone>(pe->tasset);
    const xEnt* e = AttachedEntity(pe);
    if (e && e->model && b.bone > e->model->BoneCount)
    {
        b.bone = e->model->BoneCount;
        xParEmitterSetRegion(pe->tasset, b);
    }
}

// The volume shape takes an entity only when every model instance of it
// has vertex data to emit from; anything else keeps the old object.
void on_volume_entity(const tweak_info& ti)
{
    xParEmitter* pe = static_cast<xParEmitter*>(ti.context);
    if (!pe || !pe->tasset)
    {
        return;
    }
    xPEVolume v = xParEmitterRegion<xPEVolume>(pe->tasset);
    // Id 0 means no object and is accepted without a lookup; an id that finds nothing leaves b
    // null and is refused.
    xBase* b = v.emit_volumeID ? zSceneFindObject(v.emit_volumeID) : nullptr;
    bool ok = v.emit_volumeID == 0 || (b && b->baseType == eBaseTypeVolume);
    // An entity is judged by its model chain alone: ok starts true and a single instance without
    // Data turns it false for good.
    if (b && xEntValidType(b->baseType))
    {
        ok = true;
        for (const xModelInstance* m = static_cast<xEnt*>(b)->model; m; m = m->Next)
        {
            ok = ok && m->Data != nullptr;
        }
        // An entity with no model never enters the loop, which would leave ok true, so that case
        // is refused separately.
        ok = ok && static_cast<xEnt*>(b)->model != nullptr;
    }
    if (!ok)
    {
        iParMgrReport("particle emitter 0x%08X: 0x%08X has no vertices to emit from: kept 0x%08X\n",
                      pe->tasset->base.id, v.emit_volumeID, pe->emit_volume ? pe->emit_volume->id : 0u);
        // The menu has already overwritten the id, so it is restored from the object still bound,
        // or to 0 when there is none. This follows the report, which needs the refused id.
        v.emit_volumeID = pe->emit_volume ? pe->emit_volume->id : 0u;
        xParEmitterSetRegion(pe->tasset, v);
        return;
    }
    xParEmitterResolveVolume(pe);
}

// The context is the particle system, not the emitter. The group keeps its own draw function
// pointer, so changing renderFunc alone would not alter the drawing; the number is brought into
// range before it is looked up.
void on_render_type(const tweak_info& ti)
{
    xParSys* sys = static_cast<xParSys*>(ti.context);
    if (sys && sys->tasset && sys->group)
    {
        if (sys->tasset->renderFunc >= eParSysRenderFuncCount)
        {
            sys->tasset->renderFunc = 0;
        }
        sys->group->draw = xParSysGetRenderFunction(sys->tasset->renderFunc);
    }
}

// The system keeps the texture pointer beside the id, so the pointer has to follow each edit. Id 0
// clears it.
void on_texture(const tweak_info& ti)
{
    xParSys* sys = static_cast<xParSys*>(ti.context);
    if (sys && sys->tasset)
    {
        sys->txtr_particle =
            sys->tasset->textureID ? static_cast<RwTexture*>(xSTFindAsset(sys->tasset->textureID)) : nullptr;
    }
}

// The menu lists one sub-branch for each command in use, so a changed count means removing the old
// list and building it again.
void on_command_count(const tweak_info& ti)
{
    xParEmitter* pe = static_cast<xParEmitter*>(ti.context);
    if (!pe || !pe->tasset || !pe->parSys)
    {
        return;
    }
    char prefix[128];
    Prefix(pe, prefix, sizeof(prefix));
    // The string is split because a hex escape takes in every hex digit after it: written as one
    // literal, the C of "Commands" would become part of the escape. Names starting with B, C or D
    // after a control byte are split for the same reason.
    RemoveBranch(prefix, "\x01"
                         "Commands");
    AddCommandTweaks(pe, prefix);
}

// These tables are handed to the menu by address, so they live at namespace scope. The branch uses
// just the last hook, the one for opening; the others below react to a changed value.
const tweak_callback kExpand = tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, on_expand);
const tweak_callback kAttach = tweak_callback::create_change(on_attach);
const tweak_callback kRegionType = tweak_callback::create_change(on_region_type);
const tweak_callback kDirection = tweak_callback::create_change(on_direction);
const tweak_callback kBone = tweak_callback::create_change(on_bone);
const tweak_callback kVolume = tweak_callback::create_change(on_volume_entity);
const tweak_callback kRender = tweak_callback::create_change(on_render_type);
const tweak_callback kTexture = tweak_callback::create_change(on_texture);
const tweak_callback kCount = tweak_callback::create_change(on_command_count);

// A pick list of the scene's objects over an id; a plain id entry when
// the scene has no list (no scene tweaks, tests).
void AddPick(const char* name, u32* id, bool textures, const tweak_callback* cb, void* ctx)
{
    const char** labels = nullptr;
    u32* ids = nullptr;
    // The scene hands back parallel arrays, labels for display and ids for the value stored. The
    // outputs start as null so that a missing list is noticed below.
    const int n = textures ? zSceneGetTextureTweakMap(labels, ids) : zSceneGetEntityTweakMap(labels, ids);
    if (n > 0 && labels && ids)
    {
        xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(id), labels, ids, unsigned(n), cb, ctx, DTF_BUFFER);
    }
    else
    {
        xDebugAddTweak(name, reinterpret_cast<unsigned int*>(id), 0u, 0xFFFFFFFFu, cb, ctx, DTF_BUFFER);
    }
}

// The offset is in bytes and has to match the field's place in the shape's parameter struct. The
// region starts at byte 16 of the asset, so a multiple of 4 keeps the float aligned.
f32* RegionF(xParEmitterAsset* a, u32 offset)
{
    return reinterpret_cast<f32*>(a->region + offset);
}
// Covers 12 bytes from the offset, so 16 is the last offset that still fits the 28-byte region.
xVec3* RegionV(xParEmitterAsset* a, u32 offset)
{
    return reinterpret_cast<xVec3*>(a->region + offset);
}

// The offsets below repeat the layout of each shape's parameter struct by hand, so a change to a
// struct needs the same change here. Shape 0 has no parameters and adds nothing.
void AddRegionTweaks(xParEmitter* pe, const char* prefix)
{
    xParEmitterAsset* a = pe->tasset;
    char p[192];
    std::snprintf(p, sizeof(p), "%s\x02Region Data|", prefix);
    switch (a->emit_type)
    {
    case 1:
    case 2:
        xDebugAddTweak(Name(p, "Radius"), RegionF(a, 0), 0.0f, k_BIG, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Deflection"), RegionF(a, 4), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        break;
    case 3:
    case 4:
        xDebugAddTweak(Name(p, "X Length"), RegionF(a, 0), 0.0f, 1e6f, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Z Length"), RegionF(a, 4), 0.0f, 1e6f, nullptr, nullptr, DTF_BUFFER);
        break;
    case 5:
        // Two points of 12 bytes and a radius at byte 24 fill the region exactly: 12 + 12 + 4 =
        // 28.
        xDebugAddTweak(Name(p, "Location 1 "), RegionV(a, 0), nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Location 2 "), RegionV(a, 12), nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Radius"), RegionF(a, 24), 0.0f, 1e6f, nullptr, nullptr, DTF_BUFFER);
        break;
    case 6:
        // The region's first four bytes hold an object id here. The edit goes through the volume
        // callback, which may refuse the choice and put the old id back.
        AddPick(Name(p, "Entity"), reinterpret_cast<u32*>(a->region), false, &kVolume, pe);
        break;
    case 7:
    case 8:
    case 10:
    case 11:
        xDebugAddTweak(Name(p, "Radius"), RegionF(a, 0), 0.0f, k_BIG, nullptr, nullptr, DTF_BUFFER);
        break;
    case 9:
        xDebugAddTweak(Name(p, "Location"), RegionV(a, 0), nullptr, nullptr, DTF_BUFFER);
        break;
    case 12:
        // The height comes first and may be negative; the radius follows at byte 4, the reverse of
        // what the circle shapes might suggest.
        xDebugAddTweak(Name(p, "Height"), RegionF(a, 0), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Radius"), RegionF(a, 4), 0.0f, k_BIG, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Deflection"), RegionF(a, 8), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        break;
    case 13:
    case 14:
        xDebugAddTweak(Name(p, "Radius"), RegionF(a, 0), 0.0f, k_BIG, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Deflection"), RegionF(a, 4), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        // Any edit passes through on_direction, so the stored vector is brought back to unit
        // length.
        xDebugAddTweak(Name(p, "Direction"), RegionV(a, 8), &kDirection, pe, DTF_BUFFER);
        break;
    case 15:
        // 64 is just the entry's own limit; the callback narrows it to the attached model.
        xDebugAddTweak(Name(p, "\x01"
                               "Bone Index"),
                       &a->region[2], u8(0), u8(64), &kBone, pe, DTF_BUFFER);
        // This entry and the next two edit separate bits of the same byte, so each passes its own
        // mask and leaves the others alone.
        xDebugAddFlagTweak(Name(p, "Transform Velocity"), &a->region[0], k_XPEENTBONE_TRANSFORM_VELOCITY, nullptr,
                           nullptr, DTF_BUFFER);
        xDebugAddFlagTweak(Name(p, "Transform Offset"), &a->region[0], k_XPEENTBONE_TRANSFORM_OFFSET, nullptr, nullptr,
                           DTF_BUFFER);
        xDebugAddFlagTweak(Name(p, "Use Root Y"), &a->region[0], k_XPEENTBONE_USE_ROOT_Y, nullptr, nullptr, DTF_BUFFER);
        xDebugAddSelectTweak(Name(p, "Type"), &a->region[1], const_cast<const char**>(xParEmitterBoneRegionNames),
                             static_cast<const u8*>(nullptr), k_XPEENTBONE_TYPE_COUNT, nullptr, nullptr, DTF_BUFFER);
        // The offset starts at byte 4, after the four single-byte fields, and takes 12 bytes,
        // which puts the radius at 16 and the deflection at 20.
        xDebugAddTweak(Name(p, "Offset "), RegionV(a, 4), nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Radius"), RegionF(a, 16), 0.0f, k_BIG, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Deflection"), RegionF(a, 20), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        break;
    case 16:
        xDebugAddFlagTweak(Name(p, "Transform Velocity"), &a->region[0], k_XPEENTBOUND_TRANSFORM_VELOCITY, nullptr,
                           nullptr, DTF_BUFFER);
        xDebugAddSelectTweak(Name(p, "Type"), &a->region[1], const_cast<const char**>(kBoundLabels),
                             static_cast<const u8*>(nullptr), 2, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Expand"), RegionF(a, 4), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        xDebugAddTweak(Name(p, "Deflection"), RegionF(a, 8), -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
        break;
    default:
        break;
    }
}

void AddCommandTweaks(xParEmitter* pe, const char* prefix)
{
    xParSys* sys = pe->parSys;
    if (!sys || !sys->cmd)
    {
        return;
    }
    const u32 slots = sys->cmdCount > k_XPARSYS_MIN_CMDS ? sys->cmdCount : k_XPARSYS_MIN_CMDS;
    // Only commands in use get a sub-branch; spare slots stay hidden until the count is raised and
    // the list rebuilt.
    for (u32 i = 0; i < sys->cmdCount && i < slots; i++)
    {
        char p[192];
        // The index is padded to two digits, as in "Commands|03|", and the path ends with '|' so
        // the command's own entries can be appended to it.
        std::snprintf(p, sizeof(p),
                      "%s\x01"
                      "Commands|%02u|",
                      prefix, i);
        xParCmdAddTweaks(p, sys->cmd[i]);
    }
}

// The entries edit the properties record itself, so a change reaches any emitter bound to the same
// record. The type list expects mode numbers from 0 to 7, which holds once xParEmitterSetProps has
// converted modes stored as name hashes.
void AddInterp(const char* prefix, const char* label, xParInterp& v)
{
    char p[192];
    std::snprintf(p, sizeof(p), "%s\x01Interpolate|%s|", prefix, label);
    xDebugAddTweak(Name(p, "A"), &v.val[0], -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "B"), &v.val[1], -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
    xDebugAddSelectTweak(Name(p, "Type"), reinterpret_cast<unsigned int*>(&v.interp),
                         const_cast<const char**>(kInterpLabels), static_cast<const unsigned int*>(nullptr),
                         k_XPARINTERP_COUNT, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Frequency"), &v.freq, -k_BIG, k_BIG, nullptr, nullptr, DTF_BUFFER);
}
} // namespace

void xParEmitterAddTweaks(xParEmitter* pe)
{
    if (!pe || !pe->tasset)
    {
        return;
    }
    char prefix[128];
    Prefix(pe, prefix, sizeof(prefix));
    // Prefix ends the path with '|', which would name something inside the branch. Cutting it
    // leaves "Particle Emitters|NAME".
    prefix[std::strlen(prefix) - 1] = '\0'; // the branch itself
    // Registering one branch per emitter keeps the menu small; the many entries are made when
    // somebody opens it.
    xDebugAddBranchTweak(prefix, &kExpand, pe, DTF_BUFFER);
}

namespace
{
// Everything under "Particle Emitters|" but the module's own "Debug" menu.
bool not_debug_menu(const tweak_info& ti, void*)
{
    static const char kHead[] = "Particle Emitters|";
    // sizeof counts the closing zero, so one is taken off, leaving 18 characters.
    const u32 head = u32(sizeof(kHead) - 1);
    const char* rest = ti.name.text + head;
    // The name comes with a size, so the length left is worked out first and tested before each
    // comparison; a name no longer than the head gives 0 and matches neither form.
    const u32 left = ti.name.size > head ? ti.name.size - head : 0;
    // Both spellings count, with the control byte (6 characters) and without it (5). "Particle
    // Emitters|Debug|x" has 7 characters left and matches the second.
    const bool debug = (left >= 6 && std::strncmp(rest,
                                                  "\x01"
                                                  "Debug",
                                                  6) == 0) ||
                       (left >= 5 && std::strncmp(rest, "Debug", 5) == 0);
    // True means the entry is to be removed, so the module's own menu answers false.
    return !debug;
}
} // namespace

void xParEmitterRemoveTweaks()
{
    // 18 is the length of the literal and has to change with it. The filter sees the names under
    // this head and needs no context.
    xDebugRemoveTweaks(substr::create("Particle Emitters|", 18), not_debug_menu, nullptr);
}

// Adds the emitter's own fields first, then the shape, the properties and the particle system.
// Each optional part is tested, so an emitter without a group, properties or system still gets the
// remaining entries.
void xParEmitterExpandTweaks(xParEmitter* pe)
{
    if (!pe || !pe->tasset)
    {
        return;
    }
    xParEmitterAsset* a = pe->tasset;
    char p[192];
    Prefix(pe, p, sizeof(p));
    // These flags are the running emitter's copy, not the asset's emit_flags, so switching one
    // leaves the asset as it was.
    xDebugAddFlagTweak(Name(p, "Active"), &pe->emit_flags, k_XPAREMITTER_ACTIVE, nullptr, nullptr, DTF_BUFFER);
    xDebugAddFlagTweak(Name(p, "Attach Velocity"), &pe->emit_flags, k_XPAREMITTER_ATTACH_VELOCITY, nullptr, nullptr,
                       DTF_BUFFER);
    xDebugAddFlagTweak(Name(p, "Attach Visibility"), &pe->emit_flags, k_XPAREMITTER_ATTACH_VISIBILITY, nullptr, nullptr,
                       DTF_BUFFER);
    if (pe->group)
    {
        // The group owns its count: shown, not edited.
        xDebugAddTweak(Name(p, "\x01"
                               "Current|\x01"
                               "Count"),
                       reinterpret_cast<int*>(&pe->group->m_num_of_particles), INT32_MIN, INT32_MAX, nullptr, nullptr,
                       DTF_BUFFER | DTF_READ_ONLY);
    }
    xDebugAddSelectTweak(Name(p, "Rate Mode"), &pe->rate_mode, const_cast<const char**>(kInterpLabels),
                         static_cast<const u8*>(nullptr), k_XPARINTERP_COUNT, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Rate"), &pe->rate, -FLT_MAX, FLT_MAX, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Rate Time"), &pe->rate_time, 0.0f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Rotation Yaw"), &pe->rot[0], u8(0), u8(255), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Rotation Pitch"), &pe->rot[1], u8(0), u8(255), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Rotation Roll"), &pe->rot[2], u8(0), u8(255), nullptr, nullptr, DTF_BUFFER);
    // The shape number lives in the asset. Its callback resets the parameters and replaces the
    // region entries added further down.
    xDebugAddSelectTweak(Name(p, "\x02Region\x01 Type"), &a->emit_type, const_cast<const char**>(xParEmitterShapeNames),
                         static_cast<const u8*>(nullptr), k_XPAREMITTER_SHAPE_COUNT, &kRegionType, pe, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Start Location "), &a->pos, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Start Velocity "), &a->vel, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Velocity Angle Variation"), &a->vel_angle_variation, 0.0f, k_2PI, nullptr, nullptr,
                   DTF_BUFFER);
    AddPick(Name(p, "Attach To"), &a->attachToID, false, &kAttach, pe);
    AddRegionTweaks(pe, p);
    if (pe->prop)
    {
        xParEmitterPropsAsset& pr = *pe->prop;
        static const char* const kColour[8] = {"Color-Birth 0 Red",   "Color-Birth 1 Green", "Color-Birth 2 Blue",
                                               "Color-Birth 3 Alpha", "Color-Death 0 Red",   "Color-Death 1 Green",
                                               "Color-Death 2 Blue",  "Color-Death 3 Alpha"};
        AddInterp(p, "Rate", pr.rate);
        AddInterp(p, "Life", pr.life);
        AddInterp(p, "Size-Birth", pr.size_birth);
        AddInterp(p, "Size-Death", pr.size_death);
        // Birth labels fill the first half of the table and death labels the second. For c = 2 the
        // pair is kColour[2] with color_birth[2] and kColour[6] with color_death[2], both blue.
        for (u32 c = 0; c < 4; c++)
        {
            AddInterp(p, kColour[c], pr.color_birth[c]);
            AddInterp(p, kColour[4 + c], pr.color_death[c]);
        }
    }
    xParSys* sys = pe->parSys;
    if (!sys || !sys->tasset)
    {
        return;
    }
    // From here on the entries edit the particle system or its asset, so a change made under one
    // emitter also shows in others that use the same system.
    xParSysAsset* sa = sys->tasset;
    xDebugAddTweak(Name(p, "Visible"), &sys->visible, u8(0), u8(1), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Priority"), &sa->priority, u8(0), u8(255), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(Name(p, "Max Particles"), &sa->maxPar, u16(0), u16(65535), nullptr, nullptr, DTF_BUFFER);
    xDebugAddSelectTweak(Name(p, "Blend: Source"), &sa->renderSrcBlendMode, const_cast<const char**>(kBlendLabels),
                         static_cast<const u8*>(nullptr), k_XPARSYS_BLEND_COUNT, nullptr, nullptr, DTF_BUFFER);
    xDebugAddSelectTweak(Name(p, "Blend: Destination"), &sa->renderDstBlendMode, const_cast<const char**>(kBlendLabels),
                         static_cast<const u8*>(nullptr), k_XPARSYS_BLEND_COUNT, nullptr, nullptr, DTF_BUFFER);
    // The context is the system, because its callback has to replace the draw function held by the
    // system's group.
    xDebugAddSelectTweak(Name(p, "Render Type"), &sa->renderFunc, const_cast<const char**>(kRenderLabels),
                         static_cast<const u8*>(nullptr), eParSysRenderFuncCount, &kRender, sys, DTF_BUFFER);
    struct Bit
    {
        const char* name;
        u32 mask;
    };
    static const Bit kBits[] = {{"Pivot \x01Left", k_XPARSYS_PIVOT_LEFT},   {"Pivot \x02Top", k_XPARSYS_PIVOT_TOP},
                                {"Pivot \x03Right", k_XPARSYS_PIVOT_RIGHT}, {"Pivot Bottom", k_XPARSYS_PIVOT_BOTTOM},
                                {"PTank Render", k_XPARSYS_PTANK},          {"Bright", k_XPARSYS_BRIGHT}};
    // All six entries share the parFlags word and differ just in their mask.
    for (const Bit& b : kBits)
    {
        xDebugAddFlagTweak(Name(p, b.name), reinterpret_cast<unsigned int*>(&sa->parFlags), b.mask, nullptr, nullptr,
                           DTF_BUFFER);
    }
    AddPick(Name(p, "Texture"), &sa->textureID, true, &kTexture, sys);
    // The larger of the current count and the minimum number of slots. While the count is below
    // that minimum, the entry can go up to the minimum less one.
    const u32 slots = sys->cmdCount > k_XPARSYS_MIN_CMDS ? sys->cmdCount : k_XPARSYS_MIN_CMDS;
    xDebugAddTweak(Name(p, "\x01"
                           "Command Count"),
                   reinterpret_cast<unsigned int*>(&sys->cmdCount), 0u, slots - 1, &kCount, pe, DTF_BUFFER);
    // Uses the same path that on_command_count later removes and fills again when the count is
    // edited.
    AddCommandTweaks(pe, p);
}

#endif
