/*
 * Holds the fader table that scales the sound categories, runs timed volume changes of single
 * sounds, and keeps four lists of hashed names read from the ini file. A category's factor is
 * worked out on request by walking from its fader up to its group, so a changed volume or damp
 * counts from the next query on. Fades wait in an array: xSndMgrFade adds or replaces an entry,
 * and update_faders has to be called with the elapsed time to move them and pass the results to
 * the sound manager.
 */
#include "xSndMixer.h"

#include "xDebug.h"
#include "xIni.h"
#include "xSndMgr.h"
#include "xString.h"

#include <cstring>

namespace
{
struct SndMixerFadersEntry
{
    xSndMixerFaderName fader;
    f32 volume;
    f32 dampVolume;
    // The next fader up, or NONE at the top. xSndMixerGetOutputVolume follows these links until it
    // meets NONE, so they must never form a ring.
    xSndMixerFaderName groupFader;
};

constexpr f32 k_GROUP_VOLUME = 8.0f / 11.0f;

const SndMixerFadersEntry k_START_FADERS[xSndMixerFader_FADERS_END] = {
    {xSndMixerFader_GAME_3D, 0.45f, 0.0f, xSndMixerFader_SFX_GROUP},
    {xSndMixerFader_GAME_2D, 0.58f, 0.0f, xSndMixerFader_SFX_GROUP},
    {xSndMixerFader_DIALOG, 1.0f, 0.0f, xSndMixerFader_SFX_GROUP},
    {xSndMixerFader_DIALOG_3D, 1.0f, 0.0f, xSndMixerFader_SFX_GROUP},
    {xSndMixerFader_MUSIC, 0.46f, 0.0f, xSndMixerFader_MUSIC_GROUP},
    {xSndMixerFader_CUTSCENE, 1.0f, 0.0f, xSndMixerFader_SFX_GROUP},
    {xSndMixerFader_UI, 0.32f, 0.0f, xSndMixerFader_SFX_GROUP},
    {xSndMixerFader_MUSIC_GROUP, k_GROUP_VOLUME, 0.0f, xSndMixerFader_NONE},
    {xSndMixerFader_SFX_GROUP, k_GROUP_VOLUME, 0.0f, xSndMixerFader_NONE},
};

// The start rows are copied one by one, so a new fader needs its own entry here: a row left out
// would be zero-filled and take fader 0, GAME_3D, as its group.
SndMixerFadersEntry g_SndMixerFaders[xSndMixerFader_FADERS_END] = {
    k_START_FADERS[0], k_START_FADERS[1], k_START_FADERS[2], k_START_FADERS[3], k_START_FADERS[4],
    k_START_FADERS[5], k_START_FADERS[6], k_START_FADERS[7], k_START_FADERS[8]};

bool FaderValid(s32 fader)
{
    return fader >= xSndMixerFader_CATEGORY_FADERS_START && fader < xSndMixerFader_FADERS_END;
}

f32 Clamp01(f32 v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The fades: live entries packed at the front; erasing moves the last
// entry into the hole.
struct sound_fader
{
    xSndHandle handle;
    f32 volume;
    f32 end;
    f32 rate;
};
sound_fader s_fadeBuffer[XSND_MAX_FADES];
u32 s_fadeSize;

sound_fader* find_fader(xSndHandle handle)
{
    for (u32 i = 0; i < s_fadeSize; i++)
    {
        if (s_fadeBuffer[i].handle == handle)
        {
            return &s_fadeBuffer[i];
        }
    }
    return nullptr;
}

// Development filters.
constexpr u32 k_MAX_INI_IDS = 128;
struct IniList
{
    const char* key;
    u32 count;
    u32 ids[k_MAX_INI_IDS];
};
// In the order of xSndIniList, whose values are the indices InIniList takes.
IniList s_iniLists[4] = {
    {"PlaySounds", 0, {}}, {"DontPlaySounds", 0, {}}, {"PlaySoundGroups", 0, {}}, {"DontPlaySoundGroups", 0, {}}};
} // namespace

void xSndMixerSetVolume(xSndMixerFaderName fader, f32 volume)
{
    xASSERTMSG(FaderValid(fader),
               "eMixerFader >= xSndMixerFader_CATEGORY_FADERS_START && eMixerFader < xSndMixerFader_FADERS_END");
    xASSERTMSG(volume <= 1.0001f && volume >= 0.0f, "fVolume <= 1.0001f && fVolume>= 0.0000f");
    if (!FaderValid(fader))
    {
        return;
    }
    g_SndMixerFaders[fader].volume = Clamp01(volume);
}

f32* xSndMixerVolumeRef(xSndMixerFaderName fader, bool damp)
{
    if (!FaderValid(fader))
    {
        return nullptr;
    }
    return damp ? &g_SndMixerFaders[fader].dampVolume : &g_SndMixerFaders[fader].volume;
}

f32 xSndMixerGetVolume(xSndMixerFaderName fader)
{
    xASSERTMSG(FaderValid(fader),
               "eMixerFader >= xSndMixerFader_CATEGORY_FADERS_START && eMixerFader < xSndMixerFader_FADERS_END");
    return FaderValid(fader) ? g_SndMixerFaders[fader].volume : 0.0f;
}

void xSndMixerSetDampVolume(xSndMixerFaderName fader, f32 damp)
{
    xASSERTMSG(FaderValid(fader),
               "eMixerFader >= xSndMixerFader_CATEGORY_FADERS_START && eMixerFader < xSndMixerFader_FADERS_END");
    if (FaderValid(fader))
    {
        // Stored as given: the clamping is done on volume less damp when the output is worked out,
        // so a damp above the volume just gives silence.
        g_SndMixerFaders[fader].dampVolume = damp;
    }
}

void xSndMixerResetDampVolumes()
{
    for (SndMixerFadersEntry& f : g_SndMixerFaders)
    {
        f.dampVolume = 0.0f;
    }
}

void xSndMixerReset()
{
    for (s32 i = 0; i < xSndMixerFader_FADERS_END; i++)
    {
        g_SndMixerFaders[i] = k_START_FADERS[i];
    }
}

// The category number doubles as the fader index. With the start values GAME_3D gives 0.45 * 8/11,
// about 0.327; a damp of 0.2 on its own fader lowers that to 0.25 * 8/11, about 0.182.
f32 xSndMixerGetOutputVolume(s16 category)
{
    xASSERTMSG(category >= xSndCat_FIRST_CATEGORY && category <= xSndCat_LAST_CATEGORY,
               "eSoundCategory >= xSndCat_FIRST_CATEGORY && eSoundCategory <= xSndCat_LAST_CATEGORY");
    if (category < xSndCat_FIRST_CATEGORY || category > xSndCat_LAST_CATEGORY)
    {
        return 0.0f;
    }
    const SndMixerFadersEntry* f = &g_SndMixerFaders[category];
    f32 v = Clamp01(f->volume - f->dampVolume);
    while (f->groupFader != xSndMixerFader_NONE)
    {
        f = &g_SndMixerFaders[f->groupFader];
        xASSERTMSG(f->volume <= 1.0001f && f->volume >= 0.0f,
                   "(CurFader->volume <= 1.0001f) && (CurFader->volume >= 0.0000f)");
        v *= Clamp01(f->volume - f->dampVolume);
    }
    return v;
}

bool xSndMgrFade(xSndHandle& handle, f32 time, f32 start, f32 end)
{
    if (handle == XSNDMGR_INVALID_SND_HANDLE)
    {
        return false;
    }
    // This also keeps a zero time away from the division below. The path never calls xSndMgrStop,
    // even for an end volume of 0.
    if (time <= 0.0f)
    {
        xSndMgrSetVolume(handle, end, false);
        return true;
    }
    // A sound has at most one entry: a new request overwrites the running fade in its slot, which
    // works even when the pool is full.
    sound_fader* f = find_fader(handle);
    if (!f)
    {
        if (s_fadeSize >= XSND_MAX_FADES)
        {
            // Every fade is in use: the new one is refused and the pool
            // never grows.
            xprintf("xSndMgrFade: %u fades already run, fade of %08X refused\n", XSND_MAX_FADES, handle);
            return false;
        }
        f = &s_fadeBuffer[s_fadeSize++];
        f->handle = handle;
    }
    f->volume = start;
    f->end = end;
    // The start volume is not sent to the sound here; the first update sends start plus rate * dt.
    f->rate = (end - start) / time;
    return true;
}

bool xSndMgrFade(xSndHandle& handle, f32 time, f32 end)
{
    if (!xSndMgrIsPlaying(handle))
    {
        return false;
    }
    return xSndMgrFade(handle, time, xSndMgrGetVolume(handle), end);
}

void setup_faders()
{
    s_fadeSize = 0;
}

void reset_faders()
{
    s_fadeSize = 0;
}

u32 xSndMixerFadeCount()
{
    return s_fadeSize;
}

void update_faders(f32 dt)
{
    u32 i = 0;
    while (i < s_fadeSize)
    {
        sound_fader& it = s_fadeBuffer[i];
        it.volume += it.rate * dt;
        bool erase = false;
        // The test is strict, so a fall that lands exactly on its end runs one more step. From 1.0
        // to 0.5 in 2 seconds the rate is -0.25; with dt 0.5 the fourth update sends 0.5, and the
        // fifth reaches 0.375 and stops the sound.
        if (it.rate < 0.0f && it.volume < it.end)
        {
            // A fade-out always ends by stopping its sound.
            xSndMgrStop(it.handle);
            erase = true;
        }
        else if (it.rate >= 0.0f && it.volume >= it.end)
        {
            // A flat fade has rate 0 and ends here on its first update, with the sound left
            // playing.
            xSndMgrSetVolume(it.handle, Clamp01(it.end), true);
            erase = true;
        }
        else
        {
            xSndMgrSetVolume(it.handle, Clamp01(it.volume), true);
        }
        if (erase)
        {
            s_fadeBuffer[i] = s_fadeBuffer[--s_fadeSize];
            continue; // the moved entry is processed in this pass
        }
        i++;
    }
}

void xSndMgr_ParseINI(xIniFile* ini)
{
#ifdef X_DEBUG
    if (!ini)
    {
        return;
    }
    for (IniList& ctl : s_iniLists)
    {
        const char* s = xIniGetString(ini, ctl.key, "");
        if (!s || !*s)
        {
            continue;
        }
        xprintf("SoundControl %s:\n", ctl.key);
        // The lists are expected to be empty on entry; xSndMgrClearIniLists empties them before
        // another parse.
        xASSERTMSG(ctl.count == 0, "ctl->count == 0");
        ctl.count = 0;
        char token[128];
        const char* p = s;
        while (*p)
        {
            while (*p == ' ' || *p == ',')
            {
                p++;
            }
            size_t n = 0;
            while (p[n] && p[n] != ' ' && p[n] != ',')
            {
                n++;
            }
            if (n == 0)
            {
                break;
            }
            if (ctl.count >= k_MAX_INI_IDS)
            {
                xprintf("SoundControl %s: more than %u names, the rest ignored\n", ctl.key, k_MAX_INI_IDS);
                break;
            }
            // Names longer than 127 characters are hashed from their first 127, while p still
            // moves past the whole name.
            const size_t keep = n < sizeof(token) - 1 ? n : sizeof(token) - 1;
            std::memcpy(token, p, keep);
            token[keep] = 0;
            ctl.ids[ctl.count] = xStrHash(token);
            xprintf("  %08X (%s)\n", ctl.ids[ctl.count], token);
            ctl.count++;
            p += n;
        }
    }
#else
    (void)ini;
#endif
}

// An empty list answers false just as a list without the hash does; xSndMgrIniListCount tells the
// two apart.
bool InIniList(u32 hash, int list)
{
    if (list < 0 || list > 3)
    {
        return false;
    }
    const IniList& ctl = s_iniLists[list];
    for (u32 i = 0; i < ctl.count; i++)
    {
        if (ctl.ids[i] == hash)
        {
            return true;
        }
    }
    return false;
}

u32 xSndMgrIniListCount(int list)
{
    return list >= 0 && list <= 3 ? s_iniLists[list].count : 0;
}

void xSndMgrClearIniLists()
{
    for (IniList& ctl : s_iniLists)
    {
        ctl.count = 0;
    }
}
