#ifndef ZUICUSTOM_H
#define ZUICUSTOM_H

// Custom behaviours of UI elements: the logic of a menu screen beyond what
// its element assets and links give. An element asset names a behaviour by
// a type id; the element makes it when it is initialised and runs its
// hooks around its own operations. Every hook's default leaves the
// element's own work alone. Behaviours live in the UI's static memory and
// are never deleted on their own.

#include "xBase.h"
#include "xTypes.h"

#include <cstddef>

class zUI;
struct zUIMotionFrame;

class zUICustom
{
public:
    explicit zUICustom(zUI* owner) : ui(owner) {}

    // Memory from zUIAllocStaticMemory; null (and no constructor run) when
    // there is none.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void*) noexcept {}

    virtual void Init() {}
    virtual void Setup() {}
    virtual void Reset() {}
    virtual void ResetMotion() {}
    // False skips the element's own handling of the event (its links still
    // fire), or drops a signal.
    virtual bool HandleEvent(xBase*, u32, const f32*, xBase*, u32) { return true; }
    virtual void PreUpdate(f32) {}
    virtual void PostUpdate(f32) {}
    // False skips the element's own drawing and PostRender.
    virtual bool PreRender() const { return true; }
    virtual void PostRender() const {}
    virtual void Exit() {}
    // False makes auto-menu moves pass over this element.
    virtual bool PreAutoMenu() { return true; }
    virtual void AddTweaks(const char*) {}
    virtual void PreInitMotion() {}
    virtual void PostInitMotion() {}
    virtual void PreApplyMotionFrame(zUIMotionFrame*) {}
    virtual void PostApplyMotionFrame(zUIMotionFrame*) {}
    // Asked of the message box's behaviour only: may this element take
    // part while a message is up.
    virtual bool IsSystem(const zUI*) { return false; }
    virtual bool IsSignalAllowed(u32) { return true; }
    virtual bool IsForcePreUpdate() { return false; }

    zUI* const ui;

protected:
    ~zUICustom() = default;
};

// Behaviour type ids that the UI assets carry.
enum : u32
{
    k_ZUICUSTOM_STATIC = 0x573021CA,
    k_ZUICUSTOM_POWER_EFFECT = 0xB707871E,
    k_ZUICUSTOM_SCENE_IMAGE = 0x51679FEB,
    k_ZUICUSTOM_CONTROL_OVERLAY = 0x6A5F1A0B,
    k_ZUICUSTOM_CONDITIONALLY_DISABLED = 0xF41C41E3,
    k_ZUICUSTOM_IMAGE_SLIDESHOW = 0x69D9260D,
    k_ZUICUSTOM_WIREFRAME = 0x148E911C,
    k_ZUICUSTOM_DESCRIPTION_SCROLLER = 0x3D6EAB6E,
    k_ZUICUSTOM_MAP_SCROLLER = 0x92F04FCA,
    k_ZUICUSTOM_NUMBER_SCROLLER = 0x07C88EA3,
    k_ZUICUSTOM_CHECKPOINTS = 0x7D8CCF1B,
    k_ZUICUSTOM_SYS_MESSAGE_MANAGER = 0x0DA3B859,
    k_ZUICUSTOM_OPTIONS_MANAGER = 0x00952EC6,
    k_ZUICUSTOM_MUSIC_VOLUME = 0x0F1A2602,
    k_ZUICUSTOM_SFX_VOLUME = 0xEE46E19A,
    k_ZUICUSTOM_SOUND_MODE = 0x4EA72AAA,
    k_ZUICUSTOM_MISSION_SELECT = 0x1C45CD0C,
    k_ZUICUSTOM_STATS_SCREEN = 0x8A36AD7E,
    k_ZUICUSTOM_VESK_BEST_SCREEN = 0x98390022,
    k_ZUICUSTOM_MISSION_COMPLETE_MANAGER = 0x83D7CFFB,
    k_ZUICUSTOM_PAUSE_SCREEN_MANAGER = 0x54D4AB97,
    k_ZUICUSTOM_JOIN_SCREEN_MANAGER = 0xC4826C9F,
    k_ZUICUSTOM_CONTROLLER_MANAGER = 0xFFC4C4CA,
    k_ZUICUSTOM_SAVE_LOAD_MANAGER = 0xAE77888F,
    k_ZUICUSTOM_SECRETS_SCREEN_CONTROL = 0xEED4E2CE,
    k_ZUICUSTOM_ARTWORK_MANAGER = 0xD9E2AA09,
    k_ZUICUSTOM_UPGRADE = 0x8200E774,
    k_ZUICUSTOM_CHEATS_MANAGER = 0xED266ACD,
};

// The 28 type ids the program knows, in table order.
extern const u32 k_ZUICUSTOM_TYPES[28];

// The behaviour of type `type` for `ui`, or null for an id without a class
// in the table (the element then has no custom behaviour).
zUICustom* zUICustomAllocate(u32 type, zUI* ui);

// Sends `event` to the scene object named `name`; nothing when the name is
// null, hashes to 0 or names no object.
void zSendUIEvent(const char* name, u32 event);
// Focus on (or off) the previous-screen handler, the screen manager and
// its fade helper, in that order.
void zUIAutoScreenManagerFocusOnSelect();
void zUIAutoScreenManagerFocusOffUnselect();

// Scene exit: the behaviours go with the scene, so every pointer the
// factory set is cleared and no message is up any more.
void zUICustomSceneExit();

class zUICustomSysMessageManager;
class zUICustomControllerManager;
class zUICustomJoinScreenManager;
class zUICustomSaveLoadManager;

// The message box element and its behaviour (null while none exists), and
// whether a message is up. Element input is read only while the behaviour
// exists.
extern zUI* pSysMessageManager;
extern zUICustomSysMessageManager* pSysMessageManager_Custom;
extern bool gSysMessageManager_active;
// While a statistics screen's message is up: any active controller may
// answer it.
extern bool gPassAnyActveController;
extern zUICustomControllerManager* pUICustomControllerManager;
extern zUICustomJoinScreenManager* pUICustomDropJoinSceneManager;
extern zUICustomSaveLoadManager* pUICustomSaveLoadManager;

#endif
