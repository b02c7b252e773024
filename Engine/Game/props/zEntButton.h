#ifndef ZENTBUTTON_H
#define ZENTBUTTON_H

// Buttons: an entity that travels down by its mechanism motion when it is
// pressed (by an attack, by the player standing on it, by eEventPress or
// eEventToggle) and back up when it is released, telling the level about
// both through the events it sends itself. A press-and-reset button stays
// down until told otherwise or until its reset delay has passed; a hold
// button stays down only while something keeps holding it.

#include "xEntMotion.h"
#include "xTypes.h"
#include "zEnt.h"

class xSerial;
struct xScene;
struct xBase;
struct xEntFrame;
struct xModelInstance;

// Byte offsets of the parts of a 'BUTN' asset.
constexpr u32 k_BUTTON_ASSET_PRESSED_MODEL = 80;
constexpr u32 k_BUTTON_ASSET_MOTION = 104;
constexpr u32 k_BUTTON_ASSET_LINKS = 164;

// Activation methods (`actMethod`).
constexpr u32 k_BUTTON_PRESS_AND_RESET = 0;
constexpr u32 k_BUTTON_HOLD = 1;

// Who may press (`buttonActFlags`).
constexpr u32 k_BUTTON_BY_HIT = 0x0001;
constexpr u32 k_BUTTON_BY_HIT_BEHIND = 0x0002;
constexpr u32 k_BUTTON_BY_PLAYER = 0x0400;

// Button states.
constexpr u32 k_BUTTON_READY = 0;
constexpr u32 k_BUTTON_PRESSING = 1;
constexpr u32 k_BUTTON_PRESSED = 3;
constexpr u32 k_BUTTON_RELEASING = 4;
// No state at all: an update seeing a state that differs from it handles
// it as new (a reset leaves the previous state so).
constexpr u32 k_BUTTON_NO_STATE = 5;

// How long a hold lasts without being renewed.
constexpr f32 k_BUTTON_HOLD_TIME = 0.5f;

// The button part of a 'BUTN' asset, after the entity record.
struct zEntButtonAsset
{
    u32 modelPressedInfoID;
    u32 actMethod;
    s32 initButtonState; // not read
    s32 isReset;
    f32 resetDelay;
    u32 buttonActFlags;
};
static_assert(sizeof(zEntButtonAsset) == 24);

struct _zEntButton : zEnt
{
    zEntButtonAsset* basset;
    xEntMotion motion;
    u32 state;
    u32 oldState;
    s32 oldMotState;
    f32 counter;
    xModelInstance* modelPressed;
    f32 holdTimer;
    u32 hold;
    // False for a button whose motion is no mechanism: it is drawn but never
    // changes state, since the state logic follows the mechanism's phase.
    bool usable;
};

// Object table entry and the typed creation; a short asset leaves an
// inert, disabled object and a report.
void zEntButton_Init(void* button, void* asset);
void zEntButton_Init(_zEntButton* button, xEntAsset* asset);
void zEntButton_Init(_zEntButton* button, xEntAsset* asset, u32 assetSize);
void zEntButton_Setup(_zEntButton* button, xScene* sc);
void zEntButton_Reset(_zEntButton* button, xScene* sc);
void zEntButton_Update(_zEntButton* button, xScene* sc, f32 dt);
void zEntButton_Move(_zEntButton* button, xScene* sc, f32 dt, xEntFrame* frame);
void zEntButton_Render(_zEntButton* button);
void zEntButton_Save(_zEntButton* button, xSerial* s);
void zEntButton_Load(_zEntButton* button, xSerial* s);
// Ready -> pressing.
void zEntButton_Press(_zEntButton* button);
// Any state but ready -> releasing.
void zEntButton_SetReady(_zEntButton* button);
s32 zEntButtonEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// Layout of 'BUTN' assets.
void zEntButtonRegisterSchemas();

// Press a button from outside (attacks), and press and hold it (whatever
// stands on it); `mask` names who presses. Declared with the game's calls.
#include "zGameCalls.h"

#endif
