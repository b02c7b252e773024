#ifndef ZMAIN_H
#define ZMAIN_H

// The main module: globals the platform layer reads and start-up steps.

#include "xTypes.h"

// Video mode: 0 NTSC, 1 PAL. Set while the configuration file is read.
extern s32 gVidMode;

struct xIniFile;

// Frame-buffer size and depth: 640 x 480 until the configuration file has
// chosen the video system, then the platform's size for it.
extern u32 FB_XRES;
extern u32 FB_YRES;
extern u32 FB_DEPTH;
// Vertical blanks per second (60 NTSC, 50 PAL) and seconds of one (the
// time step of waits that run the controllers once per retrace).
extern f32 VBLANKS_PER_SEC;
extern f32 SECS_PER_VBLANK;

// Resident menu scene ids (four characters, the first in the high byte):
// the front-end menu and the in-game menu.
extern u32 SCENE_ID_MNU_START;
extern u32 SCENE_ID_MNU_INGAME;

// Demo disc setting of the configuration file (key GCNDemo).
extern s32 GCN_DEMO_PARAM;
// Frames drawn; the loading-screen thread adds one per frame it draws.
extern u32 gFrameCount;
// Entity rendering draws invisible walls.
extern s32 gDrawInvisibleWalls;
// Folder of screen dumps; ends in a slash or backslash unless empty.
extern char gScreenDumpPath[256];

// Languages offered at start-up: two-letter codes from the configuration
// file's LanguageSetting lines.
constexpr s32 gMaxCountryCodes = 4;
extern char gCountryCodes[gMaxCountryCodes][3];
extern s32 gCountryCodeCount;

// The outer loop shows the front-end menu before the first scene (key
// ShowMenuOnBoot); otherwise it boots straight into the boot scene.
extern s32 ShowMenuOnBoot;

// Points the engine's globals at the game's and sets their start values.
void zMainInitGlobals();

void zMainSetNTSC();
void zMainSetPAL();

// Start-up of the output manager: the global threshold and the program's
// channels. `main` calls it once, right after the platform start-up.
void zMainOutputMgrSetup();

// Reads the configuration file (MIBS.INI or the file given by -ini=) into
// the globals and hands it to the readers of the other systems. A file that
// cannot be loaded leaves every setting as it is.
void zMainReadINI(const char* fileName);
// The configuration keys of the globals; called by zMainReadINI.
void zMainParseINIGlobals(xIniFile* ini);
// The language list; called by zMainReadINI.
void zMainLanguageSelectionINI(xIniFile* ini);

#endif
