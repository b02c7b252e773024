/*
 * Lays out a pickup table as a fixed head with a row count, followed by equal rows, and checks the
 * finished bytes for two mistakes between values. The registrations at the end tie layout and
 * check to "TPIK". The check returns the bytes unchanged either way and reports the first bad row
 * through `field` and `error`.
 */
#include "CookPickup.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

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
    // The head, row size and offsets below mirror the field list in `PickupTableKind`: the count
    // at 12, and in each row the type at 0, the pulse model at 8 and the pulse time at 12. Row 2
    // thus starts at 16 + 2 * 56 = 128. A field added there must be followed here.
    constexpr size_t kHead = 16;
    constexpr size_t kRow = 56;
    if (written.size() < kHead)
    {
        return written;
    }
    const u32 rows = BE32(written, 12);
    std::set<u32> types;
    // The second condition keeps a count larger than the data from reading past the end.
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
        // Written as a negated comparison so that NaN is refused along with 0. Without a pulse
        // model the time may be 0.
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
pkgtool::Kind PickupTableKind()
{
    using namespace pkgtool;
    Kind k = Plain(
        "TPIK", Head::Base, 0, true,
        {Fixed(3), CountOf(K::Count32, "", "rows"),
         RecordsOf("rows",
                   {Req(Num("typeHash", K::U32)), Req(Of("modelID", K::Ref)), Of("pulseModelID", K::Ref),
                    Num("pulseTime", K::F32, 1.0, 0.0, 1000.0), Num("pulseAddScale", K::F32, 0.0, -100.0, 100.0),
                    Num("pulseMoveDown", K::F32, 0.0, -100.0, 100.0), Num("red", K::F32, 1.0, 0.0, 10.0),
                    Num("green", K::F32, 1.0, 0.0, 10.0), Num("blue", K::F32, 1.0, 0.0, 10.0), Of("color", K::Rgba),
                    Of("flyingSoundGroupID", K::Ref), Of("usedSoundGroupID", K::Ref), Of("cantUseSoundGroupID", K::Ref),
                    Num("healthGain", K::U8, 0), Num("powerGain", K::U8, 0), Num("saveFlag", K::U8, 0), Pad(1)},
                   1024)});
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"TPIK", PickupTableKind},
    {"TPIK", pkgtool::CookPickupTable},
};
} // namespace
