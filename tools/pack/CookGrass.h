#ifndef COOKGRASS_H
#define COOKGRASS_H

// Grass: painted grass meshes ('GRSM') and the prelit blade model the
// knolls scatter over them.
//
// A mesh is given as "vertices" (each "pos", "height", "normal", "color"
// red, green, blue and density 0-255) and "faces" (vertex index triples),
// or painted as a flat "grid": "pos" (the lower corner), "size" (x and z
// extents), "cells" (squares along x and z), "height", "color" and
// "density". The cooker writes the counts and the mesh bounds.

#include <nlohmann/json.hpp>

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// `written` starts with the 8-byte object head the cooker wrote.
std::vector<u8> CookGrassMesh(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                              std::string& error);

// A clump of `blades` crossed, tapering blades of height 1 and width 1
// around the origin, prelit from `base` at the root to `tip` at the tip.
std::vector<u8> BladeModel(u32 blades, const u8 base[3], const u8 tip[3]);
} // namespace pkgtool

#endif
