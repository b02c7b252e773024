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

struct xBase;
namespace zNavigationMesh
{
// Makes `mesh` (a navigation-mesh object) the active one.
void SetNavigationMeshActive(xBase* mesh);
} // namespace zNavigationMesh

#endif
