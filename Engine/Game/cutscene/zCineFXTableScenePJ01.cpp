// The cinematic table of the effects test level's cutscene: the ice bridge
// laid along a path over the floor, a stretch from the left to the middle,
// a break, and a stretch on to the right.

#include "xDebug.h"
#include "zCineFX.h"
#include "zCineFXShared.h"
#include "zGlacivoIceRecord.h"
#include "zUzoBridgeCinFX.h"

namespace
{
// Generated: 92 entries at 20 a second, 1.5 above the floor, one break.
const zGlacivoIceRecordEntry sBridgePathPJ01[] = {
    {0.20f, {-4.500f, 1.500f, 4.000f}},         {0.25f, {-4.409f, 1.500f, 4.057f}}, {0.30f, {-4.318f, 1.500f, 4.114f}},
    {0.35f, {-4.227f, 1.500f, 4.170f}},         {0.40f, {-4.136f, 1.500f, 4.225f}}, {0.45f, {-4.045f, 1.500f, 4.280f}},
    {0.50f, {-3.955f, 1.500f, 4.332f}},         {0.55f, {-3.864f, 1.500f, 4.383f}}, {0.60f, {-3.773f, 1.500f, 4.433f}},
    {0.65f, {-3.682f, 1.500f, 4.479f}},         {0.70f, {-3.591f, 1.500f, 4.524f}}, {0.75f, {-3.500f, 1.500f, 4.566f}},
    {0.80f, {-3.409f, 1.500f, 4.605f}},         {0.85f, {-3.318f, 1.500f, 4.640f}}, {0.90f, {-3.227f, 1.500f, 4.673f}},
    {0.95f, {-3.136f, 1.500f, 4.702f}},         {1.00f, {-3.045f, 1.500f, 4.728f}}, {1.05f, {-2.955f, 1.500f, 4.750f}},
    {1.10f, {-2.864f, 1.500f, 4.768f}},         {1.15f, {-2.773f, 1.500f, 4.782f}}, {1.20f, {-2.682f, 1.500f, 4.792f}},
    {1.25f, {-2.591f, 1.500f, 4.798f}},         {1.30f, {-2.500f, 1.500f, 4.800f}}, {1.35f, {-2.409f, 1.500f, 4.798f}},
    {1.40f, {-2.318f, 1.500f, 4.792f}},         {1.45f, {-2.227f, 1.500f, 4.782f}}, {1.50f, {-2.136f, 1.500f, 4.768f}},
    {1.55f, {-2.045f, 1.500f, 4.750f}},         {1.60f, {-1.955f, 1.500f, 4.728f}}, {1.65f, {-1.864f, 1.500f, 4.702f}},
    {1.70f, {-1.773f, 1.500f, 4.673f}},         {1.75f, {-1.682f, 1.500f, 4.640f}}, {1.80f, {-1.591f, 1.500f, 4.605f}},
    {1.85f, {-1.500f, 1.500f, 4.566f}},         {1.90f, {-1.409f, 1.500f, 4.524f}}, {1.95f, {-1.318f, 1.500f, 4.479f}},
    {2.00f, {-1.227f, 1.500f, 4.433f}},         {2.05f, {-1.136f, 1.500f, 4.383f}}, {2.10f, {-1.045f, 1.500f, 4.332f}},
    {2.15f, {-0.955f, 1.500f, 4.280f}},         {2.20f, {-0.864f, 1.500f, 4.225f}}, {2.25f, {-0.773f, 1.500f, 4.170f}},
    {2.30f, {-0.682f, 1.500f, 4.114f}},         {2.35f, {-0.591f, 1.500f, 4.057f}}, {2.40f, {-0.500f, 1.500f, 4.000f}},
    {GLACIVO_RECORD_BREAK, {0.0f, 0.0f, 0.0f}}, {2.60f, {0.500f, 1.500f, 4.000f}},  {2.65f, {0.589f, 1.500f, 3.944f}},
    {2.70f, {0.678f, 1.500f, 3.889f}},          {2.75f, {0.767f, 1.500f, 3.834f}},  {2.80f, {0.856f, 1.500f, 3.779f}},
    {2.85f, {0.944f, 1.500f, 3.726f}},          {2.90f, {1.033f, 1.500f, 3.675f}},  {2.95f, {1.122f, 1.500f, 3.624f}},
    {3.00f, {1.211f, 1.500f, 3.576f}},          {3.05f, {1.300f, 1.500f, 3.530f}},  {3.10f, {1.389f, 1.500f, 3.486f}},
    {3.15f, {1.478f, 1.500f, 3.444f}},          {3.20f, {1.567f, 1.500f, 3.405f}},  {3.25f, {1.656f, 1.500f, 3.370f}},
    {3.30f, {1.744f, 1.500f, 3.337f}},          {3.35f, {1.833f, 1.500f, 3.307f}},  {3.40f, {1.922f, 1.500f, 3.281f}},
    {3.45f, {2.011f, 1.500f, 3.258f}},          {3.50f, {2.100f, 1.500f, 3.239f}},  {3.55f, {2.189f, 1.500f, 3.224f}},
    {3.60f, {2.278f, 1.500f, 3.212f}},          {3.65f, {2.367f, 1.500f, 3.204f}},  {3.70f, {2.456f, 1.500f, 3.200f}},
    {3.75f, {2.544f, 1.500f, 3.200f}},          {3.80f, {2.633f, 1.500f, 3.204f}},  {3.85f, {2.722f, 1.500f, 3.212f}},
    {3.90f, {2.811f, 1.500f, 3.224f}},          {3.95f, {2.900f, 1.500f, 3.239f}},  {4.00f, {2.989f, 1.500f, 3.258f}},
    {4.05f, {3.078f, 1.500f, 3.281f}},          {4.10f, {3.167f, 1.500f, 3.307f}},  {4.15f, {3.256f, 1.500f, 3.337f}},
    {4.20f, {3.344f, 1.500f, 3.370f}},          {4.25f, {3.433f, 1.500f, 3.405f}},  {4.30f, {3.522f, 1.500f, 3.444f}},
    {4.35f, {3.611f, 1.500f, 3.486f}},          {4.40f, {3.700f, 1.500f, 3.530f}},  {4.45f, {3.789f, 1.500f, 3.576f}},
    {4.50f, {3.878f, 1.500f, 3.624f}},          {4.55f, {3.967f, 1.500f, 3.675f}},  {4.60f, {4.056f, 1.500f, 3.726f}},
    {4.65f, {4.144f, 1.500f, 3.779f}},          {4.70f, {4.233f, 1.500f, 3.834f}},  {4.75f, {4.322f, 1.500f, 3.889f}},
    {4.80f, {4.411f, 1.500f, 3.944f}},          {4.85f, {4.500f, 1.500f, 4.000f}},
};

// The size is taken from the array, so it follows the path when entries are added or removed. The
// break row counts as an entry like the points: 45 points up to 2.40, the break, and 46 points
// from 2.60 on make 92. The table entry below keeps this object's address, so it must live as long
// as the registered table.
cinfx_uzobridge_context sBridgePJ01 = {0, sBridgePathPJ01, s32(sizeof(sBridgePathPJ01) / sizeof(sBridgePathPJ01[0]))};

// The window runs from 0 to 5.5 seconds and the path's times from 0.20 to 4.85, so every point
// falls inside it with 0.65 seconds to spare. A path made longer than that needs a later end here.
// The empty last entry closes the list, so new entries go ahead of it.
NCINEntry sTablePJ01[] = {
    {.info = {{0x1000}, 0.0f, 5.5f, "PJ01 Ice Bridge"},
     .cb = {cinfx_uzobridge_update, cinfx_uzobridge_animate, cinfx_uzobridge_render, cinfx_uzobridge_add_tweaks},
     .index = {0, 0, 0, 0},
     .basic = {},
     .input = {.fxparm = &sBridgePJ01},
     .userFXData = nullptr,
     .fxdata = {},
     .flg_stat = 0},
    {},
};

// Ties the cutscene's name to its entries. Registration is handed only a pointer and no count, so
// the null row has to stay last to mark the end.
NCINMap sMapsPJ01[] = {
    {"PJ01 ICE CUTSCENE", sTablePJ01, 0},
    {nullptr, nullptr, 0},
};
} // namespace

// Gives code outside this unit a read-only view of the path the cutscene plays. It is the very
// object the table entry points at, not a second copy, so what is read here is what the bridge
// callbacks are given.
const cinfx_uzobridge_context& zCineFXBridgePathPJ01()
{
    return sBridgePJ01;
}

// Checks the path first and then registers the table whatever the check reports. The name given to
// the check is the same text as the entry's label, so a message about the path can be matched to
// its entry.
void zCineFX_Register_ScenePJ01()
{
    // A compiled-in path is checked as it is registered (and again before
    // its first use, which a broken one refuses).
    zGlacivoIceCheckRecord("PJ01 Ice Bridge", sBridgePJ01.record, sBridgePJ01.record_size);
    // Only the address is passed, which is why the map, the entries and the context all have
    // static storage.
    zCineFXRegisterTable(sMapsPJ01);
}
