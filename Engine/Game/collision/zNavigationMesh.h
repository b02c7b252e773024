#ifndef ZNAVIGATIONMESH_H
#define ZNAVIGATIONMESH_H

// Navigation meshes of the scene.
// Each entry does nothing until mesh navigation exists.

#include "xTypes.h"

namespace zNavigationMesh
{
void SceneEnd();
} // namespace zNavigationMesh

#endif
