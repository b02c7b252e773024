#ifndef ZUICUSTOMSCROLLERS_H
#define ZUICUSTOMSCROLLERS_H

// Behaviours that turn a single element into a running display: a text
// element that types out a scene description character by character with
// a short fading tail, an image whose texture offset glides towards a
// destination like a map being panned, and a text element showing a block
// of six-digit numbers that steps every 0.4 s.

#include "zUICustom.h"

struct _xCounter;

class zUICustomDescriptionScroller : public zUICustom
{
public:
    static constexpr u32 BUFFER_SIZE = 384;

    explicit zUICustomDescriptionScroller(zUI* ui);
    void Reset() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;
    void AddTweaks(const char* path) override;

    _xCounter* counter = nullptr;
    const char* baseText = nullptr;
    char buffer[BUFFER_SIZE] = {};
    f32 currentTime = 0.0f;
    bool running = false;
};

class zUICustomMapScroller : public zUICustom
{
public:
    explicit zUICustomMapScroller(zUI* ui);
    void Reset() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;
    void AddTweaks(const char* path) override;
    void PreApplyMotionFrame(zUIMotionFrame* frame) override;
    // Nothing chooses a destination: it keeps its start value.
    void SignalEffect() {}

    _xCounter* counter = nullptr;
    f32 currentX = 0.0f;
    f32 currentY = 0.0f;
    f32 destX = 0.0f;
    f32 destY = 0.0f;
    f32 currentSpeed = 0.0f;
    bool lastRunning = false;
};

class zUICustomNumberScroller : public zUICustom
{
public:
    explicit zUICustomNumberScroller(zUI* ui);
    void Reset() override;
    void PreUpdate(f32 dt) override;
    void AddTweaks(const char* path) override;

    char buffer[128] = {};
    s32 current = 0;
    f32 timeLeft = 0.0f;
};

// Visible characters of a text: a two-byte character counts once, markup
// tags in braces not at all.
s32 descstrlen(const char* text);
// Copies from `src` until `count` visible characters were copied or `src`
// ends, tags whole and uncounted, two-byte characters whole (the joining
// mark 0x3FFF dropped), and ends `dst` with a zero. `room` is what `dst`
// holds, the zero included: a tag or character that would not fit ends the
// copy there. The end positions go to `dstEnd` and `srcEnd` when not null.
void descstrncpy(char* dst, const char* src, s32 count, char** dstEnd, const char** srcEnd, u32 room);

extern f32 DESCRIPTION_SCROLLER_SPEED;
extern s32 DESCRIPTION_SCROLLER_FADE_CHARS;
extern f32 MAP_SCROLLER_ACCELERATION;
extern f32 MAP_SCROLLER_MAX_SPEED;
extern f32 MAP_SCROLLER_SLOW_SPEED;
extern f32 MAP_SCROLLER_SLOW_DISTANCE;
extern f32 NUMBER_SCROLLER_SWITCH_TIME;
extern s32 NUMBER_SCROLLER_ELEMENTS_PER_LINE;

#endif
