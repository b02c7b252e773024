#ifndef XMAT_H
#define XMAT_H

// Rotation matrices and transforms: construction from axes, angles, Euler
// angles and look directions, products, inverses and vector transforms.
// Row-vector convention: in a product a*b the transform a applies first.
// Every function that writes a rotation sets flags to 0 (a general matrix
// for the 3-D kit) unless noted.

#include "xMath3.h"

void xMat3x3Identity(xMat3x3* m);
void xMat3x3Init(xMat3x3* m, const xVec3* right, const xVec3* up, const xVec3* at);
void xMat3x3ScaleC(xMat3x3* m, f32 sx, f32 sy, f32 sz);
void xMat3x3MulScaleC(xMat3x3* o, const xMat3x3* m, f32 sx, f32 sy, f32 sz);
void xMat3x3MulScale(xMat3x3* o, const xMat3x3* m, const xVec3* s);
void xMat3x3GetScale(const xMat3x3* m, xVec3* o);
// Sum of the squared squared row lengths minus 3: 0 for unit rows.
f32 xMat3x3NormalError(const xMat3x3* m);
// Each row to unit length; rows are not made orthogonal.
void xMat3x3Normalize(xMat3x3* o, const xMat3x3* m);
// In place leaves flags; otherwise flags 0.
void xMat3x3Transpose(xMat3x3* o, const xMat3x3* m);
void xMat3x3Mul(xMat3x3* o, const xMat3x3* a, const xMat3x3* b);
// Local to world: v.x*right + v.y*up + v.z*at.
void xMat3x3RMulVec(xVec3* o, const xMat3x3* m, const xVec3* v);
// World to local for an orthonormal matrix: (right.v, up.v, at.v).
void xMat3x3LMulVec(xVec3* o, const xMat3x3* m, const xVec3* v);
// World to local, exact for orthogonal rows with scale.
void xMat3x3Tolocal(xVec3* o, const xMat3x3* m, const xVec3* v);

// Roll, then pitch, then yaw: yaw turns at from +z toward +x, positive
// pitch points at downward.
void xMat3x3Euler(xMat3x3* m, f32 yaw, f32 pitch, f32 roll);
void xMat3x3Euler(xMat3x3* m, const xVec3* ypr);
// Inverse of xMat3x3Euler: o = (yaw, pitch, roll), yaw and roll in [0, 2pi).
void xMat3x3GetEuler(const xMat3x3* m, xVec3* o);

void xMat3x3RotX(xMat3x3* m, f32 a);
void xMat3x3RotY(xMat3x3* m, f32 a);
void xMat3x3RotZ(xMat3x3* m, f32 a);
// Rotation by a about the unit axis (_x, _y, _z).
void xMat3x3RotC(xMat3x3* m, f32 _x, f32 _y, f32 _z, f32 a);
void xMat3x3Rot(xMat3x3* m, const xVec3* axis, f32 a);
void xMat3x3LMulRotX(xMat3x3* o, const xMat3x3* m, f32 a);
void xMat3x3LMulRotY(xMat3x3* o, const xMat3x3* m, f32 a);
void xMat3x3RMulRotY(xMat3x3* o, const xMat3x3* m, f32 a);

// Orientation whose at row points opposite to d; returns |d|.
f32 xMat3x3LookVec(xMat3x3* m, const xVec3* d);
// xMat3x3LookVec with elements near 0 and near 1 snapped.
f32 xMat3x3LookVec2(xMat3x3* m, const xVec3* d);
// Orientation whose at row points along (x, y, z), up taken from ref;
// returns the length of (x, y, z). The two differ in which axis is built
// from ref.
f32 xMat3x3LookVec4(xMat3x3* m, f32 x, f32 y, f32 z, const xVec3* ref);
f32 xMat3x3LookVec5(xMat3x3* m, f32 x, f32 y, f32 z, const xVec3* ref);
f32 xMat3x3LookAt(xMat3x3* m, const xVec3* from, const xVec3* to);

void xMat4x3ToWorld(xVec3* o, const xMat4x3* m, const xVec3* p);
void xMat4x3ToLocal(xVec3* o, const xMat4x3* m, const xVec3* p);
// a first, then b.
void xMat4x3Mul(xMat4x3* o, const xMat4x3* a, const xMat4x3* b);
void xMat4x3RMul3x3(xMat4x3* o, const xMat3x3* r, const xMat4x3* m);
// Inverse of a rotation with position.
void xMat4x3OrthoInv(xMat4x3* o, const xMat4x3* m);
// Rotation by a about the line through centre along axis.
void xMat4x3Rot(xMat4x3* m, const xVec3* axis, f32 a, const xVec3* centre);
void xMat4x3RotY(xMat4x3* m, f32 a);
void xMat4x3MoveLocalRight(xMat4x3* m, f32 d);
void xMat4x3MoveLocalUp(xMat4x3* m, f32 d);
void xMat4x3MoveLocalAt(xMat4x3* m, f32 d);
void xMat4x3MoveWorldRight(xMat4x3* m, f32 d);
void xMat4x3MoveWorldUp(xMat4x3* m, f32 d);
void xMat4x3MoveWorldAt(xMat4x3* m, f32 d);

// Rodrigues rotation of v about the unit axis n.
void xVec3RotateOnAxis(xVec3* o, const xVec3* v, const xVec3* n, f32 a);
// m turns a toward b by at most max; returns 1 (m untouched) when they are
// already aligned.
s32 xVec3Rotate(xMat3x3* m, const xVec3* a, const xVec3* b, f32 max);

#endif
