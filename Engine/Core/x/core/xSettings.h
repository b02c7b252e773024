#ifndef XSETTINGS_H
#define XSETTINGS_H

// Program settings the core and the game both read: the video system, the
// frame-buffer size and retrace period it implies, and the debugging
// settings of the configuration file. The game's start-up sets them.

#include "xTypes.h"

// Video mode: 0 NTSC, 1 PAL. Set while the configuration file is read.
extern s32 gVidMode;

// Frame-buffer size and depth: 640 x 480 until the configuration file has
// chosen the video system, then the platform's size for it.
extern u32 FB_XRES;
extern u32 FB_YRES;
extern u32 FB_DEPTH;
// Vertical blanks per second (60 NTSC, 50 PAL) and seconds of one (the
// time step of waits that run the controllers once per retrace).
extern f32 VBLANKS_PER_SEC;
extern f32 SECS_PER_VBLANK;

// Demo disc setting of the configuration file (key GCNDemo).
extern s32 GCN_DEMO_PARAM;
// Frames drawn; the loading-screen thread adds one per frame it draws.
extern u32 gFrameCount;
// Entity rendering draws invisible walls.
extern s32 gDrawInvisibleWalls;
// Folder of screen dumps; ends in a slash or backslash unless empty.
extern char gScreenDumpPath[256];

#endif
