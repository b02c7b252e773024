#include "CookThrowable.h"

#include "CookRegistry.h"

#include <nlohmann/json.hpp>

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

std::vector<u8> CookThrowable(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                              std::string& error)
{
    constexpr size_t kHead = 16;
    constexpr size_t kRow = 20;
    if (written.size() < kHead)
    {
        return written;
    }
    const u32 rows = BE32(written, 12);
    std::set<u32> models;
    for (u32 r = 0; r < rows && kHead + kRow * (r + 1) <= written.size(); r++)
    {
        const u32 model = BE32(written, kHead + kRow * r);
        if (!models.insert(model).second)
        {
            field = "rows[" + std::to_string(r) + "].model";
            error = "the model is listed in an earlier row already: this row would never be found";
            break;
        }
    }
    return written;
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kRegistration{"TRWT", pkgtool::CookThrowable};
} // namespace
