// The player entity: its action manager, control owners, events, the
// entity callbacks and the container.

#include "PlatformTest_mem.h"
#include "xAnim.h"
#include "xCutscene.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xScene.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zCombat.h"
#include "zCutsceneMgr.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Tests zPlayer and its action manager mostly through this log of calls. LogAction writes its id
// and the call's name here, and TestPlayer registers three such actions and records each damage
// request before passing it to zPlayer. The fixture builds that player on a fresh heap and clears
// the shared globals. A typical test resets the manager, clears the log, makes one call and
// compares the log; the event tests look at the recorded hits or the control bits instead. The
// last test creates the main character and checks its real action list.
std::vector<std::string> gLog;

// An action that writes every call it gets into the log.
class LogAction : public zPlayerAction
{
public:
    LogAction(u32 id, bool starts) : m_id(id), m_starts(starts) {}
    void AddTransitionsFrom(xAnimTable*, const char*, u16, f32, u32, u32) override {}
    u32 GetID() const override { return m_id; }
    void AddStates(xAnimTable* table) override
    {
        // The id is part of the state's name, so a test can name State0 and State1 as the two ends
        // of a transition.
        const std::string name = "State" + std::to_string(m_id);
        NewState(table, name.c_str(), 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
    }
    void AddActionTransitions(xAnimTable*) override {}
    void Reset() override
    {
        Log("Reset");
        // The manager picks no starting action by itself: its current id stays -1 until an action
        // makes itself current, as this one does from inside its own Reset.
        if (m_starts)
        {
            manager->SetCurrentAction(this);
        }
    }
    // std::to_string writes six decimals, so a step of 0.5 is logged as 0.500000, the form the
    // expected logs use.
    void BeginUpdate(f32 dt) override { Log("BeginUpdate " + std::to_string(dt)); }
    void Update(f32) override { Log("Update"); }
    void EndUpdate(f32) override { Log("EndUpdate"); }
    void Timestep(f32) override { Log("Timestep"); }
    void NotifyCollision(const xVec3&, const SphereCollisionResults&) override { Log("Notify"); }
    void CollisionResponse(const xVec3&, const SphereCollisionResults&, xVec3&) override { Log("Response"); }
    void Begin() override { Log("Begin"); }
    void End() override { Log("End"); }
    void Render() override { Log("Render"); }

private:
    void Log(const std::string& what) { gLog.push_back(std::to_string(m_id) + " " + what); }
    u32 m_id;
    bool m_starts;
};

// A player of three logging actions (action 1 starts) whose damage is logged.
class TestPlayer : public zPlayer
{
public:
    void InitActions() override
    {
        actionManager.Init(3);
        for (u32 i = 0; i < 3; i++)
        {
            // Each id equals the position at which the action is added, so GetAction(i) returns
            // the action with id i.
            actionManager.Add(this, new (xMemStaticType{}, 0, 0) LogAction(i, i == 1));
        }
    }
    bool Damage(const zCombatDamageInfo& info) override
    {
        // Recorded first, so a test sees the request whatever the base class then does with it.
        hits.push_back(info);
        // Hit points are a subclass's to take.
        if (combat != nullptr)
        {
            // Worked out in s32 and held at 0 before it is narrowed: 5 points less 7 damage gives
            // -2, which is stored as 0.
            const s32 hp = s32(combat->currentHitPoints) - info.damage;
            combat->currentHitPoints = s16(hp < 0 ? 0 : hp);
        }
        return zPlayer::Damage(info);
    }
    std::vector<zCombatDamageInfo> hits;
};

struct PlayerTest : ::testing::Test
{
    TestPlayer* player = nullptr;

    void SetUp() override
    {
        // The order matters: the arena and the heap must be there before anything below allocates
        // from them.
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(8);
        xAnimTempStateInit(8);
        // These globals outlast a test. A player left in the container would point into a heap
        // that is already gone.
        globals.players.empty();
        globals.cmgr = nullptr;
        globals.sceneCur = nullptr;
        gGameMode = eGameMode_Game;
        gGameState = 1;
        gPlayerTimeScale = 1.0f;
        gLog.clear();
        player = new (xMemStaticType{}, 0, 0) TestPlayer();
        // A base constructor cannot reach this class's InitActions, so it is this call that fills
        // the action manager as well as making the table.
        player->atbl = player->CreateAnimTable();
    }
    void TearDown() override
    {
        // The player lives on the test's heap, which goes without running
        // destructors: its host-side record of hits goes first.
        std::vector<zCombatDamageInfo>().swap(player->hits);
        // The globals let go of the player and the scene before the heap is given up.
        globals.players.empty();
        globals.cmgr = nullptr;
        globals.sceneCur = nullptr;
        xMemExit();
    }
    // The log from now on.
    void Mark() { gLog.clear(); }
};

using Log = std::vector<std::string>;
} // namespace

TEST_F(PlayerTest, ManagerHasNoCurrentActionUntilTheFirstReset)
{
    EXPECT_EQ(player->actionManager.GetCurrentActionID(), -1);
    player->actionManager.Reset();
    EXPECT_EQ(player->actionManager.GetCurrentActionID(), 1);
    // "1 Begin" comes before "2 Reset" because the manager resets in id order and action 1
    // switches from inside its Reset, before action 2 has its turn.
    EXPECT_EQ(gLog, (Log{"0 Reset", "1 Reset", "1 Begin", "2 Reset"}));
    // A second reset ends the current action before any action resets.
    Mark();
    player->actionManager.Reset();
    EXPECT_EQ(gLog, (Log{"1 End", "0 Reset", "1 Reset", "1 Begin", "2 Reset"}));
}

TEST_F(PlayerTest, ManagerCallsEveryActionInIdOrderBeforeTheCurrentOne)
{
    player->actionManager.Reset();
    const SphereCollisionResults contact{};
    xVec3 response{};
    struct Case
    {
        const char* name;
        // A plain function pointer is enough for lambdas that capture nothing, so the player, the
        // contact and the response come in as arguments.
        void (*run)(zPlayer*, const SphereCollisionResults&, xVec3&);
        Log expected;
    } cases[] = {
        {"begin update",
         [](zPlayer* p, const SphereCollisionResults&, xVec3&) { p->BeginUpdate(0.5f); },
         {"0 Timestep", "1 Timestep", "2 Timestep", "1 BeginUpdate 0.500000"}},
        {"collision",
         [](zPlayer* p, const SphereCollisionResults& c, xVec3& r) { p->CollisionResponse({}, c, r); },
         {"0 Notify", "1 Notify", "2 Notify", "1 Response"}},
        {"update", [](zPlayer* p, const SphereCollisionResults&, xVec3&) { p->Update(0.1f); }, {"1 Update"}},
        {"end update", [](zPlayer* p, const SphereCollisionResults&, xVec3&) { p->EndUpdate(0.1f); }, {"1 EndUpdate"}},
    };
    for (const Case& c : cases)
    {
        Mark();
        c.run(player, contact, response);
        EXPECT_EQ(gLog, c.expected) << c.name;
    }
}

TEST_F(PlayerTest, ActionTransitionSwitchesToTheDestinationStatesAction)
{
    player->actionManager.Reset();
    zPlayerAction* a0 = player->actionManager.GetAction(0);
    zPlayerAction* a1 = player->actionManager.GetAction(1);
    // Added through the action that owns the destination state, not the one being left.
    xAnimTransition* to0 = a0->AddActionTransition(player->atbl, "State1", "State0", nullptr, 10, 0.0f, 0, 0);
    xAnimTransition* to1 = a1->AddActionTransition(player->atbl, "State0", "State1", nullptr, 10, 0.0f, 0, 0);
    ASSERT_NE(to0, nullptr);
    EXPECT_EQ(to0->Callback, &zPlayerAction::ActionChange);

    Mark();
    // Called by hand with null for the other arguments: the transition alone decides, and its
    // destination State0 belongs to action 0.
    zPlayerAction::ActionChange(to0, nullptr, nullptr);
    EXPECT_EQ(player->actionManager.GetCurrentActionID(), 0);
    EXPECT_EQ(gLog, (Log{"1 End", "0 Begin"}));
    // Into a state of the current action: End, then Begin again.
    player->actionManager.SetCurrentAction(a1);
    // Cleared after the switch, so its own End and Begin do not count below.
    Mark();
    ASSERT_NE(to1, nullptr);
    // The source is State0 but the current action is already 1, which shows that the destination
    // is what counts.
    zPlayerAction::ActionChange(to1, nullptr, nullptr);
    EXPECT_EQ(gLog, (Log{"1 End", "1 Begin"}));
}

TEST_F(PlayerTest, ContainerRefusesAFifthPlayerAndForgetsAllWhenEmptied)
{
    // Five players for four places: the fifth push leaves the size at four and the earlier players
    // in place.
    zPlayer others[5]{};
    for (zPlayer& p : others)
    {
        globals.players.PushBack(&p);
    }
    struct Case
    {
        const xEnt* ent;
        // Besides the refused fifth, a player that was never added and a null pointer must both
        // give false.
        bool held;
    } cases[] = {{&others[0], true}, {&others[3], true}, {&others[4], false}, {player, false}, {nullptr, false}};
    EXPECT_EQ(globals.players.size(), MAX_PLAYERS_PER_SCENE);
    for (const Case& c : cases)
    {
        EXPECT_EQ(globals.players.IsPlayer(c.ent), c.held);
    }
    globals.players.empty();
    EXPECT_EQ(globals.players.size(), 0);
    EXPECT_FALSE(globals.players.IsPlayer(&others[0]));
}

TEST_F(PlayerTest, EventControlComesBackOnlyAtTheNextControlUpdate)
{
    player->HandleEvent(nullptr, eEventControlOff, nullptr, nullptr, 0);
    // This only notes that the event's hold may end. Update_Control does the release, so an off
    // and an on in the same frame still leave control off until then.
    player->HandleEvent(nullptr, eEventControlOn, nullptr, nullptr, 0);
    EXPECT_FALSE(player->IsControlOn());
    player->Update_Control();
    EXPECT_TRUE(player->IsControlOn());

    // The event owner gives back only its own bit.
    player->TurnControlOff(CONTROL_OWNER_INTERACTION);
    player->HandleEvent(nullptr, eEventControlOff, nullptr, nullptr, 0);
    player->HandleEvent(nullptr, eEventControlOn, nullptr, nullptr, 0);
    player->Update_Control();
    // Control is back only when no owner's bit is left. The event's bit is gone here, but the
    // interaction's bit still holds it off.
    EXPECT_EQ(player->GetControlOff(), u32(CONTROL_OWNER_INTERACTION));
    EXPECT_TRUE(zPlayer::AllControlOff() == false); // not in the container
    globals.players.PushBack(player);
    // Only players in the container are asked: it was empty a moment ago, which gave false, and
    // now its one player has a bit set.
    EXPECT_TRUE(zPlayer::AllControlOff());
    player->TurnControlOn(CONTROL_OWNER_INTERACTION);
    EXPECT_FALSE(zPlayer::AllControlOff());
}

TEST_F(PlayerTest, HitEventsDealTheirDamage)
{
    const f32 two[] = {2.0f};
    // Zero does not mean a hit without damage: it falls back to 1 point, just as missing
    // parameters do.
    const f32 zero[] = {0.0f};
    struct Case
    {
        u32 event;
        const f32* params;
        s32 damage;
        s32 source;
    } cases[] = {
        {eEventHit, two, 2, zHS_GENERAL},
        {eEventHit, zero, 1, zHS_GENERAL},
        {eEventHit, nullptr, 1, zHS_GENERAL},
        {eEventDamagePlayer, nullptr, 1, zHS_EVENT},
    };
    for (const Case& c : cases)
    {
        player->hits.clear();
        player->HandleEvent(nullptr, c.event, c.params, nullptr, 0);
        ASSERT_EQ(player->hits.size(), 1u);
        EXPECT_EQ(player->hits[0].damage, c.damage);
        // With no parameters the source follows the event: a plain hit is general, while the
        // damage event reports itself as the source.
        EXPECT_EQ(player->hits[0].source, c.source);
        EXPECT_EQ(player->hits[0].knockback.y, 1.0f);
    }
}

TEST_F(PlayerTest, DamageEventKeepsItsHitSourceInsideTheHitTables)
{
    struct Case
    {
        // Event parameters are floats, so the hit source arrives as one and has to become a table
        // index. 64 is the highest value kept.
        f32 source;
        s32 expected;
    } cases[] = {{0.0f, 0},          {12.0f, 12},       {64.0f, 64},        {65.0f, zHS_EVENT},
                 {-1.0f, zHS_EVENT}, {1e9f, zHS_EVENT}, {-0.5f, zHS_EVENT}, {__builtin_nanf(""), zHS_EVENT}};
    // The range has to be judged on the float itself: -0.5 would turn into a valid 0 when
    // converted, and NaN has no defined integer value at all.
    for (const Case& c : cases)
    {
        const f32 params[] = {3.0f, c.source};
        player->hits.clear();
        player->HandleEvent(nullptr, eEventDamagePlayer, params, nullptr, 0);
        ASSERT_EQ(player->hits.size(), 1u);
        EXPECT_EQ(player->hits[0].damage, 3);
        EXPECT_EQ(player->hits[0].source, c.expected) << c.source;
    }
}

TEST_F(PlayerTest, KillEventSparesADeadPlayer)
{
    zCombat combat{};
    combat.currentHitPoints = combat.maximumHitPoints = 5;
    player->combat = &combat;
    // The event deals all 5 points. TestPlayer takes them off the combat data, which leaves 0 and
    // makes the player dead for the second event.
    player->HandleEvent(nullptr, eEventKill, nullptr, nullptr, 0);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_EQ(player->hits[0].damage, 5);
    EXPECT_EQ(player->hits[0].source, zHS_EXPLOSION);
    EXPECT_TRUE(player->IsDead());
    player->HandleEvent(nullptr, eEventKill, nullptr, nullptr, 0);
    EXPECT_EQ(player->hits.size(), 1u);
    // The combat data is local to this test, so the player must not keep pointing at it.
    player->combat = nullptr;
}

TEST_F(PlayerTest, SetLightKitTakesOnlyALightKit)
{
    xModelInstance model{};
    player->model = &model;
    // Any other object named by level data is ignored.
    xBase notAKit{};
    // The kit comes in as the event's object argument. Neither a plain xBase nor null may reach
    // LightKit, which starts out null.
    player->HandleEvent(nullptr, eEventSetLightKit, nullptr, &notAKit, 0);
    EXPECT_EQ(model.LightKit, nullptr);
    player->HandleEvent(nullptr, eEventSetLightKit, nullptr, nullptr, 0);
    EXPECT_EQ(model.LightKit, nullptr);
    player->model = nullptr;
}

TEST_F(PlayerTest, ReadyCutsceneGetsOneLastUpdateAndNoRender)
{
    player->update = zPlayerUpdate;
    player->actionManager.Reset();
    // Set so that a missing Render can only be the cutscene's doing and not that of a hidden
    // player.
    player->SetFlag(k_ZPLAYER_VISIBLE, true);
    xCutscene csn{};
    zCutsceneMgr mgr{};
    mgr.csn = &csn;
    globals.cmgr = &mgr;
    csn.Ready = 1;
    auto updates = [] {
        size_t n = 0;
        for (const std::string& s : gLog)
        {
            // The comparison adds 1 for a match and 0 otherwise.
            n += s == "1 Update";
        }
        return n;
    };
    Mark();
    // Of three frames with the cutscene ready only the first still updates the action, and none of
    // them draws it.
    for (int frame = 0; frame < 3; frame++)
    {
        zPlayerUpdate(player, nullptr, 0.1f);
        zPlayerRender(player);
    }
    EXPECT_EQ(updates(), 1u);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "1 Render"), 0);
    // Once no cutscene is ready, updates and drawing come back.
    csn.Ready = 0;
    Mark();
    zPlayerUpdate(player, nullptr, 0.1f);
    zPlayerRender(player);
    EXPECT_EQ(updates(), 1u);
    globals.cmgr = nullptr;
}

TEST_F(PlayerTest, TimeScaleScalesThePlayersTimeStep)
{
    player->actionManager.Reset();
    struct Case
    {
        f32 scale;
        const char* seen;
    } cases[] = {{1.0f, "1 BeginUpdate 0.200000"}, {0.5f, "1 BeginUpdate 0.100000"}};
    for (const Case& c : cases)
    {
        gPlayerTimeScale = c.scale;
        Mark();
        zPlayerUpdate(player, nullptr, 0.2f);
        // The log holds the step after scaling: 0.2 at half speed arrives as 0.100000. The entry
        // is searched for because zPlayerUpdate leaves other calls in the log too.
        EXPECT_NE(std::find(gLog.begin(), gLog.end(), c.seen), gLog.end()) << c.scale;
    }
    gPlayerTimeScale = 1.0f;
}

TEST_F(PlayerTest, MenuSceneResetsThePlayerWithoutControl)
{
    zScene scene{};
    struct Case
    {
        u32 sceneID;
        bool control;
    } cases[] = {{xFourCC("MNUS"), false}, {xFourCC("DE01"), true}};
    for (const Case& c : cases)
    {
        scene.sceneID = c.sceneID;
        globals.sceneCur = &scene;
        // Reset goes by the id of globals.sceneCur, so the scene is set first. The second row also
        // shows that a normal scene gives back the control the menu scene took.
        player->Reset();
        EXPECT_EQ(player->IsControlOn(), c.control);
        // Neither reset leaves a release waiting, so in the menu scene control stays off until an
        // event asks for it.
        EXPECT_EQ(player->controlOnEvent, 0u);
        EXPECT_EQ(player->actionManager.GetCurrentActionID(), 1);
    }
    // Until a control-on event and the next control update.
    scene.sceneID = xFourCC("MNUS");
    player->Reset();
    player->HandleEvent(nullptr, eEventControlOn, nullptr, nullptr, 0);
    player->Update_Control();
    EXPECT_TRUE(player->IsControlOn());
    globals.sceneCur = nullptr;
}

TEST_F(PlayerTest, MainCharacterHasItsActionSlotsAndStartsInIdle)
{
    // Creates a second player beside the fixture's own. That one was never put in the container,
    // so the new one is alone there, at index 0.
    xAnimTable* table = zNiloPlayerCreate(15);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(globals.players.size(), 1);
    zPlayer* nilo = globals.players[0];
    EXPECT_EQ(nilo->brain_id, 15);
    EXPECT_EQ(nilo->index, 0);
    EXPECT_EQ(nilo->actionManager.GetListSize(), k_ZNILOPLAYER_ACTIONS);
    for (u32 id = 0; id < k_ZNILOPLAYER_ACTIONS; id++)
    {
        // Actions are fetched by id through GetAction, so each slot must hold the action that
        // reports that same id.
        EXPECT_EQ(nilo->actionManager.GetAction(id)->GetID(), id);
    }
    ASSERT_NE(xAnimTableGetState(table, "Idle01"), nullptr);
    // The state carries its owning action, here the one in slot 0, which is also the one current
    // after the reset below.
    EXPECT_EQ(xAnimTableGetState(table, "Idle01")->CallbackData, nilo->actionManager.GetAction(0));
    nilo->atbl = table;
    nilo->actionManager.Reset();
    EXPECT_EQ(nilo->actionManager.GetCurrentActionID(), 0);
}
