// Arbitrary bytes as a level particle asset, by the first byte: a particle
// system ('PARS') through its read hook and then built and run for a few
// frames; an emitter ('PARE') or emitter properties ('PARP') through their
// layout swaps, then built and emitting into a fixed system, with an
// entity with bones ("everyent") and a box volume ("everyvol") in the
// scene for the shapes that emit from objects. Nothing may
// read outside the asset, the system's links must lie inside it, and no
// particle may leave the pool. Seeds: the demo disc's particle assets.

#include "OSReportSink.h"
#include "xMemMgr.h"
#include "xOutput.h"
#include "xPar.h"
#include "xParEmitter.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "xpkrschema.h"
#include "zParCmd.h"
#include "zScene.h"
#include "xEnt.h"
#include "xModel.h"
#include "xString.h"
#include "xVolume.h"
#include "zBase.h"
#include "PlatformTest_mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    PlatformTest_OSArenaCreate(std::size_t(32) << 20);
    xMemInit();
    xOutSetSev(xOutSevIgnore);
    xParEmitterRegisterSchemas();
    xParMemInit();
    zParCmdInit();
    zSceneObjHashtableInit(16);
    // The shapes' objects: an entity with a posed model of two bones and a
    // sphere bound, and a box volume.
    static xMat4x3 mats[3];
    for (xMat4x3& m : mats)
    {
        m = xMat4x3{};
        m.right = {1, 0, 0};
        m.up = {0, 1, 0};
        m.at = {0, 0, 1};
    }
    mats[2].pos = {0, 2, 0};
    static xModelInstance model{};
    model.Mat = mats;
    model.BoneCount = 2;
    static xEnt ent{};
    ent.id = xStrHash("everyent");
    ent.baseType = eBaseTypeStatic;
    ent.model = &model;
    xBoundFromSphere(ent.bound, xVec3{0, 1, 0}, 1.0f);
    zSceneObjHashtableAdd(ent.id, &ent);
    static xVolumeAsset va{};
    va.base.id = xStrHash("everyvol");
    va.base.baseType = eBaseTypeVolume;
    va.bound.type = 2;
    const f32 box[9] = {0, 1, 0, 1, 2, 1, -1, 0, -1};
    std::memcpy(va.bound.shape, box, sizeof(box));
    static xVolume vol;
    vol.Init(&va);
    zSceneObjHashtableAdd(vol.id, &vol);
    // No tanks outside a scene: systems age and run their commands only.
    xParSysSetPTankRenderMode(1);
    return true;
}

// A plain system for the emitters: no commands, no limit.
std::vector<u8> PlainSystem()
{
    std::vector<u8> b(sizeof(xParSysAsset), 0);
    xParSysAsset* a = reinterpret_cast<xParSysAsset*>(b.data());
    a->base.id = 0x5157;
    a->base.baseType = 39;
    a->renderSrcBlendMode = 4;
    a->renderDstBlendMode = 5;
    return b;
}

void Frames(xParSys* sys, xParEmitter* pe)
{
    for (s32 i = 0; i < 6; i++)
    {
        if (pe)
        {
            xParEmitterUpdate(pe, nullptr, 1.0f / 30.0f);
        }
        xParSysUpdate(sys, nullptr, 1.0f / 30.0f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    // An empty asset is no asset: the package reader keeps no data for it.
    if (!ready || size < 2 || size > (1u << 16))
    {
        return 0;
    }
    const u8 kind = data[0] % 3;
    // The asset in its own allocation, so that the sanitizer sees any access
    // past its end.
    std::vector<u8> asset(data + 1, data + size);
    const s32 depth = xMemPushBase();
    const s32 freeBefore = xParPoolFreeCount();
    std::vector<u8> plain = PlainSystem();
    xParSys sys{};
    xParEmitter pe{};
    if (kind == 0)
    {
        void* a = xParSysAssetRead(nullptr, 1, asset.data(), u32(asset.size()), nullptr);
        if (a)
        {
            xParSysInit(&sys, a);
            const u8* end = asset.data() + asset.size();
            const u8* links = reinterpret_cast<const u8*>(sys.link);
            if (sys.linkCount != 0 && (links == nullptr || links + sys.linkCount * sizeof(xLinkAsset) > end))
            {
                std::abort();
            }
            if (sys.group)
            {
                for (s32 i = 0; i < 3; i++)
                {
                    if (xPar* p = xParGroupAddPar(sys.group))
                    {
                        p->m_lifetime = 0.1f * f32(i);
                        p->m_size = 1.0f;
                    }
                }
            }
            Frames(&sys, nullptr);
            xParSysExit(&sys);
        }
    }
    else
    {
        xParSysInit(&sys, plain.data());
        xParEmitterAsset pare{};
        xParEmitterPropsAsset parp{};
        const u32 tag = kind == 1 ? xFourCC("PARE") : xFourCC("PARP");
        if (xPKRSchemaSwap(tag, asset.data(), s32(asset.size())) == PKRS_SWAPPED)
        {
            if (kind == 1)
            {
                if (asset.size() < sizeof(xParEmitterAsset))
                {
                    __builtin_trap();
                }
                std::memcpy(&pare, asset.data(), sizeof(pare));
                parp.rate.val[0] = parp.rate.val[1] = 60.0f;
                parp.life.val[0] = parp.life.val[1] = 0.1f;
            }
            else
            {
                if (asset.size() < sizeof(xParEmitterPropsAsset))
                {
                    __builtin_trap();
                }
                std::memcpy(&parp, asset.data(), sizeof(parp));
                pare.emit_flags = 1;
            }
            xParEmitterInit(&pe, &pare);
            xParEmitterSetProps(&pe, &parp);
            pe.parSys = &sys;
            xParEmitterSetup(&pe);
            Frames(&sys, &pe);
            xParEmitterCustomSettings none{};
            xParEmitterEmitCustom(&pe, 0.5f, &none);
        }
        xParSysExit(&sys);
    }
    if (xParPoolFreeCount() != freeBefore)
    {
        std::abort();
    }
    xMemPopBase(depth);
    return 0;
}
