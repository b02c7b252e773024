/*
 * Gives the water bodies of a scene one shared multi-texture effect driven by an animated bump
 * map. iWaterSceneEnter gathers the entities, makes the bump texture, the reference light and the
 * effect, then applies a scene preset. iWaterUpdate puts the effect's material on the atomics,
 * while iWaterBumpGen redraws the bump texture from scrolling layers and ends by refreshing the
 * effect through iWaterUpdateEMBM. These steps share file-wide globals, and gGCwaterDisable turns
 * them off once a scene has no water or a part could not be made. iWaterSceneExit releases what
 * entry made and clears the flag for the next scene.
 */
#include "iWater.h"

#include "iGX.h"
#include "iModelMaterial.h"
#include "iWaterFx.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpLight.h"
#include "RpMatFX.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwMatrix.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xScene.h"
#include "xShadow.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// Non-zero while the scene runs without water. Scene entry sets it when no water entity is found,
// or through DropWater when the light or effect fails; iWaterSceneExit clears it.
s32 gGCwaterDisable = 0;

// Null tables are allowed: iWaterSceneEnter then substitutes no IDs and applies no preset.
iWaterConfig gWaterConfig = {nullptr, 0, nullptr, 0};

// Only the first entry names goo pools. The empty lists leave null names, and a null first name
// keeps iWaterUpdate from calling ChooseByGooPool.
const iWaterScenePreset iWaterGamePresets[3] = {
    {0x4D543031,
     0.08f,
     0.17f,
     1.0f,
     1,
     {"S02_GOO_SIMP_GC", "S03_GOO_SIMP", "S04_GOO_SIMP_GC", "S05_GOO_SIMP", "S07_GOO_SIMP"}}, // "MT01"
    {0x52463031, 0.095f, 0.3f, 1.0f, 2, {}},                                                  // "RF01"
    {0x44443031, 0.02f, 0.2f, 1.0f, 1, {}},                                                   // "DD01"
};

// Applied at most once to each water body ID: the first match wins and its replacement is not
// looked up again.
const iWaterIDSubstitution iWaterGameSubstitutions[3] = {
    {0x7D2B9CBF, 0xB9045F94},
    {0xD08EB096, 0xA5870DC1},
    {0x24D8DF85, 0x3A4D5B76},
};

// Only the first numWaterObjects entries are valid. Resetting the count leaves old pointers
// behind, so loops must stop at the count and not at a null.
xEnt* waterObjects[IWATER_MAX_OBJECTS] = {};
u32 numWaterObjects = 0;
RpLight* iWaterDirectionalLight = nullptr;
// Belongs to bumpTex once that texture exists, so it is destroyed by itself only when there is no
// texture.
RwRaster* bumpRaster = nullptr;
RwTexture* bumpTex = nullptr;
RwCamera* bumpCamera = nullptr;
// Made by the first bump generation that needs it and destroyed at scene exit. bumpCamera is a
// second pointer to the same camera, not another owner.
RwCamera* clonedShadowCamera = nullptr;
RwCamera* saveCamera = nullptr;
// The bump texture the effect settled on. While it is null, the next iWaterUpdateEMBM chooses and
// converts one; after that the choice stays.
RwTexture* saveBump = nullptr;
// Scroll phase shared by the bump layers, wrapped at 1. Layer speeds that are whole numbers keep
// the wrap seamless, because the texture repeats every 1.0.
f32 foo = 0.0f;
xLightKit* waterLightKit = nullptr;
xEnt* water2 = nullptr;
xEnt* water3 = nullptr;
xEnt* water4 = nullptr;
xEnt* water5 = nullptr;
xEnt* water7 = nullptr;
FxParam* iWaterEMBM = nullptr;

u32 waterTexID = 0x9DA695E1;
f32 BumpWidth = 2.0f;
f32 BumpHeight = 0.05f;
f32 Shininess = 0.08f;
// Phase gained per unit of sTimeElapsed: at 0.2 the phase wraps after 5 units. A negative value
// scrolls the layers backwards.
f32 frameCountScale = 0.2f;
// 0 uses iWaterBumpTex itself, 1 uses the generated bumpTex; another value gives no bump texture,
// and iWaterUpdateEMBM then returns 0.
s32 bump_mode = 1;
u8 dff_alpha = 128;
// Non-zero lets ChooseByGooPool overwrite the tuning values at each update, so values set by hand
// do not last in a scene with pools.
s32 override_width = 1;
s32 water_frame = 2;
f32 yscale = 1.0f;
xVec3 camscale = {0.4f, -1.0f, -0.5f};
s32 num_bump_layers = 4;
s32 env_clamp = 0;
s32 EnvMode = 0;
f32 waterHackColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
bump_layer bump_layers[4] = {
    {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 96},
    {0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 64},
    {0.25f, 0.1f, 1.0f, -1.0f, 3.0f, 32},
    {0.69f, 0.47f, 1.0f, 1.0f, 4.0f, 64},
};
f32 uvscale = 1280.0f;
f32 range_scale = 1.0f;

namespace
{
RpAtomicCallBackRender defaultRenderCB = nullptr;
// The preset of the current scene, or null.
const iWaterScenePreset* sPreset = nullptr;
bool sOnceTweaks = false;
#ifdef X_DEBUG
u32 override_bump = 0;
u32 override_env = 0;
bool render_texture = false;
#endif

inline void* V(std::uintptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Returns 0 when no scene is current.
u32 SceneID()
{
    xGlobals& g = zGlobalsGet();
    const xScene* sc = g.sceneCur ? zSceneGetBase(g.sceneCur) : nullptr;
    return sc ? sc->sceneID : 0;
}

RpAtomic* WaterAtomicRender(RpAtomic* atomic)
{
    // Every water atomic draws through the callback the first one had.
    return defaultRenderCB ? defaultRenderCB(atomic) : atomic;
}

// Height comes after shininess here, and both are f32, so swapped arguments compile without a
// warning.
void Apply(f32 width, f32 shininess, f32 height, s32 frame)
{
    BumpWidth = width;
    Shininess = shininess;
    BumpHeight = height;
    water_frame = frame;
}

// The goo pool nearest player 0 chooses the values; all five pools must
// exist for the choice.
void ChooseByGooPool()
{
    xEnt* const pools[5] = {water2, water3, water4, water5, water7};
    for (xEnt* p : pools)
    {
        if (!p)
        {
            // A missing pool leaves the values as the preset set them.
            return;
        }
    }
    xGlobals& g = zGlobalsGet();
    zPlayer* player = g.players.numPlayers > 0 ? g.players[0] : nullptr;
    xEnt* pe = player ? zPlayerGetEnt(player) : nullptr;
    if (!pe)
    {
        return;
    }
    const xVec3 P = *xEntGetPos(pe);
    f32 d[5];
    for (int i = 0; i < 5; i++)
    {
        const xVec3 q = *xEntGetPos(pools[i]);
        // Squared distances are enough for comparing and avoid the square roots.
        d[i] = (q.x - P.x) * (q.x - P.x) + (q.y - P.y) * (q.y - P.y) + (q.z - P.z) * (q.z - P.z);
    }
    s32 pick = 2;
    f32 best = d[0];
    // The strict comparison keeps the earlier pool on a tie.
    if (d[1] < d[0])
    {
        pick = 3;
        best = d[1];
    }
    if (d[2] < best)
    {
        pick = 4;
        best = d[2];
    }
    // The margins are added to squared distances and favour the last two pools. With best at 900
    // (30 units away), water5 at 2304 (48 units) still wins, since 2304 < 2500.
    if (d[3] < best + 1600.0f)
    {
        pick = 5;
        best = d[3];
    }
    // The margin counts from the updated best. Going on from best = 2304, water7 wins below 8704,
    // which is a little over 93 units away.
    if (d[4] < best + 6400.0f)
    {
        pick = 7;
    }
    switch (pick)
    {
    case 2:
        Apply(0.05f, 0.13f, 1.0f, 1);
        break;
    case 3:
    case 4:
        Apply(0.08f, 0.17f, 1.0f, 2);
        break;
    case 5:
        Apply(0.08f, 0.17f, 1.0f, 3);
        break;
    default:
        Apply(0.08f, 0.17f, 1.0f, 1);
        break;
    }
}

void RegisterTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("FX|GC Water|Bump width", &BumpWidth, 0.0f, 20.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Bump height", &BumpHeight, 0.0f, 20.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Shininess", &Shininess, 0.0f, 5.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Env mode", &EnvMode, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Bump mode", &bump_mode, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Count scale", &frameCountScale, -5.0f, 5.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Alpha", &dff_alpha, u8(0), u8(255), nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Env clamp", &env_clamp, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Override Width", &override_width, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Water Frame", &water_frame, 0, 3, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Y Scale", &yscale, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Cam Scale X", &camscale.x, -10.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Cam Scale Y", &camscale.y, -10.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|Cam Scale Z", &camscale.z, -10.0f, 10.0f, nullptr, nullptr, 0);
    // Clamped to the four entries of bump_layers, because num_bump_layers is a plain global that
    // could hold more.
    const s32 n = num_bump_layers < 0 ? 0 : (num_bump_layers > 4 ? 4 : num_bump_layers);
    for (s32 i = 0; i < n; i++)
    {
        char path[64], name[96];
        std::snprintf(path, sizeof(path), "FX|GC Water|Layer %d", i);
        bump_layer& l = bump_layers[i];
        std::snprintf(name, sizeof(name), "%s|U", path);
        xDebugAddTweak(name, &l.u, 0.0f, 1.0f, nullptr, nullptr, 2);
        std::snprintf(name, sizeof(name), "%s|V", path);
        xDebugAddTweak(name, &l.v, 0.0f, 1.0f, nullptr, nullptr, 2);
        std::snprintf(name, sizeof(name), "%s| U scale", path);
        xDebugAddTweak(name, &l.us, -5.0f, 5.0f, nullptr, nullptr, 2);
        std::snprintf(name, sizeof(name), "%s| V scale", path);
        xDebugAddTweak(name, &l.vs, -5.0f, 5.0f, nullptr, nullptr, 2);
        std::snprintf(name, sizeof(name), "%s|Scale", path);
        xDebugAddTweak(name, &l.scale, -16.0f, 16.0f, nullptr, nullptr, 2);
        std::snprintf(name, sizeof(name), "%s|Alpha", path);
        xDebugAddTweak(name, &l.alpha, u8(0), u8(255), nullptr, nullptr, 2);
    }
#endif
}

void RegisterOnceTweaks()
{
    // RegisterTweaks runs at each scene entry that gets its effect, whereas these are reached at
    // each effect refresh and must be added once per run.
    if (sOnceTweaks)
    {
        return;
    }
    sOnceTweaks = true;
#ifdef X_DEBUG
    // The override textures are chosen by asset id (0: none).
    xDebugAddTweak("FX|GC Water|override_bump", &override_bump, 0u, 0xFFFFFFFFu, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|override_env", &override_env, 0u, 0xFFFFFFFFu, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|render_texture", &render_texture, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|uvscale", &uvscale, -1e9f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|GC Water|range_scale", &range_scale, 0.0f, 1.0f, nullptr, nullptr, 0);
#endif
}

// The bump texture (or its bare raster) and the water light, released.
void ReleaseBumpAndLight()
{
    // Destroying the texture releases its raster too, so destroying both would free the raster
    // twice. The bare raster is left only when the texture could not be made.
    if (bumpTex)
    {
        RwTextureDestroy(bumpTex);
    }
    else if (bumpRaster)
    {
        RwRasterDestroy(bumpRaster);
    }
    // Cleared so that a second call finds nothing to release: iWaterSceneExit calls this again
    // after DropWater.
    bumpTex = nullptr;
    bumpRaster = nullptr;
    if (iWaterDirectionalLight)
    {
        // The effects' misc frames no longer refer to the light's frame.
        RpGameCubeMTSetMiscFrameArray(nullptr, 0);
        RwFrame* f = RpLightGetFrame(iWaterDirectionalLight);
        // The light is detached from its frame before the frame goes, so it never points at a
        // destroyed one.
        RpLightSetFrame(iWaterDirectionalLight, nullptr);
        if (f)
        {
            RwFrameDestroy(f);
        }
        RpLightDestroy(iWaterDirectionalLight);
        iWaterDirectionalLight = nullptr;
    }
}

// What scene entry made, undone: the scene goes on without water.
void DropWater()
{
    // The effect is closed before the texture and light frame it refers to are released.
    if (iWaterEMBM)
    {
        FxClose();
        iWaterEMBM = nullptr;
    }
    ReleaseBumpAndLight();
    numWaterObjects = 0;
    // Besides stopping the later steps, this tells iWaterSceneExit that the effect is already
    // closed.
    gGCwaterDisable = 1;
}

// One instance in the chain that is rendered and not hidden is enough; a null model counts as not
// shown.
bool ModelShown(const xModelInstance* m)
{
    for (; m; m = m->Next)
    {
        if ((m->Flags & ModelInstance_Render) && !(m->Flags & ModelInstance_Hide))
        {
            return true;
        }
    }
    return false;
}

xMat3x3* FrameMat(RwFrame* f)
{
    // Relies on xMat3x3 matching the start of RwMatrix, so that the xMath functions can write the
    // frame's matrix in place.
    return reinterpret_cast<xMat3x3*>(RwFrameGetMatrix(f));
}
} // namespace

// The caller owns both the light and its frame. The light is not added to a world here: the effect
// uses its frame as a reference frame. Null is returned with nothing left allocated.
RpLight* CreateDirectionalLight()
{
    RpLight* light = RpLightCreate(rpLIGHTDIRECTIONAL);
    if (!light)
    {
        return nullptr;
    }
    const RwRGBAReal white{1.0f, 1.0f, 1.0f, 1.0f};
    RpLightSetColor(light, &white);
    RwFrame* frame = RwFrameCreate();
    if (!frame)
    {
        RpLightDestroy(light);
        return nullptr;
    }
    RpLightSetFrame(light, frame);
    return light;
}

void iWaterCreateMTEffect()
{
    if (gGCwaterDisable)
    {
        return;
    }
    if (!FxOpen())
    {
        // Without the effect the updates would apply one that does not
        // exist: the scene goes on without water.
        DBprintf(DBML_WARN, "iWaterSceneEnter:  the water effect cannot be made; no water in this scene\n");
        FxClose();
        // Cleared before DropWater, which would otherwise close the effect a second time.
        iWaterEMBM = nullptr;
        DropWater();
    }
}

// Runs at scene entry and again at every update, so a material that was given another texture gets
// the water texture back. A missing texture asset or model leaves the entity as it is.
void iWaterObjectSetup(xEnt* ent)
{
    RwTexture* water = static_cast<RwTexture*>(xSTFindAsset(waterTexID));
    if (!water || !ent || !ent->model || !ent->model->Data)
    {
        return;
    }
    RpGeometry* g = RpAtomicGetGeometry(ent->model->Data);
    const s32 n = g ? RpGeometryGetNumMaterials(g) : 0;
    for (s32 i = 0; i < n; i++)
    {
        RpMaterial* m = RpGeometryGetMaterial(g, i);
        // The comparison keeps the repeated calls from setting the texture and writing the log
        // line each time.
        if (m && m->texture != water)
        {
            DBprintf(DBML_INFO, "### water material %d texture:  %s => %s\n", i,
                     m->texture ? xSTAssetName(static_cast<void*>(m->texture)) : "(none)",
                     xSTAssetName(static_cast<void*>(water)));
            RpMaterialSetTexture(m, water);
        }
    }
}

// Installed as the entity's render function by iWaterReset. The light kit and colour multipliers
// are written again before each draw, so a change to waterHackColor shows in the next one.
void iWaterObjectRender(xEnt* ent)
{
    if (!ent || !ent->model || !xEntIsVisible(ent))
    {
        return;
    }
    xModelInstance* model = ent->model;
    if (waterLightKit)
    {
        xModelSetLightKit(model, waterLightKit, 0.0f);
    }
    model->RedMultiplier = waterHackColor[0];
    model->GreenMultiplier = waterHackColor[1];
    model->BlueMultiplier = waterHackColor[2];
    model->Alpha = waterHackColor[3];
    xModelRender(model);
}

void iWaterEnable(RpAtomic* atomic)
{
    // Without an effect material the atomic keeps the materials it has.
    if (gGCwaterDisable || !iWaterEMBM || !iWaterEMBM->material)
    {
        return;
    }
    AtomicSetupEffect(atomic, iWaterEMBM->material);
}

// The order matters: entities, bump texture, light, effect, render hooks, then the preset. Failure
// of the light or effect drops the water, but a missing bump texture does not, because
// iWaterUpdateEMBM can use iWaterBumpTex instead.
void iWaterSceneEnter(RpWorld*)
{
    numWaterObjects = 0;
    u32 count = 0;
    xBase* bodies = zSceneGetObjects(eBaseTypeWaterBody, &count);
    for (u32 i = 0; bodies && i < count; i++)
    {
        // The objects in bodies are not read here: the list gives the count, and the entity is
        // found through its ID so that a substitution can redirect it.
        u32 id = zSceneGetWaterBodyID(i);
        for (u32 s = 0; gWaterConfig.substitutions && s < gWaterConfig.numSubstitutions; s++)
        {
            if (gWaterConfig.substitutions[s].from == id)
            {
                id = gWaterConfig.substitutions[s].to;
                break;
            }
        }
        xBase* b = zSceneFindObject(id);
        DBprintf(DBML_INFO, "iWaterSceneEnter:  water body %08X (%s)\n", id, xSTAssetName(id));
        // The flag must be tested before the cast to xEnt below, since an ID may find an object
        // that is not an entity.
        if (!b || !(b->baseFlags & k_XBASE_IS_ENTITY))
        {
            continue;
        }
        if (numWaterObjects >= IWATER_MAX_OBJECTS)
        {
            DBprintf(DBML_WARN, "iWaterSceneEnter:  water body %08X (%s) left out: a scene holds %u water entities\n",
                     id, xSTAssetName(id), IWATER_MAX_OBJECTS);
            continue;
        }
        waterObjects[numWaterObjects++] = static_cast<xEnt*>(b);
    }
    if (numWaterObjects == 0)
    {
        // Nothing has been made yet, so setting the flag is enough and DropWater is not needed.
        gGCwaterDisable = 1;
        return;
    }

    water2 = water3 = water4 = water5 = water7 = nullptr;
    sPreset = nullptr;
    // A camera texture, so that the bump camera can render into it. The mipmap levels serve the
    // mipmapped filter that iWaterUpdateEMBM sets.
    bumpRaster = RwRasterCreate(64, 64, 32,
                                s32(rwRASTERTYPECAMERATEXTURE) | s32(rwRASTERFORMAT8888) | s32(rwRASTERFORMATMIPMAP) |
                                    s32(rwRASTERFORMATAUTOMIPMAP));
    if (bumpRaster)
    {
        bumpTex = RwTextureCreate(bumpRaster);
    }
    saveBump = nullptr;

    iWaterDirectionalLight = CreateDirectionalLight();
    if (!iWaterDirectionalLight)
    {
        // The effect's reference frame cannot exist: no water.
        DBprintf(DBML_WARN, "iWaterSceneEnter:  the water light cannot be made; no water in this scene\n");
        DropWater();
        return;
    }
    iWaterCreateMTEffect();
    // iWaterCreateMTEffect returns nothing; a failure shows only in this flag.
    if (gGCwaterDisable)
    {
        return;
    }
    for (u32 i = 0; i < numWaterObjects; i++)
    {
        xEnt* ent = waterObjects[i];
        if (ent->model && ent->model->Mat)
        {
            RwMatrix* m = reinterpret_cast<RwMatrix*>(&ent->model->Mat[0]);
            // Done in place, this leaves unit axes at right angles, so any scale in the model
            // matrix is lost.
            RwMatrixOrthoNormalize(m, m);
            iWaterObjectSetup(ent);
        }
    }
    RegisterTweaks();
    iWaterReset();

    const u32 scene = SceneID();
    for (u32 i = 0; gWaterConfig.presets && i < gWaterConfig.numPresets; i++)
    {
        const iWaterScenePreset& p = gWaterConfig.presets[i];
        if (p.sceneID != scene)
        {
            continue;
        }
        sPreset = &p;
        // The first preset for the scene wins. Without one the tuning globals stay as they are.
        Apply(p.BumpWidth, p.Shininess, p.BumpHeight, p.water_frame);
        xEnt** const pools[5] = {&water2, &water3, &water4, &water5, &water7};
        for (int k = 0; k < 5; k++)
        {
            // Pools are found by the hash of their name. A null name, an object not found or one
            // that is not an entity leaves a null, which stops ChooseByGooPool.
            xBase* b = p.gooPools[k] ? zSceneFindObject(xStrHash(p.gooPools[k])) : nullptr;
            *pools[k] = b && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
        }
        break;
    }
}

// Hooks the water entities up for drawing: light kit, water flag, render function and atomic
// callback. Without the light kit asset it returns first, and the entities keep their own render
// functions.
void iWaterReset()
{
    if (gGCwaterDisable)
    {
        return;
    }
    waterLightKit = static_cast<xLightKit*>(xSTFindAsset(IWATER_LIGHTKIT_ID));
    if (!waterLightKit)
    {
        return;
    }
    for (u32 i = 0; i < numWaterObjects; i++)
    {
        xEnt* ent = waterObjects[i];
        xModelInstance* model = ent->model;
        if (!model)
        {
            continue;
        }
        DBprintf(DBML_INFO, "Setting water light kit on object %08X (%s) model %08X (%s)\n", ent->id,
                 xSTAssetName(ent->id), model->modelID, xSTAssetName(model->modelID));
        xModelSetLightKit(model, waterLightKit, 0.0f);
        zEntSimpleObjSetWaterFlag(ent);
        ent->render = iWaterObjectRender;
        if (model->Data)
        {
            // Taken once and kept across scenes. Without this test a second reset would store
            // WaterAtomicRender as its own default, and it would call itself without end.
            if (!defaultRenderCB)
            {
                defaultRenderCB = RpAtomicGetRenderCallBack(model->Data);
            }
            RpAtomicSetRenderCallBack(model->Data, WaterAtomicRender);
        }
    }
}

void iWaterUpdate(f32)
{
    if (gGCwaterDisable)
    {
        return;
    }
    // A null first pool name marks a preset without pools, whose values then stay fixed.
    if (override_width != 0 && sPreset && sPreset->gooPools[0])
    {
        ChooseByGooPool();
    }
    for (u32 i = 0; i < numWaterObjects; i++)
    {
        xEnt* ent = waterObjects[i];
        RpAtomic* atomic = ent->model ? ent->model->Data : nullptr;
        if (!atomic)
        {
            continue;
        }
        iModelSetMaterialAlpha(atomic, dff_alpha);
        iWaterEnable(atomic);
        iWaterObjectSetup(ent);
    }
}

void iWaterBumpGen()
{
    if (gGCwaterDisable || bump_mode != 1)
    {
        return;
    }
    iWaterBumpGen(bumpTex, iWaterBumpTex);
}

// Draws the layers into the bump camera's raster and returns dst, or null when nothing was drawn.
// The pass is skipped unless at least one water entity is visible with a shown model.
RwTexture* iWaterBumpGen(RwTexture* dst, RwTexture* src)
{
    bool shown = false;
    for (u32 i = 0; i < numWaterObjects && !shown; i++)
    {
        const xEnt* ent = waterObjects[i];
        shown = xEntIsVisible(ent) && ModelShown(ent->model);
    }
    if (!shown || !dst || !src)
    {
        return nullptr;
    }
    // Advances only while water is shown, so the pattern pauses out of view. From 0.95, an elapsed
    // 0.5 at scale 0.2 gives 1.05, which wraps to 0.05.
    foo = xfmod(foo + sTimeElapsed * frameCountScale, 1.0f);
    if (!clonedShadowCamera)
    {
        clonedShadowCamera = ShadowCamera ? RwCameraClone(ShadowCamera) : nullptr;
        if (!clonedShadowCamera)
        {
            return nullptr;
        }
        // Points the clone at the bump raster, so that the layers are not drawn into the shadow
        // camera's target.
        RwCameraSetRaster(clonedShadowCamera, bumpRaster);
    }
    bumpCamera = clonedShadowCamera;
    RwRGBA clear{0, 0, 0, 255};
    if (!iWaterBumpGenBegin(bumpCamera, &clear))
    {
        // The camera that was current goes on as it was.
        if (saveCamera)
        {
            RwCameraBeginUpdate(saveCamera);
        }
        return nullptr;
    }
    const s32 n = num_bump_layers < 0 ? 0 : (num_bump_layers > 4 ? 4 : num_bump_layers);
    for (s32 i = 0; i < n; i++)
    {
        const bump_layer& l = bump_layers[i];
        if (l.alpha > 0)
        {
            // At phase 0.5 the last layer, with offsets 0.69 and 0.47 and speeds of 1, starts at u
            // 1.19 and v 0.97, and its scale repeats the texture four times across the target.
            iWaterBumpGenRenderLayer(bumpCamera, src, l.u + l.us * foo, l.v + l.vs * foo, l.alpha, l.scale);
        }
    }
    iWaterBumpGenEnd();
    return dst;
}

// Only one camera can be updating at a time, so the current one is closed first and remembered. On
// 0 it is still closed, and the caller has to begin it again.
s32 iWaterBumpGenBegin(RwCamera* camera, RwRGBA* clearColor)
{
    saveCamera = RwCameraGetCurrentCamera();
    if (saveCamera)
    {
        RwCameraEndUpdate(saveCamera);
    }
    RwCameraClear(camera, clearColor, rwCAMERACLEARIMAGE);
    if (!RwCameraBeginUpdate(camera))
    {
        return 0;
    }
    // Dithering would disturb the small steps between pixels, which are read as heights here;
    // iWaterBumpGenEnd turns it back on.
    GXSetDither(GX_FALSE);
    // The layers repeat across the target.
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, V(rwTEXTUREADDRESSWRAP));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, V(rwFILTERLINEAR));
    return 1;
}

void iWaterBumpGenEnd()
{
    GXSetDither(GX_TRUE);
    RwCameraEndUpdate(bumpCamera);
    // Flushed after the camera has ended, so that the effect samples the pixels just drawn.
    RwGameCubeCameraTextureFlush(RwCameraGetRaster(bumpCamera), 0);
    GXPixModeSync();
    if (saveCamera)
    {
        RwCameraBeginUpdate(saveCamera);
    }
    // Called after the saved camera is current again, because a development build may draw the
    // bump texture on screen from there.
    iWaterUpdateEMBM(0.0f, 0);
}

// Covers the whole target with one quad. The layer's alpha goes into the vertex colours while
// vertex alpha stays 255, so it sets the brightness of the layer and not its opacity.
void iWaterBumpGenRenderLayer(RwCamera* camera, RwTexture* texture, f32 u, f32 v, u8 alpha, f32 scale)
{
    RwRaster* target = RwCameraGetRaster(camera);
    if (!target || !texture)
    {
        return;
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(texture));
    const f32 W = f32(RwRasterGetWidth(target));
    const f32 H = f32(RwRasterGetHeight(target));
    const f32 z = RwIm2DGetNearScreenZ();
    RwIm2DVertex q[4] = {
        {0.0f, 0.0f, z, alpha, alpha, alpha, 255, u, v},
        {0.0f, H, z, alpha, alpha, alpha, 255, u, v + scale},
        {W, 0.0f, z, alpha, alpha, alpha, 255, u + scale, v},
        {W, H, z, alpha, alpha, alpha, 255, u + scale, v + scale},
    };
    RwIm2DRenderPrimitive(rwPRIMTYPETRISTRIP, q, 4);
}

// Returns 1 once the effect is set up for this frame, or 0 when water is off or a texture,
// material or configuration is missing. Both parameters are ignored.
s32 iWaterUpdateEMBM(f32, s32)
{
    if (gGCwaterDisable)
    {
        return 0;
    }
    if (!bumpTex)
    {
        // Falls back to iWaterBumpTex; iWaterBumpGen then draws nothing, as it requires mode 1.
        bump_mode = 0;
    }
    RwTexture* bump = bump_mode == 0 ? iWaterBumpTex : (bump_mode == 1 ? bumpTex : nullptr);
    RwTexture* env = iWaterEnvTex;
    RegisterOnceTweaks();
#ifdef X_DEBUG
    if (render_texture && bumpTex)
    {
        xDrawCard(RwTextureGetRaster(bumpTex), 50.0f, 50.0f, 128.0f, 128.0f, true);
    }
    if (override_bump)
    {
        bump = static_cast<RwTexture*>(xSTFindAsset(override_bump));
    }
    if (override_env)
    {
        env = static_cast<RwTexture*>(xSTFindAsset(override_env));
    }
#endif
    if (!saveBump)
    {
        if (bump && bump == bumpTex)
        {
            // Converts heights to differences within bumpTex itself.
            TextureDiffBumpRGBA8(bumpTex, range_scale);
        }
        else if (bump && bumpTex)
        {
            // Leaves the source texture unchanged: the differences go into a new raster that
            // replaces the one in bumpTex.
            TextureDiffBumpRGBA8(bump, bumpTex);
            bump = bumpTex;
            // The bump camera keeps drawing into the texture's raster.
            bumpRaster = RwTextureGetRaster(bumpTex);
            if (bumpCamera)
            {
                RwCameraSetRaster(bumpCamera, bumpRaster);
            }
        }
        saveBump = bump;
    }
    else
    {
        bump = saveBump;
    }
    if (!env || !bump || !iWaterEMBM || !iWaterEMBM->material)
    {
        return 0;
    }
    RwTextureSetFilterMode(bump, rwFILTERLINEARMIPLINEAR);
    RwTextureSetAddressing(bump, rwTEXTUREADDRESSWRAP);
    RwTextureSetFilterMode(env, rwFILTERLINEARMIPLINEAR);
    RwTextureSetAddressing(env, env_clamp ? rwTEXTUREADDRESSCLAMP : rwTEXTUREADDRESSWRAP);

    RpMaterial* tm = iWaterEMBM->material;
    RpMaterialMTSetTexture(tm, 1, bump);
    RpMaterialMTSetTexture(tm, 2, env);
    RpGameCubeMTConfig* c = RpGameCubeMTEffectGetConfig(RpMaterialMTGetEffect(tm));
    if (!c)
    {
        return 0;
    }
    const RwRaster* br = RwTextureGetRaster(bump);
    const f32 bw = br && RwRasterGetWidth(br) > 0 ? f32(RwRasterGetWidth(br)) : 64.0f;
    // The scale is relative to the texture's width: with the starting values and 64 texels it is
    // 2.0 * 1280 / 64 = 40. Dividing by the width also rules out zero, hence the fallback of 64.
    c->texMatrices[0].m[0][0] = c->texMatrices[0].m[1][1] = BumpWidth * uvscale / bw;
    c->texMatrices[1].m[0][0] = c->texMatrices[1].m[1][1] = -0.5f * BumpHeight;
    const f32 k = 255.0f * Shininess;
    // Clamped before the conversion to a byte, which drops the fraction: 0.08 gives 20.4 and so
    // 20.
    c->konstRegs[0].alpha = RwUInt8(k <= 0.0f ? 0.0f : (k >= 255.0f ? 255.0f : k));

    RwFrame* lf = iWaterDirectionalLight ? RpLightGetFrame(iWaterDirectionalLight) : nullptr;
    u32 ref = rpGCMTREFFRAMECAMERA;
    if (lf)
    {
        xMat3x3* lm = FrameMat(lf);
        // The matrix is rewritten below, so flags such as the identity mark of a new frame must
        // not remain.
        lm->flags = 0;
        const xVec3 up{0.0f, 1.0f, 0.0f};
        xGlobals& g = zGlobalsGet();
        RwCamera* cam = g.screen ? g.screen->icam : nullptr;
        RwFrame* cf = cam ? RwCameraGetFrame(cam) : nullptr;
        const RwMatrix* vm = cf ? RwFrameGetLTM(cf) : nullptr;
        // Without a camera the world axes stand in for its right, up and at vectors.
        const xVec3 R = vm ? xVec3{vm->right.x, vm->right.y, vm->right.z} : xVec3{1.0f, 0.0f, 0.0f};
        const xVec3 U = vm ? xVec3{vm->up.x, vm->up.y, vm->up.z} : xVec3{0.0f, 1.0f, 0.0f};
        const xVec3 A = vm ? xVec3{vm->at.x, vm->at.y, vm->at.z} : xVec3{0.0f, 0.0f, 1.0f};
        xVec3 dir;
        switch (water_frame)
        {
        case 1:
            xMat3x3LookVec(lm, &up);
            ref = rpGCMTREFFRAMEMISC0;
            break;
        case 2:
            // The direction halfway between world up and the reversed view direction. A level
            // camera looking along +z gives (0, 0.5, -0.5), normalised to about (0, 0.71, -0.71).
            dir = xVec3{0.5f * (up.x - A.x), 0.5f * (up.y - A.y), 0.5f * (up.z - A.z)};
            xVec3Normalize(&dir, &dir);
            xMat3x3LookVec(lm, &dir);
            ref = rpGCMTREFFRAMEMISC0;
            break;
        case 3:
            // A weighted mix of world up and the camera's axes. With the starting weights and a
            // level camera looking along +z, up and camscale.y cancel, leaving (0.4, 0, -0.5)
            // before normalising.
            dir = xVec3{yscale * up.x + camscale.x * R.x + camscale.y * U.x + camscale.z * A.x,
                        yscale * up.y + camscale.x * R.y + camscale.y * U.y + camscale.z * A.y,
                        yscale * up.z + camscale.x * R.z + camscale.y * U.z + camscale.z * A.z};
            xVec3Normalize(&dir, &dir);
            xMat3x3LookVec(lm, &dir);
            ref = rpGCMTREFFRAMEMISC0;
            break;
        // Other values leave the light's axes alone and use the camera as the reference frame.
        default:
            break;
        }
        // Marks the frame as changed, so that its world matrix is worked out again from the new
        // axes.
        RwFrameUpdateObjects(lf);
    }
    c->texMatrices[1].refFrame = ref;
    c->texMatrices[2].refFrame = ref;
    RwFrame* misc[2] = {lf, nullptr};
    RpGameCubeMTSetMiscFrameArray(misc, 2);

    RpGameCubeMTTevStage& s2 = c->stages[2];
    RpGameCubeMTTevStage& s3 = c->stages[3];
    // A stage computes d + (1 - c) * a + c * b. Mode 0 therefore blends from the previous colour
    // to the environment texture by the stage's constant.
    if (EnvMode == 0)
    {
        s3.colorIn[0] = GX_CC_CPREV;
        s3.colorIn[1] = GX_CC_TEXC;
        s3.colorIn[2] = GX_CC_KONST;
        s3.colorIn[3] = GX_CC_ZERO;
        s2.konstColorSel = GX_TEV_KCSEL_1;
        s2.colorScale = GX_CS_SCALE_1;
    }
    else
    {
        // With a and d zero the stage multiplies the environment texture by the previous colour.
        // Stage 2 takes its constant from the K0 alpha, which holds Shininess, and scales its
        // result by 4.
        s3.colorIn[0] = GX_CC_ZERO;
        s3.colorIn[1] = GX_CC_TEXC;
        s3.colorIn[2] = GX_CC_CPREV;
        s3.colorIn[3] = GX_CC_ZERO;
        s2.konstColorSel = GX_TEV_KCSEL_K0_A;
        s2.colorScale = GX_CS_SCALE_4;
    }
    return 1;
}

// Returns a new 32-bit image that the caller destroys; the source is not changed. Heights come
// from alpha at 32 bits and from the pixel byte at 8. Red and green receive the height, blue the
// vertical step and alpha the horizontal one.
RwImage* ImageForwardDiff(RwImage* image, f32 scale)
{
    if (!image || (image->depth != 8 && image->depth != 32) || !image->cpPixels || image->width <= 0 ||
        image->height <= 0)
    {
        return nullptr;
    }
    const s32 w = image->width, h = image->height;
    RwImage* out = RwImageCreate(w, h, 32);
    if (!out)
    {
        return nullptr;
    }
    if (!RwImageAllocatePixels(out))
    {
        RwImageDestroy(out);
        return nullptr;
    }
    // Fixed point with 8 fraction bits, so a scale of 1.0 becomes 256.
    const s32 k = s32(scale * 256.0f);
    const bool deep = image->depth == 32;
    auto height = [&](s32 y, s32 x) -> s32 {
        const u8* row = image->cpPixels + std::ptrdiff_t(y) * image->stride;
        return deep ? row[x * 4 + 3] : row[x];
    };
    for (s32 y = 0; y < h; y++)
    {
        u8* o = out->cpPixels + std::ptrdiff_t(y) * out->stride;
        for (s32 x = 0; x < w; x++)
        {
            const s32 c = height(y, x);
            // The first column and row take their neighbour from the opposite edge, so the result
            // tiles without a seam.
            const s32 left = height(y, x == 0 ? w - 1 : x - 1);
            const s32 up = height(y == 0 ? h - 1 : y - 1, x);
            o[x * 4 + 0] = u8(c);
            o[x * 4 + 1] = u8(c);
            // 0x8000 centres the step on 128, the value of flat ground. At scale 1 an upper height
            // of 100 over 90 gives (2560 + 32768) >> 8 = 138. A scaled step outside -128 to 127
            // wraps in the byte.
            o[x * 4 + 2] = u8(((up - c) * k + 0x8000) >> 8);
            o[x * 4 + 3] = u8(((left - c) * k + 0x8000) >> 8);
        }
    }
    return out;
}

namespace
{
// The raster read into a 32-bit image with each pixel's red copied into
// its alpha; null on failure.
RwImage* ReadHeights(RwRaster* raster)
{
    RwImage* im = RwImageCreate(RwRasterGetWidth(raster), RwRasterGetHeight(raster), 32);
    if (!im)
    {
        return nullptr;
    }
    if (!RwImageAllocatePixels(im) || !RwImageSetFromRaster(im, raster))
    {
        RwImageDestroy(im);
        return nullptr;
    }
    for (s32 y = 0; y < im->height; y++)
    {
        u8* row = im->cpPixels + std::ptrdiff_t(y) * im->stride;
        for (s32 x = 0; x < im->width; x++)
        {
            // ImageForwardDiff reads the height of a 32-bit pixel from its alpha.
            row[x * 4 + 3] = row[x * 4 + 0];
        }
    }
    return im;
}
} // namespace

// Works in place on the texture's own raster. If the read or the difference fails it returns null
// before anything is written.
RwTexture* TextureDiffBumpRGBA8(RwTexture* texture, f32 scale)
{
    RwRaster* raster = texture ? RwTextureGetRaster(texture) : nullptr;
    if (!raster)
    {
        return nullptr;
    }
    RwImage* im = ReadHeights(raster);
    if (!im)
    {
        return nullptr;
    }
    RwImage* diff = ImageForwardDiff(im, scale);
    RwImageDestroy(im);
    if (!diff)
    {
        return nullptr;
    }
    RwRasterSetFromImage(raster, diff);
    RwImageDestroy(diff);
    return texture;
}

// Gives dst a new raster with the differences of src and returns src, not dst. A failure returns
// null with dst still holding its old raster.
RwTexture* TextureDiffBumpRGBA8(RwTexture* src, RwTexture* dst)
{
    RwRaster* raster = src ? RwTextureGetRaster(src) : nullptr;
    if (!raster || !dst || RwRasterGetDepth(raster) < 8)
    {
        return nullptr;
    }
    RwImage* im = ReadHeights(raster);
    if (!im)
    {
        return nullptr;
    }
    RwImage* diff = ImageForwardDiff(im, 1.0f);
    RwImageDestroy(im);
    if (!diff)
    {
        return nullptr;
    }
    // Takes the size of the source image, so dst may change size; iWaterUpdateEMBM reads the width
    // afresh for its scale.
    RwRaster* made = RwRasterCreate(diff->width, diff->height, 32,
                                    s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMAT8888) | s32(rwRASTERFORMATMIPMAP) |
                                        s32(rwRASTERFORMATAUTOMIPMAP));
    if (!made)
    {
        RwImageDestroy(diff);
        return nullptr;
    }
    RwRasterSetFromImage(made, diff);
    RwImageDestroy(diff);
    if (RwRaster* old = RwTextureGetRaster(dst))
    {
        // Pointers kept to the old raster are invalid from here on, which is why iWaterUpdateEMBM
        // sets bumpRaster and the bump camera's raster again.
        RwRasterDestroy(old);
    }
    RwTextureSetRaster(dst, made);
    return src;
}

void iWaterSceneExit()
{
    // When the flag is set, the effect was either never opened or already closed by the failure
    // path.
    if (!gGCwaterDisable)
    {
        FxClose();
    }
    iWaterEMBM = nullptr;
    gGCwaterDisable = 0;
    waterLightKit = nullptr;
    numWaterObjects = 0;
    sPreset = nullptr;
    water2 = water3 = water4 = water5 = water7 = nullptr;
    if (clonedShadowCamera)
    {
        // The raster is detached before the camera is destroyed, because it belongs to bumpTex and
        // is released below.
        RwCameraSetRaster(clonedShadowCamera, nullptr);
        RwCameraDestroy(clonedShadowCamera);
    }
    clonedShadowCamera = nullptr;
    bumpCamera = nullptr;
    saveCamera = nullptr;
    saveBump = nullptr;
    ReleaseBumpAndLight();
}
