/*
 * Cooks a navigation mesh from its JSON sub-meshes into big-endian bytes, working out the
 * neighbour, corner and route tables that the source does not give. All sub-meshes are read before
 * any exit is checked, since an exit points into another sub-mesh. Each one then goes through
 * Wind, Link, Shift and Route in that order, because the later steps use the corner order and
 * Route walks the portals Link found. Bad input gives an empty result, with the faulty field and
 * the reason set for the caller.
 */
#include "CookNgms.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <array>
#include <bit>
#include <cmath>
#include <deque>

namespace pkgtool
{
namespace
{
using json = nlohmann::json;

// The game's limits: byte vertex indices, fewer than 254 triangles.
constexpr size_t kMaxVertices = 255;
constexpr size_t kMaxTriangles = 253;
// Marks an edge with no neighbour. It cannot be mistaken for a triangle, whose highest index is
// 252.
constexpr u8 kWall = 255;

// Most significant byte first whatever the host's order: 0x01020304 is written as 01 02 03 04.
void PutU32(std::vector<u8>& out, u32 v)
{
    out.push_back(u8(v >> 24));
    out.push_back(u8(v >> 16));
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

void PutF32(std::vector<u8>& out, f32 v)
{
    PutU32(out, std::bit_cast<u32>(v));
}

void Align4(std::vector<u8>& out)
{
    while (out.size() % 4)
    {
        out.push_back(0);
    }
}

// `triangle` is an index in the sub-mesh that owns the exit, `dest` one in the sub-mesh numbered
// `subMesh`.
struct Exit
{
    s32 triangle, dest, subMesh;
};

// One sub-mesh: ReadSub fills the first three lists and the later steps derive the rest. `portal`
// and `shift` hold three entries per triangle, at triangle * 3 + edge, where edge e runs from
// corner e to corner (e + 1) % 3. Reordering corners after Link would therefore make both tables
// wrong.
struct Sub
{
    std::vector<std::array<f32, 3>> vertices;
    std::vector<std::array<u8, 3>> triangles;
    std::vector<Exit> exits;
    std::vector<u8> portal;
    std::vector<f32> shift;
    std::vector<u8> lookup;
    std::vector<u8> routes;
};

// Reads one sub-mesh; false with the fault named.
bool ReadSub(const json& j, const std::string& at, Sub& s, std::string& field, std::string& error)
{
    const auto v = j.find("vertices");
    const auto t = j.find("triangles");
    if (v == j.end() || !v->is_array() || v->empty() || v->size() > kMaxVertices)
    {
        field = at + "vertices";
        error = "must list 1 to 255 vertices";
        return false;
    }
    for (const json& p : *v)
    {
        s.vertices.push_back({p[0].get<f32>(), p[1].get<f32>(), p[2].get<f32>()});
    }
    if (t == j.end() || !t->is_array() || t->empty() || t->size() % 3 != 0 || t->size() / 3 > kMaxTriangles)
    {
        field = at + "triangles";
        error = "must list 1 to 253 triangles as corner triples";
        return false;
    }
    for (size_t i = 0; i < t->size(); i += 3)
    {
        std::array<u8, 3> tri{};
        for (size_t k = 0; k < 3; k++)
        {
            const f32 c = (*t)[i + k].get<f32>();
            // Corners arrive as floats, so fractions are refused as well as indices out of range:
            // with 4 vertices, 3 passes while 2.5 and 4 fail. The cast to a byte below is then
            // exact.
            if (c < 0.0f || c >= f32(s.vertices.size()) || c != std::floor(c))
            {
                field = at + "triangles[" + std::to_string(i + k) + "]";
                error = "is not a vertex";
                return false;
            }
            tri[k] = u8(c);
        }
        s.triangles.push_back(tri);
    }
    const auto e = j.find("exits");
    if (e != j.end())
    {
        for (const json& x : *e)
        {
            s.exits.push_back({x.value("triangle", 0), x.value("dest", 0), x.value("subMesh", 0)});
        }
    }
    return true;
}

// Corners in the game's order: the inside lies on the non-negative side of
// every edge function.
void Wind(Sub& s)
{
    for (auto& t : s.triangles)
    {
        const auto& a = s.vertices[t[0]];
        const auto& b = s.vertices[t[1]];
        const auto& c = s.vertices[t[2]];
        // Twice the signed area in the xz plane; height is ignored. Corners (0,0), (1,0), (0,1)
        // give +1, so the last two are swapped. A triangle of zero area stays as it is.
        if ((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]) > 0.0f)
        {
            std::swap(t[1], t[2]);
        }
    }
}

// Finds the triangle across each edge. Neighbours with the same winding run along a shared edge in
// opposite directions, so edge a-b matches b-a, which is why Wind must come first. Edges match by
// vertex index, so two vertices at the same position do not join triangles. If several triangles
// match, the last one is kept.
void Link(Sub& s)
{
    const size_t n = s.triangles.size();
    s.portal.assign(n * 3, kWall);
    for (size_t i = 0; i < n; i++)
    {
        for (size_t e = 0; e < 3; e++)
        {
            const u8 a = s.triangles[i][e];
            const u8 b = s.triangles[i][(e + 1) % 3];
            for (size_t j = 0; j < n; j++)
            {
                for (size_t f = 0; j != i && f < 3; f++)
                {
                    if (s.triangles[j][f] == b && s.triangles[j][(f + 1) % 3] == a)
                    {
                        s.portal[i * 3 + e] = u8(j);
                    }
                }
            }
        }
    }
}

// How far the start of each edge moves along it per unit of walker radius:
// a circle touching both edges at a corner of angle A touches them 1/tan(A/2)
// from the corner.
void Shift(Sub& s)
{
    s.shift.assign(s.triangles.size() * 3, 0.0f);
    for (size_t i = 0; i < s.triangles.size(); i++)
    {
        for (size_t e = 0; e < 3; e++)
        {
            const auto& p = s.vertices[s.triangles[i][e]];
            const auto& q = s.vertices[s.triangles[i][(e + 1) % 3]];
            const auto& r = s.vertices[s.triangles[i][(e + 2) % 3]];
            const f32 ux = q[0] - p[0], uz = q[2] - p[2];
            const f32 vx = r[0] - p[0], vz = r[2] - p[2];
            const f32 lu = std::sqrt(ux * ux + uz * uz);
            const f32 lv = std::sqrt(vx * vx + vz * vz);
            // An edge of no length in xz has no angle; its shift stays 0, which also avoids
            // dividing by zero.
            if (lu <= 0.0f || lv <= 0.0f)
            {
                continue;
            }
            // Rounding can push the cosine just past 1, where acos would return NaN. A right angle
            // gives half = 45 degrees and a shift of 1; a 60 degree corner gives about 1.73.
            const f32 c = std::fmax(-1.0f, std::fmin(1.0f, (ux * vx + uz * vz) / (lu * lv)));
            const f32 half = 0.5f * std::acos(c);
            s.shift[i * 3 + e] = half > 1e-3f ? 1.0f / std::tan(half) : 0.0f;
        }
    }
}

// Builds the table of which edge to leave by, for each pair of triangles. A breadth-first search
// from each destination counts the steps to it, then every triangle that was reached takes its
// first edge whose neighbour is one step nearer.
void Route(Sub& s)
{
    const size_t n = s.triangles.size();
    s.lookup.assign((n * n + 3) / 4, 0);
    for (size_t to = 0; to < n; to++)
    {
        std::vector<int> dist(n, -1);
        std::deque<size_t> q{to};
        dist[to] = 0;
        while (!q.empty())
        {
            const size_t t = q.front();
            q.pop_front();
            for (size_t e = 0; e < 3; e++)
            {
                const u8 m = s.portal[t * 3 + e];
                if (m != kWall && dist[m] < 0)
                {
                    dist[m] = dist[t] + 1;
                    q.push_back(m);
                }
            }
        }
        for (size_t from = 0; from < n; from++)
        {
            for (size_t e = 0; from != to && dist[from] > 0 && e < 3; e++)
            {
                const u8 m = s.portal[from * 3 + e];
                if (m != kWall && dist[m] == dist[from] - 1)
                {
                    const size_t k = from + to * n;
                    // Two bits per pair, four pairs to a byte, lowest bits first. With 3
                    // triangles, from 2 to 1 is k = 5: byte 1, shifted by 2. Pairs without a path,
                    // and a triangle to itself, keep 0, the same bits as edge 0.
                    s.lookup[k / 4] |= u8(e << (2 * (k % 4)));
                    break;
                }
            }
        }
    }
}
} // namespace

std::vector<u8> CookNavigationMesh(const json& fields, const std::vector<u8>& written, std::string& field,
                                   std::string& error)
{
    const auto list = fields.find("subMeshes");
    if (list == fields.end() || !list->is_array() || list->empty() || written.size() < 8)
    {
        field = "subMeshes";
        error = "must list at least one sub-mesh";
        return {};
    }
    std::vector<Sub> subs(list->size());
    for (size_t i = 0; i < subs.size(); i++)
    {
        if (!ReadSub((*list)[i], "subMeshes[" + std::to_string(i) + "].", subs[i], field, error))
        {
            return {};
        }
    }
    for (size_t i = 0; i < subs.size(); i++)
    {
        Sub& s = subs[i];
        for (size_t k = 0; k < s.exits.size(); k++)
        {
            const Exit& x = s.exits[k];
            // The sub-mesh number is tested before it is used to index `subs` for the `dest`
            // check.
            if (x.triangle < 0 || size_t(x.triangle) >= s.triangles.size() || x.subMesh < 0 ||
                size_t(x.subMesh) >= subs.size() || x.dest < 0 || size_t(x.dest) >= subs[x.subMesh].triangles.size())
            {
                field = "subMeshes[" + std::to_string(i) + "].exits[" + std::to_string(k) + "]";
                error = "names a triangle or sub-mesh that does not exist";
                return {};
            }
        }
        Wind(s);
        Link(s);
        Shift(s);
        Route(s);
        // Towards another sub-mesh: its first exit leading there.
        s.routes.assign(subs.size(), 0);
        for (size_t d = 0; d < subs.size(); d++)
        {
            for (size_t k = 0; k < s.exits.size(); k++)
            {
                if (size_t(s.exits[k].subMesh) == d)
                {
                    s.routes[d] = u8(k);
                    break;
                }
            }
        }
    }

    // Only the first eight bytes of `written` are kept; everything after them is built here.
    std::vector<u8> out(written.begin(), written.begin() + 8);
    PutU32(out, u32(subs.size()));
    PutU32(out, 0);
    PutU32(out, 0);
    for (const Sub& s : subs)
    {
        // Thirteen words per sub-mesh, all of these records standing before the first array. The
        // counts tell how long each sub-mesh's arrays are, so the order written below must stay as
        // it is.
        const u32 w[13] = {0, 0, 0, 0, u32(s.exits.size()), 0, u32(s.vertices.size()), 0, u32(s.triangles.size()),
                           0, 0, 0, 0};
        for (u32 x : w)
        {
            PutU32(out, x);
        }
    }
    for (const Sub& s : subs)
    {
        out.insert(out.end(), s.lookup.begin(), s.lookup.end());
        out.insert(out.end(), s.portal.begin(), s.portal.end());
        // The two byte tables can end off a word boundary: 2 triangles give 1 + 6 = 7 bytes, so
        // one zero is added before the floats.
        Align4(out);
        for (f32 f : s.shift)
        {
            PutF32(out, f);
        }
        if (!s.exits.empty())
        {
            Align4(out);
        }
        for (const Exit& x : s.exits)
        {
            PutU32(out, u32(x.triangle));
            PutU32(out, u32(x.dest));
            PutU32(out, u32(x.subMesh));
        }
        Align4(out);
        for (const auto& v : s.vertices)
        {
            for (f32 f : v)
            {
                PutF32(out, f);
            }
        }
        Align4(out);
        for (const auto& t : s.triangles)
        {
            out.insert(out.end(), {t[0], t[1], t[2], 0});
        }
        // One byte per sub-mesh, with no padding after it: the next sub-mesh's lookup follows
        // directly, and the alignment after its portals restores the boundary.
        out.insert(out.end(), s.routes.begin(), s.routes.end());
    }
    return out;
}
} // namespace pkgtool

namespace
{
// A generated navigation mesh (CookNgms.cpp): per sub-mesh its
// vertices, its triangles as corner triples and its exits.
pkgtool::Kind NavigationMeshKind()
{
    using namespace pkgtool;
    // The limits mirror the cook function's: 759 is 253 triangles of 3 corners, 252 the last
    // triangle index and 63 the last of 64 sub-meshes. CookNavigationMesh then checks exits
    // against the real counts.
    Kind k =
        Plain("NGMS", Head::Base, eBaseTypeNavigationMesh, false,
              {Req(RecordsOf("subMeshes",
                             {Req(ListOf(K::Vec3s, "vertices", 255)), Req(ListOf(K::Floats, "triangles", 759)),
                              RecordsOf("exits",
                                        {Req(Num("triangle", K::S32, 0, 0, 252)), Req(Num("dest", K::S32, 0, 0, 252)),
                                         Req(Num("subMesh", K::S32, 0, 0, 63))},
                                        64)},
                             64))});
    k.transform = true;
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"NGMS", NavigationMeshKind},
    {"NGMS", pkgtool::CookNavigationMesh},
};
} // namespace
