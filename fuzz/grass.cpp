// Fuzz target for grass: fuzzed 'GRSM' meshes, each with its
// "effect:grass" knoll (fuzzed orientation, flags and sizes) and one
// generated prelit blade model, loaded as a scene; the partition runs at
// scene entry and the view window is then moved over the grid and far
// off it. Meshes whose counts or faces do not fit are refused; nothing
// may read outside an asset, wrap a cell or a count, or crash, and no more
// clones exist than the pool holds.
//
// Input: a byte n (1 to 4 meshes), then per mesh a byte k (its orientation
// and flags) and a big-endian u16 length followed by that many bytes of
// mesh after its object head, then 24 bytes of the knoll's sizes (six
// floats); then camera positions (three floats each) for the rest.

#include "CookGrass.h"
#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "zGrass.h"
#include "zGrassLocal.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Append(std::vector<u8>& in, u8 typeIndex, u8 flags, const std::vector<u8>& asset)
{
    in.push_back(typeIndex);
    in.push_back(flags);
    in.push_back(u8(asset.size() >> 8));
    in.push_back(u8(asset.size()));
    in.insert(in.end(), asset.begin(), asset.end());
}

void PutU32(std::vector<u8>& o, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        o.push_back(u8(v >> s));
    }
}

f32 Float(const uint8_t* p)
{
    u32 v = u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
    return std::bit_cast<f32>(v);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 15))
    {
        return 0;
    }
    // The model comes first without an id of its own: the harness gives
    // the first asset 0x1000.
    constexpr u32 kModel = 0x1000;
    const u8 base[3] = {40, 150, 30}, tip[3] = {100, 210, 70};
    std::vector<u8> model = pkgtool::BladeModel(3, base, tip);
    std::vector<u8> in;
    Append(in, fuzzscene::TypeIndex(xFourCC("MODL")), 0x08 | 3, model);
    size_t at = 0;
    const int meshes = 1 + data[at++] % 4;
    std::vector<u8> knolls;
    for (int i = 0; i < meshes && at + 3 <= size; i++)
    {
        const u8 k = data[at];
        size_t len = size_t(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        len = len > size - at ? size - at : len;
        std::vector<u8> mesh;
        PutU32(mesh, 0x47001000u + u32(i));
        mesh.insert(mesh.end(), {0, 0, 0, 0});
        mesh.insert(mesh.end(), data + at, data + at + len);
        at += len;
        Append(in, fuzzscene::TypeIndex(xFourCC("GRSM")), 0x10 | 0x08, mesh);
        std::vector<u8> dyn;
        logicpkg::DynHead(dyn, 0x47002000u + u32(i), "effect:grass", 2, 0);
        dyn.push_back(u8(k % 4)); // orient
        dyn.push_back(0);
        dyn.push_back(0);
        dyn.push_back(u8(k >> 7)); // flags: visible
        PutU32(dyn, 0x47001000u + u32(i));
        PutU32(dyn, kModel);
        for (int f = 0; f < 6; f++)
        {
            if (at + 4 <= size)
            {
                dyn.insert(dyn.end(), data + at, data + at + 4);
                at += 4;
            }
            else
            {
                PutU32(dyn, std::bit_cast<u32>(1.0f));
            }
        }
        Append(knolls, fuzzscene::TypeIndex(xFourCC("DYNA")), 0x10, dyn);
    }
    in.insert(in.end(), knolls.begin(), knolls.end());
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        using namespace zGrass;
        camera_override() = camera_source{true, {0, 0, 0}, nullptr};
        for (int n = 0; n < 8 && at + 12 <= size; n++, at += 12)
        {
            camera_override().pos = xVec3{Float(data + at), Float(data + at + 4), Float(data + at + 8)};
            refresh_view_area();
            if (clones_in_cells() > MAX_CLONES || clones_to_draw() > MAX_CLONES)
            {
                abort();
            }
        }
        camera_override().pos = xVec3{1e30f, 0, -1e30f};
        refresh_view_area();
        zGrass::update(1.0f / 60.0f);
        zGrass::reset();
        camera_override() = camera_source{false, {0, 0, 0}, nullptr};
    }
    scene.Stop();
    return 0;
}
