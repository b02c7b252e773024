// The water hose's spray: emission of both kinds every 1/180 s into the
// pool of 500, the mist at the nozzle and the spray down the stream, the
// size and alpha over a particle's life, the distance fade reaching the
// written spray and the cull leaving it out.

#include "ObjectsFixture.h"

#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zWaterhoseMgr.h"

#include <cmath>
#include <vector>

namespace
{
using Particle = zWaterhose::Particle;

xSndHandle NoPlay(iSndGroupHandle, const xVec3*)
{
    return 7;
}
void NoStop(xSndHandle&)
{
}
void NoHit(xBase*, const xVec3&)
{
}
const zWaterhoseMgr_internal::Hooks kHooks = {NoHit, NoPlay, NoStop};

std::vector<Particle> sWritten;
void Write(const Particle& p, RwTexture*)
{
    sWritten.push_back(p);
}

class WaterhoseSprayTest : public ObjectsTest
{
protected:
    zWaterhoseAsset asset{};
    zWaterhoseWidget widget{};
    zWaterhose* hose = nullptr;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        zWaterhoseMgr::Remove();
        zWaterhoseMgr_internal::SetHooks(&kHooks);
        zWaterhoseMgr_internal::SetSprayWrite(Write);
        zWaterhoseMgr_internal::SetSprayInView([](const xVec3&, f32) { return true; });
        sWritten.clear();
        asset.head.base.id = 0x7A7E0101;
        asset.head.base.baseType = eBaseTypeWaterhose;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash("effect:Waterhose");
        asset.head.version = 2;
        asset.startPos = {0.0f, 1.0f, 0.0f};
        asset.endPos = {0.0f, 1.0f, 10.0f}; // level, along +z
        zWaterhoseWidget::Init(&widget, &asset.head, sizeof(asset));
        const f32 params[4] = {};
        zWaterhoseWidget::EventCB(nullptr, &widget, eEventWaterhoseStart, params, nullptr, 0);
        hose = zWaterhoseMgr::Get(widget.waterhose);
        ASSERT_NE(hose, nullptr);
        camera = xVec3{0.0f, 11.0f, 0.0f};
        zWaterhoseMgr_internal::SetCamera(&camera);
    }
    void TearDown() override
    {
        zWaterhoseMgr::Remove();
        zWaterhoseMgr_internal::SetHooks(nullptr);
        zWaterhoseMgr_internal::SetCamera(nullptr);
        zWaterhoseMgr_internal::SetSprayWrite(nullptr);
        zWaterhoseMgr_internal::SetSprayInView(nullptr);
        std::vector<Particle>().swap(sWritten);
        ObjectsTest::TearDown();
    }
    void Frames(s32 n, f32 dt = 1.0f / 60.0f)
    {
        for (s32 i = 0; i < n; i++)
        {
            sWritten.clear();
            zWaterhoseMgr::Update(dt);
        }
    }
    u32 Active(s32 type) const
    {
        u32 n = 0;
        for (const Particle& p : hose->particles)
        {
            n += p.active && p.type == type ? 1u : 0u;
        }
        return n;
    }
    xVec3 camera{};
};

TEST_F(WaterhoseSprayTest, BothKindsAreEmittedEvery180thOfASecond)
{
    Frames(10); // the stream grown to its length
    // Half a second more: 90 of each kind emitted, the mist living 0.35 s
    // and the spray 0.8 s.
    Frames(30);
    EXPECT_NEAR(f64(Active(0)), (0.35 + 1.0 / 60.0) * 180.0, 4.0);
    EXPECT_NEAR(f64(Active(1)), 0.5 * 180.0 + 30.0, 32.0); // none has died yet: those of the first frames too
    EXPECT_LE(Active(1), 0.8 * 180.0 + 2.0);
    // Long after, the pool holds what lives at once, well below 500, and
    // everything written this frame is what is active.
    Frames(120);
    // (A particle goes at the frame after its life ran out.)
    EXPECT_NEAR(f64(Active(0)), (0.35 + 1.0 / 60.0) * 180.0, 4.0);
    EXPECT_NEAR(f64(Active(1)), (0.8 + 1.0 / 60.0) * 180.0, 4.0);
    EXPECT_EQ(sWritten.size(), size_t(Active(0) + Active(1)));
    EXPECT_GE(hose->nextParticle, 0);
    EXPECT_LT(hose->nextParticle, zWaterhose::PARTICLES);
    for (const Particle& p : hose->particles)
    {
        ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.pos.z));
    }
}

TEST_F(WaterhoseSprayTest, MistLeavesTheNozzleAndSprayTheStreamDownstream)
{
    Frames(10);
    for (Particle& p : hose->particles)
    {
        p.active = 0;
    }
    Frames(1);
    u32 mist = 0, spray = 0;
    for (const Particle& p : hose->particles)
    {
        if (!p.active)
        {
            continue;
        }
        if (p.type == 0)
        {
            mist++;
            // From 0.1 out of the nozzle, a short way along +z.
            EXPECT_LT(std::fabs(p.pos.x), 0.5f);
            EXPECT_GT(p.pos.z, 0.0f);
            EXPECT_LT(p.pos.z, 2.0f);
            EXPECT_GT(p.vel.z, 40.0f); // 25 x the segment length 2, and more
        }
        else
        {
            spray++;
            EXPECT_GT(p.pos.z, 4.0f); // three segments down the stream
            EXPECT_LT(p.pos.y, 1.0f); // the stream falls under gravity
        }
    }
    EXPECT_EQ(mist, spray);
    EXPECT_GE(mist, 2u);
}

TEST_F(WaterhoseSprayTest, SizeAndAlphaOverALife)
{
    struct row
    {
        s32 type;
        f32 age; // fraction of the life gone
        f32 size;
        u8 alpha;
    };
    const row rows[] = {
        {0, 0.0f, 0.5f, 255},    {0, 0.3125f, 1.4375f, 255}, {0, 0.71875f, 2.47292f, 255}, {0, 0.875f, 1.5625f, 127},
        {1, 0.25f, 3.875f, 255}, {1, 0.5f, 5.0f, 255},       {1, 0.75f, 3.125f, 127},
    };
    for (const row& r : rows)
    {
        for (Particle& p : hose->particles)
        {
            p.active = 0;
        }
        Particle& p = hose->particles[0];
        p = Particle{};
        p.active = 1;
        p.type = r.type;
        p.lifeStart = 1.0f;
        p.life = 1.0f - r.age;
        hose->UpdateParticles(0.0f); // no time: nothing moves or is emitted
        EXPECT_NEAR(p.width, r.size, 1e-3f) << r.type << " at " << r.age;
        EXPECT_EQ(p.height, p.width);
        EXPECT_EQ(p.color[3], r.alpha) << r.type << " at " << r.age;
    }
}

TEST_F(WaterhoseSprayTest, TheDistanceFadeReachesTheSprayAndTheCullLeavesItOut)
{
    Frames(10);
    camera = xVec3{0.0f, 1.0f + std::sqrt(7450.0f), 0.0f};
    zWaterhoseMgr_internal::SetCamera(&camera);
    Frames(1);
    ASSERT_FALSE(sWritten.empty());
    u32 half = 0;
    for (const Particle& p : sWritten)
    {
        // Young particles carry the fade alone: 255 x 0.5.
        const f32 a = 1.0f - p.life / p.lifeStart;
        if ((p.type == 0 && a < 0.75f) || (p.type == 1 && a < 0.5f))
        {
            EXPECT_EQ(p.color[3], 127);
            half++;
        }
    }
    EXPECT_GT(half, 0u);
    camera = xVec3{0.0f, 1.0f + 100.5f, 0.0f};
    zWaterhoseMgr_internal::SetCamera(&camera);
    Frames(1);
    EXPECT_TRUE(hose->isCulled);
    EXPECT_TRUE(sWritten.empty());
    EXPECT_GT(Active(0) + Active(1), 0u); // it still sprays, unseen
}
} // namespace
