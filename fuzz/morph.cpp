// Fuzz target for morph sequences with their morph targets: whatever the
// bytes of the sequence and of its target file, the layout swaps and the
// binding either refuse them or give a record whose drawing at any time
// (through the model's render cache or temporary memory) stays inside the
// targets, the cache and the model's vertices. Input: a big-endian u16
// length, that many bytes of the sequence asset, then the target file;
// every model the sequence names is a quad of four vertices with normals.
// Seeds: fuzz/corpus/morph.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "RpClump.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwPlugins.h"
#include "RwStreamWrite.h"
#include "iMemMgr.h"
#include "iModel.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xMorph.h"
#include "xpkrschema.h"
#include "zAssetAnim.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}
void QuietKit(RwDebugType, const RwChar*)
{
}

std::vector<u8> sQuad;
RpAtomic* sModel = nullptr;
std::vector<u8> sTargets;

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    RwDebugSetHandler(QuietKit);
    PlatformTest_OSArenaCreate(std::size_t(32) << 20);
    xMemInit();
    xMath3Init();
    zAssetAnimRegisterSchemas();
    if (RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) == 0 || !RpCollisionPluginAttach() ||
        !RpMatFXPluginAttach() || !RpSkinPluginAttach() || !RpHAnimPluginAttach() || !RpUserDataPluginAttach())
    {
        return false;
    }
    RwClumpBuilder b;
    b.AddFrame(-1);
    RwClumpBuilder::Geometry g;
    g.flags = rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS;
    g.positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    g.normals.assign(4, RwV3d{0, 0, 1});
    g.triangles = {RpTriangle{{0, 1, 2}, 0}, RpTriangle{{0, 2, 3}, 0}};
    g.materials.push_back(RwClumpBuilder::Material{});
    b.AddAtomic(0, b.AddGeometry(g));
    sQuad = b.Build();
    return true;
}

void* Lookup(u32, const char*, u32 type, u32* size)
{
    if (type == 0x4D4F444C) // 'MODL'
    {
        *size = 0;
        return sModel;
    }
    *size = u32(sTargets.size());
    return sTargets.data();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 2 || size > (1u << 18))
    {
        return 0;
    }
    size_t len = (size_t(data[0]) << 8) | data[1];
    len = len < size - 2 ? len : size - 2;
    std::vector<u8> seq(data + 2, data + 2 + len);
    sTargets.assign(data + 2 + len, data + size);
    if (xPKRSchemaSwap(xFourCC("ANIM"), seq.data(), s32(seq.size())) != PKRS_SWAPPED ||
        xPKRSchemaSwap(xFourCC("MPHT"), sTargets.data(), s32(sTargets.size())) != PKRS_SWAPPED)
    {
        return 0;
    }
    std::vector<u8> model = sQuad;
    sModel = iModelFileNew(model.data(), u32(model.size()));
    if (sModel == nullptr)
    {
        abort();
    }
    const s32 depth = xMemPushBase();
    void* bound = xMorphSeqSetup(seq.data(), u32(seq.size()), Lookup);
    xMat4x3 m;
    std::memset(&m, 0, sizeof(m));
    m.right.x = m.up.y = m.at.z = 1.0f;
    const f32 d = xMorphSeqDuration(bound);
    for (f32 t : {-1.0f, 0.0f, 0.01f, d * 0.5f, d * 0.5f, d, d + 1.0f, NAN})
    {
        xMorphRender(bound, &m, t);
        if (iMemHasTempAllocated())
        {
            abort(); // temporary memory given back after each draw
        }
    }
    xMorphSeqForgetAll();
    xMemPopBase(depth);
    iModelUnload(sModel);
    sModel = nullptr;
    return 0;
}
