// Lightning: the pool and its limits, the end points and the shape's
// scale and span, the strips a bolt is drawn as (ends, widths, the
// over-long report, the distance fade), timed, untimed and persistent
// bolts, following entities, player hits, and the level widget's events,
// its ownership of its bolt and its damaged assets.

#include "ObjectsFixture.h"

#include "xEvent.h"
#include "xModel.h"
#include "xString.h"
#include "zBase.h"
#include "zLightning.h"
#include "zPlayer.h"

#include <cmath>
#include <vector>

namespace
{
struct Hit
{
    xEnt* player;
    s32 damage;
    xVec3 kb;
};
// These lists sit at namespace scope because the hooks are free functions and cannot reach a
// fixture object. They outlive a test, so SetUp has to clear them.
std::vector<Hit> sHits;
std::vector<iSndGroupHandle> sPlayed;
std::vector<xSndHandle> sStopped;
xSndHandle RecordPlay(iSndGroupHandle g, const xVec3*)
{
    sPlayed.push_back(g);
    // The handle is made from the group, so group 2 gives 0x502 and a handle can be matched to the
    // play that returned it.
    return 0x500 + g;
}
void RecordStop(xSndHandle h)
{
    sStopped.push_back(h);
}
void RecordDamage(xEnt* p, s32 d, const xVec3& kb)
{
    sHits.push_back({p, d, kb});
}
// Filled by position: play, stop, damage. Swapping two entries of compatible type would misroute
// the records without a compile error.
const zLightning_internal::Hooks kHooks = {RecordPlay, RecordStop, RecordDamage};

// A player whose collision spheres are set by the test. GetCollisionSpheres hands out a pointer
// into the vector, which is valid only until spheres is next assigned, so tests change it between
// updates and not during one.
struct SpherePlayer : zPlayer
{
    std::vector<xSphere> spheres;
    s32 GetCollisionSpheres(const xSphere** out) override
    {
        *out = spheres.data();
        return s32(spheres.size());
    }
};

// What a render callback was handed.
std::vector<RxObjSpace3DVertex> sFirst;
std::vector<RxObjSpace3DVertex> sSecond;
// Keeps a copy of both strips, since the vertex buffers belong to the renderer. count is the
// number of vertices in one strip, not in both. A null strip leaves the earlier capture in place,
// which is why Draw clears the two vectors first.
void Capture(zLightning*, RxObjSpace3DVertex* first, RxObjSpace3DVertex* second, u32 count)
{
    if (first != nullptr)
    {
        sFirst.assign(first, first + count);
    }
    if (second != nullptr)
    {
        sSecond.assign(second, second + count);
    }
}

xVec3 Pos(const RxObjSpace3DVertex& v)
{
    return xVec3{v.objVertex.x, v.objVertex.y, v.objVertex.z};
}
xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 Nrm(const RxObjSpace3DVertex& v)
{
    return xVec3{v.objNormal.x, v.objNormal.y, v.objNormal.z};
}

// Fixture for the bolt tests. The usual path is Add for a record, Bolt to put it in the pool, then
// zLightningUpdate or Draw, with results read from the bolt, the captured strips and the recorded
// hook calls.
class LightningTest : public ObjectsTest
{
protected:
    // Add stores the addresses of start and end, so a test shapes its bolt by assigning these
    // members before it calls Bolt. As they stand the bolt is 3 units long along x, with its
    // midpoint at (1.5, 1, 0).
    xVec3 start{0.0f, 1.0f, 0.0f};
    xVec3 end{3.0f, 1.0f, 0.0f};
    xMat4x3 camera{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zLightning_internal::SetHooks(&kHooks);
        // The over-long report is given once and then held back. Without this reset the count a
        // test sees would depend on which tests ran before it.
        zLightning_internal::ResetTooLongReport();
        globals.players.empty();
        sHits.clear();
        sPlayed.clear();
        sStopped.clear();
        sFirst.clear();
        sSecond.clear();
        zLightningInit();
        // A camera 10 units off the bolts' midpoint, looking along +z.
        camera.right = {1.0f, 0.0f, 0.0f};
        camera.up = {0.0f, 1.0f, 0.0f};
        camera.at = {0.0f, 0.0f, 1.0f};
        camera.pos = {1.5f, 1.0f, -10.0f};
        zLightning_internal::SetCamera(&camera);
    }
    void TearDown() override
    {
        // Live bolts are freed while the pool and the recording hooks are still in place. Dropping
        // the pool or the hooks first would change what this reset works on.
        zLightningReset();
        zLightning_internal::DropPool(); // its memory goes with the fixture's
        zLightning_internal::SetHooks(nullptr);
        // The camera is a member of this fixture object, which is destroyed after the test, so its
        // address must not stay set.
        zLightning_internal::SetCamera(nullptr);
        // Players pushed by a test are locals of its body and are already gone here. Their
        // pointers must not be left for the next test's update.
        globals.players.empty();
        ObjectsTest::TearDown();
    }
    // Only fills in a record and takes no slot. The fields not set here are zero, so by default a
    // bolt follows no entity.
    _tagLightningAdd Add(u32 flags = 0, f32 time = 1.0f)
    {
        _tagLightningAdd a = {};
        a.start = &start;
        a.end = &end;
        a.time = time;
        a.thickness = 0.5f;
        a.segmentsPerMeter = 3.0f;
        a.color = {10, 20, 30, 40};
        a.flags = flags;
        a.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
        return a;
    }
    // Returns null when the add is refused, so callers check the result before they use it.
    zLightning* Bolt(u32 flags = 0, f32 time = 1.0f)
    {
        _tagLightningAdd a = Add(flags, time);
        zLightning* l = nullptr;
        Printed([&] { l = zLightningAdd(&a); }); // no textures: reported
        return l;
    }
    // Counts from the slots themselves. A persistent bolt past its time still counts, because it
    // loses its visible flag but keeps the active one.
    static u32 Live()
    {
        u32 n = 0;
        for (s32 i = 0; i < k_LIGHTNING_SLOTS; i++)
        {
            n += (zLightning_internal::Slots()[i].flags & f_LIGHTNING_ACTIVE) ? 1u : 0u;
        }
        return n;
    }
    // Returns the vertex count of one strip, or 0 when nothing was drawn, in which case both
    // captures stay empty. Drawing is not free of side effects: a fading bolt moves on with each
    // call and can be freed by it.
    static u32 Draw(zLightning* l)
    {
        l->renderCB = Capture;
        sFirst.clear();
        sSecond.clear();
        return zLightning_internal::RenderOne(l);
    }
};

TEST_F(LightningTest, TheEightyFirstAddAndEveryBranchAddGiveNull)
{
    _tagLightningAdd branch = Add(f_LIGHTNING_BRANCH);
    // Starts as a non-null dummy that is never dereferenced, so the null seen below must have come
    // from the add.
    zLightning* b = reinterpret_cast<zLightning*>(1);
    const std::string quiet = Printed([&] { b = zLightningAdd(&branch); });
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(quiet, "");
    for (s32 i = 0; i < k_LIGHTNING_SLOTS; i++)
    {
        ASSERT_NE(Bolt(), nullptr) << i;
    }
    _tagLightningAdd a = Add();
    zLightning* l = reinterpret_cast<zLightning*>(1);
    const std::string said = Printed([&] { l = zLightningAdd(&a); });
    EXPECT_EQ(l, nullptr);
#ifdef X_DEBUG
    EXPECT_NE(said.find("Ran out of available lightning slots .. there are currently only 80"), std::string::npos)
        << said;
#endif
    // The refused add pushed out no older bolt. No update runs in this test, so none of the 80 can
    // have expired either.
    EXPECT_EQ(Live(), 80u);
    // Null records and bolts are ignored.
    Printed([] { EXPECT_EQ(zLightningAdd(nullptr), nullptr); });
    zLightningKill(nullptr);
    zLightningModifyEndpoints(nullptr, &start, &end);
}

TEST_F(LightningTest, AnAddTakesTheRecordAndPinsBothEndsWithTheDefaultProfile)
{
    zLightning* l = Bolt(0, 2.0f);
    ASSERT_NE(l, nullptr);
    // The record passed no flags, so everything here was put in by the add. Passing
    // f_LIGHTNING_WEIGHT_SET keeps the record's own profile instead.
    EXPECT_EQ(l->flags, f_LIGHTNING_ACTIVE | f_LIGHTNING_VISIBLE | 0xE00u);
    EXPECT_EQ(l->time_left, 2.0f);
    EXPECT_EQ(l->func.length, 3.0f);
    EXPECT_EQ(l->func.direction.x, 1.0f);
    EXPECT_FLOAT_EQ(l->func.scale, 0.3f);         // 3 x 0.1 within 0.1 .. 0.4
    EXPECT_FLOAT_EQ(l->func.paramSpan[0], 28.5f); // 3 x 9.5
    EXPECT_EQ(l->func.endVel[0], -1.0f);
    EXPECT_EQ(l->func.endVel[1], 1.0f);
    EXPECT_EQ(l->mainTexture, nullptr);

    // 3 units at 3 a unit: ten steps, the last exactly on the end.
    EXPECT_EQ(Draw(l), 20u);
    // Nine intervals need ten points along the bolt, and each point is a pair of vertices, so a
    // strip holds 20.
    ASSERT_EQ(sFirst.size(), 20u);
    ASSERT_EQ(sSecond.size(), 20u);
    for (const std::vector<RxObjSpace3DVertex>* strip : {&sFirst, &sSecond})
    {
        const std::vector<RxObjSpace3DVertex>& v = *strip;
        // Vertices 0 and 1 are the pair at the start, 18 and 19 the pair at the end. Both vertices
        // of a pair sit on the end point itself because this profile has no width there.
        for (size_t k : {size_t(0), size_t(1)})
        {
            EXPECT_FLOAT_EQ(Pos(v[k]).x, start.x);
            EXPECT_FLOAT_EQ(Pos(v[k]).y, start.y);
            EXPECT_FLOAT_EQ(Pos(v[18 + k]).x, end.x);
            EXPECT_FLOAT_EQ(Pos(v[18 + k]).y, end.y);
            EXPECT_FLOAT_EQ(Pos(v[18 + k]).z, end.z);
        }
    }
    // Colour from the record (its alpha is the flicker); v 0 and 1 across,
    // u alternating along (plus the texture's scroll, which every update of
    // the module moves on and no scene init puts back).
    EXPECT_EQ(sFirst[0].color.red, 10);
    EXPECT_EQ(sFirst[0].color.blue, 30);
    EXPECT_EQ(sFirst[0].v, 0.0f);
    EXPECT_EQ(sFirst[1].v, 1.0f);
    // Compared as a difference so that the scroll, which is the same for both vertices, cancels
    // out.
    EXPECT_FLOAT_EQ(sFirst[0].u - sFirst[2].u, 1.0f);
    EXPECT_EQ(sFirst[4].u, sFirst[0].u);
    // Wider in the middle than at the ends.
    const xVec3 a = Pos(sFirst[10]), b = Pos(sFirst[11]);
    // Vertices 10 and 11 are the sixth of the ten pairs. The sum of the absolute differences is
    // zero only if the two coincide, as they do at the ends.
    EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 0.01f);
}

TEST_F(LightningTest, AZeroLengthBoltDrawsTwoPairsAcrossXAndZ)
{
    end = start;
    zLightning* l = Bolt(f_LIGHTNING_WEIGHT_SET); // profile 0: full width everywhere
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->func.length, 0.0f);
    // 0 x 0.1 is 0, which the lower limit raises to 0.1.
    EXPECT_FLOAT_EQ(l->func.scale, 0.1f);
    EXPECT_FLOAT_EQ(l->func.paramSpan[1], 1.3f);
    EXPECT_EQ(Draw(l), 4u);
    // Half width 0.1 x 0.5: the first strip across x, the second across z.
    const xVec3 d = Sub(Pos(sFirst[0]), Pos(sFirst[1]));
    // 0.05 to each side puts the two vertices of the pair 0.1 apart.
    EXPECT_NEAR(d.x, 0.1f, 1e-6f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.z, 0.0f, 1e-6f);
    const xVec3 e = Sub(Pos(sSecond[0]), Pos(sSecond[1]));
    EXPECT_NEAR(e.x, 0.0f, 1e-6f);
    EXPECT_NEAR(e.z, 0.1f, 1e-6f);
    // The first strip's positions differ along x but its normals differ along z, by the same 0.1
    // as the second strip's positions.
    EXPECT_NEAR(Nrm(sFirst[0]).z - Nrm(sFirst[1]).z, 0.1f, 1e-6f);
}

TEST_F(LightningTest, ABoltOfMoreThanTwoHundredFortyStepsIsNeverDrawnAndReportedOnce)
{
    end = xVec3{81.0f, 1.0f, 0.0f}; // 243 steps
    // About 5 units from the bolt's midpoint, so the 0 from Draw comes from the length and not
    // from the distance cull.
    camera.pos = xVec3{40.0f, 1.0f, -5.0f};
    zLightning_internal::SetCamera(&camera);
    zLightning* l = Bolt();
    ASSERT_NE(l, nullptr);
    std::string said;
    for (int i = 0; i < 3; i++)
    {
        said += Printed([&] { EXPECT_EQ(Draw(l), 0u); });
    }
    EXPECT_TRUE(sFirst.empty());
    // The counter is checked in every build, the printed text only where X_DEBUG is defined.
    EXPECT_EQ(zLightning_internal::TooLongReports(), 1u);
#ifdef X_DEBUG
    EXPECT_EQ(Count(said, "A lightning effect is too long to render."), 1u) << said;
    EXPECT_NE(said.find("(   0.00,   1.00,   0.00) and (  81.00,    1.00,    0.00)"), std::string::npos) << said;
#endif
    // 79 units (238 steps) still draw.
    end = xVec3{79.0f, 1.0f, 0.0f};
    zLightningModifyEndpoints(l, &start, &end);
    // 238 steps of two vertices make 476 in a strip, well over the 400 asked for.
    EXPECT_GT(Draw(l), 400u);
}

TEST_F(LightningTest, DistantBoltsFadeWithTheSquaredDistanceAndAreCulledPastTwoHundred)
{
    zLightning* l = Bolt();
    ASSERT_NE(l, nullptr);
    struct Case
    {
        f32 distance;
        bool culled;
        f32 fade;
    };
    // The fade is 1 - (d² - 20²) / (200² - 20²), held at 1 for the near case. At 150 units that is
    // 1 - 22100 / 39600, about 0.44; at 199 it is about 0.01.
    const Case cases[] = {{10.0f, false, 1.0f},
                          {150.0f, false, 1.0f - (22500.0f - 400.0f) / 39600.0f},
                          {199.0f, false, 1.0f - (39601.0f - 400.0f) / 39600.0f},
                          {201.0f, true, 1.0f}};
    for (const Case& c : cases)
    {
        // The camera moves straight back from the bolt's midpoint, so its distance is exactly the
        // case's value.
        camera.pos = xVec3{1.5f, 1.0f, -c.distance};
        zLightning_internal::SetCamera(&camera);
        // Starts at 0 so that the near case, which expects 1, proves Cull wrote it. For a culled
        // bolt the value is not looked at.
        f32 fade = 0.0f;
        EXPECT_EQ(zLightning_internal::Cull(l, fade), c.culled) << c.distance;
        if (!c.culled)
        {
            EXPECT_NEAR(fade, c.fade, 1e-4f) << c.distance;
        }
    }
    // At 150 units every alpha is scaled down by the fade.
    camera.pos = xVec3{1.5f, 1.0f, -150.0f};
    zLightning_internal::SetCamera(&camera);
    l->alphaRamp = 5.0f; // past the grow-in: random flicker
    for (int i = 0; i < 20; i++)
    {
        Draw(l);
        for (const RxObjSpace3DVertex& v : sFirst)
        {
            // The flicker is random, so only the ceiling can be checked: 255 x 0.4419 is 112.7,
            // cut to 112.
            ASSERT_LE(v.color.alpha, u8(255.0f * (1.0f - 22100.0f / 39600.0f)));
        }
    }
}

TEST_F(LightningTest, TimedUntimedAndPersistentBoltsAtTheEndOfTheirTime)
{
    zLightning* timed = Bolt(0, 0.5f);
    zLightning* untimed = Bolt(f_LIGHTNING_UNTIMED, 0.5f);
    zLightning* persist = Bolt(f_LIGHTNING_PERSIST, 0.5f);
    ASSERT_TRUE(timed && untimed && persist);
    // The 0.5 in the record is not used for an untimed bolt; it holds 0.1, and the updates below
    // do not run that down.
    EXPECT_EQ(untimed->time_left, 0.1f);
    zLightningUpdate(0.25f);
    EXPECT_EQ(Live(), 3u);
    // 0.25 + 0.3 is 0.55, past the 0.5 that the timed and the persistent bolt were given.
    zLightningUpdate(0.3f);
    EXPECT_FALSE(timed->flags & f_LIGHTNING_ACTIVE);
    EXPECT_TRUE(untimed->flags & f_LIGHTNING_ACTIVE);
    EXPECT_EQ(untimed->time_left, 0.1f);
    EXPECT_TRUE(persist->flags & f_LIGHTNING_ACTIVE);
    EXPECT_FALSE(persist->flags & f_LIGHTNING_VISIBLE);
    EXPECT_EQ(persist->time_left, 0.0f);

    // The expired persistent bolt is not drawn but still hurts.
    SpherePlayer p;
    p.baseType = eBaseTypePlayer;
    p.spheres = {xSphere{xVec3{1.5f, 1.0f, 0.0f}, 0.3f}};
    globals.players.PushBack(&p);
    // The untimed bolt is still active on the same line with its collision off, so the single hit
    // below also shows that it adds none.
    persist->collisionEnabled = 1;
    persist->damage = 3;
    zLightningUpdate(0.1f);
    ASSERT_EQ(sHits.size(), 1u);
    EXPECT_EQ(sHits[0].player, &p);
    EXPECT_EQ(sHits[0].damage, 3);
    zLightningUpdate(0.1f);
    EXPECT_EQ(sHits.size(), 2u); // every update while they touch
    zLightningKill(persist);
    zLightningUpdate(0.1f);
    EXPECT_EQ(sHits.size(), 2u);
    // The kill has to clear both flags, since a persistent bolt goes on hurting for as long as it
    // is active.
    EXPECT_FALSE(persist->flags & (f_LIGHTNING_ACTIVE | f_LIGHTNING_PERSIST));
}

TEST_F(LightningTest, HitsNeedCollisionOnAndATouchingSphere)
{
    zLightning* l = Bolt(f_LIGHTNING_UNTIMED);
    ASSERT_NE(l, nullptr);
    l->damage = 2;
    l->knockBackSpeed = 4.0f;
    SpherePlayer p;
    p.baseType = eBaseTypePlayer;
    globals.players.PushBack(&p);
    struct Case
    {
        xVec3 centre;
        u8 collision;
        bool hit;
    };
    // The box runs 0.25 either side of the bolt, 0.75 below and 0.25 above.
    const Case cases[] = {{{1.5f, 1.0f, 0.0f}, 0, false}, {{1.5f, 1.0f, 0.0f}, 1, true},
                          {{1.5f, 0.2f, 0.0f}, 1, true},  {{1.5f, 1.6f, 0.0f}, 1, false},
                          {{1.5f, 1.0f, 0.7f}, 1, false}, {{-0.5f, 1.0f, 0.0f}, 1, false}};
    // With the bolt at y 1 the box spans y 0.25 to 1.25. A sphere of radius 0.1 at y 0.2 reaches
    // up to 0.3 and hits; at y 1.6 it reaches down only to 1.5 and misses. At z 0.7 its near side
    // is at 0.6, outside 0.25.
    for (const Case& c : cases)
    {
        p.spheres = {xSphere{c.centre, 0.1f}};
        l->collisionEnabled = c.collision;
        // Cleared for each case so that the count is that of one update alone.
        sHits.clear();
        zLightningUpdate(1.0f / 30.0f);
        EXPECT_EQ(sHits.size(), c.hit ? 1u : 0u) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}

TEST_F(LightningTest, ABoltFollowsOnlyEntitiesWithAModel)
{
    xMat4x3 m{};
    m.pos = xVec3{10.0f, 0.0f, 5.0f};
    xModelInstance model{};
    model.Mat = &m;
    xEnt withModel{};
    withModel.model = &model;
    xEnt without{};
    _tagLightningAdd a = Add(f_LIGHTNING_UNTIMED);
    a.followStart = &withModel;
    a.followEnd = &without;
    zLightning* l = nullptr;
    Printed([&] { l = zLightningAdd(&a); });
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->followStart, &withModel);
    // An entity without a model is dropped at the add, so the end keeps the record's fixed point,
    // checked below as x 3.
    EXPECT_EQ(l->followEnd, nullptr);
    zLightningUpdate(0.1f);
    // The start is the model's position plus the start point as an offset.
    EXPECT_EQ(l->func.endPoint[0].x, 10.0f);
    EXPECT_EQ(l->func.endPoint[0].y, 1.0f);
    EXPECT_EQ(l->func.endPoint[0].z, 5.0f);
    EXPECT_EQ(l->func.endPoint[1].x, 3.0f);
    // Moving the matrix is enough: the update reads the position again, and 2 plus the offset of 1
    // gives 3.
    m.pos.y = 2.0f;
    zLightningUpdate(0.1f);
    EXPECT_EQ(l->func.endPoint[0].y, 3.0f);
}

TEST_F(LightningTest, AFadingBoltFreesItselfFromTheRenderPassAndAKillStopsItsSound)
{
    zLightning* l = Bolt(f_LIGHTNING_UNTIMED);
    ASSERT_NE(l, nullptr);
    // Written straight into the bolt, with no sound played, so the stop hook must be given this
    // very number.
    l->sndHandle = 77;
    // Low enough that the fade is still running after one pass and over by the third.
    l->alphaRamp = 0.25f;
    l->flags |= f_LIGHTNING_FADE_OUT;
    EXPECT_GT(Draw(l), 0u);
    EXPECT_TRUE(l->flags & f_LIGHTNING_ACTIVE);
    EXPECT_GT(Draw(l), 0u); // this frame still draws
    // All three passes return vertices, so the pass that frees the bolt still draws it.
    EXPECT_GT(Draw(l), 0u);
    EXPECT_FALSE(l->flags & f_LIGHTNING_ACTIVE);
    ASSERT_EQ(sStopped.size(), 1u);
    EXPECT_EQ(sStopped[0], 77u);
    EXPECT_EQ(l->sndHandle, XSNDMGR_INVALID_SND_HANDLE);
}

// ---- the widget ---------------------------------------------------------------------

class LightningWidgetTest : public LightningTest
{
protected:
    zLightningAsset asset{};
    // A bolt points back at its widget, and freeing the bolt clears widget.l. The widget must
    // therefore outlive its bolt; as a member it is still there when TearDown resets the pool.
    zLightningWidget widget{};

    void SetUp() override
    {
        LightningTest::SetUp();
        asset.head.base.id = 0x11A70001;
        asset.head.base.baseType = eBaseTypeLightning;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash("Effect:Lightning");
        asset.head.version = 2;
        asset.start = {0.0f, 1.0f, 0.0f};
        asset.end = {4.0f, 1.0f, 0.0f};
        asset.color = {1, 2, 3, 4};
        asset.thickness = 0.3f;
        asset.collisionEnabled = 1;
    }
    // The default size is the bare record of 92 bytes, right for an asset with no links. It may be
    // called again on the same widget after the asset is changed. Returns what Init printed.
    std::string Load(zLightningWidget& w, u32 size = sizeof(zLightningAsset))
    {
        return Printed([&] { zLightningWidget::Init(&w, &asset.head, size); });
    }
    // Calls the widget's event callback directly, with no sender and no parameters, and drops
    // anything printed.
    void Send(zLightningWidget& w, u32 event)
    {
        Printed([&] { zLightningWidget::EventCB(nullptr, &w, event, nullptr, nullptr, 0); });
    }
};

TEST_F(LightningWidgetTest, OnAndStartEventsRunOneUntimedBoltOffAndStopKillIt)
{
    Load(widget);
    EXPECT_EQ(widget.baseType, eBaseTypeLightning);
    for (u32 startEvent : {u32(eEventOn), u32(eEventLightningStart)})
    {
        for (u32 stopEvent : {u32(eEventOff), u32(eEventLightningStop)})
        {
            Send(widget, startEvent);
            // A second start while the first bolt is running must replace it, or the first would
            // stay in the pool with no widget to stop it.
            Send(widget, startEvent);
            ASSERT_NE(widget.l, nullptr);
            EXPECT_EQ(Live(), 1u); // the first bolt killed before the second
            EXPECT_EQ(widget.l->widget, &widget);
            EXPECT_EQ(widget.l->func.endPoint[1].x, 4.0f);
            EXPECT_EQ(widget.l->color.b, 3);
            EXPECT_EQ(widget.l->segmentsPerMeter, 3.0f);
            EXPECT_TRUE(widget.l->flags & f_LIGHTNING_UNTIMED);
            zLightningUpdate(100000.0f); // never expires
            EXPECT_EQ(Live(), 1u);
            Send(widget, stopEvent);
            EXPECT_EQ(widget.l, nullptr);
            EXPECT_EQ(Live(), 0u);
            Send(widget, stopEvent); // idle: nothing
            EXPECT_EQ(Live(), 0u);
        }
    }
    Send(widget, eEventReset); // others are ignored
    EXPECT_EQ(widget.l, nullptr);
}

TEST_F(LightningWidgetTest, OnlyCollisionValueOneCollides)
{
    for (u32 v : {0u, 1u, 2u})
    {
        asset.collisionEnabled = v;
        Load(widget);
        Send(widget, eEventOn);
        ASSERT_NE(widget.l, nullptr);
        // The value is compared with 1 and not just tested for non-zero, so 2 leaves collision
        // off.
        EXPECT_EQ(widget.l->collisionEnabled, v == 1 ? 1 : 0) << v;
        Send(widget, eEventOff);
    }
}

TEST_F(LightningWidgetTest, ABoltFreedByAnyoneLeavesItsWidgetIdleAndAWidgetKillsOnlyItsOwn)
{
    Load(widget);
    Send(widget, eEventOn);
    zLightning* mine = widget.l;
    ASSERT_NE(mine, nullptr);
    // Someone else kills it; the next add takes the same slot.
    zLightningKill(mine);
    EXPECT_EQ(widget.l, nullptr);
    zLightning* other = Bolt(f_LIGHTNING_UNTIMED);
    // Relies on the add taking the slot just freed. Sharing the address is the point: a widget
    // that had kept its old pointer would now reach a stranger's bolt.
    EXPECT_EQ(other, mine);
    Send(widget, eEventOff);
    EXPECT_TRUE(other->flags & f_LIGHTNING_ACTIVE);
    Send(widget, eEventOn);
    ASSERT_NE(widget.l, nullptr);
    EXPECT_NE(widget.l, other);
    EXPECT_EQ(Live(), 2u);

    // A scene reset frees every bolt and leaves the widget idle.
    zLightningReset();
    EXPECT_EQ(widget.l, nullptr);
    EXPECT_EQ(Live(), 0u);
}

TEST_F(LightningWidgetTest, DamagedAssetsAreReportedAndShortOnesStartNothing)
{
    asset.head.version = 1;
    const std::string version = Load(widget);
    // A wrong version is only reported; the asset is still taken up.
    EXPECT_NE(widget.asset, nullptr); // creation goes on
#ifdef X_DEBUG
    EXPECT_NE(version.find("Wrong version: 1 (expected 2)"), std::string::npos) << version;
#endif
    asset.head.version = 2;
    // One link adds 32 bytes, so 124 are expected while Load still passes 92.
    asset.head.base.linkCount = 1;
    const std::string size = Load(widget);
#ifdef X_DEBUG
    EXPECT_NE(size.find("Wrong asset size: 92 (expected 124)"), std::string::npos) << size;
#endif
    // A short asset is not kept, and with no asset the start event below has nothing to build a
    // bolt from.
    EXPECT_EQ(widget.asset, nullptr);
    Send(widget, eEventOn);
    EXPECT_EQ(widget.l, nullptr);
    asset.head.base.linkCount = 0;
    // Longer than the record and its links: reported, and still used.
    const std::string longer = Load(widget, sizeof(zLightningAsset) + 4);
#ifdef X_DEBUG
    EXPECT_NE(longer.find("Wrong asset size: 96 (expected 92)"), std::string::npos) << longer;
#endif
    EXPECT_NE(widget.asset, nullptr);
    Send(widget, eEventOn);
    EXPECT_NE(widget.l, nullptr);
    // Stopped here because the loop below expects the widget to have no bolt.
    Send(widget, eEventOff);
    // All are below the 92 bytes of the record, from nothing at all to a single byte short.
    for (u32 s : {0u, 15u, 16u, 91u})
    {
        Load(widget, s);
        EXPECT_EQ(widget.asset, nullptr) << s;
        Send(widget, eEventOn);
        EXPECT_EQ(widget.l, nullptr) << s;
    }
}
} // namespace
