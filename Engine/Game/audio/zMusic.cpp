/*
 * Plays background music on two track slots and cross-fades between them. Song events set volume
 * ramps and start a song in a slot; zMusicUpdate then moves the volumes along, stops or pauses
 * songs that reach silence, and starts the scene's default song when nothing plays. Slot 0 is the
 * current song's place, while slot 1 takes an incoming or temporary song, and an incoming one
 * moves down once slot 0 is free. Songs are started through one shared sound group whose only
 * entry is rewritten before each play.
 */
#include "zMusic.h"

#include "iTime.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cmath>

// The code reaches the other slot as 1 - i and names slots 0 and 1 directly, so it depends on
// there being exactly two.
zMusicTrackInfo sMusicTrack[sSimulTracks];
zMusicState sMusic;
f32 gDialogueMusicLevel = 0.45f;

namespace
{
xSndGroup* spMusicGroup = nullptr;

// Volumes this close count as equal, both for reaching a target and for being silent.
constexpr f32 kEpsilon = 0.00001f;

// Tells only that the slot holds a handle; the sound behind it may have ended.
bool Valid(const zMusicTrackInfo& t)
{
    return t.sndHandle != XSNDMGR_INVALID_SND_HANDLE;
}

f32 Now()
{
    return iTimeGetGame();
}

// Gives 0, which means no song here, when there is no scene or it has no parameters.
u32 SceneDefaultSong()
{
    const zScene* sc = globals.sceneCur;
    return (sc && sc->parameters) ? sc->parameters->uDefaultMusicHash : 0;
}

// Clamps only what is sent to the sound. A track volume of 1.5 plays at 1 but stays 1.5 for the
// ramp arithmetic.
void ApplyVolume(zMusicTrackInfo& t)
{
    const f32 v = t.volume < 0.0f ? 0.0f : (t.volume > 1.0f ? 1.0f : t.volume);
    xSndMgrSetVolume(t.sndHandle, v, false);
}

// Starts from the present volume, so a change of target in the middle of a fade causes no jump.
void Ramp(zMusicTrackInfo& t, f32 target, f32 time)
{
    t.startVolume = t.volume;
    t.targetVolume = target;
    t.targetVolumeTime = time;
    t.crossFadeStartTime = Now();
}

// Reads the slot's volume as the starting volume, so callers set it beforehand. If there is no
// group or the play fails, the slot is left with an invalid handle.
void _zMusicStart(u32 slot, u32 assetID)
{
    xASSERTMSG(slot < sSimulTracks, "uWhichSlot < sSimulTracks");
    if (slot >= sSimulTracks)
    {
        return;
    }
    zMusicTrackInfo& t = sMusicTrack[slot];
    t.sndAssetID = assetID;
    t.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    if (!spMusicGroup)
    {
        return;
    }
    spMusicGroup->Info()[0].uSoundNameHash = assetID;
    const f32 volume = t.volume < 0.0f ? 0.0f : (t.volume > 1.0f ? 1.0f : t.volume);
    t.sndHandle = xSndMgrPlay(xSndMgr_GetHandle(spMusicGroup), 0x300000, nullptr, nullptr, nullptr, &volume, nullptr);
}

void _zMusicPause(u32 slot, bool pause)
{
    xASSERTMSG(slot < sSimulTracks, "uWhichSlot < sSimulTracks");
    if (slot < sSimulTracks && Valid(sMusicTrack[slot]))
    {
        xSndMgrPause(sMusicTrack[slot].sndHandle, pause);
    }
}

// Stops the sound but keeps the handle; for slot 0, zMusicUpdate drops it once the sound is no
// longer playing.
void _zMusicStop(u32 slot)
{
    xASSERTMSG(slot < sSimulTracks, "uWhichSlot < sSimulTracks");
    if (slot >= sSimulTracks)
    {
        return;
    }
    zMusicTrackInfo& t = sMusicTrack[slot];
    if (Valid(t))
    {
        xSndMgrStop(t.sndHandle);
    }
    t.sndAssetID = 0;
}

// Forgets the sound without stopping it, for use after the track has been copied to the other
// slot. Otherwise two slots would control one sound.
void ClearSlot(zMusicTrackInfo& t)
{
    t.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    t.sndAssetID = 0;
}

// Stops a track that is silent and meant to stay so. The ramp code in zMusicUpdate skips tracks
// already at their target, so it would not stop this one.
void StopZeroVolume(u32 slot)
{
    zMusicTrackInfo& t = sMusicTrack[slot];
    if (Valid(t) && t.targetVolume == 0.0f && std::fabs(t.volume) <= kEpsilon)
    {
        _zMusicStop(slot);
    }
}

// Brings a song in at volume 0 with a ramp to the target and returns the slot used. A song that
// already plays keeps its slot and is only given a new ramp.
u32 _zMusicCrossFade(f32 target, f32 fadeIn, u32 assetID, eTrackReason reason)
{
    for (u32 i = 0; i < sSimulTracks; i++)
    {
        zMusicTrackInfo& t = sMusicTrack[i];
        if (Valid(t) && xSndMgrGetSoundId(t.sndHandle) == assetID)
        {
            // The song plays already: it is only retargeted.
            Ramp(t, target, fadeIn);
            StopZeroVolume(1 - i);
            return i;
        }
    }
    u32 slot = 0;
    if (reason == eNewMusic)
    {
        if (!Valid(sMusicTrack[0]))
        {
            slot = 0;
        }
        else if (!Valid(sMusicTrack[1]))
        {
            slot = 1;
        }
        else
        {
            // With both slots taken, the quieter song is replaced: volumes of 0.2 and 0.7 pick
            // slot 0, and a tie also picks slot 0.
            slot = sMusicTrack[1].volume < sMusicTrack[0].volume ? 1 : 0;
        }
        if (Valid(sMusicTrack[slot]))
        {
            xSndMgrStop(sMusicTrack[slot].sndHandle);
            sMusicTrack[slot].sndAssetID = 0;
        }
    }
    else if (reason == eTempMusic)
    {
        slot = 1;
        zMusicTrackInfo& t1 = sMusicTrack[1];
        if (Valid(t1) && t1.trackDesc == eNewMusic)
        {
            // The incoming song becomes the current one.
            if (Valid(sMusicTrack[0]))
            {
                xSndMgrStop(sMusicTrack[0].sndHandle);
            }
            // Copies the whole track, so the song keeps its handle and carries on with its ramp in
            // slot 0.
            sMusicTrack[0] = t1;
            ClearSlot(t1);
        }
        else if (Valid(t1))
        {
            xSndMgrStop(t1.sndHandle);
            t1.sndAssetID = 0;
        }
    }
    else
    {
        xASSERTMSG(false, "*always*");
        slot = 0;
    }
    zMusicTrackInfo& t = sMusicTrack[slot];
    // Has to come before _zMusicStart, which would otherwise start the song at the slot's previous
    // volume.
    t.volume = 0.0f;
    t.startVolume = 0.0f;
    t.crossFadeStartTime = Now();
    t.targetVolume = target;
    t.targetVolumeTime = fadeIn;
    t.trackDesc = reason;
    _zMusicStart(slot, assetID);
    if (!Valid(t))
    {
        xprintf("zMusicNotifyEvent() : %X sound group id not found\n", assetID);
    }
    StopZeroVolume(1 - slot);
    return slot;
}

// Event parameters may be null, which reads as 0; negative values lose their sign.
f32 Abs(const f32* p, int i)
{
    return p ? std::fabs(p[i]) : 0.0f;
}
} // namespace

void zMusicInit()
{
    sMusic.uMusicDefault = 0;
    sMusic.bPaused = false;
    for (zMusicTrackInfo& t : sMusicTrack)
    {
        t.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    }
    spMusicGroup = xSndMgr_AllocGroup(1);
    if (spMusicGroup)
    {
        spMusicGroup->header.id = 0;
        spMusicGroup->header.uPriority = 255;
        spMusicGroup->header.eSoundCategory = xSndCat_MUSIC;
        spMusicGroup->header.nMaxPlays = 0;
        spMusicGroup->Info()[0] = {0, 1.0f, 0.0f, 0.0f};
    }
    if (const u32 song = SceneDefaultSong())
    {
        sMusic.uMusicDefault = song;
    }
    else
    {
        const iSndGroupHandle music = xSndMgrGetSoundGroup(xStrHash("music"));
        const u32 n = xSndMgrGetSoundCount(music);
        // An empty group leaves the default at 0, and zMusicUpdate then starts no song by itself.
        if (n > 0)
        {
            sMusic.uMusicDefault = xSndMgrGetGroupSoundId(music, xrand_RandomChoice(n));
        }
    }
#ifdef X_DEBUG
    xDebugAddTweak("Sound|Conversation Music Dampening", &gDialogueMusicLevel, 0.2f, 0.8f, nullptr, nullptr, 0);
#endif
}

// Fills an empty slot 0 first, then advances both ramps, then checks whether a temporary song has
// run its time.
void zMusicUpdate(f32)
{
    if (globals.NoMusic)
    {
        return;
    }
    zMusicTrackInfo& t0 = sMusicTrack[0];
    zMusicTrackInfo& t1 = sMusicTrack[1];
    const eGameMode mode = zGameModeGet();
    if ((mode == eGameMode_Game || mode == eGameMode_Title) && !Valid(t0))
    {
        if (!Valid(t1) && sMusic.uMusicDefault != 0)
        {
            // Volume and target are both 1, so the default song starts at full level with no ramp.
            t0.volume = 1.0f;
            t0.targetVolume = 1.0f;
            t0.targetVolumeTime = 0.0f;
            t0.crossFadeStartTime = Now();
            t0.trackDesc = eMusic;
            _zMusicStart(0, sMusic.uMusicDefault);
            xASSERTMSG(Valid(t0), "sMusicTrack[0].sndHandle != XSNDMGR_INVALID_SND_HANDLE");
        }
        else if (Valid(t1) && t1.trackDesc == eNewMusic)
        {
            // The incoming song becomes the current one, and with the new description it can later
            // be paused under a temporary song instead of stopped.
            t0 = t1;
            t0.trackDesc = eMusic;
            ClearSlot(t1);
        }
    }
    else if (!xSndMgrIsPlaying(t0.sndHandle))
    {
        // Dropping the handle of an ended song lets the next update start the default song or move
        // slot 1 down.
        t0.sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    }

    const f32 now = Now();
    for (u32 i = 0; i < sSimulTracks; i++)
    {
        zMusicTrackInfo& t = sMusicTrack[i];
        if (!Valid(t))
        {
            continue;
        }
        if (std::fabs(t.volume - t.targetVolume) > kEpsilon)
        {
            // A ramp from 1 to 0.2 over 4 s is at k = 0.25 after 1 s, which gives 0.75 + 0.05 =
            // 0.8. A time of zero goes straight to the target.
            const f32 k = t.targetVolumeTime != 0.0f ? (now - t.crossFadeStartTime) / t.targetVolumeTime : 1.0f;
            const f32 ramped = (1.0f - k) * t.startVolume + k * t.targetVolume;
            // A step that lands within the tolerance of the target ends the
            // ramp as reaching its time does: otherwise a song faded out
            // that way would never be stopped.
            if (k < 1.0f && std::fabs(ramped - t.targetVolume) > kEpsilon)
            {
                t.volume = ramped;
                ApplyVolume(t);
            }
            else
            {
                t.volume = t.targetVolume;
                if (std::fabs(t.volume) <= kEpsilon)
                {
                    if (t.trackDesc == eMusic && sMusicTrack[1].trackDesc == eTempMusic)
                    {
                        // Under a temporary song the current music waits
                        // paused, to come back later.
                        xASSERTMSG(i == 0, "i==0");
                        t.volume = 0.0f;
                        ApplyVolume(t);
                        _zMusicPause(i, true);
                    }
                    else
                    {
                        _zMusicStop(i);
                    }
                }
                else
                {
                    ApplyVolume(t);
                }
            }
        }
        // Time counts from the start of the ramp, so a play time of 30 s with a 2 s fade in leaves
        // 28 s at the target volume. A play time of 0 means no limit.
        if (t.trackDesc == eTempMusic && t.playTime != 0.0f && (now - t.crossFadeStartTime) > t.playTime)
        {
            t.startVolume = t.volume;
            // The ramp time is not changed here, so the song fades out over the time last set for
            // its ramp.
            t.targetVolume = 0.0f;
            t.crossFadeStartTime = now;
            zMusicTrackInfo& other = sMusicTrack[1 - i];
            other.targetVolume = 1.0f;
            other.startVolume = 0.0f;
            other.crossFadeStartTime = now;
            _zMusicPause(1 - i, false);
            // Zero turns the check off, so the fade out begins once and is not restarted on each
            // update.
            t.playTime = 0.0f;
        }
    }
}

void zMusicKill()
{
    for (u32 i = 0; i < sSimulTracks; i++)
    {
        _zMusicStop(i);
    }
}

void zMusicPause()
{
    // The flag makes a repeated pause do nothing; zMusicUnpause uses it the same way.
    if (!sMusic.bPaused)
    {
        for (u32 i = 0; i < sSimulTracks; i++)
        {
            _zMusicPause(i, true);
        }
        sMusic.bPaused = true;
    }
}

void zMusicUnpause()
{
    if (sMusic.bPaused)
    {
        for (u32 i = 0; i < sSimulTracks; i++)
        {
            _zMusicPause(i, false);
        }
        sMusic.bPaused = false;
    }
}

// Acts on slot 0 only, ramping from its present volume.
void zMusicSetVolume(f32 volume, f32 time)
{
    zMusicTrackInfo& t = sMusicTrack[0];
    t.targetVolume = volume;
    t.targetVolumeTime = time;
    t.crossFadeStartTime = Now();
    t.startVolume = t.volume;
}

// The parameters are, in order, the old songs' ramp time, the new song's fade time, the volume the
// old songs go to and the new song's volume. Without a widget the scene's default song is used.
void zMusicNewSongEvent(const f32* params, u32 widgetID)
{
    if (globals.NoMusic)
    {
        return;
    }
    for (zMusicTrackInfo& t : sMusicTrack)
    {
        if (Valid(t))
        {
            Ramp(t, Abs(params, 2), Abs(params, 0));
        }
    }
    xASSERTMSG(!sMusic.bPaused, "Don't send me an event if you've paused the music, eh?");
    if (sMusic.bPaused)
    {
        return;
    }
    const u32 song = widgetID != 0 ? widgetID : SceneDefaultSong();
    if (song != 0)
    {
        _zMusicCrossFade(Abs(params, 3), Abs(params, 1), song, eNewMusic);
    }
}

// Fades the playing songs to silence, then brings in the temporary one. The parameters are the
// fade-out time, the fade-in time, the play time and the volume.
void zMusicTempSongEvent(const f32* params, u32 widgetID)
{
    for (zMusicTrackInfo& t : sMusicTrack)
    {
        if (Valid(t))
        {
            Ramp(t, 0.0f, Abs(params, 0));
        }
    }
    if (widgetID == 0)
    {
        // Without a song the event only fades out what is playing.
        return;
    }
    xASSERTMSG(!sMusic.bPaused, "Don't send me an event if you've paused the music, eh?");
    if (sMusic.bPaused)
    {
        return;
    }
    const u32 slot = _zMusicCrossFade(Abs(params, 3), Abs(params, 1), widgetID, eTempMusic);
    // Set after the cross-fade, since only its result tells which slot holds the song.
    sMusicTrack[slot].playTime = Abs(params, 2);
}

void zMusicTempSongStopEvent()
{
    for (zMusicTrackInfo& t : sMusicTrack)
    {
        if (Valid(t) && t.trackDesc == eTempMusic)
        {
            // Not zero and below any elapsed time, so the next zMusicUpdate that checks the track
            // treats its play time as over and starts the fade out.
            t.playTime = -1.0f;
        }
    }
}
