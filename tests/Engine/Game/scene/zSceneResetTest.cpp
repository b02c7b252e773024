// Scene persistence, reset, visited markers and portal moves on a small
// scene of level logic objects.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zCounter.h"
#include "zGame.h"
#include "zPortal.h"
#include "zSceneReset.h"
#include "zTimer.h"
#include "zVolume.h"

#include <gtest/gtest.h>

namespace
{
constexpr u32 kSaved = 0xC0;
constexpr u32 kUnsaved = 0xC1;

// The two counters differ in their ids and in k_XBASE_SAVED alone, so any difference after a save,
// load or reset comes from that flag.
struct SceneResetTest : ObjectsTest
{
    _xCounter saved = {};
    _xCounter unsaved = {};
    AssetBytes savedAsset;
    AssetBytes unsavedAsset;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo);
        // Data written by an earlier test would make this scene look as if it had been saved
        // before.
        xSerialWipeMainBuffer();
        scene.sceneID = xFourCC("XY12");
        scene.num_base = 0;
        globals.timeMultiplier = 1.0f;
        globals.timeMultiplierTarget = 1.0f;
        globals.autoSaveFeature = 0;
        globals.checkPoint.initCamID = 0;
        MakeCounter(saved, savedAsset, kSaved, k_XBASE_ENABLED | k_XBASE_SAVED);
        MakeCounter(unsaved, unsavedAsset, kUnsaved, k_XBASE_ENABLED);
    }

    void TearDown() override
    {
        xSerialShutdown();
        ObjectsTest::TearDown();
    }

    // An object has to be in both places: the array is what the scene walks, and the id table is
    // what lookups by id use.
    void Add(xBase* b)
    {
        objects[scene.num_base++] = b;
        zSceneObjHashtableAdd(b->id, b);
    }

    // The asset bytes go into a fixture member because a reset takes the count, 5, from them
    // again, long after this call.
    void MakeCounter(_xCounter& c, AssetBytes& a, u32 id, u16 flags)
    {
        xCounterAsset ca = {Head(id, eBaseTypeCounter, flags), 5, 0};
        a = AssetBytes::Make(ca, std::vector<u8>{}, {});
        xCounterInit(static_cast<void*>(&c), a.As<void>());
        Add(&c);
    }
};

TEST_F(SceneResetTest, LoadRestoresSavedObjectsOnlyOnceTheSceneWasSaved)
{
    saved.count = 3;
    // Never saved: the objects keep their state.
    zSceneLoad(&scene);
    EXPECT_EQ(saved.count, 3);

    zSceneSave(&scene);
    // Both counts are changed after the save. The load brings back 3 for the saved counter and
    // leaves the other at 1, so loading alone resets nothing.
    saved.count = 1;
    unsaved.count = 1;
    zSceneLoad(&scene);
    EXPECT_EQ(saved.count, 3);
    EXPECT_EQ(unsaved.count, 1);
}

// The asset gives the timer 8 seconds. Finding 2.5 left and the timer still running shows that the
// reset's own values were overwritten by the saved ones.
TEST_F(SceneResetTest, SavedTimerKeepsItsStateAndTimeThroughAReset)
{
    xTimer timer = {};
    xTimerAsset ta = {Head(0xC2, eBaseTypeTimer, k_XBASE_ENABLED | k_XBASE_SAVED), 8.0f, 0.0f};
    AssetBytes asset = AssetBytes::Make(ta, std::vector<u8>{}, {});
    xTimerInit(static_cast<void*>(&timer), asset.As<void>());
    Add(&timer);
    timer.state = k_XTIMER_RUNNING;
    timer.secondsLeft = 2.5f;
    zSceneReset();
    EXPECT_EQ(timer.state, k_XTIMER_RUNNING);
    EXPECT_FLOAT_EQ(timer.secondsLeft, 2.5f);
}

TEST_F(SceneResetTest, SavedVolumeKeepsItsEnabledStateThroughAReset)
{
    zVolume vol;
    xVolumeAsset va = {};
    va.base = Head(0xC3, eBaseTypeVolume, k_XBASE_ENABLED | k_XBASE_SAVED);
    va.bound.type = k_XBOUNDTYPE_SPHERE;
    AssetBytes asset = AssetBytes::Make(va, std::vector<u8>{}, {});
    zVolumeInit(&vol, asset.As<xVolumeAsset>());
    Add(&vol);
    // The asset says enabled, so the volume can come out disabled only if its saved state is read
    // back after the reset event.
    xBaseDisable(&vol);
    zSceneReset(); // saved, reset to the asset's flags by its event, loaded
    EXPECT_FALSE(xBaseIsEnabled(&vol));
    // Restoring the enabled state must leave the other flag bits in place.
    EXPECT_NE(vol.baseFlags & k_XBASE_VALID, 0);
}

TEST_F(SceneResetTest, ResetKeepsProgressOfSavedObjectsOnly)
{
    saved.count = 2;
    unsaved.count = 2;
    zSceneReset();
    EXPECT_EQ(saved.count, 2);   // written before the reset, read back after it
    EXPECT_EQ(unsaved.count, 5); // back to the asset's count
    // The flag marks a reset in progress and has to be down again once the call returns.
    EXPECT_EQ(gInSceneResetOrInit, 0);
}

// Both the trigger and the lob master are disabled. The trigger still receives the reset event,
// because it is sent regardless of the enabled flag, while the lob master receives nothing.
TEST_F(SceneResetTest, ResetEventIsForcedExceptForLobMasters)
{
    Recorder trigger{0x71};
    trigger.baseType = eBaseTypeTrigger;
    trigger.baseFlags = k_XBASE_VALID; // disabled
    Recorder lob{0x72};
    lob.baseType = eBaseTypeLobMaster;
    lob.baseFlags = k_XBASE_VALID; // disabled
    Recorder ui{0x73};
    ui.baseType = eBaseTypeUI;
    Add(&trigger);
    Add(&lob);
    Add(&ui);

    zSceneReset();
    EXPECT_EQ(trigger.Events(), std::vector<u32>{eEventReset});
    EXPECT_TRUE(lob.log.empty());
    // UI objects get a whole sequence, and its order matters: the room and scene end before the
    // reset, and begin again after it.
    EXPECT_EQ(ui.Events(), (std::vector<u32>{eEventRoomEnd, eEventSceneEnd, eEventReset, eEventSceneBegin,
                                             eEventRoomBegin, eEventSceneReset}));
}

// A target above 1 restarts the multiplier at 0, and one below 1 restarts it at 2, so it has to
// travel through normal speed again. A target of exactly 1 leaves the current value, here 0.7,
// alone. The target itself never changes.
TEST_F(SceneResetTest, SlowMotionRestartsFromTheFarSide)
{
    struct Case
    {
        f32 target;
        f32 before;
        f32 after;
    };
    for (const Case& c : {Case{2.0f, 1.0f, 0.0f}, Case{0.5f, 1.0f, 2.0f}, Case{1.0f, 0.7f, 0.7f}})
    {
        globals.timeMultiplierTarget = c.target;
        globals.timeMultiplier = c.before;
        zSceneReset();
        EXPECT_EQ(globals.timeMultiplier, c.after) << c.target;
        EXPECT_EQ(globals.timeMultiplierTarget, c.target);
    }
}

// The offsets are written by every save, but a load applies them only while autosave is on. That
// is why the second load finds 3 and -4 without another save.
TEST_F(SceneResetTest, ScreenOffsetsComeBackOnlyWithAutosave)
{
    offsetx = 3.0f;
    offsety = -4.0f;
    zSceneSave(&scene);
    offsetx = 0.0f;
    offsety = 0.0f;
    zSceneLoad(&scene);
    EXPECT_EQ(offsetx, 0.0f);
    EXPECT_EQ(oldOffsetx, 0.0f);

    globals.autoSaveFeature = 1;
    zSceneLoad(&scene);
    EXPECT_EQ(offsetx, 3.0f);
    EXPECT_EQ(offsety, -4.0f);
    EXPECT_EQ(oldOffsetx, 3.0f);
    EXPECT_EQ(oldOffsety, -4.0f);
    // These are globals, so they are cleared for the tests that follow.
    offsetx = offsety = oldOffsetx = oldOffsety = 0.0f;
}

TEST_F(SceneResetTest, SavedScenesEnableTheirVisitedMarkers)
{
    // The marker's id is the hash of a name built from the scene id: XY12 gives "X 12 VISITED",
    // with a blank in place of the second letter.
    Recorder marker{xStrHash("X 12 VISITED")};
    marker.baseType = eBaseTypeUI;
    marker.baseFlags = k_XBASE_VALID;
    Add(&marker);

    // Not saved yet: the traverse finds no written client of this scene.
    xSerialTraverse(zSceneSetup_serialTraverseCB);
    EXPECT_FALSE(marker.baseFlags & k_XBASE_ENABLED);

    zSceneSave(&scene);
    xSerialTraverse(zSceneSetup_serialTraverseCB);
    EXPECT_TRUE(marker.baseFlags & k_XBASE_ENABLED);

    // Takes the enabled bit away again, so the direct call has to set it itself.
    marker.baseFlags = k_XBASE_VALID;
    zSceneEnableVisited(&scene);
    EXPECT_TRUE(marker.baseFlags & k_XBASE_ENABLED);
}

// The destination comes from the pending portal. xZ99 counts as the same level as XY12 because x
// and X match and the rest is ignored; AY12 differs in its first letter.
TEST_F(SceneResetTest, LeavingLevelComparesFirstLettersIgnoringCase)
{
    _zPortal portal = {};
    xPortalAsset asset = {};
    portal.passet = &asset;
    scene.pendingPortal = &portal;
    asset.sceneID = xFourCC("xZ99");
    EXPECT_FALSE(zSceneLeavingLevel());
    asset.sceneID = xFourCC("AY12");
    EXPECT_TRUE(zSceneLeavingLevel());
    // The portal is a local, so the scene must not keep pointing at it.
    scene.pendingPortal = nullptr;
}

// A checkpoint keeps the camera it names and the sounds' echo of the moment.
TEST_F(SceneResetTest, ACheckpointStoresItsCameraAndTheEcho)
{
    // The camera id changes with the effect, so the second pass cannot succeed on values left by
    // the first.
    for (const xSndEffect e : {xSndEffect_CAVE, xSndEffect_NONE})
    {
        xSndMgrSetEffect(e);
        zSceneStoreCheckPoint(0x51u + u32(e));
        EXPECT_EQ(globals.checkPoint.initCamID, 0x51u + u32(e));
        EXPECT_EQ(globals.checkPoint.sndEffect, s32(e));
    }
}

// A switch either leaves the portal pending for the game loop or moves at once and stores the
// portal's camera in the checkpoint. In the pending cases the checkpoint camera stays untouched,
// here 0.
TEST_F(SceneResetTest, PortalMovesWithinOrLeaveTheScenePending)
{
    _zPortal portal = {};
    xPortalAsset asset = {};
    asset.assetCameraID = 0xCA;
    portal.passet = &asset;

    struct Case
    {
        u32 dest;
        s32 force;
        bool same;
        bool pending;
        u32 camID;
    };
    const Case cases[] = {
        {xFourCC("AB01"), 0, false, true, 0},     // another scene: the game loop switches
        {xFourCC("XY12"), 1, false, true, 0},     // forced: the scene reloads
        {xFourCC("XY12"), 0, false, false, 0xCA}, // within the scene, new camera
        {xFourCC("AB01"), 0, true, false, 0},     // same scene asked: camera kept
    };
    for (const Case& c : cases)
    {
        asset.sceneID = c.dest;
        // Both results are cleared for each case, so a value cannot carry over from the one
        // before.
        scene.pendingPortal = nullptr;
        globals.checkPoint.initCamID = 0;
        Printed([&] { zSceneSwitch(&portal, c.force, c.same, 0); });
        EXPECT_EQ(scene.pendingPortal != nullptr, c.pending) << c.dest;
        EXPECT_EQ(globals.checkPoint.initCamID, c.camID) << c.dest;
    }
    asset.sceneID = xFourCC("AB01");
    zSceneSwitch(&portal, 0, false, 0);
    // XY12 to AB01 changes the first letter, which is what counts as a new level.
    EXPECT_TRUE(gLevelChanged);
    scene.pendingPortal = nullptr;
}
} // namespace
