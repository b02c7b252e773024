#ifndef XGLOBALS_H
#define XGLOBALS_H

// The engine globals record. The game's own globals extend it; `xglobals`
// points to the one in use (null until the game sets it up). Fields are
// added here as the modules that keep them arrive.

#include "iCamera.h"
#include "xTypes.h"
#include "zPlayerContainer.h"

struct iDebugLink;
class xCamGroup;
struct xCamScreen;
struct xUpdateCullMgr;
struct zCutsceneMgr;
struct zScene;

// One player slot's input recording: the buffer, the current record and
// the end of the buffer (of the recorded data when playing back).
struct xPlaybackFrames
{
    u8* PlaybackBuf;
    u8* PlaybackPtr;
    u8* PlaybackEnd;
};

struct xGlobals
{
    u32 dumpCutscene;              // a cutscene is being dumped to files frame by frame
    u8 skipAsserts;                // failed assertions do not wait at the prompt
    s32 MemTrackingLvl;            // memory usage log: 1 scene start/end lines, 2 every tagged allocation
    char MemTrackLogFileName[128]; // memory usage log file name
    zPlayerContainer players;      // the players of the scene
    zCutsceneMgr* cmgr;            // set while a cutscene plays
    u8 firstStartPressed;          // start has been pressed for the first time
    u8 enableDebugControls;        // debug pad and debug triggers allowed
    u8 option_vibration_p1;        // players' rumble options
    u8 option_vibration_p2;
    u8 option_vibration_p1_menu; // the rumble options as the options menu shows them
    u8 option_vibration_p2_menu;
    u8 NoPadCheck;      // no controller messages
    u8 inLoadingScreen; // the loading-screen thread is drawing

    // Settings of the configuration file.
    char profFunc[6][128]; // profiler function names for the C, D and d-pad buttons
    char sceneStart[5];    // boot scene id, four characters
    s32 option_subtitles;
    u32 PlaybackMode; // input recording: 0 off, 1 record, 2 or more play back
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
    u8 fromLauncher; // started from the launcher (command line)
    char fromLauncherUser[32];
    u32 minVSyncCnt; // at least 1
    s32 asyncLoadingScreen;
    s32 asyncLoadingFlags;
    char watermark[127];
    u8 watermarkAlpha;
    f32 watermarkSize;
    u8 enableRealTimeUpdate;
    u8 showMenuOnBoot;
    u8 enableHUD;
    u8 skipAnimViewer;
    zScene* sceneCur;                  // the current scene, null between scenes
    xCamScreen* screen;                // the render view (screen camera), null between scenes
    xCamGroup* cam;                    // the scene's camera group, null between scenes
    iFogParams fog;                    // the fog in effect
    iFogParams fogA;                   // a fog blend's start
    iFogParams fogB;                   // a fog blend's target
    s64 fog_t0;                        // timer ticks at the blend's start; 0: no blend runs
    s64 fog_t1;                        // timer ticks at the blend's end
    struct RpWorld* currWorld;         // the world whose lights light kits act on, or null
    xUpdateCullMgr* updateMgr;         // update-cull manager of the current scene, may be null
    iDebugLink* debugLink;             // host debug link, null unless real-time updates are on
    s32 sceneFirst;                    // 1 from start-up on
    u8 beforeFirstFrame;               // set while a scene is set up, before its first frame
    u8 LoadingScene;                   // a scene is loading
    u8 InitializingLoadingScreen;      // the loading screen object is being initialised
    xPlaybackFrames PlaybackFrames[4]; // input recording and playback, one per player slot
    u8 autoSaveFeature;                // autosaving is on (the player saved from the front end)
};

extern xGlobals* xglobals;

#endif
