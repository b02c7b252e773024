#include "CookThrowable.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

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
// A throwable table: version 3, then one row for each model that can
// be grabbed and thrown: the model (its base name, or the model or
// model info an entity names), its size class (0 small, 1 medium, 2
// large), the shrapnel it breaks into and the damage it deals, within
// a radius. Checked by CookThrowable.h.
pkgtool::Kind ThrowableKind()
{
    using namespace pkgtool;
    Kind trwt = Plain("TRWT", Head::Base, 0, true,
                      {Fixed(3), CountOf(K::Count32, "", "rows"),
                       RecordsOf("rows",
                                 {Req(Of("model", K::Ref)), Num("type", K::U32, 0, 0, 2), Of("shrapnel", K::Ref),
                                  Num("damage", K::S32, 0), Num("damageRadius", K::F32, 0.0, 0.0)},
                                 1024)});
    trwt.align = 4;
    return trwt;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"TRWT", ThrowableKind},
    {"TRWT", pkgtool::CookThrowable},
};
} // namespace
