// Arbitrary bytes as the info stream of a world section (collision tree,
// node information, strip vertices, extra information) after a fixed clump
// stream of three nodes: whatever the bytes, the reader stays inside them
// and either refuses the section, leaving no kit object behind, or gives a
// header whose box query, node lights and material ids stay inside it.
// Seeds: fuzz/corpus/jspinfo (tools/fuzzseeds).

#include "CookJsp.h"
#include "PlatformTest_gfx.h"
#include "RpLight.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwPlugins.h"
#include "xClumpColl.h"
#include "xJSP.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void Quiet(RwDebugType, const RwChar*)
{
}

std::vector<u8> sClump;

bool Setup()
{
    RwDebugSetHandler(Quiet);
    if (RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) == 0 || !RpCollisionPluginAttach() ||
        !RpMatFXPluginAttach())
    {
        return false;
    }
    std::vector<pkgtool::JspNode> nodes(3);
    for (size_t k = 0; k < nodes.size(); k++)
    {
        const f32 x = f32(k) * 4.0f;
        nodes[k].corners = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 1}, {x, 0, 0}, {x + 1, 0, 1}, {x, 0, 1}};
    }
    sClump = pkgtool::BuildJsp(nodes).clump;
    return true;
}

void CheckNothingLeft()
{
    for (int k = 0; k < rwKITOBJECTKINDS; k++)
    {
        if (PlatformTest_RwObjectCount(RwKitObjectKind(k)) != 0)
        {
            std::abort();
        }
    }
}

s32 Leaf(xJSPHeader* jsp, xJSPNodeTreeLeaf* leaf, RwBBox*, void* data)
{
    const xJSPNodeTree* t = jsp->nodetree;
    if (leaf < t->leafNodes || leaf >= t->leafNodes + t->numLeafNodes)
    {
        std::abort();
    }
    (*static_cast<s32*>(data)) += leaf->nodeIndex;
    return 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size > (1u << 20))
    {
        return 0;
    }
    std::vector<u8> clump = sClump;
    // The info stream in memory of exactly its size, so that the sanitizer
    // sees any access past it.
    std::unique_ptr<u8[]> info(new u8[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(info.get(), data, size);
    }
    xJSPHeader* jsp = nullptr;
    xJSP_MultiStreamRead(clump.data(), u32(clump.size()), &jsp, 1);
    xJSP_MultiStreamRead(info.get(), u32(size), &jsp, 2);
    if (jsp && jsp->jspNodeList)
    {
        s32 sink = 0;
        if (jsp->nodetree)
        {
            RwBBox box{{100, 100, 100}, {-100, -100, -100}};
            xJSP_ForAllBoxLeafNodeIntersections(jsp, &box, Leaf, &sink);
        }
        RpLight* light = RpLightCreate(rpLIGHTPOINT);
        RwFrame* frame = RwFrameCreate();
        RpLightSetFrame(light, frame);
        RpLightSetRadius(light, 50.0f);
        xJSP_ApplyLocalLight(jsp, light);
        xJSP_ClearLocalLight(jsp);
        RpLightSetFrame(light, nullptr);
        RpLightDestroy(light);
        RwFrameDestroy(frame);
        for (s32 i = 0; jsp->colltree && i < jsp->colltree->numTriangles; i++)
        {
            const RwV3d* v = jsp->colltree->triVerts[i];
            if (v == nullptr || v < jsp->stripVecList || v + 3 > jsp->stripVecList + jsp->stripVecCount)
            {
                std::abort(); // a triangle outside the strip list
            }
            sink += get_matid(jsp, jsp->colltree->triangles[i].matIndex, 7) & 1;
        }
    }
    if (jsp)
    {
        xJSP_Destroy(jsp);
    }
    CheckNothingLeft();
    return 0;
}
