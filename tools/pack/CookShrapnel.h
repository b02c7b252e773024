#ifndef COOKSHRAPNEL_H
#define COOKSHRAPNEL_H

// Shrapnel bursts of every frag kind but the flying pieces ("SHRP:frags"
// in a level source): the cooker writes each frag as one record holding
// every kind's fields (kFragSourceSize bytes, big-endian words, names
// already turned into ids), and this turns those into the packed records
// of their kinds, back to back after the burst's 12-byte head.

#include <nlohmann/json.hpp>
#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
constexpr u32 kFragSourceSize = 284;

std::vector<u8> CookShrapnelFrags(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                  std::string& error);
} // namespace pkgtool

#endif
