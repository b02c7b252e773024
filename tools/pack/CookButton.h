#ifndef COOKBUTTON_H
#define COOKBUTTON_H

// Buttons ('BUTN'): checks of what the field layout alone cannot tell, run
// on the written bytes (big-endian). A button travels by a mechanism motion
// (type 4) that returns (flag 0x1): its state follows the mechanism's
// phases.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookButton(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                           std::string& error);
}

#endif
