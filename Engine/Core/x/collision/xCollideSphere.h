#ifndef XCOLLIDESPHERE_H
#define XCOLLIDESPHERE_H

// The exact tests that move the sphere of a swept-sphere record against one
// primitive: a point, a line segment, a convex polygon whose plane and
// edges were prepared beforehand, and a bare triangle (single- or
// double-sided). Each reads the sweep's start, dir, radius and curdist,
// never changes the sweep, and fills a small result: the distance along
// dir at which the sphere first touches, the contact point and, for
// polygons, the feature touched.
//
// The front side of a triangle P, Q, R is the side its normal
// (R - Q) x (Q - P) points to.

#include "xMath3.h"
#include "xSweptSphere.h"
#include "xTypes.h"

struct xCollideSphereToPointResults
{
    f32 dist;
};

struct xCollideSphereToLineSegmentResults
{
    f32 dist;
    xVec3 contact;
};

struct xCollideSphereToPolygonResults
{
    f32 dist;
    xVec3 contact;
    xCollideSphereHitType type;
};

struct xCollideLineSegment
{
    xVec3 start;
    xVec3 dir; // unit
    f32 length;
};

struct xCollideProcessedTri
{
    // One edge of a polygon: the segment from its corner to the next, and
    // the plane through it whose normal lies in the polygon's plane and
    // points away from the polygon.
    struct xEdge
    {
        xCollideLineSegment segment;
        xPlane edge;
    };
    xPlane surface;
    xEdge edges[3];
};

// True when the sphere touches the point before curdist.
bool xSweptSphereToPoint(const xSweptSphere& sws, const xVec3& point, xCollideSphereToPointResults& res);
// True when the sphere touches the inside of the segment (its ends are
// left to the point test).
bool xSweptSphereToLineSement(const xSweptSphere& sws, const xVec3& start, const xVec3& dir, f32 length,
                              xCollideSphereToLineSegmentResults& res);
bool xSweptSphereToLineSement(const xSweptSphere& sws, const xCollideLineSegment& seg,
                              xCollideSphereToLineSegmentResults& res);
// A prepared convex polygon, front side only: its plane and its edges in
// order round it (corner i is the start of edge i).
bool xSweptSphereToPolygon(const xSweptSphere& sws, const xPlane& plane, const xCollideProcessedTri::xEdge* edges,
                           s32 edgeCount, xCollideSphereToPolygonResults& res);
// A triangle given by its corners; `plane` receives its front plane.
bool xSweptSphereToTriangleUnprocessed(const xSweptSphere& sws, const xVec3& p, const xVec3& q, const xVec3& r,
                                       xCollideSphereToPolygonResults& res, xPlane& plane);
bool xSweptSphereToTriangleDoubleSidedUnprocessed(const xSweptSphere& sws, const xVec3& p, const xVec3& q,
                                                  const xVec3& r, xCollideSphereToPolygonResults& res, xPlane& plane);

#endif
