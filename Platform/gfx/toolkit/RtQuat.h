#ifndef RTQUAT_H
#define RTQUAT_H

// Quaternions and their spherical interpolation. A slerp cache holds what
// one pair of end points needs (the angle between them, and the end point
// flipped onto the near side), so that many steps between the same pair
// cost one sine each.

#include "RwTypes.h"

struct RtQuat
{
    RwV3d imag;
    RwReal real;
};

struct RtQuatSlerpCache
{
    RtQuat raFrom;
    RtQuat raTo;
    RwReal omega;        // angle between the end points
    RwBool nearlyZeroOm; // interpolate linearly: the points (nearly) coincide
};

void RtQuatSetupSlerpCache(const RtQuat* qpFrom, const RtQuat* qpTo, RtQuatSlerpCache* sCache);
// qpFrom and qpTo are the pair the cache was set up with; t in 0 .. 1.
void RtQuatSlerp(RtQuat* qpResult, const RtQuat* qpFrom, const RtQuat* qpTo, RwReal t, const RtQuatSlerpCache* sCache);

#endif
