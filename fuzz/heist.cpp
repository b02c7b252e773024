// Arbitrary heist assets and move points in a scene: the input is a list
// of records, each four bytes (version, link count, data length, kind: 0
// lookout point, 1 path, 2 gang member, 3 guard, 4 distraction point, 5
// view blocker, 6 move point) and its data, made into assets with proper
// heads (ids 0x100 on, in order), so that the ids they name may find one
// another, the wrong kind or nothing, and move point links may fork, loop
// or end anywhere. The scene creates the objects and enters them (paths
// validate, gang members register, guards build their patrols); a few
// frames of the interaction update and the planning commands run with
// every heist event, and the scene exit takes the heist down. Nothing may
// read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "xPad.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zHeistDistractionObject.h"
#include "zHeistGangMemberInterface.h"
#include "zHeistLookoutPoint.h"
#include "zHeistManager.h"
#include "zHeistMovementPath.h"
#include "zHeistNPCDetector.h"
#include "zInteraction.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    static const char* const kNames[] = {
        zHeistLookoutPointAsset::type_name(),        zHeistMovementPathAsset::type_name(),
        zHeistGangMemberInterfaceAsset::type_name(), zHeistNPCDetectorEnemyInterfaceAsset::type_name(),
        zHeistDistractionObjectAsset::type_name(),   zHeistNPCDetectorViewBlockerAsset::type_name()};
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    const u8 mvpt = fuzzscene::TypeIndex(xFourCC("MVPT"));
    std::vector<u8> in;
    std::vector<u32> made;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 20)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const u8 kind = data[at + 3] % 7;
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        if (kind == 6)
        {
            logicpkg::BaseHead(a, id, eBaseTypeMovePoint, links);
        }
        else
        {
            logicpkg::DynHead(a, id, kNames[kind], version, links);
        }
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, kind == 6 ? mvpt : dyna, a);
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
        static const u32 kEvents[] = {
            eEventActivate,        eEventAvailable,        eEventOpenPath,           eEventClosePath, eEventBlockerOn,
            eEventBlockerOff,      eEventGangMemberOn,     eEventGangMemberOff,      eEventPause,     eEventUnpause,
            eEventHeistExecute,    eEventDetected,         eEventDistracted,         eEventAlerted,   eEventPacified,
            eEventDetectionEnable, eEventDetectionDisable, eEventAlertedFromDetected};
        static const u32 kButtons[] = {k_XPAD_UP, k_XPAD_RIGHT, k_XPAD_A, k_XPAD_DOWN, k_XPAD_LEFT};
        zHeistLookoutPoint* lookout = nullptr;
        for (u32 id : made)
        {
            xBase* b = zSceneFindObject(id);
            if (b != nullptr && b->baseType == eBaseTypeHeistLookoutPoint)
            {
                lookout = static_cast<zHeistLookoutPoint*>(static_cast<zInteraction*>(b));
                break;
            }
        }
        if (lookout != nullptr && zHeistManager::heistManager != nullptr)
        {
            zHeistManager::heistManager->BeginInteraction(lookout);
        }
        for (int frame = 0; frame < 8; frame++)
        {
            zInteraction_Update(0.25f);
            if (lookout != nullptr)
            {
                lookout->Turn(frame & 1 ? 1.0f : -1.0f, 1.0f, 0.25f);
                if (zHeistManager::heistManager != nullptr)
                {
                    zHeistManager::heistManager->HandleButtons(kButtons[frame % 5], 0.25f, lookout);
                }
            }
            for (u32 id : made)
            {
                xBase* b = zSceneFindObject(id);
                xBase* widget = zSceneFindObject(made[(id + u32(frame)) % made.size()]);
                if (b != nullptr)
                {
                    const f32 params[4] = {f32(frame), 0.5f, 0.0f, 0.0f};
                    zEntEvent(widget, 0, b, kEvents[(id + u32(frame)) % (sizeof(kEvents) / sizeof(kEvents[0]))], params,
                              widget, 0, FE_NO);
                }
            }
        }
    }
    scene.Stop();
    zHeistManager::CheckReleased();
    return 0;
}
