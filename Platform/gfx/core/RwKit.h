#ifndef RWKIT_H
#define RWKIT_H

// Inside the 3-D kit (not for game code): object allocation through the
// installed memory functions, live-object counts per kind, creation
// sequence numbers, and the test hooks' failure injection.

#include "RwDebug.h"
#include "RwTypes.h"

struct RwRaster;

enum RwKitObjectKind
{
    rwKITFRAME = 0,
    rwKITCAMERA,
    rwKITRASTER,
    rwKITTEXTURE,
    rwKITTEXDICTIONARY,
    rwKITIMAGE,
    rwKITWORLD,
    rwKITLIGHT,
    rwKITCLUMP,
    rwKITATOMIC,
    rwKITGEOMETRY,
    rwKITMATERIAL,
    rwKITSTREAM,
    rwKITCHARSET,
    rwKITOBJECTKINDS
};

// Allocation of kit memory: counted, subject to injected failure, zero
// filled when asked. Null when the engine is not initialised.
void* rwKitMalloc(RwUInt32 size, bool zero = true);
void rwKitFree(void* mem);

// Object bookkeeping.
void rwKitObjectCreated(RwKitObjectKind kind);
void rwKitObjectDestroyed(RwKitObjectKind kind);
RwUInt32 rwKitNextSequence();

struct RwKitStats
{
    RwUInt32 live[rwKITOBJECTKINDS];
    RwUInt32 allocations; // kit allocations made (successful)
    RwUInt32 frees;
    RwUInt32 failAt;    // 0 off; else the allocation number (from 1) that fails
    RwUInt32 attempted; // allocation attempts since failAt was set
    RwUInt32 sequence;
};
RwKitStats& rwKitStats();

// The engine is started (frame buffers and pipeline ready).
bool rwKitEngineStarted();
bool rwKitEngineInited();

// Frame-buffer geometry of the open display (640 x 480 when closed).
RwInt32 rwKitScreenWidth();
RwInt32 rwKitScreenHeight();

// Base of the resource arena (null when there is none).
const void* rwResourcesArenaBase();

// Module resets, called by RwEngineTerm and the test reset.
void rwResourcesReset();
void rwPluginsReset();
void rwRenderStateReset();
void rwRasterReset();
void rwCameraReset();
void rwFrameReset();
void rwTextureReset();
void rwCharsetReset();
// Paints a character set texel by texel (the plain form of its painting).
void rwCharsetPaintPlain(RwRaster* charSet, const RwRGBA& foreground, const RwRGBA& background);
void rpMTEffectsReset();
void rwIm3DReset();
void rpAtomicRenderReset();
void rpMeshReset();

#define RWMSG(fn, ...) rwDebugSendf(rwDEBUGERROR, __FILE__, fn, __VA_ARGS__)

#endif
