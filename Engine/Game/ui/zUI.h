#ifndef ZUI_H
#define ZUI_H

// UI elements: the pieces every menu screen is built from. An element is a
// level object made from a dynamic "ui:*" asset; it turns controller input
// and its own changes (focus, visibility, the end of a motion) into
// numbered signals, which fire those of its links whose source event is
// the signal. A custom behaviour may run its hooks around each of the
// element's own operations.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class zUICustom;
struct zUIMotionAsset;
struct zUIMotionFrame;

// The head of every element kind's asset (80 bytes; the kind's own fields
// and then the links follow).
struct zUIAsset
{
    xDynAsset head;
    f32 x; // UI units of a 640 x 480 screen
    f32 y;
    f32 z; // larger: further back
    f32 width;
    f32 height;
    s32 flags; // k_ZUI_FLAG_*
    u32 color; // its four bytes in memory order: red, green, blue, alpha
    u32 selectedMotion;
    u32 unselectedMotion;
    u8 brightness;
    u8 pad[3];
    u32 autoMenuUp;
    u32 autoMenuDown;
    u32 autoMenuLeft;
    u32 autoMenuRight;
    u32 custom;       // custom behaviour type id, 0 for none
    u32 customWidget; // for the behaviour's own use
};
static_assert(std::is_standard_layout_v<zUIAsset> && sizeof(zUIAsset) == 80);
static_assert(offsetof(zUIAsset, x) == 16 && offsetof(zUIAsset, z) == 24 && offsetof(zUIAsset, height) == 32);
static_assert(offsetof(zUIAsset, flags) == 36 && offsetof(zUIAsset, color) == 40);
static_assert(offsetof(zUIAsset, selectedMotion) == 44 && offsetof(zUIAsset, unselectedMotion) == 48);
static_assert(offsetof(zUIAsset, brightness) == 52 && offsetof(zUIAsset, autoMenuUp) == 56);
static_assert(offsetof(zUIAsset, autoMenuRight) == 68 && offsetof(zUIAsset, custom) == 72);
static_assert(offsetof(zUIAsset, customWidget) == 76);

constexpr s32 k_ZUI_FLAG_VISIBLE = 0x1;
constexpr s32 k_ZUI_FLAG_FOCUS = 0x2;
constexpr s32 k_ZUI_FLAG_SELECTED = 0x4;
constexpr s32 k_ZUI_FLAG_VISIBLE_FOCUS = 0x8;      // becoming visible takes the focus
constexpr s32 k_ZUI_FLAG_INVISIBLE_UNFOCUS = 0x10; // becoming invisible drops it
constexpr s32 k_ZUI_FLAG_ALWAYS_INPUT = 0x20;
constexpr s32 k_ZUI_FLAG_SELECT_MOTION = 0x40;
constexpr s32 k_ZUI_FLAG_UNSELECT_MOTION = 0x80;
constexpr s32 k_ZUI_FLAG_FOCUS_SHOWS = 0x100;
constexpr s32 k_ZUI_FLAG_BRIGHTEN = 0x200;
constexpr s32 k_ZUI_FLAG_AUTO_MENU = 0x400;
constexpr s32 k_ZUI_FLAG_SELECT_MOTION_RESET = 0x800;
constexpr s32 k_ZUI_FLAG_UNSELECT_MOTION_RESET = 0x1000;
constexpr s32 k_ZUI_FLAG_SELECT_MOTION_LOOP = 0x2000;
constexpr s32 k_ZUI_FLAG_UNSELECT_MOTION_LOOP = 0x4000;

// The element's colour word as its four bytes.
inline xColor_tag zUIColorOf(u32 word)
{
    xColor_tag c;
    static_assert(sizeof(c) == sizeof(word));
    __builtin_memcpy(&c, &word, sizeof(c));
    return c;
}

class zUI : public xBase
{
public:
    // What motions animate.
    struct State
    {
        f32 x;
        f32 y;
        f32 width;
        f32 height;
        xColor_tag color;
        u8 brightness;
    };

    zUI() = default;
    zUI(const zUI&) = delete;
    zUI& operator=(const zUI&) = delete;
    virtual ~zUI() = default;

    virtual u32 GetSortKey() const = 0;
    virtual bool Blends() const { return true; }
    virtual bool IsUIText() { return false; }
    virtual bool IsForcePreUpdate() { return forcepreupdate; }
    virtual bool IsForceHDR() { return forcehdr; }
    virtual bool IsRestoreFocus() { return restoreFocus; }

    // Life cycle: each wraps the kind's Do... operation with the
    // behaviour's hooks.
    void Init();
    void Setup();
    void Reset();
    void ResetMotion();
    void Update(f32 dt);
    void Render() const;
    void Exit();
    void AddTweaks(const char* path);
    void HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);

    void Signal(u32 signal);
    void Signal(xBase* from, u32 signal);

    virtual void FocusOn();
    virtual void FocusOff();
    virtual void Select();
    virtual void Unselect();
    virtual void Visible();
    virtual void Invisible();

    void AutoMenu(u32 zUIAsset::*direction, u32 event);

    // Motions.
    void RunMotion(const zUIMotionAsset* m, bool loop, bool reset);
    void StopMotion();
    void InitMotion();
    void ApplyMotion();
    void ApplyMotionFrame(const zUIMotionFrame* frame);
    f32 CalcAcceleratedDistance(f32 time, f32 distance, f32 startTime, f32 endTime, f32 accelTime, f32 decelTime) const;

    const zUIAsset* GetAsset() const { return asset; }
    const zUIMotionAsset* GetMotion() const { return motion; }
    // The development tweak's text: the running motion's name, or "< none >".
    void UpdateMotionText();
    const char* MotionText() const { return motionText; }

    const zUIAsset* asset = nullptr;
    State current = {};
    State startMovement = {};
    f32 z = 0.0f;
    const zUIMotionAsset* selectedMotion = nullptr;
    const zUIMotionAsset* unselectedMotion = nullptr;
    zUICustom* custom = nullptr;
    s32 padport = -1;
    bool visible = false;
    bool focus = false;
    bool lastFocus = false;
    bool selected = false;
    bool brighten = false;
    bool hdrPass = false;
    u8 locked = 0; // set by the dispatcher's lock events and by screens
    bool forcepreupdate = false;
    bool forcehdr = false;
    bool restoreFocus = true;
    const zUIMotionAsset* motion = nullptr;
    char motionText[64] = "< none >";
    f32 motionTime = 0.0f;
    bool motionFiredEvent = false;
    bool motionLoop = false;

    static bool bAllowInput;
    static bool bAllowSelectInput;

protected:
    virtual void DoInit();
    virtual void DoSetup() {}
    virtual void DoReset();
    virtual void DoResetMotion();
    virtual void DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID);
    virtual void DoRender() const = 0;
    virtual void DoUpdate(f32 dt);
    virtual void DoExit() {}
    virtual void DoInitMotion();
    virtual void DoApplyMotionFrame(const zUIMotionFrame* frame);
    virtual void DoAddTweaks(const char* path);

    // The links of an asset whose kind record is `recordSize` bytes.
    void SetLinks(u32 recordSize);

private:
    bool ReadInput();
    bool ReadSlot(s32 slot, s32 type, bool& examined);
};

// Sets up the base of an element made in the scene's memory: the object
// head from the asset, the event callback, the behaviour, Init and Reset.
void zUI_Init(zUI* ui, zUIAsset* asset);

// The event callback of every element.
s32 UIEventHandler(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// True for an object of one of the six element kinds.
bool zUIIsElement(const xBase* b);
// The element of an object of one of the kinds, or null.
zUI* zUIElementOf(xBase* b);

// Memory for UI objects that live as long as the scene.
typedef void* (*zUIStaticAllocator)(u32 size, void* user);
typedef void (*zUISignalHandler)(xBase* from, u32 dstID, u32 dstEvent, const f32* params, xBase* widget, u32 widgetID,
                                 void* user);
void* zUIAllocStaticMemory(u32 size);
void zUISetCustomStaticAllocator(zUIStaticAllocator allocator, void* user);
void zUISetCustomSignalHandler(zUISignalHandler handler, void* user);

void zUISetPadPortInitiatedPause(s32 port);
s32 zUIGetPadPortInitiatedPause();
void zUISetActivePlayersAtInitiatedPause(s32 count);
s32 zUIGetActivePlayersAtInitiatedPause();

#endif
