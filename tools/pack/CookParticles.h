#ifndef COOKPARTICLES_H
#define COOKPARTICLES_H

// Particle systems ('PARS'): the command records from the source's
// "commands", run on the written bytes (big-endian).
//
// Each command gives its "type" (0 .. 34), "enabled" (1) and "mode" (0),
// and "f", up to ten numbers for the 32-bit fields after the record's
// head in record order (a type's record takes as many as it has room
// for; more are refused). A texture sheet (type 12) takes x1, y1, x2,
// y2 from "f" and "birthMode", "rows" and "cols" (1 .. 16) by name; in
// a texture animation (type 13) the first number is its animation mode
// (a byte, 0 .. 5), the others its three floats. Each record is written in its type's size, back to back,
// and the head's command count and size are filled in.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
// Bytes of one command as the kind table writes it: the head, ten
// numbers, then birth mode, rows, columns and a pad byte.
constexpr size_t kParCmdSourceSize = 52;

std::vector<u8> CookParticleSystem(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                   std::string& error);
} // namespace pkgtool

#endif
