#include "zUzoBridgeCinFX.h"

#include "zCineFX.h"

cinfx_uzobridge_context uzotext_ut_o = {0, nullptr, 0};

void cinfx_uzobridge_update(const zCutsceneMgr*, NCINEntry* fxrec, s32 stage)
{
    if (stage != 0)
    {
        fxrec->flg_stat |= NCIN_FXF_DONE;
    }
}

void cinfx_uzobridge_animate(const zCutsceneMgr*, NCINEntry*, RpAtomic*, RwMatrixTag*, u32, u32, u32&)
{
}

void cinfx_uzobridge_render(const zCutsceneMgr*, NCINEntry*)
{
}

void cinfx_uzobridge_add_tweaks(const char*, NCINEntry*)
{
}
