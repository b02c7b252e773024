#ifndef ZNAVIGATIONMESH_H
#define ZNAVIGATIONMESH_H

// Navigation meshes of the scene.
// Each entry does nothing until mesh navigation exists.

#include "xTypes.h"

namespace zNavigationMesh
{
void SceneEnd();
} // namespace zNavigationMesh

namespace zNavigationMesh
{
// Scene reset: back to the start state; nothing is kept here yet.
void SceneReset();
} // namespace zNavigationMesh

#endif
