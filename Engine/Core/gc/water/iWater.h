#ifndef IWATER_H
#define IWATER_H

// Water surfaces. A level marks a water surface with a water body that
// names the entity whose model is the water; at scene entry every such
// model gets the water texture, the water light kit and the bump-mapped
// environment map ("EMBM.mte", iWaterFx.h). Each frame the update
// re-applies the effect, the material alpha and the water texture, and the
// pre-effects render draws scrolling layers of a height texture into a
// 64 x 64 render target (the bump field) that the effect reads.
//
// One instance of everything: free functions over file-level state. The
// scene calls the entry points; with no water entity in the scene
// (gGCwaterDisable) they do nothing.

#include "xTypes.h"
#include "xVec3.h"

struct FxParam;
struct RpAtomic;
struct RpLight;
struct RpWorld;
struct RwCamera;
struct RwImage;
struct RwRaster;
struct RwRGBA;
struct RwTexture;
struct xEnt;
struct xLightKit;

// 1 while the current scene has no water: every entry point but the scene
// exit does nothing, and the scene skips the bump generation.
extern s32 gGCwaterDisable;

void iWaterSceneEnter(RpWorld* world);
void iWaterSceneExit();
void iWaterReset();
void iWaterUpdate(f32 dt);
// Pre-effects render: the bump generation (in bump mode 1).
void iWaterBumpGen();

// ---- configuration ----------------------------------------------------------

// Fixed tuning of one scene, applied at its entry. A scene with goo pools
// lets the pool nearest player 0 choose the values each update (while
// `override_width` is set); the five pools are found by their names' hashes.
struct iWaterScenePreset
{
    u32 sceneID; // four characters packed big-endian
    f32 BumpWidth;
    f32 Shininess;
    f32 BumpHeight;
    s32 water_frame;
    const char* gooPools[5]; // pools 2, 3, 4, 5 and 7; null for none
};

// A water body id looked up as another.
struct iWaterIDSubstitution
{
    u32 from;
    u32 to;
};

struct iWaterConfig
{
    const iWaterScenePreset* presets;
    u32 numPresets;
    const iWaterIDSubstitution* substitutions;
    u32 numSubstitutions;
};

// Empty by default: no scene presets and no id substitutions.
extern iWaterConfig gWaterConfig;

// The values of the game's three water scenes ("MT01" with its goo pools,
// "RF01", "DD01") and its three body-id substitutions, for a caller that
// installs them.
extern const iWaterScenePreset iWaterGamePresets[3];
extern const iWaterIDSubstitution iWaterGameSubstitutions[3];

// ---- module state (visible for the tools and tests) ---------------------------

constexpr u32 IWATER_MAX_OBJECTS = 8;
constexpr u32 IWATER_LIGHTKIT_ID = 0x01092433;

struct bump_layer
{
    f32 u, v, us, vs, scale;
    u8 alpha;
};

extern xEnt* waterObjects[IWATER_MAX_OBJECTS];
extern u32 numWaterObjects;
extern RpLight* iWaterDirectionalLight;
extern RwRaster* bumpRaster;
extern RwTexture* bumpTex;
extern RwCamera* bumpCamera;
extern RwCamera* clonedShadowCamera;
extern RwCamera* saveCamera;
extern RwTexture* saveBump;
extern f32 foo; // scroll phase of the layers, in [0, 1)
extern xLightKit* waterLightKit;
extern xEnt* water2;
extern xEnt* water3;
extern xEnt* water4;
extern xEnt* water5;
extern xEnt* water7;
extern FxParam* iWaterEMBM;

// Tuning values.
extern u32 waterTexID;
extern f32 BumpWidth;
extern f32 BumpHeight;
extern f32 Shininess;
extern f32 frameCountScale;
extern s32 bump_mode;
extern u8 dff_alpha;
extern s32 override_width;
extern s32 water_frame;
extern f32 yscale;
extern xVec3 camscale;
extern s32 num_bump_layers;
extern s32 env_clamp;
extern s32 EnvMode;
extern f32 waterHackColor[4];
extern bump_layer bump_layers[4];
// Registered on the first effect update.
extern f32 uvscale;
extern f32 range_scale;

// ---- internal steps -----------------------------------------------------------

RpLight* CreateDirectionalLight();
void iWaterCreateMTEffect();
void iWaterObjectSetup(xEnt* ent);
void iWaterObjectRender(xEnt* ent);
void iWaterEnable(RpAtomic* atomic);
RwTexture* iWaterBumpGen(RwTexture* dst, RwTexture* src);
s32 iWaterBumpGenBegin(RwCamera* camera, RwRGBA* clearColor);
void iWaterBumpGenEnd();
void iWaterBumpGenRenderLayer(RwCamera* camera, RwTexture* texture, f32 u, f32 v, u8 alpha, f32 scale);
// 1 when the effect was updated, 0 when a texture was missing or there is
// no water.
s32 iWaterUpdateEMBM(f32, s32);

// Forward differences of a height image (depth 8: the byte; depth 32: the
// alpha byte) into a new 32-bit image: bytes 0 and 1 the height, byte 2
// the difference to the pixel above and byte 3 to the pixel on the left
// (wrapping round the edges), scaled and biased by 128. Null for another
// depth.
RwImage* ImageForwardDiff(RwImage* image, f32 scale);
// Converts the texture's own raster in place; null on failure.
RwTexture* TextureDiffBumpRGBA8(RwTexture* texture, f32 scale);
// Converts src into a new raster of dst; returns src, or null (dst left as
// it was) when src is not at least 8 bits deep or the raster cannot be made.
RwTexture* TextureDiffBumpRGBA8(RwTexture* src, RwTexture* dst);

#endif
