#ifndef ZNPCNAVIGATIONMESH_H
#define ZNPCNAVIGATIONMESH_H

// NPC navigation on meshes.
// Each entry does nothing until mesh navigation exists.

#include "xTypes.h"

namespace zNPCNavigationMesh
{
void static_setup();
void draw_all_meshes();
} // namespace zNPCNavigationMesh

#endif
