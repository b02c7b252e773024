#ifndef XBOX_H
#define XBOX_H

// Axis-aligned box queries and bounds.

#include "xMath3.h"

// Inclusive on every face.
bool xPointInBox(const xBox* box, const xVec3* p);
// o may be a or b.
void xBoxUnion(xBox* o, const xBox* a, const xBox* b);
void xBoxInitBoundCapsule(xBox* o, const xCapsule* c);
// World box around box transformed by m.
void xBoxInitBoundOBB(xBox* o, const xBox* box, const xMat4x3* m);

#endif
