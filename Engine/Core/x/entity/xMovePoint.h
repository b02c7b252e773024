#ifndef XMOVEPOINT_H
#define XMOVEPOINT_H

// Move points ('MVPT').

struct xMovePoint;

// Forgets the spline built for a move point. No move point builds one yet.
void xMovePointSplineDestroy(xMovePoint* movepoint);

#endif
