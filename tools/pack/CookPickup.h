#ifndef COOKPICKUP_H
#define COOKPICKUP_H

// Pickup tables ('TPIK', the asset "PICKUPTYPES"): checks of what the field
// layout alone cannot tell, run on the written bytes (big-endian). A type
// hash is listed once (a later row would never be found), and a row with a
// pulse model needs a pulse of some length.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookPickupTable(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                std::string& error);
}

#endif
