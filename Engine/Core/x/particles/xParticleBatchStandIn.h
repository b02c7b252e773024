#ifndef XPARTICLEBATCHSTANDIN_H
#define XPARTICLEBATCHSTANDIN_H

// Not built yet: the combat effects' own registry of particle systems
// (registered, but granted no records). They move to the particle batches
// (xParticleBatch.h) with their own issue.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"

struct RwTexture;

// One particle as a batch draws it.
struct xParticleBatchVertex
{
    xVec3 pos;
    xColor_tag color;
    f32 size;
    f32 rot;
    xVec2 uv[2];
};
// Where a system's update writes its visible particles.
struct xParticleBatchPool
{
    xParticleBatchVertex* out;
    u32 used;
    u32 capacity;
};
// Moves `count` records (each `stride` bytes) by dt, writes the visible
// ones to the pool and returns how many records live on.
typedef u32 (*xParticleBatchUpdateCB)(void* context, void* records, u32 count, xParticleBatchPool& pool, f32 dt);

// Vertex layout bits.
constexpr u32 k_XPARBATCH_POS = 0x1;
constexpr u32 k_XPARBATCH_COLOR = 0x2;
constexpr u32 k_XPARBATCH_SIZE = 0x4;
constexpr u32 k_XPARBATCH_ROT = 0x8;
constexpr u32 k_XPARBATCH_UV2 = 0x10;

// A particle system of the stand-in registry.
struct xParticleBatchStandInSystem
{
    u32 layout = 0;
    RwTexture* texture = nullptr;
    u32 src_blend = 0;
    u32 dst_blend = 0;
    u32 render_flags = 0;
    u32 order_group = 0;
    s32 order_index = 0;
    u32 stride = 0;
    xParticleBatchUpdateCB update = nullptr;
    void* context = nullptr;
};

// Registers a system under its name; its index, or -1 when full.
s32 xParticleBatchRegister(const char* name, const xParticleBatchStandInSystem& sys);
// Up to `want` fresh records of the system; how many were granted (none
// until the combat effects move to the particle batches).
u32 xParticleBatchGetRecords(s32 system, u32 want, void** records);

#endif
