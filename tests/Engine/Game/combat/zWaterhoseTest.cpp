// Water hoses: starting, stopping and lengths by events, the stream's
// growth and retraction, the push on players in its segment boxes, the
// distance fade and cull, the pool's handles across resets, and damaged
// assets.

#include "ObjectsFixture.h"

#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zPlayer.h"
#include "zWaterhoseMgr.h"

#include <cmath>
#include <vector>

namespace
{
struct Push
{
    xBase* player;
    xVec3 kb;
};
std::vector<Push> sPushes;
std::vector<iSndGroupHandle> sPlayed;
s32 sStops = 0;
void RecordHit(xBase* p, const xVec3& kb)
{
    sPushes.push_back({p, kb});
}
xSndHandle RecordPlay(iSndGroupHandle g, const xVec3*)
{
    sPlayed.push_back(g);
    return 7;
}
void RecordStop(xSndHandle&)
{
    sStops++;
}
const zWaterhoseMgr_internal::Hooks kHooks = {RecordHit, RecordPlay, RecordStop};

struct SpherePlayer : zPlayer
{
    std::vector<xSphere> spheres;
    s32 GetCollisionSpheres(const xSphere** out) override
    {
        *out = spheres.data();
        return s32(spheres.size());
    }
};

class WaterhoseTest : public ObjectsTest
{
protected:
    zWaterhoseAsset asset{};
    zWaterhoseWidget widget{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zWaterhoseMgr::Remove();
        zWaterhoseMgr_internal::SetHooks(&kHooks);
        globals.players.empty();
        sPushes.clear();
        sPlayed.clear();
        sStops = 0;
        asset.head.base.id = 0x7A7E0001;
        asset.head.base.baseType = eBaseTypeWaterhose;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash("effect:Waterhose");
        asset.head.version = 2;
        asset.startPos = {0.0f, 1.0f, 0.0f};
        asset.endPos = {0.0f, 1.0f, 10.0f}; // level, along +z
    }
    void TearDown() override
    {
        zWaterhoseMgr::Remove();
        zWaterhoseMgr_internal::SetHooks(nullptr);
        zWaterhoseMgr_internal::SetCamera(nullptr);
        globals.players.empty();
        std::vector<Push>().swap(sPushes);
        std::vector<iSndGroupHandle>().swap(sPlayed);
        ObjectsTest::TearDown();
    }
    void Load(zWaterhoseWidget& w, u32 size = sizeof(zWaterhoseAsset))
    {
        zWaterhoseWidget::Init(&w, &asset.head, size);
        w.soundHit = 21; // no sound system here: the groups by hand
    }
    void Send(zWaterhoseWidget& w, u32 event, f32 p0 = 0.0f)
    {
        const f32 params[4] = {p0, 0.0f, 0.0f, 0.0f};
        zWaterhoseWidget::EventCB(nullptr, &w, event, params, nullptr, 0);
    }
    static void Frames(s32 n)
    {
        for (s32 i = 0; i < n; i++)
        {
            zWaterhoseMgr::Update(1.0f / 60.0f);
        }
    }
    zWaterhose* Hose() const { return zWaterhoseMgr::Get(widget.waterhose); }
};

TEST_F(WaterhoseTest, AStartGrowsTheStreamASecondStartDoesNothing)
{
    Load(widget);
    Send(widget, eEventWaterhoseStart);
    zWaterhose* h = Hose();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->crossCardMesh.segmentLength, 0.0f);
    EXPECT_EQ(h->crossCardMesh.targetSegmentLength, 2.0f);
    EXPECT_NEAR(h->emitterMat.at.z, 1.0f, 1e-6f);
    const u32 handle = widget.waterhose;
    Send(widget, eEventWaterhoseStart);
    EXPECT_EQ(widget.waterhose, handle);
    Frames(10); // 0.2 a frame up to 2
    EXPECT_NEAR(h->crossCardMesh.segmentLength, 2.0f, 1e-5f);

    // Length 1.5 sets a target of 3, reached at 0.2 a frame.
    Send(widget, eEventWaterhoseSetLength, 1.5f);
    EXPECT_EQ(h->crossCardMesh.targetSegmentLength, 3.0f);
    Frames(1);
    EXPECT_NEAR(h->crossCardMesh.segmentLength, 2.2f, 1e-5f);
    Frames(4);
    EXPECT_NEAR(h->crossCardMesh.segmentLength, 3.0f, 1e-5f);
    // The centre line: seven segments of the length each, falling under
    // gravity from a level start.
    const xVec3* c = h->crossCardMesh.line[0];
    EXPECT_NEAR(c[1].z - c[0].z, 3.0f, 1e-3f);
    EXPECT_LT(c[7].y, c[0].y);
    EXPECT_GT(c[7].z, 19.0f);
}

TEST_F(WaterhoseTest, AStopRetractsOverTwentyFramesThenTheStreamGoes)
{
    Load(widget);
    Send(widget, eEventWaterhoseStart);
    Frames(10);
    zWaterhose* h = Hose();
    ASSERT_NE(h, nullptr);
    const u32 handle = widget.waterhose;
    Send(widget, eEventWaterhoseStop);
    EXPECT_EQ(widget.waterhose, 0u);
    EXPECT_EQ(zWaterhoseMgr::Get(handle), h); // still retracting
    Frames(19);
    EXPECT_EQ(zWaterhoseMgr::Get(handle), h);
    EXPECT_NEAR(h->crossCardMesh.segmentLength, 0.1f, 1e-4f);
    Frames(1);
    EXPECT_EQ(zWaterhoseMgr::Get(handle), nullptr); // retracted and back in the pool
}

TEST_F(WaterhoseTest, ALengthOfZeroLeavesTheWidgetWithoutAStream)
{
    Load(widget);
    Send(widget, eEventWaterhoseStart);
    ASSERT_NE(Hose(), nullptr);
    Hose()->sndHandle = 5; // as if its sound played
    Frames(10);
    Send(widget, eEventWaterhoseSetLength, 0.0f);
    Frames(20);
    EXPECT_EQ(Hose(), nullptr);
    const s32 stopped = sStops;
    EXPECT_GE(stopped, 1); // its sound with it
    // A later length finds no stream (and is reported); a start makes a
    // fresh one.
    Printed([&] { Send(widget, eEventWaterhoseSetLength, 2.0f); });
    Send(widget, eEventWaterhoseStart);
    ASSERT_NE(Hose(), nullptr);
    EXPECT_EQ(Hose()->crossCardMesh.targetSegmentLength, 2.0f);
}

TEST_F(WaterhoseTest, APlayerInTheStreamIsPushedAlongItByEveryTouchingSegment)
{
    Load(widget);
    SpherePlayer p;
    p.baseType = eBaseTypePlayer;
    globals.players.PushBack(&p);
    Send(widget, eEventWaterhoseStart);
    Frames(10);
    zWaterhose* h = Hose();
    ASSERT_NE(h, nullptr);
    // A big sphere over the third and fourth points of the centre line.
    const xVec3* c = h->crossCardMesh.line[0];
    p.spheres = {xSphere{xVec3{c[3].x, c[3].y, c[3].z}, 1.0f}};
    sPushes.clear();
    sPlayed.clear();
    Frames(1);
    ASSERT_GE(sPushes.size(), 2u); // more than one segment touches it
    for (const Push& x : sPushes)
    {
        EXPECT_EQ(x.player, &p);
        EXPECT_NEAR(x.kb.z, 10.0f, 1e-4f);
        EXPECT_EQ(x.kb.y, 0.0f);
    }
    EXPECT_EQ(sPlayed.size(), sPushes.size());
    EXPECT_EQ(sPlayed[0], 21u); // the widget's own hit sound

    // Far off the stream: no push.
    p.spheres = {xSphere{xVec3{5.0f, 1.0f, 5.0f}, 0.5f}};
    sPushes.clear();
    Frames(1);
    EXPECT_TRUE(sPushes.empty());
}

TEST_F(WaterhoseTest, AHoseAimedStraightUpNeverPushes)
{
    asset.endPos = {0.0f, 11.0f, 0.0f};
    Load(widget);
    SpherePlayer p;
    p.baseType = eBaseTypePlayer;
    p.spheres = {xSphere{xVec3{0.0f, 3.0f, 0.0f}, 1.5f}};
    globals.players.PushBack(&p);
    Send(widget, eEventWaterhoseStart);
    Frames(30);
    EXPECT_TRUE(sPushes.empty());
}

TEST_F(WaterhoseTest, TheStreamFadesBeyondSeventyAndIsCulledFromAHundred)
{
    Load(widget);
    Send(widget, eEventWaterhoseStart);
    zWaterhose* h = Hose();
    ASSERT_NE(h, nullptr);
    struct Case
    {
        f32 d2;
        f32 fade;
        bool culled;
    };
    for (const Case& c : {Case{100.0f, 1.0f, false}, Case{4900.0f, 1.0f, false}, Case{7450.0f, 0.5f, false},
                          Case{10000.0f, 0.0f, false}, Case{10001.0f, -1.0f, true}})
    {
        const xVec3 cam{0.0f, 1.0f + std::sqrt(c.d2), 0.0f};
        zWaterhoseMgr_internal::SetCamera(&cam);
        Frames(1);
        EXPECT_EQ(h->isCulled != 0, c.culled) << c.d2;
        if (!c.culled)
        {
            EXPECT_NEAR(h->cullFade, c.fade, 1e-3f) << c.d2;
        }
    }
}

TEST_F(WaterhoseTest, AResetStopsEveryStreamAndItsSoundAndOldHandlesReachNothing)
{
    Load(widget);
    Send(widget, eEventWaterhoseStart);
    ASSERT_NE(Hose(), nullptr);
    Hose()->sndHandle = 5; // as if its sound played
    Frames(3);
    const u32 handle = widget.waterhose;
    zWaterhoseMgr::Reset();
    EXPECT_EQ(sStops, 1);
    EXPECT_EQ(zWaterhoseMgr::Get(handle), nullptr);
    // Another widget takes the same slot: the old handle still reaches nothing.
    zWaterhoseWidget other{};
    Load(other);
    Send(other, eEventWaterhoseStart);
    ASSERT_NE(zWaterhoseMgr::Get(other.waterhose), nullptr);
    EXPECT_EQ(other.waterhose & 0xF, handle & 0xF);
    EXPECT_EQ(zWaterhoseMgr::Get(handle), nullptr);
    Send(widget, eEventWaterhoseStop); // nothing to stop
    EXPECT_NE(zWaterhoseMgr::Get(other.waterhose), nullptr);
    EXPECT_EQ(zWaterhoseMgr::Get(other.waterhose)->crossCardMesh.targetSegmentLength, 2.0f);
    // The widget starts a stream of its own again.
    Send(widget, eEventWaterhoseStart);
    EXPECT_NE(Hose(), nullptr);
}

TEST_F(WaterhoseTest, TenStreamsAtMostAndDamagedAssetsMakeNone)
{
    std::vector<zWaterhoseWidget> w(11);
    for (auto& x : w)
    {
        Load(x);
    }
    for (s32 i = 0; i < 10; i++)
    {
        Send(w[i], eEventWaterhoseStart);
        EXPECT_NE(zWaterhoseMgr::Get(w[i].waterhose), nullptr) << i;
    }
    const std::string said = Printed([&] { Send(w[10], eEventWaterhoseStart); });
    EXPECT_EQ(w[10].waterhose, 0u);

    for (u32 size : {0u, 15u, 16u, 51u})
    {
        Printed([&] { Load(widget, size); });
        EXPECT_EQ(widget.asset, nullptr) << size;
        Send(widget, eEventWaterhoseStart);
        EXPECT_EQ(widget.waterhose, 0u) << size;
    }
    asset.head.base.linkCount = 1;
    const std::string shortLinks = Printed([&] { Load(widget); });
    EXPECT_EQ(widget.asset, nullptr);
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(shortLinks.find("Wrong asset size: 52 (expected 84)"), std::string::npos) << shortLinks;
#endif
}
} // namespace
