// Dispatchers in a scene built from a package: links carry the checkpoint
// event with pointer and group widgets resolved from the scene's assets,
// the dispatcher stores the players' checkpoints, counts a checkpoint hit
// once per pointer, and fires its own links.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zEvent.h"
#include "xModel.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zScene.h"
#include "zSceneReset.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

#include <string>
#include <cstring>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kDsp = 0x3001;
constexpr u32 kSender = 0x3002;
constexpr u32 kHits = 0x3003;
constexpr u32 kPtrA = 0x3011;
constexpr u32 kPtrB = 0x3012;
constexpr u32 kPtrC = 0x3013;
constexpr u32 kGroup = 0x3021;
constexpr u32 kShortGroup = 0x3022;

// A link whose parameter widget is `widget`.
void LinkW(std::vector<u8>& out, u16 src, u16 dst, u32 dstID, u32 widget)
{
    U16(out, src);
    U16(out, dst);
    U32(out, dstID);
    for (s32 i = 0; i < 4; i++)
    {
        F32(out, 0.0f);
    }
    U32(out, widget);
    U32(out, 0);
}

std::vector<u8> Dispatcher()
{
    std::vector<u8> out;
    BaseHead(out, kDsp, eBaseTypeDispatcher, 1);
    LinkBE(out, eEventDispatcher_StoreCheckPoint, eEventIncrement, kHits);
    return out;
}

// A counter that sends the checkpoint event with a different widget for
// each of its trigger events.
std::vector<u8> Sender()
{
    std::vector<u8> out;
    BaseHead(out, kSender, eBaseTypeCounter, 4);
    U16(out, 5);
    U16(out, 0);
    LinkW(out, eEventRun, eEventDispatcher_StoreCheckPoint, kDsp, kPtrA);
    LinkW(out, eEventSceneBegin, eEventDispatcher_StoreCheckPoint, kDsp, kGroup);
    LinkW(out, eEventRoomBegin, eEventDispatcher_StoreCheckPoint, kDsp, kShortGroup);
    LinkW(out, eEventRoomEnd, eEventDispatcher_StoreCheckPoint, kDsp, kHits);
    return out;
}

std::vector<u8> Counter(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

std::vector<u8> Group(u32 id, std::vector<u32> items)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeGroup, 0);
    U16(out, (u16)items.size());
    U16(out, 0);
    for (u32 i : items)
    {
        U32(out, i);
    }
    return out;
}

std::vector<u8> Pointer(u32 id, f32 x, f32 yaw)
{
    std::vector<u8> out;
    DynHead(out, id, "pointer", 1, 0);
    F32(out, x);
    F32(out, 2.0f);
    F32(out, 3.0f);
    F32(out, yaw);
    F32(out, 0.0f);
    F32(out, 0.0f);
    return out;
}

// A player that keeps the checkpoints stored for it.
struct CheckPointPlayer : zPlayer
{
    std::vector<zPlayerCheckPoint> stored;
    void StoreCheckPoint(const zPlayerCheckPoint& cp) override { stored.push_back(cp); }
};

struct DispatcherSceneTest : LogicScenePackageTest
{
    CheckPointPlayer wix{};
    CheckPointPlayer glacivo{};

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("DS02",
                  {{kDsp, "DPAT", Dispatcher(), ""},
                   {kSender, "CNTR", Sender(), ""},
                   {kHits, "CNTR", Counter(kHits), ""},
                   {kGroup, "GRUP", Group(kGroup, {kPtrB, kPtrC}), ""},
                   {kShortGroup, "GRUP", Group(kShortGroup, {kPtrB}), ""},
                   {kPtrA, "DYNA", Pointer(kPtrA, 1.0f, 90.0f), ""},
                   {kPtrB, "DYNA", Pointer(kPtrB, 10.0f, 0.0f), ""},
                   {kPtrC, "DYNA", Pointer(kPtrC, 20.0f, 180.0f), ""}},
                  {xFourCC("DPAT"), xFourCC("CNTR"), xFourCC("GRUP"), xFourCC("DYNA")});
        globals.players = {};
        CapturePrinted([] { zSceneInit(xFourCC("DS02"), 0); });
        ASSERT_NE(globals.sceneCur, nullptr);
    }

    void TearDown() override
    {
        if (globals.sceneCur != nullptr)
        {
            CapturePrinted([] { zSceneExit(0); });
        }
        globals.players = {};
        gGameMode = eGameMode_Boot;
        LogicScenePackageTest::TearDown();
    }

    static _xCounter* Hits() { return static_cast<_xCounter*>(zSceneFindObject(kHits)); }
    static xBase* SenderObj() { return zSceneFindObject(kSender); }
    static st_ZDISPATCH_DATA* Dsp() { return static_cast<st_ZDISPATCH_DATA*>(zSceneFindObject(kDsp)); }
};
} // namespace

TEST_F(DispatcherSceneTest, OnePlayerStoresThePointerAndCountsEachNewPointerOnce)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    globals.players.PushBack(&wix);
    zUIQuorvaliansSceneSetup();
    ASSERT_NE(Dsp(), nullptr);
    EXPECT_EQ(Dsp()->eventFunc, ZDSP_elcb_event);

    zEntEvent(SenderObj(), eEventRun);
    ASSERT_EQ(wix.stored.size(), 1u);
    EXPECT_EQ(wix.stored[0].position.x, 1.0f);
    EXPECT_EQ(wix.stored[0].position.z, 3.0f);
    EXPECT_NEAR(wix.stored[0].rotation, 1.5707963f, 1e-6f);
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 1);
    EXPECT_EQ(Dsp()->last_checkpoint_hit, xSTFindAsset(kPtrA));
    // The dispatcher's own link fired too.
    EXPECT_EQ(Hits()->count, 1);

    // The same pointer again stores again but is not a new hit.
    zEntEvent(SenderObj(), eEventRun);
    EXPECT_EQ(wix.stored.size(), 2u);
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 1);
    EXPECT_EQ(Hits()->count, 2);

    // A widget that is no pointer is asserted with the sender's id and
    // name, and nothing is stored.
    const std::string out = CapturePrinted([] { zEntEvent(SenderObj(), eEventRoomEnd); });
    EXPECT_NE(out.find("Trying to set a check point NOT using a POINTER from 0x3002 with name logic12290"),
              std::string::npos)
        << out;
    EXPECT_EQ(wix.stored.size(), 2u);
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 1);

    // A reset keeps the last checkpoint widget.
    zEntEvent(Dsp(), eEventReset);
    EXPECT_EQ(Dsp()->last_checkpoint_hit, xSTFindAsset(kPtrA));
}

TEST_F(DispatcherSceneTest, SeveralPlayersTakeTheirPointersFromAGroup)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    globals.players.PushBack(&wix);
    globals.players.PushBack(&glacivo);
    zUIQuorvaliansSceneSetup();

    zEntEvent(SenderObj(), eEventSceneBegin);
    ASSERT_EQ(wix.stored.size(), 1u);
    ASSERT_EQ(glacivo.stored.size(), 1u);
    EXPECT_EQ(wix.stored[0].position.x, 10.0f);
    EXPECT_EQ(glacivo.stored[0].position.x, 20.0f);
    EXPECT_NEAR(glacivo.stored[0].rotation, 3.1415927f, 1e-6f);
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 1);

    // A group of the wrong size, or a single pointer, is asserted and
    // stores nothing.
    std::string out = CapturePrinted([] { zEntEvent(SenderObj(), eEventRoomBegin); });
    EXPECT_NE(out.find("There are 2 players in the scene, but 1 pointers in your group."), std::string::npos) << out;
    out = CapturePrinted([] { zEntEvent(SenderObj(), eEventRun); });
    EXPECT_NE(out.find("Sorry, there are multiple players, so you must send the event to a group of pointers."),
              std::string::npos)
        << out;
    EXPECT_EQ(wix.stored.size(), 1u);
    EXPECT_EQ(glacivo.stored.size(), 1u);
    EXPECT_EQ(zUIQuorvaliansGetHitCheckpoints(), 1);
}

// A portal move within the scene places the player's model with its frame:
// the whole matrix for a pointer, the position alone when only position is
// asked.
TEST_F(DispatcherSceneTest, PortalMoveWithinTheScenePlacesFrameAndModel)
{
    xEntFrame frame = {};
    xMat4x3 modelMat[2] = {};
    xModelInstance model = {};
    model.Mat = modelMat;
    wix.frame = &frame;
    wix.model = &model;
    globals.players.PushBack(&wix);

    xPortalAsset asset = {};
    asset.sceneID = globals.sceneCur->sceneID;
    asset.assetMarkerID = kPtrA; // at (1, 2, 3) facing 90 degrees
    _zPortal portal = {};
    portal.passet = &asset;
    CapturePrinted([&] { zSceneSwitch(&portal, 0, true, 0); });
    EXPECT_EQ(frame.mat.pos.x, 1.0f);
    EXPECT_EQ(frame.mat.pos.z, 3.0f);
    EXPECT_NEAR(frame.mat.at.x, 1.0f, 1e-6f);
    EXPECT_EQ(std::memcmp(&modelMat[0], &frame.mat, sizeof(xMat4x3)), 0);

    // Position only: the pointer's place, no turn.
    modelMat[0] = {};
    frame.mat.pos = {};
    asset.ang = 1000.0f;
    CapturePrinted([&] { zSceneSwitch(&portal, 0, true, 0); });
    EXPECT_EQ(frame.mat.pos.x, 1.0f);
    wix.frame = nullptr;
    wix.model = nullptr;
}
