#ifndef XONELINER_H
#define XONELINER_H

// One-liners: short spoken lines.
// Each entry does nothing until dialogue exists.

#include "xTypes.h"

namespace xOneLiner
{
void SceneInit();
void UpdateSounds();
} // namespace xOneLiner

namespace xOneLiner
{
// Scene reset: back to the start state; nothing is kept here yet.
void SceneReset();
} // namespace xOneLiner

#endif
