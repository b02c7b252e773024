// Fuzz target for model files read through the model layer: whatever the
// bytes, reading a model (its hierarchy, skin, "QMAB" bound spheres and
// "QM_Tags" tags checked and repaired at load) and then using it (bones,
// animated bound, vertex evaluation, tags, drawing state) stays inside its
// data, and unloading leaves no kit object behind. Seeds: fuzz/corpus/models.

#include "PlatformTest_gfx.h"
#include "RpClump.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RpUserData.h"
#include "RwPlugins.h"
#include "iModel.h"
#include "xMath3.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(RwDebugType, const RwChar*)
{
}

bool Setup()
{
    RwDebugSetHandler(Quiet);
    xMath3Init();
    return RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) != 0 && RpCollisionPluginAttach() &&
           RpMatFXPluginAttach() && RpSkinPluginAttach() && RpHAnimPluginAttach() && RpUserDataPluginAttach();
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

xMat4x3 Identity()
{
    xMat4x3 m;
    std::memset(&m, 0, sizeof(m));
    m.right.x = m.up.y = m.at.z = 1.0f;
    return m;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size == 0 || size > (1u << 20))
    {
        return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    RpAtomic* first = iModelFileNew(bytes.data(), u32(bytes.size()));
    if (first)
    {
        for (RpAtomic* a = first; a; a = iModelFile_RWMultiAtomic(a))
        {
            const s32 bones = iModelNumBones(a);
            std::vector<xMat4x3> mats(size_t(bones) + 1, Identity());
            std::vector<xQuat> quats(size_t(bones) + 1, xQuat{{0, 0, 0}, 1});
            std::vector<xVec3> trans(size_t(bones) + 1, xVec3{0, 1, 0});
            if (bones > 0)
            {
                iModelAnimMatrices(a, quats.data(), trans.data(), mats.data() + 1);
                xBox box, combined;
                combined.upper.x = -1e38f;
                if (RpAtomicGetGeometry(a) && RpGeometryFindUserDataArray(RpAtomicGetGeometry(a), "QMAB") >= 0)
                {
                    iModelAnimBoundWorld(&box, &combined, a, &mats[0], &mats[1]);
                }
            }
            const u32 n = iModelVertCount(a);
            std::vector<xVec3> out(n + 1);
            iModelVertEval(a, 0, n, mats.data(), nullptr, out.data());
            xModelTag tag;
            iModelTagSetup(&tag, a, 0.5f, 0.5f, 0.5f);
            xVec3 p;
            iModelTagEval(a, &tag, mats.data(), &p);
            iModelTagUserData(&tag, a, 0, 0, 0, 3);
            xSphere s;
            iModelWorldBoundSphere(a, &mats[0], &s);
            iModelSetMaterialAlpha(a, 10);
            iModelMaterialMul(a, 2.0f, 0.5f, 1.0f);
            iModelResetMaterial(a);
        }
        iModelUnload(first);
    }
    CheckNothingLeft();
    return 0;
}
