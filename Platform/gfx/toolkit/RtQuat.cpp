// Quaternion slerp of the 3-D kit's toolkits.

#include "RtQuat.h"

#include <cmath>

// Interpolates between two rotations held as unit quaternions. The setup stores both end points
// and their angle in a cache, and each slerp step takes its end points from that cache, not from
// its arguments, so the setup must run first.
void RtQuatSetupSlerpCache(const RtQuat* qpFrom, const RtQuat* qpTo, RtQuatSlerpCache* sCache)
{
    sCache->raFrom = *qpFrom;
    sCache->raTo = *qpTo;
    RwReal d = qpFrom->imag.x * qpTo->imag.x + qpFrom->imag.y * qpTo->imag.y + qpFrom->imag.z * qpTo->imag.z +
               qpFrom->real * qpTo->real;
    // q and -q are the same rotation: go the short way round.
    if (d < 0.0f)
    {
        d = -d;
        sCache->raTo.imag = RwV3d{-qpTo->imag.x, -qpTo->imag.y, -qpTo->imag.z};
        sCache->raTo.real = -qpTo->real;
    }
    // Rounding can lift the dot product of equal quaternions just above 1, where acos returns NaN.
    if (d > 1.0f)
    {
        d = 1.0f;
    }
    sCache->omega = std::acos(d);
    sCache->nearlyZeroOm = sCache->omega < 1e-4f ? 1 : 0;
}

void RtQuatSlerp(RtQuat* qpResult, const RtQuat*, const RtQuat*, RwReal t, const RtQuatSlerpCache* sCache)
{
    RwReal a, b;
    if (sCache->nearlyZeroOm)
    {
        a = 1.0f - t;
        b = t;
    }
    else
    {
        // The sine is not zero here, since omega lies between 1e-4 and a quarter turn. At a
        // quarter turn and t = 0.5 both weights are 0.707.
        const RwReal s = std::sin(sCache->omega);
        a = std::sin((1.0f - t) * sCache->omega) / s;
        b = std::sin(t * sCache->omega) / s;
    }
    const RtQuat& f = sCache->raFrom;
    const RtQuat& g = sCache->raTo;
    qpResult->imag = RwV3d{a * f.imag.x + b * g.imag.x, a * f.imag.y + b * g.imag.y, a * f.imag.z + b * g.imag.z};
    qpResult->real = a * f.real + b * g.real;
}
