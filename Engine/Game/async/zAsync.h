#ifndef ZASYNC_H
#define ZASYNC_H

// Loading-screen thread, game half.

// Set while the assertion box is shown: the loading screen does not draw.
extern int gzAsyncRenderDisable;

#endif
