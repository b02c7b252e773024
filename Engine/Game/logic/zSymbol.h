#ifndef ZSYMBOL_H
#define ZSYMBOL_H

// Symbols of the reference objects.
// Each entry does nothing until references exists.

#include "xTypes.h"

namespace z
{
namespace symbol
{
void init();
} // namespace symbol
} // namespace z

#endif
