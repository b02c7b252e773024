#ifndef XPARSYS_H
#define XPARSYS_H

// Particle systems: level objects built from 'PARS' assets. A system owns
// one particle group, the command list run on it every frame (after its
// parents' lists), the particle texture, blends and render type. Sprite
// systems write their particles into particle tanks in their update; the
// tank pool's render pass draws them.

#include "xBase.h"
#include "xParCmd.h"
#include "xParGroup.h"
#include "xTypes.h"

#include <cstddef>

struct xScene;
struct zScene;
struct RwTexture;

struct xParSysAsset
{
    xBaseAsset base;
    u32 type; // carried, not read
    u32 parentParSysID;
    u32 textureID;
    u8 pad;
    u8 priority;
    u16 maxPar;            // 0: no limit
    u8 renderFunc;         // 0 .. 6
    u8 renderSrcBlendMode; // 0 .. 10
    u8 renderDstBlendMode;
    u8 cmdCount;
    u32 cmdSize; // bytes of the command records that follow
    u32 parFlags;
};
static_assert(std::is_standard_layout_v<xParSysAsset> && sizeof(xParSysAsset) == 36);
static_assert(offsetof(xParSysAsset, parentParSysID) == 12 && offsetof(xParSysAsset, textureID) == 16);
static_assert(offsetof(xParSysAsset, priority) == 21 && offsetof(xParSysAsset, maxPar) == 22);
static_assert(offsetof(xParSysAsset, renderFunc) == 24 && offsetof(xParSysAsset, cmdCount) == 27);
static_assert(offsetof(xParSysAsset, cmdSize) == 28 && offsetof(xParSysAsset, parFlags) == 32);

// parFlags bits.
constexpr u32 k_XPARSYS_VISIBLE = 0x001;
constexpr u32 k_XPARSYS_NO_AGING = 0x002;
constexpr u32 k_XPARSYS_NO_BACK2LIFE = 0x004;
constexpr u32 k_XPARSYS_PIVOT_LEFT = 0x008;
constexpr u32 k_XPARSYS_PIVOT_TOP = 0x010;
constexpr u32 k_XPARSYS_PIVOT_RIGHT = 0x020;
constexpr u32 k_XPARSYS_PIVOT_BOTTOM = 0x040;
constexpr u32 k_XPARSYS_PTANK = 0x080;
constexpr u32 k_XPARSYS_BRIGHT = 0x100;
constexpr u32 k_XPARSYS_FLAGS = 0x1FF; // every bit above

constexpr s32 eParSysRenderFuncCount = 7;
constexpr u32 k_XPARSYS_BLEND_COUNT = 11;
constexpr u32 k_XPARSYS_MIN_CMDS = 8;
// The draw order group of the systems' ordered tanks.
constexpr u32 k_XPARSYS_ORDER_GROUP = 0x484F424F;

struct xParSys : xBase
{
    xParSysAsset* tasset;
    u32 cmdCount;
    xParCmd* cmd; // max(cmdCount, 8) slots
    xParSys* parent;
    xParGroup* group;
    u8 visible;
    RwTexture* txtr_particle;
    xParCmdAny* cmd_buffer;
};

// The command records of an asset (after its 36-byte head).
inline const u8* xParSysAssetCommands(const xParSysAsset* a)
{
    return reinterpret_cast<const u8*>(a) + sizeof(xParSysAsset);
}

void xParSysInit(void* obj, void* asset);
void xParSysInit(xBase* b, xParSysAsset* asset);
// Finds the parent (a parent cycle is cut and reported) and the texture.
void xParSysSetup(xParSys* sys);
void xParSysReset(xParSys* sys);
void xParSysExit(xBase* b, zScene* sc, void* data);
void xParSysExit(xParSys* sys);
s32 xParSysEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
void xParSysUpdate(xBase* sys, xScene* sc, f32 dt);

// Runs s's own commands on g.
void xParGroupUpdate(xParSys* s, xParGroup* g, f32 dt);
// Runs the commands of s's ancestors (oldest first), then s's own when
// s's group is active.
void xParGroupUpdateR(xParSys* s, xParGroup* g, f32 dt);
xParGroupRenderFunc xParSysGetRenderFunction(s32 which);
// Derives the cell grid of a texture command; rows and columns are held
// to 1 .. 16.
void xParCmdTexInit(xParCmdTex* cmd);

// Particle-tank mode: 0 "Default" (systems with the PTank flag), 1 "None",
// 2 "All" (the start value).
void xParSysSetPTankRenderMode(s32 mode);
s32 xParSysGetPTankRenderMode();

// The read hook of 'PARS': swaps the head, each command record by its
// type's layout and the links to host order in place and checks the
// asset; a damaged command list is dropped (count 0) with a report.
void* xParSysAssetRead(void* userdata, u32 aid, void* indata, u32 insize, u32* outsize);
// The same in place without the package reader (tools, tests, fuzzing):
// false when the head itself does not fit.
bool xParSysAssetSwap(void* data, u32 size);
// Host-order check of a 'PARS' asset of `size` bytes: fixes what it can,
// drops a damaged command list; false when it reported something.
bool xParSysAssetValidate(xParSysAsset* a, u32 size);

#endif
