#ifndef ZMAIN_H
#define ZMAIN_H

// The main module: globals the platform layer reads and start-up steps.

#include "xSettings.h"
#include "xTypes.h"

struct xIniFile;

// Resident menu scene ids (four characters, the first in the high byte):
// the front-end menu and the in-game menu.
extern u32 SCENE_ID_MNU_START;
extern u32 SCENE_ID_MNU_INGAME;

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

// The program's command line: -launcher=USER marks a launcher start,
// -ini=FILE names the configuration file (default "MIBS.INI"); later
// arguments override earlier ones. Returns the configuration file name.
const char* zMainParseCommandLine(s32 argc, char** argv);
// Start-up of every service after the command line, in its fixed order,
// ending with the playback buffers; `main` then enters zMainLoop.
void zMainStartup(const char* iniFile);
// Shutdown of the services, should the outer loop ever return (iSystemExit
// follows).
void zMainShutdown();

// The outer loop: loads the resident packages, then front-end menu and one
// scene, forever.
void zMainLoop();
// The language screen (shown only when more than one language is
// configured).
void zMainLanguageSelection();
// The start-up progress display; a negative percent repeats the last one.
void zMainShowProgressBar(s32 percent);
// The text of the progress line for a label and percent (0..100).
void zMainProgressText(const char* label, s32 percent, char* out, u32 size);
// Pushes a memory level and loads the resident package "FONT".
void zMainLoadFontVEP();
// Loads the package of the scene named by the first four characters of
// `id`.
s32 zSceneLoadPackFile(const char* id, s32 kind, bool noLocalised, const char* list);
// The memory-level notify callback.
void zMainMemLvlChkCB();
void zMainRegisterDebugModeCallbacks();

// Layout of the language screen: top-left corner of flag `i` on a W x H
// screen, and the flag size.
void zMainLanguageFlagRect(s32 i, f32 W, f32 H, f32* x, f32* y, f32* w, f32* h);

// Size of one player slot's playback buffer (422 KB).
constexpr u32 k_PLAYBACK_BUF_SIZE = 432128;

namespace zmain_internal
{
// Development builds: called with the name of each start-up and frame step
// as it begins, so that a headless run can be checked against the order.
typedef void (*StepHook)(const char* step);
void SetStepHook(StepHook hook);
void Step(const char* step);
// Loads one player slot's recording "<slot><PlaybackFile>" from the disc
// into its buffer; false when it cannot be read or is not a whole number of
// records that fits the buffer (the slot keeps its read position and end).
bool LoadPlaybackFile(s32 slot);
} // namespace zmain_internal

void zMainSetNTSC();
void zMainSetPAL();

// Start-up of the output manager: the global threshold and the program's
// channels. `main` calls it once, right after the platform start-up.
void zMainOutputMgrSetup();

// Reads the configuration file (MIBS.INI or the file given by -ini=) into
// the globals and hands it to the readers of the other systems. A file that
// cannot be loaded leaves every setting as it is.
void zMainReadINI(const char* fileName);
// Gives back what the configuration reader keeps from its last read (the
// boot scene list, taken from the engine heap) while that heap still stands;
// zMainShutdown calls it, and whoever stops and restarts the memory system
// between two reads calls it first.
void zMainReleaseINI();
// The configuration keys of the globals; called by zMainReadINI.
void zMainParseINIGlobals(xIniFile* ini);
// The language list; called by zMainReadINI.
void zMainLanguageSelectionINI(xIniFile* ini);

#endif
