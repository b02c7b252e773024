/*
 * Animates the colour of lights through flicker and strobe objects, each built in place over its
 * asset. A start with restart saves the light's current colour as the base and zeroes a timer;
 * each update counts the timer down and, when it runs out, picks a new colour and interval and
 * hands the fade to xLightSetColor. Stopping can put the base colour back. Base colour and timer
 * sit in the light, where the two effects share one area, so a light that changes effect needs a
 * restart before its next update.
 */
#include "xLightEffect.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xRand.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"

#include <cstdio>
#include <new>

namespace
{
// Head, event handler and links of an effect whose asset passed its
// checks; an asset too short to use leaves an object that only answers to
// its id.
void InitBase(xBase* obj, xDynAsset* asset, u32 fixedSize, bool whole, u8 baseType)
{
    if (whole)
    {
        xBaseInit(obj, &asset->base);
        // The links follow the fixed part of the asset directly, so fixedSize has to be the size
        // of that exact asset type: 48 bytes for a flicker, 56 for a strobe.
        obj->link =
            obj->linkCount ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + fixedSize) : nullptr;
    }
    else
    {
        obj->id = asset ? asset->base.id : 0;
        obj->linkCount = 0;
        obj->baseFlags = 0;
        obj->link = nullptr;
        obj->eventFunc = nullptr;
    }
    // Set on both paths, so xLightEffectIsValid also accepts an object whose asset was rejected.
    // Such an object has a null tasset, which UpdateEffect tests first.
    obj->baseType = baseType;
}

#ifdef X_DEBUG
void SetName(char (&effectName)[64], const xBase* obj)
{
    std::snprintf(effectName, sizeof(effectName), "%s", xSTAssetNameOrID(obj->id));
}

// Paths of the effect's tweaks under "Widgets|Light Effects|<name>".
struct TweakPath
{
    char branch[128];
    char name[192];

    explicit TweakPath(const char* effectName)
    {
        std::snprintf(branch, sizeof(branch), "Widgets|Light Effects|%s", effectName);
    }
    const char* operator()(const char* leaf)
    {
        // The result points into this object's own buffer, and the next call overwrites it.
        std::snprintf(name, sizeof(name), "%s|%s", branch, leaf);
        return name;
    }
};

// Needs a non-null tasset. The tweaks edit the asset itself, so a change reaches every light under
// this effect at its next step.
void AddTweaks(xLightEffectFlicker& e)
{
    xLightEffectFlickerAsset* a = e.tasset;
    TweakPath path(e.effectName);
    xDebugAddTweak(path("Max Color Variation R"), &a->maxColorVariation.r, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Max Color Variation G"), &a->maxColorVariation.g, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Max Color Variation B"), &a->maxColorVariation.b, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddFlagTweak(path("Flicker Color Channels Together"), &a->flags, k_XLIGHTEFFECT_FLICKER_CHANNELS_TOGETHER,
                       nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Constant Flicker Time"), &a->flickerRate, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Random Flicker Time"), &a->randomFlickerRate, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Blend Time"), &a->blendTime, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
}

void AddTweaks(xLightEffectStrobe& e)
{
    xLightEffectStrobeAsset* a = e.tasset;
    TweakPath path(e.effectName);
    xDebugAddTweak(path("Min Color R"), &a->minColor.r, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Min Color G"), &a->minColor.g, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Min Color B"), &a->minColor.b, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Fade Up Time"), &a->fadeUpTime, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Fade Down Time"), &a->fadeDownTime, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Constant Time At Max"), &a->timeMax, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Constant Time At Min"), &a->timeMin, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Random Time At Max"), &a->randomTimeMax, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Random Time At Min"), &a->randomTimeMin, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
}
#endif

// Sets the light to `c` at once. A colour fade still under way (an earlier
// step of the effect) would otherwise carry on from where it was and cover
// the restored colour on the next update; a fade-off is left to finish.
void RestoreColour(xLight& light, const _xFColor& c)
{
    // An end alpha of zero marks the fade-off. Flicker targets carry alpha 1, so their fades are
    // cancelled here.
    if (light.transTimeLeft != 0.0f && light.endColor.a != 0.0f)
    {
        light.transTimeLeft = 0.0f;
        light.totalTransTime = 0.0f;
    }
    xLightSetColor(&light, c, 0.0f);
}
} // namespace

const char* xLightEffectBase::GetEffectName()
{
    return "Unknown";
}

bool xLightEffectIsValid(const xBase* b)
{
    return b && (b->baseType == eBaseTypeLightEffectFlicker || b->baseType == eBaseTypeLightEffectStrobe);
}

// ---- Flicker ------------------------------------------------------------------

void xLightEffectFlicker::Init(void* record, xDynAsset* asset, u32 size)
{
    // Constructing in place sets up the virtual functions, so it comes before any field is filled.
    xLightEffectFlicker* e = new (record) xLightEffectFlicker();
    const bool whole = xDynAssetCheck<xLightEffectFlickerAsset>(asset, size);
    InitBase(e, asset, sizeof(xLightEffectFlickerAsset), whole, eBaseTypeLightEffectFlicker);
    e->tasset = whole ? reinterpret_cast<xLightEffectFlickerAsset*>(asset) : nullptr;
#ifdef X_DEBUG
    SetName(e->effectName, e);
    if (e->tasset)
    {
        AddTweaks(*e);
    }
#endif
}

void xLightEffectFlicker::StartEffect(xLight& light, bool restart)
{
    // Without restart the effect resumes from the base colour and time already in the light, so an
    // earlier restart must have filled them.
    if (restart)
    {
        // The base is the colour shown at this moment. A light still dimmed by a flicker has to be
        // restored first, or the dimmed colour becomes the new base.
        light.flickerData.initialColor = light.light.color;
        light.flickerData.time = 0.0f;
    }
    light.lightEffectRunning = 1;
}

void xLightEffectFlicker::StopEffect(xLight& light, bool restore)
{
    light.lightEffectRunning = 0;
    if (restore)
    {
        RestoreColour(light, light.flickerData.initialColor);
    }
}

void xLightEffectFlicker::UpdateEffect(xLight& light, f32 dt)
{
    if (!tasset)
    {
        return;
    }
    xLightEffectFlickerData& d = light.flickerData;
    // Time left until the next step. An overshoot is dropped, not carried over: with 0.01 left and
    // a dt of 0.03 one step is made, and the new interval starts at its full length.
    d.time -= dt;
    if (d.time > 0.0f)
    {
        return;
    }
    const xLightEffectFlickerAsset& a = *tasset;
    // With a rate of 0.1, a random part of 0.2 and a draw of 0.5, the next step comes after 0.2
    // seconds.
    d.time = a.flickerRate + xrand_GenRandFloat() * a.randomFlickerRate;
    _xFColor target;
    target.a = 1.0f;
    if (a.flags & k_XLIGHTEFFECT_FLICKER_CHANNELS_TOGETHER)
    {
        // One draw for all three channels: variations of 0.4, 0.2 and 0 with a draw of 0.5 scale
        // them by 0.8, 0.9 and 1. Scaling starts from the saved colour, so successive steps don't
        // add up to black.
        const f32 v = xrand_GenRandFloat();
        target.r = d.initialColor.r * (1.0f - a.maxColorVariation.r * v);
        target.g = d.initialColor.g * (1.0f - a.maxColorVariation.g * v);
        target.b = d.initialColor.b * (1.0f - a.maxColorVariation.b * v);
    }
    else
    {
        target.r = d.initialColor.r * (1.0f - a.maxColorVariation.r * xrand_GenRandFloat());
        target.g = d.initialColor.g * (1.0f - a.maxColorVariation.g * xrand_GenRandFloat());
        target.b = d.initialColor.b * (1.0f - a.maxColorVariation.b * xrand_GenRandFloat());
    }
    // The fade is cut to the interval, so it isn't set to outlast the step: an interval of 0.05
    // with a blend time of 0.2 fades in 0.05.
    xLightSetColor(&light, target, d.time < a.blendTime ? d.time : a.blendTime);
}

const char* xLightEffectFlicker::GetEffectName()
{
#ifdef X_DEBUG
    return effectName;
#else
    return xLightEffectBase::GetEffectName();
#endif
}

// ---- Strobe -------------------------------------------------------------------

void xLightEffectStrobe::Init(void* record, xDynAsset* asset, u32 size)
{
    xLightEffectStrobe* e = new (record) xLightEffectStrobe();
    const bool whole = xDynAssetCheck<xLightEffectStrobeAsset>(asset, size);
    InitBase(e, asset, sizeof(xLightEffectStrobeAsset), whole, eBaseTypeLightEffectStrobe);
    e->tasset = whole ? reinterpret_cast<xLightEffectStrobeAsset*>(asset) : nullptr;
#ifdef X_DEBUG
    SetName(e->effectName, e);
    if (e->tasset)
    {
        AddTweaks(*e);
    }
#endif
}

void xLightEffectStrobe::StartEffect(xLight& light, bool restart)
{
    if (restart)
    {
        light.strobeData.maxColor = light.light.color;
        light.strobeData.time = 0.0f;
        // The light counts as already at its maximum with no time left, so the first update with a
        // valid asset starts the fade down.
        light.strobeData.stage = 1;
    }
    light.lightEffectRunning = 1;
}

void xLightEffectStrobe::StopEffect(xLight& light, bool restore)
{
    light.lightEffectRunning = 0;
    if (restore)
    {
        RestoreColour(light, light.strobeData.maxColor);
    }
}

void xLightEffectStrobe::UpdateEffect(xLight& light, f32 dt)
{
    if (!tasset)
    {
        return;
    }
    xLightEffectStrobeData& d = light.strobeData;
    d.time -= dt;
    if (d.time > 0.0f)
    {
        return;
    }
    const xLightEffectStrobeAsset& a = *tasset;
    switch (d.stage)
    {
    case 1:
        d.stage = 0;
        // The interval covers the fade as well as the hold: a fade of 0.2, a minimum time of 0.5
        // and a random part of 0.4 drawn at 0.5 give 0.9 seconds, 0.7 of them at the minimum.
        d.time = a.fadeDownTime + a.timeMin + xrand_GenRandFloat() * a.randomTimeMin;
        xLightSetColor(&light, a.minColor, a.fadeDownTime);
        break;
    case 0:
        d.stage = 1;
        d.time = a.fadeUpTime + a.timeMax + xrand_GenRandFloat() * a.randomTimeMax;
        // The way up returns to the colour saved at the restart; the asset supplies only the
        // minimum.
        xLightSetColor(&light, d.maxColor, a.fadeUpTime);
        break;
    default:
        xFAIL("Unknown Strobe Stage");
        break;
    }
}

const char* xLightEffectStrobe::GetEffectName()
{
#ifdef X_DEBUG
    return effectName;
#else
    return xLightEffectBase::GetEffectName();
#endif
}

// ---- Scene ----------------------------------------------------------------------

void xLightEffectRegisterSchemas()
{
    // Every field after the dynamic head is 32 bits wide.
    static const xPKRSchemaStep flicker[] = {xPKRS_U32(8), xPKRS_Links(), xPKRS_End()};
    // Ten words are the four of the colour and six times: 16 + 40 = 56 bytes, the asset's size.
    // The flicker's eight give 16 + 32 = 48. A new field in either asset needs its count raised
    // here.
    static const xPKRSchemaStep strobe[] = {xPKRS_U32(10), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(xLightEffectFlickerAsset::type_name()), flicker);
    xPKRSchemaRegisterDyn(xStrHash(xLightEffectStrobeAsset::type_name()), strobe);
}

void xLightEffectSceneExit()
{
#ifdef X_DEBUG
    // The tweaks were given addresses inside the assets, so they have to go before that memory
    // does.
    xDebugRemoveTweak("Widgets|Light Effects");
#endif
}
