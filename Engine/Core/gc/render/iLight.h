#ifndef ILIGHT_H
#define ILIGHT_H

// Console lights: a kit light with its own frame, colour, bounding sphere
// and the tie that puts it into a world sector's light list.

#include "RpClump.h"
#include "RpLight.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnv;
struct xModelInstance;

// A colour of four floats, 0-1 each.
struct _xFColor
{
    f32 r;
    f32 g;
    f32 b;
    f32 a;
};

constexpr u32 ILIGHT_TYPE_NONE = 0;
constexpr u32 ILIGHT_TYPE_POINT = 1;
constexpr u32 ILIGHT_TYPE_SPOT = 2;
constexpr u32 ILIGHT_TYPE_SPOTSOFT = 3;

struct iLight
{
    u32 type; // ILIGHT_TYPE_*; 0 after destruction
    RpLight* hw;
    RpLightTie lightTie;
    xSphere sph;
    f32 radius_sq;
    _xFColor color;
    xVec3 dir;
    f32 coneangle;
};

void iLightInit();
void iLightDeinit();
iLight* iLightCreate(iLight* light, u32 type);
void iLightDestroy(iLight* light);
void iLightSetColor(iLight* light, const _xFColor& col);
void iLightGetColor(const iLight* light, _xFColor& col);
void iLightSetPos(iLight* light, const xVec3& pos);
void iLightGetPos(const iLight* light, xVec3& pos);
void iLightSetRadius(iLight* light, f32 radius);
const xSphere* iLightGetBoundingSphere(const iLight* light);
// Lights the model's atomic with exactly these lights (through one shared
// dummy sector) until iLightRemoveFromModel.
void iLightAddForModel(xModelInstance* model, iLight** lights, s32 numLights);
void iLightRemoveFromModel(xModelInstance* model, iLight** lights, s32 numLights);
// Mode 0 none, 1 world only, 2 atomics only, 3 both.
void iLightEnv(iLight* light, s32 mode);
// Attaches the light to the visible world sections for the world pass, and
// detaches every light afterwards.
void iLightJSPPreRender(xEnv* env, iLight* light);
void iLightJSPPostRender(xEnv* env);
void iLightAddTweak(iLight* light, const char* prefix);

#endif
