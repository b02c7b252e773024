#include "zNPCNavigationMesh.h"

void zNPCNavigationMesh::static_setup()
{
}

void zNPCNavigationMesh::draw_all_meshes()
{
}
