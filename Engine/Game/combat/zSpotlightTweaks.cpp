// The spotlights' tweak menus: one branch per light under
// "FX|Spotlight|<name>|" whose entries edit the light's asset in place. A
// change of the light's shape (on, a bone, radius, spread, length, mount,
// target) reloads the asset and asks for cone geometry of the light's own,
// so the lights that share its cone keep theirs. Development builds only;
// the release build keeps empty entries.

#include "zSpotlight.h"

#include "xDebugTweak.h"

#ifdef X_DEBUG
#include "xEnt.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zSceneTweaks.h"
#include "zSpotlightCone.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#endif

#ifdef X_DEBUG
namespace
{
using asset_type = zSpotlight::asset_type;
constexpr f32 k_PI = 3.14159265358979f;

// Owns the records that the lights' `debug` pointers refer to. Holding them by pointer keeps their
// addresses fixed while the vector grows.
std::vector<std::unique_ptr<zSpotlight::debug_type>> sRecords;

// The light sees its asset as const; the menu drops that to write straight into package memory, so
// an edit is seen by whoever reads the same asset.
asset_type& Edit(zSpotlight& l)
{
    return *const_cast<asset_type*>(l.asset);
}
// The context is the `this` that add_tweaks hands to each entry.
zSpotlight& Light(const tweak_info& ti)
{
    return *static_cast<zSpotlight*>(ti.context);
}

// Only raises the request for private geometry; the cone itself is made later, on the light's
// update.
void OnReload(const tweak_info& ti)
{
    zSpotlight& l = Light(ti);
    l.reload_asset();
    if (l.debug != nullptr)
    {
        l.debug->refresh = true;
    }
}
// Works out FL_ROTATE afresh without a reload. The asset's flag alone is not enough: the light
// also needs a mount with a model and a target to turn towards.
void OnRotate(const tweak_info& ti)
{
    zSpotlight& l = Light(ti);
    const bool rotate = (l.asset->flags & asset_type::FLAG_ROTATE_ATTACH_TO) != 0 && l.attach_ent != nullptr &&
                        l.attach_ent->model != nullptr && l.target_ent != nullptr;
    l.flags = rotate ? (l.flags | zSpotlight::FL_ROTATE) : (l.flags & ~zSpotlight::FL_ROTATE);
}
// Moves the first player to the light's apex, leaving the orientation alone. It does nothing for a
// light without a mount.
void OnGo(const tweak_info& ti)
{
    zSpotlight& l = Light(ti);
    if (l.attach_ent == nullptr || xglobals == nullptr || xglobals->players.size() == 0 ||
        xglobals->players[0] == nullptr)
    {
        return;
    }
    xEnt& p = *xglobals->players[0];
    if (p.model != nullptr && p.model->Mat != nullptr)
    {
        p.model->Mat[0].pos = l.mat.pos;
    }
    if (p.frame != nullptr)
    {
        // The old matrix moves too, so that the jump does not show up as a difference between the
        // previous and current positions.
        p.frame->mat.pos = l.mat.pos;
        p.frame->oldmat.pos = l.mat.pos;
    }
}
// The spread is kept in radians and shown in degrees.
void ToDegrees(const tweak_info&, void* v)
{
    *static_cast<f32*>(v) *= 180.0f / k_PI;
}
// Undoes ToDegrees before the value is stored: 45 typed in the menu becomes about 0.785.
void ToRadians(const tweak_info&, void* v)
{
    *static_cast<f32*>(v) *= k_PI / 180.0f;
}

const tweak_callback kReload = tweak_callback::create_change(OnReload);
const tweak_callback kRotate = tweak_callback::create_change(OnRotate);
const tweak_callback kGo = tweak_callback::create(nullptr, OnGo);
const tweak_callback kAngle = tweak_callback::create(OnReload, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, ToDegrees, ToRadians);
} // namespace

// Gives the light a record and a menu branch whose entries point into its asset. The name is cut
// to 31 characters to fit the record with its terminator; a light without a name uses its id as
// eight hex digits.
void zSpotlight::add_tweaks()
{
    if (asset == nullptr)
    {
        return;
    }
    auto rec = std::make_unique<debug_type>();
    const char* name = xSTAssetName(id);
    if (name != nullptr)
    {
        std::snprintf(rec->name, sizeof(rec->name), "%.31s", name);
    }
    else
    {
        std::snprintf(rec->name, sizeof(rec->name), "%08X", id);
    }
    rec->refresh = false;
    rec->cone = rec->aura = nullptr;
    // Taken before the move below, which passes on ownership but leaves the record where it is.
    debug = rec.get();
    sRecords.push_back(std::move(rec));

    asset_type& a = Edit(*this);
    char path[128];
    // Every call overwrites the same buffer, so a returned path holds only until the next call.
    auto at = [&](const char* entry) {
        std::snprintf(path, sizeof(path), "FX|Spotlight|%s|%s", debug->name, entry);
        return path;
    };
    const u32 F = DTF_BUFFER;
    xDebugAddTweak(at("Go!"), "Go!", &kGo, this, F);
    xDebugAddFlagTweak(at("on"), &a.flags, asset_type::FLAG_ON, &kReload, this, F);
    // Entries with a null callback just write their field. They leave the cone's shape alone, so
    // the light can go on sharing its geometry.
    xDebugAddFlagTweak(at("detect_player"), &a.flags, asset_type::FLAG_DETECT_PLAYER, nullptr, this, F);
    xDebugAddFlagTweak(at("rotate_attach_to"), &a.flags, asset_type::FLAG_ROTATE_ATTACH_TO, &kRotate, this, F);
    xDebugAddTweak(at("attach_bone"), &a.attach_bone, u8(0), u8(63), &kReload, this, F);
    xDebugAddTweak(at("target_bone"), &a.target_bone, u8(0), u8(63), &kReload, this, F);
    xDebugAddTweak(at("radius"), &a.radius, 0.0f, 100.0f, &kReload, this, F);
    // The limits are in degrees, like the value shown. Staying below 90 keeps the tangent used for
    // the slope finite.
    xDebugAddTweak(at("view_angle"), &a.view_angle, 0.0f, 89.0f, &kAngle, this, F);
    xDebugAddTweak(at("max_dist"), &a.max_dist, 0.0f, 10000.0f, &kReload, this, F);
    xDebugAddTweak(at("aura.color|"), &a.aura_color, nullptr, this, F);
    xDebugAddTweak(at("flare.color|"), &a.flare.color, nullptr, this, F);
    xDebugAddTweak(at("light.color|"), &a.light_color, nullptr, this, F);
    xDebugAddTweak(at("flare.size_min"), &a.flare.size_min, 0.0f, 100.0f, nullptr, this, F);
    xDebugAddTweak(at("flare.size_max"), &a.flare.size_max, 0.0f, 100.0f, nullptr, this, F);
    xDebugAddTweak(at("flare.glow_min"), &a.flare.glow_min, u8(0), u8(255), nullptr, this, F);
    xDebugAddTweak(at("flare.glow_max"), &a.flare.glow_max, u8(0), u8(255), nullptr, this, F);
    // The mount, the target and the flare's texture are picked from the
    // scene's lists (plain ids when there is none).
    const char** labels = nullptr;
    u32* ids = nullptr;
    // Captures the lists by reference, so it uses whatever the latest map call stored in them.
    // Without a list the id can be typed in over its whole 32-bit range.
    auto pick = [&](const char* entry, u32* v, int n) {
        if (n > 0 && labels != nullptr && ids != nullptr)
        {
            xDebugAddSelectTweak(at(entry), reinterpret_cast<unsigned int*>(v), labels,
                                 reinterpret_cast<unsigned int*>(ids), unsigned(n), &kReload, this, F);
        }
        else
        {
            xDebugAddTweak(at(entry), reinterpret_cast<unsigned int*>(v), 0u, 0xFFFFFFFFu, &kReload, this, F);
        }
    };
    int n = zSceneGetEntityTweakMap(labels, ids);
    pick("attach_to", &a.attach_to, n);
    pick("target", &a.target, n);
    // Refills the same two lists, so the mount and target have to be picked before this call.
    n = zSceneGetTextureTweakMap(labels, ids);
    pick("flare.texture", &a.flare.texture, n);
}

// Rebuilds each branch's path from its record and frees the private cones, which may be null if
// none was ever asked for. The records go last because the loop reads their names and atomics.
void zSpotlight::remove_tweaks()
{
    for (const auto& rec : sRecords)
    {
        char path[64];
        std::snprintf(path, sizeof(path), "FX|Spotlight|%s|", rec->name);
        xDebugRemoveTweaks(substr::create(path, u32(std::strlen(path))), nullptr, nullptr);
        zSpotlightCone::destroy_atomic(rec->cone);
        zSpotlightCone::destroy_atomic(rec->aura);
    }
    sRecords.clear();
}

#else

void zSpotlight::add_tweaks()
{
}
void zSpotlight::remove_tweaks()
{
}

#endif
