#ifndef ZUIMESSAGEBOX_H
#define ZUIMESSAGEBOX_H

// The system message box: one per menu scene. Screens store what should
// happen on confirmation (ShowSystemMessage) and send the box a wait
// event; while the message is up only the box's own items take input, and
// only from the controller that opened it. The box answers the element
// that opened it with confirmed, declined or cancelled.

#include "zUICustom.h"

class zUIText;

typedef s32 (*zUISysMessageCB)(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

class zUICustomSysMessageManager : public zUICustom
{
public:
    explicit zUICustomSysMessageManager(zUI* ui);

    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;
    bool IsSystem(const zUI* element) override;
    bool IsSignalAllowed(u32 signal) override;

    void ShowSystemMessage(zUISysMessageCB cb, u32 kind, u32 event, const f32* params, xBase* to, xBase* widget,
                           u32 widgetID, const char* text);
    // Hides `element` while the message is up (at most 4).
    void SetInvisible(zUI* element);
    // Seconds an information message stays up (set after its wait event).
    void SetInfoTimer(f32 seconds) { infoTimer = seconds; }
    s32 GetPortInititatedSystemMessage() const { return padPortInitiatedSystemMessage; }
    void SetPortInititatedSystemMessage(s32 port) { padPortInitiatedSystemMessage = port; }

    zUISysMessageCB cb_function = nullptr;
    u32 toCBEvent = 0;
    f32 toCBParams[4] = {};
    xBase* toCBto = nullptr;
    xBase* toCBParamWidget = nullptr;
    u32 toCBParamWidgetID = 0;
    bool enablePrevScreenHandler = true;
    bool infoNoPressTriangle = true;
    zUI* fromUI = nullptr;
    zUIText* itemOk = nullptr;
    zUIText* itemYes = nullptr;
    zUIText* itemNo = nullptr;
    zUIText* itemMsg = nullptr;
    zUIText* itemOkExtra = nullptr;
    zUIText* itemYesExtra = nullptr;
    zUIText* itemNoExtra = nullptr;
    zUI* panelLowLeft = nullptr;
    zUI* panelLowRight = nullptr;
    zUI* panelUpLeft = nullptr;
    zUI* panelUpRight = nullptr;
    zUI* invisibleUI[4] = {};
    s32 invisibleUICount = 0;
    s32 padPortInitiatedSystemMessage = -1;
    s32 lastPadPortInitiatedSystemMessage = -1;
    f32 infoTimer = 0.0f;

private:
    void Open(xBase* from, u32 event, const f32* params);
    void Accept(xBase* from);
    void Close(u32 event, bool handBackFocus);
    void Tell(u32 event);
};

#endif
