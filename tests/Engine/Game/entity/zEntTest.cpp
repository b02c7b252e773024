// Game entities and the entity setup and reset: the asset-type table of
// the init, reset of flags and placement, the hittable and shadow flags,
// drivers, the turret and checkpoint fixes, the animation events in both
// forms and the scene-wide broadcasts.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xString.h"
#include "zBase.h"
#include "zEnt.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Runs entity set-up, reset and event handling on objects built by hand, and checks the fields
// they leave behind. The fixture gives each test a new heap, entity system and object hash table,
// plus one asset that the test edits. Most entity tests initialise from that asset, attach a bare
// model or frame by hand, then call the reset or set-up and read the entity back. The animation
// tests send events to a small hand-linked state list and look at the current state and its speed.
// The broadcast test swaps in its own scene through the globals, and the fixture puts the old one
// back.
struct ZEntTest : ::testing::Test
{
    xEntAsset asset = {};
    zScene* savedScene = nullptr;

    void SetUp() override
    {
        // The arena of 4 << 20 bytes (4 MiB) comes before xMemInit, and the entity and hash table
        // inits follow once the heap exists. TearDown closes them in the opposite order.
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        xEntSceneInit();
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        savedScene = globals.sceneCur;
        gInSceneResetOrInit = 0;
        asset.base.id = 0x1000;
        asset.base.baseType = eBaseTypeStatic;
        asset.base.baseFlags = k_XBASE_ENABLED;
        // The asset starts as all zeros, so without this line its scale would be zero on every
        // axis.
        asset.scale = {1, 1, 1};
    }

    void TearDown() override
    {
        // A test may have pointed the global at a zScene on its own stack. Putting the saved
        // pointer back keeps later tests from reading a dead object.
        globals.sceneCur = savedScene;
        zSceneObjHashtableExit();
        xEntSceneExit();
        xMemExit();
    }
};

// A model with its own root matrix.
struct TestModel
{
    xMat4x3 mat = {};
    xModelInstance inst = {};
    // The instance points at the matrix beside it, so a copied TestModel would still use the
    // matrix of the original. Keep it in place once built.
    TestModel() { inst.Mat = &mat; }
};

// The asset's base type stays static in all rows; only the four-character type and moreFlags vary.
// PEND and BUTN have the same flags, so their different hittable result comes from the type alone.
TEST_F(ZEntTest, InitChoosesCollisionByAssetType)
{
    struct Row
    {
        const char* type;
        u8 moreFlags;
        u8 collType;
        u8 collLev;
        u8 bound;
        bool hittable;
    };
    // Types are read by index up to the fourth character, so the blank in "VIL " is part of the
    // code. Without it the string's closing null would be taken instead and give another value.
    const Row rows[] = {
        {"PLYR", 0, XENT_COLLTYPE_PLYR, 4, k_XBOUNDTYPE_SPHERE, false},
        {"VIL ", 0, XENT_COLLTYPE_NPC, 4, k_XBOUNDTYPE_SPHERE, true},
        {"ITEM", 0, XENT_COLLTYPE_STAT, 4, k_XBOUNDTYPE_SPHERE, false},
        {"PLAT", 0x02, XENT_COLLTYPE_DYN, 5, k_XBOUNDTYPE_OBB, false},
        {"PEND", 0x00, XENT_COLLTYPE_DYN, 4, k_XBOUNDTYPE_OBB, false},
        {"BUTN", 0x00, XENT_COLLTYPE_DYN, 4, k_XBOUNDTYPE_OBB, true},
        {"TRIG", 0, XENT_COLLTYPE_TRIG, 0, k_XBOUNDTYPE_NONE, false},
        {"HANG", 0, XENT_COLLTYPE_DYN, 4, k_XBOUNDTYPE_SPHERE, false},
        {"TBOX", 0, XENT_COLLTYPE_STAT, 5, k_XBOUNDTYPE_OBB, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.type);
        asset.moreFlags = r.moreFlags;
        // A new zeroed entity per row, so no value left by the row before can satisfy a check.
        zEnt ent = {};
        zEntInit(&ent, &asset, xFourCC(r.type[0], r.type[1], r.type[2], r.type[3]));
        EXPECT_EQ(ent.collType, r.collType);
        EXPECT_EQ(ent.collLev, r.collLev);
        EXPECT_EQ(ent.bound.type, r.bound);
        EXPECT_EQ((ent.moreFlags & XENT_MORE_FLAGS_HITTABLE) != 0, r.hittable);
        EXPECT_EQ(ent.atbl, nullptr);
    }
}

s32 SomeCallback(xBase*, xBase*, u32, const f32*, xBase*, u32)
{
    return 0;
}

TEST_F(ZEntTest, ItemLosesItsCallbackAndSimpleObjectWithoutModelStopsEarly)
{
    zEnt item = {};
    // Set before the init, since a callback that was null from the start would pass the check even
    // if nothing cleared it.
    item.eventFunc = SomeCallback;
    zEntInit(&item, &asset, xFourCC("ITEM"));
    EXPECT_EQ(item.eventFunc, nullptr);

    // No model asset: the dynamic type stays but no frame is made.
    zEnt simp = {};
    zEntInit(&simp, &asset, xFourCC("SIMP"));
    EXPECT_EQ(simp.collType, XENT_COLLTYPE_DYN);
    // These fields were zero before the call, so the checks show that set-up filled in none of
    // them for an asset with no model.
    EXPECT_EQ(simp.model, nullptr);
    EXPECT_EQ(simp.frame, nullptr);
    EXPECT_EQ(simp.chkby, 0);

    // A platform runs the type set-up and gets its frame.
    zEnt plat = {};
    zEntInit(&plat, &asset, xFourCC("PLAT"));
    EXPECT_NE(plat.frame, nullptr);
}

TEST_F(ZEntTest, ResetRestoresFlagsAndKeepsRunTimeBits)
{
    xEnt ent = {};
    xEntInit(&ent, &asset);
    // Both sides are changed after xEntInit, so the reset has to read the asset again. Flags: 0x05
    // keeps bit 0x04, loses 0x01 and takes 0x02 from the asset, giving 0x06. More flags: the high
    // byte 0x12 stays and the low byte 0x03 is replaced by 0x40, giving 0x1240.
    ent.flags = 0x05;
    asset.flags = 0x02;
    ent.moreFlags = 0x1203;
    asset.moreFlags = 0x40;
    ent.miscflags = 0xFF;
    xEntReset(&ent);
    EXPECT_EQ(ent.flags, 0x06);
    EXPECT_EQ(ent.moreFlags, 0x1240);
    EXPECT_EQ(ent.miscflags, 0);
}

TEST_F(ZEntTest, ResetPlacesTheModelAndTheFrameFromTheAsset)
{
    asset.pos = {1, 2, 3};
    asset.ang = {0, std::numeric_limits<f32>::quiet_NaN(), 0};
    asset.scale = {2, 3, 4};
    TestModel model;
    xEnt ent = {};
    xEntInit(&ent, &asset);
    ent.model = &model.inst;
    xEntFrame frame = {};
    // A velocity other than zero, so that its clearing by the reset can be seen.
    frame.vel = {5, 5, 5};
    ent.frame = &frame;
    xEntReset(&ent);

    // With all angles at zero the rotation is the identity, and the diagonal holds just the scale
    // 2, 3, 4.
    EXPECT_FLOAT_EQ(model.mat.right.x, 2.0f);
    EXPECT_FLOAT_EQ(model.mat.up.y, 3.0f);
    EXPECT_FLOAT_EQ(model.mat.at.z, 4.0f);
    EXPECT_FALSE(std::isnan(model.mat.right.z)); // the NaN angle became 0
    EXPECT_FLOAT_EQ(model.mat.pos.y, 2.0f);
    EXPECT_FLOAT_EQ(frame.mat.pos.z, 3.0f);
    // The old matrix must match the new one after a reset, or the difference between them would
    // read as movement.
    EXPECT_FLOAT_EQ(frame.oldmat.pos.z, 3.0f);
    EXPECT_FLOAT_EQ(frame.vel.x, 0.0f);
    // Alpha began at 0 with the zeroed instance, so the 1 was written by the reset.
    EXPECT_FLOAT_EQ(model.inst.Alpha, 1.0f);
}

TEST_F(ZEntTest, HittableByTypeSubTypeOrHitLink)
{
    xLinkAsset throwLink = {};
    throwLink.srcEvent = eEventHit_Throw;
    struct Row
    {
        u8 baseType;
        u8 subType;
        const xLinkAsset* link;
        bool hittable;
    };
    // A button or boulder qualifies by type alone, a platform by its subtype (12 does, 3 does
    // not), and a static object only through a link whose source event is a hit.
    const Row rows[] = {
        {eBaseTypeButton, 0, nullptr, true},    {eBaseTypeBoulder, 0, nullptr, true},
        {eBaseTypePlatform, 12, nullptr, true}, {eBaseTypePlatform, 3, nullptr, false},
        {eBaseTypeStatic, 0, &throwLink, true}, {eBaseTypeStatic, 0, nullptr, false},
    };
    for (const Row& r : rows)
    {
        xEnt ent = {};
        ent.baseType = r.baseType;
        ent.subType = r.subType;
        ent.link = r.link;
        // The count has to agree with the pointer: a count of 1 beside a null link would announce
        // a link that is not there.
        ent.linkCount = r.link ? 1 : 0;
        xEntAddHittableFlag(&ent);
        EXPECT_EQ((ent.moreFlags & XENT_MORE_FLAGS_HITTABLE) != 0, r.hittable) << int(r.baseType);
    }
}

TEST_F(ZEntTest, ShadowReceivingByTypePipeAndModelList)
{
    xEnt trig = {};
    trig.asset = &asset;
    trig.baseType = eBaseTypeTrigger;
    // Set beforehand so that the trigger case has a bit to clear. The next step starts from the
    // cleared bit and shows the model list setting it again, in the asset too.
    trig.baseFlags = k_XBASE_RECEIVES_SHADOWS;
    xEntAddShadowRecFlag(&trig);
    EXPECT_FALSE(trig.baseFlags & k_XBASE_RECEIVES_SHADOWS);

    asset.modelInfoID = 0x8E5A52C5; // on the always-receive list
    xEntAddShadowRecFlag(&trig);
    EXPECT_TRUE(trig.baseFlags & k_XBASE_RECEIVES_SHADOWS);
    EXPECT_TRUE(asset.base.baseFlags & k_XBASE_RECEIVES_SHADOWS);

    // Takes the asset off the list again, so that the model's pipe flags can decide the static
    // case below.
    asset.modelInfoID = 0;
    TestModel model;
    model.inst.Pipe.Flags = 0x0100;
    xEnt stat = {};
    stat.asset = &asset;
    stat.baseType = eBaseTypeStatic;
    stat.baseFlags = k_XBASE_RECEIVES_SHADOWS;
    xEntAddShadowRecFlag(&stat);
    EXPECT_TRUE(stat.baseFlags & k_XBASE_RECEIVES_SHADOWS); // no model: as the asset says
    // The model is the only thing changed between the two calls, so its pipe flags are what remove
    // the bit.
    stat.model = &model.inst;
    xEntAddShadowRecFlag(&stat);
    EXPECT_FALSE(stat.baseFlags & k_XBASE_RECEIVES_SHADOWS);
}

TEST_F(ZEntTest, DrivenBySetupTruncatesTheParameterAndLastDriverWins)
{
    xEntFrame f1 = {}, f2 = {};
    xEnt d1 = {}, d2 = {};
    d1.id = 0x11;
    d1.baseFlags = k_XBASE_IS_ENTITY;
    d1.frame = &f1;
    d2.id = 0x22;
    d2.baseFlags = k_XBASE_IS_ENTITY;
    d2.frame = &f2;
    // Links name their drivers by id, so both drivers must be in the hash table before the set-up
    // looks them up.
    zSceneObjHashtableAdd(d1.id, &d1);
    zSceneObjHashtableAdd(d2.id, &d2);

    xLinkAsset links[2] = {};
    links[0].dstEvent = eEventDrivenby;
    links[0].dstAssetID = 0x11;
    // 0.9 truncates to 0, which leaves driveInfo null; rounding would have given 1. The second
    // entity below passes 1.0 and gets drive info with flag 0x01.
    links[0].param[0] = 0.9f;
    links[1] = links[0];
    links[1].dstAssetID = 0x22;
    xEnt ent = {};
    ent.link = links;
    ent.linkCount = 2;
    xEntDrivenBySetup(&ent);
    EXPECT_EQ(ent.driver, &d2);
    EXPECT_EQ(ent.driveInfo, nullptr);
    // Both links count their driver, although only the last one stays as the entity's driver.
    EXPECT_EQ(d1.driving_count, 1);
    EXPECT_EQ(d2.driving_count, 1);

    // Reset counts a driver only when the entity had none.
    xEntDrivenByReset(&ent);
    EXPECT_EQ(d2.driving_count, 1);

    links[1].param[0] = 1.0f;
    xEnt ent2 = {};
    ent2.link = &links[1];
    ent2.linkCount = 1;
    xEntDrivenBySetup(&ent2);
    // An assertion that ends the test, because the next line reads through the pointer.
    ASSERT_NE(ent2.driveInfo, nullptr);
    EXPECT_EQ(ent2.driveInfo->flags, 0x01u);
}

TEST_F(ZEntTest, HoldableTurretLosesAnimatedCollision)
{
    // The turret is recognised by its asset id, so the id must be in place before xEntInit. The
    // expected box is a fixed one: this model has a matrix but no geometry to measure.
    asset.base.id = 0x3159B667;
    asset.moreFlags = k_MORE_FLAGS_ANIM_COLL;
    TestModel model;
    xEnt ent = {};
    xEntInit(&ent, &asset);
    ent.model = &model.inst;
    xEntSetup(&ent);
    EXPECT_FALSE(ent.moreFlags & k_MORE_FLAGS_ANIM_COLL);
    EXPECT_EQ(ent.collLev, XENT_COLLLEV_OBB);
    EXPECT_FLOAT_EQ(ent.bound.box.box.upper.y, 8.0f);
    EXPECT_FLOAT_EQ(ent.bound.box.box.lower.x, -1.6f);
}

TEST_F(ZEntTest, CheckpointModelGetsAFixedBox)
{
    asset.modelInfoID = 0x8D398D0C;
    asset.moreFlags = 0x22;
    asset.base.baseFlags |= k_XBASE_RECEIVES_SHADOWS;
    // Moved off the origin to show that the box follows the position: 4 - 0.5 gives the lower x of
    // 3.5.
    asset.pos = {4, 0, 0};
    TestModel model;
    zEnt ent = {};
    xEntInit(&ent, &asset);
    ent.model = &model.inst;
    zEntReset(&ent);
    EXPECT_EQ(ent.bound.type, k_XBOUNDTYPE_BOX);
    EXPECT_FLOAT_EQ(ent.bound.box.box.upper.y, 5.0f);
    EXPECT_FLOAT_EQ(ent.bound.box.box.lower.x, 3.5f);
    EXPECT_TRUE(ent.miscflags & XENT_MISC_CHECKPOINT_COLL);
    // The reset writes to the asset itself, not just the entity: both bits of 0x22 are gone from
    // it afterwards.
    EXPECT_EQ(asset.moreFlags, 0x00);
    EXPECT_FALSE(ent.baseFlags & k_XBASE_RECEIVES_SHADOWS);
}

// An animation table built by hand: named states in a list.
struct Anims
{
    // The table, the single animation and the Next links all point into this vector, so it must
    // not grow or be copied after construction.
    std::vector<xAnimState> states;
    xAnimTable table = {};
    xAnimSingle single = {};
    xAnimPlay play = {};
    TestModel model;

    // Expects at least one name, and keeps the pointers rather than copies, so the strings must
    // outlive the object; the tests pass literals.
    explicit Anims(std::vector<const char*> names, const char* tableName = "list")
    {
        // Sized once before any address is taken, since a later growth could move the states and
        // break the links.
        states.resize(names.size());
        for (std::size_t i = 0; i < names.size(); i++)
        {
            states[i].Name = names[i];
            states[i].ID = xStrHash(names[i]);
            states[i].Next = i + 1 < names.size() ? &states[i + 1] : nullptr;
        }
        table.Name = tableName;
        table.StateList = states.data();
        single.State = states.data();
        single.CurrentSpeed = 1.0f;
        play.NumSingle = 1;
        play.Single = &single;
        play.Table = &table;
        // Completes the chain the event code follows: model instance, play, single animation,
        // current state.
        model.inst.Anim = &play;
    }
    const char* Current() const { return single.State ? single.State->Name : ""; }
};

TEST_F(ZEntTest, ListFormPlaysLoopsAndStopsNumberedStates)
{
    Anims a({"idle", "stop2", "loop2"});
    // The first parameter is one more than the number in the state's name: 3 plays "stop2", or
    // "loop2" for the loop event. The third is the speed, where 0 means normal speed, 1.0.
    f32 p[4] = {3, 0, 0.5f, 0};
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPlay, p, nullptr);
    EXPECT_STREQ(a.Current(), "stop2");
    EXPECT_FLOAT_EQ(a.single.CurrentSpeed, 0.5f);

    p[2] = 0;
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPlayLoop, p, nullptr);
    EXPECT_STREQ(a.Current(), "loop2");
    EXPECT_FLOAT_EQ(a.single.CurrentSpeed, 1.0f);

    // Stopping keeps the number and changes the kind: from "loop2" it goes to "stop2".
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimStop, nullptr, nullptr);
    EXPECT_STREQ(a.Current(), "stop2");

    // Number 0 (a reactive prop's own announcement), out of range and
    // missing states change nothing.
    f32 none[4] = {0, 0, 0, 0};
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPlay, none, nullptr);
    f32 bad[4] = {11, 0, 0, 0};
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPlay, bad, nullptr);
    // 5 asks for "loop4", which this table does not have.
    f32 missing[4] = {5, 0, 0, 0};
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPlayLoop, missing, nullptr);
    EXPECT_STREQ(a.Current(), "stop2");
}

TEST_F(ZEntTest, TogglePauseTwiceRestoresNormalSpeed)
{
    Anims a({"idle"});
    // Starts at half speed to show that the pause does not remember it: 0.5 goes to 0, and the
    // second toggle gives 1.0.
    a.single.CurrentSpeed = 0.5f;
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimTogglePause, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a.single.CurrentSpeed, 0.0f);
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimTogglePause, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a.single.CurrentSpeed, 1.0f);
    zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPause, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a.single.CurrentSpeed, 0.0f);
}

TEST_F(ZEntTest, RandomPlayStaysInItsRange)
{
    Anims a({"idle", "stop1", "stop2", "stop3"});
    // The range 2 to 3 means "stop1" or "stop2". "stop3" is in the table so that a draw past the
    // end would show up instead of finding no state. The loop checks membership only, not that
    // both states turn up.
    f32 p[4] = {2, 3, 0, 0};
    for (int i = 0; i < 20; i++)
    {
        zEntAnimEventCore(&a.model.inst, &a.table, eEventAnimPlayRandom, p, nullptr);
        std::string cur = a.Current();
        EXPECT_TRUE(cur == "stop1" || cur == "stop2") << cur;
    }
}

TEST_F(ZEntTest, AutomaticFormIsChosenAtResetAndSetsLoopFlags)
{
    // The table name selects the automatic form, and the choice is made in zEntReset, so the name
    // and model must be in place before it.
    Anims a({"Idle01", "Anim02", "Anim03", "Anim04", "Anim05"}, "xEntAutoEventSimple");
    asset.modelInfoID = 0x55;
    zEnt ent = {};
    xEntInit(&ent, &asset);
    ent.model = &a.model.inst;
    // Starts in "Anim04" so that the return to the first state is visible.
    a.single.State = &a.states[3];
    zEntReset(&ent);
    EXPECT_TRUE(ent.miscflags & XENT_MISC_AUTO_ANIM);
    EXPECT_STREQ(a.Current(), "Idle01");

    a.states[0].Flags = 0x30;
    f32 p[4] = {1, 0, 0, 0};
    zEntAnimEvent(&ent, eEventAnimPlayLoop, p); // n = 0: idle keeps its flags
    EXPECT_EQ(a.states[0].Flags, 0x30u);

    // Here the number counts states from 1, so 3 is the third state, "Anim03". Looping leaves 0x10
    // of the 0x30 pair set, playing once leaves 0x20; each clears the other.
    p[0] = 3;
    zEntAnimEvent(&ent, eEventAnimPlayLoop, p);
    EXPECT_STREQ(a.Current(), "Anim03");
    EXPECT_EQ(a.states[2].Flags & 0x30u, 0x10u);
    zEntAnimEvent(&ent, eEventAnimPlay, p);
    EXPECT_EQ(a.states[2].Flags & 0x30u, 0x20u);

    // Unlike the list form, which goes to the matching stop state, this one returns to the first
    // state and holds it at speed 0.
    zEntAnimEvent(&ent, eEventAnimStop, nullptr);
    EXPECT_STREQ(a.Current(), "Idle01");
    EXPECT_FLOAT_EQ(a.single.CurrentSpeed, 0.0f);
}

// Every animation event of the list form in turn: the state and the speed
// of the single animation after each.
TEST_F(ZEntTest, AnimationEventTable)
{
    Anims a({"idle", "stop1", "stop2", "loop2", "stop3"});
    struct Row
    {
        u32 event;
        f32 params[4];
        const char* state;
        f32 speed;
    };
    // The rows share one model and run in order, each starting from the state and speed the last
    // one left, so moving or adding a row changes what later rows expect. Equal limits such as {4,
    // 4} make the random event certain.
    const Row rows[] = {
        {eEventAnimPlay, {3, 0, 0.5f, 0}, "stop2", 0.5f},
        {eEventAnimPlayLoop, {3, 0, 0, 0}, "loop2", 1.0f},
        {eEventAnimPause, {}, "loop2", 0.0f},
        {eEventAnimResume, {}, "loop2", 1.0f},
        {eEventAnimTogglePause, {}, "loop2", 0.0f},
        {eEventAnimTogglePause, {}, "loop2", 1.0f},
        {eEventAnimStop, {}, "stop2", 0.5f}, // set directly: the speed stop2 was last played at
        {eEventAnimPlayRandom, {4, 4, 0, 0}, "stop3", 1.0f},
        {eEventAnimPlayMaybe, {2, 100, 0, 0}, "stop1", 1.0f}, // a sure chance (reported)
        {eEventAnimPlayMaybe, {3, 0, 0, 0}, "stop1", 1.0f},   // no chance (reported)
        {eEventRun, {3, 0, 0, 0}, "stop1", 1.0f},             // no animation event: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        // Some rows print a report; it is captured to keep it out of the test output, and its text
        // is not checked.
        CapturePrinted([&] { zEntAnimEventCore(&a.model.inst, &a.table, r.event, r.params, nullptr); });
        EXPECT_STREQ(a.Current(), r.state);
        EXPECT_FLOAT_EQ(a.single.CurrentSpeed, r.speed);
    }
}

// Every animation event of the automatic form in turn: the state, the speed
// and the once/loop flags of the state played after each.
TEST_F(ZEntTest, AutomaticAnimationEventTable)
{
    Anims a({"Idle01", "Anim02", "Anim03", "Anim04", "Anim05"}, "xEntAutoEventSimple");
    asset.modelInfoID = 0x55;
    zEnt ent = {};
    xEntInit(&ent, &asset);
    ent.model = &a.model.inst;
    zEntReset(&ent);
    // Without this flag the rows below would not be testing the automatic form, so the test ends
    // here if it is missing.
    ASSERT_TRUE(ent.miscflags & XENT_MISC_AUTO_ANIM);
    struct Row
    {
        u32 event;
        f32 params[4];
        const char* state;
        f32 speed;
        // The bits belong to the state, not to the playing animation, so pause and resume leave
        // them as the last play event set them.
        u32 flags; // of the current state, masked with 0x30
    };
    const Row rows[] = {
        {eEventAnimPlay, {3, 0, 0, 0}, "Anim03", 1.0f, 0x20},
        {eEventAnimPlayLoop, {3, 0, 0, 0}, "Anim03", 1.0f, 0x10},
        {eEventAnimPause, {}, "Anim03", 0.0f, 0x10},
        {eEventAnimResume, {}, "Anim03", 1.0f, 0x10},
        {eEventAnimTogglePause, {}, "Anim03", 0.0f, 0x10},
        {eEventAnimTogglePause, {}, "Anim03", 1.0f, 0x10},
        {eEventAnimStop, {}, "Idle01", 0.0f, 0x00},
        {eEventAnimPlayRandom, {4, 4, 0, 0}, "Anim04", 1.0f, 0x20},
        {eEventAnimPlayRandom, {4, 7, 0, 0}, "Anim04", 1.0f, 0x20},  // past the five states: reported, nothing
        {eEventAnimPlayMaybe, {2, 100, 0, 0}, "Anim02", 1.0f, 0x20}, // a sure chance
        {eEventAnimPlayMaybe, {5, 0, 0, 0}, "Anim02", 1.0f, 0x20},   // no chance
        {eEventRun, {3, 0, 0, 0}, "Anim02", 1.0f, 0x20},             // no animation event: ignored
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        CapturePrinted([&] { zEntAnimEvent(&ent, r.event, r.params); });
        EXPECT_STREQ(a.Current(), r.state);
        EXPECT_FLOAT_EQ(a.single.CurrentSpeed, r.speed);
        EXPECT_EQ(a.single.State->Flags & 0x30u, r.flags);
    }
}

// Global because the event callback is a plain function pointer and cannot capture a local. Clear
// it before each broadcast.
std::vector<u32> gReceived;
s32 Record(xBase*, xBase* to, u32, const f32*, xBase*, u32)
{
    // Stores the receiver's id in order of delivery, so the comparisons check order as well as
    // membership.
    gReceived.push_back(to->id);
    return 0;
}

TEST_F(ZEntTest, EventAllSkipsGroupsButEventAllOfTypeReachesThem)
{
    xBase objs[3] = {};
    // The group sits in the middle, so receiving 0x100 and 0x102 proves that the walk goes on
    // after skipping 0x101.
    const u8 types[3] = {eBaseTypeStatic, eBaseTypeGroup, eBaseTypeTrigger};
    xBase* list[3];
    for (int i = 0; i < 3; i++)
    {
        objs[i].id = u32(0x100 + i);
        objs[i].baseType = types[i];
        objs[i].baseFlags = k_XBASE_ENABLED;
        objs[i].eventFunc = Record;
        list[i] = &objs[i];
    }
    zScene scene = {};
    scene.base = list;
    scene.num_base = 3;
    // The broadcasts take no scene argument and find their objects through this global.
    globals.sceneCur = &scene;

    gReceived.clear();
    zEntEventAll(nullptr, 0, eEventReset, nullptr);
    EXPECT_EQ(gReceived, (std::vector<u32>{0x100, 0x102}));

    gReceived.clear();
    zEntEventAllOfType(eEventReset, eBaseTypeGroup);
    EXPECT_EQ(gReceived, (std::vector<u32>{0x101}));
}
} // namespace
