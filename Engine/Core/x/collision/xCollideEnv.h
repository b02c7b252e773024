#ifndef XCOLLIDEENV_H
#define XCOLLIDEENV_H

// Spheres against the triangles of the scene's world geometry and of
// models. The single-contact form keeps the closest contact; the
// multi-contact form keeps a small selected set: at most one floor or
// ceiling contact and at most two wall contacts in clearly different
// directions (so never more than three records).
//
// The module keeps one set of state for a test while it runs: the tests are
// not re-entrant.

#include "xCollide.h"
#include "xTypes.h"

struct xEnt;
struct xEnv;
struct xModelInstance;

// The closest contact with the scene's world geometry. A record whose flag
// word is zero only asks whether any triangle meets the sphere.
bool xSphereHitsEnv(const xSphere* s, const xEnv* env, xCollis* coll);
// The closest contact with one model's triangles (distances in world units).
bool xSphereHitsModel(const xSphere* s, const xModelInstance* model, xCollis* coll);
// xSphereHitsModel on the entity's collision model, or its visible model.
bool xSphereHitsEntModel(const xSphere* s, const xEnt* ent, xCollis* coll);

// Multi-contact forms: fill up to `ncolls` records and return how many were
// used. The values computed follow the requests of colls[0]. `angle` is
// kept for the callers (they pass pi/4); the split is always at 45 degrees.
u8 xSphereHitsEnv3(const xSphere* s, const xEnv* env, xCollis* colls, u8 ncolls, f32 angle);
u8 xSphereHitsModel3(const xSphere* s, const xModelInstance* model, xCollis* colls, u8 ncolls, f32 angle);

#endif
