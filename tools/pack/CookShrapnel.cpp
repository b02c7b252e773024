/*
 * Repacks the uniform frag records of a "SHRP:frags" asset into the differently sized records of
 * their kinds. FragsKind describes the source record, whose fields are written in a fixed order,
 * and CookShrapnelFrags reads them back at the S_ offsets and appends each packed record through
 * Out. The field list and the offsets therefore describe one layout and must change together. The
 * burst's 12-byte head is kept as it is, and a single refused frag makes the whole result empty.
 */
#include "CookShrapnel.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

namespace pkgtool
{
namespace
{
// Offsets of the fields in a source record (see CookKinds.cpp).
enum : u32
{
    // Each offset is the sum of the sizes before it in FragsKind's field list: `loc` starts at 52
    // and takes 40 bytes, so `end` starts at 92. A field added in the middle moves every offset
    // after it.
    S_KIND = 0,
    S_HEAD = 4, // id, parents, lifetime, delay: 20 bytes
    S_SHRAPNEL = 24,
    S_PAREMITTER = 28,
    S_ASSET = 32,
    S_DROP = 36,
    S_SPLAT = 40,
    S_SPLATSND = 44,
    S_TYPE = 48,
    S_LOC = 52,
    S_END = 92,
    S_VEL = 132,
    S_FLAGS = 172,
    S_RADIUS = 176,
    S_DURATION = 180,
    S_INTENSITY = 184,
    S_FREQ = 188,
    S_REPEAT = 192,
    S_RATE = 196,
    S_SCALE = 200,
    S_FUEL = 204,
    S_HEAT = 208,
    S_MINSCALE = 212,
    S_MAXSCALE = 216,
    S_LIGHT = 220,
    S_DAMAGE = 252,
    S_KNOCKBACK = 256,
    S_HEIGHT = 260,
    S_BOUND_CENTER = 264,
    S_BOUND_RADIUS = 276,
    S_CUSTOM_FLAGS = 280,
};
// Catches a record that grew or shrank at its end, but not two fields swapped or a wrong offset in
// the middle.
static_assert(S_CUSTOM_FLAGS + 4 == kFragSourceSize);

// Appends to the output `v` from one source record at `src`. `src` points into the written bytes,
// not into `v`, so it stays valid when `v` grows. Copied values are big-endian already and need no
// conversion; Word writes its value in the same order.
struct Out
{
    std::vector<u8>& v;
    const u8* src;
    void Copy(u32 at, u32 n) { v.insert(v.end(), src + at, src + at + n); }
    void Zero(u32 n) { v.insert(v.end(), n, 0); }
    void Word(u32 w)
    {
        for (int s = 24; s >= 0; s -= 8)
        {
            v.push_back(u8(w >> s));
        }
    }
    // The 24 bytes that every packed frag starts with: its kind, then id, parents, lifetime and
    // delay.
    void Head(u32 kind)
    {
        Word(kind);
        Copy(S_HEAD, 20);
    }
};

u32 WordAt(const u8* p)
{
    return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | u32(p[3]);
}
} // namespace

std::vector<u8> CookShrapnelFrags(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                                  std::string& error)
{
    if (written.size() < 12)
    {
        field = "";
        error = "has no head";
        return {};
    }
    const u32 count = WordAt(written.data());
    // Checked before any record is read, so the loop stays within the bytes. Two frags need 12 + 2
    // * 284 = 580 bytes; longer data passes and its tail is ignored. The count is widened to
    // size_t before it is multiplied.
    if (written.size() < 12 + size_t(count) * kFragSourceSize)
    {
        field = "frags";
        error = "is shorter than its count";
        return {};
    }
    // The count in the head stays right because each source record gives exactly one packed record
    // or ends the whole cook.
    std::vector<u8> v(written.begin(), written.begin() + 12);
    for (u32 i = 0; i < count; i++)
    {
        const u8* s = written.data() + 12 + size_t(i) * kFragSourceSize;
        Out o{v, s};
        const u32 kind = WordAt(s + S_KIND);
        // Set ahead of the switch so that a refusal names the frag, such as "frags[2].kind". It is
        // cleared again once all frags are written.
        field = "frags[" + std::to_string(i) + "].kind";
        switch (kind)
        {
        case 2: // another burst
            o.Head(kind);
            o.Copy(S_SHRAPNEL, 4);
            o.Zero(4);
            break;
        // The runs of zeros keep the later values at their places: 24 + 40 + 40 + 312 puts the
        // custom flags at byte 416 of a 500-byte record.
        case 3: // a particle spray: custom settings with only their flags set
            o.Head(kind);
            o.Copy(S_LOC, 40);
            o.Copy(S_VEL, 40);
            o.Zero(312);
            o.Copy(S_CUSTOM_FLAGS, 4);
            o.Zero(72);
            o.Copy(S_PAREMITTER, 4);
            o.Zero(4);
            break;
        case 5: // a lightning arc from `loc` on parent 0 to `end` on parent 1
            o.Head(kind);
            o.Copy(S_LOC, 40);
            o.Copy(S_END, 40);
            o.Zero(8);
            break;
        case 6: // a sound
            o.Head(kind);
            o.Copy(S_ASSET, 4);
            o.Copy(S_LOC, 40);
            break;
        case 8: // an explosion
            o.Head(kind);
            o.Copy(S_TYPE, 4);
            o.Copy(S_LOC, 40);
            o.Copy(S_FLAGS, 4);
            break;
        case 9: // a screen warp
            o.Head(kind);
            o.Copy(S_TYPE, 4);
            o.Copy(S_LOC, 40);
            o.Copy(S_FLAGS, 4);
            o.Copy(S_RADIUS, 4);
            o.Copy(S_DURATION, 4);
            o.Copy(S_INTENSITY, 4);
            o.Copy(S_FREQ, 4);
            o.Copy(S_REPEAT, 4);
            break;
        case 10: // fire with its properties and a sphere bound (radius 0: none)
        {
            o.Head(kind);
            o.Copy(S_LOC, 40);
            o.Copy(S_FLAGS, 4);
            o.Copy(S_RADIUS, 4);
            o.Copy(S_SCALE, 4);
            o.Copy(S_FUEL, 4);
            o.Copy(S_HEAT, 4);
            o.Copy(S_DAMAGE, 4);
            o.Copy(S_KNOCKBACK, 4);
            o.Zero(4);
            o.Copy(S_HEIGHT, 4);
            o.Zero(4);  // driver slot
            o.Zero(32); // quick-cull data: the game rebuilds it
            // A float of 0.0 has only zero bits, so the radius can be tested without decoding it.
            // Centre and radius are copied in either case; the shape byte alone tells whether
            // there is a bound.
            const bool sphere = WordAt(s + S_BOUND_RADIUS) != 0;
            // Word writes the high byte first, so 0x01000000 comes out as the bytes 1, 0, 0, 0.
            o.Word(sphere ? 0x01000000u : 0u); // the shape byte leads its word
            o.Copy(S_BOUND_CENTER, 12);
            o.Copy(S_BOUND_RADIUS, 4);
            o.Zero(20);
            o.Zero(4); // matrix slot
            break;
        }
        case 11: // a temporary light
            o.Head(kind);
            o.Copy(S_LOC, 40);
            o.Copy(S_LIGHT, 32);
            break;
        case 12: // smoke puffs from a smoke emitter
            o.Head(kind);
            o.Copy(S_PAREMITTER, 4);
            o.Copy(S_LOC, 40);
            o.Copy(S_RATE, 4);
            o.Copy(S_RADIUS, 4);
            o.Zero(4);
            break;
        // Each of the three ids is followed by an empty word, so the location starts at byte 48 of
        // the record.
        case 13: // a goo drop
            o.Head(kind);
            o.Copy(S_DROP, 4);
            o.Zero(4);
            o.Copy(S_SPLAT, 4);
            o.Zero(4);
            o.Copy(S_SPLATSND, 4);
            o.Zero(4);
            o.Copy(S_LOC, 40);
            o.Copy(S_VEL, 40);
            o.Copy(S_MINSCALE, 4);
            o.Copy(S_MAXSCALE, 4);
            break;
        // Kinds 4 and 7 lie within the 2 to 13 range given in FragsKind and are only refused here.
        // The records packed so far are dropped.
        default:
            error = "must be a frag kind of 2, 3, 5, 6, 8, 9, 10, 11, 12 or 13 (flying pieces go in \"SHRP\")";
            return {};
        }
    }
    // Success leaves no field path behind from the last frag.
    field = "";
    return v;
}
} // namespace pkgtool

namespace
{
// A burst of the other frag kinds ("SHRP:frags", CookShrapnel.h):
// each frag names its kind (2 another burst, 3 a particle spray,
// 5 lightning, 6 a sound, 8 an explosion, 9 a screen warp, 10
// fire, 11 a light, 12 smoke puffs, 13 a goo drop) and the fields
// that kind reads; the rest stay 0.
pkgtool::Kind FragsKind()
{
    using namespace pkgtool;
    const auto loc = FragLocation;
    const Field light = FragLight();
    // The count, the id and the padding make the 12-byte head, and each entry of "frags" takes
    // kFragSourceSize bytes. The order of the entries is the order of the S_ offsets, so new
    // fields cannot simply be put where they read best.
    Kind frags = Plain("SHRP:frags", Head::None, 0, false,
                       {CountOf(K::Count32, "", "frags"), Of("shrapnelID", K::Hash), Pad(4),
                        RecordsOf("frags",
                                  {Req(Num("kind", K::U32, 0, 2, 13)),
                                   Req(Num("id", K::U32, 0, 1)),
                                   Num("parent0", K::U32, 0),
                                   Num("parent1", K::U32, 0),
                                   Num("lifetime", K::F32, 1.0, 0.0),
                                   Num("delay", K::F32, 0.0, 0.0),
                                   Of("burstID", K::Ref),
                                   Of("emitterID", K::Ref),
                                   Of("soundID", K::Ref),
                                   Of("dropModelID", K::Ref),
                                   Of("splatModelID", K::Ref),
                                   Of("splatBurstID", K::Ref),
                                   Of("type", K::Hash),
                                   loc("loc"),
                                   loc("end"),
                                   loc("vel"),
                                   Num("flags", K::U32, 0),
                                   Num("radius", K::F32, 0.0, 0.0),
                                   Num("duration", K::F32, 0.0, 0.0),
                                   Num("intensity", K::F32, 1.0),
                                   Num("freq", K::F32, 1.0),
                                   Num("repeat_delay", K::F32, 0.0, 0.0),
                                   Num("rate", K::F32, 0.0, 0.0),
                                   Num("scale", K::F32, 1.0, 0.0),
                                   Num("fuel", K::F32, 0.0, 0.0),
                                   Num("heat", K::F32, 0.0, 0.0),
                                   Num("minScale", K::F32, 1.0, 0.0),
                                   Num("maxScale", K::F32, 1.0, 0.0),
                                   light,
                                   Num("damage", K::F32, 0.0, 0.0),
                                   Num("knockback", K::F32, 0.0, 0.0),
                                   Num("height", K::F32, 0.0, 0.0),
                                   V3("boundCenter"),
                                   Num("boundRadius", K::F32, 0.0, 0.0),
                                   Num("custom_flags", K::U32, 0)},
                                  256)});
    frags.align = 4;
    frags.transform = true;
    return frags;
}

// Both entries use the same type name; the type of the function pointer decides whether it is
// registered as the row or as the data writer.
const pkgtool::CookRegistration kRegistrations[] = {
    {"SHRP:frags", FragsKind},
    {"SHRP:frags", pkgtool::CookShrapnelFrags},
};
} // namespace
