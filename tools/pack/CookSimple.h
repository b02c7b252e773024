#ifndef COOKSIMPLE_H
#define COOKSIMPLE_H

// Simple objects ('SIMP') and track-physics objects ('TRCK'): checks of
// what the field layout alone cannot tell, run on the written bytes
// (big-endian). A simple object needs a model; fast animation (flag 0x1)
// needs an animation and no animation list of its own is checked by the
// game.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookSimple(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                           std::string& error);
}

#endif
