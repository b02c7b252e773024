#ifndef COOKNGMS_H
#define COOKNGMS_H

// Navigation meshes ("NGMS"), generated from their sub-meshes' vertices
// and triangles: the cooker winds the triangles the way the game expects,
// links triangles that share an edge, fills the next-step routing by a
// breadth-first search over the links, the inward edge shifts from the
// corner angles, and the route to every other sub-mesh from the exits.

#include <nlohmann/json.hpp>

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// `written` starts with the object head the cooker wrote.
std::vector<u8> CookNavigationMesh(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                   std::string& error);
} // namespace pkgtool

#endif
