#ifndef ISCREENSHOT_H
#define ISCREENSHOT_H

// Screenshots over the host channel: a capture tool on the development
// computer asks for the picture through the host mailbox, and the console
// answers with chunks of 102,400 bytes written at shared-memory offset
// 0x500, each announced by writing the request value back into the host's
// mailbox. Values 1-6 send the external frame buffer as stored (614,400
// bytes), 11-19 the embedded frame buffer as RGB (921,600 bytes, rows from
// the top); 20-28 are pings (echoed); 35 / 36 switch the low-memory mode on
// / off (the image is converted 1,024 bytes at a time while the host waits,
// and the game stands still during a transfer). Development build only.

#include "xTypes.h"

constexpr u32 SCREENSHOT_CHUNK_SIZE = 102400;
constexpr u32 SCREENSHOT_HOST_ADDR = 0x500;
constexpr u32 SCREENSHOT_XFB_SIZE = 614400; // 640 x 480 x 2
constexpr u32 SCREENSHOT_EFB_SIZE = 921600; // 640 x 480 x 3
constexpr u32 SCREENSHOT_PORTION = 1024;
// Polls without a request before a low-memory transfer is given up.
constexpr u32 SCREENSHOT_MAX_POLLS = 150000000;
// Tries of a host write or mailbox write before the transfer is dropped.
constexpr u32 SCREENSHOT_WRITE_TRIES = 1000;

// Once per frame after rendering (not while the soak test runs): `xfb` is
// the first external frame buffer; `allocate` and `release` are the
// engine's memory functions for the held image.
void SCREENSHOTService(void* xfb, void* (*allocate)(u32 size), void (*release)(void* block));

// Forgets the module state (tests): not connected, no channel, no image.
void SCREENSHOTReset();
// True while an image (or the work buffer) is held.
bool SCREENSHOTHoldsImage();

#endif
