#ifndef COOKWIRE_H
#define COOKWIRE_H

// Wireframes ('WIRE'): the line picture the loading screen turns while a
// scene loads. Points and segments are given, or made from boxes (eight
// corners and twelve edges each), or both:
//
//   {"type": "WIRE", "name": "UI WIREFRAME DE01",
//    "points": [[0, 0, 0], [1, 0, 0]], "segments": [{"start": 0, "end": 1}],
//    "boxes": [{"min": [-1, 0, -1], "max": [1, 2, 1]}]}
//
// The asset: size, point count and segment count (u32), two zero words,
// the points (three f32 each), then the segments (two u16 point indices),
// big-endian.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
struct WirePoint
{
    f32 x, y, z;
};
struct WireSegment
{
    u16 start, end;
};

// The asset bytes of a picture.
std::vector<u8> WireAsset(const std::vector<WirePoint>& points, const std::vector<WireSegment>& segments);

// The cooker's writer: the picture from the source's fields.
std::vector<u8> CookWire(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                         std::string& error);
} // namespace pkgtool

#endif
