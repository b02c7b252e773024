/*
 * Keeps a fixed set of scene slots, each tied to at most one open package, and forwards loading,
 * activation and lookups to the package reader. xSTStartup must run first, since it fetches the
 * reader's function table. A scene is then opened into a slot, its layers are queued, xSTLoadStep
 * is called until it reports completion, and xSTSwitchScene activates the assets. Lookups walk the
 * locked slots in index order, so an earlier slot comes before a later one. Unloading closes the
 * package first and frees its slot afterwards.
 */
#include "xstransvc.h"

#include "iFile.h"
#include "iMemMgr.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xOutput.h"
#include "xutil.h"

#include <cstdio>
#include <cstring>

// Slot storage and its lock mask: bit i of loadlock says that hipscn[i] is in use. The mask is
// built with 32-bit shifts, so there can be at most 32 slots. A slot's contents count only while
// its bit is set.
st_STRAN_DATA g_xstdata;

namespace
{
const char* const PKR_CHANNEL = "PACKER";
constexpr u32 XST_READER_OPTS = 0x2E;
constexpr s32 XST_MAX_TYPE_TAGS = 1024;

s32 g_straninit = 0;
// Borrowed from the caller of xSTStartup and passed to the reader at each open, so the registry
// has to outlive the open packages.
PKRAssetType* g_typeHandlers = nullptr;
// Null before start-up and after the last shutdown, which is why the entry points test it before
// use.
PKRReadFuncs* g_pkrf = nullptr;
// File name suffix with its leading underscore. The 8 bytes leave room for a code of up to six
// characters.
char g_localCode[8] = "_US";
xRegion g_localEnum = eRegionUnknown;
u32 g_discLanguages = 0;

constexpr u32 SceneID(const char (&s)[5])
{
    return xFourCC(s);
}

bool Locked(s32 i)
{
    return (g_xstdata.loadlock & (1u << i)) != 0;
}

// Takes the lowest free slot and wipes it, so nothing of the previous scene remains. lockid is set
// after the wipe because XST_unlock needs it to find the bit to clear. The caller fills in scnid
// and the mode, without which XST_find_bySID cannot match the slot.
st_STRAN_SCENE* XST_lock_next()
{
    for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
    {
        if (!Locked(i))
        {
            g_xstdata.loadlock |= 1u << i;
            st_STRAN_SCENE* sc = &g_xstdata.hipscn[i];
            std::memset(sc, 0, sizeof(*sc));
            sc->lockid = i;
            return sc;
        }
    }
    xFAIL("No pack manager available");
    return nullptr;
}

// Frees a slot but does not close its package: the caller must call the reader's Done and null
// spkg first, or the assertion fires and the wipe loses the pointer.
void XST_unlock(st_STRAN_SCENE* sc)
{
    if (sc == nullptr)
    {
        return;
    }
    // Copied before the wipe below, which zeroes lockid as well.
    const s32 i = sc->lockid;
    if (i < 0 || i >= STRAN_MAX_SCENES || !Locked(i))
    {
        return;
    }
    xASSERT(sc->spkg == nullptr);
    std::memset(sc, 0, sizeof(*sc));
    g_xstdata.loadlock &= ~(1u << i);
}

void XST_unlock_all()
{
    for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
    {
        if (Locked(i))
        {
            XST_unlock(&g_xstdata.hipscn[i]);
        }
    }
}

// Opens a package into a locked slot. userdata must already be set in the slot because it is
// handed to the reader here. The result is the client version that Init stored, or 0 when no
// package was opened, and callers treat 0 as failure.
s32 XST_PreLoadScene(st_STRAN_SCENE* sc, const char* name, s32 fileflags)
{
    std::snprintf(sc->fnam, sizeof(sc->fnam), "%s", name);
    if (g_pkrf == nullptr)
    {
        return 0;
    }
    s32 cltver = 0;
    sc->spkg = g_pkrf->Init(sc->userdata, name, XST_READER_OPTS, &cltver, g_typeHandlers, fileflags);
    return sc->spkg ? cltver : 0;
}

// Opens `name` into the slot when the file is there; the client version or 0.
s32 TryOpen(st_STRAN_SCENE* sc, const char* name, s32 fileflags)
{
    // Testing for the file first lets a caller try one name after another without asking the
    // reader to open a file that isn't there.
    if (name == nullptr || !iFileExists(name, XFILE_DRIVE_CDVD))
    {
        return 0;
    }
    return XST_PreLoadScene(sc, name, fileflags);
}

// Unpacks an id into text, highest byte first, and needs room for five characters. For example
// 0x48423031 becomes "HB01": the shifts are 24, 16, 8 and 0.
void SceneText(u32 sid, char* out)
{
    for (s32 i = 0; i < 4; i++)
    {
        out[i] = (char)((sid >> (24 - 8 * i)) & 0xFF);
    }
    out[4] = '\0';
}

// Picks out the scenes that xSTPreLoadScene opens by their flat name alone, without trying a
// folder or a caller's path.
bool Resident(u32 sid)
{
    return sid == SceneID("BOOT") || sid == SceneID("PLAT") || sid == SceneID("DEMO") || sid == SceneID("FONT");
}
} // namespace

// ---- names -----------------------------------------------------------------

bool xSTSceneOnDisc(u32 sid, char* looked, size_t lookedSize)
{
    // Tests the two places where a plain, not localised, package may lie: in its folder and flat.
    // `looked` receives both names whether or not a file is found, so a caller can show where the
    // search went.
    char inFolder[64];
    std::snprintf(inFolder, sizeof(inFolder), "%s", XST_translate_sid_path(sid, ".VEP", false));
    const char* flat = XST_translate_sid(sid, ".VEP", false);
    if (looked != nullptr && lookedSize > 0)
    {
        std::snprintf(looked, lookedSize, "%s and %s", inFolder, flat);
    }
    return iFileExists(inFolder, XFILE_DRIVE_CDVD) || iFileExists(flat, XFILE_DRIVE_CDVD);
}

// Builds a name inside a folder called after the first two characters of the id: 0x48423031 with
// ".VEP" gives "HB/HB01.VEP", or "HB/HB01_US.VEP" when localised with the initial code. The result
// is a static buffer that the next call overwrites.
const char* XST_translate_sid_path(u32 sid, const char* ext, bool localised)
{
    static char buf[64];
    char id[5];
    SceneText(sid, id);
    std::snprintf(buf, sizeof(buf), "%c%c/%s%s%s", id[0], id[1], id, localised ? g_localCode : "", ext);
    return buf;
}

// The flat form, such as "HB01.VEP". It has its own static buffer, so its result survives a call
// to XST_translate_sid_path but not another call to this function.
const char* XST_translate_sid(u32 sid, const char* ext, bool localised)
{
    static char buf[64];
    char id[5];
    SceneText(sid, id);
    std::snprintf(buf, sizeof(buf), "%s%s%s", id, localised ? g_localCode : "", ext);
    return buf;
}

// ---- slots -------------------------------------------------------------------

st_STRAN_SCENE* XST_find_bySID(u32 sid, s32 mode)
{
    for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
    {
        st_STRAN_SCENE* sc = &g_xstdata.hipscn[i];
        if (Locked(i) && sc->scnid == sid && (sc->flgVepHop & XST_OPTS_MASKHH) == (mode & XST_OPTS_MASKHH))
        {
            return sc;
        }
    }
    return nullptr;
}

s32 XST_cnt_locked()
{
    s32 n = 0;
    for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
    {
        n += Locked(i) ? 1 : 0;
    }
    return n;
}

// Finds a locked slot by rank rather than by slot index: with slots 0, 2 and 5 locked, n = 1 gives
// slot 2. For n from 0 up to XST_cnt_locked() - 1 the result is not null, which the lookup loops
// rely on, so no slot may be locked or freed during such a loop.
st_STRAN_SCENE* XST_nth_locked(s32 n)
{
    if (n < 0 || n >= STRAN_MAX_SCENES)
    {
        return nullptr;
    }
    s32 seen = 0;
    for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
    {
        if (Locked(i))
        {
            if (seen == n)
            {
                return &g_xstdata.hipscn[i];
            }
            seen++;
        }
    }
    return nullptr;
}

// ---- start-up ------------------------------------------------------------------

s32 xSTStartup(PKRAssetType* typeHandlers)
{
    // Only the first of nested starts does the work. Later calls just raise the count, and their
    // typeHandlers argument is ignored.
    if (g_straninit++ == 0)
    {
        DBprintf(DBML_DBG, "STM: Starting Scene Transition Module Services\n");
        g_typeHandlers = typeHandlers;
        if (typeHandlers == nullptr)
        {
            DBprintf(DBML_ERR, "xSTStartup: No Asset Type Handlers?!?\n");
        }
        std::memset(&g_xstdata, 0, sizeof(g_xstdata));
        PKRStartup();
        g_pkrf = PKRGetReadFuncs(1);
    }
    return g_straninit;
}

s32 xSTShutdown()
{
    // The test for a positive count keeps surplus calls from driving it below zero. Scenes should
    // be unloaded before the last shutdown, since unlocking a slot asserts that its package is
    // already closed.
    if (g_straninit > 0 && --g_straninit == 0)
    {
        DBprintf(DBML_DBG, "STM: Shutting Down Scene Transition Services\n");
        g_typeHandlers = nullptr;
        XST_unlock_all();
        PKRShutdown();
        g_pkrf = nullptr;
    }
    return g_straninit;
}

// Tells whether the service has been started, not whether a scene has finished loading.
bool xSTIsLoaded()
{
    return g_straninit > 0;
}

// ---- loading -----------------------------------------------------------------------

s32 xSTPreLoadScene(u32 sid, void* userdata, s32 mode, s32 fileflags, const char* path)
{
    xASSERT(sid != 0);
    if (sid == 0 || g_pkrf == nullptr)
    {
        return 0;
    }
    const bool usePath = (fileflags & XST_FILEFLAG_PATH) && path != nullptr;
    const s32 hh = mode & XST_OPTS_MASKHH;
    char id[5];
    SceneText(sid, id);

    if (hh == XST_OPTS_HOP)
    {
        xASSERT(sid != SceneID("FONT") && sid != SceneID("BOOT"));
        st_STRAN_SCENE* sc = XST_lock_next();
        if (sc == nullptr)
        {
            xFAIL("No pack manager instance for '%s'\n", id);
            return 0;
        }
        // These fields go in before the open, as XST_PreLoadScene reads userdata from the slot.
        // The whole mode is stored, and lookups mask it later.
        sc->scnid = sid;
        sc->userdata = userdata;
        sc->flgVepHop = mode;
        s32 cltver = TryOpen(sc, usePath ? path : XST_translate_sid_path(sid, ".HOP", false), fileflags);
        if (cltver == 0)
        {
            // Second try under the flat name, made also when the caller's own path could not be
            // opened.
            cltver = TryOpen(sc, XST_translate_sid(sid, ".HOP", false), fileflags);
        }
        if (cltver == 0)
        {
            DBprintf(DBML_DBG, "HOP open failed: %c%c%c%c\n", id[0], id[1], id[2], id[3]);
            XST_unlock(sc);
        }
        return cltver;
    }

    xASSERTMSG(hh == XST_OPTS_VEP || hh == XST_OPTS_LOCAL,
               "(flg_vephop & XST_OPTS_MASKHH) == XST_OPTS_VEP || (flg_vephop & XST_OPTS_MASKHH) == XST_OPTS_LOCAL");
    if (hh != XST_OPTS_VEP && hh != XST_OPTS_LOCAL)
    {
        return 0;
    }
    xOutInfo(PKR_CHANNEL, "PreLoading 0x%08X (attempt #%d)\n", sid, 1);
    st_STRAN_SCENE* sc = XST_lock_next();
    if (sc == nullptr)
    {
        xFAIL("No pack manager instance for '%s'\n", id);
        return 0;
    }
    sc->scnid = sid;
    sc->userdata = userdata;
    sc->flgVepHop = mode;
    const bool localised = hh == XST_OPTS_LOCAL;
    s32 cltver = 0;
    // For the resident scenes this whole step is skipped, so a path given by the caller is ignored
    // for them too.
    if (!Resident(sid))
    {
        cltver = TryOpen(sc, usePath ? path : XST_translate_sid_path(sid, ".VEP", localised), fileflags);
    }
    const char* flat = XST_translate_sid(sid, ".VEP", localised);
    if (cltver == 0)
    {
        cltver = TryOpen(sc, flat, fileflags);
    }
    // A plain package is expected to exist, so its absence is asserted. A localised one is
    // optional and simply yields 0.
    if (hh == XST_OPTS_VEP)
    {
        xASSERTMSG(cltver != 0, "File not found:  '%s'\n", flat);
    }
    if (cltver == 0)
    {
        XST_unlock(sc);
    }
    return cltver;
}

// Hands the layers to the reader, which does the loading during later calls of xSTLoadStep. A
// result of 1 means that a slot was found for this id and mode, not that anything has been loaded.
s32 xSTQueueSceneAssets(u32 sid, s32 mode)
{
    st_STRAN_SCENE* sc = XST_find_bySID(sid, mode);
    if (sc == nullptr)
    {
        return 0;
    }
    DBprintf(DBML_DBG, "Queuing Layer Load (default packed order)\n");
    if (g_pkrf && sc->spkg)
    {
        g_pkrf->LoadLayer(sc->spkg, PKR_LTYPE_ALL);
    }
    return 1;
}

// Advances the reader by one step for the open packages together; the scene argument is not used.
// The result is not a fraction: it stays 0 while work remains and jumps to 1.00001, just above 1,
// when the reader has none left.
f32 xSTLoadStep(u32)
{
    DBprintf(DBML_VDBG, "STM: Processing Stepper Load Queue\n");
    f32 result = 0.0f;
    if (PKRLoadStep(0) == 0)
    {
        result = 1.00001f;
        DBprintf(DBML_DBG, "STM: Stepper Loading Complete\n");
    }
    iTRCDisk::TRCCheck("xSTLoadStep", 429);
    // File requests are serviced on each call, including the one that reports completion.
    iFileAsyncService();
    return result;
}

// The slot stays locked and keeps its package pointer, so the scene must still be unloaded with
// xSTUnLoadSceneMany.
void xSTDisconnect(u32 sid, s32 mode)
{
    st_STRAN_SCENE* sc = XST_find_bySID(sid, mode);
    if (sc != nullptr && sc->spkg != nullptr && g_pkrf != nullptr)
    {
        g_pkrf->PkgDisconnect(sc->spkg);
    }
}

// Activates the packages of one scene in a fixed order of modes: localised, then HOP, then VEP.
// The progress callback gets 0 before and 1 after each package, so it can run through that pair
// several times. The result is that of the last package activated, or 0 if none matched.
s32 xSTSwitchScene(u32 sid, void* userdata, xSTProgressMonitor progress)
{
    static const s32 order[3] = {XST_OPTS_LOCAL, XST_OPTS_HOP, XST_OPTS_VEP};
    s32 result = 0;
    if (g_pkrf == nullptr)
    {
        return 0;
    }
    for (s32 m : order)
    {
        for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
        {
            st_STRAN_SCENE* sc = &g_xstdata.hipscn[i];
            if (!Locked(i) || sc->scnid != sid || (sc->flgVepHop & XST_OPTS_MASKHH) != m || sc->spkg == nullptr)
            {
                continue;
            }
            if (progress)
            {
                progress(userdata, 0.0f);
            }
            result = g_pkrf->SetActive(sc->spkg, PKR_LTYPE_ALL);
            if (progress)
            {
                progress(userdata, 1.0f);
            }
        }
    }
    return result;
}

// `which` is a bit set: 1 for VEP, 2 for HOP, 4 for localised. The two tables are parallel and
// also fix the order, so 5 unloads the VEP package and then the localised one. At most one slot is
// released per mode in a call.
void xSTUnLoadSceneMany(u32 sid, s32 which)
{
    static const s32 bits[3] = {0x1, 0x4, 0x2};
    static const s32 modes[3] = {XST_OPTS_VEP, XST_OPTS_LOCAL, XST_OPTS_HOP};
    for (s32 k = 0; k < 3; k++)
    {
        if (!(which & bits[k]))
        {
            continue;
        }
        st_STRAN_SCENE* sc = XST_find_bySID(sid, modes[k]);
        if (sc == nullptr)
        {
            continue;
        }
        if (sc->spkg != nullptr && g_pkrf != nullptr)
        {
            g_pkrf->Done(sc->spkg);
        }
        // Has to be cleared before the unlock, which asserts that the slot no longer owns a
        // package.
        sc->spkg = nullptr;
        XST_unlock(sc);
    }
}

// ---- lookups -------------------------------------------------------------------------

void* xSTFindAsset(u32 aid, u32* size)
{
    if (aid == 0)
    {
        xFAIL("xSTFindAsset function is called with 0 asset ID ");
        return nullptr;
    }
    if (g_pkrf == nullptr)
    {
        return nullptr;
    }
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr)
        {
            return nullptr;
        }
        u32 got = 0;
        void* data = g_pkrf->LoadAsset(sc->spkg, aid, &got);
        if (data != nullptr)
        {
            if (size)
            {
                *size = got;
            }
            return data;
        }
    }
    return nullptr;
}

st_PACKER_ATOC_NODE* xSTFindAssetNode(u32 aid, u32* size)
{
    if (aid == 0)
    {
        xFAIL("xSTFindAsset function is called with 0 asset ID ");
        return nullptr;
    }
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr)
        {
            return nullptr;
        }
        u32 got = 0;
        st_PACKER_ATOC_NODE* node = PKR_FindAssetNode(sc->spkg, aid, &got);
        // A node marked as a duplicate, or one without memory, is passed over so that the search
        // can go on to a later package holding the usable copy.
        if (node != nullptr && node->memloc != nullptr && !(node->loadflag & PKR_LDASS_ISDUP))
        {
            if (size)
            {
                *size = got;
            }
            return node;
        }
    }
    return nullptr;
}

s32 xSTAssetCountByType(u32 type)
{
    if (g_pkrf == nullptr)
    {
        return 0;
    }
    s32 sum = 0;
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg != nullptr)
        {
            sum += g_pkrf->AssetCount(sc->spkg, type);
        }
    }
    return sum;
}

// Treats the assets of one type in the open packages as a single list joined in slot order. With 3
// in the first package and 5 in the second, index 4 skips the first (base becomes 3) and asks the
// second for its index 1. A negative index counts as 0, and one past the end gives null.
void* xSTFindAssetByType(u32 type, s32 index, u32* size)
{
    if (g_pkrf == nullptr)
    {
        return nullptr;
    }
    if (index < 0)
    {
        index = 0;
    }
    s32 base = 0;
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr)
        {
            continue;
        }
        const s32 cnt = g_pkrf->AssetCount(sc->spkg, type);
        if (index < base + cnt)
        {
            return g_pkrf->AssetByType(sc->spkg, type, index - base, size);
        }
        base += cnt;
    }
    return nullptr;
}

s32 xSTGetAssetInfo(u32 aid, PKRAssetTOCInfo* info)
{
    if (g_pkrf == nullptr)
    {
        return 0;
    }
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg != nullptr && g_pkrf->GetAssetInfo(sc->spkg, aid, info))
        {
            return 1;
        }
    }
    return 0;
}

// Returns 0 for a zero id, for an asset not found and for one whose type has no registry record.
u32 xSTAssetTypeTag(u32 aid)
{
    PKRAssetTOCInfo info = {};
    if (aid == 0 || !xSTGetAssetInfo(aid, &info) || info.typeref == nullptr)
    {
        return 0;
    }
    return info.typeref->typetag;
}

void* xSTFindAssetOfType(u32 aid, u32 type, u32* size)
{
    if (aid == 0 || xSTAssetTypeTag(aid) != type)
    {
        return nullptr;
    }
    return xSTFindAsset(aid, size);
}

// Must number assets in the same way as xSTFindAssetByType, so that one index means the same asset
// in both.
s32 xSTGetAssetInfoByType(u32 type, s32 index, PKRAssetTOCInfo* info)
{
    if (g_pkrf == nullptr)
    {
        return 0;
    }
    if (index < 0)
    {
        index = 0;
    }
    s32 base = 0;
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr)
        {
            continue;
        }
        const s32 cnt = g_pkrf->AssetCount(sc->spkg, type);
        if (index < base + cnt)
        {
            return g_pkrf->GetAssetInfoByType(sc->spkg, type, index - base, info);
        }
        base += cnt;
    }
    return 0;
}

const char* xSTAssetName(u32 aid)
{
    if (g_pkrf == nullptr || aid == 0)
    {
        return nullptr;
    }
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr)
        {
            continue;
        }
        const char* name = g_pkrf->AssetName(sc->spkg, aid);
        if (name != nullptr)
        {
            return name;
        }
    }
    return nullptr;
}

const char* xSTAssetName(void* instance)
{
    return instance ? xSTAssetName(PKRAssetIDFromInst(instance)) : nullptr;
}

// Maps an address to an asset. The result is an en_pkrfindmyass value, and the first package that
// reports anything but PKR_FIND_FAILED ends the search, even if its match is only a range match.
s32 xSTRandMemToAsset(PKRAssetTOCInfo* info, void* ptr)
{
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr)
        {
            continue;
        }
        const s32 r = PKRFindMyAsset(sc->spkg, info, ptr);
        if (r != 0)
        {
            return r;
        }
    }
    return 0;
}

const char* xSTAssetNameFromPointer(void* ptr)
{
    PKRAssetTOCInfo info;
    // Zeroed because an aid still 0 after the search is how a miss is recognised below; the search
    // result itself is not used.
    std::memset(&info, 0, sizeof(info));
    xSTRandMemToAsset(&info, ptr);
    return info.aid ? xSTAssetName(info.aid) : nullptr;
}

const char* xST_xAssetID_VEPFullPath(u32 aid, u32* sid)
{
    if (g_pkrf == nullptr)
    {
        return nullptr;
    }
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg != nullptr && g_pkrf->PkgHasAsset(sc->spkg, aid))
        {
            if (sid)
            {
                *sid = sc->scnid;
            }
            // Points into the slot, so the name is lost when the scene is unloaded; a caller that
            // needs it longer must copy it. It is the name the package was opened with.
            return sc->fnam;
        }
    }
    return nullptr;
}

const char* xST_xAssetID_VEPFullPath(u32 aid)
{
    return xST_xAssetID_VEPFullPath(aid, nullptr);
}

// Collects the distinct type tags known to the open packages' registries, whether or not assets of
// those types are present. At most `max` are written, and the number written is returned.
s32 xSTGetAssetTypes(u32* types, s32 max)
{
    xASSERT(max > 0);
    if (types == nullptr || max <= 0)
    {
        return 0;
    }
    // Packages opened by this service share one registry, so its tags are gathered once per
    // package. The scratch list holds them with repeats, and gathering stops at 1024 entries.
    u32* tags = (u32*)xMemPushTemp(XST_MAX_TYPE_TAGS * sizeof(u32), eMemMgrTag_Packer, "xstransvc.cpp",
                                   "xSTGetAssetTypes", __LINE__);
    if (tags == nullptr)
    {
        return 0;
    }
    s32 cnt = 0;
    const s32 n = XST_cnt_locked();
    for (s32 i = 0; i < n && cnt < XST_MAX_TYPE_TAGS; i++)
    {
        st_STRAN_SCENE* sc = XST_nth_locked(i);
        if (sc->spkg == nullptr || sc->spkg->types == nullptr)
        {
            continue;
        }
        for (PKRAssetType* t = sc->spkg->types; t->typetag != 0 && cnt < XST_MAX_TYPE_TAGS; t++)
        {
            tags[cnt++] = t->typetag;
        }
    }
    // Sorting brings equal tags together, so comparing with the last tag written is enough to drop
    // repeats: 5, 3, 5 becomes 3, 5, 5 and comes out as 3, 5.
    quicksort_uint(tags, (u32)cnt, sizeof(u32), 0);
    s32 out = 0;
    for (s32 i = 0; i < cnt && out < max; i++)
    {
        if (out == 0 || types[out - 1] != tags[i])
        {
            types[out++] = tags[i];
        }
    }
    iMemPopTemp(tags);
    return out;
}

// Gives printable text even for an unknown asset: 0x1A2B without a name becomes "ID:0x1a2b". That
// fallback lives in a static buffer and lasts until the next call that needs it.
const char* xSTAssetNameOrID(u32 aid)
{
    static char buf[32];
    const char* name = xSTAssetName(aid);
    if (name != nullptr)
    {
        return name;
    }
    std::snprintf(buf, sizeof(buf), "ID:0x%x", aid);
    return buf;
}

void xSTReportLoadTimes(u32 sid, s32 detailed)
{
    if (g_pkrf == nullptr)
    {
        return;
    }
    s32 opts = detailed ? 0xD : 6;
    // Id 0 selects the packages of all scenes and adds 0x10 to the options, making them 0x1D when
    // detailed and 0x16 otherwise.
    if (sid == 0)
    {
        opts |= 0x10;
    }
    for (s32 i = 0; i < STRAN_MAX_SCENES; i++)
    {
        st_STRAN_SCENE* sc = &g_xstdata.hipscn[i];
        if (Locked(i) && sc->spkg != nullptr && (sid == 0 || sc->scnid == sid))
        {
            g_pkrf->dbgrpt_loadtimes(sc->spkg, opts);
        }
    }
}

// ---- localisation ----------------------------------------------------------------------

void xSTSetLocalizationCode(const char* code)
{
    if (code == nullptr)
    {
        code = "";
    }
    // Adds the underscore that the file name builders expect and cuts a code longer than six
    // characters. The region below is looked up from the code without the underscore. Packages
    // already open are not affected.
    std::snprintf(g_localCode, sizeof(g_localCode), "_%s", code);
    g_localEnum = xRegionString(code);
    xASSERTMSG(g_localEnum != eRegionUnknown, "g_localEnum!=eRegionUnknown");
}

const char* xSTGetLocalizationCode()
{
    return g_localCode;
}

xRegion xSTGetLocalizationEnum()
{
    return g_localEnum;
}

void xSTAddToDiscLanguageConfig(xRegion region)
{
    // Out-of-range regions are ignored, which also keeps the shift from being negative. Each
    // accepted region sets one bit, so adding it twice changes nothing; a region of value 3 sets
    // 0x8.
    if ((s32)region >= 0 && (s32)region < eRegionCount)
    {
        g_discLanguages |= 1u << (u32)region;
    }
}

u32 xSTGetDiscLanguageConfig()
{
    return g_discLanguages;
}

void xSTClearDiscLanguageConfig()
{
    g_discLanguages = 0;
}
