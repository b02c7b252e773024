// The walking behaviour base on a navigation mesh: arrival and the height
// that counts as level, turning on the spot, being stuck, an NPC whose mesh
// position cannot be repaired; the physics step's verdict; the move-to
// a custom move put back onto the mesh; a move-to that ends on a pointer's
// yaw.

#include "NPCBTestSupport.h"
#include "LogicScenePackage.h"
#include "zDispatcher.h"
#include "zScene.h"
#include "../collision/NavMeshFixture.h"
#include "xAnim.h"
#include "xMath.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "zNPCCommonBehaviors.h"
#include "zNPCCustomAV.h"
#include "zNPCNavigate.h"
#include "zNPCWidgets.h"

#include <cmath>
#include <cstring>

using namespace npcbtest;

namespace
{
constexpr f32 kDt = 1.0f / 60.0f;

// The NPC's event callback is a plain function with no room for a context pointer, so the events
// go to this static list. It outlives a single test and has to be cleared by whoever counts.
std::vector<u32>& Events()
{
    static std::vector<u32> e;
    return e;
}
s32 Record(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    Events().push_back(event);
    return 1;
}
s32 Heard(u32 event)
{
    s32 n = 0;
    for (u32 e : Events())
    {
        n += e == event;
    }
    return n;
}

// A parameter block as the model information holds it.
std::vector<u8> Params(const std::vector<std::pair<const char*, const char*>>& list)
{
    std::vector<u8> b;
    for (const auto& [name, value] : list)
    {
        // The length includes the terminating zero, which is stored too.
        const size_t text = std::strlen(value) + 1;
        // The 8-byte head holds the hash in bytes 0 to 3, the word count in byte 4 and the first
        // three text bytes from byte 5. "60" needs 3 bytes and no extra word; a 4-byte text needs
        // one, which gives room for 7.
        const u8 words = u8(text > 3 ? text / 4 : 0);
        std::vector<u8> p(8 + 4u * words, 0);
        const u32 hash = xStrHash(name);
        std::memcpy(p.data(), &hash, 4);
        p[4] = words;
        std::memcpy(p.data() + 5, value, text);
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

// One NPC with the walking base as its default behaviour, standing in a
// room 0..10 x 0..10 with walls all round.
struct Move : NavMeshTest
{
    zNPC::zNPCCommon npc;
    zNPCMove move;
    xModelInstance inst{};
    xMat4x3 mat{};
    xEntFrame frame{};
    zCombat combat{};
    std::vector<u8> tuning;

    void SetUp() override
    {
        // The base sets up the memory and mesh surroundings first, since the grid below is added
        // to its builder.
        NavMeshTest::SetUp();
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        // Two by two cells of 5 units from (0, 0) make the 10 x 10 room.
        NavMeshBuilder::Grid(v, t, 0, 0, 2, 2, 5);
        nav.AddSub(v, t);
        Activate();
        Events().clear();
        npc.baseFlags = k_XBASE_ENABLED;
        npc.baseType = eBaseTypeNPC;
        npc.eventFunc = Record;
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = {5, 0, 2};
        // The model uses this matrix directly, while the frame below gets a copy. A test that
        // places the NPC elsewhere must therefore write both mat.pos and frame.mat.pos.
        inst.Mat = &mat;
        npc.model = &inst;
        frame.mat = mat;
        npc.frame = &frame;
        npc.perception.Reset(&npc);
    }
    // Registers the walking behaviour, makes it the default and then resets the manager so that it
    // is entered. Tuning is in place before that, because the behaviour is set up along the way.
    // With an empty list the NPC has no parameters at all.
    void Start(const std::vector<std::pair<const char*, const char*>>& list = {})
    {
        tuning = Params(list);
        // The NPC points into the vector, which is a member so that the block lasts as long as the
        // test.
        npc.globalParameters = tuning.empty() ? nullptr : reinterpret_cast<xModelAssetParam*>(tuning.data());
        npc.globalParametersSize = u16(tuning.size());
        npc.addBehavior(&move, -1);
        npc.manager.setDefaultBehavior(&move);
        npc.manager.reset();
        ASSERT_NE(npc.navigation_behavior, nullptr) << "the move's set-up gives the NPC its navigation";
    }
    // Navigation is taken off before the base tears down the mesh beneath it. Model and frame are
    // cleared because the NPC is declared before them and so is destroyed after them.
    void TearDown() override
    {
        if (npc.navigation_behavior)
        {
            npc.navigation_behavior->remove();
        }
        npc.model = nullptr;
        npc.frame = nullptr;
        NavMeshTest::TearDown();
    }
    // One frame of walking towards `to`, as the NPC's update runs it.
    void Walk(const xVec3& to, bool turn = true)
    {
        // The behaviour only writes the wanted step into the frame's dpos; MoveOnMesh then applies
        // it, held to the mesh. Without the second call the NPC stays where it is.
        move.move_to(to, kDt, false, turn, false, 0.16f);
        npc.MoveOnMesh(kDt);
    }
    xVec3 Pos() const { return npc.GetPos(); }
};
} // namespace

// A goal 2.9 up and 0.3 aside counts as reached, so the 0.4 limit is measured on the flat. At
// exactly 3.0 up the same goal is no longer level and not reached.
TEST_F(Move, ArrivalIsWithinPointFourAndHeightsBelowThreeCountAsLevel)
{
    Start();
    struct Case
    {
        xVec3 offset;
        bool arrived;
    };
    for (const Case& c : {Case{{0.39f, 0, 0}, true}, Case{{0.41f, 0, 0}, false}, Case{{0, 2.9f, 0.3f}, true},
                          Case{{0, 3.0f, 0.3f}, false}})
    {
        Events().clear();
        const xVec3 p = Pos();
        move.move_to(xVec3{p.x + c.offset.x, p.y + c.offset.y, p.z + c.offset.z}, kDt, false, false, false, 0.16f);
        EXPECT_EQ(move.have_arrived(), c.arrived) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(Heard(eEventNPCHasArrived), c.arrived ? 1 : 0) << "the NPC hears of its arrival every frame";
        // No physics step runs here to use up the movement, so it is cleared by hand before the
        // next case.
        npc.frame->dpos = {0, 0, 0};
    }
}

TEST_F(Move, AWantedWayBeyondTheMinimumMoveAngleTurnsOnTheSpot)
{
    // The goal lies 70 degrees off and the limit is 60, so the NPC has to turn at least 10 degrees
    // before it may step.
    Start({{"MinMoveAngle", "60"}, {"TurnSpeed", "10"}});
    // 70 degrees to the right of the facing (+z), 3 units away.
    const f32 a = 70.0f * 0.0174533f;
    const xVec3 p = Pos();
    // Facing +z, sine gives the sideways part and cosine the forward part: about 2.82 along x and
    // 1.03 along z.
    const xVec3 goal{p.x + 3.0f * std::sin(a), 0, p.z + 3.0f * std::cos(a)};
    move.move_to(goal, kDt, false, true, false, 0.16f);
    EXPECT_EQ(npc.frame->dpos.x, 0.0f);
    EXPECT_EQ(npc.frame->dpos.z, 0.0f) << "no step while the way is more than 60 degrees off";
    // The facing began as (0, 0, 1), so a positive x means it has started to turn towards the
    // goal's side.
    EXPECT_GT(npc.model->Mat->at.x, 0.0f) << "but it turns towards it";
    // Once the way lies within the angle it walks.
    for (s32 i = 0; i < 60 && npc.frame->dpos.z == 0.0f && npc.frame->dpos.x == 0.0f; i++)
    {
        move.move_to(goal, kDt, false, true, false, 0.16f);
    }
    EXPECT_GT(npc.frame->dpos.x, 0.0f);
}

// The wall is at z = 10 and the NPC is held at 9, one unit short of it. Starting at 8.9 it reaches
// that line almost at once, so nearly all the counted time is spent pressing.
TEST_F(Move, AgainstAWallTheNPCHearsItIsStuckEveryFrameAfterASecond)
{
    Start();
    mat.pos = frame.mat.pos = {5, 0, 8.9f};
    // After being placed by hand the NPC needs its mesh position looked up again, or navigation
    // would go on from the old spot.
    npc.navigation_behavior->reset();
    const xVec3 beyond{5, 0, 14};
    s32 frames = 0;
    while (!Heard(eEventNPCIsStuck) && frames < 200)
    {
        Walk(beyond);
        frames++;
    }
    // One second is 60 frames; the tolerance of 0.1 s allows about six either way, which covers
    // the short walk to the wall.
    EXPECT_NEAR(frames * kDt, 1.0f, 0.1f) << "stuck after a second of pressing";
    EXPECT_LE(Pos().z, 9.0f + 1e-3f);
    Walk(beyond);
    // A single further frame brings the second event, so the news repeats each frame and does not
    // wait for another second.
    EXPECT_EQ(Heard(eEventNPCIsStuck), 2);
    EXPECT_TRUE(move.is_stuck());
}

// An NPC that cannot be put back on a mesh is killed through the normal combat record, with damage
// equal to its 30 hit points, instead of being left standing unreachable.
TEST_F(Move, AnNPCWhoseMeshCannotBeRepairedIsKilledWithItsOwnHitPoints)
{
    npc.user_data = &combat;
    combat.maximumHitPoints = combat.currentHitPoints = 30;
    Start();
    // Far outside the room: no mesh below, and none near.
    mat.pos = frame.mat.pos = {60, 0, 60};
    npc.navigation_behavior->reset();
    // Without this the test could pass for the wrong reason: a mesh found near (60, 60) would let
    // the NPC walk.
    ASSERT_FALSE(npc.navigation_behavior->HasNavmesh());
    const std::string said = Printed([&] { Walk({61, 0, 60}); });
#ifdef X_DEBUG
    EXPECT_NE(said.find("has an invalid navmesh"), std::string::npos) << said;
    EXPECT_NE(said.find("We couldn't fix our invalid navmesh"), std::string::npos) << said;
#endif
    EXPECT_EQ(combat.currentHitPoints, 0);
    EXPECT_EQ(npc.currentCombatInfo.source, zHS_GENERAL);
    EXPECT_EQ(npc.currentCombatInfo.damage, 30);
    EXPECT_EQ(Pos().x, 60.0f) << "it did not walk";
}

// Only the stored mesh position is dropped; the NPC still stands inside the room at (5, 0, 2), so
// a mesh can be found again. This is the counterpart of the NPC at (60, 60).
TEST_F(Move, ANearbyLostPositionIsRepairedAndTheWalkGoesOn)
{
    Start();
    npc.navigation_behavior->InvalidateMeshPosition();
    ASSERT_FALSE(npc.navigation_behavior->HasNavmesh());
    Printed([&] { Walk({5, 0, 6}); });
    EXPECT_TRUE(npc.navigation_behavior->HasNavmesh());
    // One frame both repairs the position and takes a step, as z has already grown from its start
    // of 2.
    EXPECT_GT(Pos().z, 2.0f);
}

// The second case asks for z = 8.95 + 0.5 = 9.45, beyond the line at 9 where the wall holds the
// NPC, so the step is cut and the result is false. The first stays in the open room.
TEST_F(Move, ThePhysicsStepTellsWhenTheMeshCutTheMovement)
{
    Start();
    struct Case
    {
        xVec3 from, dpos;
        bool ok;
    };
    for (const Case& c : {Case{{5, 0, 5}, {0.1f, 0, 0.1f}, true}, Case{{5, 0, 8.95f}, {0, 0, 0.5f}, false}})
    {
        mat.pos = frame.mat.pos = c.from;
        npc.navigation_behavior->reset();
        // The wanted step is written directly, in place of a call to move_to, so that just the
        // physics step is tested.
        npc.frame->dpos = c.dpos;
        EXPECT_EQ(move.physics_move(kDt), c.ok) << c.from.z;
    }
}

namespace
{
// Extends the walking NPC with its full state machine, a transient stack and a playing animation,
// which moves that end by themselves depend on. A logging behaviour serves as the default to fall
// back to.
struct Walkers : Move
{
    xAnimTable* table = nullptr;
    xMemPool pool{};
    LogBehavior base{"base"};

    void SetUp() override
    {
        Move::SetUp();
        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        table = xAnimTableNew("walker", 0);
        for (const char* s : {"IDLE", "SA_L_Walk01", "NU_L_Nuke", "SA_L_Taunt1", "SA_L_Taunt2", "BU_L_Wait01"})
        {
            xAnimTableNewState(table, s, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            // The file is made without any animation data, so its length of one second is set by
            // hand.
            f->Duration = 1.0f;
            xAnimTableAddFile(table, f, s);
        }
        npc.addBehavior(&base, -1);
        npc.BuildStateMachine();
        npc.SetDefaultAndEventStates();
        // This follows SetDefaultAndEventStates so that the logging behaviour, and not the NPC's
        // usual default, is what a finished transient returns to.
        npc.manager.setDefaultBehavior(&base);
        npc.manager.createTransientStack(3);
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        xAnimPoolAlloc(&pool, &npc, table, &inst);
        // The reset enters the default behaviour, so it waits until the stack and the animation
        // exist. The log is emptied afterwards to drop the entries from setting up.
        npc.manager.reset();
        Log().clear();
    }
    // The behaviour chooses the movement, the mesh applies it and only then does the animation
    // advance, the same order as in a frame of play.
    void Step()
    {
        npc.manager.update(kDt);
        npc.MoveOnMesh(kDt);
        xModelUpdate(&inst, kDt);
    }
};
} // namespace

TEST_F(Walkers, ACustomMoveFinishedOffTheMeshPutsTheNPCBackOnIt)
{
    std::vector<u8> bytes(sizeof(zNPCCustomAVAsset), 0);
    auto* a = reinterpret_cast<zNPCCustomAVAsset*>(bytes.data());
    a->dyn.base.id = 0x600;
    a->dyn.base.baseType = eBaseTypeNPCCustomAV;
    a->dyn.base.baseFlags = k_XBASE_ENABLED;
    a->dyn.version = 4;
    zNPCCustomAV av{};
    zNPCCustomAV::Init(av, a->dyn, bytes.size());
    zTransientNodeData d{};
    d.contextDataPtr[0] = &av;
    d.contextDataS32[0] = 1;
    // The custom move is pushed while the NPC is still on the mesh and the NPC is carried off
    // afterwards, so it is the end of the move that has to put it back.
    npc.manager.PushTransient(npc.playCustomTransient, &d);
    // The move carried the NPC out through the wall at z 10.
    mat.pos = frame.mat.pos = {5, 0, 11.5f};
    s32 frames = 0;
    // The transient leaves the stack when it is done and the current behaviour changes. The limit
    // of 600 frames, 10 s, turns a move that never ends into a failure instead of a hang.
    while (npc.manager.getCurrentBehavior() == npc.playCustomTransient && frames < 600)
    {
        Printed([&] { Step(); });
        frames++;
    }
    ASSERT_LT(frames, 600);
    EXPECT_TRUE(npc.navigation_behavior->HasNavmesh());
    EXPECT_LE(Pos().z, 10.0f + 1e-3f) << "back on the mesh";
    // The return goes straight back from z = 11.5 into the room, with no sideways shift.
    EXPECT_NEAR(Pos().x, 5.0f, 1e-3f);
}

// ---- a move-to onto a pointer ------------------------------------------------------

namespace
{
// The same id names the record in the package and the target object, which is how the move-to gets
// from one to the other.
constexpr u32 kPointer = 0x5001;

// A pointer read from a scene package (the move-to finds pointers among
// the loaded assets), the test NPC type on a flat mesh round the origin.
struct PointerWalk : LogicScenePackageTest
{
    NavMeshBuilder nav;
    zNavigationMesh mesh{};
    zNPC::zNPCCommon npc;
    LogBehavior base{"base"};
    xModelInstance inst{};
    xMat4x3 mat{};
    xEntFrame frame{};
    xAnimTable* table = nullptr;
    xMemPool pool{};
    xBase target{};

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        std::vector<u8> p;
        logicpkg::DynHead(p, kPointer, "pointer", 1, 0);
        for (f32 v : {5.0f, 0.0f, 7.0f, -90.0f, 0.0f, 0.0f}) // at (5, 0, 7) looking along -x
        {
            logicpkg::F32(p, v);
        }
        MakeScene("PY01", {{kPointer, "DYNA", p, ""}}, {xFourCC("DYNA")});
        // A fatal failure inside a helper only leaves the helper, so the set-up has to stop here
        // itself before it loads a scene that was not written.
        ASSERT_FALSE(HasFatalFailure());
        globals.players = {};
        CapturePrinted([] { zSceneInit(xFourCC("PY01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        ASSERT_NE(FindPointerAsset(kPointer), nullptr);
        // Navigation left by the scene load is ended first, so that the flat mesh built below is
        // the one in use.
        zNavigationMesh::SceneEnd();
        zNavigationMesh::switchedNotice = nullptr;
        std::vector<xVec3> v;
        std::vector<std::array<int, 3>> t;
        // Four by four cells of 5 units from (-10, -10) cover -10 to 10 both ways, which keeps the
        // pointer at (5, 7) well inside.
        NavMeshBuilder::Grid(v, t, -10, -10, 4, 4, 5);
        nav.AddSub(v, t);
        zNavigationMesh_Init(&mesh, nav.Build());

        xMath3Init();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        table = xAnimTableNew("walker", 0);
        for (const char* s : {"IDLE", "SA_L_Walk01", "NU_L_Nuke", "BU_L_Wait01"})
        {
            xAnimTableNewState(table, s, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = 1.0f;
            xAnimTableAddFile(table, f, s);
        }
        npc.baseFlags = k_XBASE_ENABLED;
        npc.baseType = eBaseTypeNPC;
        npc.eventFunc = Record;
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = {0, 0, 0};
        inst.Mat = &mat;
        npc.model = &inst;
        frame.mat = mat;
        npc.frame = &frame;
        npc.perception.Reset(&npc);
        npc.addBehavior(&base, -1);
        npc.BuildStateMachine();
        npc.SetDefaultAndEventStates();
        npc.manager.setDefaultBehavior(&base);
        npc.manager.createTransientStack(3);
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        xAnimPoolAlloc(&pool, &npc, table, &inst);
        npc.manager.reset();
        // The target has an id but no position of its own, so the move-to must look up the place
        // and yaw among the loaded assets.
        target.id = kPointer;
        target.baseType = 0;
    }
    // The order runs from the user to the used: navigation first, then the mesh, then the scene
    // whose assets hold the pointer.
    void TearDown() override
    {
        if (npc.navigation_behavior)
        {
            npc.navigation_behavior->remove();
        }
        npc.model = nullptr;
        npc.frame = nullptr;
        zNavigationMesh::SceneEnd();
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(PointerWalk, AMoveToAPointerEndsFacingWithinADegreeOfItsYaw)
{
    zTransientNodeData d{};
    // The move-to reads its target from the third pointer slot; the other slots stay null.
    d.contextDataPtr[2] = &target;
    npc.manager.PushTransient(npc.moveToTransient, &d);
    s32 frames = 0;
    // The walk is about 8.6 units and ends with a turn on the spot; 900 frames allow 15 s for
    // both.
    while (npc.manager.getCurrentBehavior() == npc.moveToTransient && frames < 900)
    {
        npc.manager.update(kDt);
        npc.MoveOnMesh(kDt);
        xModelUpdate(&inst, kDt);
        frames++;
    }
    ASSERT_LT(frames, 900);
    const xVec3 p = npc.GetPos();
    EXPECT_LE(std::hypot(p.x - 5.0f, p.z - 7.0f), 0.5f + 1e-3f) << "at the pointer";
    const xVec3 at = npc.model->Mat->at;
    // The pointer looks along -x, so -at.x over the flat length is the cosine of the angle still
    // missing: 0 degrees for (-1, 0, 0) and 90 for the starting (0, 0, 1). Rounding could lift the
    // cosine just above 1, where acos gives no number, hence the cap.
    const f32 off = std::acos(std::fmin(1.0f, -at.x / std::hypot(at.x, at.z))) / 0.0174533f;
    EXPECT_LT(off, 1.0f) << "facing along the pointer's yaw";
}
