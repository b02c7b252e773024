// Fuzz target for cutscene tables of contents with their time chunks:
// whatever the bytes, the table is refused or its first cutscene is
// created; a chunk is refused or put in host order, and then the audio
// setup and feed, the visibility, the camera keys, the poses and the
// vertex and delta morphs read only inside the table, the chunk, the delta
// model and the model's vertices. Input: a big-endian u16 length and that
// many bytes of the table of contents, a big-endian u16 length and that
// many bytes of a delta-morph model ('JDTM'), then the chunk. The model
// is a quad of four vertices. Seeds: fuzz/corpus/cutscene.

#include "OSReportSink.h"
#include "PlatformTest_mem.h"
#include "RpClump.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "RwPlugins.h"
#include "RwStreamWrite.h"
#include "iModel.h"
#include "xCamCutscene.h"
#include "xCutscene.h"
#include "xCutsceneLocal.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xScene.h"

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

bool Setup()
{
    os_internal::SetReportSink(Quiet);
    RwDebugSetHandler(QuietKit);
    PlatformTest_OSArenaCreate(std::size_t(64) << 20);
    xMemInit();
    xMath3Init();
    if (RwEngineInit(nullptr, rwENGINEINITNOFREELISTS, 4096) == 0 || !RpCollisionPluginAttach() ||
        !RpMatFXPluginAttach() || !RpSkinPluginAttach() || !RpHAnimPluginAttach() || !RpUserDataPluginAttach())
    {
        return false;
    }
    RwClumpBuilder b;
    b.AddFrame(-1);
    RwClumpBuilder::Geometry g;
    g.flags = rpGEOMETRYPOSITIONS;
    g.positions = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    g.triangles = {RpTriangle{{0, 1, 2}, 0}, RpTriangle{{0, 2, 3}, 0}};
    g.materials.push_back(RwClumpBuilder::Material{});
    b.AddAtomic(0, b.AddGeometry(g));
    sQuad = b.Build();
    return true;
}

u32 Be32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 4 || size > (1u << 18))
    {
        return 0;
    }
    size_t at = 0;
    auto take = [&](std::vector<u8>& out) {
        size_t len = at + 2 <= size ? (size_t(data[at]) << 8) | data[at + 1] : 0;
        at = at + 2 <= size ? at + 2 : size;
        len = len < size - at ? len : size - at;
        out.assign(data + at, data + at + len);
        at += len;
    };
    std::vector<u8> toc, jdtm;
    take(toc);
    take(jdtm);
    std::vector<u8> chunk(data + at, data + size);

    const s32 depth = xMemPushBase();
    xCutscene_InitBegin();
    xCutscene_InitTOC(toc.data(), u32(toc.size()));
    xCutscene_InitEnd();
    xCutscene* csn = toc.size() >= 12 ? xCutscene_Create(Be32(toc.data() + 8), 0) : nullptr;
    std::vector<u8> model = sQuad;
    RpAtomic* quad = iModelFileNew(model.data(), u32(model.size()));
    if (csn != nullptr && quad != nullptr)
    {
        // The chunk goes where a read would put it: the first half.
        const u32 n = u32(chunk.size() < csn->BufEven ? chunk.size() : csn->BufEven);
        if (n > 0)
        {
            std::memcpy(csn->Play, chunk.data(), n);
        }
        if (n >= sizeof(xCutsceneTime) && xCutsceneChunkPrepare(csn->Play, n, 0))
        {
            const bool deltaOk = xCutsceneDeltaModelPrepare(jdtm.data(), u32(jdtm.size()));
            iCSSoundSetup(csn);
            u32 got = 0;
            iCSSoundGetData(csn->SndAssetID[0], &got);
            iCSSoundGetData(csn->SndAssetID[1], &got);
            for (f32 t : {-1.0f, 0.0f, 0.5f, 3.0f, 1e9f, NAN})
            {
                for (u32 k = 0; k < 3; k++)
                {
                    xCutsceneVisibleMask(csn, k, t);
                }
                xCamCutscene* cam = xCamCutscene::instance();
                cam->csn = csn;
                csn->CamTime = t;
                xScene scene{};
                cam->update(scene, 0.0f);
                cam->csn = nullptr;
                xCutsceneRecordIter it(csn->Play);
                while (const xCutsceneRecord* r = it.Next())
                {
                    const u8* payload = reinterpret_cast<const u8*>(r + 1);
                    if (r->Type == XCSN_REC_ANIM && r->Size >= sizeof(xCutsceneAnimHdr))
                    {
                        static xMat4x3 mats[k_XCUTSCENE_POSE_MATS];
                        xcsCalcAnimMatrices(mats, quad, reinterpret_cast<const xCutsceneAnimHdr*>(payload), r->Size, t,
                                            1);
                    }
                    else if (r->Type == XCSN_REC_MORPH)
                    {
                        xCutsceneVertexMorph(quad, payload, r->Size, t);
                    }
                    else if (r->Type == XCSN_REC_DELTA && deltaOk)
                    {
                        JDeltaEval(quad, jdtm.data(), payload, t);
                    }
                }
            }
            xCutsceneChunkRelease(csn->Play);
        }
        csn->Play->ChunkIndex = 0xFFFFFFFF;
        csn->Stream->ChunkIndex = 0xFFFFFFFF;
    }
    if (quad != nullptr)
    {
        iModelUnload(quad);
    }
    if (csn != nullptr)
    {
        xCutscene_Destroy(csn);
    }
    xCutscene_InitBegin();
    xMemPopBase(depth);
    return 0;
}
