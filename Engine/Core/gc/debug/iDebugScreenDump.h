#ifndef IDEBUGSCREENDUMP_H
#define IDEBUGSCREENDUMP_H

// Console side of the screen captures: the native capture of the embedded
// frame buffer to a BMP file, raw frame-buffer dumps for the rendering
// code, and in-place byte swaps. Empty functions in the release build.

struct RwCamera;

// Writes the frame buffer (FB_XRES x FB_YRES, bottom row first) to the next
// dump file; the frame loops call it after rendering while the capture
// request is native.
void iDebugScreenDump(RwCamera* camera);
// Writes the whole embedded frame buffer (640 x 528, R G B A per pixel) to
// "<name>.raw" in the host folder.
void iDebugDumpEFB(char* name);
// Byte-swap n consecutive 16-bit or 32-bit words in place (aligned).
void SWAP16(int n, void* p);
void SWAP32(int n, void* p);

#endif
