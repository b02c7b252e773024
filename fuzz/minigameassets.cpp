// Arbitrary mini-game (with the arena games' stages and markers),
// button-masher and cooking widget assets in a scene: the input is a
// list of records, each four bytes (version, link count, data length,
// kind: the mini-game or widget type, modulo their count) and its data,
// made into assets with proper heads (ids 0x100 on, in order), so that
// the ids they name may find one another, the wrong kind or nothing. The
// manager starts first, as at program start; the scene creates the
// objects and sets them up, then a few frames run the scene's game and the
// widgets with every event they answer, a reset and more frames. Nothing
// may read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"
#include "zButtonMasherController.h"
#include "zGameCalls.h"
#include "zMiniGameCongaLine.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameGrapeStomper.h"
#include "zMiniGameManager.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameType1.h"
#include "zMiniME.h"
#include "zMiniMEWidgets.h"
#include "zPourStream.h"

#include <cstdint>
#include <vector>

namespace
{
// Every mini-game and widget type the scene makes.
const char* const kTypes[] = {zMiniGameAssetType1::type_name(),
                              zMiniGameAssetCongaLine::type_name(),
                              zButtonMasherWidgetAsset::type_name(),
                              zAnalogInputDeflectionAsset::type_name(),
                              zAnalogInputDirectionAsset::type_name(),
                              zAnalogInputTwiddlerAsset::type_name(),
                              zCMGPourWidgetAsset::type_name(),
                              zPourStreamWidgetAsset::type_name(),
                              zMiniGameAssetMibOnBall::type_name(),
                              zMiniGameAssetMibOnBallStage::type_name(),
                              zMiniGameAssetRizidarizi::type_name(),
                              zMiniGameAssetRizidariziStage::type_name(),
                              "pointer",
                              zMiniGameAssetDefendTheBase::type_name(),
                              zMiniGameAssetDefendTheBaseWave::type_name(),
                              zMiniGameAssetGrapeStomper::type_name()};
constexpr u32 kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);
} // namespace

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
        const char* type = kTypes[data[at + 3] % kTypeCount];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const u32 id = 0x100 + index++;
        logicpkg::DynHead(a, id, type, version, links);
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
    zMiniGameManager::Startup();
    zMiniME::Init(nullptr);
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        static const u32 kEvents[] = {eEventSceneEnter,     eEventStart, eEventStop,        eEventEnable,
                                      eEventDisable,        eEventReset, eEventAnalogValue, eEventAnalogDeflection,
                                      eEventAnalogDirection};
        zMiniGameManager* mgr = globals.mgManager;
        for (int frame = 0; frame < 8; frame++)
        {
            for (u32 id : made)
            {
                if (xBase* b = zSceneFindObject(id))
                {
                    zEntEvent(b, kEvents[(id + u32(frame)) % (sizeof(kEvents) / sizeof(kEvents[0]))]);
                }
            }
            zButtonMasherController::UpdateAll(0.25f);
            zMiniME::Update(0.25f);
            zMiniME::Render();
            mgr->Update(0.25f);
            mgr->Render();
            if (frame == 4)
            {
                mgr->Reset();
            }
        }
        volatile bool paused = zMiniGameManager::IsMiniGamePaused();
        (void)paused;
    }
    scene.Stop();
    zMiniME::SceneExit();
    return 0;
}
