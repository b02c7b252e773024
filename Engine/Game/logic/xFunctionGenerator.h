#ifndef XFUNCTIONGENERATOR_H
#define XFUNCTIONGENERATOR_H

// Function generators.
// Each entry does nothing until function generators exists.

#include "xTypes.h"

struct xBase;

namespace xFunctionGenerator
{
void Update(xBase* gen, f32 dt);
} // namespace xFunctionGenerator

#endif
