// The cutscenes' entity-bone particles: an entry's emitter emits on its
// bone of the posed model at the emitter's rate, and inherits the bone's
// motion unless it jumped.

#include "CutsceneFake.h"
#include "RwTypes.h"
#include "xPar.h"
#include "xParEmitter.h"
#include "xParEmitterType.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "zCineFX.h"
#include "zCineFXShared.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct CineBoneParTest : ::testing::Test
{
    xParEmitterAsset asset{};
    xParEmitterPropsAsset props{};
    xParSysAsset sysAsset{};
    xParSys sys{};
    xParGroup group{};
    xParEmitter pe{};
    NCINEntry entry{};
    RwMatrixTag pose[2]{};

    void SetUp() override
    {
        // The emitter runs on the last cutscene frame's time: one frame of a
        // cutscene without effects makes it a vertical blank.
        CutsceneFake fake;
        fake.Install();
        zCutsceneMgr mgr{};
        mgr.csn = &fake.csn;
        zCineFXCutscene(nullptr, 1.0f / 60.0f, &mgr);
        CutsceneFake::Uninstall();
        xParMemInit();
        xParGroupInit(&group);
        sys.tasset = &sysAsset;
        sys.group = &group;
        asset.emit_type = 15;
        asset.vel = {0, 60, 0}; // one unit a frame at 1/60 s
        xPEEntBone r{};
        r.type = 0;
        r.bone = 0;
        xParEmitterSetRegion(&asset, r);
        props.rate.val[0] = props.rate.val[1] = 60.0f; // one a frame
        props.life.val[0] = props.life.val[1] = 2.0f;
        props.size_birth.val[0] = props.size_birth.val[1] = 1.0f;
        props.size_death.val[0] = props.size_death.val[1] = 1.0f;
        pe.tasset = &asset;
        pe.prop = &props;
        pe.parSys = &sys;
        pe.rate = 60.0f;
        entry.fxdata.pardata.emitter = &pe;
        entry.index.idx_anim = 3;
        entry.index.idx_bone = 1;
        for (RwMatrixTag& m : pose)
        {
            m.right = {1, 0, 0};
            m.up = {0, 1, 0};
            m.at = {0, 0, 1};
        }
        pose[0].pos = {10, 0, 0};
        entry.basic.pos_B[0] = {1e9f, 1e9f, 1e9f};
    }
    void TearDown() override { xParGroupKillAllParticles(&group); }
    void Frame()
    {
        u32 mask = 0;
        zCinFX_EntityBonePar_AR(nullptr, &entry, nullptr, pose, 0, 3, mask);
    }
};

TEST_F(CineBoneParTest, EmitsOnTheRootBoneAtTheRateAndInheritsOnlySmallMoves)
{
    // No skin: the bone index is held to the root.
    Frame();
    EXPECT_EQ(entry.index.idx_bone, 0);
    ASSERT_EQ(group.m_num_of_particles, 1);
    const xPar* p = group.m_root;
    EXPECT_FLOAT_EQ(p->m_pos.x, 10.0f);
    EXPECT_FLOAT_EQ(p->m_vel.y, 1.0f); // bone velocity times the frame time
    EXPECT_EQ(p->m_lifetime, 2.0f);

    pe.emit_flags = k_XPAREMITTER_ATTACH_VELOCITY;
    pose[0].pos = {11, 0, 0}; // a move of one unit
    Frame();
    ASSERT_EQ(group.m_num_of_particles, 2);
    bool inherited = false;
    for (const xPar* it = group.m_root; it; it = it->m_next)
    {
        inherited |= (it->m_pos.x == 11.0f && it->m_vel.x == 1.0f);
    }
    EXPECT_TRUE(inherited);

    pose[0].pos = {17, 0, 0}; // six units: a jump, nothing inherited
    Frame();
    ASSERT_EQ(group.m_num_of_particles, 3);
    for (const xPar* it = group.m_root; it; it = it->m_next)
    {
        if (it->m_pos.x == 17.0f)
        {
            EXPECT_EQ(it->m_vel.x, 0.0f);
        }
    }
    EXPECT_EQ(entry.basic.pos_B[0].x, 17.0f);
}

TEST_F(CineBoneParTest, OtherRecordsAndOtherEmitTypesEmitNothing)
{
    u32 mask = 0;
    zCinFX_EntityBonePar_AR(nullptr, &entry, nullptr, pose, 0, 4, mask);
    EXPECT_EQ(group.m_num_of_particles, 0);
    asset.emit_type = 1;
    Frame();
    EXPECT_EQ(group.m_num_of_particles, 0);
    // The system's limit holds.
    asset.emit_type = 15;
    sysAsset.maxPar = 1;
    Frame();
    Frame();
    EXPECT_EQ(group.m_num_of_particles, 1);
}
} // namespace
