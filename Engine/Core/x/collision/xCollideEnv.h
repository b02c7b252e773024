#ifndef XCOLLIDEENV_H
#define XCOLLIDEENV_H

// Spheres against the triangles of the world geometry and of models.
// For now only the multi-contact model test the bound tests call; it finds
// no triangles until model geometry can be walked.

#include "xCollide.h"
#include "xTypes.h"

struct xModelInstance;

// Fills up to `ncolls` records with the sphere's contacts against one
// model's triangles and returns how many it used.
u8 xSphereHitsModel3(const xSphere* s, const xModelInstance* model, xCollis* colls, u8 ncolls, f32 angle);

#endif
