#ifndef RWMATRIX_H
#define RWMATRIX_H

// Vector and matrix operations of the 3-D kit. Matrices are rows right,
// up, at, pos; a point p maps to p.x right + p.y up + p.z at + pos, and
// in a product A.B the transform A applies first.

#include "RwTypes.h"

RwV3d* RwV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwV3d* RwV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwV3d* RwV3dScale(RwV3d* out, const RwV3d* in, RwReal scalar);
RwReal RwV3dDotProduct(const RwV3d* a, const RwV3d* b);
RwV3d* RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwReal RwV3dLength(const RwV3d* in);
// Unit vector of in; returns the original length (0 leaves out zero).
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in);
RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);
RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);

RwMatrix* RwMatrixCreate();
RwBool RwMatrixDestroy(RwMatrix* matrix);
RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix);
RwMatrix* RwMatrixCopy(RwMatrix* dst, const RwMatrix* src);
// dst = a . b (a first); dst may be a or b.
RwMatrix* RwMatrixMultiply(RwMatrix* dst, const RwMatrix* a, const RwMatrix* b);
// General affine inverse; a singular matrix gives the identity and null.
RwMatrix* RwMatrixInvert(RwMatrix* dst, const RwMatrix* src);
RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combineOp);
RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combineOp);
// Rotation about an axis through the origin by an angle in degrees.
RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combineOp);
RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combineOp);
RwMatrix* RwMatrixOrthoNormalize(RwMatrix* dst, const RwMatrix* src);
// Recomputes the type flags after the rows were written directly.
RwMatrix* RwMatrixUpdate(RwMatrix* matrix);
RwMatrix* RwMatrixOptimize(RwMatrix* matrix, const void* tolerance);
RwBool RwMatrixIsIdentity(const RwMatrix* matrix); // project name

#endif
