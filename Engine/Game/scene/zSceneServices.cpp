// Small services around the current scene: level and area names, the
// level index and progress for save games, the video-sync rate per scene,
// the screen-position adjustment, the light kits of the scene's models and
// the development scene page.

#include "zScene.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xGroup.h"
#include "xLightKit.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xPad.h"
#include "xRegion.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTRC.h"
#include "xText.h"
#include "xstransvc.h"
#include "xEnv.h"
#include "zDispatcher.h"
#include "zEnv.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zPickup.h"
#include "zUICustomOptions.h"
#include "zUIQuorvalians.h"

#include <cstdio>

// Screen-adjust state. offsetx and offsety are the live position, which the pad update moves and
// keeps within -0.2 to 0.2. Two snapshots stand beside them: oldOffsetx/y, which a button brings
// back during adjusting, and menuOldOffsetx/y, which answers whether the position has changed and
// can be copied back over it. Each snapshot is 0 until its setter runs, so it has to be taken
// before adjusting starts.
u32 enableScreenAdj = 0;
f32 offsetx = 0.0f;
f32 offsety = 0.0f;
f32 oldOffsetx = 0.0f;
f32 oldOffsety = 0.0f;
f32 menuOldOffsetx = 0.0f;
f32 menuOldOffsety = 0.0f;
s32 show_loadtime = 0;
// Matters mainly together with show_loadtime: it widens the load-time report from the current
// scene to all of them. On its own it shows no report and also hides the memory figures.
s32 show_allscene = 0;

namespace
{
constexpr f32 k_SCREEN_ADJ_LIMIT = 0.2f;
constexpr f32 k_SCREEN_ADJ_STEP = 0.001f;
constexpr f32 k_SCREEN_ADJ_STICK = 0.00006f;
constexpr s32 k_SCREEN_ADJ_DEAD = 45;
constexpr s32 k_SCREEN_ADJ_MAX = 90;

f32 Clamp(f32 v)
{
    return v < -k_SCREEN_ADJ_LIMIT ? -k_SCREEN_ADJ_LIMIT : (v > k_SCREEN_ADJ_LIMIT ? k_SCREEN_ADJ_LIMIT : v);
}

// A stick deflection past the dead zone, as 1..90 either way; 0 inside it.
s32 StickAmount(s32 v)
{
    if (v > k_SCREEN_ADJ_DEAD)
    {
        // Measured from the edge of the dead zone, so movement starts gently instead of jumping:
        // 46 gives 1, 60 gives 15, and 140 gives 95, which is cut to 90.
        const s32 d = v - k_SCREEN_ADJ_DEAD;
        return d > k_SCREEN_ADJ_MAX ? k_SCREEN_ADJ_MAX : d;
    }
    if (v < -k_SCREEN_ADJ_DEAD)
    {
        const s32 d = v + k_SCREEN_ADJ_DEAD;
        return d < -k_SCREEN_ADJ_MAX ? -k_SCREEN_ADJ_MAX : d;
    }
    return 0;
}

// Both results are cleared first, so without a current scene the caller reads 0, which the code
// here treats as "not found".
void CurrentWorldTask(s32& world, s32& task)
{
    world = 0;
    task = 0;
    if (zScene* s = globals.sceneCur)
    {
        zDispatcher_FindWorldTask(s->sceneID, world, task);
    }
}
} // namespace

void IncrementTweakReloadIndex()
{
    g_idx_reloadTweaks++;
}

const char* zSceneGetLevelName(u32 sceneID)
{
    char key[32];
    std::snprintf(key, sizeof(key), "UI TXT SCENE %c%c%c%c", (char)(sceneID >> 24), (char)(sceneID >> 16),
                  (char)(sceneID >> 8), (char)sceneID);
    const char* text = xTextFindString(key, nullptr);
    return text ? text : "????";
}

const char* zSceneGetAreaName(u32 sceneID)
{
    s32 world = 0;
    s32 task = 0;
    zDispatcher_FindWorldTask(sceneID, world, task);
    // Worlds and tasks count from 1; a 0 left in either means the dispatcher knows no such scene.
    // World 2, task 3 asks for "TASK TXT 2-3".
    if (world <= 0 || task <= 0)
    {
        return "????";
    }
    char key[32];
    std::snprintf(key, sizeof(key), "TASK TXT %d-%d", world, task);
    const char* text = xTextFindString(key, nullptr);
    return text ? text : "????";
}

// Turns the 1-based world into a 0-based index: world 3 gives 2. An unknown scene gives 0 as well,
// so the result can't tell it from world 1.
s32 zSceneGetLevelIndex()
{
    s32 world = 0;
    s32 task = 0;
    CurrentWorldTask(world, task);
    return world > 0 ? world - 1 : 0;
}

s32 zSceneCalcProgress()
{
    return zUIQuorvaliansGetGameProgress();
}

void zScene_UpdateFlyToInterface(f32 dt)
{
    zPickup::UpdateFlyToInterfaceAll(dt);
}

void zScene_SetMinVSync()
{
    static const char* const twoRefreshes[] = {"BM01", "CI03", "FT01", "FT03", "FT04", "HS01", "LD01", "LD04", "NI01",
                                               "NI03", "NJ01", "NJ02", "NJ03", "OM01", "OM03", "OM04", "RS01"};
    // A paused game waits for one refresh even in the scenes listed above.
    if (zGameIsPaused())
    {
        globals.minVSyncCnt = 1;
        return;
    }
    // Set before the search so that a 2 from an earlier scene doesn't linger when the current one
    // is unlisted or absent.
    globals.minVSyncCnt = 1;
    const zScene* s = globals.sceneCur;
    if (!s)
    {
        return;
    }
    for (const char* id : twoRefreshes)
    {
        if (xFourCC(id[0], id[1], id[2], id[3]) == s->sceneID)
        {
            globals.minVSyncCnt = 2;
            return;
        }
    }
}

void zSceneEnableDrawing(zScene* s, bool enable)
{
    if (s != nullptr)
    {
        s->enableDrawing = enable ? 1 : 0;
    }
}

void zSceneEnableScreenAdj(u32 enable)
{
    enableScreenAdj = enable;
}

void zSceneSetOldScreenAdj()
{
    oldOffsetx = offsetx;
    oldOffsety = offsety;
}

void zScene_ScreenAdjustMode_SetMenuOffset()
{
    menuOldOffsetx = offsetx;
    menuOldOffsety = offsety;
}

bool zScene_ScreenAdjustMode_WasAdjusted()
{
    // Exact comparison works because the snapshot is a plain copy: offsets nobody has touched
    // compare equal.
    return offsetx != menuOldOffsetx || offsety != menuOldOffsety;
}

void zScene_ScreenAdjustMode_GetMenuOffset()
{
    offsetx = menuOldOffsetx;
    offsety = menuOldOffsety;
}

void zSceneResetScreenAdj()
{
    offsetx = menuOldOffsetx;
    offsety = menuOldOffsety;
}

u32 zScene_ScreenAdjustMode()
{
    return enableScreenAdj;
}

void zSceneScreenAdjustUpdate()
{
    s32 dx = 0;
    s32 dy = 0;
    // All active pads act on the same offsets. D-pad steps add up over the ports, while a stick
    // replaces the amount of an earlier port, so the last deflected stick on each axis wins.
    for (s32 port = 0; port < 4; port++)
    {
        if (!xTRCPadIsPort(port, TRC_PadActive))
        {
            continue;
        }
        const _tagxPad& pad = mPad[port];
        if (pad.pressed & k_XPAD_C)
        {
            offsetx = oldOffsetx;
            offsety = oldOffsety;
        }
        // Tested after the restore above, so if both buttons go down in one update the position
        // ends at zero.
        if (pad.pressed & k_XPAD_B)
        {
            offsetx = 0.0f;
            offsety = 0.0f;
            zUICustomOptionsScreenAdjust(true);
        }
        if (const s32 x = StickAmount(pad.analog1.x))
        {
            dx = x;
            zUICustomOptionsScreenAdjust(true);
        }
        if (const s32 y = StickAmount(pad.analog1.y))
        {
            dy = y;
            zUICustomOptionsScreenAdjust(true);
        }
        // Tests the held state, not the press, so the offset moves by 0.001 on each update for as
        // long as the direction is down.
        if (pad.on & k_XPAD_UP)
        {
            offsety -= k_SCREEN_ADJ_STEP;
            zUICustomOptionsScreenAdjust(true);
        }
        if (pad.on & k_XPAD_DOWN)
        {
            offsety += k_SCREEN_ADJ_STEP;
            zUICustomOptionsScreenAdjust(true);
        }
        if (pad.on & k_XPAD_LEFT)
        {
            offsetx -= k_SCREEN_ADJ_STEP;
            zUICustomOptionsScreenAdjust(true);
        }
        if (pad.on & k_XPAD_RIGHT)
        {
            offsetx += k_SCREEN_ADJ_STEP;
            zUICustomOptionsScreenAdjust(true);
        }
        if (pad.pressed & 0xF0)
        {
            xSndMgrPlay(xSndMgrGetSoundGroup(xStrHash("mnu4_dial_click")));
        }
    }
    // The stick is applied once, after all ports: a full deflection of 90 moves 0.0054 per update.
    // Clamping here also catches the d-pad steps, which the loop adds without a limit.
    offsetx = Clamp(offsetx + k_SCREEN_ADJ_STICK * (f32)dx);
    offsety = Clamp(offsety + k_SCREEN_ADJ_STICK * (f32)dy);
}

void zSceneSetObjectLightKit(xLightKit* objLightKit)
{
    zScene* s = globals.sceneCur;
    if (!objLightKit || !s || !s->base)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        // The entity flag has to be tested before the cast, since the list mixes entities with
        // plain objects that have no model.
        if (b && (b->baseFlags & k_XBASE_IS_ENTITY) && static_cast<xEnt*>(b)->model)
        {
            xModelSetLightKit(static_cast<xEnt*>(b)->model, objLightKit, 0.0f);
        }
    }
}

void zSceneResetLightKits()
{
    // The environment asset names the world's and the objects' light kits;
    // then the kits tied to groups are given to their members.
    zScene* s = globals.sceneCur;
    const xEnvAsset* ea = s && s->zen ? s->zen->easset : nullptr;
    if (ea && ea->bspLightKit && s->env)
    {
        s->env->lightKit = xLightKit_Find(xSTFindAsset(ea->bspLightKit));
    }
    // Given to every entity model first, so that the group kits below can replace it on their
    // members.
    if (ea && ea->objectLightKit)
    {
        zSceneSetObjectLightKit(xLightKit_Find(xSTFindAsset(ea->objectLightKit)));
    }
    const u32 lkit = xFourCC("LKIT");
    const s32 n = xSTAssetCountByType(lkit);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        void* kit = xSTFindAssetByType(lkit, i, &size);
        xASSERTMSG(kit, "lkit");
        // Two 32-bit words are read from the head, so anything shorter than 8 bytes is passed
        // over.
        if (!kit || size < 8)
        {
            continue;
        }
        // The kit's head: its tag, then the group id.
        const u32 groupID = static_cast<const u32*>(kit)[1];
        // A group id of 0 means the kit is tied to no group. The type is checked next because the
        // id could belong to another kind of object, which must not be cast to a group.
        xBase* b = groupID ? zSceneFindObject(groupID) : nullptr;
        if (!b || b->baseType != eBaseTypeGroup)
        {
            continue;
        }
        xGroup* g = static_cast<xGroup*>(b);
        for (u32 k = 0; k < xGroupGetCount(g); k++)
        {
            xBase* m = static_cast<xBase*>(xGroupGetItemPtr(g, k));
            if (m && (m->baseFlags & k_XBASE_IS_ENTITY) && static_cast<xEnt*>(m)->model)
            {
                xModelSetLightKit(static_cast<xEnt*>(m)->model, xLightKit_Find(kit), 0.0f);
            }
        }
    }
}

void zSceneDebugModeCB()
{
    zScene* s = globals.sceneCur;
    if (!s)
    {
        return;
    }
    char id[5];
    SCENEIDSTR(s->sceneID, id);
    xprintf("SCENE %c%c%c%c\n", id[0], id[1], id[2], id[3]);
    xprintf("[X]   = RESTART GAME\n");
    xprintf("[O]   = LoadTime - Toggle show current %s\n", show_loadtime ? "Off" : "On");
    xprintf("[Tri] = LoadTime - Toggle show all scenes %s\n", show_allscene ? "Off" : "On");
    xprintf("[Sq]  = LoadTime - Dump full stats\n");
    // One button is handled per call, in this order. The help text above is already printed by
    // then, so a toggle shows in its On/Off words on the next call.
    if (zPad* pad = zPad::GetDebugPad())
    {
        if (pad->Pressed(k_XPAD_A))
        {
            DBprintf(DBML_DBG, "...restart game\n");
            show_loadtime = 0;
            zGameStateSwitch(eGameState_Dead);
        }
        else if (pad->Pressed(k_XPAD_B))
        {
            show_loadtime = !show_loadtime;
        }
        else if (pad->Pressed(k_XPAD_C))
        {
            show_allscene = !show_allscene;
        }
        else if (pad->Pressed(k_XPAD_D))
        {
            xSTReportLoadTimes(0, 0);
        }
    }
    // Both switches on: all scenes. Only show_loadtime: the current scene. Neither: the memory
    // levels.
    if (show_loadtime && show_allscene)
    {
        xSTReportLoadTimes(0, 1);
    }
    else if (show_loadtime)
    {
        xSTReportLoadTimes(s->sceneID, 1);
    }
    else if (!show_allscene)
    {
        xprintf("MemLvl= %d\n", xMemGetBase());
        xprintf("MemLvl SceneStart= %d (HOP begins here if applies)\n", sMemDepthSceneStart);
        xprintf("MemLvl VEPStart= %d\n", sMemDepthJustVEPStart);
        xprintf("DebugSceneSwitchCount= %d\n", sDebugSceneSwitchCount);
    }
}
