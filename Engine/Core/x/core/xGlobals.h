#ifndef XGLOBALS_H
#define XGLOBALS_H

// The engine globals record. The game's own globals extend it; `xglobals`
// points to the one in use (null until the game sets it up). Fields are
// added here as the modules that keep them arrive.

#include "xTypes.h"
#include "zPlayerContainer.h"

struct zCutsceneMgr;
struct zScene;

struct xGlobals
{
    u32 dumpCutscene; // a cutscene is being dumped to files frame by frame
    u8 skipAsserts;   // failed assertions do not wait at the prompt
    s32 MemTrackingLvl;             // memory usage log: 1 scene start/end lines, 2 every tagged allocation
    char MemTrackLogFileName[128];  // memory usage log file name
    zPlayerContainer players;       // the players of the scene
    zCutsceneMgr* cmgr;             // set while a cutscene plays
    u8 firstStartPressed;           // start has been pressed for the first time
    u8 enableDebugControls;         // debug pad and debug triggers allowed
    u8 option_vibration_p1;         // players' rumble options
    u8 option_vibration_p2;
    u8 NoPadCheck;                  // no controller messages
    u8 inLoadingScreen;             // the loading-screen thread is drawing

    // Settings of the configuration file.
    char profFunc[6][128];          // profiler function names for the C, D and d-pad buttons
    char sceneStart[5];             // boot scene id, four characters
    s32 option_subtitles;
    u32 PlaybackMode;               // input recording: 0 off, 1 record, 2 or more play back
    char PlaybackFile[128];
    u32 PlaybackStartFrame;
    u32 PlaybackEndFrame;
    u32 PlaybackResolution;
    s16 ForceCutscene;
    u8 NoMusic;
    u8 NoCutscenes;
    u8 skipAssertWithController;
    u8 enableHelperAI;
    u8 enableHelperAIAttack;
    u8 PlaybackFlashDemo;
    u8 FlashWIP;
    u8 ForceMono;
    u8 UnlimitedBlasts;
    u8 fromLauncher;                // started from the launcher (command line)
    char fromLauncherUser[32];
    u32 minVSyncCnt;                // at least 1
    s32 asyncLoadingScreen;
    s32 asyncLoadingFlags;
    char watermark[127];
    u8 watermarkAlpha;
    f32 watermarkSize;
    u8 enableRealTimeUpdate;
    u8 showMenuOnBoot;
    u8 enableHUD;
    u8 skipAnimViewer;
    zScene* sceneCur;               // the current scene, null between scenes
};

extern xGlobals* xglobals;

#endif
