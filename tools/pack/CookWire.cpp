/*
 * Makes a wireframe asset from points, segments and boxes. CookWire gathers the three into one
 * point list and one segment list, in that order, and WireAsset lays the lists out as bytes. The
 * field table at the end only serves to check the source: the bytes written from it are handed
 * back on a fault and otherwise replaced.
 */
#include "CookWire.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
void Put32(std::vector<u8>& out, u32 v)
{
    out.push_back(u8(v >> 24));
    out.push_back(u8(v >> 16));
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

void PutF(std::vector<u8>& out, f32 f)
{
    u32 v;
    __builtin_memcpy(&v, &f, 4);
    Put32(out, v);
}

void Put16(std::vector<u8>& out, u16 v)
{
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

// Accepts whole numbers as well as fractions; p is left alone when the value is refused.
bool Vec(const nlohmann::json& j, WirePoint& p)
{
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    {
        return false;
    }
    p = {j[0].get<f32>(), j[1].get<f32>(), j[2].get<f32>()};
    return true;
}
} // namespace

std::vector<u8> WireAsset(const std::vector<WirePoint>& points, const std::vector<WireSegment>& segments)
{
    std::vector<u8> out;
    // The size counts the whole asset with its own word: 20 bytes of head, 12 a point and 4 a
    // segment. A single box has 8 points and 12 segments, so 20 + 96 + 48 = 164.
    const u32 size = 20u + 12u * (u32)points.size() + 4u * (u32)segments.size();
    Put32(out, size);
    Put32(out, (u32)points.size());
    Put32(out, (u32)segments.size());
    Put32(out, 0);
    Put32(out, 0);
    for (const WirePoint& p : points)
    {
        PutF(out, p.x);
        PutF(out, p.y);
        PutF(out, p.z);
    }
    for (const WireSegment& s : segments)
    {
        Put16(out, s.start);
        Put16(out, s.end);
    }
    return out;
}

std::vector<u8> CookWire(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                         std::string& error)
{
    std::vector<WirePoint> points;
    std::vector<WireSegment> segments;
    if (auto it = fields.find("points"); it != fields.end())
    {
        for (size_t i = 0; i < it->size(); i++)
        {
            WirePoint p;
            if (!Vec((*it)[i], p))
            {
                field = "points[" + std::to_string(i) + "]";
                error = "must be three numbers";
                return written;
            }
            points.push_back(p);
        }
    }
    if (auto it = fields.find("segments"); it != fields.end())
    {
        for (size_t i = 0; i < it->size(); i++)
        {
            const nlohmann::json& s = (*it)[i];
            // A missing end takes a value beyond the largest possible point list, so the range
            // test below refuses it too.
            const u64 a = s.value("start", u64(0xFFFFFFFF));
            const u64 b = s.value("end", u64(0xFFFFFFFF));
            // Runs before the boxes add their corners, so a segment can name only points given in
            // "points". With two points, 0 and 1 are valid and 2 is refused.
            if (a >= points.size() || b >= points.size())
            {
                field = "segments[" + std::to_string(i) + "]";
                error = "must name two of the given points";
                return written;
            }
            segments.push_back({u16(a), u16(b)});
        }
    }
    if (auto it = fields.find("boxes"); it != fields.end())
    {
        // Corner pairs of a box's edges. The two numbers of a pair differ in one bit, the axis the
        // edge runs along: 1 and 3 differ in bit 1, so that edge runs along y.
        static const u16 edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                         {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (size_t i = 0; i < it->size(); i++)
        {
            const nlohmann::json& b = (*it)[i];
            WirePoint lo;
            WirePoint hi;
            if (!b.contains("min") || !b.contains("max") || !Vec(b["min"], lo) || !Vec(b["max"], hi))
            {
                field = "boxes[" + std::to_string(i) + "]";
                error = "needs min and max, three numbers each";
                return written;
            }
            // Edges count from the box's first corner: after two given points and one box, the
            // next box starts at 10, and its edge {1, 3} joins points 11 and 13.
            const size_t base = points.size();
            if (base + 8 > 0xFFFF)
            {
                field = "boxes";
                error = "too many points (65535 at most)";
                return written;
            }
            for (s32 c = 0; c < 8; c++)
            {
                // Bit 0 of the corner number picks x, bit 1 y and bit 2 z, as the edge table
                // expects. Corner 5 is (hi.x, lo.y, hi.z).
                points.push_back({(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z});
            }
            for (const auto& e : edges)
            {
                segments.push_back({u16(base + e[0]), u16(base + e[1])});
            }
        }
    }
    if (points.size() > 0xFFFF)
    {
        field = "points";
        error = "too many points (65535 at most)";
        return written;
    }
    return WireAsset(points, segments);
}
} // namespace pkgtool

namespace
{
pkgtool::Kind WireKind()
{
    using namespace pkgtool;
    Kind wire = Plain("WIRE", Head::None, 0, false,
                      {ListOf(K::Vec3s, "points", 65535),
                       RecordsOf("segments", {Num("start", K::U16, 0), Num("end", K::U16, 0)}, 65535),
                       RecordsOf("boxes", {V3("min"), V3("max")}, 4096)});
    wire.align = 32; // read straight from the package file
    return wire;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"WIRE", WireKind},
    {"WIRE", pkgtool::CookWire},
};
} // namespace
