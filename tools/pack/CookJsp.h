#ifndef COOKJSP_H
#define COOKJSP_H

// World sections ("JSP "), generated: one clump stream (one atomic per
// node) and one info stream (collision tree, node information, optionally
// the precalculated strip vertices and the extra information), written as
// the game's reader takes them. The level cooker's "JSP " kind and the
// tests' fixtures build their sections here.

#include "RwTypes.h"
#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// One node of a section: its triangles (three corners each), their texture
// coordinates, an optional lightmap (second coordinate set and texture, drawn
// through the dual-texture effect), the pre-lit colour and the node record.
struct JspNode
{
    std::vector<RwV3d> corners;
    std::vector<RwTexCoords> uv;
    std::vector<RwTexCoords> uv2; // lightmap coordinates (empty: no lightmap)
    std::string texture;
    std::string lightmap;
    RwRGBA prelit{255, 255, 255, 255};
    s32 originalMatIndex = 0;
    u16 nodeFlags = 0;
    s16 sortOrder = 0;
    u8 collFlags = 0x04 | 0x08 | 0x40; // solid, objects, camera
};

struct JspOptions
{
    u32 version = 3;           // 3, 4 or 5
    bool precalcVerts = false; // versions 3 and 4: write the strip vertex chunk
    bool extraInfo = false;    // write the extra-information chunk
};

struct JspStreams
{
    std::vector<u8> clump;
    std::vector<u8> info;
};

// Nodes in stream order (the reader's node k is the stream's atomic
// count - 1 - k).
JspStreams BuildJsp(const std::vector<JspNode>& nodes, const JspOptions& options = {});

// A closed box room seen from inside: floor (lightmapped when `lightmap`
// names a texture), ceiling and four walls, each one node, around `centre`
// with half sizes `half` (the floor at centre.y - half.y). With `pit`, the
// floor cell holding its x and z is left open: a hole out of the level.
std::vector<JspNode> JspRoom(const RwV3d& centre, const RwV3d& half, const std::string& texture,
                             const std::string& lightmap, const RwV3d* pit = nullptr);
// The streams of a section of the given shape ("room", "box" or "ramp");
// false for another shape. `pit` (rooms only, may be null) as for JspRoom.
bool CookJspSection(const std::string& shape, const RwV3d& centre, const RwV3d& half, const std::string& texture,
                    const std::string& lightmap, JspStreams& out, const RwV3d* pit = nullptr);
// A closed box seen from outside, one node.
std::vector<JspNode> JspBox(const RwV3d& centre, const RwV3d& half, const std::string& texture);
// A solid wedge in the box of `half` round `centre`, seen from outside:
// its top slopes from full height at the low-x end down to the bottom at
// the high-x end.
std::vector<JspNode> JspRamp(const RwV3d& centre, const RwV3d& half, const std::string& texture);
} // namespace pkgtool

#endif
