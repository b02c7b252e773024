#ifndef XCOLLIDECAPSULE_H
#define XCOLLIDECAPSULE_H

// Shapes that sweep through space against the world geometry: a capsule
// finds the world or model triangle nearest its segment (the camera probes
// the space behind the player with it), and a parabola finds the first time
// a thrown fragment's arc crosses a world triangle.
//
// Module state is shared by a running query: main thread only.

#include "xCollide.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnv;
struct xModelInstance;

// The capsule the triangle callback measures against: the caller's, or the
// model-space copy during a model query.
extern const xCapsule* cb_capsule;
// Development triangle filter: -1 tests every triangle; n tests only the
// n-th triangle delivered in a query (and draws it).
extern int CapsuleEnvClosestToLineCB_trifilter;
extern int CapsuleEnvClosestToLineCB_triindex;

// The triangle nearest the capsule's segment within its radius. On a hit
// `dist` is the distance from the segment, `tuv` the segment parameter and
// triangle parameters of the closest points, `tohit` the vector from the
// segment point to the triangle point, `norm` the triangle's normal and
// `oid` the material id.
bool xCapsuleIsectsEnvClosestToLine(const xCapsule* c, const xEnv* env, xCollis* colls);
// The same against one model's triangles (uniformly scaled models only;
// `norm` stays in the model's space, `oid` is the triangle index).
bool xCapsuleIsectsModelClosestToLine(const xCapsule* c, const xModelInstance* model, xCollis* colls);

// The first time in [minTime, maxTime) at which the arc crosses a world
// triangle: `dist` holds the time, `norm` the triangle's normal and `oid`
// its material id. An empty time window leaves the record untouched.
bool xParabolaHitsEnv(xParabola* p, const xEnv* env, xCollis* colls);
// Moves the start of the arc to time t (the time window moves with it).
void xParabolaRecenter(xParabola* p, f32 t);

#endif
