/*
 * Runs a push button as a small state machine laid over a mechanism motion. Presses from the game
 * become events the button sends itself, and zEntButtonEventCB turns those into state changes.
 * zEntButton_Update then works both ways: it reads the mechanism's phase to learn how far the
 * travel has come, and it starts or stops the motion when the state differs from the last one it
 * handled. The motion data is set up just where usable is true, so code that touches it tests
 * usable first.
 */
#include "zEntButton.h"
#include "zPropInit.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xModel.h"
#include "xSerial.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xUpdateCull.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <bit>
#include <cstring>

namespace
{
constexpr u8 k_ENT_VISIBLE = 0x01; // bit 0 of the asset's flags

// The order of the elements has to match zEntButtonAsset and the offsets in the header: six words
// from byte 80 take 24 bytes and end at 104, where the motion part begins.
const xPKRSchemaStep s_buttonSchema[] = {xPKRS_Array(1, xEntAssetSchema),
                                         xPKRS_At(k_BUTTON_ASSET_PRESSED_MODEL),
                                         xPKRS_U32(6),
                                         xPKRS_U8(2),
                                         xPKRS_U16(1),
                                         xPKRS_Select(k_BUTTON_ASSET_MOTION, 1, xEntMotionAssetTypeCases),
                                         xPKRS_Links(),
                                         xPKRS_End()};

// The cast is not checked at run time, so the caller has to know that the entity is a button; the
// event callback tests baseType before it comes here.
_zEntButton* AsButton(xEnt* ent)
{
    return static_cast<_zEntButton*>(static_cast<zEnt*>(ent));
}

// The result points into the loaded asset and is no copy, so button->asset has to be set and stay
// loaded while it is used.
xEntMotionAsset* MotionAsset(const _zEntButton* button)
{
    return reinterpret_cast<xEntMotionAsset*>(reinterpret_cast<u8*>(button->asset) + k_BUTTON_ASSET_MOTION);
}

// Null stands for a button without a model or matrix. BoundUpdateAtModel then does nothing, while
// PlaySound passes the null on as the position.
const xVec3* ModelPos(const _zEntButton* button)
{
    return button->model != nullptr && button->model->Mat != nullptr ? &button->model->Mat->pos : nullptr;
}

void PlaySound(const _zEntButton* button, const char* group)
{
    xSndMgrPlay(xSndMgrGetSoundGroup(xStrHash(group)), 0, ModelPos(button));
}

void BoundUpdateAtModel(_zEntButton* button)
{
    if (button->bupdate != nullptr && ModelPos(button) != nullptr)
    {
        button->bupdate(button, &button->model->Mat->pos);
    }
}

// The button tells the level it comes up.
void SendUnpress(_zEntButton* button)
{
    zEntEvent(button, button, eEventUnpress);
    PlaySound(button, "Button_up");
}

// Whether the first player stands within the button's box, seen from above.
bool PlayerOnTop(const _zEntButton* button)
{
    // The test below needs the matrix and extents of an oriented box. With another bound type
    // nothing is tested and the player counts as being on top.
    if (button->bound.type != k_XBOUNDTYPE_OBB)
    {
        xASSERTMSG(false, "button->bound.type == XBOUND_TYPE_OBB");
        return true;
    }
    if (globals.players.size() == 0 || globals.players[0] == nullptr || globals.players[0]->model == nullptr ||
        globals.players[0]->model->Mat == nullptr || button->bound.mat == nullptr)
    {
        return false;
    }
    xVec3 local;
    xMat4x3ToLocal(&local, button->bound.mat, &globals.players[0]->model->Mat->pos);
    // Dropping the height lets a player who stands on the upper face count as inside. A local
    // position of (0.5, 3, 0) is tested as (0.5, 0, 0) and lies within a box from -1 to 1 on each
    // axis.
    local.y = 0.0f;
    const xBox& b = button->bound.box.box;
    return local.x >= b.lower.x && local.x <= b.upper.x && local.y >= b.lower.y && local.y <= b.upper.y &&
           local.z >= b.lower.z && local.z <= b.upper.z;
}

// The entity's callbacks take an xEnt, so this one and the two after it cast and pass the call on.
void UpdateCB(xEnt* ent, xScene* sc, f32 dt)
{
    zEntButton_Update(AsButton(ent), sc, dt);
}

void MoveCB(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame)
{
    zEntButton_Move(AsButton(ent), sc, dt, frame);
}

void RenderCB(xEnt* ent)
{
    zEntButton_Render(AsButton(ent));
}
} // namespace

void zEntButtonRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("BUTN"), s_buttonSchema);
}

// This form and the next differ in how they find the asset's size; both end in the form that takes
// it.
void zEntButton_Init(void* button, void* asset)
{
    zEntButton_Init(static_cast<_zEntButton*>(button), static_cast<xEntAsset*>(asset), zPropTableAssetSize(asset));
}

void zEntButton_Init(_zEntButton* button, xEntAsset* asset)
{
    zEntButton_Init(button, asset, zPropLinkedAssetSize(asset, k_BUTTON_ASSET_LINKS));
}

void zEntButton_Init(_zEntButton* button, xEntAsset* asset, u32 assetSize)
{
    // Comes first because the lines below read the asset as far as its links. On false the button
    // stays as zPropInitBegin left it.
    if (!zPropInitBegin(button, asset, assetSize, eBaseTypeButton, k_BUTTON_ASSET_LINKS, "Button"))
    {
        return;
    }

    zEntInit(button, asset, xFourCC("BUTN"));
    button->basset = reinterpret_cast<zEntButtonAsset*>(reinterpret_cast<u8*>(asset) + k_BUTTON_ASSET_PRESSED_MODEL);
    // The pressed model is optional: while modelPressed is null, Render goes on drawing the
    // button's own model when it is down.
    if (button->basset->modelPressedInfoID != 0)
    {
        if (void* atomic = xSTFindAsset(button->basset->modelPressedInfoID))
        {
            button->modelPressed = xModelInstanceAlloc(static_cast<RpAtomic*>(atomic), button, 0, 0, nullptr);
        }
    }
    button->pflags |= k_XENT_IS_MOVING;
    button->chkby |= XENT_COLLTYPE_PLYR;
    button->penby |= XENT_COLLTYPE_PLYR;
    xASSERTMSG(!(button->pflags & k_XENT_HAS_GRAVITY), "!(ent->pflags & 0x04)");
    button->update = UpdateCB;
    button->move = MoveCB;
    button->render = RenderCB;
    button->eventFunc = zEntButtonEventCB;
    button->link = asset->base.linkCount
                       ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + k_BUTTON_ASSET_LINKS)
                       : nullptr;
    button->state = k_BUTTON_READY;
    button->oldState = k_BUTTON_READY;
    button->holdTimer = 0.0f;
    button->counter = button->basset->resetDelay;
    xEntReset(button);
    // Decided once, from the asset. When it is false the motion is left without its setup, which
    // is why the other methods ask before using it.
    button->usable = MotionAsset(button)->type == k_XENTMOTIONTYPE_MECH;
    if (!button->usable)
    {
        // The state logic follows the mechanism's phases: with another
        // motion it would read that motion's data.
        OSReport("Button 0x%08X (%s): motion type %u is no mechanism; the button never moves\n", button->id,
                 xSTAssetNameOrID(button->id), u32(MotionAsset(button)->type));
        return;
    }
    xEntMotionInit(&button->motion, button, MotionAsset(button));
    xEntMotionRun(&button->motion);
    // Starting from the mechanism's present phase keeps the first update from taking that phase
    // for a change.
    button->oldMotState = button->motion.mech.state;
}

void zEntButton_Setup(_zEntButton* button, xScene* sc)
{
    if (button == nullptr || button->basset == nullptr)
    {
        return;
    }
    zEntSetup(button);
    if (button->usable)
    {
        xEntMotionSetup(&button->motion, sc);
    }
}

// Brings the button back to ready with its motion stopped. The marks and the visibility are set
// after xEntReset so that they hold whatever it wrote, and the motion is set up anew before it is
// stopped.
void zEntButton_Reset(_zEntButton* button, xScene* sc)
{
    if (button == nullptr || button->basset == nullptr)
    {
        return;
    }
    xEntReset(button);
    if (button->usable)
    {
        xEntMotionInit(&button->motion, button, MotionAsset(button));
        xEntMotionReset(&button->motion, sc);
    }
    button->pflags |= k_XENT_IS_MOVING;
    button->penby |= XENT_COLLTYPE_PLYR;
    if (button->asset->flags & k_ENT_VISIBLE)
    {
        xEntShow(button);
    }
    button->chkby |= XENT_COLLTYPE_PLYR;
    BoundUpdateAtModel(button);
    button->state = k_BUTTON_READY;
    if (button->usable)
    {
        xEntMotionStop(&button->motion);
    }
    // Unlike any real value, so the next update handles ready as new.
    button->oldState = k_BUTTON_NO_STATE;
    button->oldMotState = 6;
}

// Taking a press from ready alone keeps a second one during the travel from setting counter back
// to 0 and so putting off the timed release.
void zEntButton_Press(_zEntButton* button)
{
    if (button->usable && button->state == k_BUTTON_READY)
    {
        button->state = k_BUTTON_PRESSING;
        button->counter = 0.0f;
    }
}

// Despite the name this begins the way back. The button becomes ready later, when Update sees the
// mechanism slide forth again.
void zEntButton_SetReady(_zEntButton* button)
{
    if (button->usable && button->state != k_BUTTON_READY)
    {
        button->state = k_BUTTON_RELEASING;
    }
}

// With buttonActFlags 0x0401 a mask of 0x0400 shares a bit and is taken, while 0x0002 shares none
// and is ignored. The state is not set here but when eEventPress reaches the event callback.
void zEntButton_Press(_zEntButton* button, u32 mask)
{
    if (button == nullptr || button->basset == nullptr || !button->usable)
    {
        return;
    }
    if ((button->basset->buttonActFlags & mask) != 0 && button->state == k_BUTTON_READY)
    {
        zEntEvent(button, eEventPress);
        PlaySound(button, "Button_press");
    }
}

// Has to be called repeatedly for as long as the holding lasts. The first call presses a ready
// button and later ones set hold, which Update clears again, so a hold button comes up once the
// calls stop.
void zEntButton_Hold(_zEntButton* button, u32 mask)
{
    if (button == nullptr || button->basset == nullptr || !button->usable)
    {
        return;
    }
    if ((button->basset->buttonActFlags & mask) == 0)
    {
        return;
    }
    if ((mask & k_BUTTON_BY_PLAYER) && !PlayerOnTop(button))
    {
        return;
    }
    if (button->state == k_BUTTON_READY)
    {
        zEntButton_Press(button, mask);
    }
    else
    {
        button->hold = 1;
    }
}

void zEntButton_Update(_zEntButton* button, xScene* sc, f32 dt)
{
    if (button == nullptr || button->basset == nullptr)
    {
        return;
    }
    // Render swaps the model pointer and not the matrix, so the pressed model needs a copy of the
    // button's matrix to appear in the same place.
    if (button->modelPressed != nullptr && button->model != nullptr && button->model->Mat != nullptr &&
        button->modelPressed->Mat != nullptr)
    {
        *button->modelPressed->Mat = *button->model->Mat;
    }
    xEntUpdate(button, sc, dt);
    if (!button->usable)
    {
        return;
    }

    const s32 phase = button->motion.mech.state;
    // A phase counts when it changes. During a release the mechanism at first still waits to
    // return while it runs, and handling that phase in each update would turn releasing back into
    // pressed.
    if (phase != button->oldMotState)
    {
        if (phase == k_XENTMECH_SLIDING_FORTH)
        {
            // Sliding forth after a release means that the cycle has come round and the button is
            // up. In a fresh press the state is pressing and stays so.
            if (button->state == k_BUTTON_RELEASING)
            {
                button->state = k_BUTTON_READY;
            }
        }
        else if (phase == k_XENTMECH_WAITING_TO_RETURN)
        {
            if (!xEntMotionIsStopped(&button->motion))
            {
                button->state = k_BUTTON_PRESSED;
            }
        }
        else if (phase == k_XENTMECH_SLIDING_BACK)
        {
            button->state = k_BUTTON_RELEASING;
        }
        button->oldMotState = phase;
    }

    // The motion follows changes of state, whether a phase above or an event since the last update
    // made them. Pressing runs it, pressed stops it at the bottom, releasing runs it again and
    // ready stops it at the top.
    if (button->state != button->oldState)
    {
        switch (button->state)
        {
        case k_BUTTON_READY:
            if (phase == k_XENTMECH_SLIDING_FORTH)
            {
                xEntMotionStop(&button->motion);
            }
            // A hold button reports its rise at the end of the travel, a press-and-reset button
            // (below) before it starts back. The event cannot begin another release, since
            // SetReady ignores a ready button.
            if (button->basset->actMethod == k_BUTTON_HOLD)
            {
                SendUnpress(button);
            }
            break;
        case k_BUTTON_PRESSING:
            xEntMotionRun(&button->motion);
            break;
        case k_BUTTON_PRESSED:
            xEntMotionStop(&button->motion);
            break;
        case k_BUTTON_RELEASING:
            // It waits out its delay, travels back and starts over.
            xEntMotionRun(&button->motion);
            break;
        default:
            break;
        }
        button->oldState = button->state;
    }

    if (button->basset->actMethod == k_BUTTON_PRESS_AND_RESET)
    {
        // The counter starts at the press and so includes the way down: with a resetDelay of 2 and
        // a travel of 0.5 seconds, the button stays down for about 1.5 more. With isReset 0 there
        // is no timed release.
        if (button->basset->isReset != 0 && button->state != k_BUTTON_READY)
        {
            button->counter += dt;
        }
        if (button->basset->isReset != 0 && button->counter > button->basset->resetDelay &&
            button->state == k_BUTTON_PRESSED)
        {
            SendUnpress(button);
        }
    }
    else if (button->basset->actMethod == k_BUTTON_HOLD)
    {
        if (button->hold == 0)
        {
            zEntButton_SetReady(button);
        }
    }
    else
    {
        xASSERTMSG(false, "Unknown button activation method");
    }

    // Cleared after the test above, so a caller that holds once per frame sets hold again before
    // the next test. A hold does not restart this window: one made with 0.1 seconds left lasts
    // about that long.
    button->holdTimer -= dt;
    if (button->holdTimer < 0.0f)
    {
        button->holdTimer = k_BUTTON_HOLD_TIME;
        button->hold = 0;
    }
}

void zEntButton_Move(_zEntButton* button, xScene* sc, f32 dt, xEntFrame* frame)
{
    if (!button->usable)
    {
        return;
    }
    // A carried button shifts both ends of its travel by the driver's step, which keeps the
    // travel's length. If the driver goes from x 10 to 12, ends at x 0 and 1 become 2 and 3. This
    // comes before xEntMotionMove so that the move starts from the shifted ends.
    if (button->driver != nullptr && button->driver->frame != nullptr)
    {
        if (button->driveInfo == nullptr)
        {
            const xEntFrame* df = button->driver->frame;
            xVec3 d = {df->mat.pos.x - df->oldmat.pos.x, df->mat.pos.y - df->oldmat.pos.y,
                       df->mat.pos.z - df->oldmat.pos.z};
            xEntMechData& m = button->motion.mech;
            m.original_position.x += d.x;
            m.original_position.y += d.y;
            m.original_position.z += d.z;
            m.destination_position.x += d.x;
            m.destination_position.y += d.y;
            m.destination_position.z += d.z;
        }
        else
        {
            static bool reported = false;
            if (!reported)
            {
                reported = true;
                OSReport("Buttons Support only driverMode 0 'translation only' (in param 1). Button Asset ID %x",
                         button->id);
            }
        }
    }
    xEntMotionMove(&button->motion, sc, dt, frame);
}

// Swaps the model pointer for the time of one xEntRender. The button's own model has to be put
// back at the end, because the update, the bound and the sounds go by button->model.
void zEntButton_Render(_zEntButton* button)
{
    if (button == nullptr || button->basset == nullptr)
    {
        return;
    }
    xModelInstance* own = button->model;
    if (button->state == k_BUTTON_PRESSED && button->modelPressed != nullptr)
    {
        if (own != nullptr)
        {
            // Sharing the light kit keeps the lighting from changing as the button goes down.
            button->modelPressed->LightKit = own->LightKit;
        }
        button->model = button->modelPressed;
    }
    else if (button->basset->actMethod == k_BUTTON_PRESS_AND_RESET && own != nullptr)
    {
        own->RedMultiplier = 1.0f;
        own->GreenMultiplier = 1.0f;
        own->BlueMultiplier = 1.0f;
    }
    if (button->collType != XENT_COLLTYPE_TRIG)
    {
        xEntRender(button);
    }
    button->model = own;
}

// Writes two bits after the entity's part, and Load has to read them in the same order. A
// releasing button leaves both clear, just as a ready one does.
void zEntButton_Save(_zEntButton* button, xSerial* s)
{
    zEntSave(button, s);
    s->Write_b1(button->state == k_BUTTON_PRESSED ? 1 : 0);
    s->Write_b1(button->state == k_BUTTON_PRESSING ? 1 : 0);
}

void zEntButton_Load(_zEntButton* button, xSerial* s)
{
    zEntLoad(button, s);
    s32 pressed = 0;
    s32 pressing = 0;
    s->Read_b1(&pressed);
    s->Read_b1(&pressing);
    if (pressed || pressing)
    {
        // It travels down again.
        button->state = k_BUTTON_PRESSING;
    }
}

s32 zEntButtonEventCB(xBase*, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeButton, "button && button->baseType == eBaseTypeButton");
    if (to == nullptr || to->baseType != eBaseTypeButton)
    {
        return 1;
    }
    _zEntButton* button = AsButton(static_cast<xEnt*>(to));
    if (button->basset == nullptr)
    {
        return 1;
    }
    // Replaces missing parameters, so the cases below can read p[0] without a test of their own.
    static const f32 zero[4] = {};
    const f32* p = param != nullptr ? param : zero;
    switch (event)
    {
    case eEventVisible:
    case eEventCollision_Visible_On:
    case eEventFastVisible:
        button->chkby |= XENT_COLLTYPE_PLYR;
        xEntShow(button);
        BoundUpdateAtModel(button);
        break;
    case eEventInvisible:
    case eEventCollision_Visible_Off:
    case eEventFastInvisible:
        button->chkby &= u8(~XENT_COLLTYPE_PLYR);
        xEntHide(button);
        break;
    case eEventDebugReset:
    case eEventReset:
        zEntButton_Reset(button, globals.sceneCur);
        break;
    case eEventToggle:
        if (!button->usable)
        {
            break;
        }
        // Any state but ready counts as down, even one still travelling. The event comes back to
        // this callback as eEventPress or eEventUnpress, and those cases change the state without
        // a sound.
        if (button->state != k_BUTTON_READY)
        {
            SendUnpress(button);
        }
        else
        {
            zEntEvent(button, button, eEventPress);
            PlaySound(button, "Button_press");
        }
        break;
    case eEventPress:
        zEntButton_Press(button);
        break;
    case eEventUnpress:
        zEntButton_SetReady(button);
        break;
    case eEventAnimPlay:
    case eEventAnimPlayLoop:
    case eEventAnimStop:
    case eEventAnimPause:
    case eEventAnimResume:
    case eEventAnimTogglePause:
    case eEventAnimPlayRandom:
    case eEventAnimPlayMaybe:
        zEntAnimEvent(button, event, p);
        break;
    case eEventSetUpdateDistance:
        zEntSetUpdateDistance(button, p[0]);
        break;
    case eEventLaunchShrapnel:
        zEntLaunchShrapnel(button, paramWidget);
        break;
    case eEventCameraCollideOff:
        zCollGeom_CamDisable(button);
        break;
    case eEventCameraCollideOn:
        zCollGeom_CamEnable(button);
        break;
    case eEventSetLightKit:
    {
        xLightKit* kit = paramWidget != nullptr ? xLightKit_Find(paramWidget) : nullptr;
        if (button->model != nullptr)
        {
            xModelSetLightKit(button->model, kit, p[0]);
        }
        if (button->modelPressed != nullptr)
        {
            xModelSetLightKit(button->modelPressed, kit, p[0]);
        }
        break;
    }
    default:
        DBprintf(DBML_VDBG, "zEntButton: Unknown event %d\n", s32(event));
        break;
    }
    return 1;
}
