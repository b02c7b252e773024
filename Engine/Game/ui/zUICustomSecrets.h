#ifndef ZUICUSTOMSECRETS_H
#define ZUICUSTOMSECRETS_H

// The extras screens of the front end: an on-screen letter keyboard that
// types into a user string and sends it as a cheat, the manager that shows
// the cheat check's answer, the bonus gallery (thumbnails, a large picture
// and its description) and the upgrade screen (its back button and the
// power-up event).

#include "zUICustom.h"

class zUIImage;
class zUIText;
class zCommonPlayer;

class zUICustomSecretsScreenControl : public zUICustom
{
public:
    static constexpr s32 ROWS = 6;
    static constexpr s32 KEYS = 28;
    static constexpr s32 KEY_SEND = 26;
    static constexpr s32 KEY_DELETE = 27;
    static const s32 rowLength[ROWS];

    explicit zUICustomSecretsScreenControl(zUI* ui) : zUICustom(ui) {}

    void Setup() override;
    void Reset() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PostUpdate(f32 dt) override;
    bool PreRender() const override;

    void changeFocusX(s32 d);
    void changeFocusY(s32 d);
    // The key's rectangle in the 256 by 256 design space (left, top, width;
    // every key is 32 high).
    static void KeyRect(s32 key, f32& left, f32& top, f32& width);

    xBase* input = nullptr;
    u16 currFocus = 0;
    s8 currRow = 0;
    s8 currCol = 0;
};

class zUICustomCheatsManager : public zUICustom
{
public:
    explicit zUICustomCheatsManager(zUI* ui) : zUICustom(ui) {}
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
};

class zUICustomArtworkManager : public zUICustom
{
public:
    explicit zUICustomArtworkManager(zUI* ui) : zUICustom(ui) {}

    void Init() override;
    void Setup() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;
    void AddTweaks(const char* prefix) override;

    void UpdateImages();
    // Appends the name of gallery position `pos` to `name`: its number from
    // 1 when open, "NO 1" or "NO 2" (even or odd position) when locked.
    static void AddArtworkIndex(char* name, s32 pos);

    s32 numItems = 0;
    zUIImage** items = nullptr;
    zUIImage* control = nullptr;
    zUIImage* bigControl = nullptr;
    zUIText* bigTextControl = nullptr;
    const char* nextDescription = nullptr;
    s32 activeItem = 0;
    s32 selectedArtwork = 0;
    s32 displayIndex = 0;
    f32 timeBeforeScroll = 0.0f;
    bool lastScrollUp = false;
    bool delayScroll = false;
    bool lastDescriptionValid = false;

    static f32 ARTWORK_SCROLL_TIMER;

private:
    void Refocus();
    void Scroll(bool up);
};

class zUICustomUpgrade : public zUICustom
{
public:
    explicit zUICustomUpgrade(zUI* ui) : zUICustom(ui) {}
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;

    s32 numItems = 0;
    s32 activeItem = 0;
    s32 columnNum = 0;
    s32 brainID = 0;
    bool firstTime = false;
    zCommonPlayer* pPlayer = nullptr;
    zUIText** upgrades = nullptr;
    zUIText** counts = nullptr;
    xBase* soundFXLeft = nullptr;
    xBase* soundFXRight = nullptr;
    xBase* soundFXUp = nullptr;
    xBase* soundFXDown = nullptr;
    xBase* soundFXDeny = nullptr;
    xBase* soundFXConfirm = nullptr;
};

extern zUICustomCheatsManager* pUICustomCheatsManager;
extern zUICustomArtworkManager* pUICustomArtworkManager;
extern zUICustomUpgrade* pUICustomUpgradeManager;
// The cheat answer's flags, from the answer until its message closes.
extern bool gCreditCode;
extern bool gClearUserString;

#endif
