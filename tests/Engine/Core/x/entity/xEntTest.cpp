// The entity record: initialisation from the asset head, the per-type
// set-up table, visibility, save and load, the global entity box, the
// movement and attach-type questions and the asset head's byte order.

#include "BeWriter.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xEnt.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xSerial.h"
#include "zBase.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.assign(x, y, z);
    return v;
}

struct EntTest : ::testing::Test
{
    // Tests edit this record before calling xEntInit, and each test starts again from the values
    // set below.
    xEntAsset asset = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xEntSceneInit();
        asset.base.id = 0x1234;
        asset.base.baseType = eBaseTypeStatic;
        asset.base.baseFlags = k_XBASE_ENABLED;
        // The byte fields all hold different values, so one copied into the wrong place is
        // noticed.
        asset.flags = 0x21;
        asset.subtype = 7;
        asset.pflags = 0x1C;
        asset.moreFlags = 0x82;
        asset.pos = V(10, 0, -5);
    }

    void TearDown() override
    {
        xEntSceneExit();
        xMemExit();
    }
};

// Does nothing; its address only marks whether the move pointer was kept or cleared.
void MoveHook(xEnt*, xScene*, f32, xEntFrame*)
{
}

TEST_F(EntTest, InitTakesTheAssetHeadAndInstallsTheDefaultHooks)
{
    xEnt ent = {};
    // The entity is dirtied first, so the nulls and zeros expected below must come from xEntInit
    // and not from the zeroed declaration.
    ent.driver = &ent;
    ent.move = MoveHook;
    ent.miscflags = 0xFF;
    xEntInit(&ent, &asset);

    EXPECT_EQ(ent.id, 0x1234u);
    EXPECT_EQ(ent.asset, &asset);
    EXPECT_EQ(ent.flags, 0x21);
    EXPECT_EQ(ent.subType, 7);
    EXPECT_EQ(ent.pflags, 0x1C);
    EXPECT_EQ(ent.moreFlags, 0x0082); // the asset byte widens into the low byte
    EXPECT_EQ(ent.miscflags, 0);
    EXPECT_EQ(ent.driver, nullptr);
    EXPECT_EQ(ent.move, nullptr);
    EXPECT_EQ(ent.update, xEntUpdate);
    EXPECT_EQ(ent.bupdate, xEntDefaultBoundUpdate);
    EXPECT_EQ(ent.render, xEntRender);
    EXPECT_EQ(ent.transl, xEntDefaultTranslate);
    EXPECT_TRUE(ent.baseFlags & k_XBASE_IS_ENTITY);
    EXPECT_EQ(ent.gridb.data, &ent);
    // Cell indices of 0xFFFF with a null grid describe an entity that is in no grid yet, while
    // data already points back to its owner. The last check of this test also fixes the layout: no
    // member may be placed between gridb and bound.
    EXPECT_EQ(ent.gridb.gx, 0xFFFF);
    EXPECT_EQ(ent.gridb.gz, 0xFFFF);
    EXPECT_EQ(ent.gridb.gpad, 0xEA);
    EXPECT_EQ(ent.gridb.grid, nullptr);
    // The grid reaches the bound's quick-cull code right after the
    // membership record.
    EXPECT_EQ(reinterpret_cast<xBound*>(&ent.gridb + 1), &ent.bound);
}

TEST_F(EntTest, NullEntityOrAssetIsReported)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const std::string out = CapturePrinted([&] {
        // Neither call may stop the program. With a null asset the entity still gets its entity
        // bit and default update hook, so those steps do not depend on the asset.
        xEntInit(nullptr, &asset);
        xEnt ent = {};
        xEntInit(&ent, nullptr);
        EXPECT_TRUE(ent.baseFlags & k_XBASE_IS_ENTITY);
        EXPECT_EQ(ent.update, xEntUpdate);
    });
    EXPECT_NE(out.find("ent"), std::string::npos) << out;
    EXPECT_NE(out.find("asset"), std::string::npos) << out;
}

TEST_F(EntTest, TheFirstEntityStartsTheGlobalBoxAtItsPosition)
{
    xEnt a = {}, b = {};
    xEntInit(&a, &asset);
    // The pointer is fetched once and read after each later change, which works because the getter
    // returns the address of the one global box, not a copy.
    const xBox* box = xEntGetAllEntsBox();
    // Both corners equal the first position. A box grown from zero would have a lower x of 0 here
    // instead of 10.
    EXPECT_EQ(box->lower.x, 10.0f);
    EXPECT_EQ(box->upper.x, 10.0f);
    EXPECT_EQ(box->lower.z, -5.0f);
    EXPECT_EQ(box->upper.z, -5.0f);

    asset.pos = V(-2, 3, 4);
    xEntInit(&b, &asset);
    // Adding (-2, 3, 4) to (10, 0, -5) takes the minimum and maximum per axis, giving (-2, 0, -5)
    // to (10, 3, 4).
    EXPECT_EQ(box->lower.x, -2.0f);
    EXPECT_EQ(box->upper.x, 10.0f);
    EXPECT_EQ(box->lower.y, 0.0f);
    EXPECT_EQ(box->upper.y, 3.0f);
    EXPECT_EQ(box->lower.z, -5.0f);
    EXPECT_EQ(box->upper.z, 4.0f);

    // A new scene starts the box again at its first point.
    xEntSceneInit();
    // With the old box kept, the upper x would still be 10; after the scene init it is -2, the
    // only point added since.
    xEntGrowGlobalBoundingBox(&asset.pos);
    EXPECT_EQ(box->lower.x, -2.0f);
    EXPECT_EQ(box->upper.x, -2.0f);
}

TEST_F(EntTest, InitForTypeFollowsTheCollisionType)
{
    struct Case
    {
        u8 collType;
        u8 pflagsIn;
        u8 pflags;
        bool moveKept;
        bool frame;
        u8 chkby;
        u8 penby;
    };
    // Triggers and statics lose the low two physics bits, so 0x07 becomes 0x04. A dynamic entity
    // ends with 0x01 alone, and NPCs and players gain both bits. The last two rows have no set-up
    // of their own and keep what they came with.
    const Case cases[] = {
        {XENT_COLLTYPE_TRIG, 0x07, 0x04, true, false, 0x18, 0x00},
        {XENT_COLLTYPE_STAT, 0x03, 0x00, true, false, 0x18, 0x18},
        {XENT_COLLTYPE_DYN, 0x02, 0x01, false, true, 0x18, 0x18},
        {XENT_COLLTYPE_NPC, 0x00, 0x03, false, false, 0x10, 0x10},
        {XENT_COLLTYPE_PLYR, 0x00, 0x03, false, true, 0x00, 0x00},
        {0, 0x03, 0x03, true, false, 0x55, 0x66},
        {XENT_COLLTYPE_INHIBITOR, 0x01, 0x01, true, false, 0x55, 0x66},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.collType));
        asset.pflags = c.pflagsIn;
        // Flag 0x02 is clear here, and the 0x82 from SetUp lacks more-flags bit 0x20, so any frame
        // below comes from the collision type alone.
        asset.flags = 0x01;
        xEnt ent = {};
        xEntInit(&ent, &asset);
        // Set between the two calls because xEntInitForType chooses its set-up by this field.
        ent.collType = c.collType;
        ent.move = MoveHook;
        // Marker values: 0x55 and 0x66 still present afterwards mean the type left the collision
        // masks alone.
        ent.chkby = 0x55;
        ent.penby = 0x66;
        // Cleared so that the check below proves the default hook is installed again for every
        // type.
        ent.update = nullptr;
        xEntInitForType(&ent);
        EXPECT_EQ(ent.pflags, c.pflags);
        EXPECT_EQ(ent.move != nullptr, c.moveKept);
        EXPECT_EQ(ent.frame != nullptr, c.frame);
        EXPECT_EQ(ent.chkby, c.chkby);
        EXPECT_EQ(ent.penby, c.penby);
        EXPECT_EQ(ent.update, xEntUpdate);
        EXPECT_EQ(ent.render, xEntRender);
        EXPECT_TRUE(ent.baseFlags & k_XBASE_IS_ENTITY);
        // Only the player type gets a collision record, with its masks set and both callbacks
        // empty.
        if (c.collType == XENT_COLLTYPE_PLYR)
        {
            ASSERT_NE(ent.collis, nullptr);
            EXPECT_EQ(ent.collis->chk, 0x4F);
            EXPECT_EQ(ent.collis->pen, 0x4E);
            EXPECT_EQ(ent.collis->post, nullptr);
            EXPECT_EQ(ent.collis->depenq, nullptr);
        }
        else
        {
            EXPECT_EQ(ent.collis, nullptr);
        }
        if (ent.frame)
        {
            const xEntFrame zero = {};
            // The byte comparison covers the whole frame, padding included, so the allocation must
            // be cleared in full.
            EXPECT_EQ(std::memcmp(ent.frame, &zero, sizeof(zero)), 0);
        }
    }
}

TEST_F(EntTest, StackableOrAnimatedCollisionGetsAFrame)
{
    // Flags 0x02 or more-flags 0x20 give even an untyped entity a frame; the
    // other bits do not.
    struct Case
    {
        u8 flags;
        u8 moreFlags;
        bool frame;
    };
    // The last case sets every bit except the two that count: 0xFD lacks only 0x02 and 0xDF lacks
    // only 0x20.
    for (const Case& c : {Case{0x02, 0, true}, Case{0, 0x20, true}, Case{0xFD, 0xDF, false}})
    {
        asset.flags = c.flags;
        asset.moreFlags = c.moreFlags;
        xEnt ent = {};
        xEntInit(&ent, &asset);
        xEntInitForType(&ent);
        EXPECT_EQ(ent.frame != nullptr, c.frame) << int(c.flags) << " " << int(c.moreFlags);
    }
}

TEST_F(EntTest, VisibilityFlagsAndTheInvisibleWallsSwitch)
{
    struct Case
    {
        u8 flags;
        bool visible;
    };
    // Visible means 0x01 set with 0x04 and 0x80 both clear. 0x7B has every bit but those two and
    // is visible; 0x84 has just those two and is not.
    const Case cases[] = {{0x01, true}, {0x00, false}, {0x05, false}, {0x81, false}, {0x7B, true}, {0x84, false}};
    xEnt ent = {};
    for (const Case& c : cases)
    {
        ent.flags = c.flags;
        gDrawInvisibleWalls = 0;
        EXPECT_EQ(xEntIsVisible(&ent), c.visible) << int(c.flags);
        // With the walls switch on, all of these flag values count as visible, even 0x00.
        gDrawInvisibleWalls = 1;
        EXPECT_TRUE(xEntIsVisible(&ent));
    }
    // The switch is a global, so it is put back for the tests that follow.
    gDrawInvisibleWalls = 0;
}

int sVisUpdates = 0;
void CountVisUpdate(xEnt*)
{
    sVisUpdates++;
}

TEST_F(EntTest, ShowHideAndCullCallTheVisibilityHookWhenInstalled)
{
    xEnt ent = {};
    // This first round has no hook installed, so the four calls must cope with a null visUpdate.
    // The flags go 0x01, 0x05, 0x04, 0x00: showing and culling each change their own bit and leave
    // the other.
    xEntShow(&ent);
    EXPECT_EQ(ent.flags, 0x01);
    xEntVisibilityCullOn(&ent);
    EXPECT_EQ(ent.flags, 0x05);
    xEntHide(&ent);
    EXPECT_EQ(ent.flags, 0x04);
    xEntVisibilityCullOff(&ent);
    EXPECT_EQ(ent.flags, 0x00);

    sVisUpdates = 0;
    ent.visUpdate = CountVisUpdate;
    xEntShow(&ent);
    xEntHide(&ent);
    xEntVisibilityCullOn(&ent);
    xEntVisibilityCullOff(&ent);
    // One hook call for each of the four functions.
    EXPECT_EQ(sVisUpdates, 4);
}

TEST_F(EntTest, SaveAndLoadCarryEnabledAndVisible)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xEnt ent = {};
    xEntInit(&ent, &asset);
    xSerial s;
    // Saved as disabled and visible, then both are flipped on the live entity, so the load has to
    // change each of them to pass.
    ent.baseFlags &= u16(~k_XBASE_ENABLED);
    ent.flags = 0x01;
    xEntSave(&ent, &s);
    ent.baseFlags |= k_XBASE_ENABLED;
    ent.flags = 0x00;
    sVisUpdates = 0;
    ent.visUpdate = CountVisUpdate;
    xEntLoad(&ent, &s);
    EXPECT_FALSE(ent.baseFlags & k_XBASE_ENABLED);
    EXPECT_EQ(ent.flags, 0x01);
    EXPECT_EQ(sVisUpdates, 1); // loading shows or hides through the hook

    // The opposite visibility goes through a second serial, which rules out a load that simply
    // always shows the entity.
    xSerial t;
    ent.flags = 0x00;
    xEntSave(&ent, &t);
    ent.flags = 0x01;
    xEntLoad(&ent, &t);
    EXPECT_EQ(ent.flags, 0x00);

    const std::string out = CapturePrinted([&] {
        xEntSave(&ent, nullptr);
        xEntLoad(nullptr, &t);
    });
    EXPECT_NE(out.find("(s)"), std::string::npos) << out;
    EXPECT_NE(out.find("(ent)"), std::string::npos) << out;
}

TEST_F(EntTest, PositionAndFrameComeFromTheModel)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xEnt ent = {};
    xMat4x3 mat = {};
    mat.pos = V(1, 2, 3);
    xModelInstance model = {};
    model.Mat = &mat;
    ent.model = &model;
    // The address is compared, not the contents: callers get the model's own matrix, and the
    // position is the one inside it.
    EXPECT_EQ(xEntGetFrame(&ent), &mat);
    EXPECT_EQ(xEntGetPos(&ent), &mat.pos);
    ent.bound.sph.center = V(4, 5, 6);
    EXPECT_EQ(xEntGetCenter(&ent)->y, 5.0f);

    // A missing model is reported and both getters return null.
    ent.model = nullptr;
    const std::string out = CapturePrinted([&] {
        EXPECT_EQ(xEntGetFrame(&ent), nullptr);
        EXPECT_EQ(xEntGetPos(&ent), nullptr);
    });
    EXPECT_NE(out.find("ent->model"), std::string::npos) << out;

    xEntFrame frame = {};
    frame.mat.pos = V(1, 1, 1);
    ent.frame = &frame;
    const xVec3 d = V(0.5f, -1, 2);
    // The offset goes into the frame's matrix; the model is null by now, so it plays no part. (1,
    // 1, 1) plus (0.5, -1, 2) gives (1.5, 0, 3).
    xEntAddToPos(&ent, &d);
    EXPECT_EQ(frame.mat.pos.x, 1.5f);
    EXPECT_EQ(frame.mat.pos.y, 0.0f);
    EXPECT_EQ(frame.mat.pos.z, 3.0f);
    EXPECT_EQ(frame.setDpos(), &frame.dpos);
    // The cast calls getDpos through a const reference, so it has to stay usable on a const frame.
    EXPECT_EQ(static_cast<const xEntFrame&>(frame).getDpos(), &frame.dpos);
}

TEST_F(EntTest, MovesAndMagnetic)
{
    struct Case
    {
        u8 pflags;
        u8 collType;
        u16 moreFlags;
        bool moves;
    };
    // Each of the first six rows has a single reason to move. The last sets everything else: 0xFE
    // is all physics bits but 0x01, and 0xFEF7 is all more-flags but 0x0008 and 0x0100.
    const Case cases[] = {
        {0x01, 0, 0, true},
        {0, XENT_COLLTYPE_DYN, 0, true},
        {0, XENT_COLLTYPE_NPC, 0, true},
        {0, XENT_COLLTYPE_PLYR, 0, true},
        {0, 0, 0x0008, true},
        {0, 0, 0x0100, true},
        {0xFE, XENT_COLLTYPE_STAT | XENT_COLLTYPE_TRIG | XENT_COLLTYPE_INHIBITOR, 0xFEF7, false},
    };
    for (const Case& c : cases)
    {
        xEnt ent = {};
        ent.pflags = c.pflags;
        ent.collType = c.collType;
        ent.moreFlags = c.moreFlags;
        EXPECT_EQ(xEntMoves(ent), c.moves) << int(c.pflags) << " " << int(c.collType) << " " << c.moreFlags;
    }

    xEnt ent = {};
    // Two unrelated bits are set beforehand. Switching magnetism on and off may touch only 0x0200,
    // so 0x0102 must come back unchanged.
    ent.moreFlags = 0x0102;
    xEntSetMagnetic(&ent, true);
    EXPECT_EQ(ent.moreFlags, 0x0302);
    xEntSetMagnetic(&ent, false);
    EXPECT_EQ(ent.moreFlags, 0x0102);
}

TEST_F(EntTest, ValidAttachTypes)
{
    const u8 valid[] = {1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 15, 18, 23, 24, 25, 27, 32, 33, 34, 41, 47, 49, 64, 89, 183};
    // The list is expanded to one answer for each byte value, so types that should be refused are
    // checked as well as those accepted.
    std::vector<bool> expected(256, false);
    for (u8 t : valid)
    {
        expected[t] = true;
    }
    for (int t = 0; t < 256; t++)
    {
        EXPECT_EQ(xEntValidType((unsigned char)t), expected[t]) << t;
    }
    EXPECT_FALSE(xEntValidType(eBaseTypeNPC));
}

TEST_F(EntTest, AssetHeadLayoutSwapsEveryField)
{
    // The head takes 80 bytes: 12 for the base and the four flag bytes, 4 for the surface, 56 for
    // fourteen floats and 8 for the last two IDs.
    u8 bytes[88] = {};
    BeWriter w(bytes, sizeof(bytes));
    w.u32v(0xA1B2C3D4);
    w.u8v(11);
    w.u8v(0);
    w.u16v(0x0105);
    w.u8v(0x81);
    w.u8v(3);
    w.u8v(0x04);
    w.u8v(0x22);
    w.u32v(0xCAFEF00D);
    for (int i = 0; i < 14; i++)
    {
        // Float number i holds i + 0.5, so a value tells its position: pos.y is the fifth float,
        // hence 4.5, and seeThruSpeed the fourteenth, 13.5.
        w.f32v(f32(i) + 0.5f);
    }
    w.u32v(0x11223344);
    w.u32v(0x55667788);
    // Confirms that the writer filled exactly 80 bytes; otherwise a wrong fixture would look like
    // a schema error.
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.size(), 80u);

    // The swap works in place on the buffer. The length must cover the whole head: 80 bytes are
    // swapped, 79 are refused.
    ASSERT_EQ(xPKRSchemaSwapWith(xEntAssetSchema, bytes, 80), PKRS_SWAPPED);
    xEntAsset a;
    // Copied out rather than cast, since a byte array need not be aligned for the struct.
    std::memcpy(&a, bytes, sizeof(a));
    EXPECT_EQ(a.base.id, 0xA1B2C3D4u);
    EXPECT_EQ(a.base.baseType, 11);
    EXPECT_EQ(a.base.baseFlags, 0x0105);
    EXPECT_EQ(a.flags, 0x81);
    EXPECT_EQ(a.subtype, 3);
    EXPECT_EQ(a.pflags, 0x04);
    EXPECT_EQ(a.moreFlags, 0x22);
    EXPECT_EQ(a.surfaceID, 0xCAFEF00Du);
    EXPECT_EQ(a.ang.x, 0.5f);
    EXPECT_EQ(a.pos.y, 4.5f);
    EXPECT_EQ(a.scale.z, 8.5f);
    EXPECT_EQ(a.redMult, 9.5f);
    EXPECT_EQ(a.seeThruSpeed, 13.5f);
    EXPECT_EQ(a.modelInfoID, 0x11223344u);
    EXPECT_EQ(a.animListID, 0x55667788u);

    // A head cut short is refused.
    EXPECT_EQ(xPKRSchemaSwapWith(xEntAssetSchema, bytes, 79), PKRS_REFUSED);
}
} // namespace
