/*
 * Runs the player entity from asset set-up through frame updates, events and drawing to the
 * unloading of its data. The engine calls plain functions stored on the entity; these cast it back
 * to zPlayer and call its methods, which pass most frame work to actionManager. The Default
 * methods hold the common frame steps: input first, then timers and movement effects, then the
 * final movement delta. Whether control is off, a pending return of control and the cutscene flag
 * decide what a frame may do. Player packs are loaded above a pushed memory base and dropped
 * together by popping it.
 */
#include "zPlayer.h"

#include "iDraw.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntCollide.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xLight.h"
#include "xMat.h"
#include "xLightKit.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xRand.h"
#include "xString.h"
#include "xSndMgr.h"
#include "xRenderState.h"
#include "xScene.h"
#include "xScrFx.h"
#include "xSettings.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zCheats.h"
#include "zCombat.h"
#include "zConfig.h"
#include "zCutsceneMgr.h"
#include "xCutscene.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHud.h"
#include "zPad.h"
#include "zScene.h"
#include "zTalkBox.h"

#include <cmath>
#include <cstring>

f32 gPlayerTimeScale = 1.0f;

namespace
{
bool sDrawLorez = false;
// Memory base pushed by zPlayerLoadVEP and popped by zPlayerUnloadVEP; -1 means that none is
// waiting to be popped.
s32 sMemDepthJustVEPStartPlayer = -1;
bool sTimeScaleTweakAdded = false;

constexpr u32 k_LIGHTKIT_TAG = xFourCC("TIKL");
constexpr u32 k_ENT_ASSET_LINK_SIZE = 32;

// A tag as four characters of text.
void TagText(u32 tag, char (&out)[5])
{
    // The empty text matters: zPlayerUnloadVEP takes a slot whose first character is zero as
    // having nothing to unload.
    if (tag == 0)
    {
        out[0] = '\0';
        return;
    }
    // The top byte comes first, so 0x504C5952 becomes "PLYR".
    out[0] = char(tag >> 24);
    out[1] = char(tag >> 16);
    out[2] = char(tag >> 8);
    out[3] = char(tag);
    out[4] = '\0';
}

// An unchecked downcast: the entity must really be the base part of a zPlayer, which holds for the
// callbacks because Init installs them on the player itself.
zPlayer* AsPlayer(xEnt* ent)
{
    return static_cast<zPlayer*>(static_cast<zEnt*>(ent));
}

void BoundUpdateCB(xEnt* ent, xVec3* pos)
{
    AsPlayer(ent)->BoundUpdate(pos);
}

// The events' hits carry no direction: knockback up, no location.
zCombatDamageInfo EventHit(xBase* from, s32 damage, s32 source)
{
    zCombatDamageInfo info{};
    info.from = from;
    info.damage = damage;
    info.source = zHitSource(source);
    info.knockback = xVec3{0.0f, 1.0f, 0.0f};
    return info;
}
} // namespace

u32 zPlayerAssetLightKitID(const xEntAsset* asset, u32 assetSize)
{
    if (asset == nullptr || assetSize < sizeof(xEntAsset))
    {
        return 0;
    }
    // The light-kit word follows the links, so three links put it 96 bytes past the entity record.
    // The sum is done in 64 bits so that a large link count cannot wrap and pass the size test
    // below.
    const u64 at = u64(sizeof(xEntAsset)) + u64(asset->base.linkCount) * k_ENT_ASSET_LINK_SIZE;
    if (at + sizeof(u32) > assetSize)
    {
        return 0;
    }
    u32 id = 0;
    // Copied bytewise because the word's offset depends on the data and need not suit a direct u32
    // read.
    std::memcpy(&id, reinterpret_cast<const u8*>(asset) + at, sizeof(id));
    return id;
}

// Only the leading tag is checked, not the contents after it. The size test guarantees the four
// bytes that are read.
bool zPlayerIsLightKit(const void* data, u32 size)
{
    if (data == nullptr || size < sizeof(u32))
    {
        return false;
    }
    u32 tag = 0;
    std::memcpy(&tag, data, sizeof(tag));
    return tag == k_LIGHTKIT_TAG;
}

// The range test is negated so that NaN also ends up as zHS_EVENT. A value in range is cut to a
// whole number: 12.7 gives 12, while -1 and 65 give zHS_EVENT.
s32 zPlayerEventHitSource(f32 param)
{
    // Level data may name any number; only 0..64 index the hit tables.
    if (!(param >= 0.0f && param < f32(k_ZPLAYER_HIT_SOURCES)))
    {
        return zHS_EVENT;
    }
    return s32(param);
}

// This layout has to agree with zPlayerAssetLightKitID, which finds the same trailing word by its
// offset.
void zPlayerRegisterSchemas()
{
    // The entity record, its links, then the light-kit word.
    static const xPKRSchemaStep schema[] = {xPKRS_Array(1, xEntAssetSchema), xPKRS_Links(), xPKRS_U32(1), xPKRS_End()};
    xPKRSchemaRegister(xFourCC("PLYR"), schema);
}

// ---- construction and set-up -----------------------------------------------------

zPlayer::zPlayer()
{
    // Clears the zEnt part only, after the base and member constructors have run, so values they
    // put in that part are lost. zPlayer's own members need their own set-up, as the frame times
    // get below.
    std::memset(static_cast<zEnt*>(this), 0, sizeof(zEnt));
    update_dt = last_update_dt = SECS_PER_VBLANK;
}

xAnimTable* zPlayer::CreateAnimTable()
{
    xAnimTable* table = xAnimTableNew("Player", 3);
    if (table == nullptr)
    {
        return nullptr;
    }
    // AddStates also initialises actionManager, so it has to run before the manager is asked for
    // its transitions.
    AddStates(table);
    actionManager.AddTransitions(table);
    return table;
}

void zPlayer::AddStates(xAnimTable* table)
{
    InitActions();
    actionManager.AddStates(table);
}

void zPlayer::AddTransitions(xAnimTable*)
{
}

void zPlayer::InitActions()
{
    actionManager.Init(0);
}

void zPlayer::Init(xEntAsset* a)
{
    // The flags are cleared before the first SetFlag; doing it later would drop the focus and
    // human flags set below.
    zPlayerFlags = 0;
    // There may be no free pad. The player is then set up all the same, with pad left null and the
    // input not bound to one.
    pad = zPad::GetUnusedPad(false);
    if (pad != nullptr)
    {
        playerInput.SetPad(pad);
    }
    SetFlag(k_ZPLAYER_CAMERA_FOCUS | k_ZPLAYER_HUMAN, true);

    zEntInit(this, a, xFourCC("PLYR"));
    chkby |= 0x1C;
    idleAnimationTimer = 0.0f;

    u32 assetSize = 0;
    // Looked up for its size alone, which bounds the search for the light-kit word behind the
    // links.
    xSTFindAsset(a->base.id, &assetSize);
    parametersSize = 0;
    parameters = zEntGetModelParams(a->modelInfoID, &parametersSize);
    ParseIni();

    // The light kit named after the asset's links, when it is one.
    const u32 kitID = zPlayerAssetLightKitID(a, assetSize);
    if (kitID != 0)
    {
        u32 kitSize = 0;
        void* kitData = xSTFindAsset(kitID, &kitSize);
        if (zPlayerIsLightKit(kitData, kitSize))
        {
            xLightKit* kit = xLightKit_Find(kitData);
            // A model can be a chain of instances, and the kit goes on all of them. If no kit is
            // found the loop ends at once and the present lighting stays.
            for (xModelInstance* m = model; m != nullptr && kit != nullptr; m = m->Next)
            {
                m->LightKit = kit;
            }
        }
        else
        {
            DBprintf(DBML_WARN, "Player: light kit 0x%08x is not a light kit; ignored\n", kitID);
        }
    }
    for (xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        m->Flags |= 3;
    }

    hirezModel = model;
    // Both pointers name the same model, so UseLorezModel returns early and changes nothing,
    // whatever the tweak says.
    lorezModel = hirezModel;
    if (lorezModelID != 0)
    {
        // Low-detail models come with the model-info data of later player
        // kinds; none is loaded here.
        xFAIL("lorezModel");
    }

    SetFlag(k_ZPLAYER_COLLISION_ON | k_ZPLAYER_VISIBLE, true);
    xBaseEnable(this);
    xEntShow(this);
    pflags &= ~0x04;
    if (collis != nullptr)
    {
        collis->chk &= 0x04;
    }

    // These five pointers are how the engine reaches the player. Reset sets update, move and
    // render again, so a temporary replacement of those three does not outlive a reset.
    render = zPlayerRender;
    update = zPlayerUpdate;
    eventFunc = zPlayerEventCB;
    bupdate = BoundUpdateCB;
    move = zPlayerMove;

    idleSoundTimer = 5.0f + 5.0f * xurand();
    update_dt = last_update_dt = SECS_PER_VBLANK;

    InitHitSoundsMap();
    mblur_setup();
}

void zPlayer::SceneSetup()
{
    SetupTweaks();
}

void zPlayer::SetupTweaks()
{
    xDebugAddTweak("Debugging Options|Player|Draw Lorez", &sDrawLorez, nullptr, nullptr, 0);
    xDebugAddTweak("Player|LEDGE_UP_BIAS", &LEDGE_UP_BIAS, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|LEDGE_DOWN_BIAS", &LEDGE_DOWN_BIAS, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|LEDGE_FORWARD_BIAS", &LEDGE_FORWARD_BIAS, 0.0f, 10.0f, nullptr, nullptr, 0);
    actionManager.AddTweaks();
}

void zPlayer::SceneEnter(zScene*)
{
}

void zPlayer::SceneExit(zScene*)
{
}

void zPlayer::BoundUpdate(xVec3*)
{
}

bool zPlayer::IsJumping()
{
    return false;
}

void zPlayer::ParseIni()
{
}

void zPlayer::Reset()
{
    SetFlag(k_ZPLAYER_CUTSCENE_READY | k_ZPLAYER_WAS_RENDERED | k_ZPLAYER_WAS_UPDATED | k_ZPLAYER_DEFEATED, false);
    SetFlag(k_ZPLAYER_SETTLE_PASS | k_ZPLAYER_VISIBLE | k_ZPLAYER_USE_BASE_SPHERE | k_ZPLAYER_NAV_MESH_COLLISION, true);
    oldSlidePen = 0;
    SetFlag(k_ZPLAYER_FLOOR_COLLISION, false);

    for (zNPCAttackerData& d : npcAttacker)
    {
        d.npcAttackerTotal = 0;
        d.npcAttackerTotalLastFrame = 0;
    }
    roundRobinTimeOut = 0.0f;
    enemyKilledComboTimer = 0.0f;
    enemyKilledCombo = 0;

    trigLastFramePos = xVec3{1e38f, 0.0f, 0.0f};
    SetFlag(k_ZPLAYER_COLLISION_ON, true);
    predictCurrDir = xVec3{0.0f, 1.0f, 0.0f};
    predictCurrVel = 0.0f;

    update = zPlayerUpdate;
    move = zPlayerMove;
    render = zPlayerRender;

    // Health comes back on a first start, after a death or a lost chance,
    // not on a reset during play.
    const bool playing = gGameMode == eGameMode_Game && (gGameState == 1 || gGameState == 4 || gGameState == 5);
    if (!playing)
    {
        ResetHealth();
    }

    // Zero is what StartFrame and DefaultUpdate read as control being on. Clearing it here drops
    // whatever hold was in place, without going through TurnControlOn.
    controlOff = 0;
    controlOnEvent = 0;
    slide = 0;
    slideTimer = 0.0f;
    controlOffTimer = 0.0f;
    controlOnTime = 0.0f;
    cheatMode = 0;

    if (collis != nullptr)
    {
        collis->chk = 0x4E;
    }
    if (asset != nullptr)
    {
        // The entity reset comes before the yaw is applied. Only the yaw is taken from the asset;
        // the other two angles are zero, so the player starts upright.
        xEntReset(this);
        if (frame != nullptr)
        {
            const f32 yaw = asset->ang.x;
            xMat3x3Euler(&frame->mat, yaw, 0.0f, 0.0f);
        }
    }
    xEntDriveInit(&drv, this);
    drv.flags = 1;
    if (globals.sceneCur != nullptr && collis != nullptr)
    {
        xEntBeginCollide(this, globals.sceneCur, 0.0f);
    }

    // Goes back to the detailed model before the animation is restarted, so that the code below
    // works on the instance that will be in use.
    if (hirezModel != nullptr)
    {
        model = hirezModel;
    }
    if (model != nullptr && model->Anim != nullptr && atbl != nullptr && atbl->StateList != nullptr)
    {
        xAnimState* first = atbl->StateList;
        xAnimPlaySetState(model->Anim->Single, first, 0.0f);
        // The first state's entry hook is called by hand and its result is not used.
        if (first->BeforeEnter != nullptr)
        {
            first->BeforeEnter(model->Anim, first, model->Anim->Object);
        }
    }
    if (actionManager.GetListSize() != 0)
    {
        actionManager.Reset();
    }

    // This must come after controlOff was cleared above, or the hold would be lost. The pending
    // flag is cleared as well, so that Update_Control does not hand control straight back.
    if (globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MNUS"))
    {
        TurnControlOff(CONTROL_OWNER_EVENT);
        controlOnEvent = 0;
    }

    const xColor_tag black = g_BLACK;
    const xColor_tag clear = g_CLEAR;
    xScrFxFade(&black, &clear, 1.0f, 0);

    floorNorm = xVec3{0.0f, 1.0f, 0.0f};
    floor_bspTriangle = nullptr;
    currentIsNearLedgeValid = 0;
    mblur_reset();
}

// ---- per frame -------------------------------------------------------------------

void zPlayer::BeginUpdate(f32 dt)
{
    // Hands over to the action manager; the common steps of a frame are in the Default methods
    // below.
    actionManager.BeginUpdate(dt);
}

void zPlayer::Update(f32 dt)
{
    actionManager.Update(dt);
}

void zPlayer::EndUpdate(f32 dt)
{
    actionManager.EndUpdate(dt);
}

void zPlayer::Move(xScene* s, f32 dt, xEntFrame* f)
{
    actionManager.Move(s, dt, f);
}

void zPlayer::DefaultMove(xScene*, f32, xEntFrame*)
{
}

void zPlayer::CollisionResponse(const xVec3& dir, const SphereCollisionResults& results, xVec3& response)
{
    actionManager.CollisionResponse(dir, results, response);
}

void zPlayer::StartFrame(f32 dt, bool readInput)
{
    // With control off the input is cleared each time it would be read, so no old button or stick
    // state lingers. When readInput is false the input stays as it was.
    if (readInput)
    {
        if (controlOff != 0)
        {
            playerInput.Clear();
        }
        else
        {
            playerInput.Update(dt);
        }
    }
    // The old step has to be saved before it is overwritten. In the same way lastmat keeps the
    // placement from before this frame's movement.
    last_update_dt = update_dt;
    update_dt = dt;
    if (frame != nullptr)
    {
        lastmat = frame->mat;
    }
}

void zPlayer::DefaultBeginUpdate(f32 dt)
{
    // A frame of practically no length is skipped whole, so update_dt, last_update_dt and lastmat
    // keep the values of the last real frame.
    if (dt < 0.00001f)
    {
        return;
    }
    StartFrame(dt, true);
    Update_PlaySoundInIdleAnim(dt);
    Update_Prediction(dt);
    xEntBeginUpdate(this, globals.sceneCur, dt);
}

void zPlayer::DefaultUpdate(f32 dt)
{
    if (gCheats.chronos)
    {
        mblur_activate(1.0f, 0.05f);
    }
    EnemyKilledComboUpdate(dt);
    // Saves the present answer before SetEnemyIsNear can change it, so that the two flags can be
    // compared to see a change.
    SetFlag(k_ZPLAYER_NEAR_ENEMY_PREVIOUS, GetFlag(k_ZPLAYER_NEAR_ENEMY));
    // The flag bit marks the animation states that count towards the idle timer. One frame in a
    // state without it, or without an animation, sets the timer back to zero.
    if (model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr &&
        model->Anim->Single->State != nullptr && (model->Anim->Single->State->UserFlags & 0x2000000) != 0)
    {
        idleAnimationTimer += dt;
    }
    else
    {
        idleAnimationTimer = 0.0f;
    }
    // Render sets this pair of flags the other way round, so together they tell whether the player
    // was last updated or last drawn.
    SetFlag(k_ZPLAYER_WAS_RENDERED, false);
    SetFlag(k_ZPLAYER_WAS_UPDATED, true);
    if (!GetFlag(k_ZPLAYER_FLOOR_COLLISION))
    {
        fallingTime += dt;
    }
    else
    {
        fallingTime = 0.0f;
    }
    if (controlOffTimer > 0.0f)
    {
        controlOffTimer -= dt;
        if (controlOffTimer < 0.0f)
        {
            controlOffTimer = 0.0f;
        }
    }
    if (controlOff == 0)
    {
        controlOnTime += dt;
    }
    // Reactive props part for a player moving faster than a unit a second.
    if (frame != nullptr && dt > 0.0f)
    {
        const xVec3 d{frame->mat.pos.x - frame->oldmat.pos.x, frame->mat.pos.y - frame->oldmat.pos.y,
                      frame->mat.pos.z - frame->oldmat.pos.z};
        const f32 speed = d.length() / dt;
        if (speed > 1.0f)
        {
            // The rate rises from 0.3 at speed 1 to its cap of 1 at speed 4. Speed 2.5, for
            // example, gives 0.3 + 0.7 * 1.5 / 3 = 0.65.
            const f32 r = 0.3f + 0.7f * (speed - 1.0f) / 3.0f;
            reactiveAnimSpeed = r < 1.0f ? r : 1.0f;
            ReactiveAnimationCollision();
        }
    }
    // The ledge answer belongs to one frame's position, so it is marked stale here and has to be
    // worked out again.
    currentIsNearLedgeValid = 0;
    Update_MiscDamage(dt);
}

void zPlayer::DefaultEndUpdate(f32 dt)
{
    // Uses the scene that zPlayerUpdate stored in sc earlier in the same frame. It runs before the
    // delta is taken, so the delta includes any change of position it makes.
    xEntEndUpdate(this, sc, dt);
    if (frame != nullptr)
    {
        const xVec3& a = frame->mat.pos;
        const xVec3& b = frame->oldmat.pos;
        lastDeltaPos = xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
    }
    mblur_update(dt);
}

void zPlayer::Update_Control()
{
    // The control-on event only raises this flag; control itself returns here. A control-off event
    // that arrives in between clears the flag and so cancels the return.
    if (controlOnEvent != 0)
    {
        TurnControlOn(CONTROL_OWNER_EVENT);
        controlOnEvent = 0;
    }
}

bool zPlayer::GetCameraFocus() const
{
    // The override flag wins over everything else. Without it, a player not under human control
    // can also hold the focus, as long as cameraAIFocus is set.
    return (GetFlag(k_ZPLAYER_CAMERA_FOCUS) || (!Get_humanPlayer() && globals.cameraAIFocus != 0)) &&
           !GetFlag(k_ZPLAYER_CAMERA_OVERRIDE_FOCUS);
}

// ---- events ----------------------------------------------------------------------

s32 zPlayer::zPlayerEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID)
{
    if (to != nullptr)
    {
        AsPlayer(static_cast<xEnt*>(to))->HandleEvent(from, event, params, paramWidget, widgetID);
    }
    return 1;
}

void zPlayer::HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32)
{
    switch (event)
    {
    case eEventVisible:
    case eEventFastVisible:
        SetFlag(k_ZPLAYER_VISIBLE, true);
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        SetFlag(k_ZPLAYER_VISIBLE, false);
        break;
    case eEventControlOff:
    case eEventControlOffNoLetterbox:
    {
        // Has to be read before TurnControlOff changes the answer. A pending return counts as up,
        // because the control-on event has already shown the HUD by then.
        const bool hudWasUp = IsControlOn() || controlOnEvent != 0;
        TurnControlOff(CONTROL_OWNER_EVENT);
        controlOnEvent = 0;
        controlOffTimer = 1.0f;
        if (event == eEventControlOff)
        {
            xScrFxLetterbox(1);
        }
        if (gGameState != 6 && hudWasUp)
        {
            zHud::hide();
        }
        break;
    }
    case eEventControlOn:
    {
        // Must be worked out before the flag is raised. A second control-on event before
        // Update_Control finds the flag set and does not show the HUD again.
        const bool hudBack = !IsControlOn() && controlOnEvent == 0;
        controlOnEvent = 1;
        xScrFxLetterbox(0);
        if (hudBack)
        {
            zHud::show();
        }
        break;
    }
    case eEventKill:
        if (!IsDead())
        {
            // Death goes through Damage with the full hit points instead of writing the health
            // directly, so the usual handling of a hit takes place.
            Damage(EventHit(from, GetMaximumHitPoints(), zHS_EXPLOSION));
        }
        break;
    case eEventPlayerDeath:
        ztalkbox::end_conversation_all();
        break;
    case eEventHit:
    {
        s32 damage = 1;
        // A missing or zero parameter means one point of damage. Others are cut to whole numbers,
        // so 2.9 does 2.
        if (params != nullptr && params[0] != 0.0f)
        {
            damage = s32(params[0]);
        }
        Damage(EventHit(from, damage, zHS_GENERAL));
        break;
    }
    case eEventSetLightKit:
        // The parameter widget must be a light kit; level data may name
        // anything.
        if (paramWidget != nullptr && zPlayerIsLightKit(paramWidget, sizeof(u32)))
        {
            // The size passed to the test above is just that of the tag, so the tag alone decides
            // whether the widget is taken for a light kit.
            xLightKit* kit = xLightKit_Find(paramWidget);
            if (kit != nullptr && model != nullptr)
            {
                xModelSetLightKit(model, kit, params ? params[0] : 0.0f);
            }
        }
        else
        {
            DBprintf(DBML_WARN, "Player: SetLightKit without a light kit; ignored\n");
        }
        break;
    case eEventDamagePlayer:
        // Unlike eEventHit, a zero parameter stays zero here; one point is used only when there
        // are no parameters. The hit names no sender, and params needs two entries.
        Damage(EventHit(nullptr, params ? s32(params[0]) : 1, params ? zPlayerEventHitSource(params[1]) : zHS_EVENT));
        break;
    case eEventPlayerCameraFocusOff:
        SetFlag(k_ZPLAYER_CAMERA_OVERRIDE_FOCUS, true);
        break;
    case eEventPlayerCameraFocusOn:
        SetFlag(k_ZPLAYER_CAMERA_OVERRIDE_FOCUS, false);
        break;
    case eEventBlastDoorsOpening:
        // Taken and given back under the same owner; the two events must keep matching owners for
        // the hold to be released.
        TurnControlOff(CONTROL_OWNER_BLAST_DOORS);
        break;
    case eEventBlastDoorsOpened:
        TurnControlOn(CONTROL_OWNER_BLAST_DOORS);
        break;
    default:
        break;
    }
}

// ---- damage, health, checkpoints ---------------------------------------------------

bool zPlayer::IsDead()
{
    // A player without combat data counts as alive, although GetCurrentHitPoints reports 0 for it.
    return combat != nullptr && combat->currentHitPoints <= 0;
}

bool zPlayer::CanTakeDamage()
{
    return false;
}

void zPlayer::ResetHealth()
{
}

s32 zPlayer::GetCurrentHitPoints() const
{
    return combat != nullptr ? combat->currentHitPoints : 0;
}

s32 zPlayer::GetMaximumHitPoints() const
{
    return combat != nullptr ? combat->maximumHitPoints : 0;
}

void zPlayer::ResetStats()
{
    playStats = PlayerStats{};
}

void zPlayer::StoreCheckPoint(const zPlayerCheckPoint& cp)
{
    checkPoint = cp;
}

void zPlayer::Exit()
{
    // Clearing the pointer keeps a second call from releasing the pad twice. That happens when
    // zPlayerUnloadVEP runs after a separate zPlayerSceneExit.
    if (pad != nullptr)
    {
        pad->ReleasePad();
    }
    pad = nullptr;
    playerInput.Release();
}

void zPlayer::Save(xSerial*)
{
}

void zPlayer::Load(xSerial*)
{
}

const xVec3* zPlayer::GetFloorNormal()
{
    return &floor_normal;
}

bool zPlayer::IsFloorColliding()
{
    // The floor flag alone is not enough: it may remain from before collision was turned off.
    return GetFlag(k_ZPLAYER_FLOOR_COLLISION) && GetFlag(k_ZPLAYER_COLLISION_ON);
}

const xVec3* zPlayer::GetFloorPosition()
{
    return &floor_pos;
}

void zPlayer::SetEnemyIsNear(bool nearby)
{
    SetFlag(k_ZPLAYER_NEAR_ENEMY, nearby);
}

// ---- drawing ---------------------------------------------------------------------

void zPlayer::Render()
{
    // The bit is set first and cleared only once the player is known to be visible, so a hidden
    // player leaves with it set and without the rendered flag.
    flags |= 0x20;
    if (!Get_visible())
    {
        return;
    }
    flags &= ~0x20;
    SetFlag(k_ZPLAYER_WAS_RENDERED, true);
    SetFlag(k_ZPLAYER_WAS_UPDATED, false);
    UseLorezModel(sDrawLorez);
    xEntRender(this);
    actionManager.Render();
}

bool zPlayer::WasRendered() const
{
    return Get_wasRendered();
}

void zPlayer::PostRenderCleanup()
{
}

void zPlayer::RenderEffects()
{
    if (combat != nullptr)
    {
        combat->RenderEffectModel(this);
    }
}

void zPlayer::RenderCustomUI()
{
}

void zPlayer::UseLorezModel(bool lorez)
{
    xModelInstance* want = lorez ? lorezModel : hirezModel;
    if (want == nullptr || want == model)
    {
        return;
    }
    if (model != nullptr)
    {
        // The light kit and the animation move to the new instance, so that lighting and pose
        // carry on unbroken. The animation's pointer back to its model has to change too, and
        // model is replaced last because these lines still read the old one.
        want->LightKit = model->LightKit;
    }
    if (model != nullptr && model->Anim != nullptr)
    {
        model->Anim->ModelInst = want;
        want->Anim = model->Anim;
    }
    model = want;
}

void zPlayer::RenderTransparent(f32 alpha)
{
    UseLorezModel(sDrawLorez);
    if (model == nullptr || xModelCullGroup(model))
    {
        return;
    }
    f32 scaled = alpha * 255.0f;
    // Clamped before the cast, since converting a float outside the range of u8 is undefined. An
    // alpha of 0.5 gives 127.5 and ends as 127.
    scaled = scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled);
    const u8 a = u8(scaled);

    // Depth only first, so the see-through body hides its own far side.
    const u32 oldMask = iDrawGetFBMSK();
    // Setting all the mask bits blocks colour writes while depth is still written. The saved mask
    // goes back before the colour passes.
    iDrawSetFBMSK(0xFFFFFFFF, 0xFFFFFFFF, false);
    xModelRender(model);
    iDrawSetFBMSK(oldMask, 0xFFFFFFFF, false);

    // Draws the faces turned away first and those towards the viewer second, so that the near side
    // blends over the far side.
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLFRONT);
    for (xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        if (m->Flags & 0x1)
        {
            xModelSetMaterialAlpha(m, a);
            xModelRender(m);
        }
    }
    // Local lights are added for this pass alone and taken off again per instance. Materials are
    // reset only here, after their last use, and culling is left at back faces for whatever is
    // drawn next.
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, rwCULLMODECULLBACK);
    for (xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        if (m->Flags & 0x1)
        {
            xLightAddLocal(m);
            xModelSetMaterialAlpha(m, a);
            xModelRender(m);
            xModelResetMaterial(m);
            xLightRemoveLocal(m);
        }
    }
}

// ---- statics -----------------------------------------------------------------------

bool zPlayer::AllControlOff()
{
    // A scene without players has no control to take away.
    if (globals.players.size() == 0)
    {
        return false;
    }
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        // One player with control is enough for a false answer. Null entries are passed over, so a
        // list holding nothing else gives true.
        if (p != nullptr && p->IsControlOn())
        {
            return false;
        }
    }
    return true;
}

bool zPlayer::IsAnyCheating()
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        if (p != nullptr && p->IsCheating())
        {
            return true;
        }
    }
    return false;
}

// ---- entity callbacks ----------------------------------------------------------------

void zPlayerUpdate(xEnt* ent, xScene* scene, f32 dt)
{
    // Registered on the first update of any player and guarded by a file-wide flag, so more
    // players or later scenes do not add it again.
    if (!sTimeScaleTweakAdded)
    {
        sTimeScaleTweakAdded = true;
        xDebugAddTweak("Player|time_scale", &gPlayerTimeScale, 0.00001f, 100.0f, nullptr, nullptr, 0);
    }
    if (gPlayerTimeScale != 1.0f)
    {
        dt *= gPlayerTimeScale;
    }
    zPlayer* p = AsPlayer(ent);
    const zCutsceneMgr* cm = globals.cmgr;
    if (cm != nullptr && cm->csn != nullptr && cm->csn->Ready != 0)
    {
        // The first update that finds a cutscene ready still runs in full and sets the flag; later
        // ones stop here until the cutscene is gone. zPlayerRender skips drawing as long as the
        // flag is set.
        if (p->Get_cutsceneReady())
        {
            return;
        }
        p->SetFlag(k_ZPLAYER_CUTSCENE_READY, true);
    }
    else
    {
        p->SetFlag(k_ZPLAYER_CUTSCENE_READY, false);
    }
    // Must be set before the three calls, because DefaultEndUpdate reads it.
    p->sc = scene;
    p->BeginUpdate(dt);
    p->Update(dt);
    p->EndUpdate(dt);
}

void zPlayerRender(xEnt* ent)
{
    zPlayer* p = AsPlayer(ent);
    if (!p->Get_cutsceneReady())
    {
        p->Render();
    }
}

void zPlayerMove(xEnt* ent, xScene* scene, f32 dt, xEntFrame* frame)
{
    AsPlayer(ent)->Move(scene, dt, frame);
}

void zPlayerReset(zPlayer* player)
{
    if (player != nullptr)
    {
        player->Reset();
    }
}

// ---- player packages and scene hooks --------------------------------------------------

void zPlayerLoadVEP(u32 sceneID)
{
    u32 tags[9] = {};
    zConfig_getPlayers(sceneID, tags);
    globals.firstPlayerBrainID = 0;
    // Pushed before any pack is loaded, so that popping this base later releases what was
    // allocated above it.
    sMemDepthJustVEPStartPlayer = xMemPushBase();
    bool loaded[9] = {};
    const s32 count = zConfig_getPlayerCount(sceneID);
    for (s32 i = 0; i < count && i < 9; i++)
    {
        const u32 tag = zConfig_getPlayerTag(sceneID, i);
        TagText(tag, globals.playerTag[i]);
        s32 kind = zConfig_getPlayerEnumIdx(tag);
        // An unknown kind is treated as kind 0, which also keeps the index inside loaded[9].
        if (kind < 0 || kind >= 9)
        {
            kind = 0;
        }
        // Players of one kind share a pack: with kinds 2, 2, 5 the second player loads nothing. A
        // failed load leaves the entry false, so the next player of that kind tries again.
        if (!loaded[kind])
        {
            if (zSceneLoadPackFile(tag, 1, false, nullptr))
            {
                loaded[kind] = true;
            }
        }
    }
    globals.playerLoaded = 1;
}

void zPlayerSceneInit(u32 sceneID)
{
    const s32 first = zConfig_getPlayerEnum(sceneID, 0);
    if (first == 0)
    {
        globals.firstPlayerBrainID = 15;
    }
    else if (first == 1)
    {
        globals.firstPlayerBrainID = 16;
    }
    for (s32 i = 0; i < globals.players.size() && i < 9; i++)
    {
        TagText(zConfig_getPlayerTag(sceneID, i), globals.playerTag[i]);
    }
}

void zPlayerSceneExit()
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->Exit();
        }
    }
}

void zPlayerUnloadVEP()
{
    // The order matters: players give up their pads first, then their assets are unloaded, and the
    // memory base is popped last.
    zPlayerSceneExit();
    for (char* tag : globals.playerTag)
    {
        if (tag[0] != '\0')
        {
            DBprintf(DBML_DBG, "Unloading Player File %s...\n", tag);
            xSTUnLoadSceneMany(xFourCC(tag[0], tag[1], tag[2], tag[3]), 5);
            // Marks the slot as done, so a repeated call does not unload the same pack again.
            tag[0] = '\0';
        }
    }
    // Guards against popping when nothing was pushed, or popping the same base twice.
    if (sMemDepthJustVEPStartPlayer >= 0)
    {
        xMemPopBase(sMemDepthJustVEPStartPlayer);
    }
    sMemDepthJustVEPStartPlayer = -1;
    globals.players.empty();
    globals.playerLoaded = 0;
}

void zPlayer_StoreCheckPoint(const zPlayerCheckPoint* checkPoints, u32 initialCameraID)
{
    // The camera and sound effect are stored even when no player check points are given.
    globals.checkPoint.initCamID = initialCameraID;
    globals.checkPoint.sndEffect = xSndMgrGetEffect();
    if (checkPoints == nullptr)
    {
        return;
    }
    const s32 n = globals.players.size();
    // Entries match players by slot, so the array needs one for each slot up to the cap. A null
    // player leaves its entry unused but does not shift the others.
    for (s32 i = 0; i < n && i < k_ZSCENE_MAX_CHECKPOINT_PLAYERS; i++)
    {
        zPlayer* p = globals.players[i];
        if (p != nullptr)
        {
            p->StoreCheckPoint(checkPoints[i]);
        }
    }
}

// ---- calls of the core ------------------------------------------------------------

xEnt* zPlayerGetEnt(zPlayer* player)
{
    return player;
}

zPad* zPlayerGetPad(zPlayer* player)
{
    // The player must not be null here or in the wrappers below; of these free functions only
    // zPlayerReset checks.
    return player->pad;
}

bool zPlayerIsHuman(zPlayer* player)
{
    return player->Get_humanPlayer();
}

bool zPlayerIsDead(zPlayer* player)
{
    return player->IsDead();
}

bool zPlayerIsFloorColliding(zPlayer* player)
{
    return player->IsFloorColliding();
}

s32 zPlayerGetCollisionSpheres(zPlayer* player, const xSphere** spheres)
{
    return player->GetCollisionSpheres(spheres);
}

void zPlayerDamage(zPlayer* player, xBase* from, f32 damage, zHitSource source, const xVec3* knockback)
{
    zCombatDamageInfo info{};
    info.from = from;
    // Fractions are dropped, so 3.7 becomes 3. Without a knockback the value from the empty
    // initialisation stays.
    info.damage = s32(damage);
    info.source = source;
    if (knockback != nullptr)
    {
        info.knockback = *knockback;
    }
    player->Damage(info);
}
