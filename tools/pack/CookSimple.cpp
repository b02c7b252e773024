#include "CookSimple.h"

#include "CookRegistry.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> CookSimple(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                           std::string& error)
{
    constexpr size_t kModelAt = 72; // the entity record's model info id
    constexpr size_t kFlagsAt = 89; // the simple object's flags
    constexpr size_t kAnimAt = 76;
    if (written.size() < 92)
    {
        return written;
    }
    auto word = [&](size_t at) {
        return u32(written[at]) << 24 | u32(written[at + 1]) << 16 | u32(written[at + 2]) << 8 | u32(written[at + 3]);
    };
    if (word(kModelAt) == 0)
    {
        field = "ent.modelInfoID";
        error = "a simple object needs a model";
    }
    else if ((written[kFlagsAt] & 0x01) != 0 && word(kAnimAt) == 0)
    {
        field = "simpleFlags";
        error = "fast animation (flag 0x1) needs an animation in ent.animListID";
    }
    return written;
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kRegistrations[] = {
    {"SIMP", pkgtool::CookSimple},
    {"TRCK", pkgtool::CookSimple},
};
} // namespace
