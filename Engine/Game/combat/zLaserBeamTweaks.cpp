// The laser beams' tweak menus: one branch per beam under
// "FX|Laser Beam|<name>|" whose entries edit the beam's asset in place and
// reload, switch or restart the beam where a change needs it. Development
// builds only; the release build keeps empty entries.

#include "zLaserBeam.h"

#include "xDebugTweak.h"
#include "xstransvc.h"

#ifdef X_DEBUG
#include "xEnt.h"
#include "xModel.h"
#include "xGlobals.h"
#include "zGlobals.h"
#include "zBase.h"
#include "zPlayer.h"
#include "zSceneTweaks.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#endif

#ifdef X_DEBUG
// Built by debug_init and reached through the beam's raw debug pointer. add_tweaks and
// refresh_color_anim_tweaks do nothing for a beam that has no record.
struct zLaserBeam::debug_info
{
    char name[64];
    s32 color_anim_tweaking; // the type whose entries the menu shows; -1 none yet
    // The row is the color_anim_type value itself, so the CA_ constants have to stay within 0 to
    // 2. Five floats match color_anim.raw, the widest view of the union.
    f32 saved[3][5];         // each colour-animation type's parameters
};

namespace
{
using asset_type = zLaserBeam::asset_type;
constexpr f32 kMinSegment = 0.01f;

// Owns the records while beams hold plain pointers to them. Holding each through a unique_ptr
// keeps its address fixed when the vector grows.
std::vector<std::unique_ptr<zLaserBeam::debug_info>> sRecords;

// Dereferences the asset without a test, so a caller checks it for null first.
asset_type& Edit(zLaserBeam& b)
{
    // The menu edits the asset in place, as the designers' tools do.
    return *const_cast<asset_type*>(b.asset);
}
// The context has to be registered as the zLaserBeam pointer itself, since the cast back from
// void* checks nothing. A beam must also keep its address while its entries exist.
zLaserBeam& Beam(const tweak_info& ti)
{
    return *static_cast<zLaserBeam*>(ti.context);
}

// The beam's ribbon has its own entries below the beam's.
void AddRibbonTweaks(zLaserBeam& b)
{
    // Both callers rely on this test: a beam may have no ribbon, and without a record there is no
    // name to build the branch from.
    if (b.ribbon == nullptr || b.debug == nullptr)
    {
        return;
    }
    char prefix[128];
    std::snprintf(prefix, sizeof(prefix), "FX|Laser Beam|%s|FX Ribbon|", b.debug->name);
    xFXRibbon::add_tweaks(b.ribbon, prefix, b.debug->name, nullptr, nullptr);
}

void OnReload(const tweak_info& ti)
{
    zLaserBeam& b = Beam(ti);
    b.reload_asset();
    AddRibbonTweaks(b); // a reload may have given the beam its ribbon
}
// The flag in the asset only records the wish; the running beam changes state through activate or
// deactivate. The fade times are read from the asset here, so earlier edits to them take effect at
// the next switch.
void OnSwitch(const tweak_info& ti)
{
    zLaserBeam& b = Beam(ti);
    if ((b.asset->flags & asset_type::FLAG_ON) != 0)
    {
        b.activate(b.asset->fade_in_time);
    }
    else
    {
        b.deactivate(b.asset->fade_out_time);
    }
}
void OnRotate(const tweak_info& ti)
{
    zLaserBeam& b = Beam(ti);
    // The flag alone is not enough: turning needs an attached entity that has a model. With the
    // flag set but no entity, the result is 0. The entity is tested before its model is read.
    b.rotate_attach_to = (b.asset->flags & asset_type::FLAG_ROTATE_ATTACH_TO) != 0 && b.attach_ent != nullptr &&
                         b.attach_ent->model != nullptr;
}
void OnSegment(const tweak_info& ti)
{
    // A stored 0.004 gives the beam 0.01, while 0.5 passes unchanged. A NaN fails the >= test and
    // so also ends up as 0.01.
    zLaserBeam& b = Beam(ti);
    // The beam keeps its own clamp; the asset keeps what was typed.
    b.segment_len = b.asset->segment_dist >= kMinSegment ? b.asset->segment_dist : kMinSegment;
}
// The refresh comes first because it swaps the parameters in the asset; the animation then
// restarts with the new type's values in place.
void OnColorAnim(const tweak_info& ti)
{
    zLaserBeam& b = Beam(ti);
    b.refresh_color_anim_tweaks();
    b.reset_color_anim();
}
void OnRestart(const tweak_info& ti)
{
    Beam(ti).reset_color_anim();
}
// Moves the first player to the start of the beam's first sub-step. Only positions are written, so
// the player's orientation stays as it was.
void OnGo(const tweak_info& ti)
{
    zLaserBeam& b = Beam(ti);
    if (xglobals == nullptr || xglobals->players.size() == 0 || xglobals->players[0] == nullptr)
    {
        return;
    }
    xEnt& p = *xglobals->players[0];
    const xVec3 at = b.motion[0].start;
    if (p.model != nullptr && p.model->Mat != nullptr)
    {
        p.model->Mat[0].pos = at;
    }
    if (p.frame != nullptr)
    {
        p.frame->mat.pos = at;
        // The old matrix gets the same position, so comparing the two does not show the jump as
        // one frame's travel.
        p.frame->oldmat.pos = at;
    }
}

// The entries are given the addresses of these callbacks, so they live at namespace scope rather
// than inside add_tweaks.
const tweak_callback kReload = tweak_callback::create_change(OnReload);
const tweak_callback kSwitch = tweak_callback::create_change(OnSwitch);
const tweak_callback kRotate = tweak_callback::create_change(OnRotate);
const tweak_callback kSegment = tweak_callback::create_change(OnSegment);
const tweak_callback kColorAnim = tweak_callback::create_change(OnColorAnim);
const tweak_callback kRestart = tweak_callback::create_change(OnRestart);
const tweak_callback kGo = tweak_callback::create(nullptr, OnGo);

// Labels and values pair up by index, and the count is passed by hand in add_tweaks. Adding a
// choice means extending both arrays and that count.
const char* kMovement[] = {"Loop", "Reverse", "Stop"};
const u8 kMovementValues[] = {asset_type::MT_LOOP, asset_type::MT_REVERSE, asset_type::MT_STOP};
const char* kColorAnims[] = {"None", "Pulse", "Flicker"};
const u8 kColorAnimValues[] = {asset_type::CA_NONE, asset_type::CA_PULSE, asset_type::CA_FLICKER};
const char* kFadeIns[] = {"Immediate", "Linear", "Overshoot"};
const char* kFadeOuts[] = {"Immediate", "Linear", "Blink"};
const u8 kFadeOutValues[] = {asset_type::FO_IMMEDIATE, asset_type::FO_LINEAR, asset_type::FO_BLINK};
// Serves fade_in_type, whose FI_ constants are 0, 1 and 2 in the order of the labels.
const u8 kThree[] = {0, 1, 2};
const char* kVolumes[] = {"Card", "Cone"};
const u8 kVolumeValues[] = {asset_type::BV_CARD, asset_type::BV_CONE};
const char* kOrients[] = {"Planar", "Tangent"};
const u8 kOrientValues[] = {asset_type::RO_PLANAR, asset_type::RO_TANGENT};
const char* kCurves[] = {"Burn", "Fade"};
const u8 kTwo[] = {0, 1};
const char* kBlends[] = {"Average", "Additive", "Opaque", "One-One"};
const u8 kBlendValues[] = {asset_type::BM_AVERAGE, asset_type::BM_ADDITIVE, asset_type::BM_OPAQUE,
                           asset_type::BM_ONEONE};

// An id entry picked from one of the scene's lists; a plain id entry when
// the scene has no list (no scene loaded).
void AddPick(const char* name, u32* v, int count, const char** labels, u32* ids, const tweak_callback* cb, void* ctx)
{
    if (count > 0 && labels != nullptr && ids != nullptr)
    {
        // The casts only change the pointer type, so they need u32 and unsigned int to have the
        // same size.
        xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(v), labels, reinterpret_cast<unsigned int*>(ids),
                             unsigned(count), cb, ctx, DTF_BUFFER);
    }
    else
    {
        // The bounds span all 32 bits, so no id is out of reach when typed by hand.
        xDebugAddTweak(name, reinterpret_cast<unsigned int*>(v), 0u, 0xFFFFFFFFu, cb, ctx, DTF_BUFFER);
    }
}

// The parameters of a colour-animation type as the asset holds them.
u32 ParamCount(u32 type)
{
    // Pulse fills all five floats of the union and flicker just the first. Other types give 0,
    // which turns the memcpy calls sized by this into no-ops.
    return type == asset_type::CA_PULSE ? 5u : (type == asset_type::CA_FLICKER ? 1u : 0u);
}
} // namespace

void zLaserBeam::debug_init()
{
    if (asset == nullptr)
    {
        return;
    }
    // make_unique value-initialises the record, so whatever is not set below starts at zero.
    auto rec = std::make_unique<debug_info>();
    const char* name = xSTAssetName(id);
    if (name != nullptr)
    {
        // Cutting the name to 31 characters keeps the menu paths well inside the 128-byte buffers.
        // The longest colour-animation path, ending in intensity_max, takes 14 + 31 + 17 + 13 = 75
        // characters.
        std::snprintf(rec->name, sizeof(rec->name), "%.31s", name);
    }
    else
    {
        std::snprintf(rec->name, sizeof(rec->name), "%08X", id);
    }
    // Starting values for a type the asset does not use yet, in pulse_type's member order:
    // frequency 1, intensity 0.5 to 1, glow 0.5 to 1.
    const f32 pulse[5] = {1.0f, 0.5f, 1.0f, 0.5f, 1.0f};
    std::memcpy(rec->saved[asset_type::CA_PULSE], pulse, sizeof(pulse));
    rec->saved[asset_type::CA_FLICKER][0] = 1.0f;
    // With -1 the first refresh neither saves nor restores, so the asset's own parameters stand.
    rec->color_anim_tweaking = -1;
    const u32 type = asset->color_anim_type;
    // The asset's current values replace the defaults of its type. An unknown type would index
    // past the three rows, so it is left out.
    if (type < 3)
    {
        std::memcpy(rec->saved[type], asset->color_anim.raw, sizeof(f32) * ParamCount(type));
    }
    // The pointer is taken before the move, which leaves rec empty.
    debug = rec.get();
    sRecords.push_back(std::move(rec));
}

void zLaserBeam::add_tweaks()
{
    if (debug == nullptr || asset == nullptr)
    {
        return;
    }
    // The entries point straight into this asset, so it has to outlive them.
    asset_type& a = Edit(*this);
    char name[128];
    // Each call overwrites the same buffer and returns it, so use one path per registration and do
    // not keep the pointer.
    auto path = [&](const char* entry) {
        std::snprintf(name, sizeof(name), "FX|Laser Beam|%s|%s", debug->name, entry);
        return name;
    };
    const u32 F = DTF_BUFFER;
    xDebugAddTweak(path("Go!"), "Go!", &kGo, this, F);
    xDebugAddFlagTweak(path("on"), &a.flags, asset_type::FLAG_ON, &kSwitch, this, F);
    xDebugAddFlagTweak(path("rotate_attach_to"), &a.flags, asset_type::FLAG_ROTATE_ATTACH_TO, &kRotate, this, F);
    const struct
    {
        const char* entry;
        u32 mask;
    } flags[] = {
        {"one_per_frame", asset_type::FLAG_ONE_PER_FRAME},   {"pass_spline", asset_type::FLAG_PASS_SPLINE},
        {"collide_player", asset_type::FLAG_COLLIDE_PLAYER}, {"collide_npc", asset_type::FLAG_COLLIDE_NPC},
        {"collide_env", asset_type::FLAG_COLLIDE_ENV},       {"collide_other", asset_type::FLAG_COLLIDE_OTHER}};
    for (const auto& f : flags)
    {
        xDebugAddFlagTweak(path(f.entry), &a.flags, f.mask, nullptr, this, F);
    }
    xDebugAddTweak(path("origin|"), &a.origin, &kReload, this, F);
    xDebugAddTweak(path("speed"), &a.speed, 0.0f, 1e9f, nullptr, this, F);
    xDebugAddTweak(path("knockback"), &a.knockback, 0.0f, 1e9f, nullptr, this, F);
    xDebugAddTweak(path("segment_dist"), &a.segment_dist, kMinSegment, 1e9f, &kSegment, this, F);
    // The casts give the bounds the field's own byte type; bare literals would be ints.
    xDebugAddTweak(path("attach_bone"), &a.attach_bone, u8(0), u8(63), &kReload, this, F);
    xDebugAddTweak(path("target_bone"), &a.target_bone, u8(0), u8(63), &kReload, this, F);
    xDebugAddTweak(path("fade_in_time"), &a.fade_in_time, 0.0f, 100.0f, nullptr, this, F);
    xDebugAddTweak(path("fade_out_time"), &a.fade_out_time, 0.0f, 100.0f, nullptr, this, F);
    xDebugAddTweak(path("damage|player"), &a.damage.player, 0.0f, 1e9f, nullptr, this, F);
    xDebugAddTweak(path("damage|other"), &a.damage.other, 0.0f, 1e9f, nullptr, this, F);
    xDebugAddTweak(path("beam|thickness"), &a.beam.thickness, 0.0f, 10.0f, nullptr, this, F);
    xDebugAddTweak(path("beam|fade_dist"), &a.beam.fade_dist, 0.0f, 100.0f, nullptr, this, F);
    xDebugAddTweak(path("beam|max_dist"), &a.beam.max_dist, 0.0f, 100.0f, nullptr, this, F);
    xDebugAddTweak(path("beam|taper"), &a.beam.taper, 0.0f, 1.0f, nullptr, this, F);
    xDebugAddTweak(path("beam|color|"), &a.beam.color, nullptr, this, F);
    xDebugAddTweak(path("ribbon|life_time"), &a.ribbon.life_time, 0.0f, 1e9f, &kReload, this, F);
    xDebugAddTweak(path("ribbon|scale"), &a.ribbon.scale, 0.0f, 1e9f, nullptr, this, F);
    xDebugAddTweak(path("ribbon|glow"), &a.ribbon.glow, u8(0), u8(255), &kReload, this, F);
    xDebugAddSelectTweak(path("movement"), &a.movement, kMovement, kMovementValues, 3, nullptr, this, F);
    xDebugAddSelectTweak(path("color_anim"), &a.color_anim_type, kColorAnims, kColorAnimValues, 3, &kColorAnim, this,
                         F);
    xDebugAddSelectTweak(path("fade_in_type"), &a.fade_in_type, kFadeIns, kThree, 3, nullptr, this, F);
    xDebugAddSelectTweak(path("fade_out_type"), &a.fade_out_type, kFadeOuts, kFadeOutValues, 3, nullptr, this, F);
    xDebugAddSelectTweak(path("beam|volume"), &a.beam.volume, kVolumes, kVolumeValues, 2, nullptr, this, F);
    xDebugAddSelectTweak(path("ribbon|orient"), &a.ribbon.orient, kOrients, kOrientValues, 2, nullptr, this, F);
    xDebugAddSelectTweak(path("ribbon|response_curve"), &a.ribbon.response_curve, kCurves, kTwo, 2, &kReload, this, F);
    xDebugAddSelectTweak(path("beam|blend_mode"), &a.beam.blend_mode, kBlends, kBlendValues, 4, nullptr, this, F);
    xDebugAddSelectTweak(path("ribbon|blend_mode"), &a.ribbon.blend_mode, kBlends, kBlendValues, 4, nullptr, this, F);
    // The ids picked from the scene's lists.
    const char** labels = nullptr;
    u32* ids = nullptr;
    // labels and ids are reused for each list, so a list's entries are added before the next one
    // is fetched.
    int n = zSceneGetEntityTweakMap(labels, ids);
    AddPick(path("attach_to"), &a.attach_to, n, labels, ids, &kReload, this);
    AddPick(path("target_entity"), &a.target, n, labels, ids, &kReload, this);
    n = zSceneGetWidgetTweakMap(labels, ids, eBaseTypeParticleEmitter);
    AddPick(path("origin_emitter"), &a.origin_emitter, n, labels, ids, &kReload, this);
    AddPick(path("strike_emitter"), &a.strike_emitter, n, labels, ids, &kReload, this);
    n = zSceneGetWidgetTweakMap(labels, ids, eBaseTypeMovePoint);
    // Writes the same field as target_entity above: a beam has one target id, and the later pick
    // replaces the earlier.
    AddPick(path("target_movepoint"), &a.target, n, labels, ids, &kReload, this);
    n = zSceneGetTextureTweakMap(labels, ids);
    AddPick(path("beam|texture"), &a.beam.texture, n, labels, ids, &kReload, this);
    AddPick(path("ribbon|texture"), &a.ribbon.texture, n, labels, ids, &kReload, this);
    AddRibbonTweaks(*this);
    refresh_color_anim_tweaks();
}

void zLaserBeam::refresh_color_anim_tweaks()
{
    if (debug == nullptr || asset == nullptr)
    {
        return;
    }
    asset_type& a = Edit(*this);
    char name[128];
    std::snprintf(name, sizeof(name), "FX|Laser Beam|%s|color_anim_data|", debug->name);
    // The old entries go first, because they point into a union whose floats are about to take on
    // another type's meaning.
    xDebugRemoveTweaks(substr::create(name, u32(std::strlen(name))), nullptr, nullptr);
    // The old type's values are kept; the new one's come back.
    const s32 old = debug->color_anim_tweaking;
    // Saving has to precede the restore below, which overwrites the same floats. Going from pulse
    // to flicker stores five floats in row 1 and then loads one from row 2; going back stores that
    // one and reloads the five.
    if (old >= 0 && old < 3)
    {
        std::memcpy(debug->saved[old], a.color_anim.raw, sizeof(f32) * ParamCount(u32(old)));
    }
    // An unknown type counts as none here, so nothing is copied for it; the asset's type byte is
    // left alone.
    const u32 type = a.color_anim_type < 3 ? u32(a.color_anim_type) : u32(asset_type::CA_NONE);
    // If the type has not changed, the asset already holds the right values.
    if (old != s32(type) && old >= 0)
    {
        std::memcpy(a.color_anim.raw, debug->saved[type], sizeof(f32) * ParamCount(type));
    }
    debug->color_anim_tweaking = s32(type);
    if (type != asset_type::CA_PULSE)
    {
        return;
    }
    const struct
    {
        const char* entry;
        f32* value;
    } pulse[] = {{"frequency", &a.color_anim.pulse.frequency},
                 {"intensity_min", &a.color_anim.pulse.intensity_min},
                 {"intensity_max", &a.color_anim.pulse.intensity_max},
                 {"glow_min", &a.color_anim.pulse.glow_min},
                 {"glow_max", &a.color_anim.pulse.glow_max}};
    for (const auto& p : pulse)
    {
        std::snprintf(name, sizeof(name), "FX|Laser Beam|%s|color_anim_data|%s", debug->name, p.entry);
        xDebugAddTweak(name, p.value, 0.0f, 1e9f, &kRestart, this, DTF_BUFFER);
    }
}

void zLaserBeam::remove_tweaks()
{
    for (const auto& rec : sRecords)
    {
        char name[128];
        std::snprintf(name, sizeof(name), "FX|Laser Beam|%s|", rec->name);
        xDebugRemoveTweaks(substr::create(name, u32(std::strlen(name))), nullptr, nullptr);
    }
    // Comes after the loop, which still needs the names. The beams' debug pointers are valid only
    // up to this point.
    sRecords.clear();
}

#else

// Completes the type the header only declares.
struct zLaserBeam::debug_info
{
};

// Empty bodies let callers use these methods in either build without testing X_DEBUG.
void zLaserBeam::debug_init()
{
}
void zLaserBeam::add_tweaks()
{
}
void zLaserBeam::refresh_color_anim_tweaks()
{
}
void zLaserBeam::remove_tweaks()
{
}

#endif
