#ifndef COOKJAW_H
#define COOKJAW_H

// Jaw tables ('JAW '): per voice sound, jaw-openness samples at 60 a
// second. The cooker's source gives each entry's sound by name and its
// samples as bytes (bits 0-5 the openness 0 to 63, bits 6-7 the movement
// index):
//
//   {"type": "JAW ", "name": "DE01 JAW",
//    "entries": [{"sound": "DE01 VOICE", "samples": [0, 20, 40, 63, 40, 20, 0]}]}

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
struct JawEntry
{
    u32 sound = 0;
    std::vector<u8> samples;
};

// The asset's bytes, big-endian as on disc.
std::vector<u8> BuildJaw(const std::vector<JawEntry>& entries);

std::vector<u8> CookJawTable(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                             std::string& error);
} // namespace pkgtool

#endif
