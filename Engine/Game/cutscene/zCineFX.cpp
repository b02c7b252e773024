/*
 * Runs tables of timed effects alongside cutscenes. Start-up calls the table functions, which put
 * their maps into a registry keyed by the hash of the cutscene name. Prep finds the playing
 * cutscene's table and resets its entries, the per-frame run starts, updates and stops them by
 * cutscene time, and the done call stops those still running. Between frames the shared observer
 * g_noz_ncin passes poses and the render call to active entries. Prep must come before the
 * per-frame run, because it gives the observer its manager and table.
 */
#include "zCineFX.h"

#include "xDebug.h"
#include "xString.h"
#include "zCineFXShared.h"
#include "zCutsceneLink.h"
#include "zCutsceneMgr.h"

#ifdef X_DEBUG
#include "xDebugTweak.h"
#include "xstransvc.h"

#include <cstdio>
#endif

#include <cstring>

NCINMap* g_cutmap[k_NCIN_MAX_MAPS];
NCINBeNosey g_noz_ncin;
// Slots left null are skipped when the tables are added.
zCineFXTableFunc g_cinfx_tables[k_CINFX_MAX_TABLE_FUNCS] = {zCineFX_Register_SceneUT11, zCineFX_Register_ScenePJ01};

namespace
{
// Registration does not look for duplicates, so a second pass would fill further slots with the
// same maps. Nothing resets this flag, not even shutdown.
bool sStarted = false;

void AddTables()
{
    for (zCineFXTableFunc f : g_cinfx_tables)
    {
        if (f)
        {
            f();
        }
    }
}

#ifdef X_DEBUG
// Numbers only the entries that have a tweak name: names "A", "" and "B" give "001 A" and "002 B".
void zCineFXTweakThisTable(const char* menu, NCINEntry* table)
{
    s32 n = 0;
    for (NCINEntry* e = table; e->info.fxTypeID != 0; e++)
    {
        if (!e->info.twk_name || !e->info.twk_name[0])
        {
            continue;
        }
        n++;
        char path[256];
        std::snprintf(path, sizeof(path), "%s|%03d %s", menu, n, e->info.twk_name);
        char item[300];
        std::snprintf(item, sizeof(item), "%s|\x02Info|tym_beg", path);
        xDebugAddTweak(item, &e->info.tym_beg, 0.0f, 1e9f, nullptr, nullptr, DTF_BUFFER);
        std::snprintf(item, sizeof(item), "%s|\x02Info|tym_end", path);
        xDebugAddTweak(item, &e->info.tym_end, 0.0f, 1e9f, nullptr, nullptr, DTF_BUFFER);
        zCinFX_BasicInput_Twk(path, e);
        zCinFX_IndexInput_Twk(path, e);
        if (e->cb.tweaks)
        {
            e->cb.tweaks(path, e);
        }
    }
}

// Looks cutscenes up by cinhash, which registration sets, so start-up has to run first.
void zCineFXTweakMenu()
{
    for (NCINMap* map : g_cutmap)
    {
        if (!map)
        {
            continue;
        }
        xASSERTMSG(map->cinhash, "cutrec->cinhash");
        PKRAssetTOCInfo info{};
        if (!xSTGetAssetInfo(map->cinhash, &info))
        {
            continue;
        }
        char menu[128];
        std::snprintf(menu, sizeof(menu), "FX|CinemaFX|%s", map->cinname);
        // A menu that already exists is kept, so a later scene setup does not add its items again.
        if (xDebugGetTweak(menu))
        {
            continue;
        }
        zCineFXTweakThisTable(menu, map->cinfxtab);
    }
}
#endif
} // namespace

// Stores the pointers without owning them; both must stay valid until Done.
void NCINBeNosey::Init(const zCutsceneMgr* mgr, NCINEntry* fxtab, s32 flags)
{
    use_csnmgr = mgr;
    use_fxtab = fxtab;
    flg_nosey = flags;
}

void NCINBeNosey::Done()
{
    use_csnmgr = nullptr;
    use_fxtab = nullptr;
    flg_nosey = 0;
}

void NCINBeNosey::CanRenderNow()
{
    xASSERTMSG(use_csnmgr, "csnmgr");
    xASSERTMSG(use_fxtab, "fxtab");
    if (!use_fxtab)
    {
        return;
    }
    for (NCINEntry* e = use_fxtab; e->info.fxTypeID != 0; e++)
    {
        // Entries that have not started or have already stopped get no render call.
        if ((e->flg_stat & NCIN_FXF_ACTIVE) && e->cb.fxrend)
        {
            e->cb.fxrend(use_csnmgr, e);
        }
    }
}

void NCINBeNosey::UpdatedAnimated(RpAtomic* model, RwMatrixTag* mats, u32 modelIndex, u32 recordIndex, u32& visibleMask)
{
    xASSERTMSG(use_csnmgr, "csnmgr");
    xASSERTMSG(use_fxtab, "fxtab");
    if (!use_fxtab)
    {
        return;
    }
    for (NCINEntry* e = use_fxtab; e->info.fxTypeID != 0; e++)
    {
        // An entry sees only the record it asked for through idx_anim. The mask goes on by
        // reference, so a callback can change which atomics are visible.
        if (e->index.idx_anim == (s32)recordIndex && (e->flg_stat & NCIN_FXF_ACTIVE) && e->cb.fxanim)
        {
            e->cb.fxanim(use_csnmgr, e, model, mats, modelIndex, recordIndex, visibleMask);
        }
    }
}

void zCineFXStartup()
{
    if (sStarted)
    {
        return;
    }
    sStarted = true;
    g_noz_ncin = NCINBeNosey();
    AddTables();
}

void zCineFXShutdown()
{
}

void zCineFXSceneSetup()
{
#ifdef X_DEBUG
    zCineFXTweakMenu();
#endif
}

// Keeps pointers to the caller's maps, so they must outlive the registry, and the array must end
// with a null name. When the registry is full, each remaining map is reported and skipped.
void zCineFXRegisterTable(NCINMap* maps)
{
    if (!maps)
    {
        return;
    }
    for (NCINMap* map = maps; map->cinname; map++)
    {
        s32 slot = 0;
        while (slot < k_NCIN_MAX_MAPS && g_cutmap[slot])
        {
            slot++;
        }
        if (slot == k_NCIN_MAX_MAPS)
        {
            DBprintf(DBML_ERR, "entry_entered\n");
            continue;
        }
        map->cinhash = xStrHash(map->cinname);
        g_cutmap[slot] = map;
    }
}

// The first match wins, so of two maps with the same name the one registered earlier is used.
NCINEntry* zCineFXCutscenePickTable(const zCutsceneMgr* mgr)
{
    xASSERTMSG(mgr, "csnmgr");
    xASSERTMSG(mgr && mgr->csn, "csnmgr->csn");
    if (!mgr || !mgr->csn)
    {
        return nullptr;
    }
    const u32 id = zCutsceneLinkGet().AssetID(mgr->csn);
    xASSERTMSG(id, "csnmgr->csn->Info->AssetID");
    for (NCINMap* map : g_cutmap)
    {
        if (map && map->cinhash == id)
        {
            return map->cinfxtab;
        }
    }
    return nullptr;
}

// Returns 1 when the cutscene has a table and 0 when it has none. The observer is prepared here
// but not attached; the per-frame run does that once an entry needs it.
s32 zCineFXCutscenePrep(xScene*, f32, const zCutsceneMgr* mgr)
{
    NCINEntry* table = zCineFXCutscenePickTable(mgr);
    if (!table)
    {
        return 0;
    }
    const zCutsceneLink& link = zCutsceneLinkGet();
    link.NoseyClear(mgr->csn);
    g_noz_ncin.Init(mgr, table, 3);
    for (NCINEntry* e = table; e->info.fxTypeID != 0; e++)
    {
        xASSERTMSG(e->cb.fxupd, "fxrec->cb.fxupd && \"Newstyle\"");
        // Overwrites the whole status, including a DONE left by an earlier showing, so the same
        // table can play again.
        e->flg_stat = NCIN_FXF_FIRST | NCIN_FXF_EARLY;
        std::memset(&e->fxdata, 0, sizeof(e->fxdata));
    }
    return 1;
}

namespace
{
f32 sFrameTime = 1.0f / 60.0f;
}

f32 zCineFXFrameTime()
{
    return sFrameTime;
}

void zCineFXCutscene(xScene*, f32 dt, const zCutsceneMgr* mgr)
{
    // Stored before any callback runs, so entries that ask for the frame time get this frame's
    // value.
    sFrameTime = dt;
    xASSERTMSG(mgr && mgr->csn, "csnmgr && csnmgr->csn");
    NCINEntry* table = zCineFXCutscenePickTable(mgr);
    if (!table)
    {
        return;
    }
    const zCutsceneLink& link = zCutsceneLinkGet();
    const f32 t = link.Time(mgr->csn);
    bool anim = false;
    bool rend = false;
    for (NCINEntry* e = table; e->info.fxTypeID != 0; e++)
    {
        // With a window of 2.0 to 5.0, nothing happens at 1.9, updates run from 2.0 up to and
        // including 5.0, and the first frame after 5.0 stops the entry.
        if (t < e->info.tym_beg || (e->flg_stat & NCIN_FXF_DONE))
        {
            continue;
        }
        if (t > e->info.tym_end)
        {
            if (e->flg_stat & NCIN_FXF_ACTIVE)
            {
                // The stage 1 call must set DONE itself, as the assert checks.
                e->cb.fxupd(mgr, e, 1);
                xASSERTMSG(e->flg_stat & NCIN_FXF_DONE, "fxrec->flg_stat & NCIN_FXF_DONE");
                e->flg_stat &= ~NCIN_FXF_ACTIVE;
            }
            else
            {
                // Time jumped over the whole window, so the entry is finished without its callback
                // having run.
                e->flg_stat |= NCIN_FXF_DONE;
            }
            continue;
        }
        e->flg_stat |= NCIN_FXF_ACTIVE;
        if (e->cb.fxupd)
        {
            e->cb.fxupd(mgr, e, 0);
        }
        // Tested before FIRST is cleared, so EARLY lasts one update longer: the first update sees
        // both bits, the second only EARLY, the third neither.
        if (!(e->flg_stat & NCIN_FXF_FIRST))
        {
            e->flg_stat &= ~NCIN_FXF_EARLY;
        }
        e->flg_stat &= ~NCIN_FXF_FIRST;
        // An update may end its entry early by setting DONE. Dropping ACTIVE here means no stage 1
        // call follows.
        if (e->flg_stat & NCIN_FXF_DONE)
        {
            e->flg_stat &= ~NCIN_FXF_ACTIVE;
        }
        if (e->flg_stat & NCIN_FXF_ACTIVE)
        {
            anim = anim || e->cb.fxanim;
            rend = rend || e->cb.fxrend;
        }
    }
    xASSERTMSG(g_noz_ncin.use_csnmgr, "g_noz_ncin.use_csnmgr");
    xASSERTMSG(g_noz_ncin.use_fxtab, "g_noz_ncin.use_fxtab");
    // Bit 2 asks for poses and bit 1 for the render call; running entries that need both give 3.
    // With neither, the observer is detached.
    const s32 flags = (anim ? 2 : 0) | (rend ? 1 : 0);
    if (flags)
    {
        g_noz_ncin.flg_nosey = flags;
        link.NoseySet(mgr->csn, &g_noz_ncin);
    }
    else
    {
        link.NoseyClear(mgr->csn);
    }
}

// Stops entries cut off inside their window. The manager must still hold its cutscene, since the
// table is looked up through it.
void zCineFXCutsceneDone(xScene*, f32, const zCutsceneMgr* mgr)
{
    NCINEntry* table = zCineFXCutscenePickTable(mgr);
    if (!table)
    {
        return;
    }
    xASSERTMSG(mgr && mgr->csn, "csnmgr && csnmgr->csn");
    zCutsceneLinkGet().NoseyClear(mgr->csn);
    // The observer is detached and emptied before the entries stop, so it no longer refers to the
    // table while they shut down.
    g_noz_ncin.Done();
    for (NCINEntry* e = table; e->info.fxTypeID != 0; e++)
    {
        if ((e->flg_stat & NCIN_FXF_ACTIVE) && !(e->flg_stat & NCIN_FXF_DONE))
        {
            if (e->cb.fxupd)
            {
                e->cb.fxupd(mgr, e, 1);
            }
            e->flg_stat &= ~NCIN_FXF_ACTIVE;
            xASSERTMSG(e->flg_stat & NCIN_FXF_DONE, "fxrec->flg_stat & NCIN_FXF_DONE");
        }
    }
}
