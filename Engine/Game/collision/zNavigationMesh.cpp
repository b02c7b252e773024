#include "zNavigationMesh.h"

void zNavigationMesh::SceneEnd()
{
}

namespace zNavigationMesh
{
void SceneReset()
{
}
} // namespace zNavigationMesh

void zNavigationMesh::SetNavigationMeshActive(xBase*)
{
}
