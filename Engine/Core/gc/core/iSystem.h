#ifndef ISYSTEM_H
#define ISYSTEM_H

// Console start-up and shutdown, and the small platform services around
// them: the auxiliary-memory (ARAM) split and its block allocator, a
// thread sleep on an OS alarm, the retrace wait, the clock's date and time
// texts, the 3-D kit's texture-read callback and debug-message filter, and
// the fail-safe 3-D kit start that the disc-error screen uses when the
// display is not open.
//
// The program calls iSystemInit first, iSystemInitGraphics once the
// configuration file has chosen the video system, and iSystemExit last.

#include "xTypes.h"

struct RwTexture;
struct RwVideoMode;

void iSystemInit(u32 options);
void iSystemInitGraphics();
// Shuts everything down and halts the console; does not return.
[[noreturn]] void iSystemExit();

// 0 on success, 1 on failure.
s32 iRenderWareInit1();
s32 iRenderWareInit2();
s32 RWAttachPlugins();
void iSystemRWExit();

void iSystemInitRWFailSafe();
void iSystemExitRWFailSafe();

// Frame size of the fail-safe display: width 512, height 528 (PAL) or 480.
void iSystemGetWidthHeight(u32* width, u32* height, bool pal);

// The video mode read back after the engine opened.
extern RwVideoMode sVideoMode;

// ARAM: the sound library's area and 32 block records over the rest.
constexpr u32 ARAM_FMOD_BYTES = 13631488;
constexpr u32 ARAM_TOTAL_BYTES = 16777216;
constexpr s32 ARAM_NODE_COUNT = 32;

struct AramAllocNode
{
    u32 pAramAddress;
    u32 uAllocByteCount;
    u32 uFlags; // bit 0: in use
};

struct AramMgr
{
    AramAllocNode nodes[ARAM_NODE_COUNT];
};

extern AramMgr gAramMgr;
extern u32 pARAMBaseAddressFMOD;
extern u32 ARAMBytesForFMOD;
extern u32 pARAMBaseAddressBink;
extern u32 ARAMBytesForBink;

void iSystemARAMInit();
u32 iSystemARAMBasePtrForFMOD();
u32 iSystemARAMSizeForFMOD();
// An ARAM address of at least `size` bytes, or 0.
u32 iSystemARAMAlloc(u32 size);
void iSystemARAMFree(u32 address);

// Suspends the calling thread for `ms` milliseconds on an alarm carrying
// `tag`. Cancelling the tag's alarms leaves the thread suspended until
// someone resumes it.
void iSystemSleep(s32 ms, u32 tag);
void iVSync();

s32 iGetMinute();
s32 iGetHour();
s32 iGetDay();
s32 iGetMonth();
// "Monday July 4, 2005" and "12:05:09 P.M."; both return the length with
// the terminator. `text` must hold 64 bytes.
s32 iGetCurrFormattedDate(char* text);
s32 iGetCurrFormattedTime(char* text);

// The 3-D kit's texture-read callback: the texture asset "<name>.rw3".
RwTexture* TextureRead(const char* name, const char* maskName);

// Empties the 3-D kit's resource arena; 1 when done, 0 when nothing could
// be taken.
s32 iRwResourcesEmptyArena();

// Kept for the scene exit; the tracked-block list they compare is never
// filled on this console.
void debugMallocSave();
void debugMallocDiff();

namespace isystem_internal
{
// TextureRead's check of a found texture: a texture of fewer than 8 bits
// per pixel is accepted only in the compressed format; an accepted
// texture takes the asked names.
RwTexture* AcceptTexture(RwTexture* texture, const char* name, const char* maskName);
} // namespace isystem_internal

#endif
