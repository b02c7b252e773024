#ifndef RTINTERSECTION_H
#define RTINTERSECTION_H

// Primitive-triangle tests of the intersection toolkit. Touching counts as
// meeting in every test.

#include "RwTypes.h"

// True when the sphere meets the triangle. `normal` (when given) receives
// the triangle's unit normal, (p1 - p0) x (p2 - p0) normalised (zero for a
// degenerate triangle), and `distance` the distance from the centre to the
// nearest point of the triangle.
RwBool RtIntersectionSphereTriangle(const RwSphere* sphere, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2,
                                    RwV3d* normal, RwReal* distance);

// True when the box and the triangle overlap (separating-axis test).
RwBool RtIntersectionBBoxTriangle(const RwBBox* box, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2);

// True when the segment meets the triangle, either side facing (project
// name). `fraction` receives the hit's parameter along the segment (0 at
// start, 1 at end). A small tolerance (1e-5 of the triangle's scale) keeps
// hits on shared edges and at the segment's ends.
RwBool RtIntersectionLineTriangle(const RwLine* line, const RwV3d* p0, const RwV3d* p1, const RwV3d* p2,
                                  RwReal* fraction);

#endif
