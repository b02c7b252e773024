#ifndef XPAREMITTERTYPE_H
#define XPAREMITTERTYPE_H

// Emission shapes: where in the world a new particle starts and with what
// velocity. The emission step puts the particle at the emission base and
// calls the shape of the asset's `emit_type`; each shape reads the asset's
// region data. The entity-bone functions also serve the cutscenes'
// bone-particle effect.

#include "xMath3.h"
#include "xTypes.h"
#include "xVec3.h"

struct xPar;
struct xParEmitter;
struct xParEmitterAsset;
struct xEnt;
class xVolume;

// The region records, as they lie in the asset's 28 bytes.
struct xPECircle
{
    f32 radius;
    f32 deflection;
    xVec3 dir;
};
struct xPESphere
{
    f32 radius;
};
struct xPERect
{
    f32 x_len;
    f32 z_len;
};
struct xPELine
{
    xVec3 pos1;
    xVec3 pos2;
    f32 radius;
};
struct xPEVolume
{
    u32 emit_volumeID;
};
struct xPEOffsetPoint
{
    xVec3 offset;
};
struct xPEVCyl
{
    f32 height;
    f32 radius;
    f32 deflection;
};
struct xPEEntBone
{
    u8 flags; // k_XPEENTBONE_*
    u8 type;  // the random offset, 0 .. 10
    u8 bone;  // 0: the root
    u8 pad1;
    xVec3 offset;
    f32 radius;
    f32 deflection;
};
struct xPEEntBound
{
    u8 flags; // 0x01: the model's matrix turns the velocity
    u8 type;  // 0 "Volume", 1 "Edge"
    u8 pad1, pad2;
    f32 expand;
    f32 deflection;
};
static_assert(sizeof(xPECircle) == 20 && sizeof(xPELine) == 28 && sizeof(xPEVCyl) == 12);
static_assert(sizeof(xPEEntBone) == 24 && sizeof(xPEEntBound) == 12);

constexpr u8 k_XPEENTBONE_TRANSFORM_VELOCITY = 0x01;
constexpr u8 k_XPEENTBONE_TRANSFORM_OFFSET = 0x02;
constexpr u8 k_XPEENTBONE_USE_ROOT_Y = 0x04;
constexpr u8 k_XPEENTBOUND_TRANSFORM_VELOCITY = 0x01;
constexpr u8 k_XPEENTBONE_TYPE_COUNT = 11;

// The shape names of the emitter menu, by emit type.
extern const char* const xParEmitterShapeNames[17];
extern const char* const xParEmitterBoneRegionNames[k_XPEENTBONE_TYPE_COUNT];

// The region record of an asset as one of the records above.
template <class T>
T xParEmitterRegion(const xParEmitterAsset* a);
template <class T>
void xParEmitterSetRegion(xParEmitterAsset* a, const T& r);

void xParEmitterAngleVariation(xPar* p, const xParEmitterAsset* a);
void xParEmitterEmitPoint(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitCircleEdge(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitCircle(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitRectEdge(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitRect(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitLine(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitVolume(xPar* p, xParEmitterAsset* a, f32 dt, xVolume* v);
void xParEmitterEmitEntity(xPar* p, xParEmitterAsset* a, f32 dt, xEnt* ent);
void xParEmitterEmitSphereEdge(xPar* p, xParEmitterAsset* a, f32 dt, u8 type);
void xParEmitterEmitSphere(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitOffsetPoint(xParEmitter* pe, xPar* p, xParEmitterAsset* a, f32 dt, xEnt* attach);
void xParEmitterEmitVCylEdge(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitOCircleEdge(xPar* p, xParEmitterAsset* a, f32 dt);
void xParEmitterEmitOCircle(xPar* p, xParEmitterAsset* a, f32 dt);
// The particle's position and velocity must already hold the bone's.
void xParEmitterEmitEntBone(xPar* p, xParEmitterAsset* a, f32 dt, const xMat4x3& bone);
void xParEmitterEmitEntBound(xPar* p, xParEmitterAsset* a, f32 dt, xEnt* ent);

// The bone matrix of the asset's bone on the entity's model (the root for
// bone 0, or for a bone past the model's, which is reported), with the
// emission position and velocity from it; null when the entity has no
// posed model.
const xMat4x3* xParEmitterTransformEntBone(xVec3& pos, xVec3& vel, const xParEmitterAsset& a, const xEnt& ent);
void xParEmitterTransformEntBone(xVec3& pos, xVec3& vel, const xParEmitterAsset& a, const xMat4x3& bone);

// Runs the asset's shape on a particle that sits at the base (the emission
// step): `vol` is the emitter's volume object, `attach` the attached
// entity (or null), `bone` the bone matrix of the entity-bone shape.
void xParEmitterEmitShape(xParEmitter* pe, xPar* p, f32 shape_dt, xEnt* attach, const xMat4x3* bone);

#endif
