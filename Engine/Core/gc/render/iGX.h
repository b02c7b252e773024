#ifndef IGX_H
#define IGX_H

// The console's graphics pipeline as the core's render modules program it
// directly (render states, model buckets: alpha compare, depth-compare
// location, blend and depth modes that the 3-D kit does not offer). x
// modules include this rather than the SDK's own header, so that the
// console layer stays the one place that sees the SDK.

#include "GX.h"

#endif
