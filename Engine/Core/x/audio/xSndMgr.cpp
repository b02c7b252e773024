/*
 * Plays sounds from groups and keeps their handles valid while they move between hardware voices
 * and waiting virtual ones. A handle names a reference slot, the slot names a voice, and moving a
 * sound rewrites the slot, so callers notice nothing. xSndMgrPlay fills a voice and starts or
 * parks it; xSndMgrUpdate then moves the listener, repositions the voices, revives waiting ones
 * and runs the output. The voices, the references and the pause bits live in gSnd. Scenes are
 * bracketed by xSndMgrSceneInit and xSndMgrSceneExit.
 */
#include "xSndMgr.h"

#include "iSnd.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xPad.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>

namespace
{
xSndEffect m_eCurrentEffect = xSndEffect_NONE;

constexpr u32 k_FLAG_INITED = 0x1;
constexpr u32 k_FLAG_DIALOG = 0x2;

// The selector is either one category or a negative group value; the voice's own category is the
// second argument.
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
// Judged by the id alone; the voice bits of a free slot mean nothing.
bool RefFree(u32 ref)
{
    return RefId(ref) == XSND_FREE_REF_ID;
}

// Flags of 0 make the voice free. Zero would be a plausible group, handle or channel, so those
// three fields get their invalid values after the wipe.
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
    // From 0x00FFFFFE the count steps over 0x00FFFFFF and 0x01000000, whose low 24 bits are
    // reserved, and stops at 0x01000001, which is id 1.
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

// The frame time of the update running now (the follow velocities).
f32 sUpdateDt = 0.0f;
// Neither warning flag is cleared again, so each message is printed at most once per run.
bool sWarnedListenerBarrier = false;
bool sWarnedSourceBarrier = false;

f32 Length(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool IsVirtual(const xSndVoiceInfo* v)
{
    return v >= gSnd.voice + XSND_HARDWARE_VOICES && v < gSnd.voice + XSND_TOTAL_VOICES;
}
bool CutsceneRunning()
{
    const xGlobals& g = zGlobalsGet();
    return g.cmgr && zCutsceneMgrHasCutscene(g.cmgr);
}

// A 2-D looping sound whose channel the kit gave away waits in a virtual
// voice; with no position to bring it back, it takes the first free
// hardware voice.
void RestoreFlatVirtualVoices()
{
    if (!iSndIsOpen())
    {
        return;
    }
    for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
    {
        xSndVoiceInfo& virt = gSnd.voice[i];
        // Positional voices come back through xSndMgr_SetAudible instead, and a paused sound must
        // stay put until it is resumed.
        if (!(virt.flags & xSnd_INAUDIBLE) || (virt.flags & (xSnd_PAUSED | xSnd_CALC3D | xSnd_STREAM)))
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
            // With no hardware voice free, the remaining waiting sounds cannot be served either.
            return;
        }
        xSndVoiceInfo& v = gSnd.voice[hw];
        v = virt;
        v.flags &= ~xSnd_INAUDIBLE;
        v.ps.nChannel = -1;
        // The handle is moved before iSndPlay, so that it already leads to the hardware copy while
        // the sound starts. The virtual record stays intact until success, which makes the way
        // back below possible.
        xSndMgrUpdateRef(v.sndUniqueID, u32(hw));
        if (iSndPlay(&v))
        {
            ClearVoice(virt);
        }
        else
        {
            // No channel yet: back to waiting.
            xSndMgrUpdateRef(virt.sndUniqueID, u32(i));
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
    // Handle 0x0500002A reads slot 5. If that holds 0x3000002A, the ids agree and the voice is
    // 0x30 = 48. A slot since given to another play holds a different id, so the old handle yields
    // null.
    const u32 ref = gSnd.voiceRefs[handle >> 24];
    if (RefId(ref) != RefId(handle))
    {
        return nullptr;
    }
    xSndVoiceInfo* v = &gSnd.voice[RefVoice(ref)];
    return (v->flags & xSnd_ACTIVE) ? v : nullptr;
}

// Unlike xSndMgrGetVoice, this does not check that the voice is still active.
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
    // The loop carries on after taking a free slot, because it also releases leftover references
    // to this voice. Otherwise an older handle could still lead to the record that the new sound
    // now owns.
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
    // A slot that has passed to a newer sound carries another id and is left alone, so a late
    // release does not cut that sound off.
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
    // Old references to the target voice are dropped before the handle's own slot is written. In
    // the reverse order this loop would erase the new reference, which names the same voice.
    for (u32& ref : gSnd.voiceRefs)
    {
        if (!RefFree(ref) && RefVoice(ref) == voiceIndex)
        {
            ref = XSND_FREE_REF_ID;
        }
    }
    gSnd.voiceRefs[handle >> 24] = (voiceIndex << 24) | RefId(handle);
}

// Looks for an empty virtual voice first. When there is none, the output layer may supply another
// voice unless noSteal is set, so callers have to check where the result lies.
xSndVoiceInfo* xSndMgr_GetFreeVirtualVoiceInfo(u32 priority, int flags, bool noSteal)
{
    for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
    {
        if (gSnd.voice[i].flags == 0)
        {
            return &gSnd.voice[i];
        }
    }
    return noSteal ? nullptr : iSndGetFreeVoiceInfo(priority, flags);
}

// Parks a looping sound that went out of range. False means it now waits in a virtual voice and
// its hardware voice was stopped; true means it stays where it is, as with a stream, a one-shot or
// a full virtual range. xSndMgrPlay starts the sound on true.
bool xSndMgr_SetInaudible(xSndVoiceInfo* voice)
{
    if ((voice->flags & xSnd_STREAM) || !iSndFileInfoLoops(voice->pSndFileInfo))
    {
        return true;
    }
    xSndVoiceInfo* virt = xSndMgr_GetFreeVirtualVoiceInfo(voice->priority, s32(voice->flags), false);
    if (!IsVirtual(virt))
    {
        return true;
    }
    const s32 from = s32(voice - gSnd.voice);
    const s32 to = s32(virt - gSnd.voice);
    *virt = *voice;
    // Passing false keeps the reference, since the caller's handle must survive the move. The
    // record was copied beforehand because the stop acts on the original.
    iSndStop(voice, false);
    virt->ps.nChannel = -1;
    xSndMgrUpdateRef(virt->sndUniqueID, u32(to));
    virt->flags |= xSnd_INAUDIBLE;
    if (gShowSoundMessages)
    {
        xprintf("%d Set Inaudible to %d\n", from, to);
    }
    return false;
}

// Brings a waiting positional sound back to hardware. It returns false on every path: the sound
// was either started here or is still waiting, and in neither case should the caller start it.
bool xSndMgr_SetAudible(xSndVoiceInfo* voice)
{
    xASSERT(voice->flags & xSnd_CALC3D);
    xSndVoiceInfo* hw = iSndGetFreeVoiceInfo(voice->priority, s32(voice->flags));
    // A virtual result is refused too, as it would swap one waiting place for another.
    if (!hw || IsVirtual(hw))
    {
        return false;
    }
    const u32 virtIndex = u32(voice - gSnd.voice);
    *hw = *voice;
    hw->ps.nChannel = -1;
    hw->flags &= ~xSnd_INAUDIBLE;
    xSndHandle handle = hw->sndUniqueID;
    xSndMgrUpdateRef(handle, u32(hw - gSnd.voice));
    if (iSndPlay(hw))
    {
        // The handle already points at the hardware copy, so clearing the flags is enough to free
        // the virtual voice.
        voice->flags = 0;
        if (xSndMgrIsPaused(voice->category))
        {
            xSndMgrPause(handle, true);
        }
    }
    else
    {
        // No channel after all: the sound waits on in its virtual voice
        // and the handle keeps pointing at it.
        if (xSndVoiceInfo* moved = xSndMgrGetVoice(handle); moved && moved != voice)
        {
            ClearVoice(*moved);
        }
        ClearVoice(*hw);
        // Points the handle back at the virtual record, which was only copied and so is still
        // complete.
        xSndMgrUpdateRef(handle, virtIndex);
    }
    return false;
}

// ---- the listener -----------------------------------------------------------------

const SndListenerSpringTableEntry g_SndListenerSpringTable[3] = {
    {eListenerSpringType_None, 0.0f}, {eListenerSpringType_Soft, 8.0f}, {eListenerSpringType_Hard, 40.0f}};

// Serves both as the limit for listener velocities and as the constant in the doppler formula.
f32 xSndGlobals::speedOfSound = 200.0f;

void xSndSetListenerData(xSndListener which, const xMat4x3* matrix, const xVec3* velocity)
{
    if (u32(which) > 1u || !matrix)
    {
        return;
    }
    gSnd.listenerMat[which] = *matrix;
    // Keeping the speed below this limit keeps the numerator of the doppler formula, c - vl, above
    // zero.
    if (velocity && Length(*velocity) < xSndGlobals::speedOfSound)
    {
        gSnd.listenerVel[which] = *velocity;
    }
    else
    {
        gSnd.listenerVel[which] = {0.0f, 0.0f, 0.0f};
    }
}

void xSndSelectListenerMode(xSndListener mode)
{
    gSnd.listenerMode = mode;
}

void xSndMgrSelectListenerMode(xSndListener mode)
{
    gSnd.listenerMode = mode;
}

void xSndMgrSetListenerSpringType(eSndListenerSpringType t)
{
    // A value outside the table falls back to entry 0, which has no spring.
    const u32 i = u32(t) < 3u ? u32(t) : 0u;
    gSnd.sndListenerSpringType = g_SndListenerSpringTable[i].type;
    gSnd.springyPos.SetTension(g_SndListenerSpringTable[i].stiffness);
}

namespace
{
const xMat4x3& SelectedListener()
{
    return gSnd.listenerMat[gSnd.listenerMode == xSndListener_CAMERA ? 0 : 1];
}
const xVec3& SelectedListenerVel()
{
    return gSnd.listenerVel[gSnd.listenerMode == xSndListener_CAMERA ? 0 : 1];
}
} // namespace

// Puts the listener at its matrix at once, so a scene does not begin with the spring travelling
// from the previous position.
void xSndMgr_InitListenerPosition()
{
    const xMat4x3& m = SelectedListener();
    gSnd.right = m.right;
    gSnd.up = m.up;
    gSnd.at = m.at;
    gSnd.velocity = SelectedListenerVel();
    gSnd.springyPos.SnapTo(m.pos);
    gSnd.pos = m.pos;
}

void xSndMgr_UpdateListenerPosition(float dt)
{
    const xMat4x3& m = SelectedListener();
    gSnd.right = m.right;
    gSnd.up = m.up;
    gSnd.at = m.at;
    gSnd.velocity = SelectedListenerVel();
    // Only the position goes through the spring; the axes and the velocity above follow the matrix
    // directly.
    gSnd.springyPos.SetGoal(m.pos);
    if (gSnd.sndListenerSpringType == eListenerSpringType_None)
    {
        gSnd.springyPos.Reset();
    }
    else
    {
        gSnd.springyPos.Update(dt);
    }
    gSnd.pos = gSnd.springyPos.Sprung();
}

// Gives the position a sound is heard from, as opposed to where it is. In camera mode the two are
// the same; in player mode the camera's place is weighed in, and a mode outside the two leaves the
// output untouched.
void xSndMgrProcessSoundPosition(const xVec3* in, xVec3* out)
{
    if (gSnd.listenerMode == xSndListener_CAMERA)
    {
        *out = *in;
        return;
    }
    if (gSnd.listenerMode != xSndListener_PLAYER)
    {
        return;
    }
    const xVec3& player = gSnd.listenerMat[1].pos;
    const xVec3& camera = gSnd.listenerMat[0].pos;
    const xVec3 a = {in->x - player.x, in->y - player.y, in->z - player.z};
    const xVec3 b = {in->x - camera.x, in->y - camera.y, in->z - camera.z};
    const f32 da = Length(a);
    const f32 db = Length(b);
    // With the sound 10 from the player and 4 from the camera, k is (10 - 3) / 10 = 0.7, so it is
    // placed 7 from the player in the same direction. The division cannot meet zero, since da is
    // greater than a distance. The next branch moves the sound by 0.25 units.
    if (db < da)
    {
        // Nearer the camera than the player: pulled to the middle of the
        // two distances, on the player's side.
        const f32 k = (da - (da - db) / 2.0f) / da;
        *out = {player.x + a.x * k, player.y + a.y * k, player.z + a.z * k};
    }
    else if (a.x * a.x + a.z * a.z < 0.1f && db > 0.0f)
    {
        // Straight above or below the player: a small push away from the
        // camera keeps the pan steady.
        const f32 k = 0.25f / db;
        *out = {in->x + b.x * k, in->y + b.y * k, in->z + b.z * k};
    }
    else
    {
        *out = *in;
    }
}

// Refreshes position, doppler and range for one voice, and may move it between hardware and
// virtual voices. The result matters to xSndMgrPlay: true means the voice should be started, false
// means it was parked or is too far away. The per-frame pass ignores it.
bool xSndMgr_UpdateVoicePosition(xSndVoiceInfo* v)
{
    xASSERT(v->flags & xSnd_CALC3D);
    const bool doppler = (v->flags & xSnd_DOPPLER) != 0;
    // Velocities derived from movement divide by the frame time. xSndMgrUpdatePreScene sets it to
    // 0, and then the previous velocity is kept.
    const bool haveDt = sUpdateDt > 0.00001f || sUpdateDt < -0.00001f;
    if (v->flags & xSnd_FOLLOW)
    {
        if (v->pPosition)
        {
            if (v->pVelocity)
            {
                v->actualVelocity = *v->pVelocity;
            }
            else if (doppler && haveDt)
            {
                const xVec3& p = *v->pPosition;
                v->actualVelocity = {(p.x - v->actualPos.x) / sUpdateDt, (p.y - v->actualPos.y) / sUpdateDt,
                                     (p.z - v->actualPos.z) / sUpdateDt};
            }
            // Overwritten after the velocity step, which needs the previous position.
            v->actualPos = *v->pPosition;
        }
        else
        {
            xASSERTMSG(v->pParent != nullptr, "ent != NULL");
            xEnt* ent = v->pParent;
            if (ent && (ent->baseFlags & 0x1))
            {
                // While the category is paused the sound keeps its last position and velocity.
                if (!xSndMgrIsPaused(v->category))
                {
                    v->actualPos = *xEntGetPos(ent);
                    if (doppler && haveDt && ent->frame)
                    {
                        const xVec3& now = ent->frame->mat.pos;
                        const xVec3& was = ent->frame->oldmat.pos;
                        v->actualVelocity = {(now.x - was.x) / sUpdateDt, (now.y - was.y) / sUpdateDt,
                                             (now.z - was.z) / sUpdateDt};
                    }
                }
            }
            else
            {
                // A disabled entity is not followed any more: the sound
                // stays where it was.
                v->flags &= ~xSnd_FOLLOW;
            }
        }
    }
    // The doppler step uses the actual position; the distance and range tests further down use the
    // heard one.
    xSndMgrProcessSoundPosition(&v->actualPos, &v->playPos);
    if (doppler)
    {
        xASSERTMSG(v->pVelocity || v->pParent || v->pPosition,
                   "This sound is supposed to have the doppler effect, but has no way of updating it's velocity");
        // This vector runs from the sound to the listener, so a positive vl means the listener is
        // moving away and a positive vs means the sound is approaching.
        const xVec3 d = {gSnd.pos.x - v->actualPos.x, gSnd.pos.y - v->actualPos.y, gSnd.pos.z - v->actualPos.z};
        const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (d2 > 0.00001f)
        {
            const f32 len = std::sqrt(d2);
            const xVec3 u = {d.x / len, d.y / len, d.z / len};
            const f32 vl = gSnd.velocity.x * u.x + gSnd.velocity.y * u.y + gSnd.velocity.z * u.z;
            const f32 vs = v->actualVelocity.x * u.x + v->actualVelocity.y * u.y + v->actualVelocity.z * u.z;
            const f32 c = xSndGlobals::speedOfSound;
            if (std::fabs(vl) > c && !sWarnedListenerBarrier)
            {
                sWarnedListenerBarrier = true;
                xprintf("The listener has broken the sound barrier... Unfortunately, this isn't supported "
                        "correctly\n");
            }
            if (std::fabs(vs) > c && !sWarnedSourceBarrier)
            {
                sWarnedSourceBarrier = true;
                xprintf("The source of the sound has broken the sound barrier... Unfortunately, this isn't "
                        "supported correctly\n");
            }
            // With c = 200, a sound approaching a still listener at 50 gives 200 / 150 = 1.33, a
            // higher pitch. At or above the speed of sound the quotient turns negative or
            // infinite, and the next line replaces it with a large constant.
            const f32 coef = (c - vl) / (c - vs);
            v->dopplerFreqCoef = (coef > 0.0f && std::isfinite(coef)) ? coef : 1000000.0f;
        }
    }
    v->distToListener = DistanceToListener(v->playPos);
    if (!(v->flags & xSnd_INAUDIBLE))
    {
        if (v->distToListener <= v->outerRadius)
        {
            return true;
        }
        // One-shots get a margin of a fifth. With a radius of 100, one at 110 still starts and one
        // at 130 is refused. Those already playing are not stopped by this, since the update pass
        // ignores the result.
        if (!iSndFileInfoLoops(v->pSndFileInfo) && !(v->flags & xSnd_STREAM) &&
            v->distToListener > 1.2f * v->outerRadius)
        {
            return false;
        }
        return xSndMgr_SetInaudible(v);
    }
    if (v->distToListener <= v->outerRadius)
    {
        return xSndMgr_SetAudible(v);
    }
    return true;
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
    // Zero is not the resting state of the spring, the voices or the references, so all three are
    // set up again after the wipe.
    std::memset(static_cast<void*>(&gSnd), 0, sizeof(gSnd));
    gSnd.springyPos = xSpringyVec3();
    gSnd.listenerMode = xSndListener_PLAYER;
    xSndMgrSetListenerSpringType(eListenerSpringType_None);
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
    xSndMgrAddTweaks();
}

void xSndMgrExit()
{
    iSndExit();
}

void xSndMgrSceneInit()
{
    // The flag is cleared by xSndMgrSceneExit, so this catches a scene begun before the last one
    // ended.
    xASSERTMSG(!xSndMgr_IsInited(), "!xSndMgr_IsInited()");
    xSndMgr_SetInitFlag(true);
    xSndMixerResetDampVolumes();
    gSnd.listenerMode = xSndListener_PLAYER;
    // No positional sound is in range until the scene sets a listener.
    for (xMat4x3& m : gSnd.listenerMat)
    {
        m = {};
        m.right = {0.0f, 1.0f, 0.0f};
        m.up = {0.0f, 0.0f, 1.0f};
        m.at = {1.0f, 0.0f, 0.0f};
        m.pos = {999999.0f, 999999.0f, 999999.0f};
    }
    gSnd.listenerVel[0] = gSnd.listenerVel[1] = {0.0f, 0.0f, 0.0f};
    gSnd.right = {0.0f, 1.0f, 0.0f};
    gSnd.up = {0.0f, 0.0f, 1.0f};
    gSnd.at = {1.0f, 0.0f, 0.0f};
    gSnd.pos = {999999.0f, 999999.0f, 999999.0f};
    gSnd.velocity = {0.0f, 0.0f, 0.0f};
    gSnd.springyPos.SnapTo(gSnd.pos);
    iSndUpdate();
    setup_faders();
}

void xSndMgrSetListenerPosition(const xVec3& pos)
{
    // Both listeners stand there, and the spring rests on it.
    gSnd.listenerMat[0].pos = pos;
    gSnd.listenerMat[1].pos = pos;
    gSnd.pos = pos;
    gSnd.springyPos.SnapTo(pos);
}

namespace
{
void UpdatePositionalVoices()
{
    // Covers the virtual voices as well, since this is how a waiting loop notices that it is in
    // range again.
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        if ((v.flags & xSnd_ACTIVE) && (v.flags & xSnd_CALC3D) && !(v.flags & xSnd_PAUSED))
        {
            xSndMgr_UpdateVoicePosition(&v);
        }
    }
}
} // namespace

void xSndMgrUpdatePreScene()
{
    xSndMgr_InitListenerPosition();
    sUpdateDt = 0.0f;
    UpdatePositionalVoices();
}

void xSndMgrUpdate(float dt)
{
    // The order matters. The voice pass reads this time and the listener position set next, and it
    // may give up hardware voices, which the flat waiting sounds can then take before the output
    // is updated.
    sUpdateDt = dt;
    xSndMgr_UpdateListenerPosition(dt);
    UpdatePositionalVoices();
    RestoreFlatVirtualVoices();
    iSndUpdate();
    update_faders(dt);
}

void xSndMgrSceneExit()
{
    // Stopping comes before the registry is emptied, because the voices still hold group handles.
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
    // An empty allow list permits everything; a filled one permits just its members. Groups are
    // filtered before an entry is chosen, so a refused group does not advance its play rule.
    if (xSndMgrIniListCount(eSndIniPlaySoundGroups) && !InIniList(gh.id, eSndIniPlaySoundGroups))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    if (xSndMgrIniListCount(eSndIniDontPlaySoundGroups) && InIniList(gh.id, eSndIniDontPlaySoundGroups))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    // The low 10 bits describe the voice's state and are worked out here, so whatever the caller
    // passed in them is dropped.
    u32 callerFlags = u32(flags) & ~xSnd_MANAGER_BITS;
    if ((callerFlags & xSnd_IFNOTPLAYING) && xSndMgrIsGroupPlaying(group))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    // Choosing changes the group's play state, and a refusal further down does not undo it.
    const s32 entryIndex = xSndGroupChoose(g);
    if (entryIndex < 0)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    const xSndGroupInfo& entry = g->Info()[entryIndex];
    if (xSndMgrIniListCount(eSndIniPlaySounds) && !InIniList(entry.uSoundNameHash, eSndIniPlaySounds))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    if (xSndMgrIniListCount(eSndIniDontPlaySounds) && InIniList(entry.uSoundNameHash, eSndIniDontPlaySounds))
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }

    const s16 category = s16(gh.eSoundCategory);
    u32 computed = 0;
    const iSndFileInfo* info = nullptr;
    if (callerFlags & xSnd_EXTERNAL)
    {
        // An external sound has no file record, so info stays null. It is treated as a stream,
        // gets no effects and later takes the fixed priority 128.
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
    // During a cutscene, one-shots from other categories are dropped. Loops still start, and so do
    // external sounds, which have no file record.
    if (CutsceneRunning() && info && !looping && category != xSndCat_CUTSCENE)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    if (category == xSndCat_CUTSCENE)
    {
        // A cutscene silences dialogue even when it is paused, while a new line of dialogue spares
        // the paused ones. Both happen before the voice search, so the voices they release can be
        // used.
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
    // The record has not been written yet at this point, so restoring the counter is enough.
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
    // Slot 3 with count 0x2A gives handle 0x0300002A.
    v->sndUniqueID = (u32(ref) << 24) | RefId(gSnd.SndCount);
    v->flags = callerFlags | computed | xSnd_ACTIVE;
    v->soundGroupHandle = group;

    const f32 randomPitch = xrand_RandomFloatRange(entry.fMinPitchMult, entry.fMaxPitchMult);
    // A given pitch of 2 with a random 0.5 becomes 2.5 with the add flag and stays 2 without it.
    // In the next line a given volume of 0.5 with an entry volume of 0.8 becomes 0.4 with the
    // scale flag, else 0.5.
    v->xpitch = pitch ? (*pitch + ((callerFlags & xSnd_ADDPITCH) ? randomPitch : 0.0f)) : randomPitch;
    v->vol = volume ? (*volume * ((callerFlags & xSnd_SCALEVOLUME) ? entry.fVolume : 1.0f)) : entry.fVolume;

    v->innerRadius = gh.fInnerRadius;
    v->outerRadius = gh.fOuterRadius;
    if (category == xSndCat_GAME_3D || category == xSndCat_DIALOG_3D)
    {
        if (parent || pos)
        {
            v->flags |= xSnd_CALC3D;
            // A parent takes precedence, and pos and vel are then ignored.
            if (parent)
            {
                v->pParent = parent;
                v->actualPos = *xEntGetPos(parent);
            }
            else
            {
                v->actualPos = *pos;
                // Without the copy flag the pointer is kept and read on later updates of a
                // following sound, so the vector must outlive it. The velocity pointer is kept in
                // either case.
                v->pPosition = (callerFlags & xSnd_COPYPOS) ? nullptr : pos;
                if (vel)
                {
                    v->pVelocity = vel;
                    v->actualVelocity = *vel;
                }
            }
            // Spoken 3D lines ignore the group's radii, so they keep their direction but stay in
            // range across 100000 units. A group with no positive outer radius gets the same
            // reach.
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
            // Without the 3D flag the sound plays flat, and later updates do not touch its
            // position.
            v->actualPos = gSnd.pos;
        }
    }
    else
    {
        v->actualPos = gSnd.pos;
    }
    xASSERTMSG(!(callerFlags & xSnd_DOPPLER) || (callerFlags & xSnd_FOLLOW),
               "If you are using the doppler flag, you must use the follow flag (so the sound follows your entity).");

    const bool audible = (v->flags & xSnd_CALC3D) ? xSndMgr_UpdateVoicePosition(v) : true;
    bool ok;
    xSndHandle handle = v->sndUniqueID;
    if (audible)
    {
        ok = iSndPlay(v);
        // A sound started in a paused category is paused at once but keeps its handle, so it can
        // be resumed with the others.
        if (ok && xSndMgrIsPaused(category))
        {
            xSndMgrPause(handle, true);
        }
    }
    else
    {
        // A loop out of range is waiting in a virtual voice and its handle is good; a one-shot
        // that far away has failed.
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
    // Released last, because the lookup above finds the moved record through this reference.
    xSndMgrFreeRef(handle);
    return XSNDMGR_INVALID_SND_HANDLE;
}

// ---- handle operations ------------------------------------------------------------

void xSndMgr_Stop(xSndVoiceInfo* voice, bool freeRef)
{
    iSndStop(voice, freeRef);
}

// The caller's handle comes back invalid whether or not a sound was found. Code that stops a voice
// by its record passes a copy, so that the record's own field is not overwritten through the
// reference.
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
    // A virtual voice has no channel to pause. For it the flag alone does the work: the positional
    // pass and RestoreFlatVirtualVoices both skip paused voices.
    if (v - gSnd.voice < XSND_HARDWARE_VOICES)
    {
        iSndPause(v, pause);
    }
    v->flags = pause ? (v->flags | xSnd_PAUSED) : (v->flags & ~xSnd_PAUSED);
}

namespace
{
// The development message of a query with the invalid handle.
void Queried(const xSndHandle& handle, const char* what)
{
    if (handle == XSNDMGR_INVALID_SND_HANDLE && gShowSoundMessages)
    {
        xprintf("Invalid sound handle queried %s\n", what);
    }
}
} // namespace

bool xSndMgrIsPlaying(xSndHandle& handle)
{
    Queried(handle, "isPlaying");
    return xSndMgrGetVoice(handle) != nullptr;
}

u32 xSndMgrGetSoundId(xSndHandle& handle)
{
    Queried(handle, "isPlaying");
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v ? v->assetID : 0;
}

bool xSndMgrIsLooping(xSndHandle& handle)
{
    Queried(handle, "isLooping");
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v && iSndFileInfoLoops(v->pSndFileInfo);
}

bool xSndMgrIsStreamed(xSndHandle& handle)
{
    Queried(handle, "isStreamed");
    const xSndVoiceInfo* v = xSndMgrGetVoice(handle);
    return v && iSndFileInfoIsStreamed(v->pSndFileInfo);
}

bool xSndMgrIsReady(xSndHandle& handle)
{
    Queried(handle, "isReady");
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
    // A relative volume scales the entry's own: 0.5 of 0.8 stores 0.4. For a virtual voice the
    // value is just stored, and is copied along when the sound returns to hardware.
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
        // Takes effect at the next update, and only for a following sound. Null makes it follow
        // its parent instead.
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
        // This compares plain addresses, so it matches an entity when its base part lies at the
        // start of the entity.
        if ((v.flags & xSnd_ACTIVE) && static_cast<const void*>(v.pParent) == static_cast<const void*>(owner))
        {
            xSndMgr_Stop(&v, true);
        }
    }
}

// ---- categories -------------------------------------------------------------------

void xSndMgrStopSounds(short category, bool keepPaused, bool noWait)
{
    for (xSndVoiceInfo& v : gSnd.voice)
    {
        // Waiting virtual voices are included; otherwise a stopped category could return from them
        // later.
        if ((v.flags & (xSnd_ACTIVE | xSnd_INAUDIBLE)) && CategoryMatches(category, v.category) &&
            !(keepPaused && (v.flags & xSnd_PAUSED)))
        {
            xSndMgr_Stop(&v, true);
        }
    }
    if (category == xSndCat_ALL && !keepPaused)
    {
        // A stream that is still opening cannot be closed yet: it closes
        // when it lands. The wait keeps the console responsive, and ends
        // after a bounded number of retraces with a report.
        u32 waited = 0;
        auto busy = [] {
            // Looks for flags of any kind, not just active ones, so a voice that is still closing
            // counts as busy.
            for (const xSndVoiceInfo& v : gSnd.voice)
            {
                if (v.flags != 0)
                {
                    return true;
                }
            }
            return false;
        };
        // With noWait the output is still polled up to the same bound, but without waiting for a
        // retrace between polls.
        while (busy() && iSndIsOpen() && waited < ISND_STOP_MAX_UPDATES)
        {
            iSndUpdate();
            if (!noWait)
            {
                iVSync();
                xPadUpdateAllPads(1.0f / 60.0f);
                iTRCDisk::TRCCheck(__FILE__, __LINE__);
            }
            waited++;
            for (xSndVoiceInfo& v : gSnd.voice)
            {
                if (v.flags & (xSnd_ACTIVE | xSnd_INAUDIBLE))
                {
                    xSndMgr_Stop(&v, true);
                }
            }
        }
        if (busy() && iSndIsOpen())
        {
            xprintf("xSndMgrStopSounds: voices still busy after %u retraces\n", waited);
        }
    }
    // Applies even when paused sounds were kept: the effect and the faders are reset for every
    // call that selects all categories.
    if (category == xSndCat_ALL)
    {
        iSndShutdownEffect();
        reset_faders();
    }
}

// Unlike xSndMgrStopSounds, this returns without waiting for streams to finish closing.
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
    // The category bit decides whether sounds started later begin paused. Pausing without keep
    // therefore affects just the voices playing now and clears the bit, as resuming does.
    xSndMgr_SetPaused(category, pause && keep);
}

// Loops are paused and resumed, whereas one-shots are stopped on pause and do not return. Sounds
// of the cutscene category and those in virtual voices are left as they are.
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

// Category c uses bit c + 2, so dialogue (2) is 0x10 and music (4) is 0x40. The seven bits
// together are 0x1FC, and without music 0x1BC. An unknown selector leaves the mask at 0 and
// changes nothing.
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

// For the two group selectors, one paused category is enough to return true.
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

// The flag is set by the caller and not derived from the voices, so stopping dialogue does not
// clear it. One-liners stay silent while it is set.
void xSndMgrSetDialogPlaying(bool playing)
{
    gSnd.m_uSndMgrFlags = playing ? (gSnd.m_uSndMgrFlags | k_FLAG_DIALOG) : (gSnd.m_uSndMgrFlags & ~k_FLAG_DIALOG);
}

// Covers categories 0 to 3, the game and dialogue sounds; music, cutscene and interface sounds go
// without the environmental effect.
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
    // Only a change reaches the output. This relies on xSndMgrInit setting both the stored effect
    // and the output to none, so that the two start out equal.
    if (effect != m_eCurrentEffect)
    {
        m_eCurrentEffect = effect;
        iSndSetEnvironmentalEffect(effect);
    }
}
