/*
 * Plays a scene's cutscenes through their managers: a preload event creates the cutscene and opens
 * its stream, updates step the load and then the playback, and the end destroys it, restores the
 * camera and players and sends the done event. globals.cmgr names the current manager and is set
 * only once the stream has opened. Between load and playback the hack rows are applied to the
 * loaded models, which must happen before the first playback step. The hidden-entities and effects
 * flags are shared by all managers, so the code relies on one cutscene at a time.
 */
#include "zCutsceneMgr.h"

#include "RpClump.h"
#include "iCamera.h"
#include "iFile.h"
#include "iSystem.h"
#include "iTRC.h"
#include "iTime.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xCamScreen.h"
#include "xParEmitter.h"
#include "xpkrschema.h"
#include "xScrFx.h"
#include "xSerial.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCineFX.h"
#include "zCutsceneLink.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMusic.h"
#include "zParEmitter.h"
#include "zPlayer.h"
#include "zScene.h"

#ifdef X_DEBUG
#include "xPad.h"
#include "xTRC.h"
#endif

// The last manager that received a preload while cutscenes were disabled.
zCutsceneMgr* DisabledCutsceneDoneMgr = nullptr;

namespace
{
// The state check_hide_entities last applied; it lets the walk over the scene run only when the
// state changes.
u8 ents_hidden = 0;
// Whether the cinematic effects found a table for the playing cutscene.
bool sEffectsActive = false;

// Borrowed from the caller of zCutsceneMgrSetHackTable and written to when a cutscene starts.
zCutsceneHack* sHackRows = nullptr;
u32 sHackCount = 0;

// Cutscene ids exempt from the demo builds' disabling (0: none is).
const u32 demoDisableHackTable[1] = {0};

const zCutsceneLink& Csn()
{
    return zCutsceneLinkGet();
}

// Publicity demos disable cutscenes whatever NoCutscenes says. E3 demos enter the exemption test
// only while NoCutscenes is 0; when it is set, the first line has already decided and no exemption
// applies.
bool CutscenesDisabled(const zCutsceneMgr* t)
{
    bool disabled = globals.NoCutscenes != 0;
    if (globals.demoType == zDT_PUBLICITY || (globals.demoType == zDT_E3 && !globals.NoCutscenes))
    {
        disabled = true;
        const u32 id = t && t->tasset ? t->tasset->cutsceneAssetID : 0;
        for (u32 exempt : demoDisableHackTable)
        {
            // An id of 0 is filler. Without this test, a manager with no asset, whose id is also
            // 0, would count as exempt.
            if (exempt != 0 && exempt == id)
            {
                disabled = false;
            }
        }
    }
    return disabled;
}

void EventAllPlayers(u32 event)
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            zEntEvent(static_cast<xBase*>(p), event);
        }
    }
}

void check_hide_entities()
{
    const u8 hidden = globals.cmgr != nullptr ? 1 : 0;
    if (hidden == ents_hidden)
    {
        return;
    }
    ents_hidden = hidden;
    zScene* s = globals.sceneCur;
    if (!s || !s->base)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        if (!b || !(b->baseFlags & k_XBASE_IS_ENTITY))
        {
            continue;
        }
        xEnt* ent = static_cast<xEnt*>(b);
        if (hidden)
        {
            if (b->baseFlags & k_XBASE_NOT_CUTSCENE_HIDDEN)
            {
                continue;
            }
            ent->flags |= XENT_FLAG_HIDDEN;
        }
        else
        {
            ent->flags &= (u8)~XENT_FLAG_HIDDEN;
        }
        // Runs after the flag has changed, so the entity's own hook sees the new state.
        if (ent->visUpdate)
        {
            ent->visUpdate(ent);
        }
    }
}

// The music and sounds the preload paused go back as they were.
void UndoPreloadPause(zCutsceneMgr* t)
{
    // Clearing the flag keeps a later end from unpausing the music a second time.
    if (t->pausedMusic)
    {
        zMusicUnpause();
        t->pausedMusic = 0;
    }
    xSndMgrCutscenePause(4, false, true);
}

// The end of a cutscene that played (or was stopped or skipped).
void EndCutscene(zCutsceneMgr* t, xScene* sc)
{
    const zCutsceneLink& link = Csn();
    // The effects are ended first, while the manager still holds its cutscene; after Destroy they
    // could no longer read it.
    if (sEffectsActive)
    {
        zCineFXCutsceneDone(sc, 0.0f, t);
        sEffectsActive = false;
    }
    link.Destroy(t->csn);
    zCutsceneMgrKillFX(t);
    t->csn = nullptr;
    globals.cmgr = nullptr;
    // A saved value of 0 means there was no screen at preload, so there is nothing to restore.
    if (globals.screen != nullptr && t->oldfov > 0.0f)
    {
        globals.screen->set_fov(t->oldfov);
    }
    if (t->pausedMusic)
    {
        zMusicUnpause();
    }
    EventAllPlayers(eEventControlOn);
    EventAllPlayers(eEventVisible);
    // Sent after the cutscene and globals.cmgr are cleared, so whatever answers the event finds no
    // cutscene current.
    zEntEvent(t, t, eEventDone);
    iCameraSetNearFarClip(0.0f, 0.0f);
}

#ifdef X_DEBUG
u32 PressedOfActivePad()
{
    s32 idx = 0;
    if (!xTRCPadFindFirst(idx, TRC_PadActive) || idx < 0 || idx >= k_XPAD_MAX)
    {
        return 0;
    }
    return mPad[idx].pressed;
}
#endif

// Finds the atomic after walk[0], using the address of walk itself as a mark for "take the next
// one". With atomics A, B, C and a start at A, the call for A sets the mark, and the call for B
// stores B and returns null, which stops the clump's walk.
RpAtomic* NextAtomicCB(RpAtomic* atomic, void* data)
{
    RpAtomic** walk = static_cast<RpAtomic**>(data);
    // walk[0]: the current atomic; walk[1]: the one after it, once found.
    if (walk[1] == reinterpret_cast<RpAtomic*>(walk))
    {
        walk[1] = atomic;
        return nullptr;
    }
    if (atomic == walk[0])
    {
        walk[1] = reinterpret_cast<RpAtomic*>(walk);
    }
    return atomic;
}

// The atomic that follows `atomic` in its clump's atomic order, or null.
RpAtomic* NextAtomic(RpAtomic* atomic)
{
    RpClump* clump = RpAtomicGetClump(atomic);
    if (!clump)
    {
        return nullptr;
    }
    RpAtomic* walk[2] = {atomic, nullptr};
    RpClumpForAllAtomics(clump, NextAtomicCB, walk);
    // A mark still in place means the start was the last atomic; it must not be returned as an
    // atomic.
    return walk[1] == reinterpret_cast<RpAtomic*>(walk) ? nullptr : walk[1];
}
} // namespace

u32 zCutsceneMgrGetHackTableSize()
{
    return sHackRows ? sHackCount : 0;
}

zCutsceneHack* zCutsceneMgrGetHackTableDataByIdx(u32 i)
{
    return sHackRows && i < sHackCount ? &sHackRows[i] : nullptr;
}

// Keeps the pointer, not a copy, so the rows must stay alive and writable. Null rows force the
// count to 0.
void zCutsceneMgrSetHackTable(zCutsceneHack* rows, u32 count)
{
    sHackRows = rows;
    sHackCount = rows ? count : 0;
}

// The steps must follow the layout of xCutsceneMgrAsset; the float count covers a start and an end
// time for each effect slot. The array is static because it is registered by address.
void zCutsceneMgrRegisterSchemas()
{
    static const xPKRSchemaStep s_csnmSchema[] = {
        xPKRS_BaseHead(),           xPKRS_U32(3),  xPKRS_U32(1), xPKRS_F32(2 * k_CSNM_FX_SLOTS),
        xPKRS_U32(k_CSNM_FX_SLOTS), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegister(xFourCC("CSNM"), s_csnmSchema);
}

void zCutsceneMgrInit(void* b, void* asset)
{
    zCutsceneMgrInit(static_cast<xBase*>(b), static_cast<xCutsceneMgrAsset*>(asset));
}

void zCutsceneMgrInit(xBase* b, xCutsceneMgrAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (!b || !asset)
    {
        return;
    }
    zCutsceneMgr* t = static_cast<zCutsceneMgr*>(b);
    xBaseInit(t, &asset->base);
    t->eventFunc = zCutsceneMgrEventCB;
    t->tasset = asset;
    t->csn = nullptr;
    t->stop = 0;
    t->oldfov = 0.0f;
    t->pausedMusic = 0;
    t->sendDoneForDisabledCutscene = 0;
    // The links lie directly behind the fixed part of the asset, so the size given here must be
    // that of the whole struct.
    t->link = asset->base.linkCount ? xBaseAssetLinks(asset, sizeof(xCutsceneMgrAsset)) : nullptr;
    ents_hidden = 0;
}

// Sends no done event and leaves globals.cmgr alone; the next zCutsceneMgrUpdate finds the
// cutscene gone, clears it and shows the entities.
void zCutsceneMgrReset(zCutsceneMgr* t)
{
    xASSERTMSG(t, "t");
    if (!t)
    {
        return;
    }
    xASSERTMSG(t->tasset, "t->tasset");
    if (t->tasset)
    {
        xBaseReset(t, &t->tasset->base);
    }
    if (t->csn)
    {
        Csn().Destroy(t->csn);
    }
    t->csn = nullptr;
    sEffectsActive = false;
    ents_hidden = 0;
}

// Writes nothing, so zCutsceneMgrLoad must read nothing either, or later objects would read from
// the wrong place.
void zCutsceneMgrSave(zCutsceneMgr*, xSerial* s)
{
    xASSERTMSG(s, "s");
}

void zCutsceneMgrLoad(zCutsceneMgr*, xSerial* s)
{
    xASSERTMSG(s, "s");
}

s32 zCutsceneMgrEventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    zCutsceneMgr* t = static_cast<zCutsceneMgr*>(to);
    if (CutscenesDisabled(t))
    {
        // Play and done are still sent so that events linked to them fire although nothing plays.
        // Neither is a preload, so handling them here sends nothing further.
        if (event == eEventPreload && t)
        {
            DisabledCutsceneDoneMgr = t;
            zEntEvent(t, t, eEventPlay);
            zEntEvent(t, t, eEventDone);
        }
        return 1;
    }
    xASSERTMSG(to, "to");
    xASSERTMSG(to && to->baseType == eBaseTypeCutsceneMgr, "to->baseType == eBaseTypeCutsceneMgr");
    if (!t || t->baseType != eBaseTypeCutsceneMgr)
    {
        return 1;
    }
    if (globals.PlaybackMode)
    {
        if (event == eEventPreload)
        {
            zEntEvent(t, t, eEventPlay);
            zEntEvent(t, t, eEventStop);
        }
        return 1;
    }

    switch (event)
    {
    // Only raises a flag. The update acts on it once the cutscene is ready, so a stop during
    // loading takes effect when the load completes.
    case eEventStop:
        t->stop = 1;
        break;
    case eEventReset:
    case eEventDebugReset:
        zCutsceneMgrReset(t);
        break;
    case eEventPreload:
    {
        t->pausedMusic = 1;
        zMusicPause();
        xSndMgrCutscenePause(4, true, true);
        xVALIDATE(globals.cmgr == nullptr, 1);
        t->stop = 0;
        const zCutsceneLink& link = Csn();
        t->csn = link.Create(t->tasset->cutsceneAssetID, t->tasset->uSubtitlesID);
        if (!t->csn)
        {
            // Nothing will play: what the preload paused goes back.
            UndoPreloadPause(t);
        }
        xVALIDATE(t->csn, 1);
        if (!link.LoadStart(t->csn))
        {
            xFAIL("CSN: 0x%08X Failed to start", t->tasset->cutsceneAssetID);
            // No read may be issued on a stream that did not open, so the
            // manager does not become current.
            link.Destroy(t->csn);
            t->csn = nullptr;
            UndoPreloadPause(t);
            return 1;
        }
        globals.cmgr = t;
        t->oldfov = globals.screen != nullptr ? globals.screen->fov : 0.0f;
        // In play, the preload blocks until playback starts, unless params[1] is 0; otherwise
        // loading continues over the normal updates.
        if (zGameStateGet() == eGameState_Play && (!params || params[1] != 0.0f))
        {
            iTime last = iTimeGet();
            f32 elapsed = 0.0f;
            // Until playback starts, or the cutscene ends without starting
            // (a stream that fails ends it).
            while (t->csn && globals.cmgr == t && !link.Started(t->csn))
            {
                // The game loop is held up here, so file reads and sound have to be serviced by
                // hand or the load could not advance.
                iFileAsyncService();
                xSndMgrUpdate(0.0f);
                zCutsceneMgrUpdate(t, globals.sceneCur, elapsed);
                const iTime now = iTimeGet();
                // Real time since the last pass; the first pass runs with 0.
                elapsed = iTimeDiffSec(now - last);
                last = now;
            }
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

// Applies the hack rows for this cutscene to its loaded data. It runs once, after loading and
// before the first playback step, since the data pointers exist only then. A row matches when the
// hash of its cutscene name equals the asset's id and the hash of its model name equals a data
// entry's id.
void zCutsceneMgrPlayStart(zCutsceneMgr* t)
{
    xASSERT(t && t->tasset && t->csn);
    if (!t || !t->tasset || !t->csn)
    {
        return;
    }
    xScrFxStopFade();
    const zCutsceneLink& link = Csn();
    const u32 numData = link.DataCount(t->csn);
    for (u32 r = 0; r < zCutsceneMgrGetHackTableSize(); r++)
    {
        zCutsceneHack* row = zCutsceneMgrGetHackTableDataByIdx(r);
        row->cinnameID = xStrHash(row->cinname);
        row->modelnameID = xStrHash(row->modelname);
        if (row->cinnameID != t->tasset->cutsceneAssetID)
        {
            continue;
        }
        bool filled = false;
        for (u32 i = 0; i < numData; i++)
        {
            if (link.DataAssetID(t->csn, i) != row->modelnameID)
            {
                continue;
            }
            void* ptr = link.DataPtr(t->csn, i);
            const u32 kind = link.DataType(t->csn, i) & k_CSN_DATA_KIND_MASK;
            // Only the first loaded entry with the model's id fills the row; later duplicates
            // would overwrite its atomics.
            if ((row->flags & k_CSNM_HACK_SPLIT) && row->numAtomics != 0 && ptr && !filled)
            {
                filled = true;
                row->dataPtr = static_cast<RpAtomic*>(ptr);
                u32 counter = 0;
                // Follows the clump from the entry's atomic onwards. The limit of 8 bounds the
                // writes to atomic_dataPtr; a row with numAtomics 3 expects slots 0 to 2 filled
                // and no further atomic.
                for (RpAtomic* a = row->dataPtr; a && counter < 8; a = NextAtomic(a))
                {
                    row->atomic_dataPtr[counter++] = a;
                }
                xASSERTMSG(counter == row->numAtomics, "counter == cutsceneHackTable[i].numAtomics");
            }
            // Other kinds, such as delta models, are left as they are even when the id matches.
            if (kind == k_CSN_DATA_MODEL && ptr)
            {
                if (row->flags & k_CSNM_HACK_NOSHADOW)
                {
                    link.DataSetFlags(t->csn, i, k_CSN_DATA_NOSHADOW);
                }
                if (row->renderCB)
                {
                    RpAtomicSetRenderCallBack(static_cast<RpAtomic*>(ptr), row->renderCB);
                }
                if (row->numPipes != 0)
                {
                    // The link keeps this pointer into the row, one more reason the rows must
                    // outlive the cutscene.
                    link.SetModelHack(t->csn, i, &row->pipe[0]);
                }
            }
        }
    }
}

void zCutsceneMgr_Started()
{
    xSndMgrCutscenePause(-3, true, true);
    if (zCutsceneMgr* t = globals.cmgr)
    {
        zEntEvent(t, t, eEventPlay);
    }
    EventAllPlayers(eEventControlOff);
    static const xColor_tag clear = {0, 0, 0, 0};
    xScrFxFade(&clear, &clear, 0.0f, 0);
}

void zCutsceneMgrUpdate(xBase* b, xScene* sc, f32 dt)
{
    zCutsceneMgr* t = static_cast<zCutsceneMgr*>(b);
    if (zGameIsPaused() || !t)
    {
        return;
    }
    if (t->sendDoneForDisabledCutscene)
    {
        zEntEvent(t, t, eEventDone);
        t->sendDoneForDisabledCutscene = 0;
        globals.cmgr = nullptr;
        return;
    }
    xASSERTMSG(t->csn != nullptr, "t->csn != NULL");
    if (!t->csn)
    {
        // A reset destroyed the cutscene while the manager was current:
        // there is nothing left to play, and the entities it hid (the
        // reset forgot that it had) are shown again.
        if (globals.cmgr == t)
        {
            globals.cmgr = nullptr;
        }
        ents_hidden = 1;
        check_hide_entities();
        return;
    }
    const zCutsceneLink& link = Csn();
    // Ready is tested again below because this step may complete the load, in which case playback
    // begins in the same frame.
    if (!link.Ready(t->csn))
    {
        if (link.LoadStep(t->csn))
        {
            zCutsceneMgrPlayStart(t);
            sEffectsActive = zCineFXCutscenePrep(sc, dt, t) != 0;
        }
    }
    if (link.Ready(t->csn))
    {
        // Tried again each frame until the effects report a table, which also covers a load
        // completed by zCutsceneMgrFinishLoad.
        if (!sEffectsActive)
        {
            sEffectsActive = zCineFXCutscenePrep(sc, dt, t) != 0;
        }
        if (sEffectsActive)
        {
            // Effects run before the clock advances, so they and the emitters below see the same
            // cutscene time.
            zCineFXCutscene(sc, dt, t);
        }
        zCutsceneMgrUpdateFX(t, dt);
        // A raised stop flag skips the step altogether, and a step that returns 0 means the last
        // chunk is over; both fall through to EndCutscene.
        if (!t->stop && link.Update(t->csn, dt))
        {
#ifdef X_DEBUG
            const f32 time = link.Time(t->csn);
            if (time > 0.1f && (PressedOfActivePad() & (0x10000 | 0x40000)))
            {
                t->stop = 1;
            }
            if (!globals.PlaybackMode)
            {
                // Hours, minutes, seconds and frames at 30 frames a second: 75.5 seconds is 2265
                // frames and prints as 00:01:15:15.
                const s32 frames = (s32)(time * 30.0f);
                DBprintf(DBML_DBG, "CSN = %.1f (%02d:%02d:%02d:%02d)\n", (double)time, frames / 108000,
                         frames / 1800 % 60, frames / 30 % 60, frames % 30);
            }
#endif
            check_hide_entities();
            return;
        }
        EndCutscene(t, sc);
    }
    // Reached while loading as well: the manager is already current then, so entities are hidden
    // before the first picture. After EndCutscene the same call shows them again.
    check_hide_entities();
}

// Switches each slot's emitter by cutscene time. With a window of 1 to 2 seconds it goes on at the
// first update inside the window, both ends included, and off at the first one past 2. A step that
// jumps over the window leaves it off.
void zCutsceneMgrUpdateFX(zCutsceneMgr* t, f32)
{
    xASSERT(t && t->tasset && t->csn);
    if (!t || !t->tasset || !t->csn)
    {
        return;
    }
    const f32 time = Csn().Time(t->csn);
    const xCutsceneMgrAsset* a = t->tasset;
    for (s32 i = 0; i < k_CSNM_FX_SLOTS; i++)
    {
        if (a->emitID[i] == 0)
        {
            continue;
        }
        xParEmitter* pe = zParEmitterFind(a->emitID[i]);
        if (!pe)
        {
            continue;
        }
        if (!(pe->emit_flags & 0x1))
        {
            if (a->startTime[i] <= time && time <= a->endTime[i])
            {
                pe->emit_flags |= 0x1;
            }
        }
        else if (time > a->endTime[i])
        {
            pe->emit_flags &= (u8)~0x1;
        }
    }
}

// Needs only the asset, so it can run after the cutscene is destroyed. It also turns off emitters
// whose window has not yet ended.
void zCutsceneMgrKillFX(zCutsceneMgr* t)
{
    if (!t || !t->tasset)
    {
        return;
    }
    for (s32 i = 0; i < k_CSNM_FX_SLOTS; i++)
    {
        if (t->tasset->emitID[i] == 0)
        {
            continue;
        }
        if (xParEmitter* pe = zParEmitterFind(t->tasset->emitID[i]))
        {
            pe->emit_flags &= (u8)~0x1;
        }
    }
}

// Blocks until the load completes, then applies the hack rows itself, because the update finds the
// cutscene ready and skips that step.
void zCutsceneMgrFinishLoad(xBase* b)
{
    xASSERT(b);
    xASSERTMSG(b && b->baseType == eBaseTypeCutsceneMgr, "mgr->baseType == eBaseTypeCutsceneMgr");
    zCutsceneMgr* t = static_cast<zCutsceneMgr*>(b);
    if (!t || t->baseType != eBaseTypeCutsceneMgr || !t->csn)
    {
        return;
    }
    const zCutsceneLink& link = Csn();
    while (true)
    {
        iFileAsyncService();
        xSndMgrUpdate(0.0f);
        if (link.LoadStep(t->csn))
        {
            break;
        }
        iTRCDisk::TRCCheck(__FUNCTION__, __LINE__);
    }
    zCutsceneMgrPlayStart(t);
}

// Tears a cutscene down at once, without the done event that EndCutscene sends, and gives the
// players back control and visibility even if none was loaded.
void zCutsceneMgrFinishExit(xBase* b)
{
    xASSERT(b);
    xASSERTMSG(b && b->baseType == eBaseTypeCutsceneMgr, "mgr->baseType == eBaseTypeCutsceneMgr");
    zCutsceneMgr* t = static_cast<zCutsceneMgr*>(b);
    if (!t || t->baseType != eBaseTypeCutsceneMgr)
    {
        return;
    }
    const zCutsceneLink& link = Csn();
    if (t->csn)
    {
        while (true)
        {
            DBprintf(DBML_DBG, "FINISH EXIT...\n");
            iFileAsyncService();
            xSndMgrUpdate(0.0f);
            // The cutscene may be destroyed only when no read is outstanding, as a pending read
            // would still deliver into its memory.
            if (!link.Waiting(t->csn))
            {
                break;
            }
            iVSync();
        }
        link.Destroy(t->csn);
    }
    sEffectsActive = false;
    EventAllPlayers(eEventControlOn);
    EventAllPlayers(eEventVisible);
    zCutsceneMgrKillFX(t);
    t->csn = nullptr;
    globals.cmgr = nullptr;
}

// The manager must not be null.
bool zCutsceneMgrHasCutscene(const zCutsceneMgr* mgr)
{
    return mgr->csn != nullptr;
}
