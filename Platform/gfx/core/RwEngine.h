#ifndef RWENGINE_H
#define RWENGINE_H

// The 3-D kit's engine: start-up and shutdown, the memory functions the
// game installs, the video mode and the console's two external frame
// buffers.
//
// Life cycle: RwEngineInit (memory functions; the resource arena is the
// first allocation made through them) -> plug-in attach calls ->
// RwEngineOpen (device configuration: render mode, pixel format, command
// FIFO size) -> RwEngineStart (FIFO, graphics pipeline, the two frame
// buffers, video set-up) ... RwEngineStop -> RwEngineClose -> RwEngineTerm.
// Each step refuses when the engine is not in the state before it. Init
// refuses while the engine is initialised, so the disc-error screen's
// fail-safe start, which runs the whole start-up again on an engine that
// was only stopped and closed, keeps the one resource arena it has.

#include "RwTypes.h"
#include "VIRenderModes.h"

// Memory functions, in the order malloc, free, realloc, calloc. The hint
// word is passed through and may be ignored.
struct RwMemoryFunctions
{
    void* (*rwmalloc)(RwUInt32 size, RwUInt32 hint);
    void (*rwfree)(void* mem);
    void* (*rwrealloc)(void* mem, RwUInt32 newSize, RwUInt32 hint);
    void* (*rwcalloc)(RwUInt32 count, RwUInt32 size, RwUInt32 hint);
};

// The engine instance: what the game reads of it (the memory functions).
struct RwGlobals
{
    RwMemoryFunctions memoryFuncs; // project field name
};

// Null until RwEngineInit, and again after RwEngineTerm.
extern RwGlobals* RwEngineInstance;

// The game's allocation through the installed functions; null (and no
// call) when the engine is not initialised.
void* RwMalloc(RwUInt32 size, RwUInt32 hint = 0);
void RwFree(void* mem);
void* RwRealloc(void* mem, RwUInt32 newSize, RwUInt32 hint = 0);
void* RwCalloc(RwUInt32 count, RwUInt32 size, RwUInt32 hint = 0);

// Flag of RwEngineInit (project value): the kit keeps no free lists of its
// own; every object goes back to the installed free function at once.
enum
{
    rwENGINEINITNOFREELISTS = 0x1
};

// Device configuration passed as the display id of the open parameters.
struct RwGameCubeDeviceConfig
{
    _GXRenderModeObj* renderMode;
    RwInt32 pixFmt;    // GXPixelFmt of the frame buffer
    RwUInt32 fifoSize; // bytes of the command FIFO
};

struct RwEngineOpenParams
{
    void* displayID; // RwGameCubeDeviceConfig*
};

// Video mode flags (project values): the mode is interlaced; the mode has
// the NTSC safe area (480 lines) or the PAL one (528 lines).
enum RwVideoModeFlag
{
    rwVIDEOMODEINTERLACE = 0x0001,
    rwVIDEOMODENTSCSAFEAREA = 0x0100,
    rwVIDEOMODEPALSAFEAREA = 0x0200
};

struct RwVideoMode
{
    RwInt32 width;
    RwInt32 height;
    RwInt32 depth;
    RwUInt32 flags;
    RwInt32 refRate;
    RwInt32 format;
};

RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize);
RwBool RwEngineOpen(const RwEngineOpenParams* initParams);
RwBool RwEngineStart();
RwBool RwEngineStop();
RwBool RwEngineClose();
RwBool RwEngineTerm();

// The one video mode of the opened device: index 0; -1 while closed.
RwInt32 RwEngineGetNumVideoModes();
RwInt32 RwEngineGetCurrentVideoMode();
RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeinfo, RwInt32 modeIndex);

// The render mode of the open display; null while the display is closed.
// The disc-error screen's fail-safe shutdown clears it itself (project
// name).
extern _GXRenderModeObj* RwGameCubeCurrentRenderMode;

// The two external frame buffers (YUY2, frame-buffer width x external
// height x 2 bytes each, in the arena): the one on display (or about to
// be) and the one the next camera show copies into. Null before
// RwEngineStart.
void RwGameCubeGetXFBs(void** shown, void** spare);

// The least number of retraces a shown frame stays on display before a
// camera show that waits for the retrace puts the next one up (1 and up; 0
// counts as 1; project name). A frame that took longer than that goes up at
// the next retrace.
void RwGameCubeSetMinVSyncCount(RwUInt32 count);
RwUInt32 RwGameCubeGetMinVSyncCount();

// Version word of the kit's streams (project value): major 1, revision 1.
enum
{
    rwLIBRARYCURRENTVERSION = 0x00010001
};
RwUInt32 RwEngineGetVersion();

// Engine state (project names).
enum RwEngineState
{
    rwENGINESTATENONE = 0,
    rwENGINESTATEINITED = 1,
    rwENGINESTATEOPENED = 2,
    rwENGINESTATESTARTED = 3
};
RwEngineState RwEngineGetState();

#endif
