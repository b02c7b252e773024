/*
 * Gives image elements four behaviours: a texture scroll that runs after random waits, a
 * flickering static overlay, a picture chosen by scene number and a slideshow over a group of
 * textures. The first two are timed: PreUpdate advances their clocks, and PreApplyMotionFrame
 * turns the clock into texture offsets or alpha on the motion frame. The other two act on events,
 * binding a texture when eEventUIChangeTexture arrives. All of them expect an image element; Image
 * gives null for another kind, and the code that needs an image then does without it.
 */
#include "zUICustomEffects.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xGlobals.h"
#include "xRand.h"
#include "xRegion.h"
#include "xRenderState.h"
#include "xString.h"
#include "zBase.h"
#include "zCounter.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIImage.h"
#include "zUIMotion.h"
#include "zUIQuorvalians.h"

#include <cstdio>

// Times are in the same unit as the dt given to PreUpdate. These are plain variables and not
// constants because AddTweaks hands out their addresses, and they are shared by every element with
// the behaviour.
f32 POWER_EFFECT_MIN_WAIT = 3.0f;
f32 POWER_EFFECT_MAX_WAIT = 20.0f;
f32 POWER_EFFECT_MIN_SCROLL = 3.0f;
f32 POWER_EFFECT_MAX_SCROLL = 4.0f;
f32 STATIC_MIN_OFF_TIME = 3.0f;
f32 STATIC_MAX_OFF_TIME = 7.0f;
f32 STATIC_FADE_IN_TIME = 0.4f;
f32 STATIC_MIN_ON_TIME = 0.2f;
f32 STATIC_MAX_ON_TIME = 0.5f;
f32 STATIC_FADE_OUT_TIME = 0.5f;
f32 STATIC_UV_STRENGTH = 0.05f;
f32 STATIC_ALPHA = 128.0f;

namespace
{
// Only reports a wrong kind; construction goes on, so later code must still go through Image.
void CheckImage(const zUI* ui)
{
    xASSERTMSG(ui != nullptr && ui->asset != nullptr && ui->asset->head.type == xStrHash("ui:image"),
               "ui->asset->type == xStrHash(\"ui:image\")");
}

// The element as an image, or null for another kind (which the
// constructors have reported).
zUIImage* Image(zUI* ui)
{
    // The baseType test is what makes the static_cast valid.
    return ui != nullptr && ui->baseType == eBaseTypeUIImage ? static_cast<zUIImage*>(ui) : nullptr;
}

void Tweak(const char* path, const char* leaf, f32* v, f32 lo, f32 hi)
{
#ifdef X_DEBUG
    char name[160];
    std::snprintf(name, sizeof(name), leaf, path ? path : "");
    xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, 0);
#else
    (void)path;
    (void)leaf;
    (void)v;
    (void)lo;
    (void)hi;
#endif
}

// The scene object named by `id` when it is a counter.
_xCounter* CounterNamed(u32 id)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    return b != nullptr && b->baseType == eBaseTypeCounter ? static_cast<_xCounter*>(b) : nullptr;
}
} // namespace

// ---- power effect ---------------------------------------------------------------

zUICustomPowerEffect::zUICustomPowerEffect(zUI* owner) : zUICustom(owner)
{
    CheckImage(owner);
}

// Draws one full cycle, wait and scroll together. scrollTotal keeps the starting length so that
// progress can be worked out as scrollTime runs down.
void zUICustomPowerEffect::Reset()
{
    waitTime = xrand_RandomFloatRange(POWER_EFFECT_MIN_WAIT, POWER_EFFECT_MAX_WAIT);
    scrollTime = xrand_RandomFloatRange(POWER_EFFECT_MIN_SCROLL, POWER_EFFECT_MAX_SCROLL);
    scrollTotal = scrollTime;
}

void zUICustomPowerEffect::PreUpdate(f32 dt)
{
    if (waitTime >= 0.0f)
    {
        waitTime -= dt;
    }
    if (waitTime <= 0.0f)
    {
        // Pinned to exactly zero because PreApplyMotionFrame compares with zero to tell scrolling
        // from waiting. On later frames the subtraction above takes it below zero again and it is
        // pinned anew, until Reset draws a new wait.
        waitTime = 0.0f;
        scrollTime -= dt;
        if (scrollTime < 0.0f)
        {
            Reset();
        }
    }
}

bool zUICustomPowerEffect::PreRender() const
{
    xRenderStateBlendModesSet(rwBLENDONE, rwBLENDZERO);
    return false;
}

void zUICustomPowerEffect::AddTweaks(const char* path)
{
    Tweak(path, "%s|Min Wait", &POWER_EFFECT_MIN_WAIT, 0.0f, 1000.0f);
    Tweak(path, "%s|Max Wait", &POWER_EFFECT_MAX_WAIT, 0.0f, 1000.0f);
    Tweak(path, "%s|Min Scroll", &POWER_EFFECT_MIN_SCROLL, 0.0f, 1000.0f);
    Tweak(path, "%s|Max Scroll", &POWER_EFFECT_MAX_SCROLL, 0.0f, 1000.0f);
}

void zUICustomPowerEffect::PreApplyMotionFrame(zUIMotionFrame* frame)
{
    const zUIImage* image = Image(ui);
    if (waitTime == 0.0f && image != nullptr && scrollTotal != 0.0f)
    {
        // The travel is the image's own u range plus one whole texture in the same direction. With
        // u1 = 0 and u2 = 1 the span is 2; with the two swapped it is -2. After 3 of 4 seconds,
        // the first gives an offset of 2 * 3 / 4 = 1.5.
        f32 span = image->ImageAsset()->u2 - image->ImageAsset()->u1;
        span += span >= 0.0f ? 1.0f : -1.0f;
        frame->offsetU = span * (scrollTotal - scrollTime) / scrollTotal;
    }
    else
    {
        frame->offsetU = 0.0f;
    }
}

// ---- static ---------------------------------------------------------------------

zUICustomStatic::zUICustomStatic(zUI* owner) : zUICustom(owner)
{
    CheckImage(owner);
}

void zUICustomStatic::Reset()
{
    stage = Stage_Off;
    timer = xrand_RandomFloatRange(STATIC_MIN_OFF_TIME, STATIC_MAX_OFF_TIME);
}

// Runs the cycle off, fade in, on, fade out. At most one stage passes per call, and time beyond
// the stage's end is dropped: with 0.1 left and a dt of 1.0, the next stage still starts with its
// full length.
void zUICustomStatic::PreUpdate(f32 dt)
{
    timer -= dt;
    if (timer > 0.0f)
    {
        return;
    }
    switch (stage)
    {
    case Stage_Off:
        stage = Stage_FadeIn;
        timer = STATIC_FADE_IN_TIME;
        break;
    case Stage_FadeIn:
        stage = Stage_On;
        timer = xrand_RandomFloatRange(STATIC_MIN_ON_TIME, STATIC_MAX_ON_TIME);
        break;
    case Stage_On:
        stage = Stage_FadeOut;
        timer = STATIC_FADE_OUT_TIME;
        break;
    default:
        stage = Stage_Off;
        timer = xrand_RandomFloatRange(STATIC_MIN_OFF_TIME, STATIC_MAX_OFF_TIME);
        break;
    }
}

void zUICustomStatic::AddTweaks(const char* path)
{
    Tweak(path, "%s|Min Off Timer", &STATIC_MIN_OFF_TIME, 0.0f, 1000.0f);
    Tweak(path, "%s|Max Off Timer", &STATIC_MAX_OFF_TIME, 0.0f, 1000.0f);
    Tweak(path, "%s|Fade In Timer", &STATIC_FADE_IN_TIME, 0.0f, 1000.0f);
    Tweak(path, "%s|Min On Timer", &STATIC_MIN_ON_TIME, 0.0f, 1000.0f);
    Tweak(path, "%s|Max On Timer", &STATIC_MAX_ON_TIME, 0.0f, 1000.0f);
    Tweak(path, "%s|Fade Out Timer", &STATIC_FADE_OUT_TIME, 0.0f, 1000.0f);
    Tweak(path, "%s|UV Strength", &STATIC_UV_STRENGTH, 0.0f, 1.0f);
    Tweak(path, "%s|Alpha", &STATIC_ALPHA, 0.0f, 255.0f);
}

void zUICustomStatic::PreApplyMotionFrame(zUIMotionFrame* frame)
{
    if (stage == Stage_Off)
    {
        // Invisible while off, so the offsets are left as they are.
        frame->color.a = 0;
        return;
    }
    // Maps a random value from 0 to 1 onto plus or minus the strength, 0.05 by default. New values
    // on each call make the picture jitter.
    frame->offsetU = STATIC_UV_STRENGTH * (2.0f * xrand_RandomFloat() - 1.0f);
    frame->offsetV = STATIC_UV_STRENGTH * (2.0f * xrand_RandomFloat() - 1.0f);
    f32 alpha = STATIC_ALPHA;
    if (stage == Stage_FadeIn)
    {
        // The timer counts down, so the fade rises as it shrinks: 0.1 left of 0.4 gives 128 * 0.75
        // = 96. The test avoids dividing by zero when the time is tweaked to 0.
        alpha = STATIC_FADE_IN_TIME > 0.0f ? STATIC_ALPHA * (1.0f - timer / STATIC_FADE_IN_TIME) : STATIC_ALPHA;
    }
    else if (stage == Stage_FadeOut)
    {
        // Here alpha follows the timer directly: 0.125 left of 0.5 gives 32.
        alpha = STATIC_FADE_OUT_TIME > 0.0f ? STATIC_ALPHA * timer / STATIC_FADE_OUT_TIME : 0.0f;
    }
    // A tweaked time or a frame past the stage's end stays inside a byte.
    alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    frame->color.a = (u8)(s32)alpha;
}

// ---- scene image ----------------------------------------------------------------

zUICustomSceneImage::zUICustomSceneImage(zUI* owner) : zUICustom(owner)
{
    CheckImage(owner);
}

void zUICustomSceneImage::Reset()
{
    const u32 widget = ui != nullptr && ui->asset != nullptr ? ui->asset->customWidget : 0;
    // An id that names no counter leaves this null, and UpdateTexture then uses the current scene
    // number.
    counter = CounterNamed(widget != 0 ? widget : 0x3AF23364); // "UI MISSION COUNTER"
}

bool zUICustomSceneImage::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventUIChangeTexture)
    {
        UpdateTexture();
        // The texture has been chosen here, so the element's own handling of the event is skipped.
        return false;
    }
    return true;
}

void zUICustomSceneImage::UpdateTexture()
{
    zUIImage* image = Image(ui);
    if (image == nullptr)
    {
        return;
    }
    // Going through s32 makes a negative count a huge unsigned number, -1 becoming 4294967295, so
    // the range test below turns it into 0 as well.
    u32 n = counter != nullptr ? (u32)(s32)counter->count : zUIQuorvaliansGetSceneCurrent();
    if (n >= (u32)zUIQuorvaliansGetNumScenes())
    {
        n = 0;
    }
    u32 id = 0;
    if (n == 0)
    {
        // Number 0 has no fixed image: its name is the base image name, a space and the scene's id
        // as text, hashed to give the texture id. The buffer has room for four characters and the
        // terminator.
        char scene[5] = "";
        SCENEIDSTR(xglobals != nullptr && xglobals->sceneCur != nullptr ? xglobals->sceneCur->sceneID : 0, scene);
        char name[64];
        std::snprintf(name, sizeof(name), "%s %s", zUIQuorvaliansSceneBaseImage(), scene);
        id = xStrHash(name);
    }
    else if (const Scene* s = zUIQuorvaliansGetScene(n))
    {
        id = s->imageID;
    }
    image->SetTexture(id, false);
}

// ---- slideshow ------------------------------------------------------------------

zUICustomImageSlideshow::zUICustomImageSlideshow(zUI* owner) : zUICustom(owner)
{
    CheckImage(owner);
    // The group is looked up during construction, so it must already be findable in the scene by
    // then. If it is not, the slideshow has no group unless SetTextureList is called later.
    if (owner != nullptr && owner->asset != nullptr && owner->asset->customWidget != 0)
    {
        SetTextureList(owner->asset->customWidget);
    }
}

void zUICustomImageSlideshow::SetTextureList(u32 groupID)
{
    xASSERTMSG(groupID != 0, "groupID");
    xBase* textureGroup = groupID != 0 ? zSceneFindObject(groupID) : nullptr;
    xASSERTMSG(textureGroup != nullptr, "textureGroup");
    if (textureGroup == nullptr)
    {
        return;
    }
    xASSERTMSG(textureGroup->baseType == eBaseTypeGroup, "textureGroup->baseType == eBaseTypeGroup");
    if (textureGroup->baseType != eBaseTypeGroup)
    {
        return;
    }
    SetTextureList(static_cast<xGroup*>(textureGroup));
}

void zUICustomImageSlideshow::SetTextureList(xGroup* textureList)
{
    xASSERTMSG(textureList != nullptr, "textureList");
    if (textureList == nullptr)
    {
        return;
    }
    m_TextureGroup = textureList;
    // The count is taken once; a group that changes size later has to be set again.
    m_NumImages = xGroupGetCount(textureList);
    xASSERTMSG(m_NumImages != 0, "m_NumImages");
}

void zUICustomImageSlideshow::Reset()
{
    m_CurrentImage = 0;
    if (m_TextureGroup != nullptr)
    {
        UpdateTexture();
    }
}

bool zUICustomImageSlideshow::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventUIChangeTexture:
        UpdateTexture();
        return false;
    case eEventUISignalUp:
        // Signals only move the index, wrapping at both ends: with 3 images, up from 2 gives 0 and
        // down from 0 gives 2. The picture changes when eEventUIChangeTexture follows. Returning
        // true lets the element handle the signal too.
        m_CurrentImage = m_CurrentImage + 1 < m_NumImages ? m_CurrentImage + 1 : 0;
        return true;
    case eEventUISignalDown:
        m_CurrentImage = m_CurrentImage > 0 ? m_CurrentImage - 1 : (m_NumImages > 0 ? m_NumImages - 1 : 0);
        return true;
    default:
        return true;
    }
}

void zUICustomImageSlideshow::UpdateTexture()
{
    zUIImage* image = Image(ui);
    // Without a group, or with an empty one, nothing is bound.
    if (image == nullptr || m_TextureGroup == nullptr || m_CurrentImage >= m_NumImages)
    {
        return;
    }
    image->SetTexture(xGroupGetItem(m_TextureGroup, m_CurrentImage), false);
}
