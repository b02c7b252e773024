// Camera presets loaded from a scene package: which preset a scene's
// preparation and reset choose for where the players' checkpoints are, the
// placement relative to a checkpoint, the reset events, and damaged assets.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xMath.h"
#include "zCamPreset.h"
#include "zPlayer.h"
#include "zSceneReset.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kPointerA = 0x5001; // at (10, 0, 0), yaw 0
constexpr u32 kPointerB = 0x5002; // at (20, 0, 0), yaw 90 degrees

struct Preset
{
    u32 id;
    u32 flags;
    u32 checkpoint;
    xVec3 loc;
    f32 yaw = 0.0f;
    u16 version = 1;
    int floats = 6; // fewer makes the asset short
};

std::vector<u8> PointerAsset(u32 id, xVec3 loc, f32 yawDegrees)
{
    std::vector<u8> out;
    DynHead(out, id, "pointer", 1, 0);
    F32(out, loc.x);
    F32(out, loc.y);
    F32(out, loc.z);
    F32(out, yawDegrees);
    F32(out, 0.0f);
    F32(out, 0.0f);
    return out;
}

std::vector<u8> PresetAsset(const Preset& p)
{
    std::vector<u8> out;
    DynHead(out, p.id, "camera:preset", p.version, 0);
    U32(out, p.flags);
    U32(out, p.checkpoint);
    const f32 v[6] = {p.loc.x, p.loc.y, p.loc.z, p.yaw, 0.0f, 0.0f};
    for (int i = 0; i < p.floats; i++)
    {
        F32(out, v[i]);
    }
    return out;
}

constexpr u32 kPrepare = zCamPreset::FLAG_APPLY_ON_SCENE_PREPARE;
constexpr u32 kReset = zCamPreset::FLAG_APPLY_ON_RESET;
constexpr u32 kRelative = zCamPreset::FLAG_RELATIVE;

struct CamPresetTest : LogicScenePackageTest
{
    std::deque<zPlayer> players;

    void Load(const std::vector<Preset>& presets)
    {
        std::vector<Asset> assets = {{kPointerA, "DYNA", PointerAsset(kPointerA, {10, 0, 0}, 0.0f), ""},
                                     {kPointerB, "DYNA", PointerAsset(kPointerB, {20, 0, 0}, 90.0f), ""}};
        for (const Preset& p : presets)
        {
            assets.push_back({p.id, "DYNA", PresetAsset(p), ""});
        }
        MakeScene("CP01", assets, {xFourCC("DYNA")});
        globals.players = {};
        log = CapturePrinted([] { zSceneInit(xFourCC("CP01"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
    }
    // Players whose stored checkpoints are `where`.
    void PlayersAt(const std::vector<xVec3>& where)
    {
        globals.players = {};
        for (const xVec3& w : where)
        {
            players.emplace_back();
            players.back().StoreCheckPoint(zPlayerCheckPoint{w, 0.0f});
            globals.players.PushBack(&players.back());
        }
    }
    static u32 Chosen(bool onPrepare)
    {
        zCamPreset* p = nullptr;
        CapturePrinted([&] { p = zCamPreset::find_preset(onPrepare); });
        return p != nullptr ? p->id : 0;
    }
    static zCamPreset* Object(u32 id) { return static_cast<zCamPreset*>(zSceneFindObject(id)); }
    void TearDown() override
    {
        ExitScene();
        globals.players = {};
        LogicScenePackageTest::TearDown();
    }
    std::string log;
};
} // namespace

TEST_F(CamPresetTest, TheNearestEligiblePresetWinsAndBoundPresetsComeFirst)
{
    // In scene order; each case makes some of them eligible.
    enum : u32
    {
        U13 = 0x101, // unbound, at (13, 0, 0)
        U11,
        U9,
        BA15, // bound to pointer A (where the players are), at (15, 0, 0)
        U10,
        U15,
        BA12,
        BB10, // bound to pointer B
        U30
    };
    Load({{U13, 0, 0, {13, 0, 0}},
          {U11, 0, 0, {11, 0, 0}},
          {U9, 0, 0, {9, 0, 0}},
          {BA15, 0, kPointerA, {15, 0, 0}},
          {U10, 0, 0, {10, 0, 0}},
          {U15, 0, 0, {15, 0, 0}},
          {BA12, 0, kPointerA, {12, 0, 0}},
          {BB10, 0, kPointerB, {10, 0, 0}},
          {U30, 0, 0, {30, 0, 0}}});
    PlayersAt({{10, 0, 0}});
    struct Case
    {
        const char* what;
        std::vector<std::pair<u32, u32>> flags; // preset, working flags; the others 0
        bool onPrepare;
        u32 expected;
    };
    const Case cases[] = {
        {"nearer wins", {{U13, kPrepare}, {U11, kPrepare}}, true, U11},
        {"equal distance keeps the earlier", {{U11, kPrepare}, {U9, kPrepare}}, true, U11},
        {"only the flag of the occasion counts", {{U13, kPrepare}, {U10, kReset}}, true, U13},
        {"the reset flag at reset", {{U13, kPrepare}, {U10, kReset}}, false, U10},
        {"a bound preset beats a later, nearer unbound one", {{BA15, kPrepare}, {U10, kPrepare}}, true, BA15},
        {"a later, nearer bound preset replaces an unbound one", {{U15, kPrepare}, {BA12, kPrepare}}, true, BA12},
        {"a preset bound to another checkpoint is not eligible", {{BB10, kPrepare}, {U30, kPrepare}}, true, U30},
        {"none eligible", {}, true, 0},
    };
    for (const Case& c : cases)
    {
        for (u32 id = U13; id <= U30; id++)
        {
            Object(id)->flags = 0;
        }
        for (const auto& [id, f] : c.flags)
        {
            Object(id)->flags = (s32)f;
        }
        EXPECT_EQ(Chosen(c.onPrepare), c.expected) << c.what;
    }
}

TEST_F(CamPresetTest, ABoundPresetNeedsThePlayersWithinATenthOfItsCheckpoint)
{
    Load({{0x101, kPrepare, kPointerA, {10, 0, 0}}});
    struct Case
    {
        std::vector<xVec3> players;
        u32 expected;
    };
    const Case cases[] = {
        {{{10.05f, 0, 0}}, 0x101},
        {{{10.2f, 0, 0}}, 0},
        {{{10, 0, -0.2f}}, 0},
        // The mean of two players' checkpoints stands on it.
        {{{9, 0, 0}, {11, 0, 0}}, 0x101},
    };
    for (const Case& c : cases)
    {
        PlayersAt(c.players);
        EXPECT_EQ(Chosen(true), c.expected) << c.players[0].x << " " << c.players[0].z;
    }
    // Without players there is no location and no choice.
    globals.players = {};
    EXPECT_EQ(Chosen(true), 0u);
}

TEST_F(CamPresetTest, ResetEventsTakeAPresetOutOfTheResetChoiceAndBack)
{
    Load({{0x101, kReset, 0, {10, 0, 0}}, {0x102, kReset | kPrepare, 0, {12, 0, 0}}});
    PlayersAt({{10, 0, 0}});
    EXPECT_EQ(Chosen(false), 0x101u);
    zEntEvent(Object(0x101), eEventApplyOnResetOff);
    EXPECT_EQ(Chosen(false), 0x102u);
    zEntEvent(Object(0x102), eEventApplyOnResetOff);
    EXPECT_EQ(Chosen(false), 0u);
    // The scene-preparation choice keeps its own flag.
    EXPECT_EQ(Chosen(true), 0x102u);
    zEntEvent(Object(0x101), eEventApplyOnResetOn);
    EXPECT_EQ(Chosen(false), 0x101u);
    // Snapping and applying move no camera and keep the choice.
    zEntEvent(Object(0x101), eEventSnapTo);
    CapturePrinted([] { zCamPreset::apply_on_reset(); });
    EXPECT_EQ(Chosen(false), 0x101u);
}

TEST_F(CamPresetTest, ARelativePresetIsPlacedInItsCheckpointsFrame)
{
    Load({{0x101, kPrepare | kRelative, kPointerB, {0, 1, 2}, 0.0f},
          {0x102, kPrepare, kPointerB, {0, 1, 2}, 0.0f},
          {0x103, kPrepare | kRelative, 0, {0, 1, 2}, 0.0f}});
    xMat4x3 m;
    Object(0x101)->get_matrix(m);
    // The pointer's yaw of 90 degrees turns the local +z onto world +x.
    EXPECT_NEAR(m.pos.x, 22.0f, 1e-4f);
    EXPECT_NEAR(m.pos.y, 1.0f, 1e-4f);
    EXPECT_NEAR(m.pos.z, 0.0f, 1e-4f);
    EXPECT_NEAR(m.at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(m.at.z, 0.0f, 1e-4f);
    // Without the relative flag, or without a checkpoint, loc is world space.
    for (u32 id : {0x102u, 0x103u})
    {
        Object(id)->get_matrix(m);
        EXPECT_NEAR(m.pos.x, 0.0f, 1e-5f) << id;
        EXPECT_NEAR(m.pos.z, 2.0f, 1e-5f) << id;
    }
    PlayersAt({{22, 1, 0}});
    EXPECT_NEAR(Object(0x101)->distance2(xVec3{22, 1, 0}), 0.0f, 1e-6f);
}

TEST_F(CamPresetTest, DamagedPresetsAreReportedAndShortOnesNeverChosen)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Load({{0x101, kPrepare, 0, {10, 0, 0}, 0.0f, 2},
          {0x102, kPrepare, 0, {10, 0, 0}, 0.0f, 1, 3},
          {0x103, kPrepare, 0x7777, {10, 0, 0}}});
    EXPECT_NE(log.find("Wrong version: 2 (expected 1)"), std::string::npos) << log;
    PlayersAt({{10, 0, 0}});
    // The short asset is refused by the package reader or left inert; the
    // one with a missing checkpoint is skipped with its message; the one of
    // the other version is still used.
    std::string out;
    zCamPreset* p = nullptr;
    out = CapturePrinted([&] { p = zCamPreset::find_preset(true); });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 0x101u);
    EXPECT_NE(out.find("Could not find checkpoint: 0x00007777."), std::string::npos) << out;
}
