// Pickups made by a scene from its package: the table's rows and damaged
// tables, collection by distance and by a living player, the gallery flag
// and what a reset brings back, the shared shrink, the distance fade, the
// pulse, the use by eEventPickup and the links fired on collection.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "RpClump.h"
#include "xEvent.h"
#include "xModel.h"
#include "xString.h"
#include "zCamera.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPickup.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
constexpr u32 kModel = 0x50000001;
constexpr u32 kPulse = 0x50000002;
constexpr u32 kHealthType = 0x11110001;
constexpr u32 kNoPulseType = 0x11110002;
// Pickups of types the table knows. They stand 10 apart along z (10, 20, 30, 40), so a player at
// one of them is out of reach of the others.
constexpr u32 kHealthA = 0x50000101, kHealthB = 0x50000102, kGallery = 0x50000103, kFlat = 0x50000104;
// Two damaged assets: kShort loses its last bytes, and kUnknown names a type hash that has no row
// in the table.
constexpr u32 kShort = 0x50000105, kUnknown = 0x50000106;
const char kScene[] = "PK01";

// One row of the pickup table as the tests vary it. A pulse of 0 leaves the pickup without an
// effect model, and a pulseTime of 0 keeps an existing one from drawing.
struct Row
{
    u32 type;
    u32 pulse = 0;
    f32 pulseTime = 1.0f;
    u8 health = 5;
};

// Appends a row big-endian, 56 bytes in all. The order of the writes is the layout the reader
// expects, so a field added or moved here shifts what lands in every later one.
void RowBE(std::vector<u8>& out, const Row& r)
{
    U32(out, r.type);
    U32(out, kModel);
    U32(out, r.pulse);
    F32(out, r.pulseTime);
    F32(out, 0.5f);  // add scale
    F32(out, 0.25f); // move down
    F32(out, 1.0f);
    F32(out, 0.5f);
    F32(out, 0.25f);
    U32(out, 0xFFFFFFFF); // colour
    U32(out, 0);
    U32(out, 0);
    U32(out, 0);
    U8(out, r.health);
    U8(out, 7);
    U8(out, 0);
    U8(out, 0);
}

// The claimed row count is written apart from the rows themselves, so a table can claim more or
// fewer than it holds. Links follow the rows, and their bytes must not be taken for rows.
std::vector<u8> TableAsset(const std::vector<Row>& rows, u32 claimedRows, u8 links = 0)
{
    std::vector<u8> out;
    BaseHead(out, xStrHash("PICKUPTYPES"), 0, links);
    U32(out, k_ZPICKUP_TABLE_VERSION);
    U32(out, claimedRows);
    for (const Row& r : rows)
    {
        RowBE(out, r);
    }
    for (u8 i = 0; i < links; i++)
    {
        LinkBE(out, eEventReset, eEventReset, 0);
    }
    return out;
}

// A linkTarget of 0 means no link. Otherwise the pickup gets one link that answers its own
// eEventPickup by sending eEventInvisible to the target.
std::vector<u8> PickupAsset(u32 id, u32 type, xVec3 pos, u32 linkTarget = 0)
{
    std::vector<u8> out;
    DynHead(out, id, zPickup::InstanceAsset::type_name(), 1, linkTarget ? 1 : 0);
    U32(out, type);
    F32(out, pos.x);
    F32(out, pos.y);
    F32(out, pos.z);
    if (linkTarget)
    {
        LinkBE(out, eEventPickup, eEventInvisible, linkTarget);
    }
    return out;
}

// A player whose death is a switch and who records gifts of health instead of applying them, so a
// test can tell "given nothing" from "given 0".
struct TestPlayer : zPlayer
{
    bool dead = false;
    std::vector<s32> health;
    bool IsDead() override { return dead; }
    void GiveHealth(s32 amount, bool) override { health.push_back(amount); }
    // Collection measures from the centre of this sphere. The radius of 0.5 adds no reach: a
    // centre 2.01 away is still too far.
    void At(xVec3 c)
    {
        bound.type = k_XBOUNDTYPE_SPHERE;
        bound.sph.center = c;
        bound.sph.r = 0.5f;
    }
};

struct Pickups : LogicScenePackageTest
{
    std::string printed;
    TestPlayer player;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        // This asset has no link, so the four bytes dropped below are the z of its position.
        std::vector<u8> shortAsset = PickupAsset(kShort, kHealthType, {0, 0, 60});
        shortAsset.resize(shortAsset.size() - 4);
        // Pickup A carries the one link, aimed at B. The table claims exactly its three rows:
        // health with a pulse, gallery without one, and a type whose pulse model has a pulse time
        // of 0.
        MakeScene(kScene,
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kPulse, "MODL", FixtureModelAsset(1), ""},
                   {xStrHash("PICKUPTYPES"), "TPIK",
                    TableAsset({{kHealthType, kPulse}, {k_ZPICKUP_GALLERY_TYPE}, {kNoPulseType, kPulse, 0.0f}}, 3),
                    "PICKUPTYPES"},
                   {kHealthA, "DYNA", PickupAsset(kHealthA, kHealthType, {0, 0, 10}, kHealthB), ""},
                   {kHealthB, "DYNA", PickupAsset(kHealthB, kHealthType, {0, 0, 20}), ""},
                   {kGallery, "DYNA", PickupAsset(kGallery, k_ZPICKUP_GALLERY_TYPE, {0, 0, 30}), ""},
                   {kFlat, "DYNA", PickupAsset(kFlat, kNoPulseType, {0, 0, 40}), ""},
                   {kShort, "DYNA", shortAsset, ""},
                   {kUnknown, "DYNA", PickupAsset(kUnknown, 0x999, {0, 0, 50}), ""}},
                  {xFourCC("MODL"), k_ZPICKUP_TABLE_TYPE, xFourCC("DYNA")});
        // The fixture's model reader has to be in place before zSceneInit makes the scene from the
        // package.
        typeTable[0].readXForm = FixtureModelRead;
        zUIQuorvaliansInitINI(nullptr);
        // The scene needs its UI record before a pickup can be taken, since the gallery flag is
        // kept there and Record() looks it up by the same id.
        zUIAddScene(xFourCC(kScene));
        zUIAllScenesAdded();
        printed = CapturePrinted([] {
            zSceneInit(xFourCC(kScene), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
        // RenderWare skips an atomic without this flag when it renders.
        for (RpAtomic* a : FixtureModelAtomics())
        {
            RpAtomicSetFlags(a, rpATOMICRENDER);
        }
        // With the camera at the origin, a pickup's z is also its distance from the camera. The
        // player starts 60 away from the nearest pickup, so nothing is collected before a test
        // asks for it.
        zCamGetGroupMatrix()->pos = {0.0f, 0.0f, 0.0f};
        player.At({0.0f, 0.0f, -50.0f});
    }
    void TearDown() override
    {
        // The scene goes before the fixture models, because its pickups hold instances of them.
        ExitScene();
        FixtureModelsRelease();
        zUIQuorvaliansInitINI(nullptr);
        LogicScenePackageTest::TearDown();
    }
    // Gives nullptr for an id that is absent or belongs to another kind of object, so a test can
    // assert on it before use.
    static zPickup* P(u32 id)
    {
        xBase* b = zSceneFindObject(id);
        return b != nullptr && b->baseType == eBaseTypeQvPickup ? static_cast<zPickup*>(b) : nullptr;
    }
    // Moves the player and runs one collection pass over the pickups. The outcome shows in each
    // pickup's state, not in a return value.
    void Grab(xVec3 at)
    {
        player.At(at);
        zPickup::TryBeGrabbedAll(&player);
    }
    // Not a plain query: a call draws one frame and so moves a running shrink on. The count
    // includes pulse models as well as the pickups' own.
    static u32 Render()
    {
        CapturePrinted([] { zPickup::RenderAll(); });
        return zPickup::DrawsLastRender();
    }
    static Scene* Record() { return zUIGetSceneByID(xFourCC(kScene)); }
};

TEST_F(Pickups, TheTableAndTheirRowsMakeThePickupsAndDamagedOnesTakeNoPart)
{
    EXPECT_EQ(zPickup::TableRows(), 3u);
    for (u32 id : {kHealthA, kHealthB, kGallery, kFlat})
    {
        ASSERT_NE(P(id), nullptr) << std::hex << id;
        EXPECT_TRUE(P(id)->available) << std::hex << id;
        EXPECT_EQ(P(id)->state, zPickup::eResting) << std::hex << id;
        ASSERT_NE(P(id)->model, nullptr);
    }
    EXPECT_NE(P(kHealthA)->effect_model, nullptr);
    EXPECT_EQ(P(kGallery)->effect_model, nullptr);
    EXPECT_FLOAT_EQ(P(kHealthB)->Pos().z, 20.0f);
    // The package reader refuses an asset cut short of its link.
    EXPECT_EQ(zSceneFindObject(kShort), nullptr);
    // Of a type the table lacks: there, inert.
    for (u32 id : {kUnknown})
    {
        ASSERT_NE(P(id), nullptr) << std::hex << id;
        EXPECT_FALSE(P(id)->available) << std::hex << id;
        EXPECT_EQ(P(id)->model, nullptr);
        // Neither a player standing on its centre nor a reset brings it to life.
        player.At(P(id)->Pos());
        zPickup::TryBeGrabbedAll(&player);
        CapturePrinted([id] { zEntEvent(P(id), P(id), eEventReset); });
        EXPECT_FALSE(P(id)->available);
    }
#ifdef X_DEBUG
    EXPECT_NE(printed.find("invalid type of pickup with hash: 0x00000999"), std::string::npos) << printed;
#endif
}

TEST_F(Pickups, AnAssetTooShortMakesAnInertPickupAWrongVersionOrTypeIsReported)
{
    // The link follows the instance directly in memory, as in a package. The fields are set in
    // host order, which is how InitDynamic reads them.
    struct Bytes
    {
        zPickup::InstanceAsset a;
        xLinkAsset link;
    };
    struct Case
    {
        u32 size;
        u16 version;
        u32 type;
        bool loads;
    };
    const u32 good = xStrHash(zPickup::InstanceAsset::type_name());
    // Each case claims one link, so a size must cover the instance and the link: 32 and 48 are
    // refused, 64 loads. A wrong version or type at full size is reported but still loads.
    for (const Case& c :
         {Case{31, 1, good, false}, Case{32, 1, good, false}, Case{48, 1, good, false}, Case{8, 1, good, false},
          Case{64, 1, good, true}, Case{64, 2, good, true}, Case{64, 1, 7, true}})
    {
        Bytes b{};
        b.a.head.base.id = 0x123;
        b.a.head.base.linkCount = 1;
        b.a.head.type = c.type;
        b.a.head.version = c.version;
        b.a.typeHash = kHealthType;
        // Raw storage, because InitDynamic sets up the pickup in memory it is handed. The buffer
        // behind the asset is a whole Bytes in each case; just the size passed in falls short.
        alignas(zPickup) u8 record[sizeof(zPickup)];
        const std::string out = CapturePrinted([&] { zPickup::InitDynamic(record, &b.a.head, c.size); });
        zPickup* p = reinterpret_cast<zPickup*>(record);
        EXPECT_EQ(p->available != 0, c.loads) << c.size;
        EXPECT_EQ(p->model != nullptr, c.loads) << c.size;
#ifdef X_DEBUG
        if (c.size != 64 || c.version != 1 || c.type != good)
        {
            EXPECT_NE(out.find("in xDynAssetCheck"), std::string::npos) << c.size << out;
        }
#else
        (void)out;
#endif
        // Holds for refused assets too: the inert pickup can still be recognised by its base type.
        EXPECT_EQ(p->baseType, eBaseTypeQvPickup);
    }
}

TEST(PickupTable, RowsBeyondTheAssetAreNotRead)
{
    // Head in host order, as the layout leaves it; rows big-endian.
    struct Case
    {
        u32 rowsWritten;
        u32 rowsClaimed;
        u8 links;
        u32 expected;
    };
    // The result is the smaller of the claim and the whole rows that fit before the links. Two
    // rows claiming 900 give 2, three rows claiming 2 give 2, and a claim of 0xFFFFFFFF with no
    // rows gives 0, which a wrapped size calculation would miss.
    for (const Case& c : {Case{2, 2, 0, 2}, Case{2, 900, 0, 2}, Case{2, 900, 1, 2}, Case{1, 0, 0, 0},
                          Case{0, 0xFFFFFFFF, 0, 0}, Case{3, 2, 2, 2}})
    {
        std::vector<Row> rows(c.rowsWritten, Row{0x42});
        // The claim passed here is 0 because the head is overwritten below with the case's own
        // count.
        std::vector<u8> bytes = TableAsset(rows, 0, c.links);
        xTableAsset head{{xStrHash("PICKUPTYPES"), 0, c.links, 1}, k_ZPICKUP_TABLE_VERSION, c.rowsClaimed};
        std::memcpy(bytes.data(), &head, sizeof(head));
        std::vector<zPickup::TableEntry> out(16);
        u32 n = 0;
        CapturePrinted([&] { n = zPickupReadTable(bytes.data(), u32(bytes.size()), out.data(), 16); });
        EXPECT_EQ(n, c.expected) << c.rowsWritten << " " << c.rowsClaimed << " " << int(c.links);
        // With no rows read, entry 0 holds nothing to compare.
        if (n > 0)
        {
            EXPECT_EQ(out[0].typeHash, 0x42u);
            EXPECT_EQ(out[0].modelID, kModel);
            EXPECT_FLOAT_EQ(out[0].pulseTime, 1.0f);
            EXPECT_FLOAT_EQ(out[0].green, 0.5f);
            EXPECT_EQ(out[0].healthGain, 5);
            EXPECT_EQ(out[0].powerGain, 7);
        }
    }
    // Starts at 1 so that the 0 must come from the call.
    u32 n = 1;
    CapturePrinted([&] { n = zPickupReadTable(nullptr, 0, nullptr, 0); });
    EXPECT_EQ(n, 0u);
    // Four bytes do not even hold the table's head.
    const u8 tiny[4] = {};
    CapturePrinted([&] { n = zPickupReadTable(tiny, 4, nullptr, 0); });
    EXPECT_EQ(n, 0u);
}

TEST_F(Pickups, CollectedWithinTwoOfTheBoundCentreByALivingPlayer)
{
    struct Case
    {
        f32 dz;
        bool dead;
        bool collected;
    };
    for (const Case& c : {Case{0.0f, false, true}, Case{2.0f, false, true}, Case{-2.0f, false, true},
                          Case{2.01f, false, false}, Case{0.0f, true, false}})
    {
        // The case before may have left the pickup collected, and a collected one cannot be taken
        // again until a reset.
        CapturePrinted([] { zEntEvent(P(kHealthB), P(kHealthB), eEventReset); });
        ASSERT_EQ(P(kHealthB)->state, zPickup::eResting);
        player.dead = c.dead;
        Grab({0.0f, 0.0f, 20.0f + c.dz});
        EXPECT_EQ(P(kHealthB)->state, c.collected ? zPickup::eOff : zPickup::eResting) << c.dz << " " << c.dead;
        EXPECT_EQ(P(kHealthB)->player, c.collected ? &player : nullptr) << c.dz;
        // A reset keeps the collecting player, so it is cleared by hand. Otherwise the next case
        // that collects nothing would still find the old one.
        P(kHealthB)->player = nullptr;
    }
    // Collection is no use: the player is given nothing by it.
    EXPECT_TRUE(player.health.empty());
}

TEST_F(Pickups, OnlyTheGalleryPickupMarksTheSceneAndStaysTakenAfterAReset)
{
    Grab(P(kHealthB)->Pos());
    EXPECT_EQ(P(kHealthB)->state, zPickup::eOff);
    EXPECT_EQ(Record()->flags & SCENEFLAGS_GALLERY, 0u);
    Grab(P(kGallery)->Pos());
    EXPECT_EQ(P(kGallery)->state, zPickup::eOff);
    EXPECT_NE(Record()->flags & SCENEFLAGS_GALLERY, 0u);
    // The reset brings back the health pickup, but the gallery pickup stays off because the
    // scene's record is marked.
    CapturePrinted([] { zSceneReset(); });
    EXPECT_EQ(P(kHealthB)->state, zPickup::eResting);
    EXPECT_TRUE(P(kHealthB)->available);
    EXPECT_EQ(P(kGallery)->state, zPickup::eOff);
    EXPECT_FALSE(P(kGallery)->available);
    // The visibility events leave it unavailable.
    CapturePrinted([] { zEntEvent(P(kGallery), P(kGallery), eEventVisible); });
    EXPECT_FALSE(P(kGallery)->available);
    Grab(P(kGallery)->Pos());
    EXPECT_FALSE(P(kGallery)->available);
}

TEST_F(Pickups, TheShrinkLastsNineDrawnFramesAndTwoShareIt)
{
    struct Case
    {
        std::vector<u32> grabbed;
        u32 frames;
        f32 firstScale;
    };
    // A shared value starts at 2 and the scale is half of it. The numbers fit a step of 0.2 for
    // each pickup drawn: alone, 1.8 down to 0.2 makes nine frames; two together use 0.4 a frame
    // and finish in the fifth.
    for (const Case& c : {Case{{kHealthB}, 9, 0.9f}, Case{{kHealthA, kHealthB}, 5, 0.9f}})
    {
        CapturePrinted([] { zSceneReset(); });
        // Everything else out of the way: only the grabbed ones draw.
        for (u32 id : {kHealthA, kHealthB, kGallery, kFlat})
        {
            P(id)->available = 0;
        }
        for (u32 id : c.grabbed)
        {
            // Has to come before the grab, since an unavailable pickup is not collected.
            P(id)->available = 1;
            Grab(P(id)->Pos());
            ASSERT_EQ(P(id)->state, zPickup::eOff);
        }
        EXPECT_FLOAT_EQ(zPickup::SpiralDecay(), 2.0f);
        u32 frames = 0;
        // The limit of 20 ends the loop if the shrink does not; the frame that draws nothing is
        // not counted.
        for (u32 f = 0; f < 20; f++)
        {
            const u32 draws = Render();
            if (f == 0)
            {
                EXPECT_NEAR(P(c.grabbed[0])->model->Scale[0], c.firstScale, 1e-5f);
            }
            if (draws == 0)
            {
                break;
            }
            frames++;
        }
        EXPECT_EQ(frames, c.frames) << c.grabbed.size();
        EXPECT_EQ(zPickup::SpiralDecay(), 0.0f);
    }
}

TEST_F(Pickups, FadedByTheDistanceFromTheCameraAndGoneBeyondAHundred)
{
    struct Case
    {
        f32 z;
        u32 draws;
        f32 alpha;
    };
    for (u32 id : {kHealthA, kHealthB, kGallery})
    {
        P(id)->available = 0;
    }
    // The flat pickup's pulse model never draws: its pulse has no length.
    for (const Case& c : {Case{10.0f, 1, 0.3f}, Case{20.0f, 1, 0.3f}, Case{60.0f, 1, 0.3f * (1.0f - 3200.0f / 9600.0f)},
                          Case{100.0f, 1, 0.0f}, Case{100.01f, 0, -1.0f}})
    {
        // Moving the model's matrix is enough, as the distance is taken from there. The alpha of
        // -1 is a marker: still there at 100.01, it shows that the pickup was skipped, while at
        // exactly 100 it is drawn with alpha 0.
        P(kFlat)->model->Mat->pos = {0.0f, 0.0f, c.z};
        P(kFlat)->model->Alpha = -1.0f;
        EXPECT_EQ(Render(), c.draws) << c.z;
        EXPECT_NEAR(P(kFlat)->model->Alpha, c.alpha, 1e-5f) << c.z;
    }
}

TEST_F(Pickups, ThePulseGrowsSinksAndFadesOverItsTime)
{
    for (u32 id : {kHealthB, kGallery, kFlat})
    {
        P(id)->available = 0;
    }
    zPickup* p = P(kHealthA);
    // The orientation is shared by the pickups and may already have turned, so the spin is
    // measured against this starting value.
    const xVec3 before = zPickup::Orientation().right;
    // UpdateAll moves the time on and the render puts it into the model, so the values are read
    // after Render(). A quarter into a 1 s pulse, alpha is 1 - 0.25, scale 1 + 0.25 * 0.5 = 1.125,
    // and the model has sunk 0.0625.
    zPickup::UpdateAll(0.25f);
    EXPECT_EQ(Render(), 2u);
    EXPECT_NEAR(p->effect_model->Alpha, 0.75f, 1e-5f);
    EXPECT_NEAR(p->effect_model->Scale[0], 1.0f + 0.25f * 0.5f, 1e-5f);
    EXPECT_NEAR(p->effect_model->Mat->pos.y, -0.25f * 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(p->effect_model->GreenMultiplier, 0.5f);
    // Past the end of a pulse it starts again.
    zPickup::UpdateAll(1.0f);
    Render();
    EXPECT_NEAR(p->effect_model->Alpha, 0.75f, 1e-4f);
    // The model spins with the shared orientation, half a turn a second:
    // a turn and a quarter after 1.25 seconds.
    const xVec3 after = zPickup::Orientation().right;
    // For two unit vectors in the horizontal plane, the dot product is the cosine of the angle
    // between them.
    EXPECT_NEAR(before.x * after.x + before.z * after.z, std::cos(3.14159265f * 1.25f), 1e-4f);
    EXPECT_NEAR(p->model->Mat->right.x, after.x, 1e-6f);
}

TEST_F(Pickups, UsedByEventPickupOnlyForTheCollectingPlayer)
{
    zPickup* p = P(kHealthB);
    // No player has collected it: nothing is given, and nothing fails.
    CapturePrinted([p] { zEntEvent(p, p, eEventPickup); });
    EXPECT_TRUE(player.health.empty());
    EXPECT_EQ(p->state, zPickup::eResting);
    // Collecting sets the pickup's player, and the reset after it makes the pickup usable again
    // without forgetting that player. The event then has someone to give the row's 5 health to.
    Grab(p->Pos());
    CapturePrinted([p] { zEntEvent(p, p, eEventReset); });
    ASSERT_EQ(p->state, zPickup::eResting);
    CapturePrinted([p] { zEntEvent(p, p, eEventPickup); });
    ASSERT_EQ(player.health.size(), 1u);
    EXPECT_EQ(player.health[0], 5);
    EXPECT_EQ(p->state, zPickup::eOff);
    // Collected already: nothing more.
    CapturePrinted([p] { zEntEvent(p, p, eEventPickup); });
    EXPECT_EQ(player.health.size(), 1u);
}

TEST_F(Pickups, CollectionFiresThePickupsLinks)
{
    // Pickup A's link hides pickup B when A sends itself eEventPickup.
    ASSERT_EQ(P(kHealthB)->state, zPickup::eResting);
    // The player stands at z 10 and B at 20, well out of reach, so B can go off through the link
    // alone.
    CapturePrinted([this] { Grab(P(kHealthA)->Pos()); });
    EXPECT_EQ(P(kHealthA)->state, zPickup::eOff);
    EXPECT_EQ(P(kHealthB)->state, zPickup::eOff);
    EXPECT_TRUE(player.health.empty());
}
} // namespace
