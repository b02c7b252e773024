// Arbitrary simple objects ('SIMP') and track-physics objects ('TRCK') in a
// scene: the input is a list of records, each four bytes (kind: even a
// simple object, odd a track-physics one; link count; data length; unused)
// and its data, made into assets with proper heads (ids 0x100 on, in
// order). The scene creates and sets them up and builds the simple-object
// manager; then they hear the events they answer to, the batch and the
// custom objects update and draw for a few frames, and a reset runs. Nothing
// may read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zBase.h"
#include "zEntSimpleObj.h"
#include "zGameCalls.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 simp = fuzzscene::TypeIndex(xFourCC("SIMP"));
    const u8 trck = fuzzscene::TypeIndex(xFourCC("TRCK"));
    std::vector<u8> in;
    std::vector<u32> made;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const bool track = (data[at] & 1) != 0;
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        logicpkg::BaseHead(a, id, track ? eBaseTypeTrackPhysics : eBaseTypeStatic, links, k_XBASE_ENABLED);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, track ? trck : simp, a);
        made.push_back(id);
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
        static const u32 kEvents[] = {eEventReset,
                                      eEventVisible,
                                      eEventInvisible,
                                      eEventCollision_Visible_On,
                                      eEventCollision_Visible_Off,
                                      eEventCollisionOn,
                                      eEventCollisionOff,
                                      eEventCollisionReset,
                                      eEventSceneBegin,
                                      eEventDestroy,
                                      eEventSetOpacity,
                                      eEventSmashMePleaseOn,
                                      eEventObjectNPCCollisionOn,
                                      eEventSetMagneticOn,
                                      eEventAnimPlay};
        static const f32 kParams[4] = {0.5f, 1.0f, 0.0f, 0.0f};
        for (int frame = 0; frame < 6; frame++)
        {
            for (u32 id : made)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    zEntEvent(b, kEvents[(id + u32(frame)) % (sizeof(kEvents) / sizeof(kEvents[0]))], kParams);
                }
            }
            zEntSimpleObj_MgrCustomUpdate(globals.sceneCur, 0.25f);
            zEntSimpleObj_MgrUpdateRender(nullptr, 0.25f);
            zEntSimpleObj_MgrCustomRender();
        }
    }
    scene.Stop();
    return 0;
}
