#ifndef COOKPLATFORM_H
#define COOKPLATFORM_H

// Platforms ('PLAT') and destructibles ('DSTR'): checks of what the field
// layout alone cannot tell, run on the written bytes (big-endian).
//
// A platform names at most one form of per-type data ("plat") and one form
// of motion data ("motion"), each the one its type byte reads: "cb" for a conveyor belt (6),
// "fall" (7), "fr" (8), "ba" (9), "sb" (10), "teet" (11), "paddle" (12);
// the motion's "er" (0), "orbit" (1), "spline" (2), "mp" (3), "mech" (4),
// "pen" (5). A move-point motion needs its starting point.
//
// A destructible has at least one state and hit points above 0; the states'
// thresholds ("percent") rise and none is above 100.

#include "CookKinds.h"
#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookPlatform(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                             std::string& error);
// A pendulum's motion is a pendulum motion (type 5) with a period above 0.
std::vector<u8> CookPendulum(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                             std::string& error);
std::vector<u8> CookDestructible(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                 std::string& error);
// A platform's data ("plat") and motion ("motion") fields, the motion also
// a pendulum's and a button's.
struct PlatformFields
{
    Field platform;
    Field motion;
};
PlatformFields ThePlatformFields();
} // namespace pkgtool

#endif
