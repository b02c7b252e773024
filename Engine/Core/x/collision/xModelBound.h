#ifndef XMODELBOUND_H
#define XMODELBOUND_H

// Boxes and spheres around a model's vertices (entities and other objects
// size their bounds with them at set-up and reset), and the triangle anchor
// of a model contact: two fractions that place the contact on its triangle
// independently of where the triangle is, so that the point follows the
// model as it moves or animates (riders keep their foot point this way).
//
// A model's vertices are those of morph target 0 of its geometry (where a
// collision test swaps in animated collision vertices while it runs).

#include "xCollide.h"
#include "xMath3.h"

struct RpAtomic;
struct xModelInstance;

// The box around three points (a zero bound may come out as +0 or -0).
void xBoxForTriangle(xBox& box, const xVec3& a, const xVec3& b, const xVec3& c);
// The box around the model's vertices in its own space (`all`: also every
// model of its chain); each axis at least 0.01 thick.
void xBoxForModelLocal(xBox& box, const xModelInstance* model, bool all);
// xBoxForModelLocal moved by the position of the model's matrix (rotation
// ignored).
void xBoxForModel(xBox& box, const xModelInstance* model, bool all);
// The box around one atomic's vertices: started there with `init`, grown
// otherwise. Geometry without vertices in memory contributes its bounding
// sphere's box.
void xBoxForIModelLocal(xBox& box, const RpAtomic* atomic, bool init);
// The sphere around the model's vertices in its own space.
void xSphereForModel(xSphere& sphere, const xModelInstance* model, bool all);

// Fills tri.r and tri.d for triangle tri.index from a model-space point and
// direction: the contact is where the line through `point` along `dir`
// meets the triangle's plane.
void xCollideCalcTri(tri_data& tri, const xModelInstance& model, const xVec3& point, const xVec3& dir);
// The anchored point in world space, from the model's current vertices and
// matrix.
xVec3 xCollisTriHit(const tri_data& tri, const xModelInstance& model);

#endif
