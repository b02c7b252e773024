/*
 * Turns the source fields of a credits roll into its binary asset: a header, then sections that
 * each hold their presets followed by their timed hunks, with numbers stored big-endian.
 * CookCredits appends everything to one byte vector in file order, writes zero where a size or
 * text offset is not known yet, and fills it in once the end of that part is reached. A fault
 * stops the loops, and the bytes the field layout wrote are then handed back with the field path
 * and message set. Scrambling comes last, over the finished bytes.
 */
#include "CookCredits.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "xCM.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

#include <bit>

namespace pkgtool
{
namespace
{
using json = nlohmann::json;

void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}
void Put16(std::vector<u8>& b, u16 v)
{
    b.push_back(u8(v >> 8));
    b.push_back(u8(v));
}
void PutF(std::vector<u8>& b, f32 v)
{
    Put32(b, std::bit_cast<u32>(v));
}
// Overwrites four bytes that are already there, high byte first as Put32 does. The place must have
// been reserved by an earlier Put32, as the vector is not grown here.
void Set32(std::vector<u8>& b, size_t at, u32 v)
{
    for (int i = 0; i < 4; i++)
    {
        b[at + i] = u8(v >> (24 - 8 * i));
    }
}

// Two numbers of a field (the defaults when not given); false when the
// field is there but not two numbers.
bool Pair(const json& j, const char* name, f32 a, f32 b, f32 out[2])
{
    // The defaults go in first, so out holds numbers even when the field is absent or malformed.
    out[0] = a;
    out[1] = b;
    const auto it = j.find(name);
    if (it == j.end())
    {
        return true;
    }
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    {
        return false;
    }
    out[0] = (*it)[0].get<f32>();
    out[1] = (*it)[1].get<f32>();
    return true;
}

// A fault and the path of its field, such as sections[0].presets[1].boxes[0]. An empty error means
// no fault so far, which the loops of CookCredits test before each round.
struct Fail
{
    std::string field, error;
};

// A 32-byte text box record.
void TextBox(std::vector<u8>& out, const json& b, const std::string& at, Fail& fail)
{
    f32 size[2], spacing[2], box[2];
    if (!Pair(b, "charSize", 24.0f, 32.0f, size) || !Pair(b, "charSpacing", 0.0f, 0.0f, spacing) ||
        !Pair(b, "box", 0.5f, 0.1f, box))
    {
        // Nothing of the record is written in this case. The output is then 32 bytes short, but
        // CookCredits drops it because fail is set.
        fail = {at, "charSize, charSpacing and box must be two numbers each"};
        return;
    }
    Put32(out, b.value("font", 0u));
    // Opaque white unless given. Components replace it one by one, so [255, 0, 0] keeps the alpha
    // of 255, and a fifth or later one is ignored.
    u8 rgba[4] = {255, 255, 255, 255};
    if (const auto c = b.find("color"); c != b.end())
    {
        for (size_t i = 0; i < c->size() && i < 4; i++)
        {
            rgba[i] = u8((*c)[i].get<u32>());
        }
    }
    out.insert(out.end(), rgba, rgba + 4);
    PutF(out, size[0]);
    PutF(out, size[1]);
    PutF(out, spacing[0]);
    PutF(out, spacing[1]);
    PutF(out, box[0]);
    PutF(out, box[1]);
}

// Appends the characters and a closing zero, which marks the end as no length is stored.
void Text(std::vector<u8>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}
} // namespace

std::vector<u8> CookCredits(const json& fields, const std::vector<u8>& written, std::string& field, std::string& error)
{
    // An empty list for whatever the source leaves out. It is a named value so that the references
    // below can bind to it without a copy; contains is asked first because a const operator[] must
    // not be given an absent key.
    const json none = json::array();
    const json& textures = fields.contains("textures") ? fields["textures"] : none;
    // Picture presets read their ids from written, four bytes a texture; with fewer bytes than
    // that the lookup below would run past the end.
    if (written.size() < 4 * textures.size())
    {
        return written;
    }
    const bool scrambled = fields.value("scrambled", false);
    std::vector<u8> out;
    Put32(out, k_XCM_MAGIC);
    Put32(out, fields.value("version", 1u));
    Put32(out, fields.value("crdID", 0u));
    Put32(out, k_XCM_STATE_OFFSETS | (scrambled ? k_XCM_STATE_SCRAMBLED : 0u));
    PutF(out, fields.value("totalTime", 10.0f));
    Put32(out, 0); // total_size, below
    Fail fail;
    const json& sections = fields.contains("sections") ? fields["sections"] : none;
    for (size_t si = 0; si < sections.size() && fail.error.empty(); si++)
    {
        const json& s = sections[si];
        const std::string at = "sections[" + std::to_string(si) + "]";
        f32 in[2], outY[2], fin[2], fout[2];
        if (!Pair(s, "in", 0.5f, 1.0f, in) || !Pair(s, "out", 0.5f, 0.0f, outY) || !Pair(s, "fin", 0.0f, 0.2f, fin) ||
            !Pair(s, "fout", 0.8f, 1.0f, fout))
        {
            fail = {at, "in, out, fin and fout must be two numbers each"};
            break;
        }
        // Each window must be wider than 0.00001: fin of [0, 0.2] passes, [0.2, 0.2] does not. The
        // comparisons are negated so that a NaN fails too.
        if (!(fin[1] - fin[0] > 1e-5f) || !(fout[1] - fout[0] > 1e-5f) || fin[0] < 0.0f || fout[1] > 1.0f)
        {
            fail = {at, "fin and fout must be windows of 0 to 1 wider than nothing"};
            break;
        }
        // The section's size counts from here, its own size word included.
        const size_t start = out.size();
        Put32(out, 0); // credits_size, below
        PutF(out, s.value("len", 0.0f));
        Put32(out, s.value("flags", 0u));
        PutF(out, in[0]);
        PutF(out, in[1]);
        PutF(out, outY[0]);
        PutF(out, outY[1]);
        PutF(out, s.value("scrollRate", 0.0f));
        PutF(out, s.value("lifetime", 0.0f));
        PutF(out, fin[0]);
        PutF(out, fin[1]);
        PutF(out, fout[0]);
        PutF(out, fout[1]);
        const json& presets = s.contains("presets") ? s["presets"] : none;
        Put32(out, u32(presets.size()));
        // The alignment of each preset by index. The hunks need it to check their preset number
        // and to tell a caption from a pair of texts.
        std::vector<u32> aligns;
        for (size_t pi = 0; pi < presets.size() && fail.error.empty(); pi++)
        {
            const json& p = presets[pi];
            const std::string pat = at + ".presets[" + std::to_string(pi) + "]";
            const u32 align = p.value("align", 0u);
            aligns.push_back(align);
            Put16(out, u16(p.value("num", 0u)));
            Put16(out, u16(align));
            PutF(out, p.value("delay", 0.0f));
            PutF(out, p.value("innerspace", 0.0f));
            const json& boxes = p.contains("boxes") ? p["boxes"] : none;
            // An object rather than the empty list above, as TextBox looks up fields by name and
            // value throws on an array. All its defaults then apply.
            const json empty = json::object();
            if (align == CM_ALIGN_TEXTURE)
            {
                u32 id = 0;
                bool found = false;
                const std::string name = p.value("texture", std::string());
                // The position of the name in "textures" gives the place of its id: the texture at
                // index 2 has its id in bytes 8 to 11 of written.
                for (size_t t = 0; t < textures.size(); t++)
                {
                    if (textures[t].is_string() && textures[t].get<std::string>() == name)
                    {
                        id = (u32(written[4 * t]) << 24) | (u32(written[4 * t + 1]) << 16) |
                             (u32(written[4 * t + 2]) << 8) | u32(written[4 * t + 3]);
                        found = true;
                    }
                }
                if (!found)
                {
                    fail = {pat + ".texture", "must be one of the roll's textures"};
                    break;
                }
                // The picture's record fills the same 32 bytes as a text box: id, white colour,
                // four floats and two zero words.
                Put32(out, id);
                out.insert(out.end(), {255, 255, 255, 255});
                PutF(out, p.value("x", 0.4f));
                PutF(out, p.value("y", 0.0f));
                PutF(out, p.value("w", 0.2f));
                PutF(out, p.value("h", 0.15f));
                Put32(out, 0); // the texture, found by the roll
                Put32(out, 0);
            }
            else
            {
                TextBox(out, boxes.size() > 0 ? boxes[0] : empty, pat + ".boxes[0]", fail);
            }
            // Both kinds of preset end with this box, so a preset takes 12 + 32 + 32 = 76 bytes
            // whatever its alignment.
            TextBox(out, boxes.size() > 1 ? boxes[1] : empty, pat + ".boxes[1]", fail);
        }
        const json& hunks = s.contains("hunks") ? s["hunks"] : none;
        for (size_t hi = 0; hi < hunks.size() && fail.error.empty(); hi++)
        {
            const json& h = hunks[hi];
            const std::string hat = at + ".hunks[" + std::to_string(hi) + "]";
            const u32 preset = h.value("preset", 0u);
            const f32 t0 = h.value("t0", 0.0f);
            const f32 t1 = h.value("t1", 1.0f);
            if (preset >= aligns.size())
            {
                fail = {hat + ".preset", "must be one of the section's presets"};
                break;
            }
            if (!(t1 - t0 > 1e-5f))
            {
                fail = {hat + ".t1", "must come after t0"};
                break;
            }
            // A hunk starts with 24 bytes: size, preset, t0, t1 and two text offsets. The size and
            // offsets are zero until known, and an offset stays zero when its text is not given.
            const size_t hs = out.size();
            Put32(out, 0);
            Put32(out, preset);
            PutF(out, t0);
            PutF(out, t1);
            Put32(out, 0);
            Put32(out, 0);
            // A caption has no offset: it starts right behind the 24-byte header, and both offset
            // words stay zero.
            if (aligns[preset] == CM_ALIGN_TEXTURE)
            {
                if (h.contains("caption"))
                {
                    Text(out, h["caption"].get<std::string>());
                }
            }
            else
            {
                for (u32 i = 0; i < 2; i++)
                {
                    const char* name = i == 0 ? "text1" : "text2";
                    if (h.contains(name))
                    {
                        // The offset is taken before the text is appended, so it points at the
                        // first character, counted from the start of the asset.
                        Set32(out, hs + 16 + 4 * i, u32(out.size()));
                        Text(out, h[name].get<std::string>());
                    }
                }
            }
            // Texts end at any byte, so the hunk is filled up to a word and the next one starts
            // aligned. The padding counts in the hunk's size: 24 + 11 bytes become 36.
            while (out.size() % 4)
            {
                out.push_back(0);
            }
            Set32(out, hs, u32(out.size() - hs));
        }
        Set32(out, start, u32(out.size() - start));
    }
    if (!fail.error.empty())
    {
        field = fail.field;
        error = fail.error;
        return written;
    }
    // Byte 20 is the sixth header word, reserved as total_size above.
    Set32(out, 20, u32(out.size()));
    if (scrambled)
    {
        // This must stay the last step: a size or offset set afterwards would land in plain form
        // among scrambled bytes. The header itself is left as it is.
        xCMscramble(out.data() + k_XCM_HEADER_SIZE, u32(out.size() - k_XCM_HEADER_SIZE));
    }
    return out;
}
} // namespace pkgtool

namespace
{
// Credits rolls (CookCredits.h): the layout checks the source's
// fields, the writer lays out the roll and scrambles it when asked.
pkgtool::Kind CreditsKind()
{
    using namespace pkgtool;
    const std::vector<Field> box = {Num("font", K::U32, 0, 0, 3), Of("color", K::Rgba),
                                    ListOf(K::Floats, "charSize", 2), ListOf(K::Floats, "charSpacing", 2),
                                    ListOf(K::Floats, "box", 2)};
    // The texture is kept as a name here; CookCredits matches it against the roll's "textures".
    const std::vector<Field> preset = {Num("num", K::U16, 0),     Num("align", K::U16, 0, 0, 4),
                                       Num("delay", K::F32, 0.0), Num("innerspace", K::F32, 0.0, -1.0, 1.0),
                                       Of("texture", K::Hash),    Num("x", K::F32, 0.4),
                                       Num("y", K::F32, 0.0),     Num("w", K::F32, 0.2),
                                       Num("h", K::F32, 0.15),    RecordsOf("boxes", box, 2)};
    const std::vector<Field> hunk = {Num("preset", K::U32, 0),
                                     Num("t0", K::F32, 0.0, 0.0, 36000.0),
                                     Num("t1", K::F32, 1.0, 0.0, 36000.0),
                                     Of("text1", K::Text),
                                     Of("text2", K::Text),
                                     Of("caption", K::Text)};
    const std::vector<Field> section = {ListOf(K::Floats, "in", 2),        ListOf(K::Floats, "out", 2),
                                        ListOf(K::Floats, "fin", 2),       ListOf(K::Floats, "fout", 2),
                                        Num("len", K::F32, 0.0),           Num("flags", K::U32, 0),
                                        Num("scrollRate", K::F32, 0.0),    Num("lifetime", K::F32, 0.0),
                                        RecordsOf("presets", preset, 256), RecordsOf("hunks", hunk, 4096)};
    // "textures" must stay the first field, because CookCredits reads the ids from byte 0 of what
    // this layout writes.
    Kind crdt = Plain("CRDT", Head::None, 0, false,
                      {ListOf(K::RefList, "textures", 64), Num("version", K::U32, 1), Num("crdID", K::U32, 0),
                       Num("totalTime", K::F32, 10.0, 0.001, 36000.0), Num("scrambled", K::Bool, 0),
                       RecordsOf("sections", section, 256)});
    crdt.align = 4;
    return crdt;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"CRDT", CreditsKind},
    {"CRDT", pkgtool::CookCredits},
};
} // namespace
