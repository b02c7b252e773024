#ifndef XCOLLIDERAY_H
#define XCOLLIDERAY_H

// Rays against the triangles of the scene's world geometry and of models:
// the nearest triangle the ray's segment meets, reported in an xCollis
// record. The segment runs from origin + dir * min_t (origin without
// XRAY3_USE_MIN) over dir * (max_t - min_t) with both flags, dir * max_t
// with XRAY3_USE_MAX alone and dir itself without it. Distances are in
// units of dir's length and count from the origin.
//
// The tests keep one set of module state while they run: they are not
// re-entrant.

#include "xCollide.h"
#include "xMath3.h"

struct xEnv;
struct xJSPHeader;
struct xModelInstance;

// Nearest contact in the scene's world geometry (active sections only).
// `oid` becomes the triangle's material id; k_HIT_NOFLOOR follows the
// triangle met; k_HIT_OBJECT_TRIS passes through triangles not marked for
// objects.
bool xRayHitsEnv(const xRay3* ray, const xEnv* env, xCollis* coll);
// The same for one section of the current scene's world geometry, active
// or not.
bool xRayHitsJSP(const xRay3* ray, const xJSPHeader* jsp, xCollis* coll);
// Nearest contact among the model and the models chained after it.
bool xRayHitsModel(const xRay3* ray, const xModelInstance* model, xCollis* coll);
// Nearest contact with one model, whichever way its triangles face. `oid`
// is the triangle's index; `norm`, when requested, stays in model space.
bool xRayHitsModelSingle(const xRay3* ray, const xModelInstance* model, xCollis* coll);

#endif
