#include "CookParticles.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "xParCmd.h"
#include "xParSys.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
constexpr size_t kHead = 36; // the system's head, before the commands
constexpr size_t kCountAt = 27;
constexpr size_t kSizeAt = 28;

void Put32(std::vector<u8>& b, size_t at, u32 v)
{
    b[at] = u8(v >> 24);
    b[at + 1] = u8(v >> 16);
    b[at + 2] = u8(v >> 8);
    b[at + 3] = u8(v);
}

u32 Get32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}
} // namespace

std::vector<u8> CookParticleSystem(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                   std::string& error)
{
    const auto cmds = fields.find("commands");
    const size_t n = (cmds != fields.end() && cmds->is_array()) ? cmds->size() : 0;
    if (written.size() < kHead + n * kParCmdSourceSize)
    {
        return written;
    }
    if (n > 255)
    {
        field = "commands";
        error = "holds " + std::to_string(n) + " commands; a system has at most 255";
        return written;
    }
    std::vector<u8> out(written.begin(), written.begin() + kHead);
    for (size_t i = 0; i < n; i++)
    {
        const size_t at = kHead + i * kParCmdSourceSize;
        const u32 type = Get32(written, at);
        const u32 size = xParCmdAssetSize(type);
        const nlohmann::json& c = (*cmds)[i];
        const auto f = c.find("f");
        const size_t given = (f != c.end() && f->is_array()) ? f->size() : 0;
        const size_t room = type == 12 ? 4 : (size - 8) / 4;
        if (given > room)
        {
            field = "commands[" + std::to_string(i) + "].f";
            error = "gives " + std::to_string(given) + " numbers; a type " + std::to_string(type) +
                    " record has room for " + std::to_string(room);
            return written;
        }
        if (type != 12 && (c.contains("rows") || c.contains("cols") || c.contains("birthMode")))
        {
            field = "commands[" + std::to_string(i) + "]";
            error = "rows, cols and birthMode belong to a texture sheet (type 12), not type " + std::to_string(type);
            return written;
        }
        std::vector<u8> rec(written.begin() + at, written.begin() + at + size);
        if (type == 12)
        {
            // x1 y1 x2 y2, then the grid's bytes and the derived cell count.
            const u8 rows = written[at + 49];
            const u8 cols = written[at + 50];
            rec[24] = written[at + 48];
            rec[25] = rows;
            rec[26] = cols;
            rec[27] = u8(rows * cols);
            std::fill(rec.begin() + 28, rec.end(), u8(0));
        }
        else if (type == 13)
        {
            // Its first word is bytes: the animation mode, the rest 0.
            const f32 v = (f != c.end() && given > 0) ? (*f)[0].get<f32>() : 0.0f;
            rec[8] = u8(v >= 0.0f && v <= 5.0f ? v : 0.0f);
            rec[9] = rec[10] = rec[11] = 0;
        }
        out.insert(out.end(), rec.begin(), rec.end());
    }
    out[kCountAt] = u8(n);
    Put32(out, kSizeAt, u32(out.size() - kHead));
    out.insert(out.end(), written.begin() + kHead + n * kParCmdSourceSize, written.end());
    return out;
}
} // namespace pkgtool

namespace
{
// Level particles. A particle system: its carried type word
// ("parsType": the asset's own "type" names the kind), its parent system, its
// texture, the group's priority and particle limit (0: none),
// render type (0 sprite .. 6), blend indices (0 ZERO .. 10
// SRCALPHASAT), flags (0x1 visible, 0x2 no aging, 0x8..0x40
// pivots, 0x80 ordered tanks, 0x100 bright) and its commands
// (CookParticles.h).
pkgtool::Kind ParticleSystemKind()
{
    using namespace pkgtool;
    Field cmd = RecordsOf("commands",
                          {Req(Num("type", K::U32, 0, 0, 34)), Num("enabled", K::Bool, 1), Num("mode", K::U8, 0),
                           Pad(2), Of("f", K::FloatSlots), Num("birthMode", K::U8, 0, 0, 6),
                           Num("rows", K::U8, 1, 1, 16), Num("cols", K::U8, 1, 1, 16), Pad(1)},
                          255);
    cmd.sub[4].n = 10;
    Kind pars = Plain("PARS", Head::Base, eBaseTypeParticleSystem, true,
                      {Num("parsType", K::U32, 0), Of("parentParSysID", K::Ref), Of("textureID", K::Ref), Pad(1),
                       Num("priority", K::U8, 0), Num("maxPar", K::U16, 0), Num("renderFunc", K::U8, 0, 0, 6),
                       Num("renderSrcBlendMode", K::U8, 4, 0, 10), Num("renderDstBlendMode", K::U8, 5, 0, 10), Pad(5),
                       Num("parFlags", K::U32, 1, 0, 0x1FF), cmd});
    pars.transform = true; // the reader swaps the records by type
    return pars;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"PARS", ParticleSystemKind},
    {"PARS", pkgtool::CookParticleSystem},
};
} // namespace
