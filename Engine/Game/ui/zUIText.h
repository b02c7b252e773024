#ifndef ZUITEXT_H
#define ZUITEXT_H

// Text elements ("ui:text"): a text asset drawn in the element's rectangle
// through a text box, with font, insets, justification and shadow; and
// user strings ("ui:text:user string"): text elements whose text is a
// small buffer edited by events (name and code entry).

#include "xColor.h"
#include "xTypes.h"
#include "zUI.h"

#include <cstddef>
#include <type_traits>

struct xtextbox;

struct zUITextAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "ui:text"; }

    zUIAsset ui;
    u32 textID; // also the sort key
    u8 font;
    u8 fontSizeW; // UI units
    u8 fontSizeH;
    u8 fontSpacingX;
    u8 fontSpacingY; // not read
    u8 textBoxInsetTop;
    u8 textBoxInsetLeft;
    u8 textBoxInsetRight;
    u8 textBoxInsetBottom;
    u8 justifyX;  // 0 left, 1 centre, 2 right, other centre
    u8 justifyY;  // 0 top, 1 centre, 2 bottom, other centre
    u8 textFlags; // k_ZUITEXT_FLAG_*
    xColor_tag shadowColor;
    f32 shadowOffsetX;
    f32 shadowOffsetY;
    f32 textScaleX; // not read
    f32 textScaleY;
};
static_assert(std::is_standard_layout_v<zUITextAsset> && sizeof(zUITextAsset) == 116);
static_assert(offsetof(zUITextAsset, textID) == 80 && offsetof(zUITextAsset, font) == 84);
static_assert(offsetof(zUITextAsset, fontSpacingY) == 88 && offsetof(zUITextAsset, textBoxInsetBottom) == 92);
static_assert(offsetof(zUITextAsset, textFlags) == 95 && offsetof(zUITextAsset, shadowColor) == 96);
static_assert(offsetof(zUITextAsset, shadowOffsetX) == 100 && offsetof(zUITextAsset, textScaleY) == 112);

constexpr u8 k_ZUITEXT_FLAG_CJK_SCALE = 0x1;
constexpr u8 k_ZUITEXT_FLAG_SHRINK = 0x2;

struct zUIUserStringAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "ui:text:user string"; }

    zUITextAsset text;
    u8 hardMaxChars; // buffer size, characters
    u8 softMaxChars; // the limit after a reset
    u8 pad[2];
};
static_assert(std::is_standard_layout_v<zUIUserStringAsset> && sizeof(zUIUserStringAsset) == 120);
static_assert(offsetof(zUIUserStringAsset, hardMaxChars) == 116);

class zUIText : public zUI
{
public:
    u32 GetSortKey() const override;
    bool IsUIText() override { return true; }

    void SetText(const char* t) { text = t; }
    const char* GetText() const { return text; }
    void SetClearLayoutCache(bool clear) { clearLayoutCache = clear; }

    const zUITextAsset* TextAsset() const { return reinterpret_cast<const zUITextAsset*>(asset); }

    xColor_tag shadowColor = {};
    mutable const char* text = nullptr;
    mutable bool cached = true;
    mutable bool clearLayoutCache = false;

protected:
    void DoInit() override;
    void DoReset() override;
    void DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void DoRender() const override;
    void DoApplyMotionFrame(const zUIMotionFrame* frame) override;
    void DoAddTweaks(const char* path) override;

    // The text box for the element's current state.
    void SetupTextbox(xtextbox& tb) const;
};

class zUIUserString : public zUIText
{
public:
    u32 GetSortKey() const override;

    const zUIUserStringAsset* UserAsset() const { return reinterpret_cast<const zUIUserStringAsset*>(asset); }

    char* textBuffer = nullptr;
    s32 length = 0;
    s32 maxLength = 0;

protected:
    void DoInit() override;
    void DoReset() override;
    void DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
};

// Loaders of the two dynamic types (the scene constructs the object in the
// record it reserved).
void zUIText_Init(void* record, xDynAsset* asset, u32 assetSize);
void zUIText_Init(zUIText* ui, zUITextAsset* asset);
void zUIUserString_Init(void* record, xDynAsset* asset, u32 assetSize);
void zUIUserString_Init(zUIUserString* ui, zUIUserStringAsset* asset);

// CJK glyph scales by localisation; at every scene set-up.
void zUITextInitSystem();
bool zUITextIsCJK();
f32 zUITextHScale();
f32 zUITextVScale();

// Tests and benchmarks: `render` (when set) receives each finished text
// box in place of drawing it; `measure` (when set) gives the widest and
// tallest line of a text box in place of laying it out.
void zUITextSetHooksForTests(void (*render)(const xtextbox& tb),
                             void (*measure)(const xtextbox& tb, f32& width, f32& height));

// Layout schemas of the two asset kinds.
void zUITextRegisterSchemas();

// The credits code word of the code-entry screen.
constexpr const char* k_ZUI_CREDITS_CODE = "HollowCedarBarge";

#endif
