// The cinematic table of the ice-glide cutscene.

#include "zCineFX.h"
#include "zCineFXShared.h"
#include "zUzoBridgeCinFX.h"

namespace
{
// The glide's window is 2.5 to 8 seconds; the probe's opens at 0 and lasts 333 seconds, so the two
// overlap for the whole glide. The empty entry must stay last.
NCINEntry sTableUT_O[] = {
    {.info = {{0x1000}, 2.5f, 8.0f, "UT_O Ice Glide"},
     .cb = {cinfx_uzobridge_update, cinfx_uzobridge_animate, cinfx_uzobridge_render, cinfx_uzobridge_add_tweaks},
     .index = {6, 51, 0, 0},
     .basic = {},
     .input = {.fxparm = &uzotext_ut_o},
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

// The null row ends the map, as registration gets no count.
NCINMap sMapsUT11[] = {
    {"ut_o", sTableUT_O, 0},
    {nullptr, nullptr, 0},
};
} // namespace

void zCineFX_Register_SceneUT11()
{
    zCineFXRegisterTable(sMapsUT11);
}
