/*
 * Runs an arena game for four riders on a set of rings that can tilt and drop away, depending on
 * the stage type. SceneSetup gathers and checks everything the game needs and sets ready only if
 * all of it is there; until then Update and Render do nothing. The Enter, Update and Exit hooks
 * then carry the game through instructions, countdown, play, stage end and game end. During play
 * each frame moves the rings first, then settles riders and pickups on them, and last tests for a
 * winner or a loss. The result travels to the stage end hooks in stageEndState and
 * stageEndSetupStage, so both have to be set before the switch of state.
 */
#include "zMiniGameMibOnBall.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMat.h"
#include "iMath.h"
#include "xMath.h"
#include "xModel.h"
#include "xPad.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zAssetAnimTable.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMiniGameManager.h"
#include "zMiniGameMibOnBallPlayer.h"
#include "zPad.h"
#include "zPlayerInput.h"
#include "zUIImage.h"

#include <cstdio>

using namespace zMiniGameMibOnBallTuning;

namespace zMiniGameMibOnBallTuning
{
// Change of zT per second while the arena tilts to one side: at 0.3 it takes about 3.3 seconds to
// get from level to a limit of 1.
f32 ZTACCEL = 0.3f;
// Scales the sine of zT into the tilt angle. As zT stays within -1..1, the default allows at most
// 0.4 * sin(1), about 0.34.
f32 ZTDEPTH = 0.4f;
} // namespace zMiniGameMibOnBallTuning

namespace
{
// The dispatcher, the spawn group and the first stage, then the links.
const xPKRSchemaStep s_gameSchema[] = {xPKRS_U32(3), xPKRS_Links(), xPKRS_End()};
// The dispatcher, time limit, pickup group, next stage and stage type.
const xPKRSchemaStep s_stageSchema[] = {xPKRS_U32(5), xPKRS_Links(), xPKRS_End()};

const char* const READY_TEX_NAMES[3] = {"HUD_ready_mg", "HUD_steady_mg", "HUD_go_mg"};
// Indexed by the number of active rings minus one, so the playing area shrinks as rings drop.
const f32 k_ARENA_RADIUS[7] = {4.7f, 6.8f, 8.15f, 9.5f, 11.0f, 12.2f, 13.6f};
constexpr f32 k_FRAME = 1.0f / 60.0f;

struct PickupRow
{
    const char* model;
    const char* sound;
    f32 activeTime;
};
// The row number is the pickup's type id: SceneSetup registers row i as type i, so reordering the
// rows changes the ids that riders receive.
const PickupRow k_PICKUPS[7] = {{"PU_life_mg", "SND_CHEESE", 0.0f},       {"PU_accelerate_mg", "SND_CHILI", 5.0f},
                                {"PU_freeze_mg", "SND_ICE", 5.0f},        {"PU_turbo_mg", "SND_TURBO", 5.0f},
                                {"PU_decelerate_mg", "SND_BANANA", 5.0f}, {"PU_freeze_trap_mg", "SND_TRAP", 5.0f},
                                {"PU_noturbo_mg", "SND_ROCKET", 5.0f}};

xBase* FindNamed(const char* name)
{
    return zSceneFindObject(xStrHash(name));
}

// The type is checked before the cast, so an object of another kind under this name gives null,
// the same as a missing one.
zUIImage* FindImage(const char* name)
{
    xBase* b = FindNamed(name);
    return b != nullptr && b->baseType == eBaseTypeUIImage ? static_cast<zUIImage*>(b) : nullptr;
}

// An id of 0 means no group and is not looked up.
xGroup* FindGroup(u32 id)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    return b != nullptr && b->baseType == eBaseTypeGroup ? static_cast<xGroup*>(b) : nullptr;
}

// The ring's model matrix: its place and rotation.
xMat4x3* RingMat(xEnt* e)
{
    return e != nullptr && e->model != nullptr ? e->model->Mat : nullptr;
}
} // namespace

zMiniGameMibOnBall* zMiniGameMibOnBallGet()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    // The game type is what justifies the downcast; while another mini-game is current the result
    // is null.
    return g != nullptr && g->gameType == MG_GAMETYPE_MIBONBALL ? static_cast<zMiniGameMibOnBall*>(g) : nullptr;
}

void zMiniGameMibOnBall::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMiniGameCreate<zMiniGameMibOnBall, zMiniGameAssetMibOnBall>(record, asset, assetSize);
}

void zMiniGameMibOnBall::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // Casting to the game type before void* yields the address of the whole object, even if its
    // xBase part does not lie at the start.
    Init(static_cast<void*>(static_cast<zMiniGameMibOnBall*>(&b)), &asset, (u32)assetSize);
}

// Makes nothing: SceneSetup expects the four riders to be in globals.players already.
void zMiniGameMibOnBall::CreatePlayers(xDynAsset*)
{
}

zMiniGameMibOnBall::zMiniGameMibOnBall(zMiniGameAssetMibOnBall* a) : zMiniGameBase(reinterpret_cast<zMiniGameAsset*>(a))
{
    gameType = MG_GAMETYPE_MIBONBALL;
    link = xBaseAssetLinks(a, sizeof(zMiniGameAssetMibOnBall));
}

zMiniGameAssetMibOnBallStage* zMiniGameMibOnBall::FindStage(u32 stageID)
{
    if (stageID == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    void* data = xSTFindAssetOfType(stageID, xFourCC("DYNA"), &size);
    auto* s = static_cast<zMiniGameAssetMibOnBallStage*>(data);
    // The order of the tests matters: the fixed part must be known to fit before the type and link
    // count are read from it, and only then can the size including the links be checked. The type
    // hash rejects other dynamic assets, which share the DYNA tag.
    if (s == nullptr || size < sizeof(zMiniGameAssetMibOnBallStage) ||
        s->head.type != xStrHash(zMiniGameAssetMibOnBallStage::type_name()) ||
        size < sizeof(zMiniGameAssetMibOnBallStage) + k_XBASE_LINK_SIZE * s->head.base.linkCount)
    {
        return nullptr;
    }
    return s;
}

f32 zMiniGameMibOnBall::GetArenaRadius() const
{
    // Out-of-range counts are clamped to the table: 0 active rings give 4.7 like a single ring, 7
    // or more give 13.6.
    const s32 i = activeSlices < 1 ? 0 : (activeSlices > 7 ? 6 : activeSlices - 1);
    return k_ARENA_RADIUS[i];
}

void zMiniGameMibOnBall::PlaySound(const char* name, const xVec3* pos) const
{
    const iSndGroupHandle g = xSndMgrGetSoundGroup(xStrHash(name));
    if (g != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(g, 0, pos);
    }
}

void zMiniGameMibOnBall::ShowImage(zUIImage* image, bool show) const
{
    if (image != nullptr)
    {
        zEntEvent(image, show ? eEventVisible : eEventInvisible);
    }
}

void zMiniGameMibOnBall::SceneSetup()
{
    displayInstructions = 1;
    displayInstructionsTimer = INSTRUCTIONS_TIME;
    ready = 0;
    // The base setup counts the players and enters the game start, whose
    // hook waits for the game to be ready.
    zMiniGameBase::SceneSetup();

    gameConfig = GetAsset();
    xASSERTMSG(gameConfig, "gameConfig");
    dispatcher = zSceneFindObject(gameConfig->dispatcherID);
    msgImage = FindImage("UI_MSG_IMAGE");
    uiYouLose = FindImage("UI_LOST");

    // Everything the game cannot run without; a level that lacks any of it
    // keeps an inert game.
    bool ok = true;
    const s32 n = globals.players.size();
    // A failed check only clears ok and lets the later checks run, so one load reports the other
    // missing objects too.
    if (n != k_PLAYERS)
    {
        xFAIL("(xglobals->players).size() == 4");
        ok = false;
    }
    for (s32 i = 0; ok && i < k_PLAYERS; i++)
    {
        zPlayer* p = globals.players[i];
        // The brain id makes the cast below valid, and the frame is required because
        // OnionCollisions writes to it without a test.
        if (p == nullptr || p->brain_id != eBrainType_Player_MG2_MibOnball || p->frame == nullptr)
        {
            xFAIL("Ball game: player %d is not a ball rider", (int)i);
            ok = false;
        }
        else
        {
            riders[i] = static_cast<zMiniGameMibOnBallPlayer*>(p);
        }
    }
    if (FindStage(gameConfig->firstStageID) == nullptr)
    {
        xFAIL("Ball game: no stage asset 0x%08x", gameConfig->firstStageID);
        ok = false;
    }
    xGroup* spawn = FindGroup(gameConfig->playerSpawnGroupID);
    xMat4x3 any{};
    // The matrix fetched here is thrown away; the call only proves that the group holds a marker
    // to spawn at.
    if (spawn == nullptr || !zMiniGameGroupMemberMat(spawn, 0, &any, true))
    {
        xFAIL("Ball game: no player spawn group with a marker");
        ok = false;
    }
    for (s32 i = 0; i < k_RINGS; i++)
    {
        char name[32];
        // The number in the name becomes the ring index, and that decides the drop order: the
        // highest index goes first and ring 0 stays for the whole stage.
        std::snprintf(name, sizeof(name), "ONION_OBJ_%d", (int)i);
        xBase* b = FindNamed(name);
        onionSlice[i].ent = b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
        onionSlice[i].state = ezMGOS_On;
        if (RingMat(onionSlice[i].ent) == nullptr)
        {
            xFAIL("Ball game: no ring entity %s", name);
            ok = false;
        }
    }
    if (msgImage == nullptr || uiYouLose == nullptr)
    {
        xFAIL("Ball game: no image UI_MSG_IMAGE or UI_LOST");
        ok = false;
    }
    if (!ok)
    {
        xFAIL("Ball game: required objects are missing; the game stays inert");
        return;
    }

    // The stage is set up twice. This pass, with firstTime true, comes before the pickup types are
    // added and the riders get their UI and balls; the pass below repeats the resets once all of
    // that is in place.
    StageSetup(gameConfig->firstStageID, true);
    if (currentStage == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < 7; i++)
    {
        pickups.AddType(i, 0.5f, k_PICKUPS[i].activeTime, xStrHash(k_PICKUPS[i].model), xStrHash(k_PICKUPS[i].sound));
    }
    static const char* const k_UI_PREFIX[k_PLAYERS] = {"UI_P1_", "UI_P2_", "UI_P3_", "UI_P4_"};
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        riders[i]->SceneSetupUI(k_UI_PREFIX[i]);
        riders[i]->SceneSetupBall(i);
        riders[i]->SceneSetupParticles(i);
    }
    // Has to be set before the GameStartEnter call below, which returns at once while ready is 0.
    ready = 1;
    StageSetup(gameConfig->firstStageID, false);
    stageWinner = gameWinner = nullptr;
    stageWinnerIdx = gameWinnerIdx = -1;
    // The game start the base setup entered before the game was ready.
    GameStartEnter();
}

// Puts rings, tilt, timers, pickups and riders back to the start of the given stage. An id that
// names no valid stage changes nothing, so the previous stage stays current.
void zMiniGameMibOnBall::StageSetup(u32 stageID, bool firstTime)
{
    zMiniGameAssetMibOnBallStage* stage = FindStage(stageID);
    xASSERTMSG(stage, "currentStage");
    if (stage == nullptr)
    {
        return;
    }
    currentStage = stage;
    xGroup* g = FindGroup(stage->pickupSpawnGroupID);
    xASSERTMSG(g, "pickupSpawnGroup");
    pickups.Setup(g, 2.0f, 10.0f, firstTime);
    stageTimer = stage->timeLimit;
    // One random bit picks state 0 or 2, so a tilting stage starts by leaning to one side and not
    // with the levelling state 1.
    tiltState = (xrand_RandomInt32() & 1) ? 0 : 2;
    tiltTimer = TILT_PERIOD;
    zT = 0.0f;
    activeSlices = k_RINGS;
    dropTimer = DROP_PERIOD;
    // DropStageUpdate may have lowered and hidden rings in the stage before, so each one is reset,
    // shown and marked as on again.
    for (zMiniGameOnion& o : onionSlice)
    {
        if (o.ent != nullptr)
        {
            xEntReset(o.ent);
            xEntShow(o.ent);
        }
        o.state = ezMGOS_On;
        o.stateTimer = 0.0f;
    }
    pickups.Reset();
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        if (zMiniGameMibOnBallPlayer* p = Player(i))
        {
            p->Reset();
            p->UpdateUI(0.0f);
        }
    }
}

void zMiniGameMibOnBall::Reset()
{
    zMiniGameBase::Reset();
}

void zMiniGameMibOnBall::Update(f32 dt)
{
    // The state machine in the base class does not advance for an inert game, so the play hooks
    // can rely on riders and stage being there.
    if (!ready)
    {
        return;
    }
    zMiniGameBase::Update(dt);
}

void zMiniGameMibOnBall::Render()
{
    if (ready)
    {
        pickups.Render();
    }
}

void zMiniGameMibOnBall::ShowMibsAndHUD()
{
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        if (zMiniGameMibOnBallPlayer* p = Player(i))
        {
            p->StartUIMarker();
            p->UpdateUI(0.0f);
            p->UpdateMarkerTimer(0.0f);
        }
    }
}

void zMiniGameMibOnBall::GameStartEnter()
{
    if (!ready)
    {
        return;
    }
    ShowMibsAndHUD();
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        // No null test is needed: ready is set only after all four riders were found.
        Player(i)->GameStartReset();
    }
    if (displayInstructions)
    {
        if (xBase* box = FindNamed("MG_INST_TEXTBOX"))
        {
            zEntEvent(box, eEventVisible);
        }
    }
}

void zMiniGameMibOnBall::GameStartUpdate(f32 dt)
{
    // The flag is cleared when the time runs out and set only in SceneSetup, so the instructions
    // appear once per scene and a later game start goes on at its first update.
    if (displayInstructions)
    {
        displayInstructionsTimer -= dt;
        if (displayInstructionsTimer <= 0.0f)
        {
            displayInstructions = 0;
            SwitchGameState(GAMESTATE_STAGE_START);
            if (xBase* box = FindNamed("MG_INST_TEXTBOX"))
            {
                zEntEvent(box, eEventInvisible);
            }
        }
    }
    else
    {
        SwitchGameState(GAMESTATE_STAGE_START);
    }
    OnionCollisions(k_FRAME);
}

// Begins the countdown with the first image and sound; StageStartUpdate steps through the rest.
void zMiniGameMibOnBall::ReadySteadyGo()
{
    prepScreenTimer = PREP_TIME;
    prepScreenTexIdx = 0;
    if (msgImage != nullptr)
    {
        msgImage->SetTexture(xStrHash(READY_TEX_NAMES[0]), false);
    }
    ShowImage(msgImage, true);
    PlaySound("SND_READY", nullptr);
}

void zMiniGameMibOnBall::StageStartEnter()
{
    ReadySteadyGo();
    OnionCollisions(k_FRAME);
}

void zMiniGameMibOnBall::StageStartUpdate(f32 dt)
{
    prepScreenTimer -= dt;
    if (prepScreenTimer <= 0.0f)
    {
        // The index goes from 0 to 1 for steady, 2 for go and 3 for the start of play, so the
        // countdown lasts about three times PREP_TIME.
        prepScreenTexIdx++;
        if (prepScreenTexIdx >= 3)
        {
            ShowImage(msgImage, false);
            SwitchGameState(GAMESTATE_GAME_PLAY);
        }
        else
        {
            PlaySound(prepScreenTexIdx == 1 ? "SND_STEADY" : "SND_GO", nullptr);
            if (msgImage != nullptr)
            {
                msgImage->SetTexture(xStrHash(READY_TEX_NAMES[prepScreenTexIdx]), false);
            }
            prepScreenTimer = PREP_TIME;
        }
    }
    OnionCollisions(k_FRAME);
}

void zMiniGameMibOnBall::GamePlayEnter()
{
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        if (zMiniGameMibOnBallPlayer* p = Player(i))
        {
            p->StartUIMarker();
        }
    }
}

// Moves zT, the tilt before scaling, between -1 and 1. A new state is drawn every TILT_PERIOD and
// may be the same as the old one: 0 leans towards -1, 1 levels out and 2 leans towards 1.
void zMiniGameMibOnBall::TiltStageUpdate(f32 dt)
{
    tiltTimer -= dt;
    if (tiltTimer <= 0.0f)
    {
        tiltTimer = TILT_PERIOD;
        tiltState = (s32)(xrand_RandomInt32() % 3);
    }
    const f32 a = ZTACCEL * dt;
    switch (tiltState)
    {
    case 0:
        // The step is clamped at the limit: at 60 frames a second a is 0.005, so -0.998 would
        // become -1.003 and is held at -1.
        zT = zT - a < -1.0f ? -1.0f : zT - a;
        break;
    case 1:
        // Levelling removes a share of the tilt and not a fixed amount, so it slows as it nears
        // zero: with a at 0.005, 0.8 becomes 0.796.
        zT -= zT * a;
        break;
    case 2:
        zT = zT + a > 1.0f ? 1.0f : zT + a;
        break;
    default:
        xFAIL("!\"Unknown tilt state\"");
        break;
    }
}

// Starts a new ring drop every DROP_PERIOD and moves each ring through its states: on, shaking,
// dropping, off.
void zMiniGameMibOnBall::DropStageUpdate(f32 dt)
{
    dropTimer -= dt;
    if (dropTimer <= 0.0f)
    {
        dropTimer = DROP_PERIOD;
        // The last ring is never dropped, which also keeps ring 0 available to GetOnionY as the
        // reference for the arena plane.
        if (activeSlices > 1)
        {
            // The count falls before it is used as an index: from 7 it becomes 6 and picks ring 6.
            // GetArenaRadius therefore shrinks from 13.6 to 12.2 as soon as the ring starts to
            // shake, before it falls.
            activeSlices--;
            zMiniGameOnion& o = onionSlice[activeSlices];
            o.state = ezMGOS_Shaking;
            o.stateTimer = SHAKE_TIME;
            xMat4x3* m = RingMat(o.ent);
            PlaySound("SND_RINGWARN", m != nullptr ? &m->pos : nullptr);
        }
    }
    for (zMiniGameOnion& o : onionSlice)
    {
        xMat4x3* m = RingMat(o.ent);
        switch (o.state)
        {
        case ezMGOS_On:
            if (o.ent != nullptr)
            {
                xEntShow(o.ent);
            }
            break;
        case ezMGOS_Shaking:
            if (m != nullptr)
            {
                // The random part lies in 0..1, so each frame moves the ring by -0.05 to +0.025.
                // The average is -0.0125, so the ring sinks a little while it shakes. The step is
                // per frame and does not depend on dt.
                m->pos.y += -0.05f + 0.075f * xrand_RandomUnitFloatLessThan1();
            }
            o.stateTimer -= dt;
            if (o.stateTimer <= 0.0f)
            {
                o.stateTimer = FALL_TIME;
                o.state = ezMGOS_Dropping;
                PlaySound("SND_RINGFALL", m != nullptr ? &m->pos : nullptr);
            }
            break;
        case ezMGOS_Dropping:
            if (m != nullptr)
            {
                m->pos.y -= FALL_SPEED * dt;
            }
            o.stateTimer -= dt;
            if (o.stateTimer <= 0.0f)
            {
                // Off is final within a stage; only StageSetup turns the ring on again.
                o.state = ezMGOS_Off;
            }
            break;
        case ezMGOS_Off:
            if (o.ent != nullptr)
            {
                xEntHide(o.ent);
            }
            break;
        default:
            xFAIL("!\"Unknown onion slice state\"");
            break;
        }
    }
}

// Sets pos->y to the height of the tilted arena below or above that point, by casting a ray
// straight down from SNAP_RAY_HEIGHT over it. Only the axes of ring 0 are used, not its position,
// so the plane always passes through the origin. The position is left alone if ring 0 has no
// matrix.
void zMiniGameMibOnBall::GetOnionY(xVec3* pos) const
{
    const xMat4x3* m = RingMat(onionSlice[0].ent);
    if (m == nullptr || pos == nullptr)
    {
        return;
    }
    // The plane through the origin spanned by ring 0's right and at axes.
    xVec3 n = {m->right.y * m->at.z - m->right.z * m->at.y, m->right.z * m->at.x - m->right.x * m->at.z,
               m->right.x * m->at.y - m->right.y * m->at.x};
    xVec3NormalizeSafe(n);
    const f32 d = 0.0f;
    const xVec3 start = {pos->x, pos->y + SNAP_RAY_HEIGHT, pos->z};
    const f32 denom = -n.y; // n . (0, -1, 0)
    // The ray runs parallel to a vertical plane and never meets it; this also avoids a division by
    // zero.
    if (denom == 0.0f)
    {
        return;
    }
    // With a level ring n is (0, -1, 0) and denom is 1, so t equals the start height and the new y
    // comes out as 0. If t is not positive, the plane lies at or above the start of the ray and
    // the height is kept.
    const f32 t = -(xVec3Dot(&n, &start) + d) / denom;
    if (t > 0.0f)
    {
        pos->y = pos->y + SNAP_RAY_HEIGHT - t;
    }
}

// Puts the riders on the arena plane. The argument is ignored, so callers may pass a fixed frame
// time. The other states call this as well, to keep riders on the surface outside of play.
void zMiniGameMibOnBall::OnionCollisions(f32)
{
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        zMiniGameMibOnBallPlayer* p = Player(i);
        if (p == nullptr)
        {
            continue;
        }
        xVec3 pos = p->frame->mat.pos;
        GetOnionY(&pos);
        p->frame->mat.pos = pos;
        if (p->model != nullptr && p->model->Mat != nullptr)
        {
            // The model has its own matrix, so it gets the new place too; otherwise it would
            // differ from the frame until something else copied it.
            p->model->Mat->pos = pos;
        }
    }
}

// Collects the contacts first and answers them afterwards, so that pushing one pair apart cannot
// affect which other pairs are found. Four riders form six pairs and each is recorded at most
// once, well within the 16 places.
void zMiniGameMibOnBall::PlayerCollisions(f32)
{
    bool tested[k_PLAYERS][k_PLAYERS] = {};
    zMoBPlayerCollision contacts[16];
    s32 count = 0;
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        for (s32 j = 0; j < k_PLAYERS; j++)
        {
            zMiniGameMibOnBallPlayer* a = Player(i);
            zMiniGameMibOnBallPlayer* b = Player(j);
            if (i == j || tested[i][j] || a == nullptr || b == nullptr || !a->IsActive() || !b->IsActive())
            {
                continue;
            }
            xVec3 d;
            xVec3Sub(&d, a->Pos(), b->Pos());
            const f32 len2 = xVec3Dot(&d, &d);
            if (xsqrt(len2) - CONTACT_DISTANCE >= 0.00001f)
            {
                continue;
            }
            // Two riders at almost the same spot have no usable direction between them, so the x
            // axis stands in and the division by a length near zero is avoided.
            xVec3 n = {1.0f, 0.0f, 0.0f};
            if (len2 >= 0.00001f)
            {
                xVec3SMul(&n, &d, 1.0f / xsqrt(len2));
            }
            const xVec3 va = a->GetForces().GetVelocity();
            // The normal points from b to a, so a negative product means that a is moving towards
            // b. If it is not, the pair stays untested and comes up again with the roles swapped,
            // which catches b running into a.
            if (xVec3Dot(&n, &va) < 0.0f && count < 16)
            {
                contacts[count++] = {a, b, n};
                // Marking both orders stops the same contact from being answered twice in a frame.
                tested[i][j] = tested[j][i] = true;
            }
        }
    }
    for (s32 c = 0; c < count; c++)
    {
        zMoBPlayerCollision& k = contacts[c];
        const xVec3 va = k.ballA->GetForces().GetVelocity();
        const xVec3 vb = k.ballB->GetForces().GetVelocity();
        xVec3 p;
        // The part of A's velocity along the normal, which is what the two riders exchange; the
        // sideways part of A's motion is kept.
        xVec3SMul(&p, &k.normal, xVec3Dot(&k.normal, &va));
        // A loses 1.2 times that part and B gains 0.8 times. With normal (1, 0, 0), A at -5 along
        // x and B at rest, A rebounds at +1 and B leaves at -4.
        const xVec3 newA = {va.x - p.x - 0.2f * p.x, va.y - p.y - 0.2f * p.y, va.z - p.z - 0.2f * p.z};
        const xVec3 newB = {vb.x + 0.8f * p.x, vb.y + 0.8f * p.y, vb.z + 0.8f * p.z};
        k.ballA->GetForces().SetCollisionVec(newA);
        k.ballB->GetForces().SetCollisionVec(newB);
        k.ballA->Depenetrate(k.ballB);
        PlaySound("SND_COLLISION", k.ballA->Pos());
        k.ballA->Rumble(1);
        k.ballB->Rumble(1);
    }
}

// One frame of play. The order counts: the rings move first, since riders and pickups are then
// placed on the new surface, and the outcome is tested last, when this frame's contacts and
// pickups have been applied.
void zMiniGameMibOnBall::GamePlayUpdate(f32 dt)
{
#ifdef X_DEBUG
    if (zMiniGameMibOnBallPlayer* first = Player(0))
    {
        if (first->pad != nullptr && first->pad->On(0x40000))
        {
            for (s32 i = 0; i < k_PLAYERS; i++)
            {
                Player(i)->DebugHacks();
            }
        }
    }
#endif
    // Type 0 is a still arena, 1 tilts, 2 drops rings and 3 does both.
    switch (currentStage != nullptr ? currentStage->stageType : 0)
    {
    case 0:
        break;
    case 1:
        TiltStageUpdate(dt);
        break;
    case 2:
        DropStageUpdate(dt);
        break;
    case 3:
        TiltStageUpdate(dt);
        DropStageUpdate(dt);
        break;
    default:
        xFAIL("!\"Unknown stage type\"");
        break;
    }

    xMat3x3 r;
    xMat3x3Euler(&r, 0.0f, 0.0f, ZTDEPTH * isin(zT));
    for (zMiniGameOnion& o : onionSlice)
    {
        if (xMat4x3* m = RingMat(o.ent))
        {
            // Only the axes are replaced; the position keeps the height that shaking and dropping
            // have given the ring.
            m->right = r.right;
            m->up = r.up;
            m->at = r.at;
        }
    }
    // The horizontal part of the up axis points downhill and grows with the tilt; on a level arena
    // it is zero.
    const xVec3 tilt = {r.up.x, 0.0f, r.up.z};
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        Player(i)->GetForces().SetArenaTiltVec(tilt, dt);
    }

    PlayerCollisions(dt);
    OnionCollisions(dt);

    pickups.Update(dt);
    // This pointer is written through below, which moves the pickup's place itself.
    xVec3* pp = pickups.GetAvailablePos();
    const f32 ra = GetArenaRadius();
    // A place outside the remaining rings is pulled in along its own direction to half the radius:
    // with a radius of 8.15, a place 10 units out ends up at 4.075. GetOnionY then puts it on the
    // tilted surface.
    if (xVec3Dot(pp, pp) > ra * ra)
    {
        xVec3 nrm;
        xVec3Normalize(&nrm, pp);
        xVec3SMul(pp, &nrm, 0.5f * ra);
    }
    GetOnionY(pp);
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        s32 type = -1;
        zMiniGameMibOnBallPlayer* p = Player(i);
        if (pickups.Test(p->Pos(), PICKUP_RADIUS, &type))
        {
            s32 idx = -1;
            // Test returns a type id while GetActiveTime takes an index into the type list, so the
            // id is searched for first.
            for (s32 t = 0; t < pickups.typeCount; t++)
            {
                idx = pickups.type[t].id == type ? t : idx;
            }
            p->ApplyPickup(type, pickups.GetActiveTime(idx));
        }
    }

    // Cleared every frame so that a won game leaves it at 0, which tells StageEndExit to set up no
    // further stage.
    stageEndSetupStage = 0;
    if (TestStageWinConditions(dt))
    {
        xASSERTMSG(stageWinner, "stageWinner");
        if (stageWinner != nullptr)
        {
            // Comes before the game test, which reads the number of stages this rider has won.
            stageWinner->StageWon();
        }
        if (TestGameWinConditions(dt))
        {
            // The end states are 0 for a won stage with another to follow, 1 for a won game and 2
            // for a loss.
            stageEndState = 1;
        }
        else
        {
            // A next stage that names no stage asset replays this one.
            const u32 next = currentStage->nextStageID;
            stageEndSetupStage = next != 0 && FindStage(next) != nullptr ? next : currentStage->head.base.id;
            stageEndState = 0;
        }
        SwitchGameState(GAMESTATE_STAGE_END);
    }
    else if (TestStageLoseConditions(dt))
    {
        // A loss goes back to the first stage, which StageEndExit sets up before the game end
        // state takes over.
        stageEndSetupStage = gameConfig->firstStageID;
        stageEndState = 2;
        SwitchGameState(GAMESTATE_STAGE_END);
        for (s32 i = 0; i < k_PLAYERS; i++)
        {
            Player(i)->GameStartReset();
        }
    }
}

// A stage is won only when a single rider is left and that rider is human. One human and one AI
// rider alive make two, so play goes on; a lone AI rider is no winner. Without a win the old stage
// winner is cleared.
bool zMiniGameMibOnBall::TestStageWinConditions(f32)
{
    s32 alive = 0;
    zMiniGameMibOnBallPlayer* human = nullptr;
    s32 humanIdx = -1;
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        zMiniGameMibOnBallPlayer* p = Player(i);
        if (p == nullptr || p->IsStageDead())
        {
            continue;
        }
        alive++;
        if (!p->IsAI())
        {
            human = p;
            humanIdx = i;
        }
    }
    if (human != nullptr && alive == 1)
    {
        stageWinner = human;
        stageWinnerIdx = humanIdx;
        return true;
    }
    stageWinner = nullptr;
    stageWinnerIdx = -1;
    return false;
}

bool zMiniGameMibOnBall::TestGameWinConditions(f32)
{
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        zMiniGameMibOnBallPlayer* p = Player(i);
        // More than three means that the fourth stage win takes the game.
        if (p != nullptr && !p->IsAI() && p->GetStagesWon() > 3)
        {
            gameWinner = p;
            gameWinnerIdx = i;
            return true;
        }
    }
    gameWinner = nullptr;
    gameWinnerIdx = -1;
    return false;
}

// True as soon as no human rider is alive, however many AI riders remain. With only AI riders it
// is therefore true from the first frame.
bool zMiniGameMibOnBall::TestStageLoseConditions(f32)
{
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        zMiniGameMibOnBallPlayer* p = Player(i);
        if (p != nullptr && !p->IsAI() && !p->IsStageDead())
        {
            return false;
        }
    }
    return true;
}

void zMiniGameMibOnBall::StageEndEnter()
{
    stageEndTimer = STAGE_END_TIME;
    switch (stageEndState)
    {
    case 0:
    case 1:
        if (stageWinner != nullptr)
        {
            stageWinner->DisplayWinnerIcon(true);
        }
        break;
    case 2:
        ShowImage(uiYouLose, true);
        break;
    default:
        xFAIL("!\"Unknown state\"");
        break;
    }
}

void zMiniGameMibOnBall::StageEndUpdate(f32 dt)
{
    OnionCollisions(k_FRAME);
    stageEndTimer -= dt;
    if (stageEndTimer <= 0.0f)
    {
        // Only state 0 leads to another countdown; a won game and a loss both go to the game end.
        SwitchGameState(stageEndState == 0 ? GAMESTATE_STAGE_START : GAMESTATE_GAME_END);
    }
}

void zMiniGameMibOnBall::StageEndExit()
{
    for (s32 i = 0; i < k_PLAYERS; i++)
    {
        if (zMiniGameMibOnBallPlayer* p = Player(i))
        {
            p->DisplayWinnerIcon(false);
        }
    }
    ShowImage(uiYouLose, false);
    // StageSetup resets the riders as well, so it waits until the winner icons and the lost image
    // have been hidden.
    if (stageEndSetupStage != 0)
    {
        StageSetup(stageEndSetupStage, false);
        stageEndSetupStage = 0;
    }
    // Repeats part of StageSetup for the path on which no stage was set up, so the tilt and the
    // ring count start afresh there too.
    tiltTimer = TILT_PERIOD;
    zT = 0.0f;
    activeSlices = k_RINGS;
}

// Tells the dispatcher named in the game asset that the mini-game is over; without one the event
// is not sent.
void zMiniGameMibOnBall::GameEndEnter()
{
    if (dispatcher != nullptr)
    {
        const f32 params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        zEntEvent(this, 0, dispatcher, eEventMiniGameEnd, params, nullptr, 0, FE_NO);
    }
}

void zMiniGameMibOnBall::GameEndUpdate(f32)
{
    OnionCollisions(k_FRAME);
}

// Picks a random marker of the spawn group. The result goes through a local matrix, so the
// caller's is left untouched when no marker is found.
void zMiniGameMibOnBall::SetRespawnPosition(xMat4x3* mat)
{
    xGroup* g = gameConfig != nullptr ? FindGroup(gameConfig->playerSpawnGroupID) : nullptr;
    xASSERTMSG(g, "playerSpawnGroup");
    xMat4x3 m{};
    if (mat != nullptr && zMiniGameGroupRandomMat(g, &m, true))
    {
        *mat = m;
    }
}

void zMiniGameMibOnBall::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    // The tweak menu keeps the names.
    static char accel[128];
    static char depth[128];
    // With the manager's prefix this gives MiniGame|MoB|ZTACCEL, so the manager's Exit can remove
    // the entry by that prefix. A null prefix leaves the first part empty.
    std::snprintf(accel, sizeof(accel), "%s|MoB|ZTACCEL", prefix != nullptr ? prefix : "");
    xDebugAddTweak(accel, &ZTACCEL, -1000.0f, 1000.0f, nullptr, nullptr, 0);
    std::snprintf(depth, sizeof(depth), "%s|MoB|ZTDEPTH", prefix != nullptr ? prefix : "");
    xDebugAddTweak(depth, &ZTDEPTH, -1000.0f, 1000.0f, nullptr, nullptr, 0);
#else
    (void)prefix;
#endif
}

// Each schema is registered under the hash of the asset's type name; FindStage compares a stage's
// type with that same hash.
void zMiniGameMibOnBallRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetMibOnBall::type_name()), s_gameSchema);
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetMibOnBallStage::type_name()), s_stageSchema);
}
