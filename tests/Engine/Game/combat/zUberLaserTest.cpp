// The super laser: its widget's asset checks, the shot's phases and their
// timing, cutting a shot short, the five-shot pool, the beam's hits on
// players and the area damage, the beam's render type with its hysteresis
// and the card vertices.

#include "CombatFixture.h"

#include "RpClump.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "xEvent.h"
#include "xModel.h"
#include "xRenderBuffer.h"
#include "xString.h"
#include "zUberLaser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace
{
using z::uber_laser;
namespace internal = z::uber_laser_internal;

constexpr u32 kStart = 0x51A7E001;
constexpr u32 kEnd = 0x51A7E002;
constexpr u32 kShort = 0x51A7E003; // an 8-byte marker

// What Find hands out in place of loaded assets. The two markers set a beam that falls at 45
// degrees along +z, from 10 up to 10 out. Clearing models or texture makes Find return null for
// that kind.
struct Assets
{
    xVec3 start{0, 10, 0};
    xVec3 end{0, 0, 10};
    u8 shortMarker[8] = {};
    RpAtomic orb{};
    RpAtomic cyl{};
    RwTexture tex{};
    bool models = true;
    bool texture = true;
};
// Find has no way to receive the fixture, so SetUp points this at the current test's Assets and
// TearDown clears it. Find must not run outside that span.
Assets* sAssets = nullptr;

// Returns the asset's address and, if size is not null, its length. An unknown id or a withheld
// kind gives null and leaves size untouched. Markers report true lengths, 12 bytes or 8, which
// lets a test offer one too short for three floats; models and the texture report 0.
void* Find(u32 id, u32 type, u32* size)
{
    Assets& a = *sAssets;
    auto out = [&](void* p, u32 n) {
        if (size != nullptr)
        {
            *size = n;
        }
        return p;
    };
    if (type == xFourCC("MRKR"))
    {
        return id == kStart   ? out(&a.start, 12)
               : id == kEnd   ? out(&a.end, 12)
               : id == kShort ? out(a.shortMarker, 8)
                              : nullptr;
    }
    if (type == xFourCC("MODL") && a.models)
    {
        return id == xStrHash("orb_white")         ? out(&a.orb, 0)
               : id == xStrHash("fx_bfl_cylinder") ? out(&a.cyl, 0)
                                                   : nullptr;
    }
    if (type == xFourCC("RWTX") && a.texture && id == xStrHash("uber_laser"))
    {
        return out(&a.tex, 0);
    }
    return nullptr;
}

struct UberLaserTest : CombatTest
{
    Assets assets;
    RwRaster raster{};
    zUberLaserAsset asset{};
    zUberLaser widget{};
    xVec3 viewPos{100, 0, 0};
    xVec3 viewAt{-1, 0, 0};
    RxObjSpace3DVertex verts[RENDERBUFFER_3D_VERTS] = {};

    void SetUp() override
    {
        CombatTest::SetUp();
        Grids();
        sxModelPoolList = nullptr; // the last test's pools went with its memory
        xModelPoolInit(32, 1);
        zLightweightManager::Setup();
        assets.tex.raster = &raster;
        sAssets = &assets;
        internal::SetFinder(Find);
        internal::SetRingType(-1);
        internal::SetView(&viewPos, &viewAt);
        // The card vertices are written through this pointer, so the test can read them back from
        // its own array.
        gRenderBuffer.m_vertex = verts;
        asset = Asset(kStart, kEnd);
    }

    void TearDown() override
    {
        // The pool is closed first, while the finder, view and vertex buffer its shots work with
        // are still in place and before the base fixture is torn down. It may be null if a test
        // never brought it into being.
        if (uber_laser::pool != nullptr)
        {
            uber_laser::pool->Exit();
        }
        internal::SetFinder(nullptr);
        internal::SetView(nullptr, nullptr);
        gRenderBuffer.m_vertex = nullptr;
        sAssets = nullptr;
        CombatTest::TearDown();
    }

    static zUberLaserAsset Asset(u32 start, u32 end)
    {
        zUberLaserAsset a{};
        a.dyn.base.id = 0x51A7E100;
        a.dyn.base.baseType = eBaseTypeUberLaser;
        a.dyn.type = xStrHash("effect:uber_laser");
        a.dyn.version = 1;
        a.marker_start_id = start;
        a.marker_end_id = end;
        a.time = 3.0f;
        return a;
    }

    // Returns what the load printed. A smaller size only understates the asset's length; the asset
    // itself stays whole.
    std::string Load(u32 size = sizeof(zUberLaserAsset))
    {
        return Printed([&] { zUberLaser::load(&widget, &asset.dyn, size); });
    }
    void Send(u32 event) { zUberLaser::handle_event(nullptr, &widget, event, nullptr, nullptr, 0); }
    // Looks the shot up by the widget's id on each call, and gives null once the shot has been
    // freed. The loops below rely on that to end.
    uber_laser* Shot() { return z::uber_laser_get(widget.id); }
    // A player standing at its first sphere.
    xModelInstance playerModel[4] = {};
    xMat4x3 playerMat[4] = {};
    // Needs at least one sphere, and fewer than four players so far, as the models and matrices
    // have four entries. The index is taken before Player is called, so each player gets a matrix
    // and model of its own.
    HitPlayer* Placed(std::vector<xSphere> spheres)
    {
        const size_t i = players.size();
        HitPlayer* p = Player(spheres);
        playerMat[i] = xMat4x3{};
        playerMat[i].pos = spheres[0].center;
        playerModel[i].Mat = &playerMat[i];
        p->model = &playerModel[i];
        return p;
    }
    static void Step(f32 dt) { uber_laser::pool->Update(dt); }
    // Counts in the pool itself, so it also finds shots whose id the widget no longer holds.
    static s32 UsedSlots()
    {
        s32 n = 0;
        for (const uber_laser& o : uber_laser::pool->object)
        {
            n += o.IsUsed() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(UberLaserTest, TheAssetIsCheckedAndItsMarkersMustBeThere)
{
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(widget.baseType, eBaseTypeUberLaser);
    ASSERT_NE(widget.start, nullptr);
    EXPECT_EQ(widget.start->y, 10.0f);
    EXPECT_EQ(widget.end->z, 10.0f);
    EXPECT_EQ(widget.time, 3.0f);

    // Too short: refused, a widget that never fires.
    std::string printed = Load(27);
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(printed.find("effect:uber_laser"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Wrong asset size: 27 (expected 28)"), std::string::npos) << printed;
#endif
    EXPECT_EQ(widget.start, nullptr);
    Send(eEventOn);
    EXPECT_EQ(widget.id, 0u);

    // A link promised but not there.
    asset.dyn.base.linkCount = 1;
    // One link adds 32 bytes to the 28, hence the expected 60, while only 28 are passed.
    printed = Load();
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(printed.find("(expected 60)"), std::string::npos) << printed;
#endif
    EXPECT_EQ(widget.linkCount, 0);
    asset.dyn.base.linkCount = 0;

    struct Case
    {
        u32 start, end;
        const char* report;
    } cases[] = {
        {0, kEnd, "Source marker for Uber Laser not specified"},
        {kStart, 0, "Target marker for Uber Laser not specified"},
        {0x1234, kEnd, "is missing or too short"},
        {kStart, kShort, "is missing or too short"},
    };
    // An id of 0 has a report of its own. An unknown id, for which Find returns null, and the
    // 8-byte marker share another.
    for (const Case& c : cases)
    {
        asset = Asset(c.start, c.end);
        printed = Load();
#ifdef X_DEBUG // the reports are development builds' only
        EXPECT_NE(printed.find(c.report), std::string::npos) << printed;
#endif
        // A widget without both markers never fires.
        Send(eEventOn);
        EXPECT_EQ(widget.id, 0u) << c.report;
    }
}

TEST_F(UberLaserTest, AShotRunsItsPhasesInOrderAndFiresForOneFrame)
{
    Load();
    Send(eEventOn);
    ASSERT_NE(widget.id, 0u);
    const f32 dt = 1.0f / 64.0f; // exact in binary
    std::vector<std::pair<uber_laser::uber_state, s32>> runs;
    s32 frames = 0;
    while (Shot() != nullptr && frames < 1000)
    {
        // The step may free the shot, so it is looked up again afterwards; the freeing frame adds
        // to frames but to no run.
        Step(dt);
        frames++;
        if (uber_laser* s = Shot())
        {
            // A new entry is opened whenever the state differs from the last one seen, so a phase
            // entered twice would show up as an extra run and fail the size check.
            if (runs.empty() || runs.back().first != s->get_state())
            {
                runs.push_back({s->get_state(), 0});
            }
            runs.back().second++;
        }
    }
    const std::vector<uber_laser::uber_state> order = {uber_laser::CHARGE_EMIT, uber_laser::CHARGE,  uber_laser::TARGET,
                                                       uber_laser::FIRE,        uber_laser::EXPLODE, uber_laser::FADE};
    ASSERT_EQ(runs.size(), order.size());
    // Each phase is seen on the frame it begins and then until its time
    // drops below 0 (the first frame leaves CHARGE_START; FIRE, of length
    // 0, is seen on one frame only).
    const s32 expect[] = {161, 77, 97, 1, 13, 65};
    for (size_t i = 0; i < order.size(); i++)
    {
        EXPECT_EQ(runs[i].first, order[i]) << i;
        EXPECT_EQ(runs[i].second, expect[i]) << i;
    }
    // About 6.4 s: the phases and the frame that frees the slot.
    EXPECT_EQ(frames, 161 + 77 + 97 + 1 + 13 + 65 + 1);
    EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(UberLaserTest, OffCutsAChargingShotButNotAnExplosion)
{
    Load();
    Send(eEventOn);
    Step(0.1f);
    ASSERT_EQ(Shot()->get_state(), uber_laser::CHARGE_EMIT);
    Send(eEventOff);
    // The state changes within the event itself, with no update in between.
    EXPECT_EQ(Shot()->get_state(), uber_laser::FADE);
    // Kept because Shot() gives null once the shot is freed, while the slot stays in the pool and
    // can still be read.
    uber_laser* slot = Shot();
    // A single step of 0.1 s ends this fade, though the one after an explosion lasts about a
    // second.
    Step(0.1f);
    EXPECT_EQ(Shot(), nullptr);
    EXPECT_EQ(slot->ring_size, 0.0f); // no ring
    EXPECT_FALSE(slot->fire.enabled);

    // In the explosion Off changes nothing.
    Send(eEventOn);
    for (s32 i = 0; i < 600 && Shot()->get_state() != uber_laser::EXPLODE; i++)
    {
        Step(0.05f);
    }
    ASSERT_EQ(Shot()->get_state(), uber_laser::EXPLODE);
    const f32 left = Shot()->time;
    Send(eEventOff);
    EXPECT_EQ(Shot()->get_state(), uber_laser::EXPLODE);
    EXPECT_EQ(Shot()->time, left);
    // The explosion lasts about 0.2 s, so one step of 0.25 s is sure to leave it.
    Step(0.25f);
    EXPECT_EQ(Shot()->get_state(), uber_laser::FADE);
    // Off during the fade after an explosion must not cut it as it cut the charging shot: the ring
    // is still there, where the cut shot had none.
    Send(eEventOff);
    Step(0.05f);
    EXPECT_GT(Shot()->ring_size, 0.0f);
}

TEST_F(UberLaserTest, ASixthShotIsDroppedAndOffThenFindsNothing)
{
    Load();
    std::vector<u32> ids;
    // No step is taken in between, so the five shots stay in CHARGE_START. Each on-event
    // overwrites widget.id, which is why the ids are collected.
    for (s32 i = 0; i < 5; i++)
    {
        Send(eEventOn);
        ids.push_back(widget.id);
        EXPECT_NE(widget.id, 0u);
    }
    EXPECT_EQ(UsedSlots(), 5);
    // The failed shot leaves the widget's id at 0 instead of the fifth shot's, so the off-event
    // that follows cannot reach that one either.
    Send(eEventOn);
    EXPECT_EQ(widget.id, 0u);
    Send(eEventOff); // nothing to cut
    EXPECT_EQ(UsedSlots(), 5);
    for (u32 id : ids)
    {
        EXPECT_EQ(z::uber_laser_get(id)->get_state(), uber_laser::CHARGE_START);
    }
}

TEST_F(UberLaserTest, WithoutItsAssetsAShotFreesItselfOnItsFirstUpdate)
{
    // Withheld before the load. The on-event still hands out a slot; the lack is only acted on in
    // the first update.
    assets.texture = false;
    Load();
    Send(eEventOn);
    ASSERT_NE(Shot(), nullptr);
    const std::string printed = Printed([] { Step(0.1f); });
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(printed.find("Attempt to use uber laser without all the assets"), std::string::npos);
#endif
    EXPECT_EQ(Shot(), nullptr);
}

TEST_F(UberLaserTest, TheBeamHitsPlayersOnlyWhileTargeting)
{
    // The beam runs from (0, 10, 0) down to (0, 0, 10); a player in it
    // half-way (a little to +x), one beside it.
    HitPlayer* in = Placed({{{0.3f, 5, 5}, 0.5f}});
    HitPlayer* out = Placed({{{5, 5, 5}, 0.5f}});
    Load();
    Send(eEventOn);
    std::map<uber_laser::uber_state, size_t> hits;
    while (Shot() != nullptr)
    {
        // New hits are credited to the state the shot has after the step. Those of the step that
        // frees it are left out, as there is no state to read.
        const size_t before = in->hits.size();
        Step(0.05f);
        if (Shot() != nullptr)
        {
            hits[Shot()->get_state()] += in->hits.size() - before;
        }
    }
    EXPECT_TRUE(out->hits.empty());
    EXPECT_EQ(hits[uber_laser::CHARGE_EMIT] + hits[uber_laser::CHARGE], 0u);
    // Targeting takes about 1.5 s, some 30 steps of 0.05 s, so more than 20 hits means that the
    // beam strikes again and again, not once per shot.
    EXPECT_GT(hits[uber_laser::TARGET], 20u);
    EXPECT_EQ(hits[uber_laser::FIRE], 0u);
    ASSERT_FALSE(in->hits.empty());
    const zCombatDamageInfo& h = in->hits.front();
    EXPECT_EQ(h.source, zHS_LASER);
    EXPECT_EQ(h.damage, 25);
    // Knockback: away from the beam, square to it.
    EXPECT_NEAR(h.knockback.x, 1.0f, 1e-4f);
    EXPECT_NEAR(h.knockback.y, 0.0f, 1e-4f);
    EXPECT_NEAR(h.knockback.z, 0.0f, 1e-4f);
    EXPECT_NEAR(h.hitLocation.y + h.hitLocation.z, 10.0f, 1e-3f);
}

TEST_F(UberLaserTest, TheAreaHurtsUntilTheExplosionFadesBelowHalf)
{
    // A player at the target: hit by the growing sphere from the targeting
    // phase on, until the fade's alpha drops below 0.5.
    HitPlayer* p = Placed({{{0, 0, 10}, 0.5f}});
    Load();
    Send(eEventOn);
    f32 lastHitAlpha = 1.0f;
    bool sawFade = false;
    while (Shot() != nullptr)
    {
        const size_t before = p->hits.size();
        Step(0.05f);
        uber_laser* s = Shot();
        if (s == nullptr)
        {
            break;
        }
        for (size_t i = before; i < p->hits.size(); i++)
        {
            // The beam ends at this player too, so its laser hits have to be kept apart from the
            // area's.
            if (p->hits[i].source == zHS_EXPLOSION && s->get_state() == uber_laser::FADE)
            {
                sawFade = true;
                lastHitAlpha = s->explosion_alpha;
            }
        }
    }
    EXPECT_TRUE(sawFade);
    EXPECT_GE(lastHitAlpha, 0.5f);
    // A fade of about 1 s loses some 0.05 of alpha per step on average, so the last hit must fall
    // within about one step of the limit. Damage that stopped early would leave a higher value
    // here.
    EXPECT_LT(lastHitAlpha, 0.5f + 0.06f);
}

TEST_F(UberLaserTest, TheBeamTurnsCylinderNearAndCardFarWithoutFlicker)
{
    Load();
    // Start at 6 from the beam: a card.
    viewPos = xVec3{6, 5, 5};
    internal::SetView(&viewPos, &viewAt);
    Send(eEventOn);
    EXPECT_EQ(Shot()->laser_render_type, uber_laser::CARD);
    struct Step_
    {
        f32 x;
        uber_laser::render_type expect;
    } steps[] = {{6.0f, uber_laser::CARD},     {4.9f, uber_laser::CYLINDER}, {6.0f, uber_laser::CYLINDER},
                 {6.9f, uber_laser::CYLINDER}, {7.1f, uber_laser::CARD},     {5.1f, uber_laser::CARD}};
    // The order matters, as each result depends on the type before it. A card turns into a
    // cylinder between 5.1 and 4.9, and a cylinder back into a card between 6.9 and 7.1. At 6.0
    // both answers occur, each keeping what was there.
    for (const Step_& s : steps)
    {
        viewPos.x = s.x;
        internal::SetView(&viewPos, &viewAt);
        Step(0.01f);
        EXPECT_EQ(Shot()->laser_render_type, s.expect) << s.x;
    }
    // Before the start and past the end the nearest end counts: 3 from z = 0, and 9 - 5 = 4 from z
    // = 5. Beside the segment it is the perpendicular distance, 2.
    EXPECT_FLOAT_EQ(z::uber_laser_segment_dist(xVec3{0, 0, -3}, xVec3{0, 0, 0}, xVec3{0, 0, 5}), 3.0f);
    EXPECT_FLOAT_EQ(z::uber_laser_segment_dist(xVec3{0, 0, 9}, xVec3{0, 0, 0}, xVec3{0, 0, 5}), 4.0f);
    EXPECT_FLOAT_EQ(z::uber_laser_segment_dist(xVec3{2, 0, 1}, xVec3{0, 0, 0}, xVec3{0, 0, 5}), 2.0f);
    // A segment this short gives 0, although the point is about 2.24 from it.
    EXPECT_FLOAT_EQ(z::uber_laser_segment_dist(xVec3{2, 0, 1}, xVec3{0, 0, 0}, xVec3{0, 0, 0.0001f}), 0.0f);
}

TEST_F(UberLaserTest, ACardIsSixVerticesAlongTheBeam)
{
    Load();
    Send(eEventOn);
    // The widget now holds the second shot's id, but Step moves the whole pool, so both shots
    // reach TARGET together. SetUp's viewer at x = 100 is far beyond the switching distance, which
    // makes both of them cards.
    Send(eEventOn);
    while (Shot()->get_state() != uber_laser::TARGET)
    {
        Step(0.05f);
    }
    uber_laser::PostRenderStart();
    for (const uber_laser& o : uber_laser::pool->object)
    {
        if (o.IsUsed())
        {
            o.PostRender2d();
        }
    }
    // Read before PostRenderEnd, as are the vertices: one count for each of the two shots drawn.
    ASSERT_EQ(z::laser_count, 2);
    // Seen along -x the card's side is the beam crossed with the view,
    // (0, -1, -1) / sqrt 2; its edges sit half the thickness times the
    // width off the beam on either side.
    const f32 half = 0.5f * 0.25f * 0.3f;
    const RxObjSpace3DVertex* v = verts;
    EXPECT_NEAR(v[0].objVertex.y, 10.0f, 0.1f);
    EXPECT_NEAR(v[1].objVertex.z, 10.0f, 0.1f);
    // The two triangles are 0, 1, 2 and 3, 4, 5, sharing the edge from 1 to 2. The repeats must
    // match in all bytes, colour and texture coordinates included. Vertices 0 and 2 lie at the
    // beam's start, one on either edge, and 1 at its end.
    EXPECT_EQ(std::memcmp(&v[3], &v[2], sizeof(v[2])), 0);
    EXPECT_EQ(std::memcmp(&v[4], &v[1], sizeof(v[1])), 0);
    EXPECT_NEAR(v[2].objVertex.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v[2].objVertex.y - 10.0f, -half * 0.70710678f, 1e-5f);
    EXPECT_NEAR(v[2].objVertex.z, -half * 0.70710678f, 1e-5f);
    EXPECT_NEAR(v[0].objVertex.z, half * 0.70710678f, 1e-5f);
    EXPECT_EQ(v[0].color.red, 180);
    EXPECT_EQ(v[0].color.blue, 255);
    EXPECT_FLOAT_EQ(v[5].u, 0.999f);
    EXPECT_FLOAT_EQ(v[0].u, 0.001f);
    uber_laser::PostRenderEnd();
}
} // namespace
