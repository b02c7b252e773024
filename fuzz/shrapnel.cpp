// Arbitrary shrapnel assets in a scene: the input is a list of assets, each
// a 16-bit big-endian length and that many bytes, made into 'SHRP' assets
// (ids 0x1000, 0x1002, ... in order). Any 32-bit word of the form
// 0x5A5Axxxx is turned into the id of asset xxxx modulo the count, so that
// nested shrapnel and child ids name each other, cycles included. Scene
// entry prepares them; each is then spawned on a fixture model with three
// bones, frames run the frags, and the scene is reset and left. Nothing may
// read outside an asset, crash or hang.
// Seeds: written by fuzzseeds from the demo disc's shrapnel assets.

#include "FuzzScene.h"
#include "xMath3.h"
#include "xModel.h"
#include "zShrapnel.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 shrp = fuzzscene::TypeIndex(xFourCC("SHRP"));
    std::vector<std::vector<u8>> assets;
    size_t at = 0;
    while (at + 2 <= size && assets.size() < 16)
    {
        size_t len = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        len = len > size - at ? size - at : len;
        assets.emplace_back(data + at, data + at + len);
        at += len;
    }
    if (assets.empty())
    {
        return 0;
    }
    std::vector<u8> in;
    for (std::vector<u8>& a : assets)
    {
        for (size_t w = 0; w + 4 <= a.size(); w += 4)
        {
            if (a[w] == 0x5A && a[w + 1] == 0x5A)
            {
                const u32 id = 0x1000u + 2u * ((u32(a[w + 2]) << 8 | a[w + 3]) % u32(assets.size()));
                a[w] = u8(id >> 24);
                a[w + 1] = u8(id >> 16);
                a[w + 2] = u8(id >> 8);
                a[w + 3] = u8(id);
            }
        }
        in.push_back(shrp);
        in.push_back(0x08);
        in.push_back(u8(a.size() >> 8));
        in.push_back(u8(a.size()));
        in.insert(in.end(), a.begin(), a.end());
    }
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
        xMat4x3 mats[5];
        for (xMat4x3& m : mats)
        {
            m = g_I3;
        }
        mats[0].pos = {0, 1, 0};
        xModelInstance parent{};
        parent.Mat = mats;
        parent.BoneCount = 3;
        for (int round = 0; round < 3; round++)
        {
            for (u32 id : ids)
            {
                zShrapnelAsset* a = static_cast<zShrapnelAsset*>(xSTFindAsset(id));
                if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(a))
                {
                    xVec3 vel = {0, 1, 0};
                    cb(a, &parent, nullptr, &vel, nullptr);
                }
            }
            for (int frame = 0; frame < 20; frame++)
            {
                zShrapnel_Update(0.1f);
                zShrapnel_Render();
            }
        }
        zShrapnel_Reset();
    }
    scene.Stop();
    return 0;
}
