#ifndef ZUICUSTOM_H
#define ZUICUSTOM_H

// Custom behaviours of UI elements: the hooks an element runs around its
// own operations. Every hook's default leaves the element's own work
// alone. The behaviour classes of the screens, their factory, the system
// message box and the controller screen are not in the program yet: the
// factory makes nothing and the two shared behaviours are absent (null).

#include "xBase.h"
#include "xTypes.h"

class zUI;
struct zUIMotionFrame;

class zUICustom
{
public:
    virtual ~zUICustom() = default;

    virtual void Init() {}
    virtual void Setup() {}
    virtual void Reset() {}
    virtual void ResetMotion() {}
    virtual void PreUpdate(f32) {}
    virtual void PostUpdate(f32) {}
    // False skips the element's own drawing.
    virtual bool PreRender() const { return true; }
    virtual void PostRender() const {}
    virtual void Exit() {}
    virtual void AddTweaks(const char*) {}
    // False skips the element's own handling of the event (or drops a
    // signal).
    virtual bool HandleEvent(xBase*, u32, const f32*, xBase*, u32) { return true; }
    virtual bool IsSignalAllowed(u32) { return true; }
    // False refuses the focus to this element during auto-menu moves.
    virtual bool PreAutoMenu() { return true; }
    virtual void PreInitMotion() {}
    virtual void PostInitMotion() {}
    virtual void PreApplyMotionFrame(zUIMotionFrame*) {}
    virtual void PostApplyMotionFrame(zUIMotionFrame*) {}

    zUI* ui = nullptr;
};

// The behaviour of type `type` for `ui`, in memory from
// zUIAllocStaticMemory; null when no class has the type.
zUICustom* zUICustomAllocate(u32 type, zUI* ui);

// The system message box's behaviour: which elements may signal while a
// message is up and which controller port opened it.
class zUICustomSystemMessage : public zUICustom
{
public:
    virtual bool IsSystem(const zUI*) { return false; }
    virtual s32 GetPortInititatedSystemMessage() { return port; }
    virtual void SetPortInititatedSystemMessage(s32 p) { port = p; }

    s32 port = -1;
};

// The controller screen's behaviour: the port that pressed Start on the
// title screen.
class zUICustomControllerManager : public zUICustom
{
public:
    s32 portPressedStart = -1;
};

// The message box element and its behaviour (null while none exists), and
// whether a message is up. Element input is read only while the behaviour
// exists.
extern zUI* pSysMessageManager;
extern zUICustomSystemMessage* pSysMessageManager_Custom;
extern bool gSysMessageManager_active;
// While a statistics screen's message is up: any active controller may
// answer it.
extern bool gPassAnyActveController;
extern zUICustomControllerManager* pUICustomControllerManager;

#endif
