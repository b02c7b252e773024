/*
 * Turns a motion's JSON commands into the tail of its record. The field table at the end checks
 * the source and writes a first record; CookUIMotion then keeps the fixed front of those bytes,
 * builds each command anew in the layout of its type, and fills in the command count and byte
 * size. It depends on that earlier check, because it reads the values without testing their types
 * again. A refused command leaves through the field and error strings.
 */
#include "CookUIMotion.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstring>

namespace pkgtool
{
namespace
{
// Bytes kept from the written record: 8 of base head, then 16 from the field table (one for the
// count, one for "in", two of padding, four for the size, and two floats). The table's form of the
// commands starts after them.
constexpr size_t kHead = 24;

void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

void PutF(std::vector<u8>& b, f32 v)
{
    // Keeps the float's bits and goes through Put32, so floats and integers share one byte order,
    // highest byte first.
    Put32(b, std::bit_cast<u32>(v));
}

// A name's place here is the number stored in the file and the case in CookUIMotion's switch, so
// the order must not change: "rotate" is 2, "uvScroll" is 7.
const char* const kTypes[] = {"move", "scale", "rotate", "opacity", "absoluteScale", "brightness", "color", "uvScroll"};
} // namespace

s32 UIMotionCommandType(const std::string& name)
{
    for (s32 i = 0; i < 8; i++)
    {
        if (name == kTypes[i])
        {
            return i;
        }
    }
    return -1;
}

// Rebuilds the record from its front and the source's commands. The table has written each type as
// a hash and given each command the fields of every type, so that part is dropped, not patched. On
// a fault it returns the bytes it was given and sets error, which is what the caller tests.
std::vector<u8> CookUIMotion(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                             std::string& error)
{
    if (written.size() < kHead)
    {
        return written;
    }
    std::vector<u8> out(written.begin(), written.begin() + kHead);
    const auto it = fields.find("commands");
    std::vector<u8> cmds;
    u32 count = 0;
    if (it != fields.end())
    {
        for (const auto& c : *it)
        {
            const std::string at = "commands[" + std::to_string(count) + "]";
            // The key is looked for before it is read, since indexing a const JSON object by a
            // missing key is undefined. A missing type and an unknown one both end as -1.
            const s32 type =
                c.contains("type") && c["type"].is_string() ? UIMotionCommandType(c["type"].get<std::string>()) : -1;
            if (type < 0)
            {
                field = at + ".type";
                error = "must be one of move, scale, rotate, opacity, absoluteScale, brightness, color, uvScroll";
                return written;
            }
            auto num = [&](const char* key, double def) { return c.contains(key) ? c[key].get<double>() : def; };
            auto byte = [&](const char* key, double def) {
                // Limited to 0..255 before the cast, since converting a double outside a byte's
                // range is undefined; a fraction is cut off, so 254.9 gives 254.
                const double v = num(key, def);
                return u8(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v));
            };
            const f32 start = (f32)num("startTime", 0.0);
            const f32 end = (f32)num("endTime", 0.0);
            const f32 accel = (f32)num("accelTime", 0.0);
            const f32 decel = (f32)num("decelTime", 0.0);
            // Equal times pass, so a command with neither time given runs from 0 to 0.
            if (end < start)
            {
                field = at + ".endTime";
                error = "must not be before startTime";
                return written;
            }
            // The two ramps may not overlap: from 0 to 0.5 there is room for 0.25 and 0.25, while
            // 0.3 and 0.3 make 0.6 and are refused. A command of no length must have both at 0.
            if (accel + decel > end - start)
            {
                field = at + ".accelTime";
                error = "accelTime and decelTime together must fit between startTime and endTime";
                return written;
            }
            // The part common to the types is 24 bytes: the type, four floats, the enabled byte
            // and three zeros. The type's own fields follow, so a "move" takes 32 bytes and a
            // "scale" 44.
            Put32(cmds, (u32)type);
            PutF(cmds, start);
            PutF(cmds, end);
            PutF(cmds, accel);
            PutF(cmds, decel);
            cmds.push_back(byte("enabled", 1));
            cmds.insert(cmds.end(), 3, 0);
            // Writes single bytes and fills them up to a whole word: one byte gets three zeros,
            // two get two, and a full four get none. The floats after them stay on 4-byte offsets.
            auto bytes4 = [&](std::initializer_list<u8> b) {
                cmds.insert(cmds.end(), b);
                cmds.insert(cmds.end(), 4 - (b.size() % 4 == 0 ? 4 : b.size() % 4), 0);
            };
            switch (type)
            {
            case 0:
                PutF(cmds, (f32)num("distX", 0.0));
                PutF(cmds, (f32)num("distY", 0.0));
                break;
            case 1:
                PutF(cmds, (f32)num("amountX", 1.0));
                PutF(cmds, (f32)num("amountY", 1.0));
                bytes4({byte("centerPivot", 0)});
                PutF(cmds, (f32)num("centerOffsetX", 0.0));
                PutF(cmds, (f32)num("centerOffsetY", 0.0));
                break;
            case 2:
                PutF(cmds, (f32)num("rotation", 0.0));
                PutF(cmds, (f32)num("centerOffsetX", 0.0));
                PutF(cmds, (f32)num("centerOffsetY", 0.0));
                break;
            case 3:
                bytes4({byte("startOpacity", 255), byte("endOpacity", 255)});
                break;
            case 4:
                PutF(cmds, (f32)num("startX", 1.0));
                PutF(cmds, (f32)num("startY", 1.0));
                PutF(cmds, (f32)num("endX", 1.0));
                PutF(cmds, (f32)num("endY", 1.0));
                bytes4({byte("centerPivot", 0), byte("textScale", 0)});
                break;
            case 5:
                bytes4({byte("startBrightness", 0), byte("endBrightness", 0)});
                break;
            case 6:
                cmds.push_back(byte("startRed", 255));
                cmds.push_back(byte("startGreen", 255));
                cmds.push_back(byte("startBlue", 255));
                cmds.push_back(byte("endRed", 255));
                cmds.push_back(byte("endGreen", 255));
                cmds.push_back(byte("endBlue", 255));
                // Six colour bytes need two more to end on a word, where the next command begins.
                cmds.insert(cmds.end(), 2, 0);
                break;
            default:
                PutF(cmds, (f32)num("amountU", 0.0));
                PutF(cmds, (f32)num("amountV", 0.0));
                break;
            }
            count++;
        }
    }
    // Fits a byte because the field table allows at most 255 commands.
    out[8] = u8(count);
    std::vector<u8> size;
    // The size covers the commands alone, without the 24 bytes before them; two "opacity" commands
    // of 28 bytes give 56.
    Put32(size, (u32)cmds.size());
    std::copy(size.begin(), size.end(), out.begin() + 12);
    out.insert(out.end(), cmds.begin(), cmds.end());
    return out;
}
} // namespace pkgtool

namespace
{
pkgtool::Kind UIMotionKind()
{
    using namespace pkgtool;
    // The padding reserves the places CookUIMotion fills: the first byte for the count, the
    // four-byte one for the size. One record form lists the fields of all the command types, with
    // the same defaults the writer uses.
    Kind uim = Plain("UIM ", Head::Base, eBaseTypeUIMotion, false,
                     {Pad(1), Num("in", K::U8, 1, 0, 1), Pad(2), Pad(4), Num("totalTime", K::F32, 1.0, 0.0, 3600.0),
                      Num("loopTime", K::F32, 0.0, 0.0, 3600.0),
                      RecordsOf("commands",
                                {Req(Of("type", K::Hash)),
                                 Num("startTime", K::F32, 0.0, 0.0, 3600.0),
                                 Num("endTime", K::F32, 0.0, 0.0, 3600.0),
                                 Num("accelTime", K::F32, 0.0, 0.0, 3600.0),
                                 Num("decelTime", K::F32, 0.0, 0.0, 3600.0),
                                 Num("enabled", K::U8, 1, 0, 1),
                                 Num("distX", K::F32, 0.0),
                                 Num("distY", K::F32, 0.0),
                                 Num("amountX", K::F32, 1.0),
                                 Num("amountY", K::F32, 1.0),
                                 Num("centerPivot", K::U8, 0, 0, 1),
                                 Num("centerOffsetX", K::F32, 0.0),
                                 Num("centerOffsetY", K::F32, 0.0),
                                 Num("rotation", K::F32, 0.0),
                                 Num("startOpacity", K::U8, 255),
                                 Num("endOpacity", K::U8, 255),
                                 Num("startX", K::F32, 1.0),
                                 Num("startY", K::F32, 1.0),
                                 Num("endX", K::F32, 1.0),
                                 Num("endY", K::F32, 1.0),
                                 Num("textScale", K::U8, 0, 0, 1),
                                 Num("startBrightness", K::U8, 0),
                                 Num("endBrightness", K::U8, 0),
                                 Num("startRed", K::U8, 255),
                                 Num("startGreen", K::U8, 255),
                                 Num("startBlue", K::U8, 255),
                                 Num("endRed", K::U8, 255),
                                 Num("endGreen", K::U8, 255),
                                 Num("endBlue", K::U8, 255),
                                 Num("amountU", K::F32, 0.0),
                                 Num("amountV", K::F32, 0.0)},
                                255)});
    uim.align = 4;
    uim.transform = true; // the reader builds a native record
    return uim;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"UIM ", UIMotionKind},
    {"UIM ", pkgtool::CookUIMotion},
};
} // namespace
