/*
 * Gives the shared settings their NTSC starting values.
 */
#include "xSettings.h"

s32 gVidMode = 0;

u32 FB_XRES = 640;
u32 FB_YRES = 480;
u32 FB_DEPTH = 24;
f32 VBLANKS_PER_SEC = 60.0f;
// Worked out once; whoever changes the rate must set this too.
f32 SECS_PER_VBLANK = 1.0f / VBLANKS_PER_SEC;

s32 GCN_DEMO_PARAM = 0;
u32 gFrameCount = 0;
s32 gDrawInvisibleWalls = 0;
char gScreenDumpPath[256] = "";
