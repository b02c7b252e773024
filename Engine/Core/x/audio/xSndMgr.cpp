#include "xSndMgr.h"

#include "iSnd.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>

namespace
{
bool gShowSoundMessages = false;
xSndEffect m_eCurrentEffect = xSndEffect_NONE;

constexpr u32 k_FLAG_INITED = 0x1;
constexpr u32 k_FLAG_DIALOG = 0x2;

bool CategoryMatches(short selector, s16 c)
{
    return selector == xSndCat_ALL || (selector == xSndCat_ALL_BUT_MUSIC && c != xSndCat_MUSIC) || selector == c;
}

u32 RefId(u32 ref)
{
    return ref & 0xFFFFFF;
}
u32 RefVoice(u32 ref)
{
    return ref >> 24;
}
bool RefFree(u32 ref)
{
    return RefId(ref) == XSND_FREE_REF_ID;
}

void ClearVoice(xSndVoiceInfo& v)
{
    std::memset(&v, 0, sizeof(v));
    v.soundGroupHandle = XSND_INVALID_GROUP_HANDLE;
    v.sndUniqueID = XSNDMGR_INVALID_SND_HANDLE;
    v.ps.nChannel = -1;
}

// The next unique id: 0 and 0xFFFFFF are never handed out (0xFFFFFF marks
// a free reference slot, and with slot 255 would be the invalid handle).
u32 NextSndCount(u32 count)
{
    do
    {
        count++;
    } while (RefId(count) == 0 || RefId(count) == XSND_FREE_REF_ID);
    return count;
}

f32 DistanceToListener(const xVec3& p)
{
    const f32 dx = p.x - gSnd.pos.x;
    const f32 dy = p.y - gSnd.pos.y;
    const f32 dz = p.z - gSnd.pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The 3-D update of one voice: follows its entity or position and keeps
// its distance to the listener. Answers whether the sound is to be heard.
bool UpdateVoicePosition(xSndVoiceInfo& v)
{
    if ((v.flags & xSnd_FOLLOW) && !xSndMgrIsPaused(v.category))
    {
        if (v.pParent)
        {
            v.actualPos = *xEntGetPos(v.pParent);
        }
        else if (v.pPosition)
        {
            v.actualPos = *v.pPosition;
        }
        if (v.pVelocity)
        {
            v.actualVelocity = *v.pVelocity;
        }
    }
    v.playPos = v.actualPos;
    v.distToListener = DistanceToListener(v.playPos);
    return true;
}

bool CutsceneRunning()
{
    const xGlobals& g = zGlobalsGet();
    return g.cmgr && zCutsceneMgrHasCutscene(g.cmgr);
}

// A looping sound waiting in a virtual voice gets a free hardware voice
// back when one is free.
void RestoreVirtualVoices()
{
    if (!iSndIsOpen())
    {
        return;
    }
    for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
    {
        xSndVoiceInfo& virt = gSnd.voice[i];
        if (!(virt.flags & xSnd_INAUDIBLE) || (virt.flags & xSnd_PAUSED))
        {
            continue;
        }
        s32 hw = 0;
        while (hw < XSND_HARDWARE_VOICES && gSnd.voice[hw].flags != 0)
        {
            hw++;
        }
        if (hw == XSND_HARDWARE_VOICES)
        {
            return;
        }
        xSndVoiceInfo& v = gSnd.voice[hw];
        v = virt;
        v.flags &= ~xSnd_INAUDIBLE;
        v.ps.nChannel = -1;
        xSndMgrUpdateRef(v.sndUniqueID, u32(hw));
        ClearVoice(virt);
        if (!iSndPlay(&v))
        {
            // No channel yet: back to waiting.
            xSndMgr_SetInaudible(&v);
            ClearVoice(v);
        }
    }
}
} // namespace

// ---- voice references -------------------------------------------------------------

xSndVoiceInfo* xSndMgrGetVoice(xSndHandle handle)
{
    if (handle == XSNDMGR_INVALID_SND_HANDLE)
    {
        return nullptr;
    }
    const u32 ref = gSnd.voiceRefs[handle >> 24];
    if (RefId(ref) != RefId(handle))
    {
        return nullptr;
    }
    xSndVoiceInfo* v = &gSnd.voice[RefVoice(ref)];
    return (v->flags & xSnd_ACTIVE) ? v : nullptr;
}

u8 xSndMgrGetVoiceIndex(xSndHandle handle)
{
    if (handle == XSNDMGR_INVALID_SND_HANDLE)
    {
        return 255;
    }
    const u32 ref = gSnd.voiceRefs[handle >> 24];
    return RefId(ref) == RefId(handle) ? u8(RefVoice(ref)) : 255;
}

s32 xSndMgrAllocRef(u32 id, u32 voiceIndex)
{
    xASSERTMSG(voiceIndex < u32(XSND_TOTAL_VOICES), "(iVoiceIndex >= 0) && (iVoiceIndex < XSND_TOTAL_VOICES)");
    s32 result = -1;
    for (s32 i = 0; i < XSND_TOTAL_REFS; i++)
    {
        u32& ref = gSnd.voiceRefs[i];
        if (RefFree(ref))
        {
            if (result < 0)
            {
                ref = (voiceIndex << 24) | RefId(id);
                result = i;
            }
        }
        else if (RefVoice(ref) == voiceIndex)
        {
            ref = XSND_FREE_REF_ID;
        }
    }
    return result;
}

void xSndMgrFreeRef(xSndHandle handle)
{
    xASSERTMSG(handle != XSNDMGR_INVALID_SND_HANDLE, "iHandle->GetID() != XSNDMGR_INVALID_SND_HANDLE");
    if (handle == XSNDMGR_INVALID_SND_HANDLE)
    {
        return;
    }
    u32& ref = gSnd.voiceRefs[handle >> 24];
    if (RefId(ref) == RefId(handle))
    {
        ref = XSND_FREE_REF_ID;
    }
}

void xSndMgrUpdateRef(xSndHandle handle, u32 voiceIndex)
{
    if (handle == XSNDMGR_INVALID_SND_HANDLE)
    {
        return;
    }
    for (u32& ref : gSnd.voiceRefs)
    {
        if (!RefFree(ref) && RefVoice(ref) == voiceIndex)
        {
            ref = XSND_FREE_REF_ID;
        }
    }
    gSnd.voiceRefs[handle >> 24] = (voiceIndex << 24) | RefId(handle);
}

bool xSndMgr_SetInaudible(xSndVoiceInfo* voice)
{
    for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
    {
        xSndVoiceInfo& virt = gSnd.voice[i];
        if (virt.flags == 0)
        {
            virt = *voice;
            virt.flags |= xSnd_INAUDIBLE;
            virt.ps.nChannel = -1;
            xSndMgrUpdateRef(virt.sndUniqueID, u32(i));
            return true;
        }
    }
    return false;
}

// ---- lifecycle --------------------------------------------------------------------

void xSndMgr_SetInitFlag(bool on)
{
    gSnd.m_uSndMgrFlags = on ? (gSnd.m_uSndMgrFlags | k_FLAG_INITED) : (gSnd.m_uSndMgrFlags & ~k_FLAG_INITED);
}

bool xSndMgr_IsInited()
{
    return gSnd.m_uSndMgrFlags & k_FLAG_INITED;
}

void xSndMgrInit()
{
    std::memset(&gSnd, 0, sizeof(gSnd));
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        ClearVoice(v);
    }
    for (u32& ref : gSnd.voiceRefs)
    {
        ref = XSND_FREE_REF_ID;
    }
    gSnd.sndMode = xSndMode_Stereo;
    iSndInit();
    m_eCurrentEffect = xSndEffect_NONE;
    iSndSetEnvironmentalEffect(xSndEffect_NONE);
    xSndMgrResetGroups();
    reset_faders();
    iSndSuspendCD(1);
}

void xSndMgrExit()
{
    iSndExit();
}

void xSndMgrSceneInit()
{
    xASSERTMSG(!xSndMgr_IsInited(), "!xSndMgr_IsInited()");
    xSndMgr_SetInitFlag(true);
    xSndMixerResetDampVolumes();
    gSnd.right = {0.0f, 1.0f, 0.0f};
    gSnd.up = {0.0f, 0.0f, 1.0f};
    gSnd.at = {1.0f, 0.0f, 0.0f};
    gSnd.pos = {999999.0f, 999999.0f, 999999.0f};
    iSndUpdate();
    setup_faders();
}

void xSndMgrSetListenerPosition(const xVec3& pos)
{
    gSnd.pos = pos;
}

void xSndMgrUpdatePreScene()
{
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        if ((v.flags & xSnd_ACTIVE) && (v.flags & xSnd_CALC3D) && !(v.flags & xSnd_PAUSED))
        {
            UpdateVoicePosition(v);
        }
    }
}

void xSndMgrUpdate(float dt)
{
    xSndMgrUpdatePreScene();
    RestoreVirtualVoices();
    iSndUpdate();
    update_faders(dt);
}

void xSndMgrSceneExit()
{
    xSndMgrStopSounds(xSndCat_ALL, false, false);
    xSndMgrUpdate(0.0f);
    iSndSceneExit();
    for (const xSndVoiceInfo& v : gSnd.voice)
    {
        xASSERTMSG((v.flags & xSnd_ACTIVE) == 0, "(pVoice->flags & xSnd_ACTIVE) == 0L");
        xASSERTMSG((v.flags & xSnd_INAUDIBLE) == 0, "(pVoice->flags & xSnd_INAUDIBLE) == 0L");
        (void)v;
    }
    xSndMgr_SetPaused(xSndCat_ALL, false);
    xSndMgrResetGroups();
    xSndMgr_SetInitFlag(false);
}

// ---- play -------------------------------------------------------------------------

xSndHandle xSndMgrPlay(iSndGroupHandle group, s32 flags, const xVec3* pos, const xVec3* vel, xEnt* parent,
                       const f32* volume, const f32* pitch)
{
    xASSERTMSG(group != 0, "hSoundToPlay != xSndGroupHandle(0)");
    xSndGroup* g = xSndMgr_GetGroup(group);
    if (!g)
    {
        if (gShowSoundMessages)
        {
            xprintf("Invalid sound handle attempted to play\n");
        }
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    const xSndGroupHeader& gh = g->header;
    if (xSndMgrIniListCount(2) && !InIniList(gh.id, 2))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    if (xSndMgrIniListCount(3) && InIniList(gh.id, 3))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    u32 callerFlags = u32(flags) & ~xSnd_MANAGER_BITS;
    if ((callerFlags & xSnd_IFNOTPLAYING) && xSndMgrIsGroupPlaying(group))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    const s32 entryIndex = xSndGroupChoose(g);
    if (entryIndex < 0)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    const xSndGroupInfo& entry = g->Info()[entryIndex];
    if (xSndMgrIniListCount(0) && !InIniList(entry.uSoundNameHash, 0))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    if (xSndMgrIniListCount(1) && InIniList(entry.uSoundNameHash, 1))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }

    const s16 category = s16(gh.eSoundCategory);
    u32 computed = 0;
    const iSndFileInfo* info = nullptr;
    if (callerFlags & xSnd_EXTERNAL)
    {
        computed |= xSnd_STREAM;
    }
    else
    {
        info = iSndLookup(entry.uSoundNameHash);
        if (!info)
        {
            return XSNDMGR_INVALID_SND_HANDLE;
        }
        computed |= iSndFileInfoIsStreamed(info) ? xSnd_STREAM : xSnd_SAMPLE;
        if (xSndMgrDoesEffects(category) && !(callerFlags & xSnd_NOEFFECTS))
        {
            computed |= xSnd_EFFECTS;
        }
    }
    if ((computed & xSnd_STREAM) && (gh.uFlags & 0x1))
    {
        callerFlags |= xSnd_LOOPSTREAM;
    }
    const bool looping = iSndFileInfoLoops(info) || ((computed & xSnd_STREAM) && (callerFlags & xSnd_LOOPSTREAM));
    if (CutsceneRunning() && info && !looping && category != xSndCat_CUTSCENE)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    if (category == xSndCat_CUTSCENE)
    {
        xSndMgrStopSounds(xSndCat_DIALOG, false, false);
        xSndMgrStopSounds(xSndCat_DIALOG_3D, false, false);
    }
    else if (category == xSndCat_DIALOG || category == xSndCat_DIALOG_3D)
    {
        xSndMgrStopSounds(xSndCat_DIALOG, true, false);
        xSndMgrStopSounds(xSndCat_DIALOG_3D, true, false);
    }

    xSndVoiceInfo* v = xSndGetFreeVoiceInfo(group, s32(callerFlags | computed));
    if (!v)
    {
        if (computed & xSnd_STREAM)
        {
            xprintf("Unable to play stream: %s\n", xSTAssetNameOrID(entry.uSoundNameHash));
        }
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    const u32 voiceIndex = u32(v - gSnd.voice);
    const u32 oldCount = gSnd.SndCount;
    gSnd.SndCount = NextSndCount(gSnd.SndCount);
    const s32 ref = xSndMgrAllocRef(gSnd.SndCount, voiceIndex);
    if (ref < 0)
    {
        gSnd.SndCount = oldCount;
        return XSNDMGR_INVALID_SND_HANDLE;
    }

    ClearVoice(*v);
    v->priority = info ? xSndMgrGetPriority(group, iSndFileInfoIsStreamed(info), looping) : 128;
    v->assetVol = entry.fVolume;
    v->assetID = entry.uSoundNameHash;
    v->pSndFileInfo = info;
    v->dopplerFreqCoef = 1.0f;
    v->category = category;
    v->sndUniqueID = (u32(ref) << 24) | RefId(gSnd.SndCount);
    v->flags = callerFlags | computed | xSnd_ACTIVE;
    v->soundGroupHandle = group;

    const f32 randomPitch = xrand_RandomFloatRange(entry.fMinPitchMult, entry.fMaxPitchMult);
    v->xpitch = pitch ? (*pitch + ((callerFlags & xSnd_ADDPITCH) ? randomPitch : 0.0f)) : randomPitch;
    v->vol = volume ? (*volume * ((callerFlags & xSnd_SCALEVOLUME) ? entry.fVolume : 1.0f)) : entry.fVolume;

    v->innerRadius = gh.fInnerRadius;
    v->outerRadius = gh.fOuterRadius;
    if (category == xSndCat_GAME_3D || category == xSndCat_DIALOG_3D)
    {
        if (parent || pos)
        {
            v->flags |= xSnd_CALC3D;
            if (parent)
            {
                v->pParent = parent;
                v->actualPos = *xEntGetPos(parent);
            }
            else
            {
                v->actualPos = *pos;
                v->pPosition = (callerFlags & xSnd_COPYPOS) ? nullptr : pos;
                if (vel)
                {
                    v->pVelocity = vel;
                    v->actualVelocity = *vel;
                }
            }
            if (category == xSndCat_DIALOG_3D)
            {
                v->innerRadius = 99999.0f;
                v->outerRadius = 100000.0f;
            }
            else if (v->outerRadius <= 0.0f)
            {
                v->outerRadius = 100000.0f;
            }
        }
        else
        {
            if (gShowSoundMessages)
            {
                xprintf("Orphaned 3d sound '%s' needs a position!\n", xSndMgr_GetGroupName(group));
            }
            v->actualPos = gSnd.pos;
        }
    }
    else
    {
        v->actualPos = gSnd.pos;
    }
    xASSERTMSG(!(callerFlags & xSnd_DOPPLER) || (callerFlags & xSnd_FOLLOW),
               "If you are using the doppler flag, you must use the follow flag (so the sound follows your entity).");

    const bool audible = (v->flags & xSnd_CALC3D) ? UpdateVoicePosition(*v) : true;
    bool ok;
    xSndHandle handle = v->sndUniqueID;
    if (audible)
    {
        ok = iSndPlay(v);
        if (ok && xSndMgrIsPaused(category))
        {
            xSndMgrPause(handle, true);
        }
    }
    else
    {
        ok = looping;
    }
    if (ok)
    {
        xASSERT(handle != 0);
        return handle;
    }
    // The kit may have moved the record before failing; clear wherever
    // the handle points now, and the chosen voice.
    if (xSndVoiceInfo* moved = xSndMgrGetVoice(handle))
    {
        ClearVoice(*moved);
    }
    ClearVoice(*v);
    xSndMgrFreeRef(handle);
    return XSNDMGR_INVALID_SND_HANDLE;
}

// ---- handle operations ------------------------------------------------------------

void xSndMgr_Stop(xSndVoiceInfo* voice, bool freeRef)
{
    iSndStop(voice, freeRef);
}

void xSndMgrStop(xSndHandle& handle)
{
    if (xSndVoiceInfo* v = xSndMgrGetVoice(handle))
    {
        xSndMgr_Stop(v, true);
    }
    else if (handle == XSNDMGR_INVALID_SND_HANDLE && gShowSoundMessages)
    {
        xprintf("Invalid sound handle Stop\n");
    }
    handle = XSNDMGR_INVALID_SND_HANDLE;
}

void xSndMgrPause(xSndHandle& handle, bool pause)
{
    xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    if (!v)
    {
        if (gShowSoundMessages)
        {
            xprintf("Invalid sound handle Paused\n");
        }
        return;
    }
    if (v - gSnd.voice < XSND_HARDWARE_VOICES)
    {
        iSndPause(v, pause);
    }
    v->flags = pause ? (v->flags | xSnd_PAUSED) : (v->flags & ~xSnd_PAUSED);
}

bool xSndMgrIsPlaying(xSndHandle& handle)
{
    return xSndMgrGetVoice(handle) != nullptr;
}

u32 xSndMgrGetSoundId(xSndHandle& handle)
{
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v ? v->assetID : 0;
}

bool xSndMgrIsLooping(xSndHandle& handle)
{
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v && iSndFileInfoLoops(v->pSndFileInfo);
}

bool xSndMgrIsStreamed(xSndHandle& handle)
{
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v && iSndFileInfoIsStreamed(v->pSndFileInfo);
}

bool xSndMgrIsReady(xSndHandle& handle)
{
    return handle != XSNDMGR_INVALID_SND_HANDLE && iSndIsReady(handle);
}

void xSndMgrSetVolume(xSndHandle& handle, f32 volume, bool relative)
{
    xASSERTMSG(volume >= 0.0f && volume <= 1.0f, "fVolume>=0.f && fVolume<=1.f");
    xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    if (!v)
    {
        if (handle == XSNDMGR_INVALID_SND_HANDLE && gShowSoundMessages)
        {
            xprintf("Invalid sound handle setVolume\n");
        }
        return;
    }
    v->vol = relative ? volume * v->assetVol : volume;
    if (v - gSnd.voice < XSND_HARDWARE_VOICES)
    {
        iSndSetVol(v, v->vol);
    }
}

f32 xSndMgrGetVolume(xSndHandle& handle)
{
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v ? v->vol : 0.0f;
}

void xSndMgrChangeAttachedPosition(xSndHandle& handle, const xVec3* pos)
{
    if (xSndVoiceInfo* v = xSndMgrGetVoice(handle))
    {
        v->pPosition = pos;
    }
}

void xSndMgrStartStereo(xSndHandle left, xSndHandle right)
{
    iSndStartStereo(left, right);
}

void xSndMgrStopChildren(xBase* owner)
{
    if (!owner)
    {
        return;
    }
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        if ((v.flags & xSnd_ACTIVE) && static_cast<const void*>(v.pParent) == static_cast<const void*>(owner))
        {
            xSndMgr_Stop(&v, true);
        }
    }
}

// ---- categories -------------------------------------------------------------------

void xSndMgrStopSounds(short category, bool keepPaused, bool noWait)
{
    // A stream that is still opening cannot be closed yet; the pass
    // repeats (boundedly) until every voice is free.
    for (s32 pass = 0; pass < 64; pass++)
    {
        for (xSndVoiceInfo& v : gSnd.voice)
        {
            if ((v.flags & (xSnd_ACTIVE | xSnd_INAUDIBLE)) && CategoryMatches(category, v.category) &&
                !(keepPaused && (v.flags & xSnd_PAUSED)))
            {
                xSndMgr_Stop(&v, true);
            }
        }
        if (category != xSndCat_ALL)
        {
            break;
        }
        bool busy = false;
        for (const xSndVoiceInfo& v : gSnd.voice)
        {
            busy = busy || v.flags != 0;
        }
        if (!busy || keepPaused)
        {
            break;
        }
        (void)noWait;
    }
    if (category == xSndCat_ALL)
    {
        iSndShutdownEffect();
        reset_faders();
    }
}

void xSndMgrStopPausedSounds(short category)
{
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        if ((v.flags & (xSnd_ACTIVE | xSnd_INAUDIBLE)) && (v.flags & xSnd_PAUSED) &&
            CategoryMatches(category, v.category))
        {
            xSndMgr_Stop(&v, true);
        }
    }
    if (category == xSndCat_ALL)
    {
        iSndShutdownEffect();
        reset_faders();
    }
}

void xSndMgrPauseSounds(short category, bool pause, bool keep)
{
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        if ((v.flags & xSnd_ACTIVE) && CategoryMatches(category, v.category))
        {
            xSndHandle h = v.sndUniqueID;
            xSndMgrPause(h, pause);
        }
    }
    xSndMgr_SetPaused(category, pause && keep);
}

void xSndMgrCutscenePause(short category, bool pause, bool keep)
{
    for (s32 i = 0; i < XSND_HARDWARE_VOICES; i++)
    {
        xSndVoiceInfo& v = gSnd.voice[i];
        if (!(v.flags & xSnd_ACTIVE) || !CategoryMatches(category, v.category) || v.category == xSndCat_CUTSCENE)
        {
            continue;
        }
        xSndHandle h = v.sndUniqueID;
        if (iSndFileInfoLoops(v.pSndFileInfo))
        {
            xSndMgrPause(h, pause);
        }
        else if (pause)
        {
            xSndMgrStop(h);
        }
    }
    xSndMgr_SetPaused(category, pause && keep);
}

void xSndMgr_SetPaused(short category, bool paused)
{
    u32 mask = 0;
    if (category == xSndCat_ALL)
    {
        mask = 0x1FC;
    }
    else if (category == xSndCat_ALL_BUT_MUSIC)
    {
        mask = 0x1BC;
    }
    else if (category >= 0 && category < k_XSNDMGR_NUM_CATEGORIES)
    {
        mask = 1u << (category + 2);
    }
    gSnd.m_uSndMgrFlags = paused ? (gSnd.m_uSndMgrFlags | mask) : (gSnd.m_uSndMgrFlags & ~mask);
}

bool xSndMgrIsPaused(short category)
{
    if (category == xSndCat_ALL)
    {
        return gSnd.m_uSndMgrFlags & 0x1FC;
    }
    if (category == xSndCat_ALL_BUT_MUSIC)
    {
        return gSnd.m_uSndMgrFlags & 0x1BC;
    }
    if (category < 0 || category >= k_XSNDMGR_NUM_CATEGORIES)
    {
        return false;
    }
    return gSnd.m_uSndMgrFlags & (1u << (category + 2));
}

bool xSndMgrIsDialogPlaying()
{
    return gSnd.m_uSndMgrFlags & k_FLAG_DIALOG;
}

void xSndMgrSetDialogPlaying(bool playing)
{
    gSnd.m_uSndMgrFlags = playing ? (gSnd.m_uSndMgrFlags | k_FLAG_DIALOG) : (gSnd.m_uSndMgrFlags & ~k_FLAG_DIALOG);
}

bool xSndMgrDoesEffects(short category)
{
    return category >= xSndCat_GAME_3D && category <= xSndCat_DIALOG_3D;
}

xSndEffect xSndMgrGetEffect()
{
    return m_eCurrentEffect;
}

void xSndMgrSetEffect(xSndEffect effect)
{
    if (effect != m_eCurrentEffect)
    {
        m_eCurrentEffect = effect;
        iSndSetEnvironmentalEffect(effect);
    }
}
