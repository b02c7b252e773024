#ifndef ZUICUSTOMEFFECTS_H
#define ZUICUSTOMEFFECTS_H

// Behaviours of single image elements: two texture effects (a power
// scroll that waits and then pans the texture once across, and television
// static that flickers on and off with jittering texture coordinates) and
// two texture pickers (the picture of the selected scene, and a slideshow
// through the textures of a group).

#include "zUICustom.h"

struct _xCounter;
struct xGroup;

class zUICustomPowerEffect : public zUICustom
{
public:
    explicit zUICustomPowerEffect(zUI* ui);
    void Reset() override;
    void PreUpdate(f32 dt) override;
    bool PreRender() const override;
    void PostRender() const override {}
    void AddTweaks(const char* path) override;
    void PreApplyMotionFrame(zUIMotionFrame* frame) override;

    f32 scrollTime = 0.0f;  // seconds of scrolling left
    f32 scrollTotal = 0.0f; // length of the current scroll
    f32 waitTime = 0.0f;    // seconds of pause left
};

class zUICustomStatic : public zUICustom
{
public:
    enum Stage
    {
        Stage_Off = 0,
        Stage_FadeIn = 1,
        Stage_On = 2,
        Stage_FadeOut = 3
    };

    explicit zUICustomStatic(zUI* ui);
    void Reset() override;
    void PreUpdate(f32 dt) override;
    void AddTweaks(const char* path) override;
    void PreApplyMotionFrame(zUIMotionFrame* frame) override;

    Stage stage = Stage_Off;
    f32 timer = 0.0f; // seconds left in the stage
};

class zUICustomSceneImage : public zUICustom
{
public:
    explicit zUICustomSceneImage(zUI* ui);
    void Reset() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void UpdateTexture();

    _xCounter* counter = nullptr;
};

class zUICustomImageSlideshow : public zUICustom
{
public:
    explicit zUICustomImageSlideshow(zUI* ui);
    void Reset() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void SetTextureList(u32 groupID);
    void SetTextureList(xGroup* textureList);
    void UpdateTexture();

    u32 m_CurrentImage = 0;
    u32 m_NumImages = 0;
    xGroup* m_TextureGroup = nullptr;
};

// The tunables, shared by every instance.
extern f32 POWER_EFFECT_MIN_WAIT;
extern f32 POWER_EFFECT_MAX_WAIT;
extern f32 POWER_EFFECT_MIN_SCROLL;
extern f32 POWER_EFFECT_MAX_SCROLL;
extern f32 STATIC_MIN_OFF_TIME;
extern f32 STATIC_MAX_OFF_TIME;
extern f32 STATIC_FADE_IN_TIME;
extern f32 STATIC_MIN_ON_TIME;
extern f32 STATIC_MAX_ON_TIME;
extern f32 STATIC_FADE_OUT_TIME;
extern f32 STATIC_UV_STRENGTH;
extern f32 STATIC_ALPHA;

#endif
