// Screen warp objects: the asset checks, the enabled and running states
// driven by the camera's distance and by events, and the emission clock.

#include "DebugRenderFixture.h"
#include "PrintCapture.h"
#include "RwMatrix.h"
#include "xCamScreen.h"
#include "xEvent.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zScreenWarp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class ScreenWarpObjectTest : public DebugRenderTest
{
protected:
    // Zeroed, with only the camera pointer filled in by SetUp. It is a member because
    // globals.screen points at it for the whole test.
    xCamScreen screen{};

    void SetUp() override
    {
        // The base class must run first, as the camera used on the next line is its own.
        DebugRenderTest::SetUp();
        screen.icam = camera;
        globals.screen = &screen;
        // The camera starts at the origin, 10 units from the warp that Make places at z 10 and so
        // inside its trigger distance of 20.
        MoveCamera(0.0f);
        zScreenWarp::SceneEnter();
        xScreenWarp::scene_enter();
    }
    void TearDown() override
    {
        xScreenWarp::scene_exit();
        // The objects a test set up were locals of its body and are gone by now, yet Init links
        // them to each other by pointer, so the scene is entered anew rather than left with them.
        zScreenWarp::SceneEnter();
        // The screen dies with this fixture, so the global pointer to it is cleared.
        globals.screen = nullptr;
        DebugRenderTest::TearDown();
    }
    void MoveCamera(f32 z)
    {
        RwMatrix m;
        RwMatrixSetIdentity(&m);
        m.pos = RwV3d{0.0f, 0.0f, z};
        // Replacing instead of combining makes z an absolute position: a move to -15 followed by a
        // move to 0 ends at 0.
        RwFrameTransform(RwCameraGetFrame(camera), &m, rwCOMBINEREPLACE);
    }
    static zScreenWarpAsset Make(u32 flags)
    {
        // Zeroing also leaves the link count at 0, so a whole asset is exactly sizeof(a) bytes
        // with nothing behind it.
        zScreenWarpAsset a{};
        a.head.base.id = 0x5157;
        a.head.base.baseType = eBaseTypeScreenWarp;
        a.head.base.baseFlags = 1;
        a.head.type = xStrHash("Effect:Screen Warp");
        a.head.version = 1;
        a.effectType = xScreenWarp::TYPE_SHOCKWAVE;
        a.flags = flags;
        a.pos = xVec3{0.0f, 0.0f, 10.0f};
        a.radius = 2.0f;
        // The duration is half the repeat delay, so a warper is gone before the next one is due
        // and the live count tells waiting from emitting.
        a.duration = 0.5f;
        a.repeatDelay = 1.0f;
        a.intensity = 1.0f;
        a.frequency = 1.0f;
        a.triggerDistance = 20.0f;
        return a;
    }
    // Goes through the function pointer that Init stores, so it must not be used on an object
    // before Init.
    static s32 Send(zScreenWarp& w, u32 event) { return w.eventFunc(nullptr, &w, event, nullptr, nullptr, 0); }
};

TEST_F(ScreenWarpObjectTest, EmitsWhileRunningEveryRepeatDelay)
{
    zScreenWarpAsset a = Make(1);
    zScreenWarp w{};
    zScreenWarp::Init(w, a.head, sizeof(a));
    // Init enables the object from flag bit 0 but does not start it. Running is decided by the
    // first UpdateAll, which looks at the camera.
    EXPECT_EQ(w.flags, (u32)SW_FLAG_ENABLED);
    // The steps build on each other. The first emits, then 0.6 and 0.4 add up to the delay of 1.0
    // and the second warper appears. It is 0.4 s old after that step and 0.45 after the next, so
    // it still counts as alive there. At camera z -15 the warp is 25 units away, beyond 20.
    const struct
    {
        const char* name;
        f32 cameraZ;
        f32 dt;
        u32 flags;
        s32 live; // warpers emitted so far and alive (each lives 0.5 s)
    } steps[] = {
        {"first running frame emits", 0.0f, 0.1f, SW_FLAG_ENABLED | SW_FLAG_RUNNING, 1},
        {"waiting", 0.0f, 0.6f, SW_FLAG_ENABLED | SW_FLAG_RUNNING, 0},
        {"the delay is up", 0.0f, 0.4f, SW_FLAG_ENABLED | SW_FLAG_RUNNING, 1},
        {"camera out of range stops it", -15.0f, 0.05f, SW_FLAG_ENABLED, 1},
        {"no emission while idle", -15.0f, 2.0f, SW_FLAG_ENABLED, 0},
        {"back in range emits at once", 0.0f, 0.1f, SW_FLAG_ENABLED | SW_FLAG_RUNNING, 1},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name);
        MoveCamera(s.cameraZ);
        // Objects emit before the warpers age, so a new warper is already dt old when it is
        // counted.
        zScreenWarp::UpdateAll(s.dt);
        xScreenWarp::update(s.dt);
        EXPECT_EQ(w.flags, s.flags);
        EXPECT_EQ(xScreenWarp::live_count(), s.live);
    }
}

TEST_F(ScreenWarpObjectTest, FlagBitZeroAndTheOnOffEvents)
{
    zScreenWarpAsset a = Make(0);
    zScreenWarp w{};
    zScreenWarp::Init(w, a.head, sizeof(a));
    const struct
    {
        const char* name;
        u32 event; // 0: none
        u32 flags;
        s32 emitted;
    } steps[] = {
        {"disabled at reset", 0, 0, 0},
        {"on", eEventOn, SW_FLAG_ENABLED | SW_FLAG_RUNNING, 1},
        {"off stops it at once", eEventOff, 0, 1},
        {"on again", eEventOn, SW_FLAG_ENABLED | SW_FLAG_RUNNING, 2},
        {"reset: back to the asset's bit", eEventReset, 0, 2},
        {"unknown events are ignored", eEventOn + 100, 0, 2},
    };
    s32 emitted = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name);
        if (s.event != 0)
        {
            // The reply is 1 for unknown events too, so it does not tell whether anything changed.
            EXPECT_EQ(Send(w, s.event), 1);
        }
        // The warpers are not updated in this test, so none expires and the growth of the count
        // across UpdateAll is exactly what was emitted. Turning the object on again emits after a
        // few hundredths of a second, so the off state drops the rest of the delay.
        const s32 before = xScreenWarp::live_count();
        zScreenWarp::UpdateAll(0.01f);
        emitted += xScreenWarp::live_count() - before;
        EXPECT_EQ(w.flags, s.flags);
        EXPECT_EQ(emitted, s.emitted);
    }
}

TEST_F(ScreenWarpObjectTest, DamagedAssetsAreReportedAndNeverEmit)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const struct
    {
        const char* name;
        u16 version;
        // Passed to Init in place of sizeof, which lets a row claim a short asset without building
        // one. With 2 links, 60 bytes are too few because the links follow the asset.
        u32 size;
        u8 links;
        u32 type;
        const char* message;
        // A wrong version is only reported and the object still works, while a wrong size or warp
        // type leaves it unable to emit.
        bool emits;
    } cases[] = {
        {"old version", 0, 60, 0, 3, "Wrong version", true},
        {"short", 1, 40, 0, 3, "Wrong asset size", false},
        {"links past the end", 1, 60, 2, 3, "Wrong asset size", false},
        {"no such warp type", 1, 60, 0, 9, "effectType", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first row leaves one live warper. Without the reset the second row would count it
        // and see 1 where 0 is expected.
        xScreenWarp::reset();
        zScreenWarp::SceneEnter();
        zScreenWarpAsset a = Make(1);
        a.head.version = c.version;
        a.head.base.linkCount = c.links;
        a.effectType = c.type;
        zScreenWarp w{};
        const std::string out = CapturePrinted([&] { zScreenWarp::Init(w, a.head, c.size); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(w.baseType, eBaseTypeScreenWarp);
        zScreenWarp::UpdateAll(0.1f);
        EXPECT_EQ(xScreenWarp::live_count(), c.emits ? 1 : 0);
        if (!c.emits)
        {
            EXPECT_EQ(w.link, nullptr);
            // A rejected object still has its handler and answers 1, so events sent to it are
            // harmless, but the on event does not enable it.
            EXPECT_EQ(Send(w, eEventOn), 1);
            EXPECT_EQ(w.flags, 0u);
        }
    }
}

TEST_F(ScreenWarpObjectTest, ResetAllWalksEveryObject)
{
    zScreenWarpAsset a = Make(0);
    zScreenWarpAsset b = Make(1);
    zScreenWarp wa{}, wb{};
    zScreenWarp::Init(wa, a.head, sizeof(a));
    zScreenWarp::Init(wb, b.head, sizeof(b));
    // Init puts the newest object at the head, so the list runs from wb to wa.
    EXPECT_EQ(wb.next, &wa);
    // Each object is first put in the state opposite to its asset's flag, so a walk that missed
    // either one would leave a wrong value behind.
    Send(wa, eEventOn);
    Send(wb, eEventOff);
    zScreenWarp::ResetAll();
    EXPECT_EQ(wa.flags, 0u);
    EXPECT_EQ(wb.flags, (u32)SW_FLAG_ENABLED);
}
} // namespace
