/*
 * Turns two kinds of level assets into objects that start effects when they hear the run event.
 * Init builds the object in the caller's storage, checks the asset through InitHead and copies its
 * numbers, bounded, into a configuration held by the object. The event callback then hands that
 * configuration to the effect's pool. The pool keeps a pointer to it, so the object must outlive
 * the effects it starts.
 */
#include "zFXStarter.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"

#include <cmath>
#include <new>

namespace
{
// Level data is checked by the cooker; a number that is not finite all
// the same takes the default, and times are never negative.
f32 Sane(f32 v, f32 def, f32 lo = -1e6f, f32 hi = 1e6f)
{
    // Only a NaN or an infinity takes the default; a finite value is clamped. With default 0.5 and
    // range 0 to 3600, -2 becomes 0 and NaN becomes 0.5.
    return std::isfinite(v) ? (v < lo ? lo : (v > hi ? hi : v)) : def;
}

// The head every starter shares; the links follow the asset when it is
// whole and are dropped with it otherwise.
template <typename Obj, typename Asset>
const Asset* InitHead(Obj& obj, xDynAsset& a, u32 asset_size, u8 baseType,
                      s32 (*eventCB)(xBase*, xBase*, u32, const f32*, xBase*, u32))
{
    // The base is set up whether or not the check passes, so a refused asset still yields an
    // object that can receive events; only its links and asset pointer are withheld.
    const bool whole = xDynAssetCheck<Asset>(&a, asset_size);
    *static_cast<xBase*>(&obj) = xBase{};
    xBaseInit(&obj, &a.base);
    obj.baseType = baseType;
    obj.eventFunc = eventCB;
    if (!whole)
    {
        obj.linkCount = 0;
        obj.link = nullptr;
        return nullptr;
    }
    const Asset* asset = reinterpret_cast<const Asset*>(&a);
    // The links begin right behind the asset, so `asset + 1` steps over 56 bytes for a shockwave
    // and 52 for a decal. The static asserts in the header hold those sizes.
    obj.link = a.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(asset + 1) : nullptr;
    return asset;
}
} // namespace

void zFXStarterRegisterSchemas()
{
    // The steps follow the fields behind the xDynAsset head in order: modelID and flags, then
    // eight floats (pos, maxTime, maxScale, scale). A change to the struct needs the same change
    // here.
    static const xPKRSchemaStep shockwave[] = {xPKRS_U32(2), xPKRS_F32(8), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zFXShockwaveAsset::type_name()), shockwave);
    // One id, seven floats (three times and the four of the rectangle), then alpha with its three
    // bytes of padding.
    static const xPKRSchemaStep decal[] = {xPKRS_U32(1), xPKRS_F32(7), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zFXScreenDecalAsset::type_name()), decal);
}

// ---- shockwaves -------------------------------------------------------------------

void zFXShockwaveStarter::Init(void* record, xDynAsset* a, u32 asset_size)
{
    zFXShockwaveStarter* obj = new (record) zFXShockwaveStarter();
    obj->asset = InitHead<zFXShockwaveStarter, zFXShockwaveAsset>(*obj, *a, asset_size, eBaseTypeFXShockwave, EventCB);
    obj->config = zFXShockwaveConfig{};
    if (obj->asset != nullptr)
    {
        const zFXShockwaveAsset& s = *obj->asset;
        obj->config.maxTime = Sane(s.maxTime, 0.5f, 0.0f, 3600.0f);
        obj->config.maxScale =
            xVec3{Sane(s.maxScale.x, 1.0f, -1000.0f, 1000.0f), Sane(s.maxScale.y, 1.0f, -1000.0f, 1000.0f),
                  Sane(s.maxScale.z, 1.0f, -1000.0f, 1000.0f)};
        // An id of 0 means no model and passes quietly, an id that is not found asserts; Start
        // refuses both.
        obj->config.modelFile =
            s.modelID != 0 ? static_cast<RpAtomic*>(xSTFindAssetOfType(s.modelID, xFourCC("MODL"))) : nullptr;
        if (obj->config.modelFile == nullptr)
        {
            xASSERTMSG(s.modelID == 0, "Effect:Shockwave %s: model %08X not found", xSTAssetNameOrID(s.head.base.id),
                       s.modelID);
        }
    }
}

bool zFXShockwaveStarter::Start(const xVec3& pos)
{
    if (asset == nullptr || config.modelFile == nullptr)
    {
        return false;
    }
    // The pool keeps the address of `config`, not a copy, so later changes to it reach waves that
    // are already running.
    return zFXShockwaveStart(&config, pos, Sane(asset->scale, 1.0f, -1000.0f, 1000.0f),
                             (asset->flags & k_ZFXSHOCKWAVE_KILL_PROJECTILES) != 0);
}

s32 zFXShockwaveStarter::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase* widget, u32)
{
    // The cast holds because Init installs this callback only on its own type of object.
    zFXShockwaveStarter* s = static_cast<zFXShockwaveStarter*>(to);
    if (event != eEventRun || s->asset == nullptr)
    {
        return 1;
    }
    // Where the widget entity stands (the object that landed), else the
    // asset's own place.
    const xVec3& own = s->asset->pos;
    xVec3 at{Sane(own.x, 0.0f), Sane(own.y, 0.0f), Sane(own.z, 0.0f)};
    if (widget != nullptr && (widget->baseFlags & k_XBASE_IS_ENTITY) != 0)
    {
        if (const xVec3* p = xEntGetPos(static_cast<const xEnt*>(widget)))
        {
            at = *p;
        }
    }
    s->Start(at);
    return 1;
}

// ---- screen decals ------------------------------------------------------------

void zFXScreenDecalStarter::Init(void* record, xDynAsset* a, u32 asset_size)
{
    zFXScreenDecalStarter* obj = new (record) zFXScreenDecalStarter();
    obj->asset =
        InitHead<zFXScreenDecalStarter, zFXScreenDecalAsset>(*obj, *a, asset_size, eBaseTypeFXScreenDecal, EventCB);
    obj->config = zFXScreenDecalConfig{};
    if (obj->asset != nullptr)
    {
        const zFXScreenDecalAsset& d = *obj->asset;
        // The lifetime is settled first because it bounds both fades: with a lifetime of 2, a fade
        // of 5 becomes 2.
        obj->config.lifetime = Sane(d.lifetime, 0.0f, 0.0f, 3600.0f);
        obj->config.fadeInTime = Sane(d.fadeInTime, 0.0f, 0.0f, obj->config.lifetime);
        obj->config.fadeOutTime = Sane(d.fadeOutTime, 0.0f, 0.0f, obj->config.lifetime);
        obj->config.screenSpace =
            xFRect{Sane(d.screenSpace.x, 0.0f, -10.0f, 10.0f), Sane(d.screenSpace.y, 0.0f, -10.0f, 10.0f),
                   Sane(d.screenSpace.w, 0.0f, -10.0f, 10.0f), Sane(d.screenSpace.h, 0.0f, -10.0f, 10.0f)};
        obj->config.textureID = d.textureID;
        obj->config.raster = nullptr; // found when shown
        obj->config.alpha = d.alpha;
    }
}

bool zFXScreenDecalStarter::Show()
{
    // An inert object stops at the first test and never reaches the decal list.
    return asset != nullptr && zFXScreenDecalShow(&config);
}

s32 zFXScreenDecalStarter::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventRun)
    {
        static_cast<zFXScreenDecalStarter*>(to)->Show();
    }
    return 1;
}
