#ifndef ZUIPAUSE_H
#define ZUIPAUSE_H

// Behaviours that connect menu screens to the system: the pause screen's
// quit question, the pause menu's join/drop item, the front-end's
// controller screen and the save flow's messages. Every question goes
// through the system message box.

#include "zUICustom.h"

class zUIText;

class zUICustomPauseScreenManager : public zUICustom
{
public:
    using zUICustom::zUICustom;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
};
// 0 exactly while the quit question is up.
s32 zUIPauseSysTypeCurrent();

class zUICustomJoinScreenManager : public zUICustom
{
public:
    explicit zUICustomJoinScreenManager(zUI* ui);
    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void SetDropJoinText(s32 players);
    // A locked pause text is dimmed to alpha 55.
    void SetLockPauseText(bool lock);

    zUIText* textJoinDrop = nullptr;
    zUIText* textReturn = nullptr;
    zUIText* textPause = nullptr;
};

class zUICustomControllerManager : public zUICustom
{
public:
    explicit zUICustomControllerManager(zUI* ui);
    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void ShowSystemMessage(xBase* from, const char* textName);
    void ResetWixOnLeft() {}

    // The port that pressed Start on the title screen.
    s32 portPressedStart = -1;
    // No scene names these elements: each step on an empty one is skipped.
    zUIText* acceptText = nullptr;
    zUIText* backText = nullptr;
    zUIText* secondPlayerText = nullptr;
    zUIText* characterSelectText = nullptr;
    zUIText* infoText = nullptr;
    zUI* infoImage = nullptr;
};

class zUICustomSaveLoadManager : public zUICustom
{
public:
    explicit zUICustomSaveLoadManager(zUI* ui);
    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;

    zUIText* backText = nullptr;
    zUIText* selectText = nullptr;
};
// The kind of the save flow's last message (-1 before the first).
s32 zUISaveLoadMessageKind();
// The save flow's event for an answer (confirmed, declined or cancelled)
// to a message of `kind`.
u32 zUISaveLoadAnswerEvent(s32 kind, u32 answer, bool formatFocused);

#endif
