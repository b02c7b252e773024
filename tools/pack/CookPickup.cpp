#include "CookPickup.h"

#include "CookRegistry.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

namespace pkgtool
{
namespace
{
u32 BE32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}
} // namespace

std::vector<u8> CookPickupTable(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                                std::string& error)
{
    constexpr size_t kHead = 16;
    constexpr size_t kRow = 56;
    if (written.size() < kHead)
    {
        return written;
    }
    const u32 rows = BE32(written, 12);
    std::set<u32> types;
    for (u32 r = 0; r < rows && kHead + kRow * (r + 1) <= written.size(); r++)
    {
        const size_t at = kHead + kRow * r;
        if (!types.insert(BE32(written, at)).second)
        {
            field = "rows[" + std::to_string(r) + "].typeHash";
            error = "the type is listed in an earlier row already: this row would never be found";
            break;
        }
        const u32 bits = BE32(written, at + 12);
        f32 pulseTime;
        std::memcpy(&pulseTime, &bits, 4);
        if (BE32(written, at + 8) != 0 && !(pulseTime > 0.0f))
        {
            field = "rows[" + std::to_string(r) + "].pulseTime";
            error = "a row with a pulse model needs a pulse longer than 0 seconds";
            break;
        }
    }
    return written;
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kRegistration{"TPIK", pkgtool::CookPickupTable};
} // namespace
