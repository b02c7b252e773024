// The common behaviours on a test NPC type that builds them (no NPC type of
// the game does), interest pointers, cover points and the retreat to
// cover, one-liners and custom animated moves, and what their records
// refuse.

#include "NPCBTestSupport.h"
#include "../collision/NavMeshFixture.h"
#include "zNPCNavigate.h"
#include "xAnim.h"
#include "LogicFixture.h"
#include "xGroup.h"
#include "xMovePoint.h"
#include "xModel.h"
#include "xRand.h"
#include "zNPCCommonBehaviors.h"
#include "zNPCCover.h"
#include "zNPCCustomAV.h"
#include "zNPCInterestPointer.h"
#include "zNPCOneLiner.h"
#include "zNPCWidgets.h"
#include "zAnimCustom.h"

#include <algorithm>
#include <set>
#include "zScene.h"

#include <cmath>

using namespace npcbtest;

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

xMat4x3 Identity()
{
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    return m;
}

// The NPC class of the test type: it counts its idle effects.
class FxNPC : public zNPC::zNPCCommon
{
public:
    void InterestingIdleFX(u32 type) override
    {
        fxCalls++;
        fxType = type;
    }
    void ResetInterestingIdleFX() override { fxResets++; }
    s32 fxCalls = 0;
    s32 fxResets = 0;
    u32 fxType = 0;
};

// A behaviour NPC type with the common behaviours, standing in a base
// behaviour that logs, with an animated model.
struct TestNPC
{
    // `npc` is given the addresses of the members below, so a TestNPC must stay where it was made
    // and not be copied or moved after Make().
    FxNPC npc;
    LogBehavior base{"base"};
    xModelInstance inst{};
    xMat4x3 mat = Identity();
    xEntFrame frame{};
    xMemPool pool{};

    void Make(xAnimTable* table, const xVec3& pos, u32 id)
    {
        npc.id = id;
        npc.baseFlags = k_XBASE_ENABLED;
        npc.baseType = eBaseTypeNPC;
        // Added before the state machine is built, so the logging base heads the list and the
        // common behaviours follow it.
        npc.addBehavior(&base, -1);
        npc.BuildStateMachine();
        npc.SetDefaultAndEventStates();
        npc.manager.setDefaultBehavior(&base);
        // Room for three transients, enough for the blast test, which stacks two stuns.
        npc.manager.createTransientStack(3);
        mat.pos = pos;
        inst.Mat = &mat;
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        xAnimPoolAlloc(&pool, &npc, table, &inst);
        npc.model = &inst;
        // A copy taken now, so the position must be in `mat` before this line.
        frame.mat = mat;
        npc.frame = &frame;
        if (npc.navigation_behavior)
        {
            npc.navigation_behavior->reset();
        }
        // Comes after the model, animation and frame are attached, because it enters the default
        // behaviour, and that may start an animation or look at the position. The log is cleared
        // afterwards to hide that first entry.
        npc.manager.reset();
        Log().clear();
    }
    ~TestNPC()
    {
        // Navigation is taken down while model and frame are still attached. They are then
        // detached because, as later members, they are destroyed before `npc`.
        if (npc.navigation_behavior)
        {
            npc.navigation_behavior->remove();
        }
        npc.model = nullptr;
        npc.frame = nullptr;
    }
    // The behaviours, the walk on the mesh, then the animation, as the
    // NPC's update runs them.
    void Step(f32 dt = kDt)
    {
        npc.manager.update(dt);
        npc.MoveOnMesh(dt);
        xModelUpdate(&inst, dt);
    }
    behavior* Current() { return npc.manager.getCurrentBehavior(); }
    u32 AnimID() { return inst.Anim->Single->State->ID; }
};

// The NPCs walk on a flat mesh 40 x 40 round the origin.
struct Behaviours : NavMeshTest
{
    xAnimTable* table = nullptr;
    std::vector<std::string> reports;

    void SetUp() override
    {
        NavMeshTest::SetUp();
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        // Eight by eight cells of 5 units starting at -20, which covers -20 to 20 on both axes.
        NavMeshBuilder::Grid(v, t, -20, -20, 8, 8, 5);
        nav.AddSub(v, t);
        Activate();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        table = xAnimTableNew("test npc", 0);
        // The durations are what the tests measure against: 0.5 s for a taunt and 2 s for the
        // wait. Changing one here changes the expected times below.
        const struct
        {
            const char* name;
            u32 flags;
            f32 duration;
        } states[] = {{"NU_L_Nuke", 0x10, 1.0f}, {"SA_L_Taunt1", 0, 0.5f},    {"SA_L_Taunt2", 0, 0.5f},
                      {"BU_L_Wait01", 0, 2.0f},  {"SA_L_Walk01", 0x10, 1.0f}, {"IDLE", 0x10, 1.0f}};
        for (const auto& s : states)
        {
            if (std::string(s.name) == "NU_L_Nuke")
            {
                // The stun behaviour makes its own state, so the test runs with that state and not
                // with a copy of its settings. It still needs a file from the loop, like the
                // others.
                zNPC::zNPCCommonNukeTransient::create_anim_table(table);
            }
            else
            {
                xAnimTableNewState(table, s.name, s.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
            }
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            // The file has nothing but a length: time runs in it, which is all these tests look
            // at.
            f->Duration = s.duration;
            xAnimTableAddFile(table, f, s.name);
        }
        Log().clear();
    }
};
} // namespace

TEST_F(Behaviours, TheCommonStateMachineBuildsTheSixBehavioursOnceAndNukesThroughTheTransient)
{
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    std::vector<std::string> names;
    for (behavior_node* n = t.npc.manager.behaviorList.next; n; n = n->next)
    {
        names.push_back(n->data->getName());
    }
    // The logging base comes first because Make() adds it before building, so seven entries are
    // the base and six common behaviours.
    EXPECT_EQ(names, (std::vector<std::string>{"base", "zNPCCommonMoveToTransient", "zNPCCommonNukeTransient",
                                               "zNPCCommonAnimTest", "zNPCCommonPlayTaunt",
                                               "zNPCCommonPlayCustomTransient", "zNPCCommonInterestingIdle"}));
    t.npc.BuildStateMachine();
    s32 count = 0;
    for (behavior_node* n = t.npc.manager.behaviorList.next; n; n = n->next)
    {
        count++;
    }
    EXPECT_EQ(count, 7) << "a second build adds nothing";
    EXPECT_EQ(t.npc.manager.behaviorNuke, t.npc.nukeTransient);
}

TEST_F(Behaviours, ASecondBlastExtendsTheStunToTheLargerTimeAndTheFirstResumesWithItsOwn)
{
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    xVec3 centre{0, 0, 0};
    // The blast is centred on the NPC, inside the inner radius, so the full strength of 2 arrives
    // and becomes a stun of 2 s. The 90 steps of 1/60 s below use up 1.5 s and leave 0.5.
    t.npc.manager.nuke(nullptr, &centre, 2.0f, 10.0f, 20.0f);
    ASSERT_EQ(t.Current(), t.npc.nukeTransient);
    EXPECT_EQ(t.AnimID(), xStrHash("NU_L_Nuke"));
    for (s32 i = 0; i < 90; i++)
    {
        t.Step();
    }
    EXPECT_NEAR(t.npc.nukeTransient->nukeTimer, 0.5f, 1e-3f);
    const f32 animTime = t.inst.Anim->Single->Time;
    // The new strength of 1 is more than the 0.5 s left, so the timer rises to 1. The blast is
    // stacked as a second transient, while the stun animation runs on from where it was.
    t.npc.manager.nuke(nullptr, &centre, 1.0f, 10.0f, 20.0f);
    EXPECT_EQ(t.npc.manager.transientTotal, 2);
    EXPECT_NEAR(t.npc.nukeTransient->nukeTimer, 1.0f, 1e-3f);
    EXPECT_EQ(t.inst.Anim->Single->Time, animTime) << "the stun animation is not restarted";
    s32 frames = 0;
    // The frame limit keeps a stun that does not end from hanging the test; 600 frames are 10 s.
    while (t.npc.manager.transientTotal == 2 && frames < 600)
    {
        t.Step();
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 1.0f, 2 * kDt);
    EXPECT_EQ(t.npc.manager.transientTotal, 1);
    // The first stun takes its time from its own context again, not from what was left when the
    // second arrived, so the NPC is held for another 2 s.
    EXPECT_NEAR(t.npc.nukeTransient->nukeTimer, 2.0f, 2 * kDt) << "the first stun starts again with its 2 s";
    // `frames` goes on from the loop above: about 60 for the second stun and 120 for the first
    // stay well below 600.
    while (t.npc.manager.transientTotal > 0 && frames < 600)
    {
        t.Step();
        frames++;
    }
    EXPECT_EQ(t.Current(), &t.base);
}

TEST_F(Behaviours, TauntsOfNoneOrHalfAPlayPlayOnce)
{
    for (f32 plays : {0.0f, 0.5f, 1.0f, 2.0f})
    {
        TestNPC t;
        t.Make(table, {0, 0, 0}, 0x100);
        // The first parameter picks the taunt counting from 0, so 1 is SA_L_Taunt2; the second is
        // the number of plays.
        const f32 params[4] = {1.0f, plays, 0, 0};
        t.npc.systemEvent(nullptr, &t.npc, eEventNPCPlayTaunt, params, nullptr, 0);
        ASSERT_EQ(t.Current(), t.npc.playTauntState);
        EXPECT_EQ(t.AnimID(), xStrHash("SA_L_Taunt2"));
        // The speed varies between 0.8 and 1.2, so it is read back from the animation before the
        // expected time can be worked out.
        const f32 speed = t.inst.Anim->Single->CurrentSpeed;
        EXPECT_GE(speed, 0.8f);
        EXPECT_LE(speed, 1.2f);
        // Fewer than one play counts as one. Two plays of 0.5 s at speed 0.8 last 2 * 0.5 / 0.8 =
        // 1.25 s; none or half a play at speed 1 lasts 0.5 s.
        const f32 want = (plays < 1.0f ? 1.0f : plays) * 0.5f / speed;
        EXPECT_NEAR(t.npc.playTauntState->playTimer, want, 1e-4f) << plays;
    }
}

TEST_F(Behaviours, AMoveToWithoutAUsableTargetEndsAtOnceAfterItsReport)
{
    TestNPC t, other;
    t.Make(table, {0, 0, 0}, 0x100);
    other.Make(table, {5, 0, 0}, 0x101);
    // Two targets that cannot be used: none at all, and another NPC.
    for (xBase* target : {static_cast<xBase*>(nullptr), static_cast<xBase*>(&other.npc)})
    {
        zTransientNodeData d{};
        // Slot 0 of the context carries the walk animation and slot 2 the object to walk to.
        d.contextDataPtr[0] = zNPC::MoveToAnimData(xStrHash("SA_L_Walk01"));
        d.contextDataPtr[2] = target;
        std::string said = Printed([&] {
            t.npc.manager.PushTransient(t.npc.moveToTransient, &d);
            t.Step();
        });
#ifdef X_DEBUG
        // The wording is checked in debug builds only; that the transient ends and the NPC stays
        // put is checked in every build.
        EXPECT_NE(said.find(target ? "has been sent a MoveTo with another NPC as a target" : "entDest"),
                  std::string::npos)
            << said;
#endif
        EXPECT_EQ(t.Current(), &t.base) << "the transient ended";
        EXPECT_EQ(t.npc.GetPos().x, 0.0f) << "the NPC did not walk";
    }
}

TEST_F(Behaviours, AMoveToAMovePointEndsWithinHalfAUnitWhateverTheHeight)
{
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    xMovePoint point{};
    // The point hangs 3 units above the mesh. A distance that counted height could not get below
    // 3, so arriving shows that only x and z matter. The move point keeps the address of `where`,
    // which must outlive the walk.
    xVec3 where{0, 3, 6};
    point.id = 0x200;
    point.baseType = eBaseTypeMovePoint;
    point.baseFlags = k_XBASE_ENABLED;
    point.pos = &where;
    zTransientNodeData d{};
    d.contextDataPtr[2] = &point;
    t.npc.manager.PushTransient(t.npc.moveToTransient, &d);
    s32 frames = 0;
    while (t.Current() == t.npc.moveToTransient && frames < 600)
    {
        t.Step();
        frames++;
    }
    EXPECT_LT(frames, 600);
    const xVec3 p = t.npc.GetPos();
    EXPECT_LE(std::hypot(p.x - where.x, p.z - where.z), 0.5f + 1e-4f);
    // The lower limit catches an NPC that walks on towards the point after it has come within 0.5.
    EXPECT_GT(std::hypot(p.x - where.x, p.z - where.z), 0.3f) << "it stops as soon as it is close enough";
    EXPECT_EQ(t.npc.moveToTransient->movingState, 3);
}

namespace
{
struct Pointers : Behaviours
{
    std::vector<std::vector<u8>> assets;
    zNPC::zNPCInterestPointer ptr[3]{};
    xGroup group{};
    AssetBytes groupAsset;

    void Make(u32 count)
    {
        std::vector<u32> ids;
        // Sized for three whatever the count, before any address into the blocks is taken. The
        // interest pointers refer to these bytes, so the blocks must not be resized while they are
        // in use.
        assets.resize(3);
        for (u32 i = 0; i < count; i++)
        {
            assets[i].assign(sizeof(zNPC::zNPCInterestPointerAsset), 0);
            auto* a = reinterpret_cast<zNPC::zNPCInterestPointerAsset*>(assets[i].data());
            a->dyn.base.id = 0x300 + i;
            a->dyn.base.baseType = eBaseTypeInterestPointer;
            a->dyn.type = xStrHash("Interest_Pointer");
            a->dyn.version = 1;
            // Places the pointers at x 0, 4 and 8, all at z 5.
            a->location = {f32(i) * 4.0f, 0, 5};
            zNPC::zNPCInterestPointer::Init(ptr[i], a->dyn, assets[i].size());
            // The group's asset names its members by id only, so they are entered in the scene's
            // table before the group is set up.
            zSceneObjHashtableAdd(a->dyn.base.id, &ptr[i]);
            ids.push_back(a->dyn.base.id);
        }
        xGroupAsset a = {{0x3FF, eBaseTypeGroup, 0, k_XBASE_ENABLED}, u16(ids.size()), 0};
        groupAsset = AssetBytes::Make(a, ids, {});
        xGroupInit(&group, groupAsset.As<xGroupAsset>());
        xGroupSetup(&group);
    }
};
} // namespace

TEST_F(Pointers, ThreeIdlersHoldThreePointersAndAFourthWaitsUntilOneIsFree)
{
    Make(3);
    TestNPC t[4];
    for (s32 i = 0; i < 4; i++)
    {
        t[i].Make(table, {f32(i), 0, 0}, 0x100 + u32(i));
        t[i].npc.interestPointerGroup = &group;
        // The idle becomes the default in place of the logging base, so the reset enters it.
        t[i].npc.manager.setDefaultBehavior(t[i].npc.interestingIdleState);
        t[i].npc.manager.reset();
    }
    // Stepped in order, so the first three NPCs have taken the three pointers by the time the
    // fourth looks for one.
    for (s32 i = 0; i < 4; i++)
    {
        t[i].Step();
    }
    // A set, so a size of 3 shows that no two NPCs hold the same pointer; the count of null is
    // checked because null would fill a place too.
    std::set<zNPC::zNPCInterestPointer*> held;
    for (s32 i = 0; i < 3; i++)
    {
        held.insert(t[i].npc.interestingIdleState->interestPointer);
    }
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(held.count(nullptr), 0u);
    EXPECT_EQ(t[3].npc.interestingIdleState->interestPointer, nullptr) << "none free: the pick answers none";
    EXPECT_GT(t[3].npc.interestingIdleState->retryTimer, 0.0f);
    // The first releases its pointer; the fourth takes it on its next try.
    zNPC::zNPCInterestPointer* freed = t[0].npc.interestingIdleState->interestPointer;
    // Leaving the idle has to give the pointer back, or it would stay taken with nobody using it.
    t[0].npc.manager.setBehavior(&t[0].base);
    EXPECT_EQ(freed->seized, 0);
    // 70 frames are about 1.17 s, long enough for the fourth NPC's retry timer to run out and one
    // more pick to be made.
    for (s32 i = 0; i < 70; i++)
    {
        t[3].Step();
    }
    EXPECT_EQ(t[3].npc.interestingIdleState->interestPointer, freed);
}

TEST_F(Pointers, AnEmptyGroupAnswersNoneAndAnIdleTimeOfZeroEndsWithTheAnimation)
{
    // A group with no members still has to be asked without fault, and answers null.
    Make(0);
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    t.npc.interestPointerGroup = &group;
    EXPECT_EQ(t.npc.interestingIdleState->PickInterestPointer(), nullptr);

    Make(1);
    // The base class answers 5 s; an idle time of 0 lasts the 2 s animation.
    t.npc.interestingIdleState->enterBehavior(static_cast<const behavior*>(nullptr));
    t.npc.interestingIdleState->updateBehavior(kDt);
    t.npc.interestingIdleState->timeInIdle = 0.0f;
    ASSERT_NE(t.npc.interestingIdleState->interestPointer, nullptr);
    s32 frames = 0;
    while (!t.npc.interestingIdleState->arrivedAtInterestPointer && frames < 600)
    {
        // The same order as TestNPC::Step: behaviour, walk, then animation.
        t.npc.interestingIdleState->updateBehavior(kDt);
        t.npc.MoveOnMesh(kDt);
        xModelUpdate(&t.inst, kDt);
        frames++;
    }
    ASSERT_TRUE(t.npc.interestingIdleState->arrivedAtInterestPointer);
    EXPECT_EQ(t.AnimID(), xStrHash("BU_L_Wait01"));
    // Set again on arrival, so the visit is timed with 0 whatever the steps before it left there.
    t.npc.interestingIdleState->timeInIdle = 0.0f;
    const f32 speed = t.inst.Anim->Single->CurrentSpeed;
    frames = 0;
    while (t.npc.interestingIdleState->interestPointer && frames < 600)
    {
        t.npc.interestingIdleState->updateBehavior(kDt);
        xModelUpdate(&t.inst, kDt);
        frames++;
    }
    // The 2 s wait is stretched by its playing speed: at speed 1.25 it would last 1.6 s.
    EXPECT_NEAR(frames * kDt, 2.0f / speed, 0.1f) << "the visit lasts the animation";
    EXPECT_EQ(ptr[0].seized, 0);
}

TEST_F(Pointers, TheTypesIdleEffectsRunForThePointersKindAndAreResetAtEachVisit)
{
    Make(1);
    // Written into the bytes that ptr[0] already refers to, so the change counts without another
    // Init.
    reinterpret_cast<zNPC::zNPCInterestPointerAsset*>(assets[0].data())->interestType = 7;
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    t.npc.interestPointerGroup = &group;
    t.npc.manager.setDefaultBehavior(t.npc.interestingIdleState);
    t.npc.manager.reset();
    EXPECT_EQ(t.npc.fxResets, 1) << "entering the idle resets them";
    t.Step();
    EXPECT_EQ(t.npc.fxCalls, 0) << "the first update picks the pointer";
    // Effects run from the second update on, once there is a pointer whose kind can be handed
    // over.
    t.Step();
    EXPECT_EQ(t.npc.fxCalls, 1);
    EXPECT_EQ(t.npc.fxType, 7u);
    s32 frames = 0;
    // 1200 frames are 20 s, room for the walk and the visit together. The loop ends when the visit
    // gives up the pointer.
    while (t.npc.interestingIdleState->interestPointer && frames < 1200)
    {
        t.Step();
        frames++;
    }
    ASSERT_LT(frames, 1200);
    EXPECT_EQ(t.npc.fxResets, 2) << "and so does the end of a visit";
    EXPECT_GT(t.npc.fxCalls, 2);
}

TEST_F(Pointers, ShortRecordsAreRefused)
{
    // Four bytes short of the 44 the interest pointer expects, yet long enough for the header
    // fields written below. The id, type and version are filled in so that the size is what gets
    // the record refused.
    std::vector<u8> b(40, 0);
    auto* a = reinterpret_cast<xDynAsset*>(b.data());
    a->base.id = 0x333;
    a->type = xStrHash("Interest_Pointer");
    a->version = 1;
    zNPC::zNPCInterestPointer p{};
    const std::string said = Printed([&] { zNPC::zNPCInterestPointer::Init(p, *a, b.size()); });
    EXPECT_EQ(p.interestPointerAsset, nullptr);
#ifdef X_DEBUG
    EXPECT_NE(said.find("Wrong asset size: 40 (expected 44)"), std::string::npos) << said;
#endif
    // The cover point is told of just 12 bytes, although the buffer behind it has 40.
    zNPCCoverPoint c{};
    Printed([&] { zNPCCoverPoint::Init(c, *a, 12); });
    EXPECT_EQ(c.coverPointAsset, nullptr);
    zNPCCustomAV av{};
    Printed([&] { zNPCCustomAV::Init(av, *a, b.size()); });
    EXPECT_EQ(av.asset, nullptr);
    // Reset has to work without an asset. A refused move must then count as completed, or whoever
    // waits for it would wait for good.
    av.Reset();
    EXPECT_TRUE(av.HasCompleted()) << "a refused move completes at once";
}

// ---- cover -------------------------------------------------------------------

namespace
{
struct Cover : Behaviours
{
    std::vector<std::vector<u8>> assets{4};
    zNPCCoverPoint pts[4]{};
    xGroup points{}, npcs{};
    AssetBytes pointsAsset, npcsAsset;
    // Static because the event handler is a plain function pointer with no object behind it; SetUp
    // clears it for each test.
    static inline std::vector<std::pair<u32, u32>> told; // (npc, point)
    static inline const xVec3* players[2] = {};

    static s32 Heard(xBase*, xBase* to, u32 event, const f32*, xBase* widget, u32)
    {
        if (event == eEventNPCRetreatToCover)
        {
            // Notes who was told and which point came with the order as widget, with 0 for no
            // widget.
            told.push_back({to->id, widget ? widget->id : 0});
        }
        return 1;
    }
    static const xVec3* Player(s32 i) { return players[i]; }
    // Read when the fixture is constructed, before SetUp puts its own function there, so this is
    // the real one that TearDown restores.
    const xVec3* (*savedPlayerPos)(s32) = zNPCCover_internal::playerPos;

    void SetUp() override
    {
        Behaviours::SetUp();
        told.clear();
        // Both players absent, so no point is ruled out unless a test places one.
        players[0] = players[1] = nullptr;
        zNPCCover_internal::playerPos = Player;
    }
    void TearDown() override
    {
        zNPCCover_internal::playerPos = savedPlayerPos;
        Behaviours::TearDown();
    }
    void Point(s32 i, const xVec3& at, f32 yaw = 0.0f)
    {
        assets[i].assign(sizeof(zNPCCoverPointAsset), 0);
        auto* a = reinterpret_cast<zNPCCoverPointAsset*>(assets[i].data());
        a->dyn.base.id = 0x400 + u32(i);
        a->dyn.base.baseType = eBaseTypeNPCCoverPoint;
        a->dyn.base.baseFlags = k_XBASE_ENABLED;
        a->dyn.type = xStrHash("npc:CoverPoint");
        a->dyn.version = 1;
        a->location = at;
        a->directionYaw = yaw;
        zNPCCoverPoint::Init(pts[i], a->dyn, assets[i].size());
        // Enabled after Init, whatever Init made of the flags in the asset.
        pts[i].baseFlags |= k_XBASE_ENABLED;
        zSceneObjHashtableAdd(a->dyn.base.id, &pts[i]);
    }
    // Builds a group of the first `nPoints` cover points and one of the NPCs in `who`. The cover
    // tests pass an empty list and then rebuild `npcs` from placed instances, using this call for
    // the points.
    void Groups(s32 nPoints, std::vector<TestNPC*> who)
    {
        std::vector<u32> ids;
        for (s32 i = 0; i < nPoints; i++)
        {
            ids.push_back(pts[i].id);
        }
        xGroupAsset a = {{0x4FF, eBaseTypeGroup, 0, k_XBASE_ENABLED}, u16(ids.size()), 0};
        pointsAsset = AssetBytes::Make(a, ids, {});
        xGroupInit(&points, pointsAsset.As<xGroupAsset>());
        xGroupSetup(&points);
        ids.clear();
        for (TestNPC* t : who)
        {
            // Replaces the NPC's own handler, so an order is noted in `told` instead of starting a
            // retreat.
            t->npc.eventFunc = Heard;
            zSceneObjHashtableAdd(t->npc.id, &t->npc);
            ids.push_back(t->npc.id);
        }
        xGroupAsset b = {{0x5FF, eBaseTypeGroup, 0, k_XBASE_ENABLED}, u16(ids.size()), 0};
        npcsAsset = AssetBytes::Make(b, ids, {});
        xGroupInit(&npcs, npcsAsset.As<xGroupAsset>());
        xGroupSetup(&npcs);
    }
    void Retreat() { zNPCCoverManageRetreatToCover(nullptr, &npcs, eEventNPCRetreatToCover, nullptr, &points, 0); }
};

class NoCover : public LogBehavior
{
public:
    NoCover() : LogBehavior("no cover") {}
    bool CoverTransitionAllowable() override { return false; }
};
} // namespace

namespace
{
// A placed NPC served by a test NPC.
struct Placed : zNPC::zNPCInstance
{
    // Links instance and NPC both ways, so each can be reached from the other, and marks the
    // instance living and activated. create_data is empty because the NPC already exists in its
    // TestNPC.
    Placed(u32 id, TestNPC& t) : zNPC::zNPCInstance(nullptr, zNPC::NPC_TYPE_CHEF, nullptr, 0)
    {
        this->id = id;
        flags.living = 1;
        flags.activated = 1;
        flags.visibilityCull = 0;
        npc_data = &t.npc;
        t.npc.inst = this;
    }
    void create_data(void*) override {}
};
} // namespace

TEST_F(Cover, TheNearerOfTwoNPCsTakesTheOnePointAndAloneHearsTheOrder)
{
    TestNPC a, b;
    a.Make(table, {0, 0, 10}, 0x101);
    b.Make(table, {0, 0, 3}, 0x102);
    Point(0, {0, 0, 0});
    Placed pa(0x111, a), pb(0x112, b);
    // The handler is set on the served NPCs and not on the placed ones, since the order is
    // expected to arrive at the former.
    a.npc.eventFunc = b.npc.eventFunc = Heard;
    std::vector<u32> ids = {pa.id, pb.id};
    Groups(1, {});
    xGroupAsset ga = {{0x5FF, eBaseTypeGroup, 0, k_XBASE_ENABLED}, 2, 0};
    // The group now lists the placed ids 0x111 and 0x112. They are entered in the scene's table
    // before the group is set up, because the asset holds nothing but ids.
    npcsAsset = AssetBytes::Make(ga, ids, {});
    zSceneObjHashtableAdd(pa.id, &pa);
    zSceneObjHashtableAdd(pb.id, &pb);
    xGroupInit(&npcs, npcsAsset.As<xGroupAsset>());
    xGroupSetup(&npcs);
    Retreat();
    EXPECT_EQ(pts[0].IsSeized(), &b.npc);
    // `b` stands 3 from the point and `a` 10. The group named 0x112, but the order arrives at
    // 0x102, the NPC behind that instance, with point 0x400 as its widget.
    EXPECT_EQ(told, (std::vector<std::pair<u32, u32>>{{0x102, 0x400}}));
}

TEST_F(Cover, ANearerSecondPointIsTakenAndTheFirstOfferedOnAndAPointWithAPlayerBehindIsSkipped)
{
    TestNPC a, b;
    a.Make(table, {0, 0, 0}, 0x101);
    b.Make(table, {0, 0, 20}, 0x102);
    Point(0, {0, 0, 12});
    Point(1, {0, 0, 2});
    Placed pa(0x111, a), pb(0x112, b);
    a.npc.eventFunc = b.npc.eventFunc = Heard;
    Groups(2, {});
    std::vector<u32> ids = {pa.id, pb.id};
    xGroupAsset ga = {{0x5FF, eBaseTypeGroup, 0, k_XBASE_ENABLED}, 2, 0};
    npcsAsset = AssetBytes::Make(ga, ids, {});
    zSceneObjHashtableAdd(pa.id, &pa);
    zSceneObjHashtableAdd(pb.id, &pb);
    xGroupInit(&npcs, npcsAsset.As<xGroupAsset>());
    xGroupSetup(&npcs);
    // b is nearer point 0 (8 against 12), a is nearest point 1.
    Retreat();
    EXPECT_EQ(pts[0].IsSeized(), &b.npc);
    EXPECT_EQ(pts[1].IsSeized(), &a.npc);
    EXPECT_EQ(told.size(), 2u);

    // A fresh pair with a player behind point 1's plane (it faces +z).
    pts[0].seizedBy = pts[1].seizedBy = nullptr;
    told.clear();
    // Both points face +z, from z 2 and z 12, so a player at z -5 is behind them by 7 and by 17.
    // The first player stays absent, which shows that one player in the second slot is enough.
    const xVec3 behind{0, 0, -5};
    players[1] = &behind;
    Retreat();
    EXPECT_EQ(pts[1].IsSeized(), nullptr);
    EXPECT_EQ(pts[0].IsSeized(), nullptr) << "the player is behind point 0 too";
    EXPECT_TRUE(told.empty());
}

TEST_F(Cover, AnNPCWhoseBehaviourRefusesCoverIsNeitherAssignedNorTold)
{
    TestNPC a;
    a.Make(table, {0, 0, 1}, 0x101);
    NoCover refuse;
    a.npc.addBehavior(&refuse, -1);
    // The running behaviour is the one asked, so the refusing one has to be current. The NPC is 1
    // unit from a free point with no rival, so nothing else keeps it from being assigned.
    a.npc.manager.setBehavior(&refuse);
    Point(0, {0, 0, 0});
    Placed pa(0x111, a);
    a.npc.eventFunc = Heard;
    Groups(1, {});
    std::vector<u32> ids = {pa.id};
    xGroupAsset ga = {{0x5FF, eBaseTypeGroup, 0, k_XBASE_ENABLED}, 1, 0};
    npcsAsset = AssetBytes::Make(ga, ids, {});
    zSceneObjHashtableAdd(pa.id, &pa);
    xGroupInit(&npcs, npcsAsset.As<xGroupAsset>());
    xGroupSetup(&npcs);
    Retreat();
    EXPECT_EQ(pts[0].IsSeized(), nullptr);
    EXPECT_TRUE(told.empty());
}

// ---- one-liners ---------------------------------------------------------------

namespace
{
struct Speaker : zNPC::zNPCCommon
{
    // Has a line for noticing and none for the other kinds, so a test can also ask for a line that
    // does not exist.
    iSndGroupHandle GetOneLinerSoundHandle(ezNPCOneLinerType t) override
    {
        return t == ezOLT_Noticing ? iSndGroupHandle(0x77) : k_NPC_NO_ONE_LINER;
    }
};

struct OneLiners : ObjectsTest
{
    // Static, as the hooks that use them are plain function pointers.
    static inline std::vector<iSndGroupHandle> played;
    static inline bool sounding = false;
    static xSndHandle Play(iSndGroupHandle g, zNPC::zNPCCommon*)
    {
        played.push_back(g);
        return 1;
    }
    static bool Playing(iSndGroupHandle) { return sounding; }
    Speaker a, b;
    // Both hooks are read at construction, before SetUp replaces them, so TearDown can put the
    // former ones back.
    xSndHandle (*savedPlay)(iSndGroupHandle, zNPC::zNPCCommon*) = zNPCOneLiner_internal::play;
    bool (*savedPlaying)(iSndGroupHandle) = zNPCOneLiner_internal::isPlaying;

    void TearDown() override
    {
        zNPCOneLiner_internal::play = savedPlay;
        zNPCOneLiner_internal::isPlaying = savedPlaying;
        zNPCOneLinerSceneReset();
        ObjectsTest::TearDown();
    }
    void SetUp() override
    {
        ObjectsTest::SetUp();
        played.clear();
        sounding = false;
        zNPCOneLiner_internal::play = Play;
        zNPCOneLiner_internal::isPlaying = Playing;
        zNPCOneLinerSceneReset();
        // Let the reset's quiet time run out.
        Frame(71.0f, {});
        played.clear();
    }
    // One frame: the pre-update, the NPCs' requests, the post-update.
    void Frame(f32 dt, const std::function<void()>& requests)
    {
        zNPCOneLinerSystemPreUpdate(dt);
        if (requests)
        {
            requests();
        }
        zNPCOneLinerSystemPostUpdate(dt);
    }
};
} // namespace

TEST_F(OneLiners, TwoRequestsInAFramePlayOneThenQuietForFiftyToSeventySeconds)
{
    // Three requests reach the post-update, but one of them has no line and only one of the other
    // two may play. Both speakers answer with the same group, so `played` shows how many lines
    // ran, not whose.
    Frame(kDt, [&] {
        zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low);
        zNPCOneLinerPlayInternal(&b, ezOLT_Noticing, ezOLP_Highest);
        zNPCOneLinerPlayInternal(&b, ezOLT_Attacking, ezOLP_Highest); // b has no such line
    });
    EXPECT_EQ(played.size(), 1u);
    const f32 quiet = zNPCOneLiner_internal::QuietTime();
    EXPECT_GE(quiet, 50.0f);
    EXPECT_LE(quiet, 70.0f);
    for (s32 i = 0; i < 10; i++)
    {
        // Ten frames of an eleventh each stop just short of the end: for a quiet of 55 s they add
        // up to 50.
        Frame(quiet / 11.0f, [&] { zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low); });
    }
    EXPECT_EQ(played.size(), 1u) << "quiet";
    sounding = true;
    // Another tenth passes the end, 50 + 5.5 = 55.5 of 55 s, so only the sounding line can still
    // hold back the next one.
    Frame(quiet / 10.0f, [&] { zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low); });
    EXPECT_EQ(played.size(), 1u) << "the last line still sounds";
    sounding = false;
    Frame(kDt, [&] { zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low); });
    EXPECT_EQ(played.size(), 2u);
}

TEST_F(OneLiners, AThirtyThirdLineInAFrameIsReportedAndDropped)
{
    const std::string said = Printed([&] {
        Frame(kDt, [&] {
            // 40 requests against a limit of 32: the count stops there, and the eight beyond it
            // are dropped. One line still plays from those that were kept.
            for (s32 i = 0; i < 40; i++)
            {
                zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low);
            }
            EXPECT_EQ(zNPCOneLiner_internal::InternalCount(), k_NPC_ONE_LINER_MAX);
        });
    });
#ifdef X_DEBUG
    EXPECT_NE(said.find("ols->total < 32"), std::string::npos) << said;
#endif
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(OneLiners, AnExternalLineShorterThanTheQuietIsLostALongerOnePlaysWhenItEnds)
{
    Frame(kDt, [&] { zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low); });
    ASSERT_EQ(played.size(), 1u);
    const f32 quiet = zNPCOneLiner_internal::QuietTime();
    // Time it so that 20 s of quiet are left.
    Frame(quiet - 20.0f, {});
    zNPCOneLinerPlayExternal(&b, 0x99, 5.0f);
    // 25 frames of 1 s run past both the 5 s the line may wait and the 20 s of quiet, so the line
    // had every chance to play late.
    for (s32 i = 0; i < 25; i++)
    {
        Frame(1.0f, {});
    }
    EXPECT_EQ(played.size(), 1u) << "5 s ran out before the quiet";

    // Another line of the NPC's own starts a new quiet, against which the longer external line is
    // tried.
    Frame(kDt, [&] { zNPCOneLinerPlayInternal(&a, ezOLT_Noticing, ezOLP_Low); });
    ASSERT_EQ(played.size(), 2u);
    Frame(zNPCOneLiner_internal::QuietTime() - 20.0f, {});
    zNPCOneLinerPlayExternal(&b, 0x99, 30.0f);
    sounding = true; // an external line plays over a sounding one
    // The quiet ends after about 20 of these frames. The line may wait 30 s, so it is still there
    // to be played.
    for (s32 i = 0; i < 25; i++)
    {
        Frame(1.0f, {});
    }
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played.back(), iSndGroupHandle(0x99));
    // Twenty frames more, past the line's 30 s, to see that it is not played again.
    for (s32 i = 0; i < 20; i++)
    {
        Frame(1.0f, {});
    }
    EXPECT_EQ(played.size(), 3u) << "it speaks once";
}

TEST_F(OneLiners, AfterAResetTheFirstLineComesWithinSeventySeconds)
{
    // The quiet after a reset is drawn at random, hence the twenty runs. It may be anything from 0
    // to 70 s, a wider range than the 50 to 70 that follow a line.
    for (s32 run = 0; run < 20; run++)
    {
        zNPCOneLinerSceneReset();
        const f32 q = zNPCOneLiner_internal::QuietTime();
        EXPECT_GE(q, 0.0f);
        EXPECT_LE(q, 70.0f);
    }
}

// ---- custom animated moves ---------------------------------------------------------

namespace
{
struct CustomMoves : Behaviours
{
    std::vector<u8> bytes;
    zNPCCustomAV av{};
    static inline std::vector<u32> events;
    static s32 Heard(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
    {
        events.push_back(event);
        return 1;
    }
    // Returns the asset inside `bytes` for the test to finish. Changes belong before Init(), which
    // hands the same bytes to the move.
    zNPCCustomAVAsset& Make()
    {
        events.clear();
        bytes.assign(sizeof(zNPCCustomAVAsset), 0);
        auto* a = reinterpret_cast<zNPCCustomAVAsset*>(bytes.data());
        a->dyn.base.id = 0x600;
        a->dyn.base.baseType = eBaseTypeNPCCustomAV;
        a->dyn.base.baseFlags = k_XBASE_ENABLED;
        a->dyn.type = xStrHash("npc:NPC_Custom_AV");
        a->dyn.version = 4;
        // Equal limits leave no room for a random speed, so the times expected below hold.
        a->speedMin = a->speedMax = 1.0f;
        return *a;
    }
    void Init()
    {
        zNPCCustomAV::Init(av, *reinterpret_cast<xDynAsset*>(bytes.data()), bytes.size());
        av.baseFlags |= k_XBASE_ENABLED;
        // Set after Init, so that this handler is the one that stays.
        av.eventFunc = Heard; // to watch what it tells itself
    }
    s32 Count(u32 e) { return s32(std::count(events.begin(), events.end(), e)); }
};
} // namespace

TEST_F(CustomMoves, WithoutAnAnimationTheMoveEndsWithItsSoundAndWithoutWaitingTheFrameAfter)
{
    auto& a = Make();
    a.soundGroupID = 0x1234; // no such group: the sound part still runs
    a.soundDelay = 0.5f;
    Init();
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    av.Reset();
    // No animation is named, so that half of the move is finished from the start and only the
    // sound is left to wait for.
    EXPECT_EQ(av.animState, eCUSTOMAVSTATE_Finished);
    s32 frames = 0;
    // The delay of 0.5 s is about 30 frames, so the limit of 100 is reached only if the sound does
    // not start.
    while (av.soundState != eCUSTOMAVSTATE_Playing && frames < 100)
    {
        av.Update(&t.npc, kDt);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 0.5f, 2 * kDt);
    EXPECT_FALSE(av.HasCompleted());
    av.Update(&t.npc, kDt);
    EXPECT_TRUE(av.HasCompleted()) << "waitOnSound 0: done the frame after the sound starts";
    EXPECT_EQ(Count(eEventCustomAVSoundStarted), 1);
    // With waitOnSound 0 the move does not follow the sound to its end, so it completes without an
    // event for the sound's finish.
    EXPECT_EQ(Count(eEventCustomAVSoundFinished), 0);
    EXPECT_EQ(Count(eEventCustomAVFinished), 1);
}

TEST_F(CustomMoves, ALoopTimeOfThreeLoopsAfterTheFirstEndWithOneFinishedEvent)
{
    auto& a = Make();
    a.animID = 0x9999;
    a.loopTime = 3.0f;
    Init();
    zAnimCustomInit(64);
    xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
    f->Duration = 1.0f;
    // Registered under the id that the asset names. The table is global, so it is cleared at the
    // end of the test.
    zAnimCustomAdd(0x9999, f, false);
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    // The event carries the move as its widget, and the NPC starts the transient that plays it.
    t.npc.systemEvent(nullptr, &t.npc, eEventNPCStartCustomAV, nullptr, &av, av.id);
    ASSERT_EQ(t.Current(), t.npc.playCustomTransient);
    s32 frames = 0;
    // The limit is 10 s, against the 4 s the move should take.
    while (t.Current() == t.npc.playCustomTransient && frames < 600)
    {
        t.Step();
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 4.0f, 0.1f) << "one play of 1 s, then 3 s of looping";
    EXPECT_EQ(Count(eEventCustomAVAnimStarted), 1);
    EXPECT_EQ(Count(eEventCustomAVAnimFinished), 1);
    EXPECT_GE(Count(eEventCustomAVFinished), 1);
    zAnimCustomClear();
}

// ---- development aids ---------------------------------------------------------------

TEST_F(Behaviours, TheEventHistorySkipsARepeatAndKeepsTheLastEight)
{
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    const f32 p1[4] = {1, 0, 0, 0};
    // The same numbers as `p1` at another address: the history compares the pointer, not the
    // values behind it.
    const f32 p2[4] = {1, 0, 0, 0};
    t.npc.StoreEvent(nullptr, &t.npc, eEventReset, p1, nullptr);
    t.npc.StoreEvent(nullptr, &t.npc, eEventReset, p1, nullptr);
    EXPECT_EQ(t.npc.storedEventCount, 1) << "the same event twice is stored once";
    t.npc.StoreEvent(nullptr, &t.npc, eEventReset, p2, nullptr);
    EXPECT_EQ(t.npc.storedEventCount, 2) << "another parameter block is another event";
    // Two events are stored already, so these eight make ten. The history holds eight, and the two
    // resets are the ones that go.
    for (u32 e = 1; e <= 8; e++)
    {
        t.npc.StoreEvent(nullptr, &t.npc, e, nullptr, nullptr);
    }
    std::set<u32> kept;
    for (const zNPC::zDebugStoredEvents& e : t.npc.storedEvents)
    {
        kept.insert(e.to_event);
    }
    EXPECT_EQ(kept, (std::set<u32>{1, 2, 3, 4, 5, 6, 7, 8})) << "the ninth and later push out the first";
}

TEST_F(Behaviours, TheAnimationHistoryNamesEachChangeAndKeepsTheLastEight)
{
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    // Make() may have recorded changes already, so the count is compared with this one and not
    // with 0.
    const s32 before = t.npc.storedAnimChangeCount;
    // Nine names with no two neighbours alike, so each is a real change; one more than the history
    // holds.
    const char* names[] = {"SA_L_Taunt1", "SA_L_Taunt2", "BU_L_Wait01", "IDLE", "SA_L_Walk01",
                           "SA_L_Taunt1", "SA_L_Taunt2", "BU_L_Wait01", "IDLE"};
    for (const char* n : names)
    {
        t.base.setAnimState(n, 0.0f, nullptr);
        // The model is updated after each change, so no change is replaced before it has taken
        // effect.
        xModelUpdate(&t.inst, kDt);
    }
    EXPECT_EQ(t.npc.storedAnimChangeCount, before + 9);
    // The count keeps growing and the slot is its remainder by the history's size: after ten
    // changes the newest is in slot (10 - 1) % 8 = 1.
    const zNPC::zDebugStoredAnimChanges& newest =
        t.npc.storedAnimChanges[(t.npc.storedAnimChangeCount - 1) % zNPC::k_NPC_STORED_EVENTS];
    EXPECT_STREQ(newest.animName, "IDLE");
    std::multiset<std::string> kept;
    for (const zNPC::zDebugStoredAnimChanges& e : t.npc.storedAnimChanges)
    {
        kept.insert(e.animName);
    }
    EXPECT_EQ(kept.size(), 8u);
    // SA_L_Taunt1 is first and sixth among the nine. One copy left means that the older one was
    // overwritten.
    EXPECT_EQ(kept.count("SA_L_Taunt1"), 1u) << "the first change is pushed out";
}

TEST_F(Behaviours, ThreeAtomicsToggleTheirModels)
{
    TestNPC t;
    t.Make(table, {0, 0, 0}, 0x100);
    xModelInstance second{}, third{};
    // Atomic 0 is the model itself, 1 and 2 the instances chained behind it.
    t.inst.Next = &second;
    second.Next = &third;
    t.inst.Flags = 0x1 | 0x2;
    zNPC::ToggleAtomic(&t.npc, 0);
    EXPECT_EQ(t.inst.Flags & 0x3, 0x2) << "the root loses only bit 0x1";
    second.Flags = 0x1 | 0x2;
    zNPC::ToggleAtomic(&t.npc, 1);
    // Behind the root both bits change together: 0x3 becomes 0 here, and 0 becomes 0x3 on the
    // third.
    EXPECT_EQ(second.Flags & 0x3, 0);
    zNPC::ToggleAtomic(&t.npc, 2);
    EXPECT_EQ(third.Flags & 0x3, 0x3);
    // `second` and `third` are destroyed before `t`, so the chain is cut before they go.
    t.inst.Next = nullptr;
}
