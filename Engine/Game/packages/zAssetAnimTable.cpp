/*
 * Turns a big-endian animation table asset into a live xAnimTable. ATBL_Read passes the data to
 * ATBL_ReadWith, which has Check validate every count, offset and index before anything is built,
 * then loads raw animations, groups them into files, builds the state machine and attaches files,
 * speeds, root motion and effects. DefaultConstruct picks the state machine by hash, from a named
 * constructor or from a brain type. ATBL_Init must run before the first read, since named
 * constructors are matched by hashes it fills in. The debug-state counter and the report-once flag
 * are shared by all tables until ATBL_ResetDebugStates.
 */
#include "zAssetAnimTable.h"
#include "zHumanVehiclePlayer.h"
#include "zMibBallPlayer.h"
#include "zMiniGameMibOnBallPlayer.h"
#include "zMiniGameRizidariziPlayer.h"
#include "zMiniGameGrapeStomperPlayer.h"
#include "zMiniGameAvoidTheStuffPlayer.h"
#include "zNiloPlayer.h"
#include "zLaunch.h"
#include "zSpringboard.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xMorph.h"
#include "xOutput.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "zNPC.h"
#include "xString.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zNPCManager.h"
#include "zNPCMgr.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
// The hash stays 0 until ATBL_Init computes it from the name; DefaultConstruct compares against
// the hash alone.
struct NamedConstructor
{
    const char* name;
    xAnimTable* (*constructor)();
    u32 hash;
};

// Named constructors of the props that build their own tables.
NamedConstructor animTable[] = {
    {"Springboard", zSpringboard::CreateAnimTable, 0},
    {"zLaunch_AnimTable", zLaunch::CreateAnimTable, 0},
};

// A hash of 0 means not computed yet; GetBrainType fills it on first use.
struct BrainEntry
{
    const char* name;
    eBrainType type;
    u32 hash;
};

BrainEntry g_brainTable[] = {
    {"NPC_TYPE_UNKNOWN", eBrainType_Unknown, 0},
    {"NPC_TYPE_THIEF", eBrainType_NPC_Thief, 0},
    {"NPC_TYPE_CHEF", eBrainType_NPC_Chef, 0},
    {"NPC_TYPE_ALARMER", eBrainType_NPC_Alarmer, 0},
    {"NPC_TYPE_WAITER", eBrainType_NPC_Waiter, 0},
    {"NPC_TYPE_STIRRINGPLAYER", eBrainType_CMG_StirringPlayer, 0},
    {"NPC_TYPE_STIRRINGNILO", eBrainType_CMG_StirringNilo, 0},
    {"NPC_TYPE_LEFTARM", eBrainType_CMG_LeftArm, 0},
    {"NPC_TYPE_RIGHTARM", eBrainType_CMG_RightArm, 0},
    {"NPC_TYPE_POURNSWIRL", eBrainType_CMG_PourNSwirl, 0},
    {"NPC_TYPE_SPRINGBOARD", eBrainType_NPC_SpringBoard, 0},
    {"NPC_TYPE_CONTEXTSENSITIVE", eBrainType_NPC_ContextSensitive, 0},
    {"NPC_TYPE_ANIMVIEWER", eBrainType_NPC_AnimViewer, 0},
    {"NPC_TYPE_SWARM_OWL", eBrainType_NPC_SwarmOwl, 0},
    {"NPC_TYPE_SIMPLETON", eBrainType_NPC_Simpleton, 0},
#ifdef X_BRANCH
    {"NPC_TYPE_INSTAKILL", eBrainType_NPC_InstaKill, 0},
#endif
    {"PLAYER_TYPE_NILO", eBrainType_Player_Nilo, 0},
    {"PLAYER_TYPE_HUMAN_VEHICLE", eBrainType_Player_HumanVehicle, 0},
    {"PLAYER_TYPE_MIBBALL", eBrainType_Player_Mibball, 0},
    {"PLAYER_TYPE_MG2_MIBONBALL", eBrainType_Player_MG2_MibOnball, 0},
    {"PLAYER_TYPE_MG3_RIZIDARIZI", eBrainType_Player_MG3_Rizidarizi, 0},
    {"PLAYER_TYPE_MG4_STOMPER", eBrainType_Player_MG4_GrapeStomper, 0},
    {"PLAYER_TYPE_MG5_CONGALINE", eBrainType_Player_MG5_CongaLine, 0},
    {"PLAYER_TYPE_MG6_AVOIDTHESTUFF", eBrainType_Player_MG6_AvoidTheStuff, 0},
};

// Indexed by the effect type byte of the asset: 0 does nothing, 1 and 2 both play sounds. Adding
// an entry widens the accepted range through kEffectTypes.
xAnimEffectCallback const effectFuncList[] = {dummyEffectCB, soundEffectCB, soundEffectCB};
constexpr u32 kEffectTypes = sizeof(effectFuncList) / sizeof(effectFuncList[0]);

// The size a read table reports for its asset (the table record's size on
// the original hardware).
constexpr u32 kAnimTableRecordSize = 24;
constexpr u32 kMaxPlayers = 4;
// Two digits at most: "Debug99" and its terminator fill exactly the 8 bytes AddDebugState
// allocates for a name.
constexpr u32 kMaxDebugStates = 99;
// Counts across tables, which keeps generated state names distinct until the reset.
u32 sDebugNum = 0;
bool sNoBrainReported = false;

u32 BE32(const u8* p)
{
    // Assembled byte by byte, so the result depends neither on host byte order nor on alignment:
    // 00 00 01 02 gives 258.
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
u16 BE16(const u8* p)
{
    return u16((u32(p[0]) << 8) | u32(p[1]));
}
f32 BEF32(const u8* p)
{
    const u32 v = BE32(p);
    f32 f;
    // Copies the bits unchanged; a cast would convert the integer's value instead.
    std::memcpy(&f, &v, 4);
    return f;
}

const char* AssetName(u32 aid)
{
    const char* n = xSTAssetName(aid);
    // Gives a printable text for ids without a name, since the result goes straight into %s.
    return n ? n : "<unknown>";
}

// Offsets of the records, once the asset is known to hold them.
struct Layout
{
    // Points into the asset without owning it, so a Layout is valid only as long as that data. The
    // raw ids, files and states follow the header back to back: with 2 raws and 1 file, State(0)
    // lies 8 bytes plus one file record after the header.
    const u8* data;
    u32 size;
    u32 numRaw, numFiles, numStates, construct;
    const u8* Raw(u32 i) const { return data + ATBL_HEADER_SIZE + 4 * i; }
    const u8* File(u32 i) const { return data + ATBL_HEADER_SIZE + 4 * numRaw + ATBL_FILE_SIZE * i; }
    const u8* State(u32 i) const
    {
        return data + ATBL_HEADER_SIZE + 4 * numRaw + ATBL_FILE_SIZE * numFiles + ATBL_STATE_SIZE * i;
    }
};

// Reports the reason and returns false, so a check can fail with a single return. The reason is a
// format string taking up to two unsigned values, and text beyond 159 characters is cut.
bool Refuse(u32 aid, const char* why, u32 a = 0, u32 b = 0)
{
    char msg[160];
    std::snprintf(msg, sizeof(msg), why, a, b);
    xFAIL("ATBL %s (0x%08x) refused: %s", AssetName(aid), aid, msg);
    return false;
}

// Every count, offset and index checked against the asset.
bool Check(u32 aid, const u8* data, u32 size, Layout* out)
{
    // The header must fit before the counts can be read from it.
    if (!data || size < ATBL_HEADER_SIZE)
    {
        return Refuse(aid, "%u bytes is too small for its header", size);
    }
    Layout l{data,
             size,
             BE32(data + offsetof(xAnimAssetTable, NumRaw)),
             BE32(data + offsetof(xAnimAssetTable, NumFiles)),
             BE32(data + offsetof(xAnimAssetTable, NumStates)),
             BE32(data + offsetof(xAnimAssetTable, ConstructFunc))};
    // Summed in 64 bits because the counts come straight from the asset: 0x40000000 raws of 4
    // bytes would wrap to 0 in 32 bits and pass the test.
    const u64 end =
        u64(ATBL_HEADER_SIZE) + 4ull * l.numRaw + u64(ATBL_FILE_SIZE) * l.numFiles + u64(ATBL_STATE_SIZE) * l.numStates;
    if (end > size)
    {
        return Refuse(aid, "its records run past its %u bytes", size);
    }
    // Every file needs at least one raw animation to point at, and missing ones are replaced by
    // one that was found.
    if (l.numRaw == 0)
    {
        return Refuse(aid, "it lists no raw animation");
    }
    for (u32 i = 0; i < l.numFiles; i++)
    {
        const u8* f = l.File(i);
        const u32 x = BE16(f + offsetof(xAnimAssetFile, NumAnims[0]));
        const u32 y = BE16(f + offsetof(xAnimAssetFile, NumAnims[1]));
        const u32 off = BE32(f + offsetof(xAnimAssetFile, RawData));
        // Both sides are kept within 1 to 255, so x * y is at most 65025 and cannot overflow.
        if (x == 0 || y == 0 || x > 255 || y > 255)
        {
            return Refuse(aid, "file %u has a %u-wide raw grid", i, x * y);
        }
        // Widened to 64 bits so that an offset near the top of the 32-bit range cannot wrap round
        // to a small end.
        if (u64(off) + 4ull * x * y > size)
        {
            return Refuse(aid, "raw indices of file %u lie outside the asset (offset 0x%x)", i, off);
        }
        for (u32 k = 0; k < x * y; k++)
        {
            const u32 index = BE32(data + off + 4 * k);
            // ATBL_ReadWith later uses these indices on its raw array without testing them again.
            if (index >= l.numRaw)
            {
                return Refuse(aid, "file %u names raw %u", i, index);
            }
        }
    }
    for (u32 i = 0; i < l.numStates; i++)
    {
        const u8* s = l.State(i);
        const u32 fileIndex = BE32(s + offsetof(xAnimAssetState, FileIndex));
        const u32 effectCount = BE32(s + offsetof(xAnimAssetState, EffectCount));
        const u32 effectOffset = BE32(s + offsetof(xAnimAssetState, EffectOffset));
        const u32 subStateID = BE32(s + offsetof(xAnimAssetState, SubStateID));
        const u32 subStateCount = BE32(s + offsetof(xAnimAssetState, SubStateCount));
        // Also refuses any state when the table has no files, as no index is then below the count.
        if (fileIndex >= l.numFiles)
        {
            return Refuse(aid, "state %u plays file %u", i, fileIndex);
        }
        // The count matters only when a sub-state id is given; with id 0 it is not checked.
        if (subStateID && (subStateCount == 0 || subStateCount > l.numStates))
        {
            return Refuse(aid, "state %u has %u sub-states", i, subStateCount);
        }
        // Effects vary in length, so they must be walked one by one. Each header has to fit before
        // its user data size is read, and that size then leads to the next header: with 4 bytes of
        // data, the next one starts ATBL_EFFECT_SIZE + 4 further on.
        u64 pos = effectOffset;
        for (u32 k = 0; k < effectCount; k++)
        {
            if (pos + ATBL_EFFECT_SIZE > size)
            {
                return Refuse(aid, "effects of state %u lie outside the asset (offset 0x%x)", i, effectOffset);
            }
            pos += ATBL_EFFECT_SIZE + u64(BE32(data + pos + offsetof(xAnimAssetEffect, UserDataSize)));
            if (pos > size)
            {
                return Refuse(aid, "effect data of state %u runs past the asset", i);
            }
        }
    }
    *out = l;
    return true;
}

} // namespace

// Lookup handed to xMorphSeqSetup. The type is compared on the directory node first, so an asset
// that has the right id but another type counts as not found.
void* FindAssetCB(u32 id, const char*, u32 type, u32* size)
{
    st_PACKER_ATOC_NODE* node = xSTFindAssetNode(id);
    if (!node || node->asstype != type)
    {
        return nullptr;
    }
    return xSTFindAsset(id, size);
}

namespace
{
xAnimTable* Anim_ATBL_getTable(xAnimTable* (*constructor)())
{
    xAnimTable* table = constructor ? constructor() : nullptr;
    xASSERTMSG(table, "Anim_ATBL_getTable: no table");
    return table;
}

// The state machine by the asset's constructor hash: a named constructor,
// or the brain type's player or NPC table.
xAnimTable* DefaultConstruct(u32 constructFunc, u32 aid)
{
    // A zero hash is reported but not refused here; it goes on to the brain lookup like any hash
    // without a named constructor.
    if (constructFunc == 0)
    {
        xFAIL("Using old-style function list in Quorvalians!");
    }
    else
    {
        for (const NamedConstructor& c : animTable)
        {
            if (c.hash == constructFunc)
            {
                return Anim_ATBL_getTable(c.constructor);
            }
        }
    }
    const eBrainType brain = GetBrainType(constructFunc, aid);
    // Reported once until ATBL_ResetDebugStates; the unknown brain still takes the default case
    // below.
    if (brain == eBrainType_Unknown && !sNoBrainReported)
    {
        sNoBrainReported = true;
        xFAIL("ATBL %s has no associated brain!", AssetName(aid));
    }
    switch (brain)
    {
    case eBrainType_Player_Nilo:
    case eBrainType_Player_HumanVehicle:
    case eBrainType_Player_Mibball:
    case eBrainType_Player_MG2_MibOnball:
    case eBrainType_Player_MG3_Rizidarizi:
    case eBrainType_Player_MG4_GrapeStomper:
    case eBrainType_Player_MG6_AvoidTheStuff:
        // Tested before any player is created. A null result makes ATBL_ReadWith give up on the
        // whole asset.
        if (u32(globals.players.size()) >= kMaxPlayers)
        {
            xFAIL("ATBL %s: the player list holds %u players already; %s refused", AssetName(aid), kMaxPlayers,
                  GetBrainName(brain));
            return nullptr;
        }
        if (brain == eBrainType_Player_Nilo)
        {
            return zNiloPlayerCreate(brain);
        }
        if (brain == eBrainType_Player_HumanVehicle)
        {
            return zHumanVehiclePlayerCreate(brain);
        }
        if (brain == eBrainType_Player_Mibball)
        {
            return zMibBallPlayerCreate(brain);
        }
        if (brain == eBrainType_Player_MG2_MibOnball)
        {
            return zMiniGameMibOnBallPlayerCreate(brain);
        }
        if (brain == eBrainType_Player_MG3_Rizidarizi)
        {
            return zMiniGameRizidariziPlayerCreate(brain);
        }
        if (brain == eBrainType_Player_MG4_GrapeStomper)
        {
            return zMiniGameGrapeStomperPlayerCreate(brain);
        }
        return zMiniGameAvoidTheStuffPlayerCreate(brain);
    default:
        // The behaviour NPCs build the tables of the brains only they own.
        if (xAnimTable* own = zNPCMgr_CreateAnimTable(brain))
        {
            // A table from here returns at once and is not passed to the sharing call below.
            return own;
        }
        {
            // Brains without a table of their own get the manager's, which is then shared with the
            // behaviour NPCs under the same brain.
            xAnimTable* table = zNPCManagerCreateAnimTable(brain);
            zNPCMgr_ShareAnimTable(brain, table);
            return table;
        }
    }
}

// Keeps an animation whose state id the table does not know, by making a numbered state for it.
// Returns null when the numbers run out or the name cannot be allocated, and the file is then
// attached to no state.
xAnimState* AddDebugState(xAnimTable* table, xAnimFile* file, u32 stateID, u32 fileIndex, u32 aid)
{
    xFAIL("The anim table '%s' has a state with ID 0x%08x (file index %i) that is unused. This is a waste in MASTER "
          "and can potentially cause problems in DEBUG and RELEASE. Please remove it. Thanks!",
          AssetName(aid), stateID, s32(fileIndex));
    xOutWarn("ANIM", "Unknown anim state - AnimTable '%s' StateID: 0x%08X (Idx: %d)\n",
             table->Name ? table->Name : "<name not available>", stateID, s32(fileIndex));
    xASSERTMSG(sDebugNum < kMaxDebugStates, "debugNum < 100");
    if (sDebugNum >= kMaxDebugStates)
    {
        return nullptr;
    }
    char* name = static_cast<char*>(xAnimAlloc(8));
    if (!name)
    {
        return nullptr;
    }
    // Incremented before use, so the first name is Debug01.
    std::snprintf(name, 8, "Debug%02u", ++sDebugNum);
    xAnimState* st = xAnimTableNewState(table, name, 0x20, 0x80000000, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                                        xAnimDefaultBeforeEnter, nullptr, nullptr);
    xAnimTransition* t =
        xAnimTableNewTransition(table, name, nullptr, nullptr, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, 0.2f, nullptr);
    if (t)
    {
        // Sends the debug state on to the first state in the table's list; the transition was
        // created without naming a destination.
        t->Dest = table->StateList;
    }
    if (st)
    {
        // Attached under the new state's own id, not the id from the asset, which the table has
        // just failed to find.
        xAnimTableAddFileID(table, file, st->ID, 0, 0);
    }
    return st;
}

// The file `entry` of the state a default transition leads to, for root
// motion towards the next state.
xAnimFile* NextFile(const xAnimState* st, const xAnimMultiFileEntry* entry)
{
    // Either link may be missing, as a state need not have a default transition; null then means
    // there is no next file.
    const xAnimState* dest = (st->Default && st->Default->T) ? st->Default->T->Dest : nullptr;
    if (!dest)
    {
        return nullptr;
    }
    // With several files on both sides, the one with the same entry id is the continuation. If
    // none matches, the answer is null rather than the destination's main file.
    if (entry && dest->MultiFile)
    {
        for (u32 i = 0; i < dest->MultiFile->Count; i++)
        {
            if (dest->MultiFile->Files[i].ID == entry->ID)
            {
                return dest->MultiFile->Files[i].File;
            }
        }
        return nullptr;
    }
    return dest->Data;
}

// Looks only at files flagged for extraction. It relies on the states' files being in place
// already, since NextFile reads those of the destination state as well.
void CalcPhysics(xAnimTable* table)
{
    for (xAnimState* st = table->StateList; st; st = st->Next)
    {
        // A state with a multi-file list is handled entry by entry, and its single Data file is
        // then not looked at.
        if (st->MultiFile)
        {
            for (u32 i = 0; i < st->MultiFile->Count; i++)
            {
                xAnimMultiFileEntry* e = &st->MultiFile->Files[i];
                if (e->File && (e->File->FileFlags & AnimFile_ExtractMask))
                {
                    xAnimCalcPhysicsData(e->File, NextFile(st, e));
                }
            }
        }
        else if (st->Data && (st->Data->FileFlags & AnimFile_ExtractMask))
        {
            xAnimCalcPhysicsData(st->Data, NextFile(st, nullptr));
        }
    }
}
} // namespace

void ATBL_Init()
{
    for (NamedConstructor& c : animTable)
    {
        c.hash = xStrHash(c.name);
    }
}

void ATBL_ResetDebugStates()
{
    // Numbering starts again at Debug01, so tables built before and after a reset can hold debug
    // states of the same name.
    sDebugNum = 0;
    sNoBrainReported = false;
}

eBrainType GetBrainType(u32 hash, u32 aid)
{
    for (BrainEntry& b : g_brainTable)
    {
        // Names are hashed as the search reaches them. A match ends the loop, leaving later
        // entries unhashed until a search gets that far.
        if (!b.hash)
        {
            b.hash = xStrHash(b.name);
        }
        if (b.hash == hash)
        {
            return b.type;
        }
    }
    xFAIL("Can't find brain for npc asset %s!", AssetName(aid));
    return eBrainType_Unknown;
}

const char* GetBrainName(eBrainType type)
{
    // Searches by type, so it works whether or not the hashes have been filled in.
    for (const BrainEntry& b : g_brainTable)
    {
        if (b.type == type)
        {
            return b.name;
        }
    }
    xFAIL("Can't find brain for npc type %d!", s32(type));
    // A printable text instead of null, as callers pass the result to %s.
    return "ERROR";
}

u32 dummyEffectCB(u32, xAnimActiveEffect*, xAnimSingle*, void*)
{
    return 0;
}

// Callback type 1 starts the sound and returns the play call's result; type 3 stops the one held
// in the active effect's SndHandle. Other types do nothing and return 0.
u32 soundEffectCB(u32 cbtype, xAnimActiveEffect* active, xAnimSingle*, void* object)
{
    if (!active || !active->Effect)
    {
        return 0;
    }
    xAnimEffect* e = active->Effect;
    if (cbtype == 1)
    {
        // Probability is a percentage: at 40, a draw of 40 or more stays silent, and at 0 nothing
        // plays.
        if (xrand_RandomChoice(100) >= e->Probability)
        {
            return 0;
        }
        // The sound group's id is the first word of the user data.
        u32 group = 0;
        // Already in host order, because ATBL_ReadWith converts the user data when it attaches the
        // effect.
        std::memcpy(&group, xAnimEffectUserData(e), sizeof(group));
        // A behaviour NPC plays through its own operation, which keeps its
        // voice; the effect's data carries one group, so one variant.
        if (zNPC::zNPCCommon* npc = zNPC::AsCommon(static_cast<xBase*>(object)))
        {
            const zNPC::zAnimFxSoundGroup g{group, 1};
            return npc->play_sound(&g);
        }
        return xSndMgrPlay(xSndMgrGetSoundGroup(group), 2048, nullptr, nullptr, static_cast<xEnt*>(object), nullptr,
                           nullptr);
    }
    if (cbtype == 3)
    {
        xSndMgrStop(active->SndHandle);
    }
    return 0;
}

// Builds the table in numbered steps whose order matters: files need the raws, states need the
// files, and root motion needs the states' final files. Returns null if the asset is refused,
// memory for the raws runs out, no raw is loaded, a grid is too large or the constructor gives no
// table.
xAnimTable* ATBL_ReadWith(u32 aid, const void* data, u32 size, ATBLConstructor construct)
{
    Layout l{};
    if (!Check(aid, static_cast<const u8*>(data), size, &l))
    {
        return nullptr;
    }

    // 1. Raw animations; missing ones stand in for by the first found.
    void** raws = static_cast<void**>(xAnimAlloc(u32(l.numRaw * sizeof(void*))));
    u32* rawSizes = static_cast<u32*>(xAnimAlloc(u32(l.numRaw * sizeof(u32))));
    if (!raws || !rawSizes)
    {
        return nullptr;
    }
    // The count itself, one past the last index, stands for "none found".
    u32 firstFound = l.numRaw;
    for (u32 i = 0; i < l.numRaw; i++)
    {
        raws[i] = xSTFindAsset(BE32(l.Raw(i)), &rawSizes[i]);
        if (raws[i] && firstFound == l.numRaw)
        {
            firstFound = i;
        }
    }
    xASSERTMSG(firstFound != l.numRaw, "There are no valid animations in this file");
    if (firstFound == l.numRaw)
    {
        Refuse(aid, "none of its %u raw animations is loaded", l.numRaw);
        return nullptr;
    }
    for (u32 i = 0; i < l.numRaw; i++)
    {
        if (!raws[i])
        {
            xOutWarn("ANIM", "Animation file not found on animtable id 0x%x\n", aid);
            raws[i] = raws[firstFound];
            // The size goes with the pointer, since the morph step below reads and binds the data
            // by that size.
            rawSizes[i] = rawSizes[firstFound];
        }
    }
    // 2. Morph sequences are bound to their models and targets.
    for (u32 i = 0; i < l.numRaw; i++)
    {
        u32 magic = 0;
        // Shorter data leaves the magic at 0 rather than reading past its end.
        if (rawSizes[i] >= 4)
        {
            std::memcpy(&magic, raws[i], 4);
        }
        if (magic == XANIM_MORPH_MAGIC)
        {
            xMorphSeqSetup(raws[i], rawSizes[i], FindAssetCB);
        }
    }

    // 3. Files.
    xAnimFile** files =
        l.numFiles ? static_cast<xAnimFile**>(xAnimAlloc(u32(l.numFiles * sizeof(xAnimFile*)))) : nullptr;
    // Scratch space refilled for each file. It holds 1024 pointers, so a 32 by 32 grid just fits,
    // while 255 by 255 gets through Check and is refused below.
    void* grid[1024];
    for (u32 i = 0; i < l.numFiles; i++)
    {
        const u8* f = l.File(i);
        const u32 flags = BE32(f + offsetof(xAnimAssetFile, FileFlags));
        const f32 duration = BEF32(f + offsetof(xAnimAssetFile, Duration));
        const f32 timeOffset = BEF32(f + offsetof(xAnimAssetFile, TimeOffset));
        const u32 x = BE16(f + offsetof(xAnimAssetFile, NumAnims[0]));
        const u32 y = BE16(f + offsetof(xAnimAssetFile, NumAnims[1]));
        const u32 off = BE32(f + offsetof(xAnimAssetFile, RawData));
        const s32 physics = s32(BE32(f + offsetof(xAnimAssetFile, Physics)));
        const s32 startPose = s32(BE32(f + offsetof(xAnimAssetFile, StartPose)));
        // Both fields are expected to be negative and are used for nothing beyond these
        // assertions.
        xASSERTMSG(physics < 0, "zaFile[i].Physics < 0");
        xASSERTMSG(startPose < 0, "zaFile[i].StartPose < 0");
        if (x * y > sizeof(grid) / sizeof(grid[0]))
        {
            Refuse(aid, "file %u has a grid of %u raw animations", i, x * y);
            return nullptr;
        }
        for (u32 k = 0; k < x * y; k++)
        {
            grid[k] = raws[BE32(l.data + off + 4 * k)];
        }
        const u32 firstIndex = BE32(l.data + off);
        // The file takes the asset id of the first raw in its grid, or 0 when that raw's index is
        // 256 or more.
        const u32 id = firstIndex < 256 ? BE32(l.Raw(firstIndex)) : 0;
        files[i] = xAnimFileNewBilinear(grid, "", id, flags, nullptr, x, y);
        // A negative offset means the asset sets no time range, and the file keeps the one it was
        // created with.
        if (files[i] && timeOffset >= 0.0f)
        {
            xAnimFileSetTime(files[i], duration, timeOffset);
        }
    }

    // 4, 5. The state machine.
    gxAnimUseGrowAlloc = 1;
    // The constructor runs with the grow flag raised, and the flag stays up through the steps that
    // add states and effects.
    xAnimTable* table = construct ? construct(l.construct, aid) : nullptr;
    if (!table)
    {
        // The flag is global, so it must be lowered on this early exit as well as at the end.
        gxAnimUseGrowAlloc = 0;
        xFAIL("ATBL %s: no animation table was built for it", AssetName(aid));
        return nullptr;
    }

    // 6. Files and speeds of the states.
    for (u32 i = 0; i < l.numStates; i++)
    {
        const u8* s = l.State(i);
        const u32 stateID = BE32(s + offsetof(xAnimAssetState, StateID));
        const u32 fileIndex = BE32(s + offsetof(xAnimAssetState, FileIndex));
        const f32 speed = BEF32(s + offsetof(xAnimAssetState, Speed));
        const u32 subStateID = BE32(s + offsetof(xAnimAssetState, SubStateID));
        const u32 subStateCount = BE32(s + offsetof(xAnimAssetState, SubStateCount));
        xAnimFile* file = files[fileIndex];
        // Null means the state machine has no state with this id; the animation then goes to a
        // debug state.
        xAnimState* st = xAnimTableAddFileID(table, file, stateID, subStateID, subStateCount);
        if (!st)
        {
            st = AddDebugState(table, file, stateID, fileIndex, aid);
        }
        xASSERTMSG(st, "You have something in the ini file that doesn't have a state defined for it");
        if (st)
        {
            // The asset's speed replaces the one the constructor gave the state.
            st->Speed = speed;
        }
    }

    // 7. Default file for states without one.
    xAnimFile* defaultFile = nullptr;
    // Takes the first file in list order, which depends on how the constructor ordered its states.
    // If no state has a file, nothing is filled in.
    for (xAnimState* st = table->StateList; st && !defaultFile; st = st->Next)
    {
        defaultFile = st->Data;
    }
    if (defaultFile)
    {
        for (xAnimState* st = table->StateList; st; st = st->Next)
        {
            if (!st->Data)
            {
                st->Data = defaultFile;
                // Marks the state as playing a borrowed file rather than one the asset assigned.
                st->UserFlags |= 0x40000000;
            }
        }
    }

    // 8. Root motion.
    CalcPhysics(table);

    // 9. Effects. User data is converted to host order word by word (it
    // holds sound group ids).
    for (u32 i = 0; i < l.numStates; i++)
    {
        const u8* s = l.State(i);
        const u32 effectCount = BE32(s + offsetof(xAnimAssetState, EffectCount));
        // The lookup uses the id from the asset, and is skipped when there are no effects. An id
        // the table still does not hold loses its effects here without a message.
        xAnimState* st =
            effectCount ? xAnimTableGetStateID(table, BE32(s + offsetof(xAnimAssetState, StateID))) : nullptr;
        if (!st)
        {
            continue;
        }
        u32 pos = BE32(s + offsetof(xAnimAssetState, EffectOffset));
        for (u32 k = 0; k < effectCount; k++)
        {
            const u8* e = l.data + pos;
            const f32 start = BEF32(e + offsetof(xAnimAssetEffect, StartTime));
            const f32 end = BEF32(e + offsetof(xAnimAssetEffect, EndTime));
            const u32 userSize = BE32(e + offsetof(xAnimAssetEffect, UserDataSize));
            const u8 flags = e[offsetof(xAnimAssetEffect, Flags)];
            const u8 type = e[offsetof(xAnimAssetEffect, EffectType)];
            const u8 probability = e[offsetof(xAnimAssetEffect, Probability)];
            // Moved on before the type is tested, so that leaving out an unknown effect still
            // lands on the next record.
            pos += ATBL_EFFECT_SIZE + userSize;
            if (type >= kEffectTypes)
            {
                xFAIL("ATBL %s: effect type %u of state 0x%08x is unknown; effect left out", AssetName(aid), u32(type),
                      st->ID);
                continue;
            }
            // userSize reserves room behind the effect for the data copied below.
            xAnimEffect* fx = xAnimStateNewEffect(st, flags, probability, start, end, effectFuncList[type], userSize);
            if (!fx)
            {
                continue;
            }
            u8* dst = static_cast<u8*>(xAnimEffectUserData(fx));
            const u8* src = e + ATBL_EFFECT_SIZE;
            u32 w = 0;
            // Whole words are byte-swapped as needed, and the remaining bytes are copied as they
            // are: 6 bytes make one converted word and 2 plain bytes.
            for (; w + 4 <= userSize; w += 4)
            {
                const u32 v = BE32(src + w);
                std::memcpy(dst + w, &v, 4);
            }
            std::memcpy(dst + w, src + w, userSize - w);
        }
    }

    // 10.
    gxAnimUseGrowAlloc = 0;
    return table;
}

void* ATBL_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    // The caller gets the built table in place of the raw asset data. On failure it gets null, and
    // the reported size stays that of the asset.
    xAnimTable* table = ATBL_ReadWith(aid, data, size, DefaultConstruct);
    if (outsize)
    {
        *outsize = table ? kAnimTableRecordSize : size;
    }
    return table;
}
