// Effect starters: a shockwave started at the Run event's widget entity or
// at the asset's place, a screen decal shown and refused past eight, the
// inert objects of short assets, and numbers that are not finite.

#include "KitScreenCamera.h"
#include "ObjectsFixture.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xString.h"
#include "zFXScreenDecal.h"
#include "zFXShockwave.h"
#include "zFXStarter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Builds shockwave and screen decal assets in memory, turns them into starter objects with Init,
// and fires them through their event function as the engine would. What a starter did is read from
// the shockwave and decal lists, not from the starter itself. Both effect scenes must be entered
// before a starter runs. The atomic stands ready for tests to put into a shockwave starter's
// config, because a starter without a model refuses to start.
struct StarterTest : ObjectsTest, KitScreenCamera
{
    RpAtomic* atomic = nullptr;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        StartKitCamera(100.0f);
        sxModelPoolList = nullptr;
        xModelPoolInit(16, 1);
        RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
        atomic = RpAtomicCreate();
        RpAtomicSetGeometry(atomic, g, 0);
        RpGeometryDestroy(g);
        zFXShockwaveSceneEnter(6);
        zFXScreenDecalSceneEnter();
    }
    void TearDown() override
    {
        RpAtomicDestroy(atomic);
        atomic = nullptr;
        zFXShockwaveSceneExit();
        StopKitCamera();
        ObjectsTest::TearDown();
    }

    // Fills the header that the asset types share. The type is stored as the hash of its name, so
    // the name must come from the asset type that is passed in.
    template <typename A>
    static void Head(A& a, const char* type, u32 id)
    {
        a.head.base.id = id;
        a.head.base.baseFlags = 1;
        a.head.type = xStrHash(type);
        a.head.version = 1;
    }
    static zFXShockwaveAsset Shockwave()
    {
        zFXShockwaveAsset a{};
        Head(a, zFXShockwaveAsset::type_name(), 0x51);
        a.pos = xVec3{1.0f, 2.0f, 3.0f};
        a.maxTime = 1.0f;
        a.maxScale = xVec3{3.0f, 1.0f, 3.0f};
        a.scale = 2.0f;
        return a;
    }
    static zFXScreenDecalAsset Decal()
    {
        zFXScreenDecalAsset a{};
        Head(a, zFXScreenDecalAsset::type_name(), 0x52);
        a.fadeInTime = 0.5f;
        a.fadeOutTime = 0.5f;
        a.lifetime = 2.0f;
        a.screenSpace = xFRect{0.1f, 0.1f, 0.2f, 0.2f};
        a.alpha = 200;
        return a;
    }
    // Calls the object's own event function, so the handler that Init installed is what gets
    // tested. The widget's id goes along with it, or 0 when there is none.
    static void Run(xBase* to, xBase* widget = nullptr)
    {
        to->eventFunc(nullptr, to, eEventRun, nullptr, widget, widget != nullptr ? widget->id : 0);
    }
};

TEST_F(StarterTest, AShockwaveStartsAtTheWidgetEntityOrAtItsOwnPlace)
{
    zFXShockwaveAsset a = Shockwave();
    // Init builds the starter in memory the caller provides, so the raw buffer needs the type's
    // size and alignment.
    alignas(zFXShockwaveStarter) u8 mem[sizeof(zFXShockwaveStarter)];
    zFXShockwaveStarter::Init(mem, &a.head, sizeof(a));
    auto* s = reinterpret_cast<zFXShockwaveStarter*>(mem);
    ASSERT_EQ(s->asset, &a);
    EXPECT_EQ(s->baseType, eBaseTypeFXShockwave);
    EXPECT_FALSE(s->Start(xVec3{0, 0, 0})); // no model: nothing to grow
    s->config.modelFile = atomic;

    Run(s);
    ASSERT_EQ(zFXShockwave_internal::running(), 1);
    // used() gives the head of the running list, which is the newest wave. Here there is just one.
    const zFXShockwave* w = zFXShockwave_internal::used();
    EXPECT_FLOAT_EQ(w->model->Mat->pos.z, 3.0f);
    EXPECT_FLOAT_EQ(w->scale, 2.0f);
    zFXShockwaveUpdate(0.5f);
    EXPECT_FLOAT_EQ(w->model->Scale[0], 3.0f); // 3 x 2 x 0.5 / 1

    xEnt landed{};
    landed.baseFlags = k_XBASE_IS_ENTITY | 1;
    landed.id = 0x99;
    xMat4x3 at{};
    at.pos = xVec3{-4.0f, 0.5f, 7.0f};
    xModelInstance model{};
    model.Mat = &at;
    landed.model = &model;
    Run(s, &landed);
    ASSERT_EQ(zFXShockwave_internal::running(), 2);
    // The second wave is now at the head. An x of -4 instead of the asset's 1 shows that the
    // widget's place won over the asset's own.
    EXPECT_FLOAT_EQ(zFXShockwave_internal::used()->model->Mat->pos.x, -4.0f);
    EXPECT_FLOAT_EQ(zFXShockwave_internal::used()->model->Mat->pos.z, 7.0f);

    s->eventFunc(nullptr, s, eEventOn, nullptr, nullptr, 0); // only Run starts one
    EXPECT_EQ(zFXShockwave_internal::running(), 2);
}

TEST_F(StarterTest, AScreenDecalIsShownUntilEightAreUp)
{
    zFXScreenDecalAsset a = Decal();
    alignas(zFXScreenDecalStarter) u8 mem[sizeof(zFXScreenDecalStarter)];
    zFXScreenDecalStarter::Init(mem, &a.head, sizeof(a));
    auto* d = reinterpret_cast<zFXScreenDecalStarter*>(mem);
    ASSERT_EQ(d->asset, &a);
    EXPECT_EQ(d->config.alpha, 200);
    for (int i = 0; i < k_ZFXSCREENDECALS; i++)
    {
        Run(d);
    }
    EXPECT_EQ(zFXScreenDecal_internal::count(), k_ZFXSCREENDECALS);
    // Show reports the refusal that the Run event has no way to return.
    EXPECT_FALSE(d->Show());
    // With a life of 2 s and fades of 0.5 s, the full alpha holds from 0.5 s to 2 - 0.5 = 1.5 s,
    // and 1 s falls inside that.
    zFXScreenDecalUpdate(1.0f);
    EXPECT_EQ(zFXScreenDecal_internal::alpha(0), 200); // past its fade-in, before its fade-out
}

TEST_F(StarterTest, ShortAssetsMakeInertObjectsAndOddNumbersAreTamed)
{
    zFXShockwaveAsset sw = Shockwave();
    alignas(zFXShockwaveStarter) u8 smem[sizeof(zFXShockwaveStarter)];
    // Four bytes too few for the asset, so Init must not keep a pointer to it. Printed takes up
    // whatever is reported.
    Printed([&] { zFXShockwaveStarter::Init(smem, &sw.head, sizeof(sw) - 4); });
    auto* s = reinterpret_cast<zFXShockwaveStarter*>(smem);
    EXPECT_EQ(s->asset, nullptr);
    EXPECT_EQ(s->linkCount, 0);
    // With a model in place, the missing asset is the one thing left that can stop the Run below.
    s->config.modelFile = atomic;
    Run(s);
    EXPECT_EQ(zFXShockwave_internal::running(), 0);

    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    sw.maxTime = nan;
    sw.maxScale = xVec3{inf, -inf, 2.0f};
    // Init runs again on the same memory, so s still points at the object. Components that are not
    // finite fall back one by one: x and y become 1 while z keeps its 2.
    zFXShockwaveStarter::Init(smem, &sw.head, sizeof(sw));
    EXPECT_FLOAT_EQ(s->config.maxTime, 0.5f);
    EXPECT_FLOAT_EQ(s->config.maxScale.x, 1.0f);
    EXPECT_FLOAT_EQ(s->config.maxScale.y, 1.0f);
    EXPECT_FLOAT_EQ(s->config.maxScale.z, 2.0f);

    zFXScreenDecalAsset dc = Decal();
    dc.lifetime = 1.0f;
    // A negative fade is raised to 0, and a fade of 7 s is cut to the life of 1 s.
    dc.fadeInTime = -3.0f;
    dc.fadeOutTime = 7.0f;
    dc.screenSpace.w = nan;
    alignas(zFXScreenDecalStarter) u8 dmem[sizeof(zFXScreenDecalStarter)];
    zFXScreenDecalStarter::Init(dmem, &dc.head, sizeof(dc));
    auto* d = reinterpret_cast<zFXScreenDecalStarter*>(dmem);
    EXPECT_FLOAT_EQ(d->config.fadeInTime, 0.0f);
    EXPECT_FLOAT_EQ(d->config.fadeOutTime, 1.0f); // no longer than the life
    EXPECT_FLOAT_EQ(d->config.screenSpace.w, 0.0f);
    Printed([&] { zFXScreenDecalStarter::Init(dmem, &dc.head, 20); });
    EXPECT_EQ(d->asset, nullptr);
    EXPECT_FALSE(d->Show());
}
} // namespace
