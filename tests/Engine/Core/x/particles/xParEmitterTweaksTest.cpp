// The emitter menu of the development build: the branch, its entries, the
// command slots and what each change hook does.

#include "TweakTestFixture.h"

#ifdef X_DEBUG

#include "xParCmd.h"
#include "xParCmdRecords.h"
#include "xParEmitter.h"
#include "xParEmitterType.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "xEnt.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zParCmd.h"
#include "zScene.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr u32 kSysId = 0x5500;
constexpr u32 kEmitterId = 0x0000ABCD;
// The menu path of the test emitter. The branch is named after its id, written with eight hex
// digits, so this has to change together with kEmitterId.
const std::string P = "Particle Emitters|0x0000ABCD|";

// Builds a scene that holds one emitter on a particle system with three commands, then lets the
// emitter add its menu branch. The tests write a new value straight into the data and call
// Change(), which runs the entry's hook as a menu edit would.
class ParEmitterTweaksTest : public TweakTest
{
protected:
    void SetUp() override
    {
        TweakTest::SetUp();
        xParGroupRegisterInit();
        xParCmdRegistryClear();
        zParCmdInit();
        // The table has to exist before the system and the emitter are added to it by id.
        zSceneObjHashtableInit(64);
        // A system with Move, Tex and Age.
        bytes.assign(sizeof(xParSysAsset), 0);
        // The order of these calls fixes the slots: Move is 0, Tex is 1 and Age is 2, and the
        // tests rely on it.
        Add(0);
        Add(12);
        Add(18);
        head().base.id = kSysId;
        head().base.baseType = eBaseTypeParticleSystem;
        head().parFlags = k_XPARSYS_VISIBLE;
        sys = xParSys{};
        // Comes after the last Add(), since adding a record can move the buffer and the system
        // works on the records in place.
        xParSysInit(&sys, bytes.data());
        zSceneObjHashtableAdd(kSysId, &sys);

        props = xParEmitterPropsAsset{};
        props.parSysID = kSysId;
        asset = xParEmitterAsset{};
        asset.base.id = kEmitterId;
        asset.base.baseType = eBaseTypeParticleEmitter;
        asset.emit_flags = k_XPAREMITTER_ACTIVE;
        pe = xParEmitter{};
        xParEmitterInit(&pe, &asset);
        xParEmitterSetProps(&pe, &props);
        pe.parSys = &sys;
        zSceneObjHashtableAdd(kEmitterId, &pe);

        objects[0] = &pe;
        scene = zScene{};
        scene.num_base = 1;
        scene.base = objects;
        // The current scene is global, so the old one is kept here and put back in TearDown().
        savedScene = globals.sceneCur;
        globals.sceneCur = &scene;
        // Runs last, when the emitter has its asset, properties and system and the scene is
        // current.
        xParEmitterSetup(&pe);
    }
    void TearDown() override
    {
        // Restored first, so that the global no longer points at a scene which dies with the
        // fixture.
        globals.sceneCur = savedScene;
        xParSysExit(&sys);
        zSceneObjHashtableExit();
        xParCmdRegistryClear();
        // Leaves the registry filled instead of empty for whatever runs next in the process.
        zParCmdInit();
        // Entries refer to members of this fixture, so they are removed before those are
        // destroyed.
        xDebugResetTweaks();
        TweakTest::TearDown();
    }

    // Worked out anew on each call, because the buffer may have moved since the last one. Do not
    // keep the reference across Add().
    xParSysAsset& head() { return *reinterpret_cast<xParSysAsset*>(bytes.data()); }
    // Appends one zeroed record behind the header and the records before it, then brings the
    // header's count and byte size up to date.
    void Add(u32 type)
    {
        const size_t at = bytes.size();
        bytes.resize(at + xParCmdAssetSize(type), 0);
        xParCmdAsset* r = reinterpret_cast<xParCmdAsset*>(bytes.data() + at);
        r->type = type;
        r->enabled = 1;
        // Only the sheet command gets its defaults, so its rows and columns are not left at 0. The
        // others keep zeros apart from type and enabled.
        if (type == 12)
        {
            reset_command(r);
        }
        head().cmdCount++;
        head().cmdSize += xParCmdAssetSize(type);
    }
    static const tweak_info* T(const std::string& name) { return xDebugGetTweak(name.c_str()); }
    // The new value must already be in memory when this is called; the hook only reacts to it. The
    // asserts return from this helper alone, so after a failure the test carries on.
    static void Change(const std::string& name)
    {
        const tweak_info* t = T(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->cb, nullptr) << name;
        ASSERT_NE(t->cb->on_change, nullptr) << name;
        t->cb->on_change(*t);
        // Puts the hook's added and removed entries into effect, so the lookups that follow can
        // see them.
        dt::flush_and_relink();
    }
    // Opens the emitter's branch the way the menu does. Apart from the branch itself, the entries
    // exist only after this.
    void Expand()
    {
        const tweak_info* b = T("Particle Emitters|0x0000ABCD");
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->type, DTT_BRANCH);
        ASSERT_NE(b->cb, nullptr);
        ASSERT_NE(b->cb->on_expand, nullptr);
        b->cb->on_expand(*b);
        dt::flush_and_relink();
    }

    std::vector<u8> bytes;
    xParSys sys{};
    xParEmitterPropsAsset props{};
    xParEmitterAsset asset{};
    xParEmitter pe{};
    xBase* objects[1] = {};
    zScene scene{};
    zScene* savedScene = nullptr;
};

// Keeps the cost of a closed menu low: before the branch is opened not even Active is there, and
// opening it brings in the emitter's, the system's and the commands' entries together.
TEST_F(ParEmitterTweaksTest, SetupAddsOnlyTheBranchWhichFillsItselfWhenOpened)
{
    dt::flush_and_relink();
    EXPECT_EQ(T(P + "Active"), nullptr);
    Expand();
    // Some names are split after \x01 because the next letter, such as the C of Current, is a hex
    // digit and would be taken into the escape.
    for (const char* tail : {"Active",
                             "Attach Velocity",
                             "Attach Visibility",
                             "\x01"
                             "Current|\x01"
                             "Count",
                             "Rate Mode",
                             "Rate",
                             "Rate Time",
                             "Rotation Yaw",
                             "Rotation Roll",
                             "\x02Region\x01 Type",
                             "Start Location X",
                             "Start Velocity Z",
                             "Velocity Angle Variation",
                             "Attach To",
                             "\x01Interpolate|Rate|A",
                             "\x01Interpolate|Life|Frequency",
                             "\x01Interpolate|Color-Death 3 Alpha|Type",
                             "Visible",
                             "Priority",
                             "Max Particles",
                             "Blend: Source",
                             "Blend: Destination",
                             "Render Type",
                             "Pivot \x01Left",
                             "Pivot Bottom",
                             "PTank Render",
                             "Bright",
                             "Texture",
                             "\x01"
                             "Command Count",
                             "\x01"
                             "Commands|00|\x01\x01Type",
                             "\x01"
                             "Commands|01|\x01x1",
                             "\x01"
                             "Commands|02|\x01\x01Type"})
    {
        EXPECT_NE(T(P + tail), nullptr) << tail;
    }
    // There are three commands, so slots 00 to 02 have entries and 03 must not.
    EXPECT_EQ(T(P + "\x01"
                    "Commands|03|\x01\x01Type"),
              nullptr);
    // The group's count is shown, not edited; three commands may grow to 7.
    EXPECT_TRUE(T(P + "\x01"
                      "Current|\x01"
                      "Count")
                    ->flags &
                DTF_READ_ONLY);
    EXPECT_EQ(T(P + "\x01"
                    "Command Count")
                  ->uint_context.value_max,
              7u);
    // A full turn in radians, 2 pi.
    EXPECT_FLOAT_EQ(T(P + "Velocity Angle Variation")->float_context.value_max, 6.2831855f);
    // Without the scene's pick lists the attach target is a plain id.
    EXPECT_EQ(T(P + "Attach To")->type, DTT_UINT);
    // The flag entries act on the emitter's own bits.
    EXPECT_EQ(T(P + "Attach Visibility")->flag_context.mask, k_XPAREMITTER_ATTACH_VISIBILITY);
    // This flag lives in the particle system's bits and not in the emitter's, although both sit in
    // one menu.
    EXPECT_EQ(T(P + "Bright")->flag_context.mask, k_XPARSYS_BRIGHT);
}

// The group keeps a pointer to its sheet command, so a type change has to renew that pointer along
// with the record and the entries. The test removes the only sheet and then makes one in another
// slot.
TEST_F(ParEmitterTweaksTest, ACommandTypeChangeResetsTheRecordRebindsTheSheetAndRebuildsItsEntries)
{
    Expand();
    // The starting point: the group is bound to slot 1, the Tex command.
    ASSERT_EQ(sys.group->m_cmdTex, reinterpret_cast<xParCmdTex*>(sys.cmd[1].tasset));
    const std::string type1 = P + "\x01"
                                  "Commands|01|\x01\x01Type";
    // The sheet slot becomes Age: no sheet command is left.
    sys.cmd[1].tasset->type = 18;
    Change(type1);
    EXPECT_EQ(sys.group->m_cmdTex, nullptr);
    EXPECT_EQ(T(P + "\x01"
                    "Commands|01|\x01x1"),
              nullptr);
    // The entry whose hook is running must survive the rebuild of the entries around it.
    EXPECT_NE(T(type1), nullptr); // the changed entry stays
    EXPECT_EQ(sys.cmd[1].tasset->type, 18u);
    // Slot 0 becomes the sheet: its defaults, its entries, bound and derived.
    sys.cmd[0].tasset->type = 12;
    Change(P + "\x01"
               "Commands|00|\x01\x01Type");
    xParCmdTex* tex = reinterpret_cast<xParCmdTex*>(sys.cmd[0].tasset);
    EXPECT_EQ(sys.group->m_cmdTex, tex);
    EXPECT_NE(T(P + "\x01"
                    "Commands|00|\x04Rows"),
              nullptr);
    // This slot began as a zeroed Move, so a row count of at least 1 shows that the defaults were
    // written.
    EXPECT_GE(tex->rows, 1);
    // The product is cut to a byte, like the field it is compared with.
    EXPECT_EQ(tex->unit_count, u8(tex->rows * tex->cols));
    // Other slots' entries are untouched.
    EXPECT_NE(T(P + "\x01"
                    "Commands|02|\x01\x01Type"),
              nullptr);
}

// The type hook finds its emitter through the name in the entry's path. A path that leads to no
// emitter must leave the rest alone: the number stays as edited, but nothing is rebound or
// rebuilt.
TEST_F(ParEmitterTweaksTest, ATypeChangeOutsideAnEmitterMenuOrForAnUnknownEmitterChangesNothingElse)
{
    xParCmdAddTweaks("Other|", sys.cmd[2]);
    dt::flush_and_relink();
    sys.cmd[2].tasset->type = 12;
    Change("Other|\x01\x01Type");
    EXPECT_EQ(sys.cmd[2].tasset->type, 12u); // the value stays
    // Slot 2 now says Tex as well, yet the group stays bound to slot 1.
    EXPECT_EQ(sys.group->m_cmdTex, reinterpret_cast<xParCmdTex*>(sys.cmd[1].tasset));
    EXPECT_EQ(T("Other|\x04Rows"), nullptr);

    struct Case
    {
        const char* path;
        const char* name;
    };
    // The prefix matches in either case of letters, but it has to be complete, and the name counts
    // only when a bar closes it. Without that bar the result is empty.
    for (const Case& c : {Case{"Particle Emitters|Fountain|\x01Commands|00|", "Fountain"},
                          Case{"particle emitters|Fountain|x", "Fountain"}, Case{"Particle Emitters|Fountain", ""},
                          Case{"Particle Emitter|Fountain|x", ""}, Case{"", ""}})
    {
        const substr n = xParCmdEmitterName(substr::create(c.path, u32(strlen(c.path))));
        // The result is a piece of the path with no terminator of its own, so it is compared by
        // its length.
        EXPECT_EQ(std::string(n.text, n.size), c.name) << c.path;
    }
}

TEST_F(ParEmitterTweaksTest, AShapeChangeSetsTheShapeDefaultsAndRebuildsTheRegionEntries)
{
    Expand();
    struct Case
    {
        u8 type;
        const char* entry;
        const char* gone;
    };
    // The shapes are changed one after the other on the same emitter, and most rows name as gone
    // the entry which the row before brought in. Reordering the rows would weaken that. The point
    // shape, last, has no entry to look for.
    for (const Case& c : {Case{5, "Location 2 Y", "Radius "}, Case{1, "Deflection", "Location 2 Y"},
                          Case{13, "DirectionX", "Location 1 X"},
                          Case{15,
                               "\x01"
                               "Bone Index",
                               "DirectionX"},
                          Case{16, "Expand",
                               "\x01"
                               "Bone Index"},
                          Case{0, nullptr, "Expand"}})
    {
        asset.emit_type = c.type;
        Change(P + "\x02Region\x01 Type");
        if (c.entry)
        {
            EXPECT_NE(T(P + "\x02Region Data|" + c.entry), nullptr) << int(c.type);
        }
        EXPECT_EQ(T(P + "\x02Region Data|" + c.gone), nullptr) << int(c.type);
    }
    asset.emit_type = 5;
    Change(P + "\x02Region\x01 Type");
    // This is a copy of the region. An edit to such a copy reaches the asset only through
    // xParEmitterSetRegion, as below.
    const xPELine line = xParEmitterRegion<xPELine>(&asset);
    EXPECT_EQ(line.pos2.y, 1.0f);
    EXPECT_EQ(line.radius, 1.0f);
    // The oriented circle's direction is normalised after an edit, a
    // too-short one becomes up.
    asset.emit_type = 13;
    Change(P + "\x02Region\x01 Type");
    xPECircle c = xParEmitterRegion<xPECircle>(&asset);
    // A length of 4 is scaled to 1, so z goes from 4 to 1.
    c.dir = xVec3{0, 0, 4};
    xParEmitterSetRegion(&asset, c);
    Change(P + "\x02Region Data|DirectionZ");
    EXPECT_FLOAT_EQ(xParEmitterRegion<xPECircle>(&asset).dir.z, 1.0f);
    // The hook of one axis handles the whole vector: only x is set here, at a length of 0.01, and
    // the DirectionZ hook still replaces the direction with (0, 1, 0).
    c.dir = xVec3{0.01f, 0, 0};
    xParEmitterSetRegion(&asset, c);
    Change(P + "\x02Region Data|DirectionZ");
    EXPECT_FLOAT_EQ(xParEmitterRegion<xPECircle>(&asset).dir.y, 1.0f);
}

// These entries edit plain numbers from which something else is derived: a draw function, a
// texture, a pointer to an entity, a set of branches. Each hook has to renew the derived part at
// once.
TEST_F(ParEmitterTweaksTest, RenderTypeTextureAttachAndCommandCountHooks)
{
    Expand();
    head().renderFunc = 2;
    Change(P + "Render Type");
    EXPECT_EQ(sys.group->draw, xParSysGetRenderFunction(2));
    // A texture id the package does not hold: no texture.
    head().textureID = 0x1234;
    Change(P + "Texture");
    EXPECT_EQ(sys.txtr_particle, nullptr);
    // A new attach id is resolved at once.
    xEnt ent{};
    ent.id = 0x7777;
    ent.baseType = eBaseTypeStatic;
    // The hook resolves the id through this table, so the entity has to be in it before the
    // change.
    zSceneObjHashtableAdd(ent.id, &ent);
    asset.attachToID = ent.id;
    Change(P + "Attach To");
    EXPECT_EQ(pe.attachTo, &ent);
    // Id 0 means no target and must clear the pointer left by the edit before.
    asset.attachToID = 0;
    Change(P + "Attach To");
    EXPECT_EQ(pe.attachTo, nullptr);
    // Fewer commands: the branches follow the count.
    sys.cmdCount = 1;
    Change(P + "\x01"
               "Command Count");
    EXPECT_NE(T(P + "\x01"
                    "Commands|00|\x01\x01Type"),
              nullptr);
    EXPECT_EQ(T(P + "\x01"
                    "Commands|01|\x01\x01Type"),
              nullptr);
    // Goes past the three commands the asset came with, within the limit of 7, so slots 03 and 04
    // come from the spare ones and need a usable record.
    sys.cmdCount = 5;
    Change(P + "\x01"
               "Command Count");
    EXPECT_NE(T(P + "\x01"
                    "Commands|04|\x01\x01Type"),
              nullptr);
    EXPECT_EQ(sys.cmd[4].tasset->type, 0u); // a spare slot: a Move of nothing
}
TEST_F(ParEmitterTweaksTest, TheSceneExitRemovesTheEmitterBranchesButNotTheDebugMenu)
{
    Expand();
    // Static because the entry refers to it until TearDown() resets the menu, which happens after
    // this function has returned.
    static s32 mode = 0;
    xDebugAddTweak("Particle Emitters|\x01"
                   "Debug|Mode",
                   &mode, 0, 2, nullptr, nullptr, 0);
    dt::flush_and_relink();
    // Removes the branches of emitters and no more. The Debug entry shares the same parent, so
    // deleting everything under Particle Emitters would take it away too.
    xParEmitterRemoveTweaks();
    dt::flush_and_relink();
    EXPECT_EQ(T("Particle Emitters|0x0000ABCD"), nullptr);
    EXPECT_EQ(T(P + "Active"), nullptr);
    EXPECT_NE(T("Particle Emitters|\x01"
                "Debug|Mode"),
              nullptr);
}
} // namespace

#endif
