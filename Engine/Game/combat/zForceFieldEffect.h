#ifndef ZFORCEFIELDEFFECT_H
#define ZFORCEFIELDEFFECT_H

// Force-field effects.
// Each entry does nothing until the combat subsystem exists.

#include "xTypes.h"

namespace zForceFieldEffect
{
void SceneSetup();
void RenderAll();
} // namespace zForceFieldEffect

#endif
