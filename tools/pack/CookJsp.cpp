#include "CookJsp.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "PkgWriter.h"
#include "RwStreamWrite.h"
#include "xString.h"
#include "zBase.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace pkgtool
{
namespace
{
constexpr u32 kCollMagic = 0x43434F4C; // 'CCOL'
constexpr u32 kChunkVersion = 0x00010001;

void Le32(std::vector<u8>& b, u32 v)
{
    for (int s = 0; s < 32; s += 8)
    {
        b.push_back(u8(v >> s));
    }
}

void Be32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

void Be16(std::vector<u8>& b, u16 v)
{
    b.push_back(u8(v >> 8));
    b.push_back(u8(v));
}

void BeF(std::vector<u8>& b, f32 f)
{
    u32 v;
    std::memcpy(&v, &f, 4);
    Be32(b, v);
}

void Chunk(std::vector<u8>& out, u32 type, const std::vector<u8>& data)
{
    Le32(out, type);
    Le32(out, u32(data.size()));
    Le32(out, kChunkVersion);
    out.insert(out.end(), data.begin(), data.end());
}

RwV3d Sub(const RwV3d& a, const RwV3d& b)
{
    return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

RwV3d Normal(const RwV3d& a, const RwV3d& b, const RwV3d& c)
{
    const RwV3d u = Sub(b, a), v = Sub(c, a);
    RwV3d n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const f32 len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0.0f)
    {
        n = RwV3d{n.x / len, n.y / len, n.z / len};
    }
    return n;
}

// Two triangles over the corners a, b, c, d (in order round the quad) with
// their texture and lightmap coordinates, wound so that the face shows
// towards `centre` (seen from inside) or away from it (seen from outside):
// counter-clockwise seen from the side the face shows, (b - a) x (c - a)
// pointing to that side, as models are.
void Quad(JspNode& node, const RwV3d (&corner)[4], const RwTexCoords (&tex)[4], const RwTexCoords (&light)[4],
          bool lightmap, const RwV3d& centre, bool outside)
{
    int order[4] = {0, 1, 2, 3};
    const RwV3d n = Normal(corner[0], corner[1], corner[2]);
    const RwV3d to = Sub(centre, corner[0]);
    const bool towards = n.x * to.x + n.y * to.y + n.z * to.z > 0.0f;
    if (towards == outside)
    {
        std::swap(order[1], order[3]);
    }
    for (int i : {0, 1, 2, 0, 2, 3})
    {
        const int k = order[i];
        node.corners.push_back(corner[k]);
        node.uv.push_back(tex[k]);
        if (lightmap)
        {
            node.uv2.push_back(light[k]);
        }
    }
}

// The same with the texture repeated `repeat` times across and the lightmap
// over the whole quad.
void Quad(JspNode& node, const RwV3d& a, const RwV3d& b, const RwV3d& c, const RwV3d& d, f32 repeat, bool lightmap,
          const RwV3d& centre, bool outside)
{
    const RwV3d p[4] = {a, b, c, d};
    const RwTexCoords t[4] = {{0, repeat}, {repeat, repeat}, {repeat, 0}, {0, 0}};
    const RwTexCoords l[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Quad(node, p, t, l, lightmap, centre, outside);
}

// The eight corners of a box: bit 0 x, bit 1 y, bit 2 z (set: the upper side).
// One triangle seen from outside a solid round `centre`.
void Tri(JspNode& node, const RwV3d& a, const RwV3d& b, const RwV3d& c, const RwV3d& centre)
{
    const RwV3d n = Normal(a, b, c);
    const RwV3d to = Sub(centre, a);
    const bool towards = n.x * to.x + n.y * to.y + n.z * to.z > 0.0f;
    const RwV3d p[3] = {a, towards ? c : b, towards ? b : c};
    const RwTexCoords t[3] = {{0, 1}, {1, 1}, {0, 0}};
    for (int i = 0; i < 3; i++)
    {
        node.corners.push_back(p[i]);
        node.uv.push_back(t[i]);
    }
}

RwV3d Corner(const RwV3d& c, const RwV3d& h, int bits)
{
    return RwV3d{c.x + ((bits & 1) ? h.x : -h.x), c.y + ((bits & 2) ? h.y : -h.y), c.z + ((bits & 4) ? h.z : -h.z)};
}
} // namespace

JspStreams BuildJsp(const std::vector<JspNode>& nodes, const JspOptions& options)
{
    JspStreams out;
    const u32 count = u32(nodes.size());

    // The clump: one atomic per node on the root frame, in stream order.
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    for (const JspNode& n : nodes)
    {
        RwClumpBuilder::Geometry g;
        const bool lightmap = !n.lightmap.empty() && n.uv2.size() == n.corners.size();
        g.flags = rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT |
                  (n.uv.empty() ? 0u : u32(rpGEOMETRYTEXTURED)) | (lightmap ? u32(rpGEOMETRYTEXTURED2) : 0u);
        g.positions = n.corners;
        g.uv[0] = n.uv;
        if (lightmap)
        {
            g.uv[1] = n.uv2;
        }
        for (size_t i = 0; i + 2 < n.corners.size(); i += 3)
        {
            // Lit on the side the face shows.
            const RwV3d nn = Normal(n.corners[i], n.corners[i + 1], n.corners[i + 2]);
            g.normals.insert(g.normals.end(), 3, nn);
            g.triangles.push_back(RpTriangle{{RwUInt16(i), RwUInt16(i + 1), RwUInt16(i + 2)}, 0});
        }
        g.prelit.assign(n.corners.size(), n.prelit);
        RwClumpBuilder::Material m;
        m.texture = n.texture;
        if (lightmap)
        {
            m.hasMatFX = true;
            m.matFX.effects = 4; // dual texture
            m.matFX.dualTexture = n.lightmap;
        }
        g.materials.push_back(m);
        const RwUInt32 atomic = cb.AddAtomic(0, cb.AddGeometry(g));
        cb.atomics[atomic].matFX = lightmap;
    }
    const std::vector<RwUInt8> clump = cb.Build();
    out.clump.assign(clump.begin(), clump.end());

    // Strip vertices in the reader's atomic order (the stream's last atomic
    // first); each node's triangles in order.
    std::vector<u32> start(count, 0);
    std::vector<RwV3d> strip;
    for (u32 k = 0; k < count; k++)
    {
        const u32 j = count - 1 - k;
        start[j] = u32(strip.size());
        strip.insert(strip.end(), nodes[j].corners.begin(), nodes[j].corners.end());
    }

    // Collision: one leaf of every triangle; a triangle names its node by
    // the reader's numbering.
    std::vector<u8> coll;
    u32 numTris = 0;
    for (const JspNode& n : nodes)
    {
        numTris += u32(n.corners.size() / 3);
    }
    Be32(coll, kCollMagic);
    Be32(coll, 0);
    Be32(coll, numTris);
    u32 written = 0;
    for (u32 j = 0; j < count; j++)
    {
        const u16 node = u16(count - 1 - j);
        for (u32 t = 0; t < nodes[j].corners.size() / 3; t++)
        {
            if (options.version >= 5)
            {
                Be32(coll, start[j] + 3 * t);
            }
            else
            {
                Be16(coll, u16(j));
                Be16(coll, u16(3 * t));
            }
            // Collision takes (b - a) x (c - a) as the side a triangle
            // faces, the side the face shows: no flip bit.
            coll.push_back(u8(nodes[j].collFlags | (++written < numTris ? 0x01 : 0x00)));
            coll.push_back(0);
            Be16(coll, node);
        }
    }
    Chunk(out.info, 0xBEEF01, coll);

    // Node information, in the reader's order.
    std::vector<u8> nodeList;
    for (u32 k = 0; k < count; k++)
    {
        const JspNode& n = nodes[count - 1 - k];
        Be32(nodeList, u32(n.originalMatIndex));
        Be16(nodeList, n.nodeFlags);
        Be16(nodeList, u16(n.sortOrder));
    }
    std::vector<u8> info;
    info.insert(info.end(), {'J', 'S', 'P', 0});
    Be32(info, options.version);
    Be32(info, count);
    if (options.version >= 5)
    {
        info.resize(44, 0);
        // The node list, then a tree of one leaf run holding every node.
        info.insert(info.end(), nodeList.begin(), nodeList.end());
        Be32(info, 0); // branches
        Be32(info, 0);
        Be32(info, count); // leaves
        Be32(info, 0);
        // Leaves, one per node, the first carrying the run's length.
        for (u32 k = 0; k < count; k++)
        {
            const JspNode& n = nodes[count - 1 - k];
            RwBBox box{{-1e38f, -1e38f, -1e38f}, {1e38f, 1e38f, 1e38f}};
            for (const RwV3d& v : n.corners)
            {
                box.sup = RwV3d{std::max(box.sup.x, v.x), std::max(box.sup.y, v.y), std::max(box.sup.z, v.z)};
                box.inf = RwV3d{std::min(box.inf.x, v.x), std::min(box.inf.y, v.y), std::min(box.inf.z, v.z)};
            }
            Be32(info, k);
            Be32(info, k == 0 ? count : 0);
            for (f32 f : {box.sup.x, box.sup.y, box.sup.z, box.inf.x, box.inf.y, box.inf.z})
            {
                BeF(info, f);
            }
        }
        Be32(info, u32(strip.size()));
        for (const RwV3d& v : strip)
        {
            BeF(info, v.x);
            BeF(info, v.y);
            BeF(info, v.z);
        }
    }
    else
    {
        info.insert(info.end(), nodeList.begin(), nodeList.end());
    }
    Chunk(out.info, 0xBEEF02, info);
    if (options.version < 5 && options.precalcVerts)
    {
        std::vector<u8> verts;
        Be32(verts, u32(strip.size()));
        for (const RwV3d& v : strip)
        {
            BeF(verts, v.x);
            BeF(verts, v.y);
            BeF(verts, v.z);
        }
        // The chunk's length field counts the vertices alone, as the
        // exporter writes it.
        Le32(out.info, 0xBEEF03);
        Le32(out.info, u32(12 * strip.size()));
        Le32(out.info, kChunkVersion);
        out.info.insert(out.info.end(), verts.begin(), verts.end());
    }
    if (options.extraInfo && (options.version >= 5 || options.precalcVerts))
    {
        std::vector<u8> extra;
        extra.insert(extra.end(), {'E', 'X', 'T', 0});
        RwBBox box{{-1e38f, -1e38f, -1e38f}, {1e38f, 1e38f, 1e38f}};
        for (const RwV3d& v : strip)
        {
            box.sup = RwV3d{std::max(box.sup.x, v.x), std::max(box.sup.y, v.y), std::max(box.sup.z, v.z)};
            box.inf = RwV3d{std::min(box.inf.x, v.x), std::min(box.inf.y, v.y), std::min(box.inf.z, v.z)};
        }
        for (f32 f : {box.sup.x, box.sup.y, box.sup.z, box.inf.x, box.inf.y, box.inf.z})
        {
            BeF(extra, f);
        }
        Chunk(out.info, 0xBEEF04, extra);
    }
    return out;
}

std::vector<JspNode> JspRoom(const RwV3d& c, const RwV3d& h, const std::string& texture, const std::string& lightmap,
                             const RwV3d* pit)
{
    std::vector<JspNode> nodes;
    auto face = [&](int a, int b, int cc, int d, f32 repeat, bool lit, RwRGBA colour, s32 mat) {
        JspNode n;
        n.texture = texture;
        n.prelit = colour;
        n.originalMatIndex = mat;
        if (lit)
        {
            n.lightmap = lightmap;
        }
        Quad(n, Corner(c, h, a), Corner(c, h, b), Corner(c, h, cc), Corner(c, h, d), repeat, lit, c, false);
        nodes.push_back(n);
    };
    const bool lit = !lightmap.empty();
    // Faces wound to be seen from inside.
    {
        // The floor: cells of about 2 x 2, so that lights reaching its
        // corners show across it; the texture repeats 4 times across, the
        // lightmap spans it once.
        JspNode n;
        n.texture = texture;
        n.originalMatIndex = 1;
        if (lit)
        {
            n.lightmap = lightmap;
        }
        const int nx = std::max(1, int(h.x + 0.5f)), nz = std::max(1, int(h.z + 0.5f));
        const f32 y = c.y - h.y;
        for (int j = 0; j < nz; j++)
        {
            for (int i = 0; i < nx; i++)
            {
                const f32 u0 = f32(i) / f32(nx), u1 = f32(i + 1) / f32(nx);
                const f32 v0 = f32(j) / f32(nz), v1 = f32(j + 1) / f32(nz);
                const f32 x0 = c.x - h.x + 2 * h.x * u0, x1 = c.x - h.x + 2 * h.x * u1;
                const f32 z0 = c.z - h.z + 2 * h.z * v0, z1 = c.z - h.z + 2 * h.z * v1;
                if (pit != nullptr && pit->x >= x0 && pit->x < x1 && pit->z >= z0 && pit->z < z1)
                {
                    continue; // the pit: no floor here
                }
                const RwV3d p[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
                const RwTexCoords t[4] = {{4 * u0, 4 * v0}, {4 * u1, 4 * v0}, {4 * u1, 4 * v1}, {4 * u0, 4 * v1}};
                const RwTexCoords l[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
                Quad(n, p, t, l, lit, c, false);
            }
        }
        nodes.push_back(n);
    }
    face(2, 6, 7, 3, 2.0f, false, RwRGBA{150, 150, 170, 255}, 2); // ceiling, normal -y
    face(4, 5, 7, 6, 2.0f, false, RwRGBA{200, 200, 200, 255}, 3); // far wall (z high), normal -z
    face(1, 0, 2, 3, 2.0f, false, RwRGBA{200, 200, 200, 255}, 3); // near wall (z low), normal +z
    face(0, 4, 6, 2, 2.0f, false, RwRGBA{180, 180, 200, 255}, 4); // x low wall, normal +x
    face(5, 1, 3, 7, 2.0f, false, RwRGBA{180, 180, 200, 255}, 4); // x high wall, normal -x
    return nodes;
}

std::vector<JspNode> JspBox(const RwV3d& c, const RwV3d& h, const std::string& texture)
{
    JspNode n;
    n.texture = texture;
    n.prelit = RwRGBA{220, 180, 120, 255};
    n.originalMatIndex = 5;
    // Faces wound to be seen from outside.
    Quad(n, Corner(c, h, 0), Corner(c, h, 4), Corner(c, h, 5), Corner(c, h, 1), 1.0f, false, c, true); // bottom
    Quad(n, Corner(c, h, 2), Corner(c, h, 3), Corner(c, h, 7), Corner(c, h, 6), 1.0f, false, c, true); // top
    Quad(n, Corner(c, h, 0), Corner(c, h, 1), Corner(c, h, 3), Corner(c, h, 2), 1.0f, false, c, true); // z low
    Quad(n, Corner(c, h, 5), Corner(c, h, 4), Corner(c, h, 6), Corner(c, h, 7), 1.0f, false, c, true); // z high
    Quad(n, Corner(c, h, 4), Corner(c, h, 0), Corner(c, h, 2), Corner(c, h, 6), 1.0f, false, c, true); // x low
    Quad(n, Corner(c, h, 1), Corner(c, h, 5), Corner(c, h, 7), Corner(c, h, 3), 1.0f, false, c, true); // x high
    return {n};
}
std::vector<JspNode> JspRamp(const RwV3d& c, const RwV3d& h, const std::string& texture)
{
    JspNode n;
    n.texture = texture;
    n.prelit = RwRGBA{220, 180, 120, 255};
    n.originalMatIndex = 5;
    const f32 x0 = c.x - h.x, x1 = c.x + h.x, y0 = c.y - h.y, y1 = c.y + h.y, z0 = c.z - h.z, z1 = c.z + h.z;
    // Inside the wedge, for the winding.
    const RwV3d mid{x0 + (x1 - x0) / 3.0f, y0 + (y1 - y0) / 3.0f, c.z};
    Quad(n, {x0, y1, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y1, z1}, 1.0f, false, mid, true); // slope
    Quad(n, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, 1.0f, false, mid, true); // bottom
    Quad(n, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, 1.0f, false, mid, true); // high end
    Tri(n, {x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, mid);                                   // z low side
    Tri(n, {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, mid);                                   // z high side
    return {n};
}

bool CookJspSection(const std::string& shape, const RwV3d& centre, const RwV3d& half, const std::string& texture,
                    const std::string& lightmap, JspStreams& out, const RwV3d* pit)
{
    if (shape == "room")
    {
        out = BuildJsp(JspRoom(centre, half, texture, lightmap, pit));
        return true;
    }
    if (shape == "box")
    {
        out = BuildJsp(JspBox(centre, half, texture));
        return true;
    }
    if (shape == "ramp")
    {
        out = BuildJsp(JspRamp(centre, half, texture));
        return true;
    }
    return false;
}
} // namespace pkgtool

namespace
{
// A generated world section: its info stream, and its clump stream as an
// asset of its own before it.
void WriteWorldSection(pkgtool::CookContext& cooker, const nlohmann::json& fields, pkgtool::PkgAsset& asset)
{
    auto vec = [&](const char* key, RwV3d def) {
        const auto it = fields.find(key);
        return it == fields.end() ? def : RwV3d{(*it)[0].get<f32>(), (*it)[1].get<f32>(), (*it)[2].get<f32>()};
    };
    pkgtool::JspStreams streams;
    const RwV3d pit = vec("pit", {0, 0, 0});
    const RwV3d half = vec("size", {1, 1, 1});
    // A room's floor is cells of about 2 x 2: the half sizes stay within
    // what a level can hold (and its cell count small).
    const auto sizeOk = [](f32 v) { return std::isfinite(v) && v > 0.0f && v <= pkgtool::kMaxSectionHalfSize; };
    if (!sizeOk(half.x) || !sizeOk(half.y) || !sizeOk(half.z))
    {
        cooker.Fail("size", "must be three half sizes above 0 and at most 256");
    }
    else if (!pkgtool::CookJspSection(fields.value("shape", std::string()), vec("pos", {0, 0, 0}), half,
                                      fields.value("texture", std::string()), fields.value("lightmap", std::string()),
                                      streams, fields.contains("pit") ? &pit : nullptr))
    {
        cooker.Fail("shape", "must be \"room\", \"box\" or \"ramp\"");
    }
    else
    {
        // The section's clump stream goes first, as its own asset.
        pkgtool::PkgAsset clump = asset;
        clump.name = cooker.AssetName() + " CLUMP";
        clump.id = xStrHash(clump.name.c_str());
        clump.data = std::move(streams.clump);
        asset.data = std::move(streams.info);
        cooker.AddAsset(std::move(clump));
    }
}

// A generated world section (CookJsp.cpp): "shape" "room" (a
// closed box seen from inside, its floor lightmapped with the
// texture named by "lightmap"), "box" (seen from outside) or
// "ramp" (a wedge seen from outside, sloping down toward +x),
// centred on "pos" with half sizes "size", textured with
// "texture"; a room's "pit" (x, y, z) leaves the floor cell
// under that point open. Written as two assets: its clump
// stream, then its info stream under the section's name.
pkgtool::Kind WorldSectionKind()
{
    using namespace pkgtool;
    Kind k = Plain("JSP ", Head::None, 0, false,
                   {Req(Of("shape", K::Text)), V3("pos"),
                    Within(V3("size", 1.0f, 1.0f, 1.0f), 0.0, kMaxSectionHalfSize, true), Of("texture", K::Text),
                    Of("lightmap", K::Text), V3("pit")});
    k.jsp = true;
    k.layer = PKR_LTYPE_BSP;
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"JSP ", WriteWorldSection},
    {"JSP ", WorldSectionKind},
};
} // namespace
