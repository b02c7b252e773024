/*
 * Gives world materials their RenderWare effects, captures the default atomic render callback and
 * runs a small pool of expanding rings. xFXInit makes the main light whose frame orients the maps,
 * so it has to run before xFX_SceneEnter. That walks the world's materials, puts each one's flags
 * in gFXSurfaceFlags and calls the MaterialSet functions, which choose between the light's and the
 * camera's frame by those flags. Surfaces and textures are looked up through two replaceable
 * function pointers. Rings live in a fixed array where a time above zero marks a slot as taken,
 * and xFXUpdate ages them.
 */
#include "xFX.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RpMatFX.h"
#include "RpWorld.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwTexture.h"
#include "iConsole.h"
#include "iEnv.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xFXanimUV.h"
#include "xFXRibbon.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xScene.h"
#include "xstransvc.h"
#include "xSurface.h"
#include "zGameCalls.h"

#include <cmath>

RpLight* MainLight = nullptr;
RpAtomicCallBackRender gAtomicRenderCallBack = nullptr;
// Flags of the material being set up, read by EnvFrame. After xFX_SceneEnter the value of the last
// material handled stays behind, and later xFXEnvMap calls go by it.
u32 gFXSurfaceFlags = 0;

namespace
{
s32 sInitCount = 0;
RwFrame* sMatFXFrame = nullptr; // made at start-up; nothing reads it
xFXRing ringlist[k_XFX_RING_COUNT];

const zSurfaceAsset* SurfaceOfWorldMaterial(RpWorld* world, s32 index)
{
    const xSurface* surf = zSurfaceGetSurface(iEnvWorldMaterialID(world, index));
    return surf != nullptr && surf->moprops != nullptr ? surf->moprops->asset : nullptr;
}

RwTexture* TextureOfID(u32 id)
{
    return id != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(id, xFourCC("RWTX"))) : nullptr;
}

// Both are called without a null check, so they must point at a function at all times; the setters
// in xFX_internal put the defaults back when given null.
const zSurfaceAsset* (*sFindSurface)(RpWorld*, s32) = SurfaceOfWorldMaterial;
RwTexture* (*sFindTexture)(u32) = TextureOfID;

RwFrame* LightFrame()
{
    return MainLight != nullptr ? RpLightGetFrame(MainLight) : nullptr;
}

// The frame env maps are taken in: the camera's for a specular surface
// once the screen camera exists, else the main light's.
RwFrame* EnvFrame(bool report)
{
    RwFrame* light = LightFrame();
    if ((gFXSurfaceFlags & k_XFX_SURF_SPECULAR) == 0)
    {
        return light;
    }
    const xCamScreen* screen = zGlobalsGet().screen;
    RwCamera* cam = screen != nullptr ? screen->icam : nullptr;
    if (cam != nullptr && RwCameraGetFrame(cam) != nullptr)
    {
        return RwCameraGetFrame(cam);
    }
    if (report)
    {
        OSReport("camera frame not ready for specular map yet!\n");
    }
    return light;
}

// Env and bump maps need a reference frame: the main light's (or the
// camera's). Without one (the main light's creation failed) the set-up is
// skipped with a report.
bool HaveFrame(const char* who, const RwFrame* frame)
{
    if (frame != nullptr)
    {
        return true;
    }
    OSReport("%s: no main light to orient the map, material effect skipped\n", who);
    return false;
}

// Textures are named in reports by their creation number.
u32 Seq(const RwTexture* t)
{
    return t != nullptr ? u32(t->sequence) : 0u;
}

// RenderWare installs its default render callback when given null, so null is set, the result read
// back and the atomic's own callback restored. An entity without a model or atomic captures
// nothing, and the scene set-up then tries the next one.
RpAtomic* CaptureDefaultCallBack(xEnt* ent)
{
    xModelInstance* model = ent->model;
    RpAtomic* atomic = model != nullptr ? model->Data : nullptr;
    if (atomic == nullptr)
    {
        return nullptr;
    }
    const RpAtomicCallBackRender own = RpAtomicGetRenderCallBack(atomic);
    RpAtomicSetRenderCallBack(atomic, nullptr);
    gAtomicRenderCallBack = RpAtomicGetRenderCallBack(atomic);
    RpAtomicSetRenderCallBack(atomic, own);
    return atomic;
}
} // namespace

void LightResetFrame(RpLight* light)
{
    RwFrame* frame = light != nullptr ? RpLightGetFrame(light) : nullptr;
    if (frame == nullptr)
    {
        return;
    }
    const RwV3d xaxis{1.0f, 0.0f, 0.0f};
    const RwV3d yaxis{0.0f, 1.0f, 0.0f};
    // The first rotation replaces the frame's matrix, so repeated calls end in the same
    // orientation instead of adding up. The second is applied on top of it; swapping the two would
    // point the light elsewhere.
    RwFrameRotate(frame, &xaxis, 45.0f, rwCOMBINEREPLACE);
    RwFrameRotate(frame, &yaxis, 45.0f, rwCOMBINEPOSTCONCAT);
}

void xFXInit()
{
    // The graphics start-up reaches here twice; only the first call sets up.
    if (sInitCount != 0)
    {
        return;
    }
    sInitCount = 1;
    sMatFXFrame = RwFrameCreate();
    MainLight = RpLightCreate(rpLIGHTDIRECTIONAL);
    if (MainLight != nullptr)
    {
        RwFrame* frame = RwFrameCreate();
        if (frame == nullptr)
        {
            // A light without a frame is not kept, so when this set-up leaves MainLight non-null
            // it also has a frame to orient the maps.
            RpLightDestroy(MainLight);
            MainLight = nullptr;
        }
        else
        {
            RpLightSetFrame(MainLight, frame);
            LightResetFrame(MainLight);
        }
    }
    xFXanimUVCreate();
    xFXRingInit();
}

s32 xFXInitDone()
{
    return sInitCount;
}

void xFXExit()
{
    if (MainLight != nullptr)
    {
        RwFrame* frame = RpLightGetFrame(MainLight);
        // Detached before the light goes, then destroyed separately, because RpLightDestroy does
        // not free the frame.
        RpLightSetFrame(MainLight, nullptr);
        RpLightDestroy(MainLight);
        if (frame != nullptr)
        {
            RwFrameDestroy(frame);
        }
        MainLight = nullptr;
    }
    if (sMatFXFrame != nullptr)
    {
        RwFrameDestroy(sMatFXFrame);
        sMatFXFrame = nullptr;
    }
    gAtomicRenderCallBack = nullptr;
    gFXSurfaceFlags = 0;
    sInitCount = 0;
}

// Null means the effect was refused for want of a texture or a frame. An untextured material is
// handed back unchanged, so a non-null result alone does not prove that the map was set.
RpMaterial* MaterialSetEnvMap(RpMaterial* material, RwTexture* texture)
{
    if (texture == nullptr)
    {
        OSReport("MaterialSetEnvMap texture is NULL\n");
        return nullptr;
    }
    if (material == nullptr || RpMaterialGetTexture(material) == nullptr)
    {
        return material;
    }
    RwFrame* frame = EnvFrame(true);
    if (!HaveFrame("MaterialSetEnvMap", frame))
    {
        return nullptr;
    }
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTENVMAP);
    RpMatFXMaterialSetEnvMapTexture(material, texture);
    RpMatFXMaterialSetEnvMapFrame(material, frame);
    RpMatFXMaterialSetEnvMapFrameBufferAlpha(material, 0);
    RpMatFXMaterialSetEnvMapCoefficient(material, 1.0f);
    return material;
}

RpMaterial* MaterialSetBumpMap(RpMaterial* material, RwTexture* texture)
{
    if (texture == nullptr)
    {
        OSReport("MaterialSetBumpMap texture is NULL\n");
        return nullptr;
    }
    if (material == nullptr || RpMaterialGetTexture(material) == nullptr)
    {
        return material;
    }
    if (!HaveFrame("MaterialSetBumpMap", LightFrame()))
    {
        return nullptr;
    }
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTBUMPMAP);
    RpMatFXMaterialSetBumpMapTexture(material, texture);
    RpMatFXMaterialSetBumpMapCoefficient(material, 1.0f);
    return material;
}

RpMaterial* MaterialSetBumpEnvMap(RpMaterial* material, RwTexture* env, f32 envCoeff, RwTexture* bump, f32 bumpCoeff)
{
    if (env == nullptr || bump == nullptr)
    {
        OSReport("MaterialSetEnvBumpMap error:  env %08X bump %08X\n", Seq(env), Seq(bump));
        return nullptr;
    }
    if (material == nullptr)
    {
        return nullptr;
    }
    RwFrame* frame = EnvFrame(false);
    // Both frames are tested because they can differ: a specular surface takes its env map in the
    // camera's frame, yet the main light is still required. The light's frame is then only
    // checked, not handed to the material.
    if (!HaveFrame("MaterialSetBumpEnvMap", LightFrame()) || !HaveFrame("MaterialSetBumpEnvMap", frame))
    {
        return nullptr;
    }
    RpMatFXMaterialSetEffects(material, rpMATFXEFFECTBUMPENVMAP);
    RpMatFXMaterialSetEnvMapTexture(material, env);
    RpMatFXMaterialSetEnvMapFrame(material, frame);
    RpMatFXMaterialSetEnvMapFrameBufferAlpha(material, 1);
    RpMatFXMaterialSetEnvMapCoefficient(material, envCoeff);
    RpMatFXMaterialSetBumpMapTexture(material, bump);
    RpMatFXMaterialSetBumpMapCoefficient(material, bumpCoeff);
    return material;
}

void xFX_SceneEnter(RpWorld* world)
{
    const s32 count = RpWorldGetNumMaterials(world);
    for (s32 i = 0; i < count; i++)
    {
        const zSurfaceAsset* surf = sFindSurface(world, i);
        if (surf == nullptr || surf->matfx.flags == 0)
        {
            continue;
        }
        u32 flags = surf->matfx.flags;
        // A specular flag on its own implies an env map: 0x10 becomes 0x11. Combined with other
        // bits, the flags stay as given.
        if (flags == k_XFX_SURF_SPECULAR)
        {
            flags |= k_XFX_SURF_ENVMAP;
        }
        RpMaterial* mat = RpWorldGetMaterial(world, i);
        if (mat == nullptr)
        {
            continue;
        }
        if (RpMaterialGetTexture(mat) == nullptr)
        {
            OSReport("ERROR:  can't apply matFX to an untextured material!\n");
            continue;
        }
        gFXSurfaceFlags = flags;
        const zSurfMatFX& fx = surf->matfx;
        // The branches run in the order env, bump, bump-env, and each sets the effect type anew,
        // so with several bits the last one to succeed decides. A missing texture moves on to the
        // next material, skipping the branches below as well.
        if (flags & k_XFX_SURF_ENVMAP)
        {
            RwTexture* env = sFindTexture(fx.envmapID);
            if (env == nullptr)
            {
                OSReport("ERROR:  env map %08X not found!\n", fx.envmapID);
                continue;
            }
            if (MaterialSetEnvMap(mat, env) != nullptr)
            {
                // Replaces the 1.0 that MaterialSetEnvMap wrote. A shininess of 0.8 gives 0.4
                // here, while the bump-env branch passes it on whole; the report prints the
                // asset's value.
                RpMatFXMaterialSetEnvMapCoefficient(mat, 0.5f * fx.shininess);
                OSReport("%s mapping material %08X with map %08X, coeff %6.3f\n",
                         (flags & k_XFX_SURF_SPECULAR) ? "Specular" : "Env", u32(i), fx.envmapID, double(fx.shininess));
            }
        }
        if (flags & k_XFX_SURF_BUMPMAP)
        {
            RwTexture* bump = sFindTexture(fx.bumpmapID);
            if (bump == nullptr)
            {
                OSReport("ERROR:  bump map %08X not found!\n", fx.bumpmapID);
                continue;
            }
            if (MaterialSetBumpMap(mat, bump) != nullptr)
            {
                RpMatFXMaterialSetBumpMapCoefficient(mat, fx.bumpiness);
                OSReport("Bump mapping material %08X with map %08X, coeff %6.3f\n", u32(i), fx.bumpmapID,
                         double(fx.bumpiness));
            }
        }
        if (flags & k_XFX_SURF_BUMPENVMAP)
        {
            RwTexture* env = sFindTexture(fx.envmapID);
            RwTexture* bump = sFindTexture(fx.bumpmapID);
            if (env == nullptr)
            {
                OSReport("ERROR:  env map %08X not found!\n", fx.envmapID);
            }
            if (bump == nullptr)
            {
                OSReport("ERROR:  bump map %08X not found!\n", fx.bumpmapID);
            }
            if (env == nullptr || bump == nullptr)
            {
                continue;
            }
            if (MaterialSetBumpEnvMap(mat, env, fx.shininess, bump, fx.bumpiness) != nullptr)
            {
                OSReport("%s mapping material %08X with map %08X, coeff %6.3f\n",
                         (flags & k_XFX_SURF_SPECULAR) ? "Specular" : "Env", u32(i), fx.envmapID, double(fx.shininess));
                OSReport("Bump mapping material %08X with map %08X, coeff %6.3f\n", u32(i), fx.bumpmapID,
                         double(fx.bumpiness));
            }
        }
    }

    const xScene* sc = zSceneGetBase(zGlobalsGet().sceneCur);
    xASSERTMSG(sc != nullptr, "globals.sceneCur");
    // Stops at the first capture, since the default callback is the same for every atomic. Later
    // scenes skip the loop, as the captured value is kept until xFXExit.
    for (u32 i = 0; sc != nullptr && gAtomicRenderCallBack == nullptr && i < sc->numActEnts; i++)
    {
        xEnt* ent = sc->actEnts[i];
        xASSERTMSG(ent != nullptr, "ent");
        if (ent != nullptr)
        {
            CaptureDefaultCallBack(ent);
        }
    }
}

void xFX_SceneExit(RpWorld*)
{
}

// The map's frame depends on what gFXSurfaceFlags holds at the call; xFXDebugSetSurfaceFlags can
// set the specular bit beforehand to make it follow the camera.
bool xFXEnvMap(RpMaterial* material, u32 envmapID, f32 coefficient)
{
    if (material == nullptr)
    {
        return false;
    }
    RwTexture* env = sFindTexture(envmapID);
    if (env == nullptr)
    {
        const char* name = xSTAssetName(envmapID);
        OSReport("xFXEnvMap:  envmapID %08X (%s) not found!\n", envmapID, name != nullptr ? name : "");
        return false;
    }
    MaterialSetEnvMap(material, env);
    RpMatFXMaterialSetEnvMapCoefficient(material, coefficient);
    return true;
}

bool xFXBumpMap(RpMaterial* material, u32 bumpmapID, f32 coefficient)
{
    if (material == nullptr)
    {
        return false;
    }
    RwTexture* bump = sFindTexture(bumpmapID);
    if (bump == nullptr)
    {
        const char* name = xSTAssetName(bumpmapID);
        OSReport("xFXBumpMap:  bumpmapID %08X (%s) not found!\n", bumpmapID, name != nullptr ? name : "");
        return false;
    }
    MaterialSetBumpMap(material, bump);
    RpMatFXMaterialSetBumpMapCoefficient(material, coefficient);
    return true;
}

void xFXDebugSetSurfaceFlags(u32 flags)
{
    gFXSurfaceFlags = flags;
}

u32 xFXDebugGetSurfaceFlags()
{
    return gFXSurfaceFlags;
}

RpAtomic* AtomicDisableMatFX(RpAtomic* atomic)
{
    if (atomic == nullptr)
    {
        return nullptr;
    }
    // This switches the effects pipeline on for the atomic; it is the materials that lose their
    // effects. A material shared with other geometry changes there too.
    RpMatFXAtomicEnableEffects(atomic);
    RpGeometry* g = RpAtomicGetGeometry(atomic);
    for (s32 i = 0; g != nullptr && i < RpGeometryGetNumMaterials(g); i++)
    {
        if (RpMaterial* m = RpGeometryGetMaterial(g, i))
        {
            RpMatFXMaterialSetEffects(m, rpMATFXEFFECTNULL);
        }
    }
    return atomic;
}

// ---- hit rings ------------------------------------------------------------------

void xFXRingInit()
{
    for (xFXRing& r : ringlist)
    {
        // Zero or less marks a free slot, so this empties the whole pool.
        r.time = -1.0f;
        r.rast_ring = xFXRingFindRWRaster(r.texture);
    }
}

RwRaster* xFXRingFindRWRaster(u32 textureID)
{
    if (textureID == 0)
    {
        return nullptr;
    }
    RwTexture* t = sFindTexture(textureID);
    return t != nullptr ? RwTextureGetRaster(t) : nullptr;
}

xFXRing* xFXRingCreate(const xVec3* pos, const xFXRing* ring)
{
    if (pos == nullptr || ring == nullptr)
    {
        return nullptr;
    }
    for (xFXRing& r : ringlist)
    {
        if (r.time > 0.0f)
        {
            continue;
        }
        // The template is copied whole, then the fields that belong to this ring are overwritten.
        // parent comes along unchanged and is written through at expiry, so the slot it points to
        // must stay valid until then.
        r = *ring;
        r.rast_ring = xFXRingFindRWRaster(r.texture);
        // Just above zero, because zero would leave the slot looking free.
        r.time = 0.001f;
        r.pos = *pos;
        // Given per lifetime; the ring grows per second. A zero lifetime
        // lives one frame and grows by nothing.
        const f32 perSecond = r.lifetime > 0.0f ? 1.0f / r.lifetime : 0.0f;
        // With a lifetime of 0.5, a radius delta of 2 becomes 4 per second, which adds up to 2
        // over the life. A live ring from the pool won't do as a template, as its deltas would be
        // scaled twice.
        r.ring_radius_delta *= perSecond;
        r.ring_height_delta *= perSecond;
        r.ring_tilt_delta *= perSecond;
        return &r;
    }
    return nullptr;
}

void xFXRingUpdate(f32 dt)
{
    // Steps shorter than a millisecond are dropped, not saved up, so a zero dt leaves the rings as
    // they are.
    if (std::fabs(dt) < 0.001f)
    {
        return;
    }
    for (xFXRing& r : ringlist)
    {
        if (r.time <= 0.0f)
        {
            continue;
        }
        r.time += dt;
        // For a forward step this is at least dt, so a ring with no lifetime causes no division by
        // zero and ends on its first update: with dt 0.016, 0.017 / 0.016 is above 1.
        const f32 span = r.lifetime > dt ? r.lifetime : dt;
        if (r.time / span > 1.0f)
        {
            // Frees the slot for xFXRingCreate. The creator's pointer is cleared in the same step,
            // or it would go on to name a ring that may later belong to someone else.
            r.time = 0.0f;
            if (r.parent != nullptr)
            {
                *r.parent = nullptr;
            }
            r.parent = nullptr;
        }
    }
}

xFXRing* xFXRingList()
{
    return ringlist;
}

void xFXUpdate(f32 dt)
{
    xFXRingUpdate(dt);
    xFXRibbon::update_all(dt);
}

namespace xFX_internal
{
void SetSurfaceFinder(const zSurfaceAsset* (*find)(RpWorld* world, s32 index))
{
    sFindSurface = find != nullptr ? find : SurfaceOfWorldMaterial;
}
void SetTextureFinder(RwTexture* (*find)(u32 id))
{
    sFindTexture = find != nullptr ? find : TextureOfID;
}
} // namespace xFX_internal
