#ifndef XSNDMIXER_H
#define XSNDMIXER_H

// The sound mixer: one fader per sound category under two group faders
// (music and sound effects, the player's volume settings), each with a
// damp amount taken off while a conversation ducks the game; fades of
// single sounds; the development build's play filters.

#include "xSnd.h"
#include "xTypes.h"

enum xSndMixerFaderName
{
    xSndMixerFader_NONE = -1,
    xSndMixerFader_GAME_3D = 0,
    xSndMixerFader_CATEGORY_FADERS_START = 0,
    xSndMixerFader_GAME_2D = 1,
    xSndMixerFader_DIALOG = 2,
    xSndMixerFader_DIALOG_3D = 3,
    xSndMixerFader_MUSIC = 4,
    xSndMixerFader_CUTSCENE = 5,
    xSndMixerFader_UI = 6,
    xSndMixerFader_MUSIC_GROUP = 7,
    xSndMixerFader_GROUP_FADERS_START = 7,
    xSndMixerFader_SFX_GROUP = 8,
    xSndMixerFader_FADERS_END = 9
};

void xSndMixerSetVolume(xSndMixerFaderName fader, f32 volume);
f32 xSndMixerGetVolume(xSndMixerFaderName fader);
// The fader's volume (or damp) itself, for the development tweaks; null
// for no fader.
f32* xSndMixerVolumeRef(xSndMixerFaderName fader, bool damp);
void xSndMixerSetDampVolume(xSndMixerFaderName fader, f32 damp);
void xSndMixerResetDampVolumes();
// Every fader back to its start-up volume and no damp (start-up, tests).
void xSndMixerReset();

// The factor a category's voices are multiplied by: its fader and the
// group fader above it, each less its damp, clamped to 0..1.
f32 xSndMixerGetOutputVolume(s16 category);

// Fades of single sounds, at most 256 at once: a request while 256 run is
// refused (false). A time of 0 or less sets the end volume at once
// (absolute); a falling fade ends by stopping its sound.
constexpr u32 XSND_MAX_FADES = 256;
bool xSndMgrFade(xSndHandle& handle, f32 time, f32 start, f32 end);
bool xSndMgrFade(xSndHandle& handle, f32 time, f32 end);
void setup_faders();
void reset_faders();
void update_faders(f32 dt);
u32 xSndMixerFadeCount();

// Development play filters, each read from the ini key of its name.
enum xSndIniList
{
    eSndIniPlaySounds = 0,          // only these sounds
    eSndIniDontPlaySounds = 1,      // never these sounds
    eSndIniPlaySoundGroups = 2,     // only these groups
    eSndIniDontPlaySoundGroups = 3, // never these groups
};
struct xIniFile;
void xSndMgr_ParseINI(xIniFile* ini);
bool InIniList(u32 hash, int list);
u32 xSndMgrIniListCount(int list);
// Empties the four lists (tests).
void xSndMgrClearIniLists();

#endif
