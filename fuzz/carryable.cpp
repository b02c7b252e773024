// Arbitrary carryable objects and carry properties in a scene: the input is
// a list of records, each four bytes (version, link count, data length,
// kind: 0 a carryable object, 1 to 7 a carry property of that kind) and its
// data, made into assets with proper heads (ids 0x100 on, in order), so
// that the property ids the objects name may find a property, the wrong
// kind, a damaged one or nothing. The scene creates and sets up the
// objects, then they hear every event they answer to, a few frames of
// their update run, and a reset. Nothing may read outside an asset, crash
// or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zCarryableObject.h"
#include "zGameCalls.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    std::vector<u32> made;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const u8 kind = data[at + 3] % 8;
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        if (kind == 0)
        {
            logicpkg::DynHead(a, id, zCarryableObjectAsset::type_name(), version, links);
        }
        else
        {
            // The property kinds are told by their type word alone.
            logicpkg::BaseHead(a, id, 0, links, k_XBASE_ENABLED);
            logicpkg::U32(a, zCarryablePropertyTypeHash(zCarryablePropertyKind(kind - 1)));
            logicpkg::U16(a, version);
            logicpkg::U16(a, 0);
        }
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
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
                                      eEventCollisionOn,
                                      eEventCollisionOff,
                                      eEventPickup,
                                      eEventCarried,
                                      eEventPickupUseStartAction,
                                      eEventPickupUseStopAction};
        for (int frame = 0; frame < 6; frame++)
        {
            for (u32 id : made)
            {
                xBase* b = zSceneFindObject(id);
                if (b == nullptr)
                {
                    continue;
                }
                zEntEvent(b, kEvents[(id + u32(frame)) % (sizeof(kEvents) / sizeof(kEvents[0]))]);
                if (zCarryableObject* o = zCarryableObject::From(b))
                {
                    if (frame == 2)
                    {
                        o->Picked(o);
                        o->Drop();
                    }
                    if (o->update != nullptr)
                    {
                        o->update(o, globals.sceneCur, 0.25f);
                    }
                }
            }
        }
    }
    scene.Stop();
    return 0;
}
