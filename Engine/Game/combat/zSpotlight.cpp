/*
 * Runs a scene's spotlights: beams that follow an entity's bone, aim at a target, send events when
 * a player enters or leaves, and draw as a light volume, an aura and a flare. load builds an
 * object over its asset; setup_all then resolves entities and textures and builds cone atomics,
 * shared by lights of like shape. Per frame, update_all moves the lit ones, early_render culls
 * them and prepares their volumes, and render_all draws auras and flares from the flags and
 * matrices early_render left. Function pointers at namespace scope replace the scene, players,
 * events, camera or drawing when set.
 */
#include "zSpotlight.h"

#include "RpClump.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xCamScreen.h"
#include "iDraw.h"
#include "xCollide.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xIM.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xpkrschema.h"
#include "xRenderBuffer.h"
#include "xRenderState.h"
#include "xstransvc.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zOneLiner.h"
#include "zPlayer.h"
#include "zRenderState.h"
#include "zScene.h"
#include "zSpotlightCone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace zSpotlight_internal
{
// Shared by all spotlights and read at the moment of use, so a change takes effect at the next
// update or render.
tweaks_type tweaks;
}

namespace
{
using asset_type = zSpotlight::asset_type;
using namespace zSpotlight_internal;

// Size of the array update() keeps on the stack and the limit it passes on, so players past the
// eighth are not tested.
constexpr u32 kMaxPlayers = 8;
constexpr s32 kOneLinerSpotted = 15;

// While sTestArray is set, Lights() hands out this array in place of the scene's list.
zSpotlight* sTestLights = nullptr;
u32 sTestCount = 0;
bool sTestArray = false;
// Replacements for the object lookup, the player list and the event call; null selects the normal
// one.
xBase* (*sFindObject)(u32) = nullptr;
u32 (*sPlayers)(player_view*, u32) = nullptr;
void (*sSend)(zSpotlight&, u32) = nullptr;

xBase* FindObject(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    return sFindObject != nullptr ? sFindObject(id) : zSceneFindObject(id);
}

// Sets count in every case, 0 when there is no scene or no spotlight list.
zSpotlight* Lights(u32& count)
{
    if (sTestArray)
    {
        count = sTestCount;
        return sTestLights;
    }
    const zScene* sc = ::globals.sceneCur;
    if (sc == nullptr || sc->baseList[eBaseTypeSpotlight] == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = sc->baseCount[eBaseTypeSpotlight];
    return static_cast<zSpotlight*>(sc->baseList[eBaseTypeSpotlight]);
}

// Records that load() rejected as too short still sit in the array with a null asset. Methods such
// as update() and reset() read the asset without testing it, so work on all lights goes through
// here.
template <class F>
void ForAll(F f)
{
    u32 n = 0;
    zSpotlight* l = Lights(n);
    for (u32 i = 0; l != nullptr && i < n; i++)
    {
        if (l[i].asset != nullptr)
        {
            f(l[i]);
        }
    }
}

// An entity with a model, or null.
xEnt* ModelEntity(u32 id)
{
    xBase* b = FindObject(id);
    if (b == nullptr || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
    {
        return nullptr;
    }
    xEnt* e = static_cast<xEnt*>(b);
    return e->model != nullptr ? e : nullptr;
}

// Fills out with at most max players and returns how many. Empty slots leave no gap: slots A,
// null, B give A, B and 2. Defeated players stay in the list, which lets update() notice that one
// it had spotted no longer counts.
u32 ScenePlayers(player_view* out, u32 max)
{
    if (xglobals == nullptr)
    {
        return 0;
    }
    const zPlayerContainer& players = xglobals->players;
    u32 n = 0;
    for (s32 i = 0; i < players.size() && n < max; i++)
    {
        zPlayer* p = players[i];
        if (p == nullptr)
        {
            continue;
        }
        const xEnt& e = *p;
        player_view& v = out[n++];
        v.player = p;
        v.hero = p->brain_id == eBrainType_Player_Nilo;
        v.defeated = p->Get_defeated();
        // Box bounds keep their centre in another member than spheres, so it is replaced for both
        // box types.
        xVec3 c = e.bound.sph.center;
        if (e.bound.type == k_XBOUNDTYPE_BOX || e.bound.type == k_XBOUNDTYPE_OBB)
        {
            c = e.bound.box.center;
        }
        v.center = c;
    }
    return n;
}

void DefaultSend(zSpotlight& l, u32 event)
{
    zEntEvent(&l, &l, event);
}

// The frame's flares and auras: room for one of each per spotlight.
std::unique_ptr<flare_element[]> flares;
u32 flares_used = 0;
std::unique_ptr<cone_element[]> cones;
u32 cones_used = 0;
// Capacity of both lists, counted in spotlights.
u32 sFrameListSize = 0;
const xVec3* sCameraAt = nullptr;
void (*sFlareDraw)(const RxObjSpace3DVertex*, u32, RwRaster*) = nullptr;
constexpr u32 kFlareBatch = 474;

// Direction the camera looks in: the override, else the screen camera's frame, else +z, so
// add_flare has a vector in each case.
xVec3 CameraAt()
{
    if (sCameraAt != nullptr)
    {
        return *sCameraAt;
    }
    const xGlobals& g = zGlobalsGet();
    if (g.screen != nullptr && g.screen->icam != nullptr)
    {
        if (RwFrame* f = RwCameraGetFrame(g.screen->icam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            return xVec3{m->at.x, m->at.y, m->at.z};
        }
    }
    return xVec3{0.0f, 0.0f, 1.0f};
}

// Room in the frame's lists for `n` spotlights.
void ReserveFrameLists(u32 n)
{
    // Storage only grows. A reallocation loses the old entries, which does not matter because both
    // counts return to zero here.
    if (n > sFrameListSize)
    {
        flares.reset(new flare_element[n]);
        cones.reset(new cone_element[n]);
        sFrameListSize = n;
    }
    flares_used = 0;
    cones_used = 0;
}

void DropFrameLists()
{
    flares.reset();
    cones.reset();
    // Without this the next ReserveFrameLists would take the freed arrays to be large enough.
    sFrameListSize = 0;
    flares_used = 0;
    cones_used = 0;
}

void set_vert(RxObjSpace3DVertex& v, const xVec3& p, f32 u, f32 tv, xColor_tag c)
{
    // Clears the whole vertex, so members not set below are zero and not left over from earlier
    // use of the shared buffer.
    v = RxObjSpace3DVertex{};
    v.objVertex = RwV3d{p.x, p.y, p.z};
    v.color = RwRGBA{c.r, c.g, c.b, c.a};
    v.u = u;
    v.v = tv;
}

void flush_textured_strip(const RxObjSpace3DVertex* v, u32 size, RwRaster*)
{
    xASSERT(size > 0);
    xIMRenderLegacy(v, size, nullptr, rwPRIMTYPETRISTRIP);
}

// The frame's flares, sorted by texture, one strip per run of a texture
// (degenerate joins between squares), each strip at most a batch long.
void RenderFlares()
{
    if (flares_used == 0)
    {
        return;
    }
    std::stable_sort(flares.get(), flares.get() + flares_used, [](const flare_element& a, const flare_element& b) {
        return reinterpret_cast<std::uintptr_t>(a.raster) < reinterpret_cast<std::uintptr_t>(b.raster);
    });
    RxObjSpace3DVertex* batch = gRenderBuffer.m_vertex;
    if (batch == nullptr)
    {
        // No immediate-mode buffer (the renderer is not up): nothing to draw into.
        return;
    }
    u32 n = 0;
    RwRaster* current = nullptr;
    // A flare without a texture has a null raster, equal to the starting value of current. This
    // flag makes the first flare set the render state even then.
    bool first = true;
    // n can be 0 here, on the first flare or when a texture change follows a strip just sent, and
    // flush_textured_strip asserts on an empty strip.
    auto flush = [&] {
        if (n != 0)
        {
            (sFlareDraw != nullptr ? sFlareDraw : flush_textured_strip)(batch, n, current);
            n = 0;
        }
    };
    for (u32 i = 0; i < flares_used; i++)
    {
        const flare_element& f = flares[i];
        if (first || f.raster != current)
        {
            // The pending strip goes out before the raster changes, or its squares would be drawn
            // with the new texture.
            flush();
            current = f.raster;
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, f.raster);
            first = false;
        }
        // The square lies in the light's own right/up plane, centred on its position. With size 2
        // and unit axes, base is at -1, -1 and the opposite corner at +1, +1.
        const xVec3 R{f.mat->right.x * f.size, f.mat->right.y * f.size, f.mat->right.z * f.size};
        const xVec3 U{f.mat->up.x * f.size, f.mat->up.y * f.size, f.mat->up.z * f.size};
        const xVec3 base{f.mat->pos.x - 0.5f * (R.x + U.x), f.mat->pos.y - 0.5f * (R.y + U.y),
                         f.mat->pos.z - 0.5f * (R.z + U.z)};
        // Joins this square to the last one: the old last vertex and the new first one are
        // doubled, giving triangles of no area. The first square takes 4 vertices and each later
        // one 6, so three make 16. Squares thus begin at even indices, which keeps their winding
        // the same.
        if (n != 0)
        {
            batch[n] = batch[n - 1];
            n++;
            set_vert(batch[n++], base, 0.0f, 0.0f, f.color);
        }
        set_vert(batch[n++], base, 0.0f, 0.0f, f.color);
        set_vert(batch[n++], xVec3{base.x + U.x, base.y + U.y, base.z + U.z}, 0.0f, 1.0f, f.color);
        set_vert(batch[n++], xVec3{base.x + R.x, base.y + R.y, base.z + R.z}, 1.0f, 0.0f, f.color);
        set_vert(batch[n++], xVec3{base.x + R.x + U.x, base.y + R.y + U.y, base.z + R.z + U.z}, 1.0f, 1.0f, f.color);
        // Tested between squares, so a square is never split over two strips.
        if (n >= kFlareBatch)
        {
            flush();
        }
    }
    flush();
}

// ---- the cones ---------------------------------------------------------------------

using namespace zSpotlightCone;

// Entry i here and entry i of aura_cone_atomics have the same shape. Lights hold plain pointers to
// these atomics, which are invalid after DropCones until BuildCones sets them anew.
std::unique_ptr<RpAtomic*[]> light_cone_atomics;
u32 light_cone_atomics_size = 0;
std::unique_ptr<RpAtomic*[]> aura_cone_atomics;
u32 aura_cone_atomics_size = 0;
// One volume per light, even where lights share an atomic, since colour, matrix and inside flag
// differ between them. Lights point into this array, so it must not be reallocated while they are
// in use.
std::unique_ptr<zSpotlight::light_volume_type[]> sVolumes;
u32 sVolumeCount = 0;
const xMat4x3* sCamera = nullptr;
void (*sAuraDraw)(RpAtomic*, s32) = nullptr;

const xMat4x3* Camera()
{
    return sCamera != nullptr ? sCamera : zCamGetMatrix();
}

void DrawAura(RpAtomic* atomic, s32)
{
    RpAtomicRender(atomic);
}

// A cone of the record's shape: solid white for a light cone, faded white
// for an aura; null when the kit could not make one.
RpAtomic* MakeCone(const cone_attrib& r, bool faded)
{
    RpAtomic* a = create_cone_atomic();
    if (a == nullptr)
    {
        return nullptr;
    }
    set_cone_verts(a, r.radius, r.slope, r.max_dist);
    const xColor_tag white{255, 255, 255, 255};
    if (faded)
    {
        set_cone_atomic_color_faded(a, white);
    }
    else
    {
        set_cone_atomic_color_solid(a, white);
    }
    finalize_cone_atomic(a);
    return a;
}

// Active volumes are deactivated before their array is freed. Cones made by use_private_cone are
// not in these lists and are not destroyed here.
void DropCones()
{
    for (u32 i = 0; sVolumes && i < sVolumeCount; i++)
    {
        if (sVolumes[i].active())
        {
            sVolumes[i].deactivate();
        }
    }
    for (u32 i = 0; i < light_cone_atomics_size; i++)
    {
        destroy_atomic(light_cone_atomics[i]);
    }
    for (u32 i = 0; i < aura_cone_atomics_size; i++)
    {
        destroy_atomic(aura_cone_atomics[i]);
    }
    light_cone_atomics.reset();
    light_cone_atomics_size = 0;
    aura_cone_atomics.reset();
    aura_cone_atomics_size = 0;
    sVolumes.reset();
    sVolumeCount = 0;
    DropFrameLists();
}

// The scene's cones: records sorted by shape, one pair of atomics per run
// of records close enough to the one that made the pair.
void BuildCones(zSpotlight* lights, u32 n)
{
    std::vector<cone_attrib> recs;
    for (u32 i = 0; i < n; i++)
    {
        zSpotlight& l = lights[i];
        // Cleared for lights without an asset too, so no pointer to an atomic that DropCones
        // destroyed remains.
        l.aura_atomic = nullptr;
        l.light_volume = nullptr;
        if (l.asset != nullptr)
        {
            recs.push_back(cone_attrib{l.asset->radius, l.asset->max_dist, l.slope, &l});
        }
    }
    if (recs.empty())
    {
        return;
    }
    // Insertion sort: the order's tolerances make it no strict weak order,
    // so a library sort could run off the array.
    for (size_t i = 1; i < recs.size(); i++)
    {
        // Only a strictly smaller record moves forward, so records that compare equal stay in
        // scene order.
        for (size_t j = i; j > 0 && compare_cones(recs[j], recs[j - 1]) < 0; j--)
        {
            std::swap(recs[j], recs[j - 1]);
        }
    }
    // Sized for the case where no two lights share a shape; the size counters tell how many
    // atomics were really made.
    sVolumes.reset(new zSpotlight::light_volume_type[recs.size()]);
    sVolumeCount = u32(recs.size());
    light_cone_atomics.reset(new RpAtomic*[recs.size()]);
    aura_cone_atomics.reset(new RpAtomic*[recs.size()]);
    ReserveFrameLists(n);
    const cone_attrib* maker = nullptr;
    RpAtomic* light = nullptr;
    RpAtomic* aura = nullptr;
    for (size_t i = 0; i < recs.size(); i++)
    {
        const cone_attrib& r = recs[i];
        // Each record is compared with the one that made the pair, not with its neighbour, so
        // small differences cannot add up along a run. maker points into recs, which must not grow
        // from here on.
        if (maker == nullptr || !shares_cone(*maker, r))
        {
            maker = &r;
            light = MakeCone(r, false);
            aura = light != nullptr ? MakeCone(r, true) : nullptr;
            if (aura == nullptr)
            {
                // No cone for this shape: its lights go without cone and
                // aura and still watch.
                destroy_atomic(light);
                light = nullptr;
            }
            else
            {
                light_cone_atomics[light_cone_atomics_size++] = light;
                aura_cone_atomics[aura_cone_atomics_size++] = aura;
            }
        }
        zSpotlight& l = *static_cast<zSpotlight*>(r.spot);
        // The new geometry already stands for this angle, so refresh_light_volume leaves it alone
        // until the angle changes.
        l.view_angle_drawn = l.view_angle_last;
        if (light != nullptr)
        {
            l.aura_atomic = aura;
            zSpotlight::light_volume_type& v = sVolumes[i];
            v.atomic = light;
            // A pointer, so the widening that refresh_light_volume writes to volumeMat is seen
            // when the volume renders.
            v.mat = &l.volumeMat;
            l.light_volume = &v;
        }
    }
}

void Send(zSpotlight& l, u32 event)
{
    (sSend != nullptr ? sSend : DefaultSend)(l, event);
}

xVec3 Along(const xVec3& p, const xVec3& d, f32 s)
{
    return xVec3{p.x + d.x * s, p.y + d.y * s, p.z + d.z * s};
}
} // namespace

namespace zSpotlight_internal
{
// The array is kept by pointer and must stay alive until the next call; null brings the scene's
// list back.
void SetLights(zSpotlight* lights, u32 count)
{
    sTestArray = lights != nullptr;
    sTestLights = lights;
    sTestCount = count;
}
void SetFindObject(xBase* (*find)(u32 id))
{
    sFindObject = find;
}
void SetPlayers(u32 (*players)(player_view* out, u32 max))
{
    sPlayers = players;
}
void SetSend(void (*send)(zSpotlight& light, u32 event))
{
    sSend = send;
}
// Entries of the last render_all. The pointer holds until the lists grow or are dropped, and can
// be null when count is 0.
const flare_element* Flares(u32& count)
{
    count = flares_used;
    return flares.get();
}
// Kept by pointer and read at each render, so the vector may change between frames but must stay
// alive.
void SetCameraAt(const xVec3* at)
{
    sCameraAt = at;
}
void SetFlareDraw(void (*draw)(const RxObjSpace3DVertex* v, u32 count, RwRaster* raster))
{
    sFlareDraw = draw;
}
const RpAtomic* const* LightCones(u32& count)
{
    count = light_cone_atomics_size;
    return light_cone_atomics.get();
}
const RpAtomic* const* AuraCones(u32& count)
{
    count = aura_cone_atomics_size;
    return aura_cone_atomics.get();
}
void SetCamera(const xMat4x3* camera)
{
    sCamera = camera;
}
void SetAuraDraw(void (*draw)(RpAtomic* atomic, s32 cull))
{
    sAuraDraw = draw;
}
const cone_element* Auras(u32& count)
{
    count = cones_used;
    return cones.get();
}
// Brightens a colour by its own alpha, from 1x at alpha 0 to 5x at 255, and caps each channel. At
// alpha 255 a channel of 40 becomes 200, and one of 60 would be 300 and becomes 255. Alpha passes
// through unchanged.
xColor_tag AuraColor(xColor_tag c)
{
    const f32 k = 1.0f + 4.0f * f32(c.a) / 255.0f;
    auto scale = [k](u8 v) {
        const s32 x = s32(f32(v) * k);
        return u8(x < 0 ? 0 : (x > 255 ? 255 : x));
    };
    return xColor_tag{scale(c.r), scale(c.g), scale(c.b), c.a};
}
} // namespace zSpotlight_internal

// ---- loading ------------------------------------------------------------------------

void zSpotlight::RegisterSchemas()
{
    static const xPKRSchemaStep layout[] = {xPKRS_U32(3), xPKRS_U8(4),  xPKRS_U32(3), xPKRS_U8(8),   xPKRS_U32(1),
                                            xPKRS_U8(4),  xPKRS_U32(2), xPKRS_U8(4),  xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

// record must be raw storage, large and aligned enough for one zSpotlight; the object is
// constructed in place.
void zSpotlight::load(void* record, xDynAsset* asset, u32 size)
{
    zSpotlight* obj = new (record) zSpotlight();
    load(*obj, *asset, size);
}

void zSpotlight::load(xBase& object, xDynAsset& asset, unsigned long size)
{
    zSpotlight& l = static_cast<zSpotlight&>(object);
    // Acted on only after the members have their defaults, so a rejected light is still a complete
    // object with a null asset, which ForAll, BuildCones and dispatch pass over.
    const bool whole = xDynAssetCheck<asset_type>(&asset, u32(size));
    *static_cast<xBase*>(&l) = xBase{};
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(&l, &asset.base);
    }
    // Set after xBaseInit, so the type that cb_dispatch tests for is in place whatever the asset
    // held.
    l.baseType = eBaseTypeSpotlight;
    l.eventFunc = cb_dispatch;
    l.asset = nullptr;
    l.flags = 0;
    l.attach_ent = l.target_ent = nullptr;
    xMat3x3Identity(&l.mat);
    l.mat.pos = xVec3{0.0f, 0.0f, 0.0f};
    l.volumeMat = l.mat;
    l.volumeScale = 1.0f;
    l.warnTimer = 0.0f;
    l.justActivated = 0;
    l.enableRender = 0;
    l.raster_flare = nullptr;
    l.aura_atomic = nullptr;
    l.light_volume = nullptr;
    l.view_angle_drawn = 0.0f;
    l.debug = nullptr;
    if (!whole)
    {
        // Too short for its record or its links: a light that stays dark.
        l.linkCount = 0;
        l.link = nullptr;
        return;
    }
    // The light points into the asset and at the links directly behind it, so that block must
    // outlive the object.
    l.asset = reinterpret_cast<const asset_type*>(&asset);
    l.link = l.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(l.asset + 1) : nullptr;
    l.add_tweaks();
}

// Without an entity the light sits at the origin with identity axes and stays there, as
// update_position then returns early.
void zSpotlight::load_attach_to(u32 id)
{
    attach_ent = ModelEntity(id);
    if (attach_ent == nullptr)
    {
        xMat3x3Identity(&mat);
        mat.pos = xVec3{0.0f, 0.0f, 0.0f};
    }
}

void zSpotlight::load_target(u32 id)
{
    target_ent = ModelEntity(id);
}

// A light whose texture is unset or not found keeps a null raster; its flare is still queued and
// drawn untextured.
void zSpotlight::load_textures()
{
    raster_flare = nullptr;
    if (asset->flare.texture == 0)
    {
        return;
    }
    auto* t = static_cast<RwTexture*>(xSTFindAssetOfType(asset->flare.texture, xFourCC("RWTX")));
    if (t != nullptr && t->raster != nullptr)
    {
        raster_flare = t->raster;
        xFXHighDynamicRangeTunePalette(raster_flare, 1.0f, true);
    }
}

// angle is in radians, from the axis to the cone's side. Radius 1, max_dist 10 and an angle of
// pi/4 give slope 1 and end radius 11. mat must be current, since end_loc is derived from it.
void zSpotlight::refresh_cone(f32 angle)
{
    slope = std::tan(angle);
    end_radius = asset->radius + asset->max_dist * slope;
    end_loc = Along(mat.pos, mat.at, asset->max_dist);
    view_angle_last = angle;
}

void zSpotlight::reload_asset()
{
    load_attach_to(asset->attach_to);
    load_target(asset->target);
    load_textures();
    flags = (flags & ~FL_ON) | ((asset->flags & asset_type::FLAG_ON) != 0 ? FL_ON : 0);
    refresh_cone(asset->view_angle);
}

// reload_asset comes first because reset decides on FL_ROTATE from the attach_ent it finds.
void zSpotlight::setup()
{
    reload_asset();
    reset();
}

// Returns the light to the on or off state its asset asks for. The target is looked up again; the
// attached entity is not.
void zSpotlight::reset()
{
    load_target(asset->target);
    flags = (flags & ~(FL_ON | FL_RESERVED)) | ((asset->flags & asset_type::FLAG_ON) != 0 ? FL_ON : 0);
    if ((asset->flags & asset_type::FLAG_ROTATE_ATTACH_TO) != 0 && attach_ent != nullptr &&
        attach_ent->model != nullptr && target_ent != nullptr)
    {
        flags |= FL_ROTATE;
    }
    if ((flags & FL_ON) != 0)
    {
        update_position(0.0f);
    }
    enableRender = 1;
    justActivated = 0;
}

void zSpotlight::activate()
{
    if ((flags & FL_ON) != 0)
    {
        return; // a lit light does not warn again
    }
    // reset writes FL_ON, enableRender and justActivated, so the activation state has to be set
    // after it. It positions only lights whose asset starts them on; the others are placed just
    // below.
    reset();
    if ((flags & FL_ON) == 0)
    {
        update_position(0.0f);
    }
    // Clearing FL_SEEN lets the enter events go out again for a player already standing in the
    // cone.
    flags = (flags | FL_ON) & ~FL_SEEN;
    justActivated = 1;
    // Starts the warning: update() counts this down, the cone opens with it, and detection waits
    // until it has run out.
    warnTimer = WARN_TIME;
}

void zSpotlight::deactivate()
{
    if ((flags & FL_ON) == 0)
    {
        return;
    }
    flags &= ~FL_ON;
    // Taken out at once, because early_render and render_all skip unlit lights and would not do it
    // later.
    if (light_volume != nullptr && light_volume->active())
    {
        light_volume->deactivate();
    }
}

// Takes place and axes from the attached bone, then turns the light to its target if it has one.
// Without an attached model nothing changes.
void zSpotlight::update_position(f32)
{
    if (attach_ent == nullptr || attach_ent->model == nullptr)
    {
        return;
    }
    const xModelInstance& m = *attach_ent->model;
    const u32 bone = asset->attach_bone <= m.BoneCount ? asset->attach_bone : 0;
    xModelGetBoneMat(mat, m, bone);
    if (target_ent == nullptr || target_ent->model == nullptr)
    {
        target_loc = Along(mat.pos, mat.at, asset->max_dist);
    }
    else
    {
        const xModelInstance& t = *target_ent->model;
        const u32 tb = asset->target_bone <= t.BoneCount ? asset->target_bone : 0;
        xModelGetBoneLocation(target_loc, t, tb);
        const xVec3 d{target_loc.x - mat.pos.x, target_loc.y - mat.pos.y, target_loc.z - mat.pos.z};
        // The test is on the squared length: a target within about 1e-5 units gives no usable
        // direction, so the bone's own axes stand.
        if (d.x * d.x + d.y * d.y + d.z * d.z > 1e-10f)
        {
            // Copied out, because mat is also the matrix being rewritten.
            const xVec3 hint = mat.right;
            xMat3x3LookVec4(&mat, d.x, d.y, d.z, &hint);
        }
    }
    end_loc = Along(mat.pos, mat.at, asset->max_dist);
}

// Grows evenly from 0 to view_angle as warnTimer falls from WARN_TIME to 0: with half the time
// left, t is 0.5 and the angle is half of view_angle.
f32 zSpotlight::current_angle() const
{
    if (warnTimer > 0.0f)
    {
        const f32 t = 1.0f - warnTimer / WARN_TIME;
        return asset->view_angle * (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    return asset->view_angle;
}

// The update that ends the warning does no detection. It opens the cone fully at the bottom, so
// the next one tests players against the full end_radius.
void zSpotlight::update(f32 dt)
{
    update_position(dt);
    if (warnTimer > 0.0f)
    {
        warnTimer -= dt;
        if (warnTimer < 0.0f)
        {
            warnTimer = 0.0f;
        }
        // The first update after activation keeps the light hidden; the next one shows it.
        if (justActivated)
        {
            enableRender = 0;
            justActivated = 0;
        }
        else
        {
            enableRender = 1;
        }
    }
    else
    {
        enableRender = 1;
        if ((asset->flags & asset_type::FLAG_DETECT_PLAYER) != 0)
        {
            player_view players[kMaxPlayers];
            const u32 n = (sPlayers != nullptr ? sPlayers : ScenePlayers)(players, kMaxPlayers);
            for (u32 i = 0; i < n; i++)
            {
                const player_view& p = players[i];
                // A defeated player counts as out of the light, so a spotted hero who is defeated
                // there causes the exit events.
                const bool detected = !p.defeated && xSphereHitsCone(p.center, tweaks.player_detect_radius, mat.pos,
                                                                     asset->radius, end_loc, end_radius);
                if (detected)
                {
                    // FL_SEEN makes the hero's enter events go out once per entry, not on each
                    // update spent inside.
                    if ((p.hero && (flags & FL_SEEN) == 0) || justActivated)
                    {
                        if (p.player != nullptr && p.player->baseType == eBaseTypePlayer)
                        {
                            zOneLinerSystemPlay(static_cast<zPlayer*>(static_cast<zEnt*>(static_cast<xEnt*>(p.player))),
                                                kOneLinerSpotted);
                        }
                        // Holds a value only while the events go out and is set back to 0 after
                        // them.
                        gThisPlayer = xStrHash("WIX_PLYR");
                        Send(*this, eEventEnterWix);
                        flags |= FL_SEEN;
                        Send(*this, eEventEnterAny);
                        Send(*this, eEventEnterOne);
                        gThisPlayer = 0;
                    }
                }
                else if (p.hero && (flags & FL_SEEN) != 0)
                {
                    gThisPlayer = xStrHash("WIX_PLYR");
                    Send(*this, eEventExitWix);
                    // Rearms the enter events for the next time the hero steps in.
                    flags &= ~FL_SEEN;
                    Send(*this, eEventExitAny);
                    Send(*this, eEventExitAll);
                    gThisPlayer = 0;
                }
            }
        }
    }
    if ((flags & FL_ROTATE) != 0 && attach_ent != nullptr && attach_ent->model != nullptr &&
        attach_ent->model->Mat != nullptr)
    {
        // Only the axes are copied, so the model turns with the light but keeps its position.
        xMat3x3& m = attach_ent->model->Mat[0];
        m.right = mat.right;
        m.up = mat.up;
        m.at = mat.at;
    }
    if (debug != nullptr && debug->refresh)
    {
        use_private_cone();
    }
    // The cone as drawn: opening over the warning.
    const f32 angle = current_angle();
    // The slope and end radius change only with the angle, but the far end of the axis has to
    // follow mat on every update.
    if (angle != view_angle_last)
    {
        refresh_cone(angle);
    }
    else
    {
        end_loc = Along(mat.pos, mat.at, asset->max_dist);
    }
}

// Returns 1 in all cases. The tests repeat the asserts so that the cast is not reached with a null
// or foreign object.
s32 zSpotlight::cb_dispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeSpotlight, "e.baseType == eBaseTypeSpotlight");
    if (to->baseType != eBaseTypeSpotlight)
    {
        return 1;
    }
    static_cast<zSpotlight*>(to)->dispatch(event);
    return 1;
}

void zSpotlight::dispatch(u32 event)
{
    // A rejected record can still receive events but has no asset for reset or activate to read.
    if (asset == nullptr)
    {
        return;
    }
    switch (event)
    {
    case eEventReset:
    case eEventDebugReset:
        reset();
        break;
    case eEventOn:
        activate();
        break;
    case eEventOff:
        deactivate();
        break;
    default:
        break;
    }
}

// ---- the scene's hooks ------------------------------------------------------------------

void zSpotlight::scene_enter()
{
    // The tweaks point at one global struct that outlives the scene, so they are registered once.
    static bool added = false;
    if (!added)
    {
        xDebugAddTweak("FX|Spotlight|\x01Globals|player_detect_radius", &tweaks.player_detect_radius, 0.0f, 100.0f,
                       nullptr, nullptr, 0);
        xDebugAddTweak("FX|Spotlight|\x01Globals|camera_clip_radius", &tweaks.camera_clip_radius, 0.0f, 100.0f, nullptr,
                       nullptr, 0);
        xDebugAddTweak("FX|Spotlight|\x01Globals|camera_clip_expand", &tweaks.camera_clip_expand, 0.0f, 100.0f, nullptr,
                       nullptr, 0);
        xDebugAddTweak("FX|Spotlight|\x01Globals|debug::render_flares", &tweaks.render_flares, nullptr, nullptr, 0);
        xDebugAddTweak("FX|Spotlight|\x01Globals|debug::render_auras", &tweaks.render_auras, nullptr, nullptr, 0);
        xDebugAddTweak("FX|Spotlight|\x01Globals|debug::disable_glow", &tweaks.disable_glow, nullptr, nullptr, 0);
        xDebugAddTweak("FX|Spotlight|\x01Globals|debug::render_bounds", &tweaks.render_bounds, nullptr, nullptr, 0);
        added = true;
    }
}

// Gives the light its own pair of atomics for debug edits, since rewriting the shared pair would
// reshape other lights. Needs debug to be set. Either both atomics are made or neither; refresh is
// cleared first, so a failure is not retried until it is set again.
void zSpotlight::use_private_cone()
{
    debug->refresh = false;
    if (light_volume == nullptr)
    {
        return; // no cone could be made for this light
    }
    const cone_attrib r{asset->radius, asset->max_dist, slope, this};
    if (debug->cone == nullptr)
    {
        debug->cone = MakeCone(r, false);
        debug->aura = debug->cone != nullptr ? MakeCone(r, true) : nullptr;
        if (debug->aura == nullptr)
        {
            destroy_atomic(debug->cone);
            debug->cone = nullptr;
            return;
        }
    }
    else
    {
        refresh_cone_atomic(debug->cone, r.radius, r.slope, r.max_dist);
        refresh_cone_atomic(debug->aura, r.radius, r.slope, r.max_dist);
    }
    light_volume->atomic = debug->cone;
    aura_atomic = debug->aura;
    view_angle_drawn = view_angle_last;
}

void zSpotlight::scene_exit()
{
    remove_tweaks();
    // The light-volume registry goes with the scene: the volumes are
    // dropped without leaving it.
    sVolumeCount = 0;
    DropCones();
}

// setup comes first because BuildCones sorts by the slope it computes. DropCones runs even when
// there are no spotlights, so no shared cones of an earlier build remain.
void zSpotlight::setup_all()
{
    ForAll([](zSpotlight& l) { l.setup(); });
    DropCones();
    u32 n = 0;
    zSpotlight* l = Lights(n);
    if (l != nullptr && n != 0)
    {
        BuildCones(l, n);
    }
}

void zSpotlight::update_all(f32 dt)
{
    ForAll([dt](zSpotlight& l) {
        if ((l.flags & FL_ON) != 0)
        {
            l.update(dt);
        }
    });
}

// Belongs between update_all and render_all: it reads the new mat and warnTimer, and sets the
// FL_CULLED bit and volumeMat that render_all relies on.
void zSpotlight::early_render()
{
    ForAll([](zSpotlight& l) {
        if ((l.flags & FL_ON) != 0)
        {
            l.refresh_light_volume();
        }
    });
}

void zSpotlight::light_volume_type::render()
{
    if (enableRender && atomic != nullptr && mat != nullptr)
    {
        // Lights of like shape share the atomic, which has one place at a time, so it is moved
        // here right before drawing.
        move_atomic(atomic, *mat, 1.0f);
        xLightVolume::render_atomic(atomic, color, inside != 0, 0);
    }
}

void zSpotlight::refresh_light_volume()
{
    light_volume_type* lv = light_volume;
    if (lv == nullptr)
    {
        return;
    }
    lv->enableRender = enableRender;
    // Starts from the plain matrix each frame, so the widening below does not build up.
    volumeMat = mat;
    volumeScale = 1.0f;
    // Placed before the cull test, which reads the atomic's world sphere.
    move_atomic(lv->atomic, volumeMat, 1.0f);
    const RwSphere& ws = lv->atomic->worldBoundingSphere;
    const xSphere sphere{xVec3{ws.center.x, ws.center.y, ws.center.z}, ws.radius};
    if (xModelSphereCull(&sphere))
    {
        flags |= FL_CULLED;
        if (lv->active())
        {
            lv->deactivate();
        }
        return;
    }
    flags &= ~FL_CULLED;
    if (!lv->active() && !lv->activate())
    {
        return; // the service is full: last frame's colour, spread and widening stand
    }
    if (warnTimer <= 0.0f)
    {
        warnTimer = 0.0f;
        lv->color = asset->light_color;
    }
    else
    {
        lv->color = warnLightColor;
    }
    const f32 a = current_angle();
    // view_angle_drawn is the angle this light last wrote to the geometry; while it matches, the
    // vertices are left alone.
    if (a != view_angle_drawn)
    {
        // Shared geometry: this rewrites the cone of every light using it.
        slope = std::tan(a);
        end_radius = asset->radius + asset->max_dist * slope;
        refresh_cone_atomic(lv->atomic, asset->radius, slope, asset->max_dist);
        refresh_cone_atomic(aura_atomic, asset->radius, slope, asset->max_dist);
        view_angle_drawn = a;
    }
    const xMat4x3* cam = Camera();
    // When a sphere around the camera touches the cone, the volume is enlarged to move its wall
    // away from the camera, and inside is set, which also flips the culling in render_aura.
    lv->inside = 0;
    if (cam != nullptr &&
        xSphereHitsCone(cam->pos, tweaks.camera_clip_radius, mat.pos, asset->radius, end_loc, end_radius))
    {
        f32 s = 1.0f;
        f32 shift = 0.0f; // the axis point the cone grows about, down the cone
        if (std::fabs(a) <= 0.01f)
        {
            // Near angle 0 the cone is a cylinder: radius 1 and an expand of 0.5 give s = 1.5. A
            // zero radius would divide by zero, so it is left unscaled.
            s = asset->radius > 0.0f ? (asset->radius + tweaks.camera_clip_expand) / asset->radius : 1.0f;
        }
        else
        {
            const xVec3 rel{cam->pos.x - mat.pos.x, cam->pos.y - mat.pos.y, cam->pos.z - mat.pos.z};
            const f32 d = rel.x * mat.at.x + rel.y * mat.at.y + rel.z * mat.at.z;
            // The cone's radius level with the camera. Dividing by cos(a) below turns a gap
            // measured square to the wall into one measured across the axis. Radius 1, a = pi/4, d
            // = 3 and an expand of 0.5 give rd = 4 and s = 1 + 0.125 / 0.707, about 1.18.
            const f32 rd = asset->radius + d * slope;
            // At or behind the cone's tip the quotient would grow without limit or turn negative,
            // so the scale stays 1.
            if (rd > 0.01f)
            {
                s = 1.0f + (tweaks.camera_clip_expand / rd) / std::cos(a);
                shift = d;
            }
        }
        volumeMat.right = xVec3{mat.right.x * s, mat.right.y * s, mat.right.z * s};
        volumeMat.up = xVec3{mat.up.x * s, mat.up.y * s, mat.up.z * s};
        volumeMat.at = xVec3{mat.at.x * s, mat.at.y * s, mat.at.z * s};
        // Keeps the axis point level with the camera fixed. With shift 3 and s = 1.18 the origin
        // moves back by 0.54, and the scaled distance 3.54 lands on 3 again.
        volumeMat.pos = Along(mat.pos, mat.at, shift * (1.0f - s));
        // Kept for render_aura, which places the shared aura atomic later.
        volumeScale = s;
        move_atomic(lv->atomic, volumeMat, s);
        lv->inside = 1;
    }
}

void zSpotlight::add_flare(const xVec3& cam_at)
{
    const asset_type::flare_type& fl = asset->flare;
    flare_element e{raster_flare, &mat, fl.color, fl.size_min};
    e.color.a = fl.glow_min;
    // For unit vectors d is -1 when the camera looks straight into the light. The fourth power
    // holds the flare near its minimum until the view is almost head on: at d = -0.5, t is 0.0625,
    // and sizes 1 to 5 give 1.25. With d at 0 or above the minimum stands.
    const f32 d = mat.at.x * cam_at.x + mat.at.y * cam_at.y + mat.at.z * cam_at.z;
    if (d < 0.0f)
    {
        const f32 t = d * d * d * d;
        e.size = fl.size_min + (fl.size_max - fl.size_min) * t;
        e.color.a = u8(std::lround(f32(fl.glow_min) + (f32(fl.glow_max) - f32(fl.glow_min)) * t));
    }
    xASSERT(flares_used < sFrameListSize);
    flares[flares_used++] = e;
}

void zSpotlight::render_setup(const xVec3& cam_at)
{
    // A hidden light, as after its first update once activated, takes its volume out and queues
    // nothing.
    if (!enableRender)
    {
        if (light_volume != nullptr && light_volume->active())
        {
            light_volume->deactivate();
        }
        return;
    }
    if (light_volume != nullptr && !light_volume->active())
    {
        light_volume->activate();
    }
    add_flare(cam_at);
    add_aura();
}

void zSpotlight::add_aura()
{
    if (aura_atomic != nullptr)
    {
        xASSERT(cones_used < sFrameListSize);
        // The list holds the light and not the atomic, because lights may share the atomic and it
        // can be placed for only one at a time.
        cones[cones_used++] = cone_element{this};
    }
}

// Adds the aura's colour to the frame. The shared atomic may still hold the place and colour of
// the light drawn before, so both are set here. Blend modes are saved and put back, and the write
// mask and alpha discard are reset, so later drawing is not affected.
void zSpotlight::render_aura()
{
    xLightKit_Enable(nullptr, ::globals.currWorld);
    move_atomic(aura_atomic, volumeMat, volumeScale);
    xRenderStateSetAlphaDiscard(0);
    // Colour only: the frame buffer's alpha byte is left as it is.
    iDrawSetFBMSK(0xFF000000u, 0xFFFFFFFFu, false);
    s32 src = 0, dst = 0;
    xRenderStateBlendModesGet(&src, &dst);
    xRenderStateBlendModesSet(rwBLENDONE, rwBLENDONE);
    set_atomic_color(aura_atomic, warnTimer > 0.0f ? warnAuraColor : AuraColor(asset->aura_color));
    // From within the cone only its back faces are in view, so the front ones are culled; from
    // outside it is the other way round.
    const bool inside = light_volume != nullptr && light_volume->inside;
    const s32 cull = inside ? rwCULLMODECULLFRONT : rwCULLMODECULLBACK;
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(std::uintptr_t(cull)));
    (sAuraDraw != nullptr ? sAuraDraw : DrawAura)(aura_atomic, cull);
    RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(std::uintptr_t(rwCULLMODECULLNONE)));
    iDrawSetFBMSK(0u, 0xFFFFFFFFu, false);
    xRenderStateBlendModesSet(src, dst);
    xRenderStateResetAlphaDiscard();
    if (tweaks.render_bounds)
    {
        xDrawSetColor(0, 0, 255, 255);
        xDrawCone(&mat.pos, asset->radius, &end_loc, end_radius, 12, 1);
    }
}

void zSpotlight::render_all()
{
    // Cleared before the early return, so Flares and Auras report nothing for a frame without
    // lights.
    flares_used = 0;
    cones_used = 0;
    u32 n = 0;
    if (Lights(n) == nullptr || n == 0)
    {
        return;
    }
    ReserveFrameLists(n);
    zRenderState(eRenderStateSpotlight);
    const xVec3 cam_at = CameraAt();
    ForAll([&cam_at](zSpotlight& l) {
        if ((l.flags & FL_ON) != 0 && (l.flags & FL_CULLED) == 0)
        {
            l.render_setup(cam_at);
        }
    });
    if (flares_used == 0 && cones_used == 0)
    {
        return;
    }
    // Glow is raised around the draws only; the block at the end undoes it under the same tweak,
    // so the two must stay paired.
    if (!tweaks.disable_glow)
    {
        xFXHighDynamicRangeBrighten(true, false);
        xFXHighDynamicRangeSetGlowClamp(xFXHighDynamicRangeGetBackgroundGlow(), false);
    }
    if (tweaks.render_auras)
    {
        for (u32 i = 0; i < cones_used; i++)
        {
            cones[i].spotlight->render_aura();
        }
    }
    if (tweaks.render_flares)
    {
        RenderFlares();
    }
    if (!tweaks.disable_glow)
    {
        xFXHighDynamicRangeResetGlowClamp();
        xFXHighDynamicRangeBrighten(false, false);
    }
}

void zSpotlight::reset_all()
{
    ForAll([](zSpotlight& l) { l.reset(); });
}
