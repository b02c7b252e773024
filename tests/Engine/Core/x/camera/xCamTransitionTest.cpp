// Time transitions loaded from a scene package and started by their event:
// a cut and a blend to the follow camera, the done event only after a
// blend that ran to its end, a start while the destination already has the
// view, and damaged assets.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xCam.h"
#include "xCamTransition.h"
#include "iDraw.h"
#include "xDebugTweak.h"
#include "xDebugTweakStore.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xString.h"
#include "PlatformTest_mem.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xNurbs.h"
#include "zEntTrigger.h"
#include "xMath.h"
#include "zCamPlayer.h"
#include "zCamera.h"
#include "zPlayer.h"
#include "zTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kCut = 0x6001;
constexpr u32 kBlend = 0x6002;
constexpr u32 kUnknownDest = 0x6003;
constexpr u32 kShort = 0x6004;
constexpr u32 kPathAsset = 0x6005;
constexpr u32 kTimerCut = 0x6101;
constexpr u32 kTimerBlend = 0x6102;
constexpr u32 kTimerPath = 0x6103;

// Builds the bytes of one transition asset: head, seven record words, then an optional link that
// starts `doneTimer` on the done event. A running timer is thus the proof that the event was sent.
// Fewer `words` make a record that is too short.
std::vector<u8> Transition(u32 id, const char* type, s32 kind, u32 dest, f32 time, u32 doneTimer, int words = 7)
{
    std::vector<u8> out;
    // The link count in the head must agree with the link appended below, so both depend on
    // `doneTimer`.
    DynHead(out, id, type, 1, doneTimer != 0 ? 1 : 0);
    // Every field is written as a 32-bit word, so the time goes in as the bit pattern of its float
    // and not as a rounded integer.
    const u32 v[7] = {1, (u32)kind, 0, dest, std::bit_cast<u32>(time), 0, 0};
    for (int i = 0; i < words; i++)
    {
        U32(out, v[i]);
    }
    if (doneTimer != 0)
    {
        LinkBE(out, eEventCameraTransitionDone, eEventRun, doneTimer);
    }
    return out;
}

// A camera that holds the view somewhere else until told otherwise.
class ElsewhereCam : public xCam
{
public:
    ElsewhereCam()
    {
        create();
        owner = 0x454C5345;
        set_forms(XCAM_COORD_CART, XCAM_ORIENT_EULER);
        cart(spatial) = xVec3{40, 3, 0};
    }
    void update(xScene&, f32) override { refresh_mat(); }
};

// A player facing +x.
struct FacingPlayer : zPlayer
{
    // `frame` points into this same object, so a copy would still refer to the original's
    // placement.
    xEntFrame placement{};
    FacingPlayer()
    {
        xMat3x3RotY(&placement.mat, 0.5f * xPI);
        frame = &placement;
    }
};

struct CamTransitionTest : LogicScenePackageTest
{
    // Stays null if `SetUp` stops at its assertion, and `TearDown` then skips the camera clean-up.
    ElsewhereCam* elsewhere = nullptr;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // The destination is 0 in most of these and an id that no object has in `kUnknownDest`;
        // the tests expect both to lead to the follow camera. Each timer belongs to one
        // transition, so a test can tell whose done event arrived.
        MakeScene("CT01",
                  {{kCut, "DYNA", Transition(kCut, k_XCAMTRANSITION_TIME_TYPE, 0, 0, 0.0f, kTimerCut), ""},
                   {kBlend, "DYNA", Transition(kBlend, k_XCAMTRANSITION_TIME_TYPE, 0, 0, 0.5f, kTimerBlend), ""},
                   {kUnknownDest, "DYNA", Transition(kUnknownDest, k_XCAMTRANSITION_TIME_TYPE, 0, 0x7777, 0.5f, 0), ""},
                   {kShort, "DYNA", Transition(kShort, k_XCAMTRANSITION_TIME_TYPE, 0, 0, 0.0f, 0, 3), ""},
                   {kPathAsset, "DYNA", Transition(kPathAsset, k_XCAMTRANSITION_PATH_TYPE, 1, 0, 0.5f, kTimerPath), ""},
                   {kTimerCut, "TIMR", TimerAsset(kTimerCut, 10.0f), ""},
                   {kTimerBlend, "TIMR", TimerAsset(kTimerBlend, 10.0f), ""},
                   {kTimerPath, "TIMR", TimerAsset(kTimerPath, 10.0f), ""}},
                  {xFourCC("DYNA"), xFourCC("TIMR")});
        globals.players = {};
        // The output of loading is kept because the complaint about the path asset is printed
        // here, long before the test that looks for it.
        log = CapturePrinted([] { zSceneInit(xFourCC("CT01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
        zCamSceneEnter(*globals.sceneCur);
        zCamReset(true);
        elsewhere = new ElsewhereCam;
        // Gives the view to a camera other than the follow camera, so that a transition to the
        // follow camera has somewhere to start from.
        zCamAdd(*elsewhere, true);
    }
    void TearDown() override
    {
        if (elsewhere != nullptr)
        {
            // The camera leaves the system before it is deleted, otherwise the system would be
            // left with a pointer to freed memory.
            zCamRemove(*elsewhere, true);
            zCamSceneExit();
            delete elsewhere;
        }
        globals.players = {};
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
    // Starts the transition as the game does, through its event, and keeps whatever it prints out
    // of the test output.
    static void Begin(u32 id)
    {
        CapturePrinted([&] { zEntEvent(zSceneFindObject(id), eEventCameraTransitionBegin); });
    }
    static xCamTransition* Object(u32 id) { return static_cast<xCamTransition*>(zSceneFindObject(id)); }
    static bool Running(u32 timer) { return static_cast<xTimer*>(zSceneFindObject(timer))->state == k_XTIMER_RUNNING; }
    static void Run(f32 seconds)
    {
        // Rounding may add a step here, since the loop has no margin. The tests leave room for it:
        // `Run(0.25f)` covers at most 0.3 s of a 0.5 s blend.
        for (f32 t = 0.0f; t < seconds; t += 0.05f)
        {
            globals.cam->update(*globals.sceneCur, 0.05f);
        }
    }
    std::string log;
};
} // namespace

TEST_F(CamTransitionTest, ACutTurnsTheFollowCameraBehindThePlayerWithoutTheDoneEvent)
{
    FacingPlayer player;
    globals.players.PushBack(&player);
    zCamPlayer* follow = zCamGetDefault();
    Begin(kCut);
    EXPECT_EQ(zCamGetPrimary(), follow);
    // The player faces +x, which is an angle of π/2. Behind is half a turn further: π/2 + π =
    // 1.5π.
    EXPECT_NEAR(follow->start_zone.theta, 1.5f * xPI, 1e-5f);
    EXPECT_FALSE(Object(kCut)->IsActive());
    // The cut asset does carry a link to this timer, so a stopped timer means that the done event
    // was not sent.
    EXPECT_FALSE(Running(kTimerCut));
    // The list holds a pointer to a local player, so it is emptied before that player goes away.
    globals.players = {};
}

TEST_F(CamTransitionTest, ABlendToTheFollowCameraRunsItsTimeThenSendsDone)
{
    for (u32 id : {kBlend, kUnknownDest})
    {
        SCOPED_TRACE(id);
        // The first pass ends with the follow camera in view. Without putting this camera back,
        // the second start would find its destination already primary and do nothing.
        zCamAdd(*elsewhere, true);
        ASSERT_EQ(zCamGetPrimary(), elsewhere);
        Begin(id);
        xCam* primary = zCamGetPrimary();
        ASSERT_NE(primary, nullptr);
        EXPECT_EQ(primary->owner, XCAM_OWNER_BLEND);
        // The primary is the blend itself at this point, so the destination has to be asked for
        // through it.
        EXPECT_EQ(primary->get_final_dest(), zCamGetDefault());
        EXPECT_TRUE(Object(id)->IsActive());
        Run(0.25f);
        EXPECT_EQ(zCamGetPrimary()->owner, XCAM_OWNER_BLEND);
        // At least 0.65 s have passed in all, beyond the 0.5 s blend.
        Run(0.4f);
        EXPECT_EQ(zCamGetPrimary(), zCamGetDefault());
        EXPECT_FALSE(Object(id)->IsActive());
    }
    // Only `kBlend` has a link to this timer; `kUnknownDest` was built without one.
    EXPECT_TRUE(Running(kTimerBlend));
    EXPECT_FALSE(Running(kTimerCut));
}

TEST_F(CamTransitionTest, StartsThatCannotGoAnywhereDoNothing)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The destination already has the view.
    zCamStartDefaultCamera();
    xCam* follow = zCamGetPrimary();
    Begin(kBlend);
    // No blend from the follow camera to itself is made, and the transition does not stay marked
    // active.
    EXPECT_EQ(zCamGetPrimary(), follow);
    EXPECT_FALSE(Object(kBlend)->IsActive());
    // An asset too short for its record, and an asset of the path kind,
    // which has no volume and no cameras: neither moves the view.
    zCamAdd(*elsewhere, true);
    // The package reader refuses the short one outright.
    EXPECT_EQ(Object(kShort), nullptr);
    Begin(kPathAsset);
    EXPECT_EQ(zCamGetPrimary(), elsewhere);
    EXPECT_FALSE(Object(kPathAsset)->IsActive());
    // Twice the asset's 0.5 s, so a blend that had started unnoticed would have ended and set the
    // timer running.
    Run(1.0f);
    EXPECT_FALSE(Running(kTimerPath));
    EXPECT_NE(log.find("Got curve based transition in non-curve init function!"), std::string::npos) << log;

    // Given to the loader anyway, a short asset is reported and makes a
    // transition that never starts.
    alignas(16) u8 bytes[sizeof(xCamTransitionAsset)] = {};
    xDynAsset& head = *reinterpret_cast<xDynAsset*>(bytes);
    head.base.id = 0x6999;
    head.type = xStrHash(k_XCAMTRANSITION_TIME_TYPE);
    head.version = 1;
    alignas(16) u8 record[sizeof(xCamTransition)];
    const std::string out = CapturePrinted([&] { xCamTransition::LoadTime(record, &head, 24); });
    EXPECT_NE(out.find("Wrong asset size: 24 (expected 44)"), std::string::npos) << out;
    xCamTransition& t = *reinterpret_cast<xCamTransition*>(record);
    CapturePrinted([&] { zEntEvent(&t, eEventCameraTransitionBegin); });
    EXPECT_EQ(zCamGetPrimary(), elsewhere);
    // The rejected asset still yields an object that can receive events. It has to ignore the
    // start rather than act on a record it never took in.
    EXPECT_FALSE(t.IsActive());
}

namespace
{
// A straight control curve from (0, 0, 0) to (10, 0, 0): degree 1, so the
// parameter is x / 10.
struct StraightCurve
{
    // Degree 1 with two control points needs 2 + 1 + 1 = 4 knots. The curve stores highest
    // indices, hence 3 and 1, and points into this object's own arrays.
    f32 knots[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    xVec3 points[2] = {{0, 0, 0}, {10, 0, 0}};
    xNurbs curve{};
    StraightCurve()
    {
        curve.degree = 1;
        curve.knotMaxIndex = 3;
        curve.controlMaxIndex = 1;
        curve.knot = knots;
        curve.control = points;
    }
};

// A box volume from x -1 to 11 around the curve, marked as a camera
// transition volume, whose events are counted.
struct PathVolumeTest : ::testing::Test
{
    zEntTriggerFullAsset asset{};
    zEntTrigger volume{};
    StraightCurve line;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        asset.ent.base.id = 0x888;
        asset.ent.base.baseType = eBaseTypeTrigger;
        asset.ent.base.baseFlags = k_XBASE_ENABLED;
        asset.ent.subtype = eEntTriggerTypeBox;
        asset.ent.pos = {5, 0, 0};
        asset.ent.scale = {1, 1, 1};
        asset.trig.p[0] = {-1, -2, -2};
        asset.trig.p[1] = {11, 2, 2};
        // This flag is what makes the trigger's set-up build a camera transition; the assertion
        // below depends on it.
        asset.trig.flags = eCameraTransitionVolume;
        log = CapturePrinted([&] { zEntTriggerInit(&volume, &asset.ent, u32(sizeof(asset))); });
        ASSERT_NE(volume.camTransition, nullptr);
        // Loading finds no curve for this volume, so one is handed over directly. It must come
        // after the trigger's set-up, which creates the bias.
        Bias().SetCurve(&line.curve, "line");
        cameraLookAt = xVec3{0.5f, 0, 0};
    }
    void TearDown() override
    {
        // The look-at point is global and would otherwise carry over into later tests.
        cameraLookAt = xVec3{};
        xMemExit();
    }
    xCamPathBias& Bias() { return *static_cast<xCamPathBias*>(volume.camTransition->BlendBias()); }
    // Returns the curve parameter where the plane through x meets the curve. The default guess is
    // far out of range and stands for having none.
    f32 At(f32 x, f32 guess = 1e38f)
    {
        // Starts outside the 0 to 1 range, so a call that never writes its result cannot pass for
        // a valid answer.
        f32 u = -1.0f;
        // The y and z offsets put the point beside the curve. The plane faces along x, so they
        // must not change the result.
        Bias().CurveIntersectPlane(xVec3{x, 1.0f, 0.5f}, u, guess);
        return u;
    }
    std::string log;
};
} // namespace

TEST_F(PathVolumeTest, AVolumeBuildsItsPathTransitionAndFindsItsCurve)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xCamTransition& t = *volume.camTransition;
    EXPECT_EQ(t.id, xStrHashCat(0x888, "_PATHTRANS"));
    EXPECT_EQ(t.baseType, eBaseTypeCamTransitionPath);
    EXPECT_EQ(t.mType, xCamTransition::TYPE_PATH);
    EXPECT_EQ(t.mTransitionVolume, &volume);
    EXPECT_FALSE(t.IsCut());
    xCamTransitionParams p;
    t.GetParams(p);
    EXPECT_EQ(p.common.priority, 129);
    // A blend time of 0 does not make this a cut, as the check above shows: progress comes from
    // position along the curve, not from a clock.
    EXPECT_EQ(p.common.blend_time, 0.0f);
    // No curve asset of that id in the scene: reported at construction.
    EXPECT_NE(log.find("Cannot Find Control Curve ID 0 for Camera Transition Volume"), std::string::npos) << log;
    // The mapping plane faces from the curve's start to its end.
    EXPECT_NEAR(Bias().mMappingPlaneNormal.x, 1.0f, 1e-6f);
    EXPECT_NEAR(Bias().mGuessSpanU, 0.1f, 1e-4f);
}

TEST_F(PathVolumeTest, ThePlaneThroughAPointCutsTheCurveAtItsProgress)
{
    struct Case
    {
        f32 x;
        f32 guess;
        f32 u;
    };
    // The curve is 10 long, so x = 2.5 gives 0.25 and x = 7 gives 0.7, with or without a helpful
    // guess. Points before the start or past the end give 0 and 1.
    const Case cases[] = {
        {2.5f, 1e38f, 0.25f}, {7.0f, 1e38f, 0.7f},  {7.0f, 0.68f, 0.7f}, {7.0f, 0.1f, 0.7f}, // a far guess falls back
        {-3.0f, 1e38f, 0.0f}, {14.0f, 1e38f, 1.0f}, {14.0f, 0.9f, 1.0f},                     // beyond the ends: exact
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(At(c.x, c.guess), c.u, 1e-5f) << c.x << " guess " << c.guess;
    }
    // Compared without tolerance: the end values must be hit exactly, not approached.
    EXPECT_EQ(At(-3.0f), 0.0f);
    EXPECT_EQ(At(14.0f), 1.0f);
}

TEST_F(PathVolumeTest, TheBiasFollowsTheLookAtPointBothWaysAndSettlesAfterLeaving)
{
    xCamPathBias& b = Bias();
    cameraLookAt = xVec3{1, 0, 0};
    b.SetDirection(true);
    b.Start();
    EXPECT_TRUE(b.IsActive());
    // The look-at point is at x = 1 on a curve of 10. The bias takes that progress at once on
    // starting and does not ease up from 0.
    EXPECT_NEAR(b.GetBias(), 0.1f, 1e-5f);
    // Holds the look-at point still for a number of frames at 30 per second. 60 frames give the
    // spring two seconds to settle on the new progress.
    auto walk = [&](f32 x, s32 frames) {
        cameraLookAt = xVec3{x, 0, 0};
        for (s32 i = 0; i < frames; i++)
        {
            b.Update(1.0f / 30.0f);
        }
    };
    walk(6.0f, 60);
    EXPECT_NEAR(b.GetBias(), 0.6f, 0.01f);
    walk(3.0f, 60);
    EXPECT_NEAR(b.GetBias(), 0.3f, 0.01f);
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(b.DidComplete());
    // Heading back to A reads the same progress from the other side.
    b.SetDirection(false);
    // Progress towards B is still 0.3, so seen from the other direction it is 1 - 0.3 = 0.7.
    // `Reverse` flips between the same two readings.
    EXPECT_NEAR(b.GetBias(), 0.7f, 0.01f);
    b.Reverse();
    EXPECT_NEAR(b.GetBias(), 0.3f, 0.01f);
    b.Reverse();
    b.SetDirection(true);
    // Out past the far end: the spring runs on to 1, then the bias stops.
    cameraLookAt = xVec3{13, 0, 0};
    b.Update(1.0f / 30.0f);
    EXPECT_TRUE(b.IsActive());
    EXPECT_LT(b.GetBias(), 1.0f);
    walk(13.0f, 300);
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(b.DidComplete());
    EXPECT_NEAR(b.RawBias(), 1.0f, 1e-4f);
}

TEST_F(PathVolumeTest, AFinishedPathBlendTellsTheVolumeWhichSideItEndedOn)
{
    std::vector<u32> events;
    // `eventFunc` takes a plain function pointer, so the lambda cannot capture the local vector. A
    // static pointer gives it a way to reach it.
    static std::vector<u32>* sink;
    sink = &events;
    volume.eventFunc = [](xBase*, xBase*, u32 event, const f32*, xBase*, u32) -> s32 {
        sink->push_back(event);
        return 1;
    };
    xCamTransition& t = *volume.camTransition;
    // x = 2 is near the start of the curve and yields the event for side A; x = 8 is near the end
    // and yields the one for side B.
    for (f32 x : {2.0f, 8.0f})
    {
        cameraLookAt = xVec3{x, 0, 0};
        Bias().Start();
        // Marked active by hand, because `Completed` is called here without a real blend having
        // run.
        t.mActive = true;
        t.Completed(true);
        EXPECT_FALSE(t.IsActive());
    }
    // A blend that did not complete says nothing.
    t.Completed(false);
    EXPECT_EQ(events, (std::vector<u32>{eEventCameraTransitionToADone, eEventCameraTransitionToBDone}));
}

#ifdef X_DEBUG
TEST_F(PathVolumeTest, TheRenderSwitchDrawsAnActiveBiasCurveInsideTheVolumeGreen)
{
    debug_tweak::flush_and_relink();
    const tweak_info* sw = xDebugGetTweak("Camera|Debug|Transition Curve Render");
    ASSERT_NE(sw, nullptr);
    // The switch must refer to the very variable that the bias reads, or changing it from the menu
    // would have no effect.
    EXPECT_EQ(sw->value, &cBiasRender);
    EXPECT_FALSE(cBiasRender);
    // Counts vertices, not lines, and only those in pure green, the colour of curve parts inside
    // the volume.
    auto greens = [] {
        u32 n = 0;
        for (u32 i = 0; i < gNumLineVerts; i++)
        {
            const RwRGBA& c = gLineVerts[i].color;
            n += c.red == 0 && c.green == 255 && c.blue == 0 ? 1 : 0;
        }
        return n;
    };
    xCamPathBias& b = Bias();
    cameraLookAt = xVec3{2, 0, 0};
    b.Start();
    xDrawBegin();
    b.Update(1.0f / 30.0f);
    EXPECT_EQ(gNumLineVerts, 0u) << "the switch is off";
    cBiasRender = true;
    b.Update(1.0f / 30.0f);
    const u32 drawn = gNumLineVerts;
    // The whole curve lies in the volume: 0.5 units a segment over its 10.
    EXPECT_EQ(greens(), 40u);
    // More than the green curve is drawn, so the total has to be larger than the green count
    // alone.
    EXPECT_GT(drawn, greens());
    // A bias that has stopped draws nothing.
    xDrawBegin();
    b.mIsActive = false;
    b.Update(1.0f / 30.0f);
    // The switch is global, so it is turned off again before the test ends.
    cBiasRender = false;
    EXPECT_EQ(gNumLineVerts, 0u);
}
#endif
