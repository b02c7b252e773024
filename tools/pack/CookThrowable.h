#ifndef COOKTHROWABLE_H
#define COOKTHROWABLE_H

// Throwable tables ('TRWT'): checks of what the field layout alone cannot
// tell, run on the written bytes (big-endian). A model is listed once: a
// later row of the same model would never be found.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookThrowable(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                              std::string& error);
}

#endif
