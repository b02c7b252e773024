#ifndef ZSYMBOL_H
#define ZSYMBOL_H

// The scene's symbol table. Every scene starts without one; nothing in the
// program fills it.

#include "xTypes.h"

namespace z
{
namespace symbol
{
// The table of the current scene, or null.
extern void* map;
// Scene init: forgets the previous scene's table (and the references'
// development display entries of the previous scene).
void init();
} // namespace symbol
} // namespace z

#endif
