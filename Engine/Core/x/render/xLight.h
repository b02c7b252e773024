#ifndef XLIGHT_H
#define XLIGHT_H

// Level lights ("effect:light"), the 16 temporary lights other code borrows,
// short light flashes, the 4 nearest lights of each model and light cards.

#include "iLight.h"
#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnv;
struct xModelInstance;
class xLightEffectBase;

enum eLightType
{
    eLightType_Ambient = 0,
    eLightType_Spotlight = 1,
    eLightType_Directional = 2,
    eLightType_Point = 3
};

// Light flags of the asset.
constexpr u32 k_XLIGHT_LIGHT_NPCS = 0x01;
constexpr u32 k_XLIGHT_LIGHT_PLAYERS = 0x02;
constexpr u32 k_XLIGHT_LIGHT_OBJECTS = 0x04;
constexpr u32 k_XLIGHT_LIGHT_WORLD = 0x08;
constexpr u32 k_XLIGHT_START_ON = 0x10;

struct xLightAsset
{
    xDynAsset head;
    u32 lightType;
    u32 lightEffectID;
    f32 lightEffectSpeed;
    u32 lightFlags;
    _xFColor lightColor;
    xSphere lightSphere;
    u32 attachID;
    u32 lightCardID;
    f32 lightCardScale;

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "effect:light"; }
};
static_assert(std::is_standard_layout_v<xLightAsset> && sizeof(xLightAsset) == 76);
static_assert(offsetof(xLightAsset, lightType) == 16 && offsetof(xLightAsset, lightFlags) == 28);
static_assert(offsetof(xLightAsset, lightColor) == 32 && offsetof(xLightAsset, lightSphere) == 48);
static_assert(offsetof(xLightAsset, attachID) == 64 && offsetof(xLightAsset, lightCardScale) == 72);

constexpr u32 f_XLIGHT_ON = 0x1;
constexpr u32 f_XLIGHT_USED = 0x2;

constexpr s32 k_MAX_X_LIGHTS = 128;
constexpr s32 k_MAX_TEMP_LIGHTS = 16;
constexpr s32 k_MAX_LIGHT_FLASHES = 4;

// A light's state under its running effect (only one effect runs on a
// light at a time, so the two share one area).
struct xLightEffectFlickerData
{
    _xFColor initialColor;
    f32 time;
};

struct xLightEffectStrobeData
{
    _xFColor maxColor;
    f32 time;
    u8 stage; // 1 at or going to the maximum, 0 at or going to the minimum
};

struct xLight : xBase
{
    u32 flags;
    xLightAsset* tasset;
    iLight light;
    xBase* attachedTo;
    xVec3 attachedOffset;
    xModelInstance* lightCard;
    f32 lightCardScale;
    _xFColor startColor;
    _xFColor endColor;
    f32 transTimeLeft;
    f32 totalTransTime;
    xLightEffectBase* lightEffect; // the light-effect object, when one is set
    u8 lightEffectRunning;         // kept by the effect
    f32 lightEffectSpeed;
    union
    {
        xLightEffectFlickerData flickerData;
        xLightEffectStrobeData strobeData;
    };
#ifdef X_DEBUG
    char effectName[64];
    char attachedToName[64];
    u8 drawDebugSpherePos;
    u8 drawDebugSphereRange;
    char fileName[258];
    u32 lineNumber;
#endif
};

struct lightFlash
{
    xLight* light;
    f32 lifetime;
    f32 downTime;
};

// Scene hooks.
void xLightSceneInit();
void xLightSceneExit();
void xLightResolveLinks();
void xLightSceneReset();
void xLightUpdateAll(f32 dt);
void xLightPrepLocal();
void xLightRenderAll();
void xLightDebugRender();
void xLightAddLocalEnv(xEnv* env);
void xLightRemoveLocalEnv(xEnv* env);
void xLightResetAll();
void xLightDestroyAll();
void xLightInitTempLights();

// Objects: the dynamic-asset loader and the object's own entries.
void xLightInit(void* record, xDynAsset* asset, u32 size);
void xLightInit(xBase* b, xLightAsset* asset);
void xLightReset(xLight* light);
void xLightDestroy(xLight* light);
s32 xLightEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Control.
void xLightOn(xLight* light, bool on, f32 fadeTime);
void xLightToggle(xLight* light, f32 fadeTime);
void xLightSetColor(xLight* light, const _xFColor& col, f32 time);
void xLightSetColor(xLight* light, f32 r, f32 g, f32 b, f32 time);
void xLightGetColor(xLight* light, _xFColor& col);
void xLightSetPos(xLight* light, const xVec3& pos);
void xLightSetRadius(xLight* light, f32 radius);
void xLightSetEffect(xLight* light, u32 effectID);
void xLightResetEffect(xLight* light);

// Temporary lights and flashes.
xLight* xLightCreateTempInternal(bool card, const char* file, u32 line);
void xLightDestroyTempInternal(xLight* light, const char* file, u32 line);
#define xLightCreateTemp(card) xLightCreateTempInternal((card), __FILE__, __LINE__)
#define xLightDestroyTemp(light) xLightDestroyTempInternal((light), __FILE__, __LINE__)
void xLightFlash(const xVec3& pos, const _xFColor& color, f32 radius, f32 upTime, f32 maxTime, f32 downTime);

// Model lighting around each model's draw.
void xLightAddLocal(xModelInstance* model);
void xLightRemoveLocal(xModelInstance* model);
// Offers a light to a model at a hit distance: kept when a slot is free or
// when nearer than the farthest of its 4 lights.
void xLightOfferModel(xModelInstance* model, xLight* light, f32 dist);

// The light table (slots 0-15 the temporary lights) and the flashes.
s32 xLightCount();
xLight* xLightGet(s32 index);
const lightFlash* xLightGetFlash(s32 index);

// Registers the asset layout.
void xLightRegisterSchemas();

#endif
