#ifndef IMATH3_H
#define IMATH3_H

// Console layer of the primitive tests: points, rays and spheres against
// spheres, vertical cylinders and axis-aligned boxes, and bounding spheres
// and boxes. Results go into an xIsect; each test writes only its own
// fields.

#include "xMath3.h"

// Flag layout written by the box tests.
// Bits 0-3, 4-7, 8-11: overlap code of a sphere's extent on x, y, z.
// Bits 24-28: region n = 9*ix + 3*iy + iz of a point outside the box
// (0 below, 1 within, 2 above on each axis).
constexpr u32 XISECT_BOX_REGION_SHIFT = 24;
constexpr u32 XISECT_BOX_REGION_MASK = 0x1Fu << XISECT_BOX_REGION_SHIFT;
constexpr u32 XISECT_BOX_FACE = 1u << 29;   // outside on one axis
constexpr u32 XISECT_BOX_EDGE = 1u << 30;   // outside on two
constexpr u32 XISECT_BOX_CORNER = 1u << 31; // outside on all three

// Platform part of xMath3Init; nothing to set up on this console.
void iMath3Init();

void iBoxInitBoundVec(xBox* o, const xVec3* v);
// o may be box.
void iBoxBoundVec(xBox* o, const xBox* box, const xVec3* v);
void iSphereInitBoundVec(xSphere* o, const xVec3* v);
void iSphereInitBoundOBB(xSphere* o, const xBox* box, const xMat4x3* m);
void iSphereBoundVec(xSphere* o, const xSphere* s, const xVec3* v);
void iSphereBoundSphere(xSphere* o, const xSphere* a, const xSphere* b);

void iSphereIsectVec(const xSphere* s, const xVec3* v, xIsect* isx);
void iSphereIsectSphere(const xSphere* a, const xSphere* b, xIsect* isx);
void iSphereIsectRay(const xSphere* s, xRay3* ray, xIsect* isx);
void iCylinderIsectVec(const xCylinder* c, const xVec3* v, xIsect* isx);
void iBoxIsectVec(const xBox* box, const xVec3* v, xIsect* isx);
// For points outside the box.
void iBoxVecDist(const xBox* box, const xVec3* v, xIsect* isx);
void iBoxIsectSphere(const xBox* box, const xSphere* s, xIsect* isx);
void iBoxIsectRay(const xBox* box, xRay3* ray, xIsect* isx);

// Slab clipping of the line origin + t*dir against one plane / a centred
// box of half size extent; t0, t1 narrow to the part inside.
bool ClipPlane(f32 denom, f32 numer, f32& t0, f32& t1);
bool ClipBox(const xVec3& extent, const xVec3& origin, const xVec3& dir, f32& t0, f32& t1);

#endif
