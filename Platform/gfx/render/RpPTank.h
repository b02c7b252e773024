#ifndef RPPTANK_H
#define RPPTANK_H

// Particle tanks: an atomic that holds up to a fixed number of sprites and
// draws the first `active` of them in one go when rendered (RpAtomicRender).
//
// The creation flags say which properties each particle has. Without
// rpPTANK_SEPARATE_ARRAYS the properties of one particle sit together
// (the stride of every array is the sum of the element sizes, in the
// order position, colour, size, matrix, rotation, uv pair); with it each
// property lives in an array of its own (the stride is the element size).
// Element sizes: position 12, colour 4 (RwRGBA), size 8 (width, height),
// matrix 64 (RwMatrix), rotation 4 (radians), uv pair 16 (top-left,
// bottom-right).
//
// Drawing: each particle is a quad facing the current camera.
// - Position forms: centred on the position, `width` along the camera's
//   right and `height` along its up axis (a negative width mirrors the
//   texture), turned about the view direction by the rotation.
// - Matrix form: the quad spans the matrix's right row (width) and up row
//   (height) at their full lengths, centred on its position row; the at
//   row is ignored.
// Colour is the particle's RwRGBA (opaque white without the colour
// property); the texture coordinates are the particle's pair, or the
// tank's constant pair ((0, 0), (1, 1) until set). The tank's texture
// and its source and destination blend modes are set for its draw and
// put back afterwards; depth test and write are the caller's render
// states. Both windings are drawn.
//
// (All constant names here are project names.)

#include "RpClump.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "RwTypes.h"

enum RpPTankDataFlag : RwUInt32
{
    rpPTANK_POSITION = 0x1,
    rpPTANK_COLOR = 0x2,
    rpPTANK_SIZE = 0x4,
    rpPTANK_MATRIX = 0x8,
    rpPTANK_2DROTATE = 0x20,
    rpPTANK_VTX2TEXCOORDS = 0x80,
    rpPTANK_CONSTVTX2TEXCOORDS = 0x80000,
    rpPTANK_SEPARATE_ARRAYS = 0x10000000
};

// Lock access.
constexpr RwUInt32 rpPTANK_LOCKWRITE = 0x40000000;
constexpr RwUInt32 rpPTANK_LOCKREAD = 0x80000000;

struct RpPTankLockStruct
{
    RwUInt8* data;  // the first particle's element, null when the lock failed
    RwInt32 stride; // bytes from one particle's element to the next
};

// A tank of `maxParticles` (1 .. 4096) with the given flags; null (with a
// report) for no particles, neither position nor matrix, or no memory.
RpAtomic* RpPTankAtomicCreate(RwInt32 maxParticles, RwUInt32 dataFlags);
// Also releases the tank's texture. False for an atomic that is no tank.
RwBool RpPTankAtomicDestroy(RpAtomic* atomic);
bool RpPTankAtomicIsTank(const RpAtomic* atomic); // project name

// Locks one property (a single data flag) for reading or writing; null
// data for a property the tank does not have. Locks nest freely.
RpPTankLockStruct* RpPTankAtomicLock(RpAtomic* atomic, RpPTankLockStruct* lock, RwUInt32 dataFlag, RwUInt32 access);
RpAtomic* RpPTankAtomicUnlock(RpAtomic* atomic);

RwInt32 RpPTankAtomicGetMaximumParticlesCount(RpAtomic* atomic);
// Particles drawn: clamped to 0 .. the maximum.
RpAtomic* RpPTankAtomicSetActiveParticlesCount(RpAtomic* atomic, RwInt32 count);
RwInt32 RpPTankAtomicGetActiveParticlesCount(RpAtomic* atomic);

// The tank keeps a reference on its texture (null takes it away).
RpAtomic* RpPTankAtomicSetTexture(RpAtomic* atomic, RwTexture* texture);
RwTexture* RpPTankAtomicGetTexture(RpAtomic* atomic);
RpAtomic* RpPTankAtomicSetBlendModes(RpAtomic* atomic, RwBlendFunction srcBlendMode, RwBlendFunction dstBlendMode);
void RpPTankAtomicGetBlendModes(RpAtomic* atomic, RwBlendFunction* srcBlendMode, RwBlendFunction* dstBlendMode);
RpAtomic* RpPTankAtomicSetVertexAlpha(RpAtomic* atomic, RwBool vtxAlphaState);
RwBool RpPTankAtomicGetVertexAlpha(RpAtomic* atomic);
// The constant texture coordinates: uv[0] top-left, uv[1] bottom-right.
RpAtomic* RpPTankAtomicSetConstantVtx2TexCoords(RpAtomic* atomic, RwTexCoords* uv);

// Tanks alive, for leak checks (project name).
RwInt32 rpPTankLiveCount();

#endif
