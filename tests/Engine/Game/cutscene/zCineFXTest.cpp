/*
 * Drives the cutscene effect tables with a fake cutscene whose time each test sets directly. The
 * fixture registers a table of entries, preparation resets them, each frame runs or stops them by
 * time, and the closing call stops what still runs. The entries' callbacks are plain functions, so
 * they log to one global list that the tests compare for order and content. The registry and the
 * observer are global too and keep pointers into fixture data, so setup and teardown clear the
 * registry around each test.
 */
#include "CutsceneFake.h"
#include "RwTypes.h"
#include "xString.h"
#include "zCineFX.h"
#include "zCineFXShared.h"
#include "zCutsceneMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// What the entry callbacks were called with, in order.
std::vector<std::string> gCalls;

std::string Tag(const NCINEntry* e)
{
    // A string can't be built from a null name, hence the fallback.
    return e->info.twk_name ? e->info.twk_name : "?";
}

void Upd(const zCutsceneMgr*, NCINEntry* e, s32 stage)
{
    // The mask keeps the two bits that preparation sets, and they print in decimal: 12 for both, 8
    // for the higher one alone, 0 for neither.
    gCalls.push_back(Tag(e) + (stage ? " stop" : " upd") + " flags " + std::to_string(e->flg_stat & 0xC));
    if (stage == 1)
    {
        // The callback itself marks the entry done at stage 1; the closing call skips entries so
        // marked.
        e->flg_stat |= NCIN_FXF_DONE;
    }
}

void Anim(const zCutsceneMgr*, NCINEntry* e, RpAtomic*, RwMatrixTag*, u32, u32 rec, u32& mask)
{
    gCalls.push_back(Tag(e) + " anim " + std::to_string(rec));
    // Clears the lowest bit through the reference, so the caller's 0xFFFFFFFF comes back as
    // 0xFFFFFFFE.
    mask &= ~1u;
}

void Rend(const zCutsceneMgr*, NCINEntry* e)
{
    gCalls.push_back(Tag(e) + " rend");
}

NCINEntry Entry(const char* name, f32 beg, f32 end, bool anim, bool rend, s32 idxAnim = 0)
{
    NCINEntry e{};
    // Any nonzero type sets the entry apart from the zeroed one that ends a table.
    e.info.fxTypeID = 1;
    e.info.tym_beg = beg;
    e.info.tym_end = end;
    e.info.twk_name = name;
    e.cb.fxupd = Upd;
    e.cb.fxanim = anim ? Anim : nullptr;
    e.cb.fxrend = rend ? Rend : nullptr;
    e.index.idx_anim = idxAnim;
    return e;
}

struct CineFXTest : ::testing::Test
{
    CutsceneFake fake;
    zCutsceneMgr mgr{};
    std::vector<NCINEntry> table;
    // The null name in the second map ends the list. The first map's name must be the string
    // hashed into the fake's id in SetUp, or picking finds nothing.
    NCINMap maps[2] = {{"cine test", nullptr, 0}, {nullptr, nullptr, 0}};

    void SetUp() override
    {
        std::fill(std::begin(g_cutmap), std::end(g_cutmap), nullptr);
        g_noz_ncin.Done();
        gCalls.clear();
        fake.id = xStrHash("cine test");
        fake.Install();
        mgr.csn = &fake.csn;
    }
    void TearDown() override
    {
        CutsceneFake::Uninstall();
        std::fill(std::begin(g_cutmap), std::end(g_cutmap), nullptr);
    }

    void Register(std::vector<NCINEntry> entries)
    {
        table = std::move(entries);
        // The terminator goes in before the data pointer is taken, since growing the vector can
        // move its storage.
        table.push_back(NCINEntry{});
        maps[0].cinfxtab = table.data();
        zCineFXRegisterTable(maps);
    }
    void Frame(f32 t)
    {
        // Time is set directly and not through the fake's update, so a test can jump to any
        // moment; the frame step passed below stays 1/30 whatever the jump.
        fake.time = t;
        zCineFXCutscene(nullptr, 1.0f / 30.0f, &mgr);
    }
};

TEST_F(CineFXTest, RegistrationHashesTheNameAndPickingMatchesTheCutscenesId)
{
    EXPECT_EQ(zCineFXCutscenePickTable(&mgr), nullptr);
    EXPECT_EQ(zCineFXCutscenePrep(nullptr, 0.0f, &mgr), 0);
    Register({Entry("A", 0.0f, 1.0f, false, false)});
    EXPECT_EQ(maps[0].cinhash, xStrHash("cine test"));
    EXPECT_EQ(zCineFXCutscenePickTable(&mgr), table.data());
    // The id is read from the cutscene at each pick, so changing it is enough to lose the match
    // while the map stays registered.
    fake.id = xStrHash("another cutscene");
    EXPECT_EQ(zCineFXCutscenePickTable(&mgr), nullptr);
}

TEST_F(CineFXTest, AFullRegistryDropsFurtherMaps)
{
    static NCINEntry empty[1] = {};
    std::vector<std::string> names;
    std::vector<NCINMap> many;
    for (s32 i = 0; i < k_NCIN_MAX_MAPS + 1; i++)
    {
        names.push_back("map " + std::to_string(i));
    }
    // All names are stored before any pointer to their text is taken: a growing vector moves its
    // strings, and short ones carry their characters with them.
    for (const std::string& n : names)
    {
        many.push_back({n.c_str(), empty, 0});
    }
    many.push_back({nullptr, nullptr, 0});
    zCineFXRegisterTable(many.data());
    // One map more than the registry holds is offered, so the last slot takes the last map that
    // fits and the extra one keeps its zero hash.
    EXPECT_EQ(g_cutmap[k_NCIN_MAX_MAPS - 1], &many[k_NCIN_MAX_MAPS - 1]);
    EXPECT_EQ(many[k_NCIN_MAX_MAPS].cinhash, 0u); // never registered
}

TEST_F(CineFXTest, PrepareResetsEveryEntryAndInitialisesTheObserver)
{
    Register({Entry("A", 0.0f, 1.0f, true, false), Entry("B", 0.0f, 1.0f, false, false)});
    // Stale values are planted in the flags, the effect data and the cutscene's observer, so that
    // the checks below prove a reset and not just untouched zeros.
    table[0].flg_stat = NCIN_FXF_DONE;
    table[1].fxdata.customdata.n[2] = 7;
    fake.nosey = &g_noz_ncin;
    ASSERT_EQ(zCineFXCutscenePrep(nullptr, 0.0f, &mgr), 1);
    EXPECT_EQ(table[0].flg_stat, 0x0C);
    EXPECT_EQ(table[1].flg_stat, 0x0C);
    EXPECT_EQ(table[1].fxdata.customdata.n[2], 0);
    EXPECT_EQ(fake.nosey, nullptr);
    EXPECT_EQ(g_noz_ncin.use_csnmgr, &mgr);
    EXPECT_EQ(g_noz_ncin.use_fxtab, table.data());
    EXPECT_EQ(g_noz_ncin.flg_nosey, 3);
}

// The life cycle of entries by cutscene time, frame by frame.
TEST_F(CineFXTest, EntriesRunInsideTheirWindowAndStopOnce)
{
    Register({
        Entry("run", 0.1f, 0.2f, false, false),
        Entry("missed", 0.0f, 0.05f, false, false),   // over before the first frame
        Entry("backwards", 0.3f, 0.2f, false, false), // ends before it starts
        Entry("to the end", 0.15f, 9.0f, false, false),
    });
    ASSERT_EQ(zCineFXCutscenePrep(nullptr, 0.0f, &mgr), 1);
    Frame(0.1f);
    Frame(0.15f);
    Frame(0.2f);
    Frame(0.25f);
    Frame(0.35f);
    zCineFXCutsceneDone(nullptr, 0.0f, &mgr);
    // "run" is updated at 0.1, 0.15 and 0.2, its end time being inclusive, and stopped at 0.25.
    // "to the end" starts at 0.15 and is stopped by the closing call alone. Each update clears one
    // more of the two starting bits, giving 12, 8, 0.
    const std::vector<std::string> want = {
        "run upd flags 12",       "run upd flags 8",        "to the end upd flags 12",
        "run upd flags 0",        "to the end upd flags 8", "run stop flags 0",
        "to the end upd flags 0", "to the end upd flags 0", "to the end stop flags 0",
    };
    EXPECT_EQ(gCalls, want);
    EXPECT_EQ(table[1].flg_stat & (NCIN_FXF_DONE | NCIN_FXF_ACTIVE), NCIN_FXF_DONE);
    EXPECT_EQ(table[2].flg_stat & (NCIN_FXF_DONE | NCIN_FXF_ACTIVE), NCIN_FXF_DONE);
    for (const NCINEntry& e : table)
    {
        // Skips the terminator, which is part of the vector.
        if (e.info.fxTypeID)
        {
            EXPECT_EQ(e.flg_stat & NCIN_FXF_ACTIVE, 0) << Tag(&e);
        }
    }
    // Done entries are not stopped again.
    gCalls.clear();
    zCineFXCutsceneDone(nullptr, 0.0f, &mgr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{}));
}

TEST_F(CineFXTest, ObserverFlagsFollowTheRunningEntriesHooks)
{
    Register({Entry("anim", 0.0f, 0.5f, true, false), Entry("rend", 0.2f, 0.3f, false, true)});
    ASSERT_EQ(zCineFXCutscenePrep(nullptr, 0.0f, &mgr), 1);
    struct Case
    {
        f32 t;
        s32 flags;      // the observer's flags
        bool installed; // the observer is on the cutscene
    };
    // A running entry with an animation hook gives 2 and one with a render hook gives 1, so both
    // together give 3. At 0.6 neither runs and the observer is taken off; the flags in that case
    // aren't compared.
    const Case cases[] = {{0.1f, 2, true}, {0.25f, 3, true}, {0.4f, 2, true}, {0.6f, 2, false}};
    for (const Case& c : cases)
    {
        Frame(c.t);
        EXPECT_EQ(fake.nosey == &g_noz_ncin, c.installed) << c.t;
        if (c.installed)
        {
            EXPECT_EQ(g_noz_ncin.flg_nosey, c.flags) << c.t;
        }
    }
}

TEST_F(CineFXTest, TheObserverHandsPosesAndRenderCallsToRunningEntries)
{
    // Only "rec1" should answer: "rec2" waits for another record and has no render hook, and
    // "later" hasn't started at 0.1.
    Register({Entry("rec1", 0.0f, 1.0f, true, true, 1), Entry("rec2", 0.0f, 1.0f, true, false, 2),
              Entry("later", 0.5f, 1.0f, true, true, 1)});
    ASSERT_EQ(zCineFXCutscenePrep(nullptr, 0.0f, &mgr), 1);
    Frame(0.1f);
    // Drops the update calls logged by the frame, leaving just what the observer triggers.
    gCalls.clear();
    ASSERT_EQ(fake.nosey, &g_noz_ncin);
    RwMatrixTag mats[101] = {};
    u32 mask = 0xFFFFFFFF;
    fake.nosey->UpdatedAnimated(nullptr, mats, 0, 1, mask);
    fake.nosey->CanRenderNow();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"rec1 anim 1", "rec1 rend"}));
    EXPECT_EQ(mask, 0xFFFFFFFEu); // an entry may hide atomics
}

TEST_F(CineFXTest, BoneMatricesAreInWorldSpaceAndTheProbeMarksItsPoint)
{
    RwMatrixTag mats[101] = {};
    for (RwMatrixTag& m : mats)
    {
        m.right = {1, 0, 0};
        m.up = {0, 1, 0};
        m.at = {0, 0, 1};
    }
    // Bone 3's position is relative to the root, so its world position is the sum of both, (10, 2,
    // 0).
    mats[0].pos = {10, 0, 0};
    mats[3].pos = {0, 2, 0};
    // Bone 3 turned a quarter about y: local x goes to world -z.
    mats[3].right = {0, 0, -1};
    mats[3].at = {1, 0, 0};
    RwMatrixTag m;
    zCinFX_get_bone_matrix(&m, mats, 0);
    EXPECT_FLOAT_EQ(m.pos.x, 10.0f);
    zCinFX_get_bone_matrix(&m, mats, 3);
    EXPECT_FLOAT_EQ(m.pos.x, 10.0f);
    EXPECT_FLOAT_EQ(m.pos.y, 2.0f);

    s32 bone = -4;
    zCinFX_clamp_bone_index(bone, nullptr);
    EXPECT_EQ(bone, 0);
    bone = 12;
    zCinFX_clamp_bone_index(bone, nullptr); // no skin: no bones
    EXPECT_EQ(bone, 0);

    NCINEntry probe{};
    probe.index.idx_anim = 4;
    // The probe's point is an offset from its bone: 1 along x from the root at 10 gives the 11
    // expected below.
    probe.basic.pos_A[0] = {1, 0, 0};
    probe.flg_stat = NCIN_FXF_FIRST;
    probe.fxdata.probedata.render = 1;
    zCinFX_BoneProbe_Upd(&mgr, &probe, 0);
    EXPECT_EQ(probe.fxdata.probedata.render, 0); // off at the first update
    probe.fxdata.probedata.render = 1;
    u32 mask = 0;
    zCinFX_BoneProbe_AR(&mgr, &probe, nullptr, mats, 0, 4, mask);
    EXPECT_FLOAT_EQ(probe.basic.pos_B[0].x, 11.0f); // root bone (the index clamps to 0)
    zCinFX_BoneProbe_Upd(&mgr, &probe, 1);
    EXPECT_TRUE(probe.flg_stat & NCIN_FXF_DONE);
}

TEST_F(CineFXTest, StartupRegistersTheConfiguredTablesInOrder)
{
    g_cinfx_tables[0] = zCineFX_Register_TestTable;
    g_cinfx_tables[1] = zCineFX_Register_SceneUT11;
    zCineFXStartup();
    // A repeated registration would fill a third slot, which the check on g_cutmap[2] rules out.
    zCineFXStartup(); // once only
    // The configuration list is global, so it is emptied before the first assertion that could
    // leave the test early.
    g_cinfx_tables[0] = g_cinfx_tables[1] = nullptr;
    ASSERT_NE(g_cutmap[0], nullptr);
    ASSERT_NE(g_cutmap[1], nullptr);
    EXPECT_EQ(g_cutmap[2], nullptr);
    EXPECT_STREQ(g_cutmap[0]->cinname, "test UT_O");
    EXPECT_STREQ(g_cutmap[1]->cinname, "ut_o");

    // The test table's particle entry ends before it starts: it is marked
    // done without running; its first entry runs in its window.
    fake.id = xStrHash("test UT_O");
    ASSERT_EQ(zCineFXCutscenePrep(nullptr, 0.0f, &mgr), 1);
    NCINEntry* t = g_cutmap[0]->cinfxtab;
    // 0.8 lies inside the first entry's window and 1.0 past its end, so the two frames show it
    // active and then done.
    Frame(0.8f);
    EXPECT_EQ(t[0].flg_stat & NCIN_FXF_ACTIVE, NCIN_FXF_ACTIVE);
    EXPECT_EQ(t[1].flg_stat & (NCIN_FXF_DONE | NCIN_FXF_ACTIVE), NCIN_FXF_DONE);
    Frame(1.0f);
    EXPECT_EQ(t[0].flg_stat & (NCIN_FXF_DONE | NCIN_FXF_ACTIVE), NCIN_FXF_DONE);
    zCineFXCutsceneDone(nullptr, 0.0f, &mgr);
    EXPECT_TRUE(t[2].flg_stat & NCIN_FXF_DONE); // the probe stopped with the cutscene
}
} // namespace
