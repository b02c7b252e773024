#ifndef ZGLOBALS_H
#define ZGLOBALS_H

// The game's globals record: the engine globals plus the game's own
// settings. Engine code reaches it through `xglobals`.

#include "xGlobals.h"
#include "xTypes.h"

enum zGlobalDemoType
{
    zDT_NONE = 0,
    zDT_E3 = 1,
    zDT_PUBLICITY = 2,
    zDT_OPM = 3
};

struct zGlobalSettings
{
    u16 AnalogMin;
    u16 AnalogMax;
    u32 TakeDamage;
    f32 DamageInvincibility; // seconds
    f32 Gravity;
    u8 AttractModeDuringGameplay; // seconds of idle play before the attract mode; 0 off
    u32 AccelScripts;
    f32 CameraFOV; // radians
};

// The checkpoint the players return to at a scene reset; the players keep
// their own places.
struct zCheckPoint
{
    u32 initCamID; // camera that starts the scene after the reset
    s32 sndEffect; // the sounds' echo (an xSndEffect) when the checkpoint was stored
};

struct zEconomics;
class zMiniGameManager;

struct zGlobals : xGlobals
{
    zGlobalSettings settings;
    char startDebugMode[32]; // debug mode switched on at start-up
    u32 noMovies;
    u8 bAllowMasterCheats;
    u8 enableFriendlyFly;
    zGlobalDemoType demoType;
    s32 initialNiloPowerUp[5]; // starting melee, slam, throw, health and super-move upgrades
    char playerTag[9][5];      // four-character tags of the scene's players
    f32 timeMultiplier;        // slow motion: the frame time is scaled by this
    f32 timeMultiplierTarget;  // ... which moves toward this by 0.5 a second
    f32 XPMultiplier = 1.0f;   // experience gained is scaled by this (double-experience cheat)
    u8 fmvJustFinished;        // a movie has just ended: the next frame uses a fixed step
    zCheckPoint checkPoint;
    u8 cameraAIFocus;            // the camera looks at the AI's focus
    s32 firstPlayerBrainID;      // kind of the scene's first player: 15 main character, 16 vehicle; 0 other
    u8 playerLoaded;             // 1 while the player packages are loaded
    zEconomics* economics;       // the points economy (made by the start-up INI reading)
    zMiniGameManager* mgManager; // the mini-game manager (made at start-up)
};

extern zGlobals globals;

#endif
