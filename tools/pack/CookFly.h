#ifndef COOKFLY_H
#define COOKFLY_H

// Fly-through key data ('FLY '), generated: `keys` camera keys 1/30 s
// apart on a circle of `radius` round `center` at `height` above it, from
// `start` degrees through `arc` degrees, each looking at `lookAt`. The keys
// are written as the recording tool writes them: little-endian words,
// right and forward axes turned round.

#include <nlohmann/json.hpp>

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookFlyKeys(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                            std::string& error);
} // namespace pkgtool

#endif
