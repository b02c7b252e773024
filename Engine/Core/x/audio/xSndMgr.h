#ifndef XSNDMGR_H
#define XSNDMGR_H

// Sound manager: start and stop. For now start-up only brings the sound
// library up on its auxiliary memory (through iSndInit); voices, groups
// and the mixer come with the audio subsystem.

void xSndMgrInit();
void xSndMgrExit();

// Sound categories 0 to 6; -3 names every category, -2 every one but 4.
constexpr short k_XSNDMGR_NUM_CATEGORIES = 7;

// Pauses or resumes the playing voices of a category, then sets the
// category's paused mark (kept for sounds started later) to pause && keep.
void xSndMgrPauseSounds(short category, bool pause, bool keep);
// Stops the voices of a category.
void xSndMgrStopSounds(short category, bool keepPaused, bool noWait);
void xSndMgr_SetPaused(short category, bool paused);
bool xSndMgrIsPaused(short category);

struct xIniFile;
// Reads the sound manager's keys of the configuration file.
void xSndMgr_ParseINI(xIniFile* ini);

#endif
