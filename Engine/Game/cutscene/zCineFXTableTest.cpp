// A cinematic table that exercises every entry callback, a particle entry
// whose window ends before it starts, and the bone probe.

#include "RpClump.h"
#include "xDebug.h"
#include "xParEmitter.h"
#include "zCineFX.h"
#include "zCineFXShared.h"
#include "zCutsceneLink.h"
#include "zCutsceneMgr.h"
#include "zParEmitter.h"

namespace
{
// Cutscene time for the log lines, or 0 when there is no manager or it holds no cutscene, so the
// callbacks can log at any stage.
f32 NowOf(const zCutsceneMgr* mgr)
{
    return mgr && mgr->csn ? zCutsceneLinkGet().Time(mgr->csn) : 0.0f;
}

// Logs each call; stage 1 also marks the entry done, while other stages leave its flags alone.
void TestUpd(const zCutsceneMgr* mgr, NCINEntry* fxrec, s32 stage)
{
    // The pointers are cut to 32 bits to fit the %08X fields, so on a 64-bit build they tell
    // entries apart but are not full addresses.
    DBprintf(DBML_DBG, "NCIN: %8.4f Update  - 0x%08X 0x%08X %8d\n", NowOf(mgr), (u32)(uintptr_t)mgr,
             (u32)(uintptr_t)fxrec, stage);
    if (stage == 1)
    {
        fxrec->flg_stat |= NCIN_FXF_DONE;
    }
}

// The mask comes in by reference and is only read, so this entry never changes which atomics are
// visible.
void TestAnim(const zCutsceneMgr* mgr, NCINEntry* fxrec, RpAtomic* model, RwMatrixTag* mats, u32 modelIndex,
              u32 recordIndex, u32& visibleMask)
{
    DBprintf(DBML_DBG,
             "NCIN: %8.4f Animate - 0x%08X 0x%08X\n"
             "      model 0x%08X mats 0x%08X\n"
             "      modelIndex %u recordIndex %u visible 0x%08X\n",
             NowOf(mgr), (u32)(uintptr_t)mgr, (u32)(uintptr_t)fxrec, (u32)(uintptr_t)model, (u32)(uintptr_t)mats,
             modelIndex, recordIndex, visibleMask);
}

void TestRend(const zCutsceneMgr* mgr, NCINEntry* fxrec)
{
    DBprintf(DBML_DBG, "NCIN: %8.4f Render  - 0x%08X 0x%08X\n", NowOf(mgr), (u32)(uintptr_t)mgr, (u32)(uintptr_t)fxrec);
}

// No manager is passed here, so there is no clock to read and the time is printed as 0.
void TestTwk(const char* path, NCINEntry*)
{
    DBprintf(DBML_DBG, "NCIN: %8.4f Tweaks  - %s\n", 0.0f, path);
}
} // namespace

// Looks the emitter up once, on the call that carries the first-frame flag, and leaves it in the
// entry's particle data for the entry's animate callback. Stage 1 is tested before that, so an
// ending entry never starts a lookup.
void zCinFX_Par_CINFX_TEST_PAR_SMOKE_Upd(const zCutsceneMgr*, NCINEntry* fxrec, s32 stage)
{
    if (stage == 1)
    {
        fxrec->flg_stat |= NCIN_FXF_DONE;
        return;
    }
    if (!(fxrec->flg_stat & NCIN_FXF_FIRST))
    {
        return;
    }
    const char* name = "PAREMIT_SMOKE";
    xParEmitter* pe = zParEmitterFind(name);
    if (!pe)
    {
        DBprintf(DBML_ERR, "Could'nay find the entity bone emitter! '%s'\n", name);
    }
    fxrec->fxdata.pardata.emitter = pe;
    // No motion is inherited on the first frame.
    fxrec->basic.pos_B[0].assign(1e9f, 1e9f, 1e9f);
}

namespace
{
// The first entry is open for about 0.11 seconds, from 0.798 to 0.909, just a few frames in which
// to see all four callbacks logged.
NCINEntry sTableTest[] = {
    {.info = {{1}, 0.7983334f, 0.909f, "CinFX Test"},
     .cb = {TestUpd, TestAnim, TestRend, TestTwk},
     .index = {},
     .basic = {{{8.64f, 9.411f, 1.659f}, {99.0f, 101.0f, 108.0f}}, {{-1.0f, -2.0f, -3.0f}, {2.42f, -3.23f, 4.04f}}},
     .input = {},
     .userFXData = nullptr,
     .fxdata = {},
     .flg_stat = 0},
    {.info = {{NCIN_TYPE_ENTBONEPAR}, 0.33333334f, 0.3f, "Smoke1"},
     .cb = {zCinFX_Par_CINFX_TEST_PAR_SMOKE_Upd, zCinFX_EntityBonePar_AR, nullptr, nullptr},
     .index = {},
     .basic = {},
     .input = {},
     .userFXData = nullptr,
     .fxdata = {},
     .flg_stat = 0},
    {.info = {{NCIN_TYPE_BONEPROBE}, 0.0f, 333.33334f, "BoneProbe"},
     .cb = {zCinFX_BoneProbe_Upd, zCinFX_BoneProbe_AR, nullptr, zCinFX_BoneProbe_Twk},
     .index = {},
     .basic = {},
     .input = {},
     .userFXData = nullptr,
     .fxdata = {},
     .flg_stat = 0},
    {},
};

NCINMap sMapsTest[] = {
    {"test UT_O", sTableTest, 0},
    {nullptr, nullptr, 0},
};
} // namespace

void zCineFX_Register_TestTable()
{
    zCineFXRegisterTable(sMapsTest);
}
