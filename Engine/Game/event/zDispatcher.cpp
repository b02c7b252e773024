/*
 * Turns game-wide events into calls on sound, pads, saving, cameras, checkpoints, warps and menus,
 * and keeps the table of worlds and tasks read from the ini file. ZDSP_elcb_event receives the
 * events; option and volume changes go on through ZDSP_injectCmd to ZDSP_doCommand, which can hand
 * a value back. The warp setters record their choice in currentWorld, currentTask and
 * currentPointer. zDispatcher_scenePrepare and zDispatcher_sceneFinish are counted as a pair, and
 * zSceneInitFunc_Dispatcher builds a scene's dispatchers in one pool. A menu element can also be
 * the receiver, so handlers must accept a null dispatcher.
 */
#include "zDispatcher.h"

#include "xDebug.h"
#include "xDebugMode.h"
#include "xEvent.h"
#include "xIni.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xRumble.h"
#include "xSnd.h"
#include "xSndMixer.h"
#include "xString.h"
#include "xTRC.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "OSReport.h"
#include "zBase.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"
#include "zUICustomOptions.h"
#include "zVar.h"
#include "ResetButton.h"
#include "xCameraFX.h"
#include "xColor.h"
#include "xFXHighDynamicRange.h"
#include "xGroup.h"
#include "xScrFx.h"
#include "xSndMgr.h"
#include "xTextureManager.h"
#include "zCamera.h"
#include "zCounter.h"
#include "xCM.h"
#include "zEvent.h"
#include "zFMV.h"
#include "zHud.h"
#include "zMenu.h"
#include "zMiniGameManager.h"
#include "zMiniME.h"
#include "zMusic.h"
#include "zNavigationMesh.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zSaveLoad.h"
#include "zSceneReset.h"
#include "zUI.h"
#include "zUIMgr.h"
#include "zUIQuorvalians.h"

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

zDispatcherWorld zDispatcherWorlds[ZDSP_NUM_WORLDS];
// These three are zero-based, while the ini keys, the warp events and zDispatcher_FindWorldTask
// count worlds and tasks from 1.
s16 currentWorld = 0;
s16 currentTask = 0;
s16 currentPointer = 0;

namespace
{
constexpr u32 k_WorldValueMax = 256; // the value buffer, terminator included

// Joins the world's two letters and up to two characters of `rest` into a scene name: "AB" and
// "01" give "AB01". All five bytes are cleared first, so a shorter `rest` still ends in zeros.
void SetTask(char* task, const char* world, const char* rest, size_t restLen)
{
    std::memset(task, 0, 5);
    task[0] = world[0];
    task[1] = world[1];
    std::memcpy(task + 2, rest, restLen < 2 ? restLen : 2);
}

// Splits one ini value into the world code and its tasks. "AB 01 02.x CD03" gives the code "AB"
// and the tasks "AB01", "AB02" and "CD03"; the slots left over become "AB00". A value without any
// word keeps the code the caller put in beforehand.
void ParseWorld(zDispatcherWorld& w, s32 index, const char* value)
{
    char buf[k_WorldValueMax];
    size_t len = std::strlen(value);
    if (len >= sizeof(buf))
    {
        DBprintf(DBML_WARN, "Menu%02d: value of %u characters cut to %u\n", (int)index, (unsigned)len,
                 (unsigned)(sizeof(buf) - 1));
        len = sizeof(buf) - 1;
    }
    // The tokenizer and the cut at the dot write into the text, so they work on a copy and the ini
    // file's own string stays intact.
    std::memcpy(buf, value, len);
    buf[len] = '\0';

    char* cursor = nullptr;
    char* token = xStrTok(buf, " \t", &cursor);
    if (token != nullptr)
    {
        w.code[0] = token[0];
        w.code[1] = token[0] ? token[1] : '\0';
        w.code[2] = '\0';
        token = xStrTok(nullptr, " \t", &cursor);
    }

    s32 t = 0;
    for (; token != nullptr; token = xStrTok(nullptr, " \t", &cursor))
    {
        if (t >= ZDSP_NUM_TASKS)
        {
            DBprintf(DBML_WARN, "Menu%02d: more than %d tasks; \"%s\" and the rest ignored\n", (int)index,
                     (int)ZDSP_NUM_TASKS, token);
            break;
        }
        // Everything from the first dot on is dropped before the length is measured, so "01.x"
        // counts as two characters and still gets the world's letters.
        char* dot = std::strchr(token, '.');
        if (dot != nullptr)
        {
            *dot = '\0';
        }
        size_t n = std::strlen(token);
        // Three or more characters are taken as a full scene name, of which the first four are
        // kept. Shorter tokens are completed with the world code.
        if (n >= 3)
        {
            std::memset(w.task[t], 0, sizeof(w.task[t]));
            std::memcpy(w.task[t], token, n < 4 ? n : 4);
        }
        else
        {
            SetTask(w.task[t], w.code, token, n);
        }
        t++;
    }
    for (; t < ZDSP_NUM_TASKS; t++)
    {
        SetTask(w.task[t], w.code, "00", 2);
    }
}
} // namespace

// Rebuilds the whole table and puts the warp selection back to the first world, task and pointer.
// A world without its key gets the code "XX" and tasks "XX00", so each slot holds a terminated
// name afterwards.
void zDispatcherParseINI(xIniFile* ini)
{
    std::memset(zDispatcherWorlds, 0, sizeof(zDispatcherWorlds));
    currentWorld = 0;
    currentTask = 0;
    currentPointer = 0;

    for (s32 i = 1; i <= ZDSP_NUM_WORLDS; i++)
    {
        zDispatcherWorld& w = zDispatcherWorlds[i - 1];
        char key[16];
        std::snprintf(key, sizeof(key), "Menu%02d", (int)i);
        const char* value = xIniGetString(ini, key, nullptr);
        // Set before parsing, because ParseWorld replaces the code only when the value contains a
        // word.
        std::strcpy(w.code, "XX");
        if (value == nullptr)
        {
            for (s32 t = 0; t < ZDSP_NUM_TASKS; t++)
            {
                SetTask(w.task[t], w.code, "00", 2);
            }
            continue;
        }
        ParseWorld(w, i, value);
    }
}

// Gives the one-based position of the first task whose name matches the scene id, searching world
// by world, or 0 and 0 when there is none. Callers must test for 0 before using the result as an
// index plus one.
void zDispatcher_FindWorldTask(u32 sceneID, s32& world, s32& task)
{
    world = 0;
    task = 0;
    for (s32 i = 0; i < ZDSP_NUM_WORLDS; i++)
    {
        for (s32 t = 0; t < ZDSP_NUM_TASKS; t++)
        {
            const char* id = zDispatcherWorlds[i].task[t];
            // The first character goes into the top byte, so "AB01" becomes 0x41423031. The casts
            // through u8 keep characters above 127 from spreading their sign into the other bytes.
            u32 packed = ((u32)(u8)id[0] << 24) | ((u32)(u8)id[1] << 16) | ((u32)(u8)id[2] << 8) | (u32)(u8)id[3];
            if (packed == sceneID)
            {
                world = i + 1;
                task = t + 1;
                return;
            }
        }
    }
}

// ---- Dispatcher objects.

st_ZDISPATCH_DEPOT g_zdsp_depot = {nullptr, 0};
// Counts open scenePrepare calls; the depot is cleared when it leaves 0 and when it returns there.
s32 g_zdsp_init = 0;

// Indexed by the command's value, so the order must follow en_DISPATCH_COMMAND. The closing null
// is what zDispatcher_Startup counts up to when it checks that the table and the enumeration
// agree.
const char* g_zdsp_cmdstrz[ZDSP_CMD_NOMORE + 1] = {
    "ZDSP_CMD_CTRL_CFGGET",  "ZDSP_CMD_CTRL_CFGSET",      "ZDSP_CMD_CTRL_VIBEGET",     "ZDSP_CMD_CTRL_VIBESET",
    "ZDSP_CMD_CTRL_SUBTGET", "ZDSP_CMD_CTRL_SUBTSET",     "ZDSP_CMD_SNDMOD_GET",       "ZDSP_CMD_SNDMOD_SET",
    "ZDSP_CMD_SNDVOL_GET",   "ZDSP_CMD_SNDVOL_SET",       "ZDSP_CMD_SNDVOL_INCR",      "ZDSP_CMD_SNDVOL_DECR",
    "ZDSP_CMD_MUSVOL_GET",   "ZDSP_CMD_MUSVOL_SET",       "ZDSP_CMD_MUSVOL_INCR",      "ZDSP_CMD_MUSVOL_DECR",
    "ZDSP_CMD_SFXVOL_GET",   "ZDSP_CMD_SFXVOL_SET",       "ZDSP_CMD_SFXVOL_INCR",      "ZDSP_CMD_SFXVOL_DECR",
    "ZDSP_CMD_GSTATE_GET",   "ZDSP_CMD_GSTATE_SET",       "ZDSP_CMD_GMODE_GET",        "ZDSP_CMD_GMODE_SET",
    "ZDSP_CHECKPNT_SET",     "ZDSP_CMD_CTRL_VIBE_P2_GET", "ZDSP_CMD_CTRL_VIBE_P2_SET", nullptr,
};

namespace
{
bool sDebugModeRegistered = false;
// The command layer's one-time notice of the routines it lacks.
bool sRoutinesNoticeShown = false;

// A dispatcher asset is a base head directly followed by its links, which is also how
// ZDSP_instInit finds the links.
const xPKRSchemaStep s_dispatcherSchema[] = {xPKRS_BaseHead(), xPKRS_Links(), xPKRS_End()};

void ZDSP_debugModeCB()
{
    // The dispatcher's screen log shows nothing.
}

void ClearDepot()
{
    g_zdsp_depot.raw_pool = nullptr;
    g_zdsp_depot.raw_cnt = 0;
}

// The confirmation rumble of a vibration switch, one per player, built
// once and reused.
struct VibrationConfirm
{
    // The effect keeps a pointer to this asset, so both sit in the same static record and share
    // its lifetime.
    xRumble::effectAsset asset;
    alignas(xRumble::effect) unsigned char storage[sizeof(xRumble::effect)];
    xRumble::effect* effect;
};
VibrationConfirm sVibrationConfirm[2];

// Builds the player's effect on first use and returns the same object from then on. `player` must
// be 0 or 1, as it indexes the two records directly.
xRumble::effect* ConfirmEffect(s32 player)
{
    VibrationConfirm& c = sVibrationConfirm[player];
    const bool menu = globals.sceneCur != nullptr && globals.sceneCur->sceneID == SCENE_ID_MNU_START;
    if (c.effect == nullptr)
    {
        std::memset(&c.asset, 0, sizeof(c.asset));
        c.asset.head.base.id = xStrHash("VibrationSet");
        c.asset.head.base.baseType = eBaseTypeRumbleEffect;
        c.asset.head.type = xStrHash("effect:Rumble");
        c.asset.head.version = xRumble::effectAsset::VERSION;
        c.asset.intensity = 1.0f;
        c.asset.id = xStrHash("VibrationSet");
        c.asset.priority = 0;
        c.asset.type = 0;
        c.asset.rumbleInPause = 1;
        // Constructed in the record's own aligned storage, so no heap is involved and the effect
        // outlasts any scene's memory.
        c.effect = new (c.storage) xRumble::effect();
        c.effect->id = c.asset.head.base.id;
        c.effect->baseType = eBaseTypeRumbleEffect;
        c.effect->baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        c.effect->pEffectAsset = &c.asset;
    }
    // Set on each call, not just at construction, because the scene may have changed: 0.5 in the
    // start menu, 0.25 elsewhere.
    c.asset.time = menu ? 0.5f : 0.25f;
    return c.effect;
}

// Sets player `player`'s (0 or 1) vibration option to v, switches the
// pad's rumble and confirms a switch on with a short rumble.
void VibrationSet(s32 player, s32 v)
{
    const u8 menuOption = player == 0 ? globals.option_vibration_p1_menu : globals.option_vibration_p2_menu;
    // The confirming rumble is held back in one case: a system message is up and the value equals
    // the player's menu option. Choosing a different value, or having no message on screen, allows
    // it.
    const bool confirm = v != (s32)menuOption || !zUICustomOptionsScreenIsInSystemMessage();
    if (player == 0)
    {
        globals.option_vibration_p1 = (u8)v;
    }
    else
    {
        globals.option_vibration_p2 = (u8)v;
    }

    s32 padPort = player == 0 ? xTRCPadGetPort_Player1() : xTRCPadGetPort_Player2();
    // A known port is expected to belong to an active pad. If the player has none (-1), an active
    // pad's port is asked for instead.
    if (padPort != -1)
    {
        xASSERTMSG(xTRCPadIsPort(padPort, TRC_PadActive), "xTRCPadIsPort( padPort, TRC_PadActive )");
    }
    else
    {
        xTRCPadGetPadPort(padPort, TRC_PadActive);
        xASSERTMSG(padPort != -1, "padPort != -1");
    }
    xPadRumbleEnable(padPort, v);
    // No pad to rumble without a valid port.
    if (v != 0 && confirm && padPort >= 0 && padPort < k_XPAD_MAX)
    {
        xRumble::Manager::Get()->Add(&mPad[padPort], ConfirmEffect(player));
    }
}

// A GET command needs somewhere to put its answer.
bool ResultGiven(const s32* result)
{
    // A missing pointer makes the check return false, and GetCommand then writes nothing.
    xVALIDATE(result, false);
    return true;
}

// A SET command needs its input.
bool InputGiven(const s32* indata)
{
    xVALIDATE(indata, false);
    return true;
}

// For SET and step commands the answer is optional, so a missing result pointer is passed over
// silently. GetCommand is the stricter counterpart, for commands whose whole purpose is the
// answer.
void SetResult(s32* result, s32 value)
{
    if (result != nullptr)
    {
        *result = value;
    }
}

void GetCommand(st_ZDISPATCH_CONTEXT* ctx, s32 value)
{
    if (ResultGiven(ctx->result))
    {
        *ctx->result = value;
    }
}

// The volume commands of one fader: get, set, and step by the input (1
// without one).
void VolumeCommand(st_ZDISPATCH_CONTEXT* ctx, s32 step, s32 (*get)(), void (*set)(s32))
{
    // A step of 0 means "set", which cannot work without an input. For +1 and -1 the input is just
    // the amount and may be missing.
    if (step == 0)
    {
        if (InputGiven(ctx->indata))
        {
            set(*ctx->indata);
            SetResult(ctx->result, get());
        }
        return;
    }
    // Without an input the level moves by one: from 6, a step of -1 sets 5. With an input of 3 it
    // sets 3.
    const s32 amount = ctx->indata != nullptr ? *ctx->indata : 1;
    set(get() + step * amount);
    // The level is read back instead of echoing the request, so the caller sees what the mixer
    // really holds after any clamping.
    SetResult(ctx->result, get());
}

// The level has been checked to be 0 or more.
void SetFader(xSndMixerFaderName fader, s32 volLevel)
{
    // Levels count in tenths: 7 becomes 0.7, and anything from 10 upwards is held at 1.0.
    f32 volume = 0.1f * (f32)volLevel;
    volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    xSndMixerSetVolume(fader, volume);
}
} // namespace

// Values outside the command range give an empty string rather than null, so the result can go
// straight into a format string.
const char* ZDSP_db_cmdStr(en_DISPATCH_COMMAND cmd)
{
    if (cmd < 0 || cmd >= ZDSP_CMD_NOMORE)
    {
        return "";
    }
    return g_zdsp_cmdstrz[cmd];
}

void WRAP_xsnd_setMusicVolume(s32 volLevel)
{
    // The assertion prints its condition as written here.
    // clang-format off
    xVALIDATE(volLevel>=0);
    // clang-format on
    SetFader(xSndMixerFader_MUSIC_GROUP, volLevel);
}

void WRAP_xsnd_setSFXVolume(s32 volLevel)
{
    // The assertion prints its condition as written here.
    // clang-format off
    xVALIDATE(volLevel>=0);
    // clang-format on
    SetFader(xSndMixerFader_SFX_GROUP, volLevel);
}

s32 WRAP_xsnd_getMusicVolume()
{
    return zVarEntryCB_SndMusicVol(nullptr);
}

s32 WRAP_xsnd_getSFXVolume()
{
    return zVarEntryCB_SndFXVol(nullptr);
}

// The first open call clears the depot; further calls just raise the count. The debug mode has its
// own flag because the count returns to 0 between scenes, which would otherwise add the mode
// again.
void zDispatcher_scenePrepare()
{
    if (g_zdsp_init == 0)
    {
        if (!sDebugModeRegistered)
        {
            xDebugModeAdd("dm_dispatcher", ZDSP_debugModeCB);
            sDebugModeRegistered = true;
        }
        ClearDepot();
    }
    g_zdsp_init++;
}

// Undoes one scenePrepare. The count stops at 0, so a surplus call does no harm to the next
// pairing. The pool's memory is not released here; the depot merely forgets it.
void zDispatcher_sceneFinish()
{
    if (g_zdsp_init > 0)
    {
        g_zdsp_init--;
    }
    if (g_zdsp_init == 0)
    {
        ClearDepot();
    }
}

// Allocates a zero-filled array of `cnt` records on the active heap and notes it in the depot,
// replacing whatever was noted before. Returns null for a count below 1 or a failed allocation,
// and then the depot keeps its old contents.
st_ZDISPATCH_DATA* zDispatcher_memPool(s32 cnt)
{
    xVALIDATE(cnt, nullptr);
    if (cnt < 1)
    {
        return nullptr;
    }
    void* mem = xMemAlloc(gActiveHeap, (u32)cnt * (u32)sizeof(st_ZDISPATCH_DATA), 16, eMemMgrTag_Scene, xFourCC("ZDSP"),
                          __FILE_NAME__, __FUNCTION__, __LINE__);
    if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
    {
        return nullptr;
    }
    std::memset(mem, 0, (size_t)cnt * sizeof(st_ZDISPATCH_DATA));
    st_ZDISPATCH_DATA* pool = static_cast<st_ZDISPATCH_DATA*>(mem);
    g_zdsp_depot.raw_pool = pool;
    g_zdsp_depot.raw_cnt = cnt;
    return pool;
}

// Plain indexing: `idx` is checked against 0 but not against the pool's size, so the caller keeps
// it below the count it allocated.
st_ZDISPATCH_DATA* zDispatcher_getInst(st_ZDISPATCH_DATA* pool, s32 idx)
{
    // The assertion prints its condition as written here.
    // clang-format off
    xVALIDATE(idx>=0, nullptr);
    // clang-format on
    if (pool == nullptr)
    {
        return nullptr;
    }
    return &pool[idx];
}

// Creates a scene's dispatchers and returns the next free object index. A slot whose asset is
// missing stays zero-filled and uses up no index, so with three slots and the second asset missing
// the index rises by 2.
u32 zSceneInitFunc_Dispatcher(zScene* s, zSceneObjectInstanceDesc* desc, u32 index)
{
    if (s == nullptr || desc == nullptr)
    {
        return index;
    }
    const s32 count = (s32)s->baseCount[eBaseTypeDispatcher];
    if (count < 1)
    {
        return index;
    }
    st_ZDISPATCH_DATA* pool = zDispatcher_memPool(count);
    if (pool == nullptr)
    {
        return index;
    }
    s->baseList[eBaseTypeDispatcher] = pool;
    for (s32 i = 0; i < count; i++)
    {
        xBaseAsset* asset = static_cast<xBaseAsset*>(xSTFindAssetByType(desc->assetType, i, nullptr));
        if (asset == nullptr)
        {
            continue;
        }
        st_ZDISPATCH_DATA* dsp = zDispatcher_getInst(pool, i);
        // Must come before the registration below, which uses the dispatcher's id as its key.
        zDispatcher_Init(dsp, asset);
        zSceneSet(dsp, (s32)index);
        zSceneObjHashtableAdd(dsp->id, dsp);
        index++;
    }
    return index;
}

void ZDSP_readAsset(st_ZDISPATCH_DATA*)
{
    // The dispatcher asset holds nothing beyond its head and links.
}

// Fills a record from its asset and points its events at ZDSP_elcb_event. It also runs on every
// reset, so it leaves last_checkpoint_hit alone; zDispatcher_Init clears that field.
void ZDSP_instInit(st_ZDISPATCH_DATA* dspdata, xBaseAsset* bass)
{
    xVALIDATE(dspdata);
    xVALIDATE(bass);
    xVALIDATE(bass->baseType == eBaseTypeDispatcher);
    xBaseInit(dspdata, bass);
    dspdata->rawass = bass;
    dspdata->eventFunc = ZDSP_elcb_event;
    // The asset has no fields of its own, so the links begin right behind the base head.
    dspdata->link = xBaseAssetLinks(bass, sizeof(xBaseAsset));
    ZDSP_readAsset(dspdata);
}

void ZDSP_instInitDep(st_ZDISPATCH_DATA*, zScene*)
{
}

// Restores the record from the asset remembered in rawass. Because last_checkpoint_hit survives,
// storing at the same checkpoint widget after a reset is still treated as a repeat.
void ZDSP_instReset(st_ZDISPATCH_DATA* dspdata, zScene* s)
{
    xVALIDATE(dspdata);
    xVALIDATE(dspdata->rawass);
    xBaseReset(dspdata, dspdata->rawass);
    ZDSP_instInit(dspdata, dspdata->rawass);
    ZDSP_instInitDep(dspdata, s);
}

void zDispatcher_Init(st_ZDISPATCH_DATA* dspdata, xBaseAsset* bass)
{
    ZDSP_instInit(dspdata, bass);
    if (dspdata != nullptr)
    {
        dspdata->last_checkpoint_hit = nullptr;
    }
}

void zDispatcher_InitDep(st_ZDISPATCH_DATA* dspdata, zScene* s)
{
    ZDSP_instInitDep(dspdata, s);
}

// Entry for callers that hold just an object head. The type is tested before the cast, so null and
// objects of other types are ignored.
void zDispatcher_InitDep(xBase* dispatcher, zScene* s)
{
    if (dispatcher == nullptr || dispatcher->baseType != eBaseTypeDispatcher)
    {
        return;
    }
    zDispatcher_InitDep(static_cast<st_ZDISPATCH_DATA*>(dispatcher), s);
}

void zDispatcher_Save(st_ZDISPATCH_DATA* dspdata, xSerial* s)
{
    xBaseSave(dspdata, s);
}

void zDispatcher_Load(st_ZDISPATCH_DATA* dspdata, xSerial* s)
{
    xBaseLoad(dspdata, s);
}

// Carries out one command at once, reading its input and writing its answer through the pointers
// in the context. The return value is 1 even for an unknown command or a missing input, so a
// caller that needs to know must look at the result it passed.
s32 ZDSP_doCommand(st_ZDISPATCH_DATA*, st_ZDISPATCH_CONTEXT* cmdCtxt)
{
    if (!sRoutinesNoticeShown)
    {
        sRoutinesNoticeShown = true;
        DBprintf(DBML_WARN, "ZDSP: Routine not available: Set Controller Config\n");
        DBprintf(DBML_WARN, "ZDSP: Routine not available: Set Controller Vibrate\n");
    }
    if (cmdCtxt == nullptr)
    {
        return 1;
    }
    st_ZDISPATCH_CONTEXT* ctx = cmdCtxt;
    const en_DISPATCH_COMMAND cmd = ctx->cmd;
    if (cmd >= 0 && cmd < ZDSP_CMD_NOMORE)
    {
        DBprintf(DBML_DBG, "ZDSP: Processing Command %s\n", ZDSP_db_cmdStr(cmd));
    }

    switch (cmd)
    {
    case ZDSP_CMD_CTRL_CFGGET:
        GetCommand(ctx, 0);
        break;
    case ZDSP_CMD_CTRL_CFGSET:
        SetResult(ctx->result, 0);
        break;
    case ZDSP_CMD_CTRL_VIBE_P1_GET:
        GetCommand(ctx, zVarEntryCB_VibrationOnP1(nullptr));
        break;
    case ZDSP_CMD_CTRL_VIBE_P2_GET:
        GetCommand(ctx, zVarEntryCB_VibrationOnP2(nullptr));
        break;
    case ZDSP_CMD_CTRL_VIBE_P1_SET:
    case ZDSP_CMD_CTRL_VIBE_P2_SET:
        // Both players share this branch; the command itself tells which one is meant. The result
        // repeats the requested value, not a value read back.
        if (InputGiven(ctx->indata))
        {
            VibrationSet(cmd == ZDSP_CMD_CTRL_VIBE_P1_SET ? 0 : 1, *ctx->indata);
            SetResult(ctx->result, *ctx->indata);
        }
        break;
    case ZDSP_CMD_CTRL_SUBTSET:
        if (InputGiven(ctx->indata))
        {
            globals.option_subtitles = *ctx->indata;
            SetResult(ctx->result, globals.option_subtitles);
        }
        break;
    case ZDSP_CMD_SNDMOD_GET:
        GetCommand(ctx, zVarEntryCB_SndMode(nullptr));
        break;
    case ZDSP_CMD_SNDMOD_SET:
        if (InputGiven(ctx->indata))
        {
            // Modes 0 and 1 are accepted. For any other value the break below leaves the whole
            // switch, so the result stays unwritten and the sound mode unchanged.
            const s32 mode = *ctx->indata;
            if (mode == 0)
            {
                xSndSetMode(xSndMode_Mono);
            }
            else if (mode == 1)
            {
                xSndSetMode(xSndMode_Dolby);
            }
            else
            {
                DBprintf(DBML_WARN, "Unsupported sound mode: %d\n", (int)mode);
                break;
            }
            SetResult(ctx->result, zVarEntryCB_SndMode(nullptr));
        }
        break;
    case ZDSP_CMD_MUSVOL_GET:
        GetCommand(ctx, WRAP_xsnd_getMusicVolume());
        break;
    case ZDSP_CMD_MUSVOL_SET:
        VolumeCommand(ctx, 0, WRAP_xsnd_getMusicVolume, WRAP_xsnd_setMusicVolume);
        break;
    case ZDSP_CMD_MUSVOL_INCR:
        VolumeCommand(ctx, 1, WRAP_xsnd_getMusicVolume, WRAP_xsnd_setMusicVolume);
        break;
    case ZDSP_CMD_MUSVOL_DECR:
        VolumeCommand(ctx, -1, WRAP_xsnd_getMusicVolume, WRAP_xsnd_setMusicVolume);
        break;
    case ZDSP_CMD_SFXVOL_GET:
        GetCommand(ctx, WRAP_xsnd_getSFXVolume());
        break;
    case ZDSP_CMD_SFXVOL_SET:
        VolumeCommand(ctx, 0, WRAP_xsnd_getSFXVolume, WRAP_xsnd_setSFXVolume);
        break;
    case ZDSP_CMD_SFXVOL_INCR:
        VolumeCommand(ctx, 1, WRAP_xsnd_getSFXVolume, WRAP_xsnd_setSFXVolume);
        break;
    case ZDSP_CMD_SFXVOL_DECR:
        VolumeCommand(ctx, -1, WRAP_xsnd_getSFXVolume, WRAP_xsnd_setSFXVolume);
        break;
    case ZDSP_CMD_GSTATE_GET:
        GetCommand(ctx, zGameStateGet());
        break;
    case ZDSP_CMD_GSTATE_SET:
        if (InputGiven(ctx->indata))
        {
            zGameStateSwitch(*ctx->indata);
            // Read back after the switch, so the result is the state now in force, which need not
            // be the one requested.
            SetResult(ctx->result, zGameStateGet());
        }
        break;
    case ZDSP_CMD_GMODE_GET:
        GetCommand(ctx, (s32)zGameModeGet());
        break;
    case ZDSP_CMD_GMODE_SET:
        if (InputGiven(ctx->indata))
        {
            DBprintf(DBML_WARN, "May need to cast as eGameMode - depends on compiler\n");
            zGameModeSwitch((eGameMode)*ctx->indata);
            SetResult(ctx->result, (s32)zGameModeGet());
        }
        break;
    case ZDSP_CHECKPNT_SET:
        break;
    default:
        DBprintf(DBML_WARN, "Unknown command %d\n", (int)cmd);
        break;
    }
    return 1;
}

// Sends a command without input or result. This suits the step commands, which then move by one; a
// SET command sent this way fails its input check.
s32 ZDSP_injectCmd(st_ZDISPATCH_DATA* dspdata, en_DISPATCH_COMMAND cmd)
{
    return ZDSP_injectCmd(dspdata, cmd, nullptr, nullptr, nullptr);
}

s32 ZDSP_injectCmd(st_ZDISPATCH_DATA* dspdata, en_DISPATCH_COMMAND cmd, s32 value)
{
    // The context stores pointers, so the value needs an address. A local is enough because
    // ZDSP_doCommand finishes before this function returns.
    s32 input = value;
    return ZDSP_injectCmd(dspdata, cmd, &input, nullptr, nullptr);
}

s32 ZDSP_injectCmd(st_ZDISPATCH_DATA* dspdata, en_DISPATCH_COMMAND cmd, s32* indata, void* inxtra, s32* result)
{
    st_ZDISPATCH_CONTEXT ctx;
    ctx.cmd = cmd;
    ctx.indata = indata;
    ctx.inxtra = inxtra;
    ctx.result = result;
    return ZDSP_doCommand(dspdata, &ctx);
}

namespace
{
// The receiver of a dispatcher event should be a dispatcher. The menu
// screens run the events that need no dispatcher data through this handler
// with one of their elements as receiver (the system message box's
// callback for the quit and change-mission questions, the screen-adjust
// pair): that is their way in, not a fault, and goes unreported. Any other
// receiver is reported; its events still run.
bool ReceiverIsDispatcher(const xBase* xb)
{
    // A false result makes the caller run the event with a null dispatcher, so a menu element is
    // not mistaken for dispatcher data.
    if (zUIIsElement(xb))
    {
        return false;
    }
    xVALIDATE(xb->baseType == eBaseTypeDispatcher, false);
    return true;
}

} // namespace

// Finds an asset by id and requires it to be large enough for a pointer record. It does not look
// at the kind of asset, so callers still have to ask valid() before using the contents.
const pointer_asset* FindPointerAsset(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    void* data = xSTFindAsset(id, &size);
    if (data == nullptr || size < sizeof(pointer_asset))
    {
        return nullptr;
    }
    return static_cast<const pointer_asset*>(data);
}

namespace
{

// One player's checkpoint from pointer `id`; false when it is not a pointer.
bool CheckPointFromPointer(zPlayerCheckPoint& cp, u32 id, const xBase* from)
{
    const pointer_asset* ptr = FindPointerAsset(id);
    const bool valid = ptr != nullptr && ptr->valid();
    xASSERTMSG(valid,
               "Trying to set a check point NOT using a POINTER from 0x%X with name %s. Please change this to a "
               "POINTER. This will crash",
               from != nullptr ? from->id : 0u, from != nullptr ? xSTAssetName(from->id) : "");
    if (!valid)
    {
        return false;
    }
    cp.position = ptr->loc;
    // Converts the yaw from degrees to radians: 90 becomes about 1.5708.
    cp.rotation = ptr->yaw * 0.017453292f;
    return true;
}

// Stores a checkpoint for every player of the scene from the widget: the
// pointer itself with one player, a group of as many pointers as players
// otherwise.
void StoreCheckPoint(st_ZDISPATCH_DATA* dsp, xBase* from, xBase* widget, u32 widgetID)
{
    // Filled locally and stored at the very end, so if any player's pointer is bad the previous
    // checkpoint stays complete.
    zPlayerCheckPoint checkPoints[k_ZSCENE_MAX_CHECKPOINT_PLAYERS] = {};
    const s32 players = globals.players.size();
    if (players > 1)
    {
        const bool isGroup = widget != nullptr && widget->baseType == eBaseTypeGroup;
        xASSERTMSG(isGroup, "Sorry, there are multiple players, so you must send the event to a group of pointers. "
                            "This is going to crash");
        if (!isGroup)
        {
            return;
        }
        xGroup* group = static_cast<xGroup*>(widget);
        const s32 count = (s32)xGroupGetCount(group);
        xASSERTMSG(count == players,
                   "There are %i players in the scene, but %i pointers in your group. Please make those numbers "
                   "equal. This will crash",
                   (int)players, (int)count);
        // The second test keeps the loop inside the fixed-size array even when group and player
        // count agree.
        if (count != players || players > k_ZSCENE_MAX_CHECKPOINT_PLAYERS)
        {
            return;
        }
        for (s32 i = 0; i < players; i++)
        {
            // The group's order decides who starts where: item 0 is for the first player, item 1
            // for the second.
            if (!CheckPointFromPointer(checkPoints[i], xGroupGetItem(group, (u32)i), from))
            {
                return;
            }
        }
    }
    else if (!CheckPointFromPointer(checkPoints[0], widgetID, from))
    {
        return;
    }

    // Storing again at the same widget skips the hit notification but still refreshes the stored
    // checkpoint. Without a dispatcher there is no memory of the last hit, so the notification is
    // sent on each occasion.
    if (dsp == nullptr || widget != dsp->last_checkpoint_hit)
    {
        zUIQuorvaliansHitCheckPoint();
        if (dsp != nullptr)
        {
            dsp->last_checkpoint_hit = widget;
        }
    }
    zSceneStoreCheckPoint(checkPoints, 0);
}

// Switches a player's vibration on; when the widget is given and the option
// was off, the widget starts its rumble on the player's pad.
void PadVibrateOn(st_ZDISPATCH_DATA* dsp, s32 player, xBase* widget)
{
    // Read before the command below, which overwrites the option. Read afterwards, it would always
    // look switched on and the widget's rumble would not start.
    const u8 before = player == 0 ? globals.option_vibration_p1 : globals.option_vibration_p2;
    ZDSP_injectCmd(dsp, player == 0 ? ZDSP_CMD_CTRL_VIBE_P1_SET : ZDSP_CMD_CTRL_VIBE_P2_SET, 1);
    if (widget == nullptr || before != 0)
    {
        return;
    }
    const s32 port = player == 0 ? xTRCPadGetPort_Player1() : xTRCPadGetPort_Player2();
    xASSERTMSG(port >= 0 && port < k_XPAD_MAX, "port >= 0 && port < k_XPAD_MAX");
    // The pad port travels as the event's first parameter, which tells the widget where to rumble.
    const f32 params[4] = {(f32)port, 0.0f, 0.0f, 0.0f};
    zEntEvent(dsp, widget, eEventStartRumbleEffect, params);
}

// A parameter that names a value of an enumeration (a movie, a sound
// effect, a pause type): its whole part when that lies in [first, last],
// else a report and false. The level's data is not trusted to hold one.
bool EnumParam(f32 p, s32 first, s32 last, const char* what, s32* out)
{
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    // With last = 8, 8.9 passes and becomes 8, while 9.0 is refused. Testing before the cast also
    // keeps out values too large for an s32.
    if (!(p >= (f32)first && p < (f32)last + 1.0f))
    {
        DBprintf(DBML_ERR, "Dispatcher: parameter %g is no %s; event ignored\n", (double)p, what);
        return false;
    }
    *out = (s32)p;
    return true;
}

void PlayMovie(const f32* params)
{
    s32 n = 0;
    if (!EnumParam(params[0], eFMVFile_NoMovie, eFMVFile_Bonus8, "movie", &n))
    {
        return;
    }
    // Texture memory is given back before the movie starts. This happens once the parameter is
    // known to be valid, so a bad event costs nothing.
    xTextureManager::Get()->FreeMemory();
    // The movie counts as played as soon as it is requested, even if no file is found for it
    // below.
    zUIQuorvaliansPlayedMovie(n);
    const zFMVFile* file = zFMVFileGetFile((eFMVFile)n);
    if (file == nullptr)
    {
        return;
    }
    const s32 loc = (s32)xSTGetLocalizationEnum();
    u32 flags = 0x10001 | 0x80000;
    // Exactly one of the two bits is added: localizations 10 and 11 end up with 0xB0001, the
    // others with 0xD0001.
    flags |= (loc == 10 || loc == 11) ? 0x20000 : 0x40000;
    zFMVPlay(file->fileName, flags, 0.1f, file->subtitleID, true, true, false);
}

void WarpSetWorld(const f32* params)
{
    // The parameter counts from 1, so 3 selects index 2. A value of 0 gives -1, is reported and
    // falls back to the first world.
    s32 world = (s32)(params[0] - 1.0f);
    if (world < 0 || world >= ZDSP_NUM_WORLDS)
    {
        DBprintf(DBML_WARN, "WARNING: world is out of range\n");
        world = 0;
    }
    currentWorld = (s16)world;
}

// One number carries both the task and the pointer. 3.2 selects task index 2 and pointer index 1,
// from 0.2 * 10 + 0.0001 - 1 cut to 1. Both 3.0 and 3.1 give pointer index 0.
void WarpSetTask(const f32* params)
{
    const f32 p = params[0];
    s32 task = (s32)(p - 1.0f);
    const f32 fraction = p - (f32)(s32)p;
    // The tenths pick the pointer: x.2 is pointer index 1. A little slack
    // keeps 3.2 (stored as 3.1999...) on its tenth.
    currentPointer = fraction != 0.0f ? (s16)(s32)(fraction * 10.0f + 0.0001f - 1.0f) : 0;
    if (task < 0 || task >= ZDSP_NUM_TASKS)
    {
        DBprintf(DBML_WARN, "WARNING: task is out of range\n");
        task = 0;
    }
    currentTask = (s16)task;
}

// Picks the destination by the first rule that fits: a scene id in the first parameter, a
// mini-game counter, a plain counter, a scene number, and finally the start menu. The order
// matters because a link may fill several of these at once.
void WarpGo(const f32* params, xBase* widget)
{
    const bool counter = widget != nullptr && widget->baseType == eBaseTypeCounter;
    if (params[1] != 0.0f)
    {
        // Here the parameter's bits are the scene id itself, not a number to convert. The id
        // 0x41423031 read as a float is about 12.1, and a cast would turn it into 12.
        zUIQuorvaliansWarp(std::bit_cast<u32>(params[0]));
    }
    else if (params[2] == 1.0f && counter)
    {
        const u32 sceneID = zMiniGameManagerGetSceneID(static_cast<_xCounter*>(widget));
        zUIQuorvaliansWarpDirect(zUIGetSceneNumberByID(sceneID));
    }
    else if (counter)
    {
        zUIQuorvaliansWarp(static_cast<_xCounter*>(widget));
    }
    else if (params[0] != 0.0f)
    {
        zUIQuorvaliansWarpDirect((u32)params[0]);
    }
    else
    {
        // Running rumbles are stopped before returning to the start menu; the other warps leave
        // them alone.
        xRumble::Manager::Get()->Reset();
        zUIQuorvaliansWarp(SCENE_ID_MNU_START);
    }
}

#ifdef X_DEBUG
// An event log line as the assertion shows it: each object by its asset
// name and id, without the " addr XXXXXXXX" part, since a memory address
// means nothing to the level author and differs from run to run.
size_t WithoutAddresses(const char* line, char* out, size_t room)
{
    static constexpr char kAddr[] = " addr ";
    size_t n = 0;
    const char* p = line;
    while (*p && n + 1 < room)
    {
        // The part is dropped only when hexadecimal digits follow: "Door addr 80AB12 on" becomes
        // "Door on", while " addr " in front of other text is copied like the rest.
        if (std::strncmp(p, kAddr, sizeof(kAddr) - 1) == 0)
        {
            const char* q = p + sizeof(kAddr) - 1;
            while (std::isxdigit((unsigned char)*q))
            {
                q++;
            }
            if (q != p + sizeof(kAddr) - 1)
            {
                p = q;
                continue;
            }
        }
        out[n++] = *p++;
    }
    out[n] = '\0';
    return n;
}
#endif

// Raises an assertion that carries the events that led here (a level's
// way of stopping a launcher run at a point it should never reach).
void DispatcherAssert()
{
#ifdef X_DEBUG
    constexpr size_t k_MessageSize = 512;
    char message[k_MessageSize];
    message[0] = '\0';
    const s32 newest = k_ZEVENT_LOG_LINES - 1;
    char lines[k_ZEVENT_LOG_LINES][k_ZEVENT_LOG_LINE_SIZE];
    size_t lengths[k_ZEVENT_LOG_LINES];
    for (s32 i = 0; i < k_ZEVENT_LOG_LINES; i++)
    {
        char line[k_ZEVENT_LOG_LINE_SIZE];
        // The length is bounded by the line size, so an entry without a terminator cannot lead the
        // copy past its end.
        const size_t len = strnlen(zEventLogBuf[i], k_ZEVENT_LOG_LINE_SIZE - 1);
        std::memcpy(line, zEventLogBuf[i], len);
        line[len] = '\0';
        lengths[i] = WithoutAddresses(line, lines[i], sizeof(lines[i]));
    }
    s32 idx = newest;
    size_t total = 0;
    // Walks back from the newest line until the collected lengths would fill the message. With
    // lines of 100 characters it counts six, reaching 600. Dropping the newest leaves five to
    // print, 500 of the 511 characters available.
    while (total < k_MessageSize - 1 && idx > 0)
    {
        total += lengths[idx];
        idx--;
    }
    // The lines after the one the walk stopped at, without the newest (the
    // assertion event itself); cut at the message's end.
    size_t used = 0;
    // Copies oldest first so the message reads in the order of events. If it runs out of room, the
    // cut falls on the later lines.
    for (s32 i = idx + 1; i < newest && used < k_MessageSize - 1; i++)
    {
        const size_t len = lengths[i];
        const size_t n = len < k_MessageSize - 1 - used ? len : k_MessageSize - 1 - used;
        std::memcpy(message + used, lines[i], n);
        used += n;
    }
    message[used] = '\0';
    if (globals.fromLauncher)
    {
        // The log text is passed as an argument, not as the format, because asset names could
        // contain percent signs.
        xASSERTMSG(0, "%s", message);
    }
#endif
}
} // namespace

// The dispatcher's event vocabulary: most events are one call into a
// game-wide service; the checkpoint, movie, warp and assertion events carry
// their own logic.
s32 ZDSP_elcb_event(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID)
{
    // An event without a receiver counts as handled, as do unknown events below: the result is 1
    // on every path.
    if (to == nullptr)
    {
        return 1;
    }
    st_ZDISPATCH_DATA* dsp = ReceiverIsDispatcher(to) ? static_cast<st_ZDISPATCH_DATA*>(to) : nullptr;
    // Links and scripts always pass four parameters; a direct send without
    // them reads zeros.
    static const f32 k_noParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const f32* p = toParam != nullptr ? toParam : k_noParams;
    xBase* widget = toParamWidget;

    switch (toEvent)
    {
    case eEventDebugReset:
    case eEventReset:
        if (dsp != nullptr)
        {
            ZDSP_instReset(dsp, globals.sceneCur);
        }
        break;
    case eEventSceneBegin:
    case eEventSceneEnd:
    case eEventRoomBegin:
    case eEventRoomEnd:
    case eEventNPCPlayAnim:
        break;
    case eEventEnable:
    case eEventCookingMinigameStart:
        zMiniME::StartMinigame(toParamWidgetID, (u32)p[0], p);
        break;
    case eEventDispatcher_PadCfg_PresetA:
    case eEventDispatcher_PadCfg_PresetB:
    case eEventDispatcher_PadCfg_PresetC:
    case eEventDispatcher_PadCfg_PresetD:
        // The offset from PresetA becomes the configuration number, 0 to 3. This depends on the
        // four event ids staying consecutive and in this order.
        ZDSP_injectCmd(dsp, ZDSP_CMD_CTRL_CFGSET, (s32)(toEvent - eEventDispatcher_PadCfg_PresetA));
        break;
    case eEventDispatcher_PadVibrateOn_P1:
        PadVibrateOn(dsp, 0, widget);
        break;
    case eEventDispatcher_PadVibrateOn_P2:
        PadVibrateOn(dsp, 1, widget);
        break;
    case eEventDispatcher_PadVibrateOff_P1:
        ZDSP_injectCmd(dsp, ZDSP_CMD_CTRL_VIBE_P1_SET, 0);
        break;
    case eEventDispatcher_PadVibrateOff_P2:
        ZDSP_injectCmd(dsp, ZDSP_CMD_CTRL_VIBE_P2_SET, 0);
        break;
    case eEventDispatcher_SoundMono:
        ZDSP_injectCmd(dsp, ZDSP_CMD_SNDMOD_SET, 0);
        break;
    case eEventDispatcher_SoundStereo:
        ZDSP_injectCmd(dsp, ZDSP_CMD_SNDMOD_SET, 1);
        break;
    case eEventDispatcher_SoundMasterIncrease:
        ZDSP_injectCmd(dsp, ZDSP_CMD_SNDVOL_INCR);
        break;
    case eEventDispatcher_SoundMasterDecrease:
        ZDSP_injectCmd(dsp, ZDSP_CMD_SNDVOL_DECR);
        break;
    case eEventDispatcher_SoundMusicIncrease:
        ZDSP_injectCmd(dsp, ZDSP_CMD_MUSVOL_INCR);
        break;
    case eEventDispatcher_SoundMusicDecrease:
        ZDSP_injectCmd(dsp, ZDSP_CMD_MUSVOL_DECR);
        break;
    case eEventDispatcher_SoundSFXIncrease:
        ZDSP_injectCmd(dsp, ZDSP_CMD_SFXVOL_INCR);
        break;
    case eEventDispatcher_SoundSFXDecrease:
        ZDSP_injectCmd(dsp, ZDSP_CMD_SFXVOL_DECR);
        break;
    case eEventDispatcher_SubtitlesOn:
        ZDSP_injectCmd(dsp, ZDSP_CMD_CTRL_SUBTSET, 1);
        break;
    case eEventDispatcher_SubtitlesOff:
        ZDSP_injectCmd(dsp, ZDSP_CMD_CTRL_SUBTSET, 0);
        break;
    case eEventDispatcher_SetSoundEffect:
    {
        s32 effect = 0;
        // On a bad parameter the current sound effect stays as it is, since EnumParam has already
        // reported the problem.
        if (EnumParam(p[0], xSndEffect_NONE, xSndEffect_CAVE, "sound effect", &effect))
        {
            xSndMgrSetEffect((xSndEffect)effect);
        }
        break;
    }
    case eEventDispatcher_SetIntroState_Sony:
    case eEventDispatcher_SetIntroState_Publisher:
    case eEventDispatcher_SetIntroState_Developer:
    case eEventDispatcher_SetIntroState_License:
    case eEventDispatcher_SetIntroState_Count:
    case eEventDispatcher_SetTitleState_Start:
    case eEventDispatcher_SetTitleState_Attract:
    case eEventDispatcher_SetTitleState_Count:
    case eEventDispatcher_SetLoadState_SelectMemCard:
    case eEventDispatcher_SetLoadState_SelectSlot:
    case eEventDispatcher_SetLoadState_Loading:
    case eEventDispatcher_SetLoadState_Count:
    case eEventDispatcher_SetOptionsState_Options:
    case eEventDispatcher_SetOptionsState_Count:
    case eEventDispatcher_SetSaveState_SelectMemCard:
    case eEventDispatcher_SetSaveState_SelectSlot:
    case eEventDispatcher_SetSaveState_Saving:
    case eEventDispatcher_SetSaveState_Count:
    case eEventDispatcher_SetPauseState_Pause:
    case eEventDispatcher_SetPauseState_Options:
    case eEventDispatcher_SetPauseState_Count:
    case eEventDispatcher_SetGameState_Play:
    case eEventDispatcher_SetGameState_LoseChance:
    case eEventDispatcher_SetGameState_GameOver:
    case eEventDispatcher_SetGameState_SceneSwitch:
    case eEventDispatcher_SetGameState_Dead:
    case eEventDispatcher_GameState_Exit:
    case eEventDispatcher_SetGameState_Exit:
        zGameStateSwitchEvent((s32)toEvent);
        break;
    case eEventDispatcher_SetGameState_FirstTime:
        // Auto-save is switched off before the state change, so code run by the switch already
        // sees it off.
        globals.autoSaveFeature = 0;
        zGameStateSwitchEvent((s32)toEvent);
        break;
    case eEventDispatcher_DisableAutoSave:
        globals.autoSaveFeature = 0;
        break;
    case eEventAutoSave:
        // The event is a request: after eEventDispatcher_DisableAutoSave or the first-time state
        // has cleared the flag, it does nothing.
        if (globals.autoSaveFeature)
        {
            zSaveLoad_TriggerAutoSave();
        }
        break;
    case eEventDispatcher_SLBack:
    case eEventDispatcher_SLCancel:
    case eEventDispatcher_SLRetry:
    case eEventDispatcher_SLSelectCard:
    case eEventDispatcher_SLSelectSlot:
    case eEventDispatcher_SLOkay:
    case eEventDispatcher_SLContinue:
    case eEventDispatcher_UserSelectYes:
    case eEventDispatcher_UserSelectNo:
    case eEventDispatcher_UserSelectBack:
    case eEventDispatcher_UserSelectionReset:
    case eEventDispatcher_LoadSavePromptDead:
    case eEventDispatcher_PromptExiting:
    case eEventDispatcher_PromptForceExit:
        zSaveLoad_DispatchCB(toEvent, p);
        break;
    case eEventDispatcher_PauseGame_Safe:
        // The safe form asks first and drops the request when pausing is not possible; it is not
        // kept for later. The plain form below pauses without asking.
        if (zGameOkToPause())
        {
            zGamePause();
        }
        break;
    case eEventDispatcher_PauseGame:
        zGamePause();
        break;
    case eEventDispatcher_SetPauseType:
    {
        s32 type = 0;
        if (EnumParam(p[0], PAUSE_NORMAL, PAUSE_MAINMENU, "pause type", &type))
        {
            zUIQuorvaliansSetPauseType((ePauseType)type);
        }
        break;
    }
    case eEventDispatcher_StoreCheckPoint:
        StoreCheckPoint(dsp, from, widget, toParamWidgetID);
        break;
    case eEventDispatcher_ShowHud:
        zHud::show();
        break;
    case eEventDispatcher_HideHud:
        zHud::hide();
        break;
    case eEventDispatcher_FadeOut:
    {
        const xColor_tag clear = {0, 0, 0, 0};
        const xColor_tag black = {0, 0, 0, 255};
        xScrFxFade(&clear, &black, p[0], 1);
        break;
    }
    case eEventPlayMovie:
        PlayMovie(p);
        break;
    case eEventMusicNewSong:
        zMusicNewSongEvent(p, toParamWidgetID);
        break;
    case eEventMusicTempSong:
        zMusicTempSongEvent(p, toParamWidgetID);
        break;
    case eEventMusicTempSongStop:
        zMusicTempSongStopEvent();
        break;
    case eEventDispatcherScreenAdjustON:
        zSceneEnableScreenAdj(1);
        zSceneSetOldScreenAdj();
        break;
    case eEventDispatcherScreenAdjustOFF:
        zSceneEnableScreenAdj(0);
        break;
    case eEventCameraFXShake:
        xCameraFXShake(p[0], p[1], p[2], p[3], 0.0f, nullptr, nullptr, false);
        break;
    case eEventCreditsStart:
    {
        // The roll is the raw credits asset the link names; anything else
        // named there is refused by the roll with its message.
        u32 size = 0;
        void* credits = xSTFindAssetOfType(toParamWidgetID, xFourCC("CRDT"), &size);
        // An id of 0 names no credits at all and is not reported here. In both cases the start
        // call still follows, with null data and size 0.
        if (credits == nullptr && toParamWidgetID != 0)
        {
            OSReport("dispatcher: credits 0x%08X is no credits asset\n", toParamWidgetID);
        }
        xCMstart(static_cast<xCreditsData*>(credits), size, p[0], to);
        break;
    }
    case eEventCreditsStop:
        xCMstop();
        break;
    case eEventCreditsSetDest:
        xCMsetDest(p[0], p[1], p[2], p[3]);
        break;
    case eEventWarpSetWorld:
        WarpSetWorld(p);
        break;
    case eEventWarpSetTask:
        WarpSetTask(p);
        break;
    case eEventWarpGo:
        WarpGo(p, widget);
        break;
    case eEventDispatcherAssert:
        DispatcherAssert();
        break;
    case eEventSceneEnableDraw:
    {
        zScene* s = globals.sceneCur;
        // A scene that is about to be left stays dark.
        const bool leaving = s != nullptr && s->pendingPortal != nullptr && s->pendingPortal->passet != nullptr &&
                             s->pendingPortal->passet->sceneID != s->sceneID;
        if (!leaving)
        {
            // A pending portal that leads back into the same scene does not count as leaving, so
            // drawing is enabled then.
            zSceneEnableDrawing(s, true);
        }
        break;
    }
    case eEventSceneDisableDraw:
        zSceneEnableDrawing(globals.sceneCur, false);
        break;
    case eEventSetCameraStartOrientation:
        zCamSetStartOrientation(toParamWidgetID);
        break;
    case eEventHDRFade:
    {
        // A parameter of 0 is passed on as -1; other positive values are rounded to the nearest
        // whole number, so 127.6 becomes 128. To pass a real 0, a level has to use a small
        // fraction such as 0.25.
        const s32 glow = p[1] == 0.0f ? -1 : (s32)(p[1] + 0.5f);
        const s32 darken = p[2] == 0.0f ? -1 : (s32)(p[2] + 0.5f);
        xFXHighDynamicRangeSetBackground(glow, darken, p[0]);
        break;
    }
    case eEventForceSceneReset:
        zSceneReset();
        break;
    case eEventUIEnableHDR:
        zUIMgrEnableHDR(true);
        break;
    case eEventUIDisableHDR:
        zUIMgrEnableHDR(false);
        break;
    case eEventAllowAttractMode:
        zMenuAllowAtract(true);
        break;
    case eEventDisallowAttractMode:
        zMenuAllowAtract(false);
        break;
    case eEventUIXboxDemoExitToLauncher:
        if (GCN_DEMO_PARAM != 0)
        {
            ResetButton::ResetSystem();
        }
        break;
    case eEventOpenBonus:
        // The sign selects the action: -3 records movie 3 as played, while 3 opens bonus 3. Zero
        // counts as a bonus number.
        if (p[0] < 0.0f)
        {
            zUIQuorvaliansPlayedMovie((s32)-p[0]);
        }
        else
        {
            zUIQuorvaliansOpenBonus((s32)p[0]);
        }
        break;
    case eEventUIResetUnlockables:
        zUIQuorvaliansResetGame();
        break;
    case eEventUILock:
    case eEventUIUnlock:
    {
        xASSERTMSG(widget != nullptr, "Dispatcher event UILock/UIUnlock expects a UI element as a parameter");
        // Only a UI element has the lock; anything else is left alone.
        if (zUI* ui = zUIElementOf(widget))
        {
            ui->locked = toEvent == eEventUILock ? 1 : 0;
        }
        break;
    }
    case eEventSetActiveNavigationMesh:
    {
        const bool mesh = widget != nullptr && widget->baseType == eBaseTypeNavigationMesh;
        xASSERTMSG(mesh, "Dispatcher event SetActiveNavigationMesh expects a NavigationMesh type widget as a "
                         "parameter");
        // Only an object of the ring is a mesh record; a damaged asset may
        // claim the type for something else.
        if (mesh && zNavigationMesh::InRing(widget))
        {
            static_cast<zNavigationMesh*>(widget)->SetNavigationMeshActive();
        }
        break;
    }
    case eEventCameraFocusOnAI:
        globals.cameraAIFocus = 1;
        break;
    case eEventCameraFocusOnAIReset:
        globals.cameraAIFocus = 0;
        break;
    case eEventCameraYTrackingOn:
        zCamSetYTracking(true);
        break;
    case eEventCameraYTrackingReset:
        zCamSetYTracking(false);
        break;
    case eEventMiniGameSetPlayerCount:
    {
        const bool counter = widget != nullptr && widget->baseType == eBaseTypeCounter;
        xASSERTMSG(counter, "Dispatcher event MiniGameSetPlayerCount expects a counter as a parameter");
        // The manager pointer may be null, in which case the player count is dropped.
        if (counter && globals.mgManager != nullptr)
        {
            globals.mgManager->SetUserSetPlayerCount(static_cast<_xCounter*>(widget)->count);
        }
        break;
    }
    case eEventMiniGameReset:
        // The scene is reset first and the mini-game manager after it, if there is one. Without a
        // manager the event acts like eEventForceSceneReset.
        zSceneReset();
        if (globals.mgManager != nullptr)
        {
            globals.mgManager->Reset();
        }
        break;
    default:
        // Logged at the verbose debug level, not as a warning.
        DBprintf(DBML_VDBG, "ZDSP: Unknown event %d\n", (int)toEvent);
        break;
    }
    return 1;
}

// Counts the command names up to the closing null and compares the count with ZDSP_CMD_NOMORE. A
// command added to the enumeration without a name, or the reverse, shows up here at start-up
// instead of as a wrong name in the log.
void zDispatcher_Startup()
{
    s32 i = 0;
    while (g_zdsp_cmdstrz[i] != nullptr)
    {
        i++;
        // The second limit stops the scan before it reads past the table's ZDSP_CMD_NOMORE + 1
        // entries if the closing null is not found.
        if (i >= ZDSP_LOOP_SAFETY || i > ZDSP_CMD_NOMORE)
        {
            break;
        }
    }
    xVALIDATE(i < ZDSP_LOOP_SAFETY);
    if (i != ZDSP_CMD_NOMORE)
    {
        DBprintf(DBML_WARN, "ZDSP: ERROR - Command ID/strings out of sync\n");
    }
    // The assertion prints its condition as written here.
    // clang-format off
    xVALIDATE(i==ZDSP_CMD_NOMORE);
    // clang-format on
}

void zDispatcher_Shutdown()
{
}

// Tells a real pointer asset from any other asset that is merely large enough. The type hash, the
// version and a base type of 0 must all match.
bool pointer_asset::valid() const
{
    return head.base.baseType == 0 && head.version == VERSION && head.type == xStrHash(type_name());
}

void zDispatcherRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("DPAT"), s_dispatcherSchema);
    // Pointer assets: position, yaw, pitch, roll after the dynamic head.
    static const xPKRSchemaStep s_pointerSchema[] = {xPKRS_F32(6), xPKRS_Links(), xPKRS_End()};
    // Registered under the same type-name hash that pointer_asset::valid() compares, so the layout
    // and the check refer to one kind of asset.
    xPKRSchemaRegisterDyn(xStrHash(pointer_asset::type_name()), s_pointerSchema);
}
