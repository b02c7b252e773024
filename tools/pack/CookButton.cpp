#include "CookButton.h"

#include "CookRegistry.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> CookButton(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                           std::string& error)
{
    constexpr size_t kMotionAt = 104;
    if (written.size() < kMotionAt + 60)
    {
        return written;
    }
    if (written[kMotionAt] != 4)
    {
        field = "motion.type";
        error = "a button travels by a mechanism motion (type 4)";
    }
    else if ((written[kMotionAt + 5] & 0x01) == 0)
    {
        field = "motion.mech.flags";
        error = "a button's mechanism must return (flag 1) to come back up";
    }
    return written;
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kRegistration{"BUTN", pkgtool::CookButton};
} // namespace
