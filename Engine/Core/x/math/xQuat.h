#ifndef XQUAT_H
#define XQUAT_H

// Quaternion operations: conversion to and from matrices, products and
// spherical interpolation. Development builds warn on the "MATH" channel
// when an input or result is not of unit length; the results are the same
// in every build.

#include "xMath3.h"

bool xQuatEquals(const xQuat* a, const xQuat* b);
f32 xQuatDot(const xQuat* a, const xQuat* b);
f32 xQuatLength2(const xQuat* q);
void xQuatSMul(xQuat* o, const xQuat* q, f32 k);
void xQuatAdd(xQuat* o, const xQuat* a, const xQuat* b);
void xQuatConj(xQuat* o, const xQuat* q);
// The same rotation from the other hemisphere.
void xQuatFlip(xQuat* o, const xQuat* q);
// The axis is not normalised; an angle of exactly 0 gives the identity.
void xQuatFromAxisAngle(xQuat* q, const xVec3* axis, f32 a);
void xQuatFromMat(xQuat* q, const xMat3x3* m);
void xQuatToMat(const xQuat* q, xMat3x3* m);
// Returns the length; a zero quaternion becomes the identity.
f32 xQuatNormalize(xQuat* o, const xQuat* q);
// Hamilton product a*b, normalised.
void xQuatMul(xQuat* o, const xQuat* a, const xQuat* b);
// t is clamped to [0, 1]; takes the short way round.
void xQuatSlerp(xQuat* o, const xQuat* a, const xQuat* b, f32 t);
// Half the angle of the rotation between a and b, in [0, pi/2].
f32 xQuatGetAngleDiff(const xQuat* a, const xQuat* b);
// The at row of the quaternion's matrix.
void xQuatToLookVec(const xQuat* q, xVec3* o);

#endif
