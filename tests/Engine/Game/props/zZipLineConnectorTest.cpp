// Zip lines (the bound entity and spline looked up at setup into the
// object, the asset left alone, the on, off and dismount events) and
// player-location platform connectors (creation order, the character's
// matrix each frame, a missing or unknown character, damaged assets).

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "xString.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zScene.h"
#include "zZipLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Packs a model, two platforms and two zip lines into a scene package, loads it through the
// engine's own init and setup, and then inspects the resulting objects. What setup prints is kept
// in the fixture, because the zip line test checks those messages as well as the pointers.
// Connectors are not in the package: each test builds their assets in memory and starts them in
// the fixture's slots, with characters registered by hand under ids the connector assets name.
// UpdateAll then walks the list of connectors, and Exit has to empty it before a slot is used
// again.
constexpr u32 kModel = 0x55000001;
constexpr u32 kDisc = 0x55000100;
constexpr u32 kOther = 0x55000101;
constexpr u32 kBound = 0x55000200;   // bound to the disc, a spline that is not there
constexpr u32 kLoose = 0x55000201;   // no bound entity, no spline
constexpr u32 kPlayerA = 0x55000300; // characters put in the id table by the test
constexpr u32 kPlayerB = 0x55000301;
constexpr u32 kNotAChar = 0x55000302;

// The fields are written unnamed and in order, so adding or dropping one shifts whatever follows
// it. The platform type goes in twice, and the model id has to match the MODL asset in the scene.
std::vector<u8> DiscAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePlatform, 0);
    U8(out, 0x01);
    U8(out, ePlatformTypeFM);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    U8(out, ePlatformTypeFM);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    U8(out, k_XENTMOTIONTYPE_NONE);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    return out;
}

// The fourth float, 1.5, is the value the test reads back as hang_length, and the leading 2 comes
// back as dismount_type. A zero spline or bound id means that none is named, which setup treats
// differently from an id it cannot find.
std::vector<u8> ZipAsset(u32 id, u32 spline, u32 bound)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeZipLine, 0);
    U8(out, 2); // dismount type
    U8(out, 0);
    U8(out, 0);
    U8(out, 0);
    for (f32 v : {1.0f, 2.0f, 3.0f, 1.5f})
    {
        F32(out, v);
    }
    U32(out, spline);
    U32(out, bound);
    F32(out, 8.0f);
    U32(out, 0);
    return out;
}

// A connector asset in host order, as the loader sees it.
std::vector<u8> ConnectorAsset(u32 id, u32 platform, u32 player, u16 version = 1)
{
    // Value-initialised so that fields not set below are zero. The struct is then copied byte for
    // byte, which gives the vector exactly sizeof(a) bytes, the size Make passes on by default.
    zPlayerLocationPlatformConnectorAsset a{};
    a.dyn.base.id = id;
    a.dyn.base.baseType = eBaseTypePlayerLocationPlatform;
    a.dyn.type = xStrHash("Logic:Player Location Platform Connector");
    a.dyn.version = version;
    a.platformId = platform;
    a.playerId = player;
    std::vector<u8> out(sizeof(a));
    std::memcpy(out.data(), &a, sizeof(a));
    return out;
}

// A character standing somewhere, known to the scene by its id.
struct Character
{
    xEnt ent{};
    xModelInstance model{};
    xMat4x3 mat{};

    // Chains the entity to the model and the model to the matrix by address, and puts the entity's
    // address in the id table. A Character must therefore not be copied or moved after this call,
    // and must outlive the updates that use it.
    void Place(u32 id, u8 baseType, xVec3 at)
    {
        ent.id = id;
        ent.baseType = baseType;
        ent.baseFlags = k_XBASE_IS_ENTITY | k_XBASE_ENABLED;
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = at;
        model.Mat = &mat;
        ent.model = &model;
        zSceneObjHashtableAdd(id, &ent);
    }
};

struct ZipConnectorTest : LogicScenePackageTest
{
    std::string printed;
    // Raw storage for up to four connectors, which Init fills in place. The list links connectors
    // inside these slots, so a slot may be reused only after Exit.
    alignas(16) u8 memory[4][sizeof(zPlayerLocationPlatformConnector)] = {};
    std::vector<std::vector<u8>> assets;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("ZC01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kDisc, "PLAT", DiscAsset(kDisc), ""},
                   {kOther, "PLAT", DiscAsset(kOther), ""},
                   {kBound, "ZLIN", ZipAsset(kBound, 0x55000999, kDisc), ""},
                   {kLoose, "ZLIN", ZipAsset(kLoose, 0, 0), ""}},
                  {xFourCC("MODL"), xFourCC("PLAT"), xFourCC("ZLIN")});
        // Entry 0 goes with MODL, the first type in the list above, so keep that order. The reader
        // has to be in place before zSceneInit loads the models.
        typeTable[0].readXForm = FixtureModelRead;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("ZC01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
    }
    void TearDown() override
    {
        // Runs before the scene goes away, since connectors point at its platforms. A test may
        // already have called Exit, so this call can meet an empty list.
        zPlayerLocationPlatformConnector::Exit();
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
    zPlayerLocationPlatformConnector* Make(s32 slot, std::vector<u8> bytes, u32 size = 0)
    {
        // Keeps the bytes alive as long as the fixture. When the outer vector grows, the inner
        // vectors are moved and their buffers stay where they are, so the asset pointers given to
        // earlier connectors remain valid.
        assets.push_back(std::move(bytes));
        std::vector<u8>& a = assets.back();
        zPlayerLocationPlatformConnector::Init(memory[slot], reinterpret_cast<xDynAsset*>(a.data()),
                                               size != 0 ? size : u32(a.size()));
        return reinterpret_cast<zPlayerLocationPlatformConnector*>(memory[slot]);
    }
    static zZipLine* Zip(u32 id) { return static_cast<zZipLine*>(zSceneFindObject(id)); }
    static zPlatform* Plat(u32 id)
    {
        // Steps down one class at a time from the xBase the scene returns. None of the casts
        // checks the type, so the id must be that of a platform.
        return static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(zSceneFindObject(id))));
    }
};
} // namespace

TEST_F(ZipConnectorTest, AZipLineFindsItsBoundEntityAtSetupAndLeavesItsAssetAlone)
{
    zZipLine* bound = Zip(kBound);
    zZipLine* loose = Zip(kLoose);
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(static_cast<xBase*>(bound->boundEntity), zSceneFindObject(kDisc));
    EXPECT_EQ(bound->asset->boundEntityID, kDisc);
    // The id is not zero but matches nothing, so the pointer stays null, the asset keeps the id
    // and the report names it. The loose line's zero id gets a different message.
    EXPECT_EQ(bound->spline, nullptr);
    EXPECT_EQ(bound->asset->startSplineID, 0x55000999u);
    EXPECT_NE(printed.find("Can't find zipline's spline with id 0x55000999"), std::string::npos) << printed;
    EXPECT_EQ(loose->boundEntity, nullptr);
    EXPECT_EQ(loose->asset->boundEntityID, 0u);
    EXPECT_NE(printed.find("exists without a spline ID"), std::string::npos) << printed;
    EXPECT_FLOAT_EQ(bound->asset->hang_length, 1.5f);
    EXPECT_EQ(bound->asset->dismount_type, 2);

    EXPECT_EQ(bound->enabled, 1);
    zEntEvent(bound, eEventOff);
    EXPECT_EQ(bound->enabled, 0);
    // Sent while the line is off: the dismount is recorded all the same, and the flag survives the
    // On that follows.
    zEntEvent(bound, eEventZipLineDismount);
    zEntEvent(bound, eEventOn);
    EXPECT_EQ(bound->enabled, 1);
    EXPECT_EQ(bound->gotDismount, 1); // nothing here clears it

    // A short asset makes an inert zip line.
    std::vector<u8> shortAsset(40, 0);
    zZipLine z;
    const std::string out = CapturePrinted([&] {
        zZipLineInit(&z, reinterpret_cast<zZipLineAsset*>(shortAsset.data()), u32(shortAsset.size()));
        // Setup has to cope with a line whose init was refused, here even without a scene.
        zZipLineSetup(&z, nullptr);
    });
    EXPECT_NE(out.find("too short"), std::string::npos) << out;
    EXPECT_EQ(z.asset, nullptr);
}

TEST_F(ZipConnectorTest, ConnectorsRunInCreationOrderAndCarryTheCharactersMatrix)
{
    Character a, b;
    a.Place(kPlayerA, eBaseTypePlayer, {30, 1, 2});
    b.Place(kPlayerB, eBaseTypeNPCEntity, {-4, 5, 6});
    zPlayerLocationPlatformConnector* first = Make(0, ConnectorAsset(0x55000400, kDisc, kPlayerA));
    zPlayerLocationPlatformConnector* second = Make(1, ConnectorAsset(0x55000401, kDisc, kPlayerB));
    zPlayerLocationPlatformConnector* third = Make(2, ConnectorAsset(0x55000402, kOther, kPlayerA));
    ASSERT_EQ(zPlayerLocationPlatformConnector::head, first);
    ASSERT_EQ(first->next, second);
    ASSERT_EQ(second->next, third);
    EXPECT_EQ(first->platform, static_cast<xEnt*>(Plat(kDisc)));
    // The first connector puts the disc at A's x of 30, then the second overwrites it with B's -4.
    // The third moves the other platform to 30, so one character can drive two platforms.
    zPlayerLocationPlatformConnector::UpdateAll(1.0f / 60.0f);
    // Both follow the disc's: the later one wins.
    EXPECT_FLOAT_EQ(Plat(kDisc)->model->Mat->pos.x, -4.0f);
    EXPECT_FLOAT_EQ(Plat(kOther)->model->Mat->pos.x, 30.0f);
    EXPECT_EQ(first->attachEnt, &a.ent);
    EXPECT_EQ(second->attachEnt, &b.ent);
    // Only the character's own matrix changes here. The platform reaching 31 shows that the matrix
    // is read again on each update, not once at creation.
    a.mat.pos = {31, 1, 2};
    zPlayerLocationPlatformConnector::UpdateAll(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Plat(kOther)->model->Mat->pos.x, 31.0f);
    zPlayerLocationPlatformConnector::Exit();
    EXPECT_EQ(zPlayerLocationPlatformConnector::head, nullptr);
}

TEST_F(ZipConnectorTest, AMissingOrUnknownCharacterLeavesThePlatformAndDamagedAssetsAreRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    Character odd;
    odd.Place(kNotAChar, eBaseTypeCounter, {9, 9, 9});
    // Place marks the object as an entity. Clearing that flag leaves an object that is found by
    // its id but is neither an entity nor a character type.
    odd.ent.baseFlags = k_XBASE_ENABLED;
    // A copy, not a reference, so that it still holds the old position after the updates. The
    // memcmp below then demands identical bits, not merely close values.
    const xVec3 before = Plat(kDisc)->model->Mat->pos;
    std::string out = CapturePrinted([&] {
        Make(0, ConnectorAsset(0x55000410, kDisc, 0));
        Make(1, ConnectorAsset(0x55000411, kDisc, 0x55000777));
        Make(2, ConnectorAsset(0x55000412, kDisc, kNotAChar));
        zPlayerLocationPlatformConnector::UpdateAll(1.0f / 60.0f);
        zPlayerLocationPlatformConnector::UpdateAll(1.0f / 60.0f);
    });
    EXPECT_NE(out.find("doesn't have a player specified"), std::string::npos) << out;
    EXPECT_NE(out.find("can't find its player widget (ID=0x55000777)"), std::string::npos) << out;
    EXPECT_NE(out.find("Unknown entity type for Player Location Platform"), std::string::npos) << out;
    EXPECT_EQ(std::memcmp(&before, &Plat(kDisc)->model->Mat->pos, sizeof(before)), 0);
    zPlayerLocationPlatformConnector::Exit();

    out = CapturePrinted([&] {
        Make(0, ConnectorAsset(0x55000420, 0, kNotAChar));
        Make(1, ConnectorAsset(0x55000421, kModel, kNotAChar)); // not a platform
        Make(2, ConnectorAsset(0x55000422, kDisc, kNotAChar, 2));
        // The bytes are complete here; only the size passed in is wrong, at 20.
        Make(3, ConnectorAsset(0x55000423, kDisc, kNotAChar), 20);
    });
    EXPECT_NE(out.find("doesn't have a platform specified"), std::string::npos) << out;
    EXPECT_NE(out.find("can't find its platform widget"), std::string::npos) << out;
    EXPECT_NE(out.find("Wrong version: 2 (expected 1)"), std::string::npos) << out;
    EXPECT_NE(out.find("Wrong asset size"), std::string::npos) << out;
    // Four were made and one refused for its size, which leaves three. The two without a usable
    // platform are listed too.
    zPlayerLocationPlatformConnector* c = zPlayerLocationPlatformConnector::head;
    s32 listed = 0;
    for (; c != nullptr; c = c->next)
    {
        listed++;
    }
    EXPECT_EQ(listed, 3); // the short one is not in the list; another version is reported and goes on
    // Passes by getting through: the update has to step over listed connectors that have no
    // platform.
    CapturePrinted([] { zPlayerLocationPlatformConnector::UpdateAll(1.0f / 60.0f); });
}
