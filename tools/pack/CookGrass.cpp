/*
 * Cooks grass meshes and builds the blade model. CookGrassMesh gathers vertices and triangles from
 * either a flat grid or explicit lists, then both routes share the size limit, the bounds and the
 * big-endian writer. BladeModel makes crossed cards with their colours baked into the corners. The
 * registrations at the end supply the mesh's field description, its cooker and the writer for the
 * blades, and the field description has to stay in step with what the cooker reads.
 */
#include "CookGrass.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "RwStreamWrite.h"
#include "zBase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
using json = nlohmann::json;

// Big-endian, keeping only the low 16 bits; the vertex limit in CookGrassMesh makes sure no index
// is cut.
void PutU16(std::vector<u8>& out, u32 v)
{
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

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

struct Vertex
{
    f32 pos[3];
    f32 height;
    f32 normal[3];
    u8 rgba[4];
};

// Reads `n` numbers from field `key`. A missing optional field succeeds and leaves `out` alone, so
// callers put their defaults there first. One number may stand bare or in a list, and list entries
// past `n` are ignored. On failure `error` is set and `out` may be partly written.
bool Floats(const json& j, const char* key, f32* out, size_t n, bool required, std::string& error)
{
    const auto it = j.find(key);
    if (it == j.end())
    {
        if (required)
        {
            error = std::string("needs \"") + key + "\"";
        }
        return !required;
    }
    if (n == 1 && it->is_number())
    {
        out[0] = it->get<f32>();
        return true;
    }
    if (!it->is_array() || it->size() < n)
    {
        error = std::string("\"") + key + "\" must hold " + std::to_string(n) + " numbers";
        return false;
    }
    for (size_t i = 0; i < n; i++)
    {
        if (!(*it)[i].is_number())
        {
            error = std::string("\"") + key + "\" must hold numbers";
            return false;
        }
        out[i] = (*it)[i].get<f32>();
    }
    return true;
}

// Channels not given stay 255, so three numbers mean full density in the fourth byte. Fractions
// are cut off: 127.9 becomes 127.
bool Colour(const json& j, u8 rgba[4], std::string& error)
{
    f32 c[4] = {255, 255, 255, 255};
    const auto it = j.find("color");
    if (it != j.end())
    {
        if (!it->is_array() || it->empty() || it->size() > 4)
        {
            error = "\"color\" must hold up to four numbers 0-255";
            return false;
        }
        for (size_t i = 0; i < it->size(); i++)
        {
            if (!(*it)[i].is_number() || (*it)[i].get<f32>() < 0 || (*it)[i].get<f32>() > 255)
            {
                error = "\"color\" must hold up to four numbers 0-255";
                return false;
            }
            c[i] = (*it)[i].get<f32>();
        }
    }
    for (int i = 0; i < 4; i++)
    {
        rgba[i] = u8(c[i]);
    }
    return true;
}
} // namespace

std::vector<u8> CookGrassMesh(const json& fields, const std::vector<u8>& written, std::string& field,
                              std::string& error)
{
    std::vector<Vertex> verts;
    std::vector<std::array<u32, 3>> faces;
    // The first 8 bytes of `written` are copied to the output below, so they must exist.
    if (written.size() < 8)
    {
        field = "";
        error = "has no object head";
        return {};
    }
    const auto grid = fields.find("grid");
    if (grid != fields.end())
    {
        field = "grid";
        f32 pos[3] = {0, 0, 0}, size[2] = {10, 10}, cells[2] = {2, 2}, height = 1, density = 255;
        u8 rgba[4];
        // The chain stops at the first failure, so `error` tells of that one. It is still empty
        // only when the grid is no object, since no reader ran then.
        if (!grid->is_object() || !Floats(*grid, "pos", pos, 3, false, error) ||
            !Floats(*grid, "size", size, 2, true, error) || !Floats(*grid, "cells", cells, 2, false, error) ||
            !Floats(*grid, "height", &height, 1, false, error) ||
            !Floats(*grid, "density", &density, 1, false, error) || !Colour(*grid, rgba, error))
        {
            if (error.empty())
            {
                error = "must be an object";
            }
            return {};
        }
        // Cell counts lose their fraction before the check: 2.9 counts as 2.
        const int nx = int(cells[0]), nz = int(cells[1]);
        // The tests on size and density are negated so that a NaN fails them too. A 200 x 200 grid
        // passes here, but its 80000 faces exceed the limit further down.
        if (nx < 1 || nz < 1 || nx > 200 || nz > 200 || !(size[0] > 0) || !(size[1] > 0) ||
            !(size[0] / f32(nx) <= 10.0f) || !(size[1] / f32(nz) <= 10.0f) || !(density >= 0 && density <= 255))
        {
            error = "needs 1 to 200 cells along x and z, each at most 10 units, and a density 0-255";
            return {};
        }
        // One more vertex than cells each way, with x running fastest: 2 x 2 cells give 9
        // vertices. The index sums below depend on this order.
        for (int z = 0; z <= nz; z++)
        {
            for (int x = 0; x <= nx; x++)
            {
                Vertex v{};
                v.pos[0] = pos[0] + size[0] * f32(x) / f32(nx);
                v.pos[1] = pos[1];
                v.pos[2] = pos[2] + size[1] * f32(z) / f32(nz);
                v.height = height;
                v.normal[1] = 1.0f;
                v.rgba[0] = rgba[0];
                v.rgba[1] = rgba[1];
                v.rgba[2] = rgba[2];
                // The grid's own density takes the fourth byte, so a fourth number in its "color"
                // has no effect.
                v.rgba[3] = u8(density);
                verts.push_back(v);
            }
        }
        for (int z = 0; z < nz; z++)
        {
            for (int x = 0; x < nx; x++)
            {
                // a and b are neighbours along x, c and d the same pair one row further in z. With
                // nx = 2, the cell at x = 1, z = 1 has a = 4, b = 5, c = 7, d = 8 and yields 4 5 8
                // and 4 8 7, which share a diagonal and wind the same way.
                const u32 a = u32(x + (nx + 1) * z), b = a + 1, c = a + u32(nx + 1), d = c + 1;
                faces.push_back({a, b, d});
                faces.push_back({a, d, c});
            }
        }
    }
    else
    {
        const auto vl = fields.find("vertices");
        const auto fl = fields.find("faces");
        // "vertices" must hold something, but an empty "faces" list is accepted and gives a mesh
        // without triangles.
        if (vl == fields.end() || !vl->is_array() || vl->empty() || fl == fields.end() || !fl->is_array())
        {
            field = "vertices";
            error = "needs \"vertices\" and \"faces\", or a \"grid\"";
            return {};
        }
        for (size_t i = 0; i < vl->size(); i++)
        {
            const json& j = (*vl)[i];
            // Set before the entry is read, so that an error names the entry at fault.
            field = "vertices[" + std::to_string(i) + "]";
            Vertex v{};
            // Defaults for a vertex that gives only its position: height 1 and a normal pointing
            // straight up.
            v.height = 1.0f;
            v.normal[1] = 1.0f;
            if (!j.is_object() || !Floats(j, "pos", v.pos, 3, true, error) ||
                !Floats(j, "height", &v.height, 1, false, error) || !Floats(j, "normal", v.normal, 3, false, error) ||
                !Colour(j, v.rgba, error))
            {
                if (error.empty())
                {
                    error = "must be an object";
                }
                return {};
            }
            verts.push_back(v);
        }
        if (fl->size() % 3 != 0)
        {
            field = "faces";
            error = "must list vertex indices in threes";
            return {};
        }
        for (size_t i = 0; i < fl->size(); i += 3)
        {
            field = "faces[" + std::to_string(i) + "]";
            std::array<u32, 3> t{};
            for (size_t k = 0; k < 3; k++)
            {
                const json& j = (*fl)[i + k];
                // Tested as a double, before the conversion to u32, so negative and fractional
                // values are refused instead of wrapped or rounded. 3.0 is a valid index, 2.5 is
                // not.
                if (!j.is_number() || j.get<double>() < 0 || j.get<double>() >= double(verts.size()) ||
                    j.get<double>() != std::floor(j.get<double>()))
                {
                    error = "names a vertex the mesh does not have";
                    return {};
                }
                t[k] = u32(j.get<double>());
            }
            faces.push_back(t);
        }
    }
    // Faces are written with 16-bit indices, so a larger mesh could not name all its vertices.
    if (verts.size() > 65535 || faces.size() > 65535)
    {
        field = "vertices";
        error = "a mesh holds at most 65535 vertices and 65535 faces";
        return {};
    }
    // Starts inside out so that the first vertex sets both ends. Neither route gets here without
    // vertices.
    f32 lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : verts)
    {
        for (int k = 0; k < 3; k++)
        {
            lo[k] = std::min(lo[k], v.pos[k]);
            hi[k] = std::max(hi[k], v.pos[k]);
        }
    }
    // Layout: 8 bytes of head, two counts, the low and high corners, then vertices from byte 40 at
    // 32 bytes each and faces at 6 bytes each. A 2 x 2 grid takes 40 + 9 * 32 + 8 * 6 = 376 bytes.
    std::vector<u8> out(written.begin(), written.begin() + 8);
    PutU32(out, u32(verts.size()));
    PutU32(out, u32(faces.size()));
    for (f32 f : lo)
    {
        PutF32(out, f);
    }
    for (f32 f : hi)
    {
        PutF32(out, f);
    }
    for (const Vertex& v : verts)
    {
        for (f32 f : v.pos)
        {
            PutF32(out, f);
        }
        PutF32(out, v.height);
        for (f32 f : v.normal)
        {
            PutF32(out, f);
        }
        out.insert(out.end(), v.rgba, v.rgba + 4);
    }
    for (const auto& t : faces)
    {
        for (u32 i : t)
        {
            PutU16(out, i);
        }
    }
    // An odd number of faces ends halfway through a word and gets two zero bytes.
    while (out.size() % 4)
    {
        out.push_back(0);
    }
    // `field` served as a progress marker above; it is cleared so that success names no field.
    field.clear();
    return out;
}

std::vector<u8> BladeModel(u32 blades, const u8 base[3], const u8 tip[3])
{
    // Held to 1 to 16, so 0 still gives one blade and the division below is never by zero.
    blades = blades < 1 ? 1 : (blades > 16 ? 16 : blades);
    const f32 pi = 3.14159265f;
    std::vector<RwV3d> corners;
    std::vector<RwRGBA> colours;
    const RwRGBA root{base[0], base[1], base[2], 255};
    const RwRGBA top{tip[0], tip[1], tip[2], 255};
    for (u32 b = 0; b < blades; b++)
    {
        // Each blade a tapering card through the origin, turned about y,
        // leaning a little outwards; both faces are written.
        const f32 a = pi * f32(b) / f32(blades);
        const f32 c = std::cos(a) * 0.5f, s = std::sin(a) * 0.5f;
        // Even and odd blades lean to opposite sides of their cards, moving the tip 0.15 * 0.5 =
        // 0.075 sideways.
        const f32 lean = 0.15f * (b % 2 ? 1.0f : -1.0f);
        const RwV3d l{-c, 0, -s}, r{c, 0, s}, t{lean * s, 1.0f, -lean * c};
        // The second triangle swaps l and r to face the other way. Colours are added in the same
        // corner order, because they become the geometry's prelit list.
        corners.insert(corners.end(), {l, r, t, r, l, t});
        colours.insert(colours.end(), {root, root, top, root, root, top});
    }
    RwClumpBuilder cb;
    cb.AddFrame(-1);
    RwClumpBuilder::Material material;
    material.color = RwRGBA{255, 255, 255, 255};
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(corners, material, {});
    // The blades show their baked colours: the white material leaves them unchanged when
    // multiplied in, and lighting is switched off.
    g.flags |= rpGEOMETRYPRELIT | rpGEOMETRYMODULATEMATERIALCOLOR;
    g.flags &= ~RwUInt32(rpGEOMETRYLIGHT);
    g.prelit = colours;
    cb.AddAtomic(0, cb.AddGeometry(g));
    return cb.Build();
}
} // namespace pkgtool

namespace
{
// Prelit grass blades: "color" at the roots, the tips a lighter shade of it.
bool WriteBlades(const nlohmann::json& fields, u8, std::vector<u8>& out, std::string&, std::string&)
{
    u8 rgb[3] = {60, 150, 50};
    pkgtool::SourceColour(fields, rgb);
    // Capped at 255 before the cast, so a red of 220 gives 255 and does not wrap to 24. The
    // default colour gives tips of 120, 210, 90.
    const u8 tip[3] = {u8(std::min(255, rgb[0] + 60)), u8(std::min(255, rgb[1] + 60)), u8(std::min(255, rgb[2] + 40))};
    out = pkgtool::BladeModel(3, rgb, tip);
    return true;
}

// A painted grass mesh (CookGrass.cpp): vertices and faces (a
// flat list of vertex index triples), or a flat grid; the
// cooker writes the counts and the bounds.
pkgtool::Kind GrassMeshKind()
{
    using namespace pkgtool;
    Field grid = Of("grid", K::Struct);
    Field size = Of("size", K::FloatSlots);
    size.n = 2;
    Field cells = Of("cells", K::FloatSlots);
    cells.n = 2;
    grid.sub = {V3("pos"),
                size,
                cells,
                Num("height", K::F32, 1.0, 0.0),
                Of("color", K::Rgba),
                Num("density", K::F32, 255, 0, 255)};
    Kind k = Plain(
        "GRSM", Head::Base, 0, false,
        {RecordsOf("vertices", {V3("pos"), Num("height", K::F32, 1.0, 0.0), V3("normal"), Of("color", K::Rgba)}, 65535),
         ListOf(K::Floats, "faces", 196605), grid});
    k.transform = true;
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"GRSM", GrassMeshKind},
    {"GRSM", pkgtool::CookGrassMesh},
    {"blades", WriteBlades},
};
} // namespace
