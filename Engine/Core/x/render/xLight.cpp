/*
 * Keeps the table of dynamic lights, steps their fades and effects each frame, and hands them to
 * models, to the world and to the platform light layer. Temporary lights fill the first slots of
 * the table and level lights follow as their assets are initialised, so one loop serves both
 * kinds. Events and direct calls change only a light's state; xLightUpdateAll then moves
 * transitions, flashes and attached positions forward. For drawing, xLightPrepLocal collects up to
 * four near lights in each touched model, xLightAddLocal passes them to the platform, and
 * xLightRemoveLocal takes them off and empties the list. Scene setup has to run before a level
 * light is initialised, because it resets the table.
 */
#include "xLight.h"

#include "RpGeometry.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "xBound.h"
#include "xCollide.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xGrid.h"
#include "xLightEffect.h"
#include "xMat.h"
#include "xModel.h"
#include "zBase.h"
#include "xModelRender.h"
#include "xQuickCull.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Slots below k_MAX_TEMP_LIGHTS point into sTempLights; the slots after them hold level lights in
// the order they were initialised. Entries from sLightTotal on are unused.
xLight* sLight[k_MAX_X_LIGHTS];
s32 sLightTotal = 0;

xLight sTempLights[k_MAX_TEMP_LIGHTS];
// Each temporary light has the asset of the same index as its tasset, so code that reads flags
// through tasset treats it like a level light.
xLightAsset sTempLightAssets[k_MAX_TEMP_LIGHTS];
// Cards belong to the slot, not to the light's current user: a light borrows the card on creation
// and drops only its pointer when it is given back.
xModelInstance* sTempLightCards[k_MAX_TEMP_LIGHTS];
// A record is free when its light pointer is null.
lightFlash sLightFlashes[k_MAX_LIGHT_FLASHES];

// Alpha tells the two blacks apart. A transition whose end colour has alpha 0 switches the light
// off when it finishes, so a fade-on starts from alpha 1 and a fade-off ends at alpha 0.
const _xFColor kBlack{0, 0, 0, 1};
const _xFColor kFadedOut{0, 0, 0, 0};

void ResetState(xLight* l);

bool IsOn(const xLight* l)
{
    return (l->flags & f_XLIGHT_ON) != 0;
}

const char* LightName(const xBase* b)
{
    return b ? xSTAssetNameOrID(b->id) : "";
}

// A model instance of the card model asset `id`, or null.
xModelInstance* MakeCard(u32 id)
{
    if (!id)
    {
        return nullptr;
    }
    RpAtomic* atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL")));
    if (!atomic)
    {
        return nullptr;
    }
    xModelInstance* card = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    xASSERTMSG(card, "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !", xSTAssetNameOrID(id));
    return card;
}

void SetColourNow(xLight* l, const _xFColor& c)
{
    iLightSetColor(&l->light, c);
}

#ifdef X_DEBUG
void AddTweaks(xLight* l)
{
    char prefix[128];
    std::snprintf(prefix, sizeof(prefix), "Widgets|Lights|%s", LightName(l));
    char name[192];
    // The returned pointer is the shared name buffer, so a path holds only until the next call of
    // this lambda.
    auto path = [&](const char* leaf) {
        std::snprintf(name, sizeof(name), "%s|%s", prefix, leaf);
        return name;
    };
    xDebugAddFlagTweak(path("On"), &l->flags, f_XLIGHT_ON, nullptr, nullptr, DTF_BUFFER);
    if (l->tasset)
    {
        // These tweaks edit the asset's own flags. xLightPrepLocal and xLightAddLocalEnv read them
        // there on every call, so a change shows without a reset.
        xDebugAddFlagTweak(path("ApplyToNPC"), &l->tasset->lightFlags, k_XLIGHT_LIGHT_NPCS, nullptr, nullptr,
                           DTF_BUFFER);
        xDebugAddFlagTweak(path("ApplyToPlayer"), &l->tasset->lightFlags, k_XLIGHT_LIGHT_PLAYERS, nullptr, nullptr,
                           DTF_BUFFER);
        xDebugAddFlagTweak(path("ApplyToObjects"), &l->tasset->lightFlags, k_XLIGHT_LIGHT_OBJECTS, nullptr, nullptr,
                           DTF_BUFFER);
        xDebugAddFlagTweak(path("ApplyToENV"), &l->tasset->lightFlags, k_XLIGHT_LIGHT_WORLD, nullptr, nullptr,
                           DTF_BUFFER);
    }
    xDebugAddTweak(path("DrawDebugSpherePos"), &l->drawDebugSpherePos, 0, 1, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("DrawDebugSphereRange"), &l->drawDebugSphereRange, 0, 1, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("LightCardScale"), &l->lightCardScale, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("EffectSpeed"), &l->lightEffectSpeed, 0.01f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    iLightAddTweak(&l->light, prefix);
}
#endif

// The card faces the camera at the light, with the light's colour at full
// brightness and its brightness in the alpha.
void UpdateLightCard(xLight* l, const xMat4x3& saved)
{
    xModelInstance* card = l->lightCard;
    xMat4x3& m = card->Mat[0];
    m.pos = l->light.sph.center;
    // With no current camera the card turns towards the world origin.
    xVec3 eye{0, 0, 0};
    if (const RwCamera* cam = RwCameraGetCurrentCamera())
    {
        const RwMatrix* ltm = RwFrameGetLTM(RwCameraGetFrame(const_cast<RwCamera*>(cam)));
        eye = xVec3{ltm->pos.x, ltm->pos.y, ltm->pos.z};
    }
    // The axes are built unnormalised and scaled afterwards. With the light at the origin and the
    // eye at (0, 0, 5), at is (0, 0, 5), right is (5, 0, 0) and up is (0, 25, 0); scaleTo then
    // removes the differing lengths.
    xVec3 at{eye.x - m.pos.x, eye.y - m.pos.y, eye.z - m.pos.z};
    xVec3 right{at.z, 0.0f, -at.x}; // (0, 1, 0) x at
    xVec3 up{at.y * right.z - at.z * right.y, at.z * right.x - at.x * right.z, at.x * right.y - at.y * right.x};
    auto scaleTo = [&](xVec3& v, const xVec3& row) {
        const f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const f32 want = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z) * l->lightCardScale;
        // Each axis gets the length of the card's own row times lightCardScale, which keeps a
        // scale already in the model matrix. A zero-length axis stays zero instead of dividing by
        // zero.
        const f32 k = len > 0.0f ? want / len : 0.0f;
        v = xVec3{v.x * k, v.y * k, v.z * k};
    };
    scaleTo(right, saved.right);
    scaleTo(up, saved.up);
    scaleTo(at, saved.at);
    m.right = right;
    m.up = up;
    m.at = at;
    RpGeometry* g = card->Data ? card->Data->geometry : nullptr;
    if (!g)
    {
        return;
    }
    // RenderWare applies the material colour only with this flag set; without it the colour
    // written below would not show.
    g->flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
    xASSERTMSG(g->matList.numMaterials == 1, "Light card should only have one material.");
    if (g->matList.numMaterials < 1)
    {
        return;
    }
    const _xFColor& c = l->light.color;
    // The largest channel is taken as the brightness. Colour (0.5, 0.25, 0) gives top 0.5 and k
    // 510, so the material becomes 255, 127, 0 with alpha 127. A black light gives k 0 and alpha
    // 0.
    f32 top = c.r > c.g ? c.r : c.g;
    top = c.b > top ? c.b : top;
    const f32 k = top > 0.0f ? 255.0f / top : 0.0f;
    auto byte = [](f32 v) { return RwUInt8(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)); };
    g->matList.materials[0]->color = RwRGBA{byte(c.r * k), byte(c.g * k), byte(c.b * k), byte(255.0f * top)};
}

// Offers the light to every model of an entity it touches.
void OfferEntity(xLight* l, xEnt& ent)
{
    if (!ent.model || !xEntIsVisible(&ent))
    {
        return;
    }
    xCollis coll;
    std::memset(&coll, 0, sizeof(coll));
    coll.flags = 0x1F00;
    xSphereHitsBound(&l->light.sph, &ent.bound, &coll);
    if (!(coll.flags & k_HIT_IT))
    {
        return;
    }
    // Every model in the chain gets the distance measured to the entity's bound, not one of its
    // own, so they all rank this light alike.
    for (xModelInstance* m = ent.model; m; m = m->Next)
    {
        xLightOfferModel(m, l, coll.dist);
    }
}

// Players are offered the light when it touches one of their collision
// spheres.
void OfferPlayers(xLight* l)
{
    const zPlayerContainer& players = xglobals->players;
    for (s32 i = 0; i < players.size() && i < 4; i++)
    {
        zPlayer* p = players.playerArray[i];
        if (!p)
        {
            continue;
        }
        const xSphere* spheres = nullptr;
        const s32 n = zPlayerGetCollisionSpheres(p, &spheres);
        for (s32 k = 0; spheres && k < n; k++)
        {
            if (xSphereHitsSphere(l->light.sph, spheres[k]))
            {
                if (xEnt* ent = zPlayerGetEnt(p))
                {
                    OfferEntity(l, *ent);
                }
                // One touching sphere is enough; stopping here avoids offering the same player
                // again. OfferEntity still applies its own visibility and bound tests.
                break;
            }
        }
    }
}

void OfferGrid(xLight* l, xGrid& grid, const xBound& bound, const xQCData& qcd)
{
    xGridCheckBound(grid, bound, qcd, [l](xEnt& ent) {
        OfferEntity(l, ent);
        return true;
    });
}
} // namespace

// ---- Scene ------------------------------------------------------------------

void xLightResetAll()
{
    // Only pointers are cleared, nothing is freed, so lights of an earlier scene must have gone
    // through xLightDestroyAll first.
    std::memset(sLight, 0, sizeof(sLight));
    for (s32 i = 0; i < k_MAX_TEMP_LIGHTS; i++)
    {
        sLight[i] = &sTempLights[i];
        // Clearing f_XLIGHT_USED is what makes the slot available to xLightCreateTempInternal.
        sTempLights[i].flags = 0;
    }
    sLightTotal = k_MAX_TEMP_LIGHTS;
}

void xLightInitTempLights()
{
    const u32 cardID = xStrHash("light_card_b_tl");
    for (s32 i = 0; i < k_MAX_TEMP_LIGHTS; i++)
    {
        xLightAsset& a = sTempLightAssets[i];
        std::memset(&a, 0, sizeof(a));
        a.lightType = eLightType_Point;
        a.lightEffectSpeed = 1.0f;
        a.lightFlags = k_XLIGHT_LIGHT_NPCS | k_XLIGHT_LIGHT_PLAYERS | k_XLIGHT_LIGHT_OBJECTS | k_XLIGHT_LIGHT_WORLD;
        a.lightColor = _xFColor{1, 1, 1, 1};
        a.lightCardScale = 1.0f;
        xLight* l = &sTempLights[i];
        // This must come before the memset, which wipes the platform light that iLightDestroy
        // works on.
        iLightDestroy(&l->light);
        std::memset(static_cast<void*>(l), 0, sizeof(*l));
        xBaseInit(l, &a.head.base);
        l->baseType = eBaseTypeLight;
        l->eventFunc = xLightEventCB;
        l->tasset = &a;
        l->flags = 0;
        l->lightEffectSpeed = 1.0f;
        l->lightCardScale = 1.0f;
        iLightCreate(&l->light, ILIGHT_TYPE_POINT);
        sTempLightCards[i] = xSTFindAsset(cardID) ? MakeCard(cardID) : nullptr;
    }
    std::memset(sLightFlashes, 0, sizeof(sLightFlashes));
}

void xLightSceneInit()
{
    // The order matters: the platform layer is started before lights are created in it, and the
    // table is pointed at the temporary slots before those are filled.
    iLightInit();
    xLightResetAll();
    xLightInitTempLights();
}

void xLightDestroyAll()
{
    for (s32 i = 0; i < sLightTotal; i++)
    {
        if (sLight[i])
        {
            xLightDestroy(sLight[i]);
        }
        sLight[i] = nullptr;
    }
    sLightTotal = 0;
    // The flash records point at temporary lights that were just destroyed, so they are dropped
    // with them.
    std::memset(sLightFlashes, 0, sizeof(sLightFlashes));
}

void xLightSceneExit()
{
    // Lights go first, while the platform layer that owns their resources is still running.
    xLightDestroyAll();
    iLightDeinit();
    xLightEffectSceneExit();
#ifdef X_DEBUG
    xDebugRemoveTweak("Widgets|Lights");
#endif
}

void xLightResolveLinks()
{
    // Temporary lights are passed over: their assets name neither an attachment nor an effect.
    // This needs all scene objects to exist, since both are looked up by id.
    for (s32 i = k_MAX_TEMP_LIGHTS; i < sLightTotal; i++)
    {
        xLight* l = sLight[i];
        if (!l || !l->tasset)
        {
            continue;
        }
        l->attachedTo = l->tasset->attachID ? zSceneFindObject(l->tasset->attachID) : nullptr;
#ifdef X_DEBUG
        std::snprintf(l->attachedToName, sizeof(l->attachedToName), "%s",
                      l->attachedTo ? LightName(l->attachedTo) : "None");
#endif
        xLightSetEffect(l, l->tasset->lightEffectID);
    }
}

void xLightSceneReset()
{
    for (lightFlash& f : sLightFlashes)
    {
        // A negative lifetime makes the next xLightUpdateAll give the flash's light back. Free
        // records get the value too, but are skipped there because they have no light.
        f.lifetime = -1.0f;
    }
}

// ---- Objects ----------------------------------------------------------------

void xLightInit(void* record, xDynAsset* asset, u32 size)
{
    // The record is raw memory supplied by the caller, so the object is constructed in place and
    // then zeroed. If the asset check fails, tasset stays null, which xLightReset and
    // xLightResetEffect take as nothing to do, and the light never enters sLight.
    xLight* l = new (record) xLight();
    std::memset(static_cast<void*>(l), 0, sizeof(*l));
    if (!xDynAssetCheck<xLightAsset>(asset, size))
    {
        // Too short to read: the object answers events and lights nothing.
        l->id = asset && size >= sizeof(xBaseAsset) ? asset->base.id : 0;
        l->baseType = eBaseTypeLight;
        l->eventFunc = xLightEventCB;
        return;
    }
    xLightInit(l, reinterpret_cast<xLightAsset*>(asset));
}

void xLightInit(xBase* b, xLightAsset* asset)
{
    xLight* l = static_cast<xLight*>(b);
    xBaseInit(l, &asset->head.base);
    // Links are stored directly behind the asset, so the first one starts at asset + 1;
    // xLightRegisterSchemas describes the same layout.
    l->link = l->linkCount ? reinterpret_cast<const xLinkAsset*>(asset + 1) : nullptr;
    l->eventFunc = xLightEventCB;
    l->tasset = asset;
    xASSERTMSG(sLightTotal < k_MAX_X_LIGHTS, "sLightTotal < k_MAX_X_LIGHTS");
    if (asset->lightType > eLightType_Point)
    {
        DBprintf(DBML_WARN, "xLightInit::unknown light type %d\n", (s32)asset->lightType);
    }
    // A light that finds the table full, or whose platform light can't be created, returns before
    // it is registered. It still answers events, but the per-frame loops never see it.
    if (sLightTotal >= k_MAX_X_LIGHTS)
    {
        return;
    }
    // Every level light is a point light, whatever its asset says.
    if (!iLightCreate(&l->light, ILIGHT_TYPE_POINT))
    {
        return;
    }
    sLight[sLightTotal++] = l;
    l->lightEffect = nullptr;
    l->lightCard = MakeCard(asset->lightCardID);
#ifdef X_DEBUG
    AddTweaks(l);
#endif
    // The effect is looked up once every object exists (links, scene enter).
    ResetState(l);
}

namespace
{
// The asset's state: everything a reset restores but the effect.
void ResetState(xLight* l)
{
    const xLightAsset* a = l->tasset;
    xBaseReset(l, &a->head.base);
    xLightSetPos(l, a->lightSphere.center);
    xLightSetRadius(l, a->lightSphere.r);
    if (a->attachID)
    {
        // For an attached light the asset's sphere centre is also the offset in the entity's
        // frame. The position set above holds only until xLightUpdateAll moves the light.
        l->attachedOffset = a->lightSphere.center;
    }
    SetColourNow(l, a->lightColor);
    // The whole flag word is replaced, so a light that was on goes off unless its asset starts it
    // on.
    l->flags = f_XLIGHT_USED | ((a->lightFlags & k_XLIGHT_START_ON) ? f_XLIGHT_ON : 0u);
    l->transTimeLeft = 0.0f;
    l->totalTransTime = 0.0f;
    l->lightCardScale = a->lightCardScale;
}
} // namespace

void xLightReset(xLight* l)
{
    if (!l || !l->tasset)
    {
        return;
    }
    ResetState(l);
    // The effect starts last, so that it begins from the restored colour, radius and card scale.
    xLightSetEffect(l, l->tasset->lightEffectID);
}

void xLightDestroy(xLight* l)
{
    xASSERTMSG(l, "light");
    if (!l)
    {
        return;
    }
    // The table entry is left alone here; xLightDestroyAll clears it after the call.
    if (l->lightCard)
    {
        xModelInstanceFree(l->lightCard);
        l->lightCard = nullptr;
    }
    iLightDestroy(&l->light);
}

s32 xLightEventCB(xBase*, xBase* to, u32 event, const f32* params, xBase* widget, u32)
{
    xASSERTMSG(to && to->baseType == eBaseTypeLight, "to->baseType == eBaseTypeLight");
    if (!to || to->baseType != eBaseTypeLight)
    {
        return 1;
    }
    xLight* l = static_cast<xLight*>(to);
    // Missing parameters read as zero, which for on, off and toggle means an immediate change
    // without a fade.
    const f32 p0 = params ? params[0] : 0.0f;
    switch (event)
    {
    case eEventOn:
        xLightOn(l, true, p0);
        break;
    case eEventOff:
        xLightOn(l, false, p0);
        break;
    case eEventToggle:
        xLightToggle(l, p0);
        break;
    case eEventReset:
    case eEventSceneEnter:
        xLightReset(l);
        break;
    case eEventDebugReset:
        if (l->tasset && l->light.hw)
        {
            if (l->lightCard)
            {
                xModelInstanceFree(l->lightCard);
            }
            l->lightCard = MakeCard(l->tasset->lightCardID);
        }
        xLightReset(l);
        break;
    case eEventSetColorIntensity:
    {
        // When params is given, this event needs four floats: red, green, blue and the transition
        // time.
        const f32 r = params ? params[0] : 0.0f;
        const f32 g = params ? params[1] : 0.0f;
        const f32 b = params ? params[2] : 0.0f;
        const f32 t = params ? params[3] : 0.0f;
        if (r > 1.0f || g > 1.0f || b > 1.0f)
        {
            xFAIL("eEventSetColorIntensity is very high.  1.0 is full intensity.  Did you assume 0-255 instead of "
                  "0.0-1.0?");
        }
        xLightSetColor(l, r, g, b, t);
        break;
    }
    case eEventStartLightEffect:
    {
        // This has to be worked out before lightEffect is replaced below. Naming the effect the
        // light already has, with a zero parameter, gives restart false; a different effect, no
        // widget at all, or a nonzero parameter gives true.
        bool restart = p0 != 0.0f || widget != static_cast<xBase*>(l->lightEffect);
        if (widget)
        {
            if (xLightEffectIsValid(widget))
            {
                l->lightEffect = static_cast<xLightEffectBase*>(widget);
#ifdef X_DEBUG
                std::snprintf(l->effectName, sizeof(l->effectName), "%s", l->lightEffect->GetEffectName());
#endif
            }
            else
            {
                xFAIL("%s: %s is not a light effect", LightName(l), LightName(widget));
                // The rejected widget leaves the old effect in place, so only the parameter may
                // still ask for a restart.
                restart = p0 != 0.0f;
            }
        }
        if (l->lightEffect)
        {
            l->lightEffect->StartEffect(*l, restart);
        }
        break;
    }
    case eEventStopLightEffect:
        if (l->lightEffect)
        {
            l->lightEffect->StopEffect(*l, p0 != 0.0f);
        }
        break;
    case eEventSetLightEffectSpeed:
        if (p0 <= 0.0f)
        {
            xFAIL("Light effect speed must be positive.");
            l->lightEffectSpeed = 1.0f;
        }
        else
        {
            l->lightEffectSpeed = p0;
        }
        break;
    default:
        break;
    }
    return 1;
}

// ---- Control ----------------------------------------------------------------

void xLightOn(xLight* l, bool on, f32 fadeTime)
{
    if (!l)
    {
        return;
    }
    if (on)
    {
        xVALIDATE(!IsOn(l) && "Light is already on.");
    }
    else
    {
        xVALIDATE(IsOn(l) && "Light is already off.");
    }
    l->totalTransTime = fadeTime;
    l->transTimeLeft = fadeTime;
    if (on)
    {
        l->flags |= f_XLIGHT_ON;
        if (fadeTime > 0.0f)
        {
            // The current colour becomes the target of the fade, so a caller sets the colour
            // before switching the light on, as xLightFlash does.
            l->endColor = l->light.color;
            l->startColor = kBlack;
            SetColourNow(l, l->startColor);
        }
    }
    else if (fadeTime > 0.0f)
    {
        // f_XLIGHT_ON stays set during the fade, because xLightUpdateAll skips lights that are off
        // and would never finish it. The flag is cleared there when the time runs out.
        l->startColor = l->light.color;
        l->endColor = kFadedOut;
    }
    else
    {
        l->flags &= ~f_XLIGHT_ON;
    }
}

void xLightToggle(xLight* l, f32 fadeTime)
{
    if (l)
    {
        xLightOn(l, !IsOn(l), fadeTime);
    }
}

void xLightSetColor(xLight* l, const _xFColor& col, f32 time)
{
    xASSERTMSG(time >= 0.0f, "transitionTime >= 0");
    xASSERTMSG(col.r <= 1.0f, "col.r <= 1.0f");
    xASSERTMSG(col.g <= 1.0f, "col.g <= 1.0f");
    xASSERTMSG(col.b <= 1.0f, "col.b <= 1.0f");
    if (!l)
    {
        return;
    }
    if (time > 0.0f)
    {
        l->startColor = l->light.color;
        l->endColor = col;
        l->transTimeLeft = time;
        l->totalTransTime = time;
    }
    else
    {
        SetColourNow(l, col);
    }
}

void xLightSetColor(xLight* l, f32 r, f32 g, f32 b, f32 time)
{
    // Alpha 1 keeps the end of a timed change from being taken for a fade-off, even when the new
    // colour is black.
    xLightSetColor(l, _xFColor{r, g, b, 1.0f}, time);
}

void xLightGetColor(xLight* l, _xFColor& col)
{
    iLightGetColor(&l->light, col);
}

void xLightSetPos(xLight* l, const xVec3& pos)
{
    iLightSetPos(&l->light, pos);
}

void xLightSetRadius(xLight* l, f32 radius)
{
    iLightSetRadius(&l->light, radius);
}

// Light effects are objects of their own; the light keeps the one it is
// given and its speed.
void xLightSetEffect(xLight* l, u32 effectID)
{
    if (!l)
    {
        return;
    }
    // The old effect is forgotten first, so an id of 0 or one that names no light effect leaves
    // the light without any.
    l->lightEffect = nullptr;
    if (effectID)
    {
        xBase* e = zSceneFindObject(effectID);
        if (xLightEffectIsValid(e))
        {
            l->lightEffect = static_cast<xLightEffectBase*>(e);
        }
        else
        {
            xFAIL("Could not find light effect %s for %s", xSTAssetNameOrID(effectID), LightName(l));
        }
    }
    xLightResetEffect(l);
}

void xLightResetEffect(xLight* l)
{
    if (!l || !l->lightEffect || !l->tasset)
    {
        return;
    }
    // Speed and card scale return to the asset's values, replacing what an event set before. A
    // speed of zero or less becomes 1.
    l->lightEffectSpeed = l->tasset->lightEffectSpeed > 0.0f ? l->tasset->lightEffectSpeed : 1.0f;
    l->lightCardScale = l->tasset->lightCardScale;
    l->lightEffect->StartEffect(*l, true);
#ifdef X_DEBUG
    std::snprintf(l->effectName, sizeof(l->effectName), "%s", l->lightEffect->GetEffectName());
#endif
}

// ---- Temporary lights and flashes -------------------------------------------

xLight* xLightCreateTempInternal(bool card, const char* file, u32 line)
{
    for (s32 i = 0; i < k_MAX_TEMP_LIGHTS; i++)
    {
        xLight* l = &sTempLights[i];
        if (l->flags & f_XLIGHT_USED)
        {
            continue;
        }
        // The light is handed out reserved but off, with zero radius and black colour; the caller
        // sets it up, switches it on and must give it back with xLightDestroyTemp.
        l->flags = f_XLIGHT_USED;
        // An earlier user may have changed the flags through tasset, so they are restored on every
        // creation.
        sTempLightAssets[i].lightFlags =
            k_XLIGHT_LIGHT_NPCS | k_XLIGHT_LIGHT_PLAYERS | k_XLIGHT_LIGHT_OBJECTS | k_XLIGHT_LIGHT_WORLD;
        xLightSetPos(l, xVec3{0, 0, 0});
        xLightSetRadius(l, 0.0f);
        SetColourNow(l, _xFColor{0, 0, 0, 0});
        l->lightEffect = nullptr;
        l->attachedTo = nullptr;
        l->attachedOffset = xVec3{0, 0, 0};
        l->transTimeLeft = 0.0f;
        l->totalTransTime = 0.0f;
        l->lightCard = card ? sTempLightCards[i] : nullptr;
#ifdef X_DEBUG
        std::snprintf(l->fileName, sizeof(l->fileName), "%s", file ? file : "");
        l->lineNumber = line;
#else
        (void)file;
        (void)line;
#endif
        return l;
    }
    xFAIL("Can't create temporary light.  Too many temp lights!!");
    return nullptr;
}

void xLightDestroyTempInternal(xLight* l, const char*, u32)
{
    if (!l || !(l->flags & f_XLIGHT_USED))
    {
        xFAIL("Trying to destroy an unowned temp light.");
        return;
    }
    if (IsOn(l))
    {
        // Switching off with no fade time also zeroes the transition times, so no fade is left
        // over for the slot's next user.
        xLightOn(l, false, 0.0f);
    }
    l->flags = 0;
    l->lightCard = nullptr;
#ifdef X_DEBUG
    l->fileName[0] = '\0';
    l->lineNumber = 0;
#endif
}

void xLightFlash(const xVec3& pos, const _xFColor& color, f32 radius, f32 upTime, f32 maxTime, f32 downTime)
{
    xASSERTMSG(upTime >= 0, "upTime >= 0");
    xASSERTMSG(maxTime >= 0, "maxTime >= 0");
    xASSERTMSG(downTime >= 0, "downTime >= 0");
    // A flash is dropped without a report when every record is taken, and also when no temporary
    // light can be had.
    for (lightFlash& f : sLightFlashes)
    {
        if (f.light)
        {
            continue;
        }
        xLight* l = xLightCreateTemp(false);
        if (!l)
        {
            return;
        }
        f.light = l;
        f.downTime = downTime;
        // Times of 0.1 up, 0.2 at full and 0.3 down give a lifetime of 0.6, and the fade-off
        // begins once less than 0.3 remains.
        f.lifetime = upTime + maxTime + downTime;
        xLightSetPos(l, pos);
        SetColourNow(l, color);
        xLightSetRadius(l, radius);
        xLightOn(l, true, upTime);
        return;
    }
}

// ---- Per frame ----------------------------------------------------------------

void xLightUpdateAll(f32 dt)
{
    // Flashes are handled before the lights, so a fade-off started here takes its first step in
    // the same frame.
    for (lightFlash& f : sLightFlashes)
    {
        if (!f.light)
        {
            continue;
        }
        f.lifetime -= dt;
        if (f.lifetime < 0.0f)
        {
            xLightDestroyTemp(f.light);
            f.light = nullptr;
        }
        else if (f.lifetime < f.downTime)
        {
            xLightOn(f.light, false, f.lifetime);
            // Negating downTime makes the fade start once: a lifetime that is still zero or more
            // can't be below -0.3. With a downTime of 0 this branch is never reached and the light
            // is cut off at the end.
            f.downTime = -f.downTime;
        }
    }
    for (s32 i = 0; i < sLightTotal; i++)
    {
        xLight* l = sLight[i];
        if (!l || !IsOn(l))
        {
            continue;
        }
        if (l->lightEffect && l->lightEffectRunning && l->lightEffectSpeed != 0.0f)
        {
            l->lightEffect->UpdateEffect(*l, dt / l->lightEffectSpeed);
        }
        if (l->transTimeLeft != 0.0f)
        {
            l->transTimeLeft -= dt;
            if (l->transTimeLeft <= 0.0f)
            {
                l->transTimeLeft = 0.0f;
                // Alpha 0 marks a fade-off, so a timed xLightSetColor to a colour with alpha 0
                // also ends with the light off.
                if (l->endColor.a == 0.0f)
                {
                    // A fade-off ends off, with the colour it had before.
                    SetColourNow(l, l->startColor);
                    l->flags &= ~f_XLIGHT_ON;
                }
                else
                {
                    SetColourNow(l, l->endColor);
                }
            }
            else
            {
                // k is the share of time still left, so it falls from 1 to 0. With 0.5 s left of 2
                // s, k is 0.25 and a channel going from 1 to 0 stands at 0.25.
                const f32 k = l->totalTransTime != 0.0f ? l->transTimeLeft / l->totalTransTime : 0.0f;
                const _xFColor& s = l->startColor;
                const _xFColor& e = l->endColor;
                SetColourNow(l, _xFColor{e.r + k * (s.r - e.r), e.g + k * (s.g - e.g), e.b + k * (s.b - e.b),
                                         e.a + k * (s.a - e.a)});
            }
        }
        // The entity flag must be tested before the cast, so an attachment to another kind of
        // object is ignored. While the light is on and follows an entity, this overrides positions
        // set by xLightSetPos.
        if (l->attachedTo && (l->attachedTo->baseFlags & k_XBASE_IS_ENTITY))
        {
            if (const xMat4x3* m = xEntGetFrame(static_cast<xEnt*>(l->attachedTo)))
            {
                xVec3 p;
                xMat4x3ToWorld(&p, m, &l->attachedOffset);
                xLightSetPos(l, p);
            }
        }
    }
}

void xLightOfferModel(xModelInstance* m, xLight* l, f32 dist)
{
    if (!m || !l)
    {
        return;
    }
    s32 farthest = -1;
    for (s32 k = 0; k < 4; k++)
    {
        // The same light may be offered more than once, for example through two grids; it keeps
        // its first slot and distance.
        if (m->lights[k] == l)
        {
            return;
        }
        // Slots fill from the front without gaps, which lets ModelLights stop at the first null.
        if (!m->lights[k])
        {
            m->lights[k] = l;
            m->lightsDistance[k] = dist;
            return;
        }
        if (farthest < 0 || m->lightsDistance[k] > m->lightsDistance[farthest])
        {
            farthest = k;
        }
    }
    // With distances 2, 7, 4 and 5, a light at 6 replaces the one at 7. A light at exactly 7 is
    // dropped, because the comparison is strict.
    if (m->lightsDistance[farthest] > dist)
    {
        m->lights[farthest] = l;
        m->lightsDistance[farthest] = dist;
    }
}

void xLightPrepLocal()
{
    for (s32 i = 0; i < sLightTotal; i++)
    {
        xLight* l = sLight[i];
        if (!l || !(l->flags & f_XLIGHT_USED) || !IsOn(l) || !l->tasset || !l->light.hw)
        {
            continue;
        }
        const u32 lf = l->tasset->lightFlags;
        // Bound and cull data are built once per light and shared by all the grid queries below.
        xBound bound;
        std::memset(&bound, 0, sizeof(bound));
        xBoundFromSphere(bound, l->light.sph);
        xQCData qcd;
        xQuickCullForSphere(&qcd, &l->light.sph);
        if (lf & k_XLIGHT_LIGHT_OBJECTS)
        {
            OfferGrid(l, colls_grid, bound, qcd);
            OfferGrid(l, colls_oso_grid, bound, qcd);
            OfferGrid(l, grabbable_grid, bound, qcd);
        }
        if (lf & k_XLIGHT_LIGHT_NPCS)
        {
            OfferGrid(l, npcs_grid, bound, qcd);
        }
        if ((lf & k_XLIGHT_LIGHT_PLAYERS) && xglobals)
        {
            OfferPlayers(l);
        }
    }
}

namespace
{
// The platform lights of the model's nearest level lights, in order.
s32 ModelLights(const xModelInstance* model, iLight* (&lights)[4])
{
    s32 n = 0;
    // The result is 0 to 4; entries of lights beyond it are left unset, so callers must pass the
    // count along.
    while (n < 4 && model->lights[n])
    {
        lights[n] = &model->lights[n]->light;
        n++;
    }
    return n;
}
} // namespace

void xLightAddLocal(xModelInstance* model)
{
    if (!model)
    {
        return;
    }
    iLight* lights[4];
    const s32 n = ModelLights(model, lights);
    if (n > 0)
    {
        iLightAddForModel(model, lights, n);
    }
}

void xLightRemoveLocal(xModelInstance* model)
{
    if (!model)
    {
        return;
    }
    iLight* lights[4];
    // The list is read again, so it must not change between xLightAddLocal and this call, or the
    // lights removed would not be those added.
    const s32 n = ModelLights(model, lights);
    if (n > 0)
    {
        iLightRemoveFromModel(model, lights, n);
    }
    for (s32 k = 0; k < 4; k++)
    {
        // Emptying the list lets the next xLightPrepLocal start afresh; old entries would
        // otherwise keep their slots with outdated distances.
        model->lights[k] = nullptr;
    }
}

void xLightAddLocalEnv(xEnv* env)
{
    for (s32 i = 0; i < sLightTotal; i++)
    {
        xLight* l = sLight[i];
        if (l && (l->flags & f_XLIGHT_USED) && IsOn(l) && l->tasset && (l->tasset->lightFlags & k_XLIGHT_LIGHT_WORLD))
        {
            iLightEnv(&l->light, 3);
            iLightJSPPreRender(env, &l->light);
        }
    }
}

void xLightRemoveLocalEnv(xEnv* env)
{
    // One call here answers however many lights xLightAddLocalEnv passed on.
    iLightJSPPostRender(env);
}

void xLightRenderAll()
{
    for (s32 i = 0; i < sLightTotal; i++)
    {
        xLight* l = sLight[i];
        if (!l || !IsOn(l) || !l->lightCard || !l->lightCard->Mat)
        {
            continue;
        }
        xASSERTMSG(l->flags & f_XLIGHT_USED, "xlight->flags & f_XLIGHT_USED");
        const xMat4x3 saved = l->lightCard->Mat[0];
        UpdateLightCard(l, saved);
        xModelRender(l->lightCard);
        // The matrix must be put back, since UpdateLightCard takes the card's size from it.
        // Otherwise a lightCardScale of 2 would double the card again on every frame.
        l->lightCard->Mat[0] = saved;
    }
}

void xLightDebugRender()
{
#ifdef X_DEBUG
    for (s32 i = 0; i < sLightTotal; i++)
    {
        xLight* l = sLight[i];
        if (!l || !(l->flags & f_XLIGHT_USED))
        {
            continue;
        }
        if (l->drawDebugSphereRange && l->tasset)
        {
            xDrawSphere(&l->light.sph.center, l->tasset->lightSphere.r, 0);
        }
        if (l->drawDebugSpherePos)
        {
            xDrawSphere(&l->light.sph.center, 0.1f, 0);
        }
    }
#endif
}

s32 xLightCount()
{
    // The count includes the temporary slots, whether they are in use or not, so a caller walking
    // the lights with xLightGet has to check the flags.
    return sLightTotal;
}

xLight* xLightGet(s32 index)
{
    return index >= 0 && index < sLightTotal ? sLight[index] : nullptr;
}

const lightFlash* xLightGetFlash(s32 index)
{
    return index >= 0 && index < k_MAX_LIGHT_FLASHES ? &sLightFlashes[index] : nullptr;
}

void xLightRegisterSchemas()
{
    // Every field after the dynamic head is 32 bits wide.
    static const xPKRSchemaStep light[] = {xPKRS_U32(15), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(xLightAsset::type_name()), light);
}
