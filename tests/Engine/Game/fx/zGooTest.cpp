// Goo surfaces and screen decals: the goo list, the UV-surface check that
// leaves a refused model alone, the white rebuild of a model without
// prelight, the wobble's bound, the freeze cycle; screen decal fading and
// the full list.

#include "KitScreenCamera.h"
#include "ObjectsFixture.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xSurface.h"
#include "zFXGoo.h"
#include "zFXScreenDecal.h"
#include "zGoo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Drives goo surfaces from registration through wobble and freezing, and checks screen decals on
// their own. The fixture wires an entity to a model, a surface with its UV effect switched on and
// a flat grid atomic without prelight, so adding it succeeds unless a test spoils one of these.
// zGooAdd also sets up the goo effect instance, which zFXGooUpdate then moves and steps through
// its states. The atomics made here are kept in a list and destroyed after both goo systems have
// shut down.
struct GooTest : ObjectsTest, KitScreenCamera
{
    zSurfaceProps props{};
    xSurface surf{};
    xModelInstance model{};
    xEnt ent{};
    RpAtomic* atomic = nullptr;
    RpMaterial* mat = nullptr;
    std::vector<RpAtomic*> made;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        StartKitCamera(100.0f);
        zGooInit(24);
        zFXGoo_SceneEnter();
        props.uvfx_flags = 1;
        surf.moprops = &props;
        model.Surf = &surf;
        ent.model = &model;
        atomic = MakeAtomic(false);
        model.Data = atomic;
    }
    void TearDown() override
    {
        zFXGoo_SceneExit();
        zGooExit();
        for (RpAtomic* a : made)
        {
            RpAtomicDestroy(a);
        }
        StopKitCamera();
        ObjectsTest::TearDown();
    }

    // A 5 x 5 grid of vertices one unit apart, prelit or not.
    RpAtomic* MakeAtomic(bool prelit)
    {
        RpGeometry* g = RpGeometryCreate(25, 32, u32(rpGEOMETRYPOSITIONS) | (prelit ? u32(rpGEOMETRYPRELIT) : 0u));
        for (int i = 0; i < 25; i++)
        {
            g->morphTarget->verts[i] = RwV3d{f32(i % 5), 0.0f, f32(i / 5)};
        }
        for (int t = 0; t < 32; t++)
        {
            // Triangle 7 falls in cell 3, at x = 3, z = 0, with corner vertex 3. Being odd, it
            // gets vertices 3, 8 and 9.
            const int c = t / 2, x = c % 4, z = c / 4;
            const RwUInt16 a = RwUInt16(z * 5 + x);
            g->triangles[t] = (t & 1) ? RpTriangle{{a, RwUInt16(a + 5), RwUInt16(a + 6)}, 0}
                                      : RpTriangle{{a, RwUInt16(a + 6), RwUInt16(a + 1)}, 0};
        }
        mat = RpMaterialCreate();
        RpGeometryAddMaterial(g, mat);
        // This drops the creator's reference. The geometry holds its own, so mat stays valid as
        // long as the geometry does, and the same goes for the geometry and its atomic below.
        RpMaterialDestroy(mat);
        RpAtomic* a = RpAtomicCreate();
        RpAtomicSetGeometry(a, g, 0);
        RpGeometryDestroy(g);
        made.push_back(a);
        return a;
    }
};

TEST_F(GooTest, AddedTwiceKeptOnceAndAskedInBothForms)
{
    EXPECT_TRUE(zGooAdd(&ent, 0.75f, 0));
    // A repeated add reports success, since the entity is goo either way, but takes no second
    // place in the list.
    EXPECT_TRUE(zGooAdd(&ent, 0.75f, 0));
    EXPECT_EQ(zGoo_internal::used(), 1);
    f32 depth = 0.0f;
    EXPECT_TRUE(zGooIs(&ent, depth, 0));
    EXPECT_FLOAT_EQ(depth, 0.75f);
    EXPECT_TRUE(zGooIs(static_cast<const xEnt*>(&ent)));
    xEnt other{};
    EXPECT_FALSE(zGooIs(&other, depth, 0));
    // The cast picks the one-argument form, which must answer false for a null entity.
    EXPECT_FALSE(zGooIs(static_cast<const xEnt*>(nullptr)));
}

TEST_F(GooTest, WithoutAUVSurfaceRefusedAndTheSharedModelLeftAlone)
{
    props.uvfx_flags = 2; // only the second effect: not enough
    RpGeometry* g = RpAtomicGetGeometry(atomic);
    RpMaterial* first = RpGeometryGetMaterial(g, 0);
    const std::string said = Printed([&] { EXPECT_FALSE(zGooAdd(&ent, 1.0f, 0)); });
    // A successful add would have swapped this atomic's geometry, as it has no prelight. Finding
    // the same geometry and material shows that the surface check comes before any rebuild.
    EXPECT_EQ(RpGeometryGetNumMaterials(g), 1);
    EXPECT_EQ(RpGeometryGetMaterial(g, 0), first);
    EXPECT_EQ(RpAtomicGetGeometry(atomic), g);
    EXPECT_EQ(zGoo_internal::used(), 0);
#ifdef X_DEBUG
    EXPECT_NE(said.find("MUST have a UV animation surface"), std::string::npos);
#endif
}

TEST_F(GooTest, AFullListRefuses)
{
    // The fixture's list of 24 is replaced by one with a single place.
    zGooExit();
    zGooInit(1);
    // The copy shares the surface, so the second entity passes the UV check and the full list is
    // the one reason left to refuse it.
    xModelInstance m2 = model;
    m2.Data = MakeAtomic(true);
    xEnt e2{};
    e2.model = &m2;
    EXPECT_TRUE(zGooAdd(&ent, 1.0f, 0));
    const std::string said = Printed([&] { EXPECT_FALSE(zGooAdd(&e2, 1.0f, 0)); });
#ifdef X_DEBUG
    EXPECT_NE(said.find("out of space"), std::string::npos);
#endif
}

TEST_F(GooTest, AModelWithoutPrelightIsRebuiltWhiteAndWobblesWithinHalfAUnit)
{
    RpGeometry* before = RpAtomicGetGeometry(atomic);
    ASSERT_EQ(RpGeometryGetPreLightColors(before), nullptr);
    RpMaterial* material = RpGeometryGetMaterial(before, 0);
    // Copied by value, because the old geometry may be freed by the add. Afterwards, before serves
    // only for comparing pointers.
    const RpTriangle tri = RpGeometryGetTriangles(before)[7];
    ASSERT_TRUE(zGooAdd(&ent, 1.0f, 0)); // the atomic lets go of its old geometry
    RpGeometry* now = RpAtomicGetGeometry(atomic);
    ASSERT_NE(now, before);
    EXPECT_EQ(zFXGoo_internal::instance(0)->geom2, now);
    const RwRGBA* pre = RpGeometryGetPreLightColors(now);
    ASSERT_NE(pre, nullptr);
    for (int i = 0; i < 25; i++)
    {
        // A channel holds at most 255, so the sum reaches 1020 only when all four are full.
        EXPECT_EQ(pre[i].red + pre[i].green + pre[i].blue + pre[i].alpha, 4 * 255);
    }
    EXPECT_EQ(RpGeometryGetMaterial(now, 0), material);
    EXPECT_EQ(RpGeometryGetTriangles(now)[7].vertIndex[2], tri.vertIndex[2]);

    f32 most = 0.0f;
    // 600 frames of 1/60 s run the wobble for 10 s.
    for (int frame = 0; frame < 600; frame++)
    {
        zFXGooUpdate(1.0f / 60.0f);
        const RwV3d* v = RpGeometryGetMorphTarget(now, 0)->verts;
        for (int i = 0; i < 25; i++)
        {
            ASSERT_LE(std::fabs(v[i].y), 0.5f + 1e-5f);
            most = std::max(most, std::fabs(v[i].y));
            // The wobble moves vertices in height and must leave x as the grid set it.
            ASSERT_FLOAT_EQ(v[i].x, f32(i % 5));
        }
    }
    // Without a lower limit, goo that never moved would pass the bound above.
    EXPECT_GT(most, 0.3f);
    zFXGoo_SceneReset();
    EXPECT_EQ(zFXGoo_internal::instance(0)->state, zFXGooStateNormal);
}

struct Heard
{
    u32 event;
    f32 params[4];
};
// The static list outlives a test, so a test that counts events has to clear it first.
std::vector<Heard>& HeardEvents()
{
    static std::vector<Heard> heard;
    return heard;
}
// Stands in for the entity's event handler. The parameters are copied because the caller's array
// need not outlive the call, and a null array is recorded as four zeros.
s32 Hear(xBase*, xBase*, u32 event, const f32* params, xBase*, u32)
{
    Heard h{event, {0, 0, 0, 0}};
    for (int i = 0; params != nullptr && i < 4; i++)
    {
        h.params[i] = params[i];
    }
    HeardEvents().push_back(h);
    return 1;
}

// Setting the freeze duration of goo at rest starts the cycle; the clock
// takes one state a frame however long the frame, and the melt ends at
// rest, where the goo object hears it once.
TEST_F(GooTest, TheFreezeCycleTakesOneStateAFrameAndTheMeltEndsAtRest)
{
    HeardEvents().clear();
    ent.baseFlags = k_XBASE_ENABLED;
    ent.eventFunc = Hear;
    ASSERT_TRUE(zGooAdd(&ent, 1.0f, 0));
    const zFXGooInstance& g = *zFXGoo_internal::instance(0);
    zFXGooUpdate(10.0f);
    EXPECT_EQ(g.state, zFXGooStateNormal); // at rest nothing starts by itself

    zFXGooEventSetFreezeDuration(&ent, 1.0f);
    EXPECT_EQ(g.state, zFXGooStateFreezing);
    // The timer holds the moment the current state ends, not the time passed. It grows by the
    // length of each state: 2 for freezing, 1 more for frozen, 2 more for melting and a sliver for
    // normal.
    EXPECT_FLOAT_EQ(g.timer, 2.0f);
    EXPECT_FLOAT_EQ(g.state_time[zFXGooStateFrozen], 1.0f);
    struct Step
    {
        zFXGooState state;
        f32 timer;
    };
    for (const Step& s :
         {Step{zFXGooStateFrozen, 3.0f}, Step{zFXGooStateMelting, 5.0f}, Step{zFXGooStateNormal, 5.00001f}})
    {
        // A 10 s frame is longer than the whole cycle, yet it moves the goo on by just one state.
        zFXGooUpdate(10.0f);
        EXPECT_EQ(g.state, s.state) << s.timer;
        EXPECT_NEAR(g.timer, s.timer, 1e-5f);
        EXPECT_EQ(HeardEvents().size(), s.state == zFXGooStateNormal ? 1u : 0u);
    }
    // Further frames at rest must neither start a new cycle nor send the event again.
    for (int i = 0; i < 3; i++)
    {
        zFXGooUpdate(10.0f);
    }
    EXPECT_EQ(g.state, zFXGooStateNormal);
    ASSERT_EQ(HeardEvents().size(), 1u);
    EXPECT_EQ(HeardEvents()[0].event, u32(eEventPlatUnpause));
    EXPECT_FLOAT_EQ(HeardEvents()[0].params[0], 0.25f);
    EXPECT_EQ(HeardEvents()[0].params[1] + HeardEvents()[0].params[2] + HeardEvents()[0].params[3], 0.0f);

    // A melt event ends the frozen state at the next frame; before it, a
    // melt does nothing.
    zFXGooEventSetFreezeDuration(&ent, 15.0f);
    zFXGooEventMelt(&ent);
    zFXGooUpdate(0.5f);
    EXPECT_EQ(g.state, zFXGooStateFreezing);
    // 2.5 s in all, past the 2 s of freezing. Frozen then lasts until 2 + 15 = 17 s, so the later
    // change to melting comes from the event and not from the clock.
    zFXGooUpdate(2.0f);
    EXPECT_EQ(g.state, zFXGooStateFrozen);
    EXPECT_FLOAT_EQ(g.alpha, 1.0f);
    f32 depth = 0.0f;
    EXPECT_TRUE(zGooIs(&ent, depth, 0)); // no player on the frost
    zFXGooUpdate(1.0f);
    EXPECT_EQ(g.state, zFXGooStateFrozen);
    zFXGooEventMelt(&ent);
    zFXGooUpdate(0.01f);
    EXPECT_EQ(g.state, zFXGooStateMelting);
    // After a melt event the melting also ends at the next frame, although it adds 2 s to the
    // timer in the undisturbed cycle above.
    zFXGooUpdate(0.01f);
    EXPECT_EQ(g.state, zFXGooStateNormal);
    EXPECT_EQ(HeardEvents().size(), 2u);
}

TEST(ScreenDecalTest, FadesInHoldsAndFadesOut)
{
    zFXScreenDecalSceneEnter();
    zFXScreenDecalConfig c{0.5f, 0.5f, 2.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 0, nullptr, 200};
    ASSERT_TRUE(zFXScreenDecalShow(&c));
    struct Step
    {
        f32 dt;
        u8 alpha;
    };
    // The times add up to 0, 0.25, 0.5, 1, 1.5 and 1.75 s. At 0.25 s the alpha is 200 x 0.25 / 0.5
    // = 100. The fade-out begins at 2 - 0.5 = 1.5 s, so at 1.75 s it is back to 100.
    const Step steps[] = {{0.0f, 0}, {0.25f, 100}, {0.25f, 200}, {0.5f, 200}, {0.5f, 200}, {0.25f, 100}};
    for (const Step& s : steps)
    {
        zFXScreenDecalUpdate(s.dt);
        EXPECT_EQ(zFXScreenDecal_internal::alpha(0), s.alpha) << "timer " << zFXScreenDecal_internal::timer(0);
    }
    // Reaching the life of 2 s exactly is enough to remove the decal.
    zFXScreenDecalUpdate(0.25f);
    EXPECT_EQ(zFXScreenDecal_internal::count(), 0);

    // With both fades at 0 the decal shows its full alpha at once, and no fade may divide by its
    // length.
    zFXScreenDecalConfig flat{0.0f, 0.0f, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 0, nullptr, 90};
    ASSERT_TRUE(zFXScreenDecalShow(&flat));
    zFXScreenDecalUpdate(0.1f);
    EXPECT_EQ(zFXScreenDecal_internal::alpha(0), 90);
    zFXScreenDecalSceneReset();
    EXPECT_EQ(zFXScreenDecal_internal::count(), 0);
}

TEST(ScreenDecalTest, EightAtOnceTheNinthRefusedAndAnExpiredOneTakesTheLastsPlace)
{
    zFXScreenDecalSceneEnter();
    zFXScreenDecalConfig shortLived{0.0f, 0.0f, 0.1f, {0.0f, 0.0f, 0.5f, 0.5f}, 0, nullptr, 255};
    zFXScreenDecalConfig longLived{0.0f, 0.0f, 5.0f, {0.0f, 0.0f, 0.5f, 0.5f}, 0, nullptr, 255};
    // The short-lived decal goes in first, so its end leaves a gap at index 0 rather than at the
    // end of the list.
    ASSERT_TRUE(zFXScreenDecalShow(&shortLived));
    for (int i = 1; i < 8; i++)
    {
        ASSERT_TRUE(zFXScreenDecalShow(&longLived));
    }
    EXPECT_FALSE(zFXScreenDecalShow(&longLived));
    EXPECT_FALSE(zFXScreenDecalShow(nullptr));
    zFXScreenDecalUpdate(0.2f);
    EXPECT_EQ(zFXScreenDecal_internal::count(), 7);
    // The timer counts down the time left: 5 - 0.2 = 4.8. A decal skipped by the move would still
    // read 5, and one aged twice 4.6.
    EXPECT_FLOAT_EQ(zFXScreenDecal_internal::timer(0), 4.8f); // the last one moved in, aged once
    // There is no fixture to clean up here, so the test empties the global list itself.
    zFXScreenDecalSceneReset();
}
} // namespace
