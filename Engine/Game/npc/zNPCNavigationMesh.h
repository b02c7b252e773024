#ifndef ZNPCNAVIGATIONMESH_H
#define ZNPCNAVIGATIONMESH_H

// The development view of the scene's navigation meshes and its toggles
// (all off by default).

#include "xTypes.h"

namespace zNPC
{
extern bool draw_mesh;
extern bool draw_bounds;
extern bool draw_decision;
extern bool draw_direction;
extern bool draw_portals;
} // namespace zNPC

namespace zNPCNavigationMesh
{
// Registers the toggles; true.
bool static_setup();
// Draws every mesh of the scene (development builds, while draw_mesh is on).
void draw_all_meshes();
} // namespace zNPCNavigationMesh

#endif
