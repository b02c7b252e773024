#include "zNavigationMesh.h"

void zNavigationMesh::SceneEnd()
{
}
