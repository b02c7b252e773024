// The HUD compass: systems and objects loaded from their assets (damaged
// ones refused), filing at scene enter, beads placed by the camera's yaw
// and sized by distance, the countdown timer's colours and its single
// expiry, switching off, and what the disc and beads draw.

#include "DebugRenderFixture.h"
#include "PlatformTest_gx.h"
#include "RwRaster.h"
#include "RwImage.h"
#include "RwTexture.h"
#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zCamera.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHUDCompassController.h"
#include "zRenderState.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// LoadBoth puts the system and the object into the scene's hash table under these ids, and SetUp
// does so for the sink. The object's asset names its system by kSystemId, and a link names its
// target by kSinkId.
constexpr u32 kSystemId = 0x5101;
constexpr u32 kObjectId = 0x5102;
constexpr u32 kSinkId = 0x5103;

struct SystemBytes
{
    zHUDCompassSystemAsset asset;
    xLinkAsset links[1];
};

// The links lie directly behind the asset, so one pointer to the head and a size of 40 + 32 x
// linkCount describe the whole block.
struct ObjectBytes
{
    zHUDCompassObjectAsset asset;
    xLinkAsset links[1];
};

// Slot 0 counts the On events that SinkCB receives. The array is static and outlives each fixture,
// so SetUp has to clear it.
s32 sSinkEvents[4];

// An opaque white 4 x 4 texture.
RwTexture* WhiteTexture()
{
    RwRaster* r = RwRasterCreate(4, 4, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
    RwImage* img = RwImageCreate(4, 4, 32);
    RwImageAllocatePixels(img);
    for (RwInt32 y = 0; y < 4; y++)
    {
        // 16 bytes are one row of four 32-bit pixels. Rows are reached through the stride, which
        // may be wider than that.
        std::memset(RwImageGetPixels(img) + y * RwImageGetStride(img), 0xFF, 16);
    }
    RwRasterSetFromImage(r, img);
    RwImageDestroy(img);
    return RwTextureCreate(r);
}

// Counts On alone, because the timer test's link turns the object's Expired into On at the sink.
// Any other event leaves the count as it was.
s32 SinkCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventOn)
    {
        sSinkEvents[0]++;
    }
    return 1;
}

// The controller's state is static and holds pointers to the systems and objects filed with it.
// The fixture therefore owns sys and obj for the whole test and initialises the controller both
// before and after.
class CompassTest : public DebugRenderTest
{
protected:
    zScene scene{};
    xBase* objects[8] = {};
    SystemBytes sysBytes{};
    ObjectBytes objBytes{};
    zHUDCompassSystem sys{};
    zHUDCompassObject obj{};
    xBase sink{};

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        scene.num_base = 8;
        scene.base = objects;
        globals.sceneCur = &scene;
        // The table must exist before the sink is added at the end of SetUp, and before LoadBoth
        // adds the system and the object.
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        xMat4x3* cam = zCamGetGroupMatrix();
        *cam = xMat4x3{};
        cam->right = {1, 0, 0};
        cam->up = {0, 1, 0};
        cam->at = {0, 0, 1};
        cam->pos = {0, 0, 0};
        zHUDCompassController::Init();
        // The kit starts afresh in every test: the remembered preset must
        // not skip setting the fill states again.
        zRenderState(eRenderStateGlare);
        std::memset(sSinkEvents, 0, sizeof(sSinkEvents));

        zHUDCompassSystemAsset& s = sysBytes.asset;
        s.head.base.id = kSystemId;
        s.head.base.baseType = eBaseTypeHUDCompassSystem;
        s.head.base.baseFlags = k_XBASE_ENABLED;
        s.head.type = xStrHash("HUD_Compass_System");
        s.head.version = 3;
        s.radius = 0.1f;
        s.centerX = 0.5f;
        s.centerY = 0.5f;
        // A bead shrinks linearly from maxBeadSize at the camera to minBeadSize at maxDistance. At
        // distance 10 of 20 that gives 0.06 - 0.04 x 0.5 = 0.04.
        s.maxDistance = 20.0f;
        s.minBeadSize = 0.02f;
        s.maxBeadSize = 0.06f;
        s.systemOpacity = 0x1FF; // low byte 255
        s.beadOpacity = 255;

        zHUDCompassObjectAsset& o = objBytes.asset;
        o.head.base.id = kObjectId;
        o.head.base.baseType = eBaseTypeHUDCompassObject;
        o.head.base.baseFlags = k_XBASE_ENABLED;
        o.head.type = xStrHash("HUD_Compass_Object");
        o.head.version = 1;
        o.location = {0, 0, 10};
        o.compassSystemId = kSystemId;

        sink.id = kSinkId;
        sink.baseFlags = k_XBASE_ENABLED;
        sink.eventFunc = SinkCB;
        zSceneObjHashtableAdd(kSinkId, &sink);
    }

    void TearDown() override
    {
        zSceneObjHashtableExit();
        // Makes the controller forget sys and obj, which are destroyed with the fixture; otherwise
        // its lists would keep dangling pointers into the next test.
        zHUDCompassController::Init();
        globals.sceneCur = nullptr;
        DebugRenderTest::TearDown();
    }

    // The system and the object loaded, entered and switched on.
    void LoadBoth()
    {
        // Both Init calls come before any scene enter, because a list only has room for what was
        // made before its first filing. The system is also in the hash table by the time the
        // object enters, so compassSystemId can be looked up then.
        zHUDCompassSystem::Init(&sys, &sysBytes.asset.head, sizeof(zHUDCompassSystemAsset));
        zSceneObjHashtableAdd(kSystemId, &sys);
        zHUDCompassObject::Init(&obj, &objBytes.asset.head,
                                sizeof(zHUDCompassObjectAsset) + 32 * objBytes.asset.head.base.linkCount);
        zSceneObjHashtableAdd(kObjectId, &obj);
        zEntEvent(&sys, eEventSceneEnter);
        zEntEvent(&obj, eEventSceneEnter);
        zEntEvent(&sys, eEventOn);
    }

    // Counts what one draw submits. The log is cleared first and recording stops afterwards, but
    // the entries stay, so a test can still inspect them through PlatformTest_GXDrawLog.
    size_t Submissions(const std::function<void()>& draw)
    {
        PlatformTest_GXClearDrawLog();
        PlatformTest_GXSetDrawLog(true);
        Draw(draw);
        PlatformTest_GXSetDrawLog(false);
        return PlatformTest_GXDrawLog().size();
    }
};

TEST_F(CompassTest, AssetsAreCheckedAgainstSizeVersionAndType)
{
    const struct
    {
        const char* name;
        bool system;
        u32 size;
        u16 version;
        bool filed;
    } cases[] = {
        {"system", true, 52, 3, true},
        {"system a byte short", true, 51, 3, false},
        {"system a byte long", true, 53, 3, false},
        {"system of version 2", true, 52, 2, false},
        {"object", false, 40, 1, true},
        {"object a byte short", false, 39, 1, false},
        {"object of version 3", false, 40, 3, false},
    };
    // A refused asset may raise an assertion. With those skipped the test runs on and can check
    // what the refusal leaves behind.
    globals.skipAsserts = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts each case with a count of 0, and drops the pointer to the previous case's local
        // system or object, which has gone out of scope.
        zHUDCompassController::Init();
        if (c.system)
        {
            sysBytes.asset.head.version = c.version;
            zHUDCompassSystem s{};
            zHUDCompassSystem::Init(&s, &sysBytes.asset.head, c.size);
            EXPECT_EQ(s.baseType, eBaseTypeHUDCompassSystem);
            // Sent to refused systems as well: scene enter must not file one whose asset was
            // turned down.
            zEntEvent(&s, eEventSceneEnter);
            EXPECT_EQ(zHUDCompassController::GetSystemCount(), c.filed ? 1 : 0);
            EXPECT_EQ(zHUDCompassController::GetSystem(0), c.filed ? &s : nullptr);
            sysBytes.asset.head.version = 3;
        }
        else
        {
            objBytes.asset.head.version = c.version;
            zHUDCompassObject o{};
            zHUDCompassObject::Init(&o, &objBytes.asset.head, c.size);
            EXPECT_EQ(o.timerState, (u32)eCompassObjectTimerOff);
            zEntEvent(&o, eEventSceneEnter);
            EXPECT_EQ(zHUDCompassController::GetObjectCount(), c.filed ? 1 : 0);
            EXPECT_EQ(zHUDCompassController::GetObject(0), c.filed ? &o : nullptr);
            objBytes.asset.head.version = 1;
        }
    }
    // The wrong type hash.
    zHUDCompassController::Init();
    // Size and version are right here, since the loop put version 3 back, so the type hash alone
    // can cause the refusal.
    sysBytes.asset.head.type = xStrHash("HUD_Compass_Object");
    zHUDCompassSystem s{};
    zHUDCompassSystem::Init(&s, &sysBytes.asset.head, 52);
    EXPECT_EQ(zHUDCompassController::GetSystemCount(), 0);
    globals.skipAsserts = 0;
}

TEST_F(CompassTest, FilingRefusesIndicesPastTheCountAndSkipsEmptySlots)
{
    globals.skipAsserts = 1;
    zHUDCompassObject a{}, b{};
    // Each Init raises the count, giving two slots before anything is filed. b, made second, then
    // goes to index 1 and leaves index 0 empty.
    zHUDCompassObject::Init(&a, &objBytes.asset.head, 40);
    zHUDCompassObject::Init(&b, &objBytes.asset.head, 40);
    ASSERT_EQ(zHUDCompassController::GetObjectCount(), 2);
    // Only b files; a's slot stays empty and update and render pass it.
    zEntEvent(&b, eEventSceneEnter);
    // Valid indices run from 0 to the count less one, so with two objects 2 is the first one past
    // the end.
    zHUDCompassController::InsertInObjectArray(&a, 2);
    zHUDCompassController::InsertInObjectArray(&a, -1);
    EXPECT_EQ(zHUDCompassController::GetObject(0), nullptr);
    EXPECT_EQ(zHUDCompassController::GetObject(1), &b);
    EXPECT_EQ(zHUDCompassController::GetObject(2), nullptr);
    zHUDCompassController::UpdateAll(0.1f);
    Draw([] { zHUDCompassController::RenderAll(); });
    // The sort put the empty slot last; a second scene enter of b keeps one
    // entry of it, and a late a takes the free slot.
    EXPECT_EQ(zHUDCompassController::GetObject(0), &b);
    zEntEvent(&b, eEventSceneEnter);
    zEntEvent(&a, eEventSceneEnter);
    EXPECT_EQ(zHUDCompassController::GetObject(0), &b);
    EXPECT_EQ(zHUDCompassController::GetObject(1), &a);
    globals.skipAsserts = 0;
}

TEST_F(CompassTest, BeadsArePlacedByYawAndSizedByDistance)
{
    LoadBoth();
    const f32 kPi = 3.14159265f;
    // Range is the full 3D distance and includes its limit: 20 is drawn and 20.01 is not, and a
    // target 25 straight above is out although its horizontal distance is 0.
    const struct
    {
        const char* name;
        xVec3 target;
        f32 camYaw; // radians about y
        bool drawn;
        f32 size;
        f32 dx, dz; // bead direction on the disc
    } cases[] = {
        // The camera's right is +x: facing is (0, 0, -1), turned by pi.
        {"ahead at 10", {0, 0, 10}, 0.0f, true, 0.04f, 0.0f, -1.0f},
        {"at maxDistance", {0, 0, 20}, 0.0f, true, 0.02f, 0.0f, -1.0f},
        {"just beyond", {0, 0, 20.01f}, 0.0f, false, 0, 0, 0},
        {"above, out of range", {0, 25, 0}, 0.0f, false, 0, 0, 0},
        // At the camera: the z axis turned by the yaw.
        {"at the camera", {0, 0, 0}, 0.0f, true, 0.06f, 0.0f, -1.0f},
        {"to the side", {10, 0, 0}, 0.0f, true, 0.04f, -1.0f, 0.0f},
        {"camera turned a quarter", {0, 0, 10}, kPi / 2, true, 0.04f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        xMat4x3* cam = zCamGetGroupMatrix();
        // Only the right axis is turned, and the expected directions follow from it. A quarter
        // turn makes it (0, 0, -1), which moves the bead for a target on +z from (0, -1) to (1, 0)
        // on the disc.
        cam->right = {std::cos(c.camYaw), 0.0f, -std::sin(c.camYaw)};
        objBytes.asset.location = c.target;
        obj.location = c.target;
        zHUDCompassController::UpdateAll(0.0f);
        EXPECT_EQ((obj.privateFlags & k_ZCOMPASS_OUT_OF_RANGE) != 0, !c.drawn);
        RwTexture* t = WhiteTexture();
        obj.objectTexture = t;
        // One submission is the bead alone, as the system has been given no disc texture in this
        // test.
        EXPECT_EQ(Submissions([] { zHUDCompassController::RenderAll(); }), c.drawn ? 1u : 0u);
        // Drawn or not, the next render without an update draws nothing.
        EXPECT_EQ(Submissions([] { zHUDCompassController::RenderAll(); }), 0u);
        // Detached before the texture is destroyed, so the object never points at a freed one.
        obj.objectTexture = nullptr;
        RwTextureDestroy(t);
        if (c.drawn)
        {
            EXPECT_NEAR(obj.GetSize(), c.size, 1e-5f);
            EXPECT_NEAR(obj.screenSpace.h, c.size, 1e-5f);
            // screenSpace.x is the left edge, so half the size is added to reach the centre. For
            // the quarter turn the centre is 0.5 + 1 x 0.75 x 0.1 = 0.575 and the edge 0.555;
            // offsets in y are not scaled by 0.75.
            EXPECT_NEAR(obj.screenSpace.x + c.size / 2, 0.5f + c.dx * 0.75f * 0.1f, 1e-5f);
            EXPECT_NEAR(obj.screenSpace.y + c.size / 2, 0.5f + c.dz * 0.1f, 1e-5f);
        }
    }
}

TEST_F(CompassTest, TimerTurnsFromGreenToRedAndExpiresOnce)
{
    // Set before LoadBoth, which works out the asset's size from it: 40 + 32 = 72 bytes.
    objBytes.asset.head.base.linkCount = 1;
    objBytes.links[0] = xLinkAsset{};
    objBytes.links[0].srcEvent = eEventExpired;
    objBytes.links[0].dstEvent = eEventOn;
    objBytes.links[0].dstAssetID = kSinkId;
    LoadBoth();
    u8 r, g, b;
    obj.GetColor(r, g, b);
    EXPECT_EQ((int)r + g + b, 3 * 255); // off: white
    zEntEvent(&obj, eEventTimerSet, 10.0f, 0, 0, 0);
    zEntEvent(&obj, eEventRun);
    // Colour follows the share of the ten seconds left. Above half, green stays full and red
    // rises; below half, red stays full and green falls. At 7.5 the share is 0.75, so red is 2 x
    // 0.25 x 255 = 127.5, cut to 127.
    const struct
    {
        f32 left;
        int r, g;
    } colours[] = {{10.0f, 0, 255},
                   {7.5f, 127, 255},
                   {5.0f, 255, 255},
                   {2.5f, 255, 127},
                   {0.0f, 255, 0},
                   // Past the ends after a timer add or the expiry: held.
                   {12.5f, 0, 255},
                   {-1.0f, 255, 0}};
    for (const auto& c : colours)
    {
        SCOPED_TRACE(c.left);
        obj.secondsLeft = c.left;
        obj.GetColor(r, g, b);
        EXPECT_EQ((int)r, c.r);
        EXPECT_EQ((int)g, c.g);
        EXPECT_EQ((int)b, 0);
    }
    obj.secondsLeft = 10.0f;
    // Thirty steps of 0.5 make 15 seconds, five more than the timer holds, so a second expiry
    // would show up in the sink's count.
    for (int i = 0; i < 30; i++)
    {
        zHUDCompassController::UpdateAll(0.5f);
    }
    EXPECT_EQ(sSinkEvents[0], 1);
    EXPECT_EQ(obj.timerState, (u32)eCompassObjectTimerStopped);
    EXPECT_LT(obj.secondsLeft, 0.0f);
    // Add, run again, expire again; a reset turns it off.
    zEntEvent(&obj, eEventTimerAdd, 2.0f, 0, 0, 0);
    zEntEvent(&obj, eEventRun);
    // Five seconds pass against the two added, enough to expire again. The total of 2 shows that a
    // stopped timer can be rerun and fires once per run.
    for (int i = 0; i < 10; i++)
    {
        zHUDCompassController::UpdateAll(0.5f);
    }
    EXPECT_EQ(sSinkEvents[0], 2);
    zEntEvent(&obj, eEventReset);
    EXPECT_EQ(obj.timerState, (u32)eCompassObjectTimerOff);
}

TEST_F(CompassTest, SwitchingOffHidesTheDiscAndBeadsAndHoldsTheTimer)
{
    RwTexture* t = WhiteTexture();
    LoadBoth();
    sys.compassTexture = t;
    obj.objectTexture = t;
    zEntEvent(&obj, eEventTimerSet, 10.0f, 0, 0, 0);
    zEntEvent(&obj, eEventRun);
    zHUDCompassController::UpdateAll(1.0f);
    EXPECT_NEAR(obj.secondsLeft, 9.0f, 1e-5f);
    // The disc and the bead, each one quad of four vertices with a texture bound.
    EXPECT_EQ(Submissions([] { zHUDCompassController::RenderAll(); }), 2u);
    for (const GXDrawLogEntry& e : PlatformTest_GXDrawLog())
    {
        EXPECT_EQ(e.vertexCount, 4u);
        EXPECT_NE(e.texImage, nullptr);
    }
    zEntEvent(&sys, eEventOff);
    // A full second passes while the system is off, yet the timer must stay at 9. The same step is
    // repeated below with the system on and the object off, so either switch alone holds it.
    zHUDCompassController::UpdateAll(1.0f);
    EXPECT_NEAR(obj.secondsLeft, 9.0f, 1e-5f);
    EXPECT_EQ(Submissions([] { zHUDCompassController::RenderAll(); }), 0u);
    zEntEvent(&sys, eEventOn);
    zEntEvent(&obj, eEventOff);
    zHUDCompassController::UpdateAll(1.0f);
    EXPECT_NEAR(obj.secondsLeft, 9.0f, 1e-5f);
    EXPECT_EQ(Submissions([] { zHUDCompassController::RenderAll(); }), 1u); // the disc alone
    // Missing textures draw nothing.
    zEntEvent(&obj, eEventOn);
    // No texture is loaded under this id, so the swap leaves the disc without one. The bead's is
    // cleared by hand, and after that neither refers to t when it is destroyed.
    zEntEvent(&sys, eEventHUDCompassSwapTexture, nullptr, nullptr, 0xDEAD);
    obj.objectTexture = nullptr;
    zHUDCompassController::UpdateAll(0.0f);
    EXPECT_EQ(Submissions([] { zHUDCompassController::RenderAll(); }), 0u);
    RwTextureDestroy(t);
}

TEST_F(CompassTest, EqualBeadsCompareEqualAndLargestDrawFirst)
{
    zHUDCompassObject near{}, far{};
    LoadBoth();
    zHUDCompassObject::Init(&far, &objBytes.asset.head, 40);
    zHUDCompassObject::Init(&near, &objBytes.asset.head, 40);
    // Made after the first filing: the list has no slot for them.
    globals.skipAsserts = 1;
    zEntEvent(&far, eEventSceneEnter);
    globals.skipAsserts = 0;
    EXPECT_EQ(zHUDCompassController::GetObject(1), nullptr);
    // A fresh list of three, sorted by size.
    zHUDCompassController::Init();
    zHUDCompassSystem::Init(&sys, &sysBytes.asset.head, 52);
    zEntEvent(&sys, eEventOn);
    // Listed smallest first, so the sort has to reverse them. At distances 18, 10 and 2 the sizes
    // are 0.024, 0.04 and 0.056.
    zHUDCompassObject* all[] = {&far, &obj, &near};
    const f32 z[] = {18.0f, 10.0f, 2.0f};
    for (int i = 0; i < 3; i++)
    {
        zHUDCompassObject::Init(all[i], &objBytes.asset.head, 40);
        all[i]->compassSystem = &sys;
        all[i]->location = {0, 0, z[i]};
    }
    // A separate loop, because all three must be made before the first one files; otherwise the
    // list would be too short for the later ones.
    for (zHUDCompassObject* o : all)
    {
        zEntEvent(o, eEventSceneEnter);
    }
    zHUDCompassController::UpdateAll(0.0f);
    EXPECT_EQ(zHUDCompassController::GetObject(0), &near);
    EXPECT_EQ(zHUDCompassController::GetObject(1), &obj);
    EXPECT_EQ(zHUDCompassController::GetObject(2), &far);
    // Equal sizes keep a valid order (each entry once).
    for (zHUDCompassObject* o : all)
    {
        // At distance 5 each bead has size 0.05. Which of them comes first is left open; the check
        // is only that the sort neither loses nor doubles an entry.
        o->location = {0, 0, 5};
    }
    zHUDCompassController::UpdateAll(0.0f);
    for (zHUDCompassObject* o : all)
    {
        int n = 0;
        for (int i = 0; i < 3; i++)
        {
            n += zHUDCompassController::GetObject(i) == o;
        }
        EXPECT_EQ(n, 1);
    }
}
} // namespace
