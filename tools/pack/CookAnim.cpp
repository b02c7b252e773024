/*
 * Builds the bytes of generated animation assets from JSON fields: keyed bone animations, morph
 * target files and morph sequences. Each Cook function checks its fields, fills a plain
 * description struct and hands it to the matching Build function, which quantises the values and
 * appends them in a fixed order through Out. On a fault it sets the field name and the error and
 * returns no bytes. BuildSkb and SkbLayoutOf both work from Parts, so the offsets one reports
 * agree with the bytes the other writes.
 */
#include "CookAnim.h"

#include "CookKinds.h"
#include "CookRegistry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace pkgtool
{
namespace
{
using json = nlohmann::json;

constexpr u32 kSkbMagic = 0x31424B53;
constexpr u32 kMorphSeqMagic = 0x5153504D;
constexpr u32 kMorphTargetMagic = 0x4D504854;
constexpr u32 kNoTarget = 0xFFFFFFFF;

// Appends values in either byte order.
struct Out
{
    std::vector<u8>& b;
    bool be;
    void u16v(u16 v)
    {
        if (be)
        {
            b.push_back(u8(v >> 8));
            b.push_back(u8(v));
        }
        else
        {
            b.push_back(u8(v));
            b.push_back(u8(v >> 8));
        }
    }
    void u32v(u32 v)
    {
        if (be)
        {
            u16v(u16(v >> 16));
            u16v(u16(v));
        }
        else
        {
            u16v(u16(v));
            u16v(u16(v >> 16));
        }
    }
    void f32v(f32 v) { u32v(std::bit_cast<u32>(v)); }
    void pad4()
    {
        // Padding counts from the start of the vector, so it aligns the file only because the file
        // begins at byte 0 of it.
        while (b.size() % 4 != 0)
        {
            b.push_back(0);
        }
    }
};

// Limits the value to -32767..32767 before the cast, since casting a float outside the s16 range
// is undefined. The cast drops the fraction, so callers that want the nearest step round first.
s16 Trunc16(f32 v)
{
    // Only NaN differs from itself; it would pass both range tests below and reach the cast.
    if (!(v == v))
    {
        return 0;
    }
    return v >= 32767.0f ? s16(32767) : (v <= -32767.0f ? s16(-32767) : s16(v));
}

struct SkbParts
{
    std::vector<u16> times;
    std::vector<std::array<s16, 3>> trans;
    std::vector<u16> tranIndex; // per key, in key order
    std::vector<u16> offsets;
    f32 scale[3] = {1.0f, 1.0f, 1.0f};
    u16 keyCount = 0;
};

SkbParts Parts(const SkbDesc& desc)
{
    SkbParts p;
    std::set<u16> frames;
    f32 maxAbs[3] = {0.0f, 0.0f, 0.0f};
    for (const auto& bone : desc.bones)
    {
        for (const SkbKeyDesc& k : bone)
        {
            // The set sorts the frames and drops repeats, giving the ascending time list. The mask
            // keeps 15 bits because BuildSkb uses the top bit of the stored frame for a sign.
            frames.insert(u16(k.frame & 0x7FFF));
            for (int a = 0; a < 3; a++)
            {
                maxAbs[a] = std::max(maxAbs[a], std::fabs(k.tran[a]));
            }
            p.keyCount++;
        }
    }
    p.times.assign(frames.begin(), frames.end());
    for (int a = 0; a < 3; a++)
    {
        // The largest magnitude on the axis lands on 32767. With a maximum of 2.0, a key at -2.0
        // becomes -32767 and one at 0.5 becomes 8192 (8191.75 rounded). An axis that stays at zero
        // still gets a nonzero scale, because the scale is a divisor below.
        p.scale[a] = maxAbs[a] > 0.0f ? maxAbs[a] / 32767.0f : 1.0f / 32767.0f;
    }
    std::map<std::array<s16, 3>, u16> shared;
    for (const auto& bone : desc.bones)
    {
        for (const SkbKeyDesc& k : bone)
        {
            std::array<s16, 3> t;
            for (int a = 0; a < 3; a++)
            {
                t[a] = Trunc16(std::round(k.tran[a] / p.scale[a]));
            }
            // Sharing is decided on the quantised values, so translations that differ by less than
            // a step can end up as one entry.
            auto it = shared.find(t);
            if (it == shared.end())
            {
                it = shared.emplace(t, u16(p.trans.size())).first;
                p.trans.push_back(t);
            }
            p.tranIndex.push_back(it->second);
        }
    }
    // Key offsets: for each time, each bone's key that starts the interval
    // holding it (a bone's last key starts none).
    for (u16 t : p.times)
    {
        u16 first = 0;
        for (const auto& bone : desc.bones)
        {
            u16 k = 0;
            // Stopping before the last key leaves each time with a key that has a successor. For
            // bones keyed at frames 0, 10, 20 and 0, 20 the rows for times 0, 10 and 20 are (0,
            // 3), (1, 3) and (1, 3), counting through the keys of all bones.
            for (size_t j = 0; j + 1 < bone.size(); j++)
            {
                if (bone[j].frame <= t)
                {
                    k = u16(j);
                }
            }
            p.offsets.push_back(u16(first + k));
            first = u16(first + bone.size());
        }
    }
    return p;
}
} // namespace

SkbLayout SkbLayoutOf(const SkbDesc& desc)
{
    const SkbParts p = Parts(desc);
    SkbLayout l{};
    l.keyCount = p.keyCount;
    l.timeCount = u16(p.times.size());
    l.tranCount = u16(p.trans.size());
    // The header BuildSkb writes: two u32, four u16 and three f32 make 8 + 8 + 12 = 28 bytes.
    l.keys = 28;
    l.times = l.keys + 10u * l.keyCount;
    // Rounded up to a multiple of 4, matching the odd-count padding in BuildSkb. One bone with two
    // keys at two times sharing one translation gives times at 48, translations at 52, offsets at
    // 60 and a size of 64.
    l.translations = l.times + ((2u * l.timeCount + 3u) & ~3u);
    l.offsets = l.translations + ((6u * l.tranCount + 3u) & ~3u);
    l.size = l.offsets + 2u * u32(desc.bones.size()) * l.timeCount;
    return l;
}

std::vector<u8> BuildSkb(const SkbDesc& desc, bool bigEndian)
{
    const SkbParts p = Parts(desc);
    std::vector<u8> b;
    Out o{b, bigEndian};
    o.u32v(kSkbMagic);
    o.u32v(0);
    o.u16v(u16(desc.bones.size()));
    o.u16v(u16(p.times.size()));
    o.u16v(p.keyCount);
    o.u16v(u16(p.trans.size()));
    for (f32 s : p.scale)
    {
        o.f32v(s);
    }
    // Runs over the keys in the same order in which Parts filled tranIndex; changing one loop
    // alone would pair keys with the wrong translations.
    size_t key = 0;
    for (const auto& bone : desc.bones)
    {
        for (const SkbKeyDesc& k : bone)
        {
            // The fourth quaternion part is not stored, only its sign in the top bit. Unit length
            // gives back its size as sqrt(1 - x*x - y*y - z*z). Frame 5 with a negative w is
            // stored as 0x8005.
            o.u16v(u16((k.frame & 0x7FFF) | (k.quat[3] < 0.0f ? 0x8000 : 0)));
            o.u16v(p.tranIndex[key++]);
            for (int a = 0; a < 3; a++)
            {
                o.u16v(u16(Trunc16(k.quat[a] * 32767.0f)));
            }
        }
    }
    // Times and translations each take a multiple of 4 bytes.
    for (u16 t : p.times)
    {
        o.u16v(t);
    }
    // Padding fixes the size of the list, not its start: after three keys the times begin at byte
    // 58.
    if (p.times.size() % 2 != 0)
    {
        o.u16v(0);
    }
    for (const auto& t : p.trans)
    {
        for (s16 v : t)
        {
            o.u16v(u16(v));
        }
    }
    if (p.trans.size() % 2 != 0)
    {
        o.u16v(0);
    }
    for (u16 v : p.offsets)
    {
        o.u16v(v);
    }
    return b;
}

// The header carries one count for both times and frames, so desc.frames has to be as long as
// desc.times; the lengths are not compared here.
std::vector<u8> BuildMorphSeq(const MorphSeqDesc& desc, bool bigEndian)
{
    std::vector<u8> b;
    Out o{b, bigEndian};
    o.u32v(kMorphSeqMagic);
    o.u32v(desc.names.empty() ? 0u : 1u);
    o.u32v(u32(desc.times.size()));
    o.u32v(u32(desc.models.size() / 2));
    for (f32 t : desc.times)
    {
        o.f32v(t);
    }
    for (const MorphFrameDesc& f : desc.frames)
    {
        o.u32v(f.model);
        o.f32v(f.recipTime);
        o.f32v(f.scale);
        o.u16v(0);
        o.u16v(0);
        for (u32 t : f.targets)
        {
            o.u32v(t);
        }
        for (s16 w : f.weightStart)
        {
            o.u16v(u16(w));
        }
        for (s16 w : f.weightEnd)
        {
            o.u16v(u16(w));
        }
    }
    for (u32 id : desc.models)
    {
        o.u32v(id);
    }
    for (const std::string& n : desc.names)
    {
        b.insert(b.end(), n.begin(), n.end());
        b.push_back(0);
    }
    // Everything before the names is a multiple of 4 bytes long, so this adds bytes only when
    // names were written.
    o.pad4();
    return b;
}

f32 MorphTargetScale(const MorphTargetDesc& desc)
{
    f32 m = 0.0f;
    for (const auto& t : desc.positions)
    {
        for (f32 v : t)
        {
            m = std::max(m, std::fabs(v));
        }
    }
    // All-zero or absent positions give 1.0, as BuildMorphTargets divides by the result.
    return m > 0.0f ? m / 32767.0f : 1.0f;
}

std::vector<u8> BuildMorphTargets(const MorphTargetDesc& desc, bool bigEndian)
{
    const bool normals = !desc.normals.empty();
    const f32 scale = MorphTargetScale(desc);
    // Values per block, rounded up to 8 so that a block fills a multiple of 16 bytes: 36 vertices
    // have 108 values and take 112, the last four zero.
    const u32 half = (3u * desc.numVerts + 7u) & ~7u;
    std::vector<u8> b;
    Out o{b, bigEndian};
    o.u32v(kMorphTargetMagic);
    o.u16v(u16(desc.positions.size()));
    o.u16v(u16(desc.numVerts));
    o.u32v(normals ? 1u : 0u);
    o.f32v(scale);
    // Centre and radius of the first target's positions.
    f32 lo[3] = {0, 0, 0};
    f32 hi[3] = {0, 0, 0};
    if (!desc.positions.empty())
    {
        const auto& t = desc.positions[0];
        for (u32 v = 0; v < desc.numVerts && 3 * v + 2 < t.size(); v++)
        {
            for (int a = 0; a < 3; a++)
            {
                // The first vertex seeds both bounds; starting from the zeros above would pull the
                // origin into the box.
                lo[a] = v == 0 ? t[3 * v + a] : std::min(lo[a], t[3 * v + a]);
                hi[a] = v == 0 ? t[3 * v + a] : std::max(hi[a], t[3 * v + a]);
            }
        }
    }
    f32 radius = 0.0f;
    for (int a = 0; a < 3; a++)
    {
        o.f32v(0.5f * (lo[a] + hi[a]));
        radius = std::max(radius, 0.5f * (hi[a] - lo[a]));
    }
    // No half extent exceeds `radius`, and a cube of that half extent has its corners at radius *
    // sqrt(3), so the sphere holds the whole box. Half extents of 3, 1 and 2 give about 5.2, while
    // the box's corners lie about 3.7 away.
    o.f32v(radius * std::sqrt(3.0f));
    for (size_t i = 0; i < desc.positions.size(); i++)
    {
        const auto& t = desc.positions[i];
        for (u32 k = 0; k < half; k++)
        {
            o.u16v(u16(k < t.size() && k < 3 * desc.numVerts ? Trunc16(std::round(t[k] / scale)) : 0));
        }
        if (normals)
        {
            // Once any normals are given, there has to be a list for every target.
            const auto& n = desc.normals[i];
            for (u32 k = 0; k < half; k++)
            {
                o.u16v(u16(k < n.size() && k < 3 * desc.numVerts ? Trunc16(std::round(n[k] * 16384.0f)) : 0));
            }
        }
    }
    return b;
}

std::vector<f32> BoxModelVertices(f32 x, f32 y, f32 z)
{
    const f32 c[8][3] = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},
                         {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};
    // For positive sizes the corners run anticlockwise seen from outside, so both triangles of
    // each face point outwards.
    static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<f32> out;
    for (const auto& f : faces)
    {
        // Splits the quad along the diagonal from its first to its third corner. Six faces give 36
        // vertices, none shared, and CookMorphTargets stores its targets in this same order.
        for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]})
        {
            out.insert(out.end(), {c[i][0], c[i][1], c[i][2]});
        }
    }
    return out;
}

namespace
{
// A field that is missing, not an array or not three long falls back to the default without an
// error; an element that is not a number makes get throw.
std::array<f32, 3> Vec(const json& fields, const char* name, std::array<f32, 3> def)
{
    const auto it = fields.find(name);
    if (it == fields.end() || !it->is_array() || it->size() != 3)
    {
        return def;
    }
    return {(*it)[0].get<f32>(), (*it)[1].get<f32>(), (*it)[2].get<f32>()};
}

void AxisAngle(const std::array<f32, 3>& axis, f32 radians, f32 q[4])
{
    const f32 len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Dividing by the length here lets the axis have any nonzero length. A quarter turn about z
    // gives (0, 0, 0.7071, 0.7071).
    const f32 s = len > 0.0f ? std::sin(0.5f * radians) / len : 0.0f;
    q[0] = axis[0] * s;
    q[1] = axis[1] * s;
    q[2] = axis[2] * s;
    q[3] = std::cos(0.5f * radians);
}

u32 ReadU32BE(const std::vector<u8>& b, size_t at)
{
    return at + 4 <= b.size() ? (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | b[at + 3] : 0;
}

// `v` turned by the unit quaternion `q`.
std::array<f32, 3> Rotate(const f32 q[4], const std::array<f32, 3>& v)
{
    const f32 x = q[0], y = q[1], z = q[2], w = q[3];
    // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t
    const f32 tx = 2.0f * (y * v[2] - z * v[1]);
    const f32 ty = 2.0f * (z * v[0] - x * v[2]);
    const f32 tz = 2.0f * (x * v[1] - y * v[0]);
    return {v[0] + w * tx + (y * tz - z * ty), v[1] + w * ty + (z * tx - x * tz), v[2] + w * tz + (x * ty - y * tx)};
}

// One moving bone of a generated animation.
struct BoneMove
{
    u32 bone = 1;
    std::array<f32, 3> offset{};
    std::array<f32, 3> axis{0, 0, 1};
    std::array<f32, 3> move{};
    std::array<f32, 3> pivot{};
    f32 angle = 0.0f; // radians at the end (or the middle, with swing)
    bool swing = false;
    bool hold = false; // the whole turn and move on every frame: a pose
};

BoneMove ReadMove(const json& f, const BoneMove& def)
{
    BoneMove m;
    m.bone = f.value("bone", def.bone);
    m.offset = Vec(f, "offset", def.offset);
    m.axis = Vec(f, "axis", def.axis);
    m.move = Vec(f, "move", def.move);
    m.pivot = Vec(f, "pivot", def.pivot);
    // Source angles are in degrees but def.angle is already in radians, so only a value read here
    // is converted: 90 becomes about 1.5708.
    m.angle = f.contains("angle") ? f.value("angle", 0.0f) * 3.14159265f / 180.0f : def.angle;
    m.swing = f.contains("swing") ? f.value("swing", 0u) != 0 : def.swing;
    m.hold = f.contains("hold") ? f.value("hold", 0u) != 0 : def.hold;
    return m;
}
} // namespace

std::vector<u8> CookSkbAnimation(const json& fields, const std::vector<u8>&, std::string& field, std::string& error)
{
    const u32 bones = fields.value("bones", 2u);
    const u32 frames = fields.value("frames", 31u);
    // The moving bones: the asset's own fields, or its "moves" list (each
    // entry's missing fields taken from the asset's).
    const BoneMove top = ReadMove(fields, BoneMove{});
    std::vector<BoneMove> moves;
    const auto list = fields.find("moves");
    if (list != fields.end() && list->is_array() && !list->empty())
    {
        for (const json& m : *list)
        {
            moves.push_back(ReadMove(m, top));
        }
    }
    else
    {
        moves.push_back(top);
    }
    for (size_t i = 0; i < moves.size(); i++)
    {
        if (moves[i].bone >= bones)
        {
            field = list != fields.end() ? "moves[" + std::to_string(i) + "].bone" : "bone";
            error = "must be below \"bones\" (" + std::to_string(bones) + ")";
            return {};
        }
    }
    SkbDesc desc;
    desc.bones.resize(bones);
    for (u32 b = 0; b < bones; b++)
    {
        const BoneMove* m = nullptr;
        // There is no break: when several moves name one bone, the last one counts.
        for (const BoneMove& c : moves)
        {
            if (c.bone == b)
            {
                m = &c;
            }
        }
        if (m == nullptr)
        {
            // A still bone gets the identity pose at both ends, since a single key would start no
            // interval.
            SkbKeyDesc k;
            desc.bones[b] = {k, k};
            desc.bones[b][1].frame = u16(frames - 1);
            continue;
        }
        // A moving bone: one key a frame, turning by `angle` about `axis`
        // through `pivot` and moving by `move` from `offset` (there and
        // back with swing; held there from the first frame with hold).
        for (u32 f = 0; f < frames; f++)
        {
            // The divisor needs at least two frames, the lower limit AnimationKind gives the
            // field.
            f32 u = m->hold ? 1.0f : f32(f) / f32(frames - 1);
            if (m->swing && !m->hold)
            {
                // Folds the run into there and back: at 31 frames u is 0.4 on frame 6, 1 on frame
                // 15 and 0 on frame 30. With an even frame count no frame reaches exactly 1.
                u = u <= 0.5f ? 2.0f * u : 2.0f * (1.0f - u);
            }
            SkbKeyDesc k;
            k.frame = u16(f);
            AxisAngle(m->axis, m->angle * u, k.quat);
            const std::array<f32, 3> turned = Rotate(k.quat, m->pivot);
            for (int a = 0; a < 3; a++)
            {
                // Adding the pivot and taking away its turned position keeps the pivot point
                // itself still during the turn. For pivot (1, 0, 0) and a quarter turn about z,
                // the turned pivot is (0, 1, 0) and the translation gains (1, -1, 0).
                k.tran[a] = m->offset[a] + m->move[a] * u + m->pivot[a] - turned[a];
            }
            desc.bones[b].push_back(k);
        }
    }
    return BuildSkb(desc);
}

std::vector<u8> CookMorphTargets(const json& fields, const std::vector<u8>&, std::string& field, std::string& error)
{
    const std::array<f32, 3> size = Vec(fields, "size", {0.5f, 0.5f, 0.5f});
    const auto scales = fields.find("scales");
    if (scales == fields.end() || !scales->is_array() || scales->empty())
    {
        field = "scales";
        error = "must list at least one scale";
        return {};
    }
    const std::vector<f32> box = BoxModelVertices(size[0], size[1], size[2]);
    MorphTargetDesc desc;
    desc.numVerts = u32(box.size() / 3);
    for (const json& s : *scales)
    {
        std::vector<f32> t = box;
        for (f32& v : t)
        {
            v *= s.get<f32>();
        }
        desc.positions.push_back(std::move(t));
    }
    return BuildMorphTargets(desc);
}

std::vector<u8> CookMorphSequence(const json& fields, const std::vector<u8>& written, std::string& field,
                                  std::string& error)
{
    // The cooker wrote the model's and the target file's ids first.
    const u32 model = ReadU32BE(written, 0);
    const u32 targets = ReadU32BE(written, 4);
    const auto keys = fields.find("keys");
    if (keys == fields.end() || !keys->is_array() || keys->empty())
    {
        field = "keys";
        error = "must list at least one key";
        return {};
    }
    MorphSeqDesc desc;
    desc.models = {model, targets};
    std::vector<std::array<s16, 4>> weights;
    u32 used = 1;
    for (size_t i = 0; i < keys->size(); i++)
    {
        const json& k = (*keys)[i];
        const f32 t = k.value("time", 0.0f);
        // Strictly rising times keep the division for recipTime below from hitting zero.
        if (i > 0 && !(t > desc.times.back()))
        {
            field = "keys[" + std::to_string(i) + "].time";
            error = "must be after the time before it";
            return {};
        }
        desc.times.push_back(t);
        std::array<s16, 4> w{};
        const auto ws = k.find("weights");
        if (ws != k.end() && ws->is_array())
        {
            for (size_t j = 0; j < ws->size() && j < 4; j++)
            {
                // Weights are stored in steps of 1/1024: 1.0 is 1024 and 0.25 is 256. Anything
                // from about 32 up is held at 32767.
                w[j] = Trunc16(std::round((*ws)[j].get<f32>() * 1024.0f));
            }
            // The longest weight list of any key decides how many targets every frame names;
            // shorter lists count as zeros.
            used = std::max(used, u32(std::min<size_t>(ws->size(), 4)));
        }
        weights.push_back(w);
    }
    // Frame i blends from key i's weights to key i + 1's; the last frame
    // holds its key's weights.
    for (size_t i = 0; i < desc.times.size(); i++)
    {
        MorphFrameDesc f;
        const bool last = i + 1 == desc.times.size();
        // Keys at 0, 0.5 and 2 give 2, about 0.667 and 0, as the last frame has no span to divide
        // by.
        f.recipTime = last ? 0.0f : 1.0f / (desc.times[i + 1] - desc.times[i]);
        f.scale = 1.0f / 1024.0f;
        for (u32 k = 0; k < 4; k++)
        {
            // Weight slot k belongs to target k of the file; with two weights in use the slots
            // read 0, 1, none, none.
            f.targets[k] = k < used ? k : kNoTarget;
            f.weightStart[k] = weights[i][k];
            f.weightEnd[k] = last ? weights[i][k] : weights[i + 1][k];
        }
        desc.frames.push_back(f);
    }
    return BuildMorphSeq(desc);
}
} // namespace pkgtool

namespace
{
// Generated animation data: an SKB animation of `bones` bones
// over `frames` frames, bone `bone` turning by `angle` degrees
// about `axis` through `pivot` and moving by `move` from
// `offset` (there and back with `swing`; with `hold` the whole
// turn and move on every frame, a pose), or each bone of
// `moves` so; morph targets of the box model of half
// sizes `size`, one per scale in `scales`; a morph sequence of
// `model` over the targets of `targets`, its `keys` giving the
// targets' weights (1 = whole) at each time.
pkgtool::Kind AnimationKind()
{
    using namespace pkgtool;
    // The limits on `frames` matter to the generator: 2 keeps frames - 1 above zero, and 32767
    // keeps the frame number inside the 15 bits BuildSkb stores.
    Kind k = Plain("ANIM", Head::None, 0, false,
                   {Num("bones", K::U32, 2, 2, 100), Num("frames", K::U32, 31, 2, 32767), Num("bone", K::U32, 1, 0, 99),
                    V3("offset"), V3("axis", 0, 0, 1), Num("angle", K::F32, 0.0, -360.0, 360.0), V3("move"),
                    Num("swing", K::Bool, 0), V3("pivot"), Num("hold", K::Bool, 0),
                    RecordsOf("moves", {Num("bone", K::U32, 1, 0, 99), V3("offset"), V3("axis", 0, 0, 1),
                                        Num("angle", K::F32, 0.0, -360.0, 360.0), V3("move"), Num("swing", K::Bool, 0),
                                        V3("pivot"), Num("hold", K::Bool, 0)})});
    k.transform = true;
    k.align = 4;
    return k;
}

pkgtool::Kind MorphTargetsKind()
{
    using namespace pkgtool;
    Kind k = Plain("MPHT", Head::None, 0, false, {V3("size", 0.5f, 0.5f, 0.5f), Req(ListOf(K::Floats, "scales", 64))});
    k.align = 4;
    return k;
}

pkgtool::Kind MorphSequenceKind()
{
    using namespace pkgtool;
    // `model` and `targets` come first, in this order, because CookMorphSequence reads their ids
    // from bytes 0 and 4 of the written fields.
    Kind k =
        Plain("MPSQ", Head::None, 0, false,
              {Req(Of("model", K::Ref)), Req(Of("targets", K::Ref)),
               Req(RecordsOf("keys", {Req(Num("time", K::F32, 0.0, 0.0, 3600.0)), Of("weights", K::Param4)}, 256))});
    // Registered under MPSQ, but the asset itself carries the ANIM code.
    k.fourcc = xFourCC("ANIM");
    k.transform = true;
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"ANIM", AnimationKind},     {"ANIM", pkgtool::CookSkbAnimation},
    {"MPHT", MorphTargetsKind},  {"MPHT", pkgtool::CookMorphTargets},
    {"MPSQ", MorphSequenceKind}, {"MPSQ", pkgtool::CookMorphSequence},
};
} // namespace
