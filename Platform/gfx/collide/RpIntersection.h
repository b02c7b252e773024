#ifndef RPINTERSECTION_H
#define RPINTERSECTION_H

// Intersections of a primitive with an atomic's triangles (collision
// plug-in).

#include "RpCollTree.h"
#include "RwTypes.h"

struct RpAtomic;

enum RpIntersectType
{
    rpINTERSECTNONE = 0,
    rpINTERSECTLINE = 1,
    rpINTERSECTPOINT = 2,
    rpINTERSECTSPHERE = 3,
    rpINTERSECTBOX = 4
};

union RpIntersectData
{
    RwLine line;
    RwV3d point;
    RwSphere sphere;
    RwBBox box;
};

// The primitive, then its kind.
struct RpIntersection
{
    RpIntersectData t;
    RpIntersectType type;
};

// A triangle met: its unit normal, its first vertex, its index in the
// geometry's triangle list and its three vertices, all in geometry space.
struct RpCollisionTriangle
{
    RwV3d normal;
    RwV3d point;
    RwInt32 index;
    RwV3d* vertices[3];
};

// Returns the triangle to go on, null to stop.
typedef RpCollisionTriangle* (*RpIntersectionCallBackAtomic)(RpIntersection* intersection,
                                                             RpCollisionTriangle* collTriangle, RwReal distance,
                                                             void* data);

// Calls the callback for every triangle of the atomic's geometry (morph
// target 0, its current vertex pointer) that meets the primitive. The
// primitive is given in world space and taken into geometry space with the
// inverse of the atomic's frame matrix. Line: the distance is the fraction
// along the line (0 start, 1 end). Sphere: the distance from the centre to
// the triangle's nearest point divided by the radius (geometry space); a
// frame that scales unevenly takes the radius at its largest stretch.
// Other kinds (point, box): nothing. With a
// collision tree the tree chooses the triangles to test (leaf order);
// without one the triangles are tested in list order; both find the same
// triangles. Geometry without CPU vertices has no triangles to test.
// Returns the atomic, or null for a bad argument.
RpAtomic* RpAtomicForAllIntersections(RpAtomic* atomic, RpIntersection* intersection,
                                      RpIntersectionCallBackAtomic callBack, void* data);

#endif
