// The NPC type table, the component type table and the manager: kinds by
// brain type, asset checks (and assets too short to read), counting,
// allocation, loading with children and model-info companions,
// registration, the kinds' animation tables and the pools' debug page.

#include "DevReports.h"
#include "DebugTextFixture.h"
#include "NPCTestSupport.h"
#include "xAnim.h"
#include "zBase.h"
#include "zComponentTypes.h"
#include "zEntModelInfo.h"
#include "zICompNPCEntity.h"
#include "zNPCAlarmer.h"
#include "zNPCManager.h"
#include "zScene.h"

#include <cstring>
#include <map>

using namespace npctest;

namespace
{
// The asset store behind the hooks: gDyna is listed in order, gAssets is looked up by id. The
// hooks return pointers to these bytes, so what the loader writes into an asset lands here.
std::vector<std::vector<u8>> gDyna;
std::map<u32, std::vector<u8>> gAssets;

s32 Count(u32 type)
{
    return type == xFourCC("DYNA") ? s32(gDyna.size()) : 0;
}
void* ByType(u32 type, s32 i, u32* size)
{
    // Any type but DYNA, or an index outside the list, gives null and leaves *size untouched.
    if (type != xFourCC("DYNA") || i < 0 || i >= s32(gDyna.size()))
    {
        return nullptr;
    }
    *size = u32(gDyna[i].size());
    return gDyna[i].data();
}
void* Find(u32 id, u32* size)
{
    auto it = gAssets.find(id);
    if (it == gAssets.end())
    {
        return nullptr;
    }
    if (size)
    {
        *size = u32(it->second.size());
    }
    return it->second.data();
}
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
const zNPCManager_internal::Hooks kHooks = {Count, ByType, Find};

constexpr u32 kModel = 0x4D4F444C;

// Any kind's asset: the head and `record` - 116 zero bytes, links after.
std::vector<u8> KindAsset(const char* typeName, u32 id, u16 version, u32 record, u8 links, s32 sizeDelta = 0)
{
    // A record of 116 with two links of 32 bytes gives 180. The record must be at least 116 long,
    // since the head is written through the cast below before the length is changed.
    std::vector<u8> b(record + 32u * links, 0);
    auto* a = reinterpret_cast<zNPCAssetMIBS*>(b.data());
    a->dyn.base.id = id;
    a->dyn.base.linkCount = links;
    a->dyn.type = xStrHash(typeName);
    a->dyn.version = version;
    a->ent_asset.modelInfoID = kModel;
    a->ent_asset.scale = {1, 1, 1};
    a->updateDistance = 10.0f;
    // The resize comes last, so the link count in the head no longer agrees with the length; this
    // is how the wrong sizes are made. The sum is taken signed to allow a negative delta: 116 +
    // 6400 - 6400 = 116.
    b.resize(size_t(s32(b.size()) + sizeDelta));
    return b;
}

struct NPCManagerTest : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        xAnimInit();
        gDyna.clear();
        gAssets.clear();
        gAssets[kModel] = std::vector<u8>(64, 0);
        // The hooks, the report flags and the prepared mark outlive a test, so they are set anew
        // here. The manager globals are cleared so that the startup below has to build a new
        // manager.
        zNPCManager_internal::SetHooks(&kHooks);
        zNPCManager_internal::ResetReports();
        zNPCTypes_internal::ResetPrepared();
        gNPCManager = nullptr;
        gNPCManagerInitialized = false;
        zNPCManagerStartup();
        ASSERT_NE(gNPCManager, nullptr);
    }
    void TearDown() override
    {
        zNPCManagerShutdown();
        zNPCManager_internal::SetHooks(nullptr);
        ObjectsTest::TearDown();
    }
    s32 LoadScene(std::string* printed = nullptr)
    {
        s32 total = 0;
        // The order matters: allocation counts the assets and makes the NPCs, loading fills them,
        // and registration enters them in the scene. The total comes from the allocation, so it
        // includes NPCs whose loading fails later.
        const std::string out = Printed([&] {
            total = zNPCManagerAllocateNPCs();
            zNPCManagerLoadNPCs();
            s32 index = 0;
            zNPCManagerRegisterNPCs(&scene, &index);
        });
        if (printed)
        {
            *printed = out;
        }
        return total;
    }
};

TEST_F(NPCManagerTest, KindsByBrainAndTheTableRows)
{
    EXPECT_EQ(zNPCTypes_GetNPCType(eBrainType_NPC_Chef), eNPCType_Unknown);
    // The two unknowns differ: the chef's brain has no kind in this table, while the unknown brain
    // type is the row of the swarm member.
    EXPECT_EQ(zNPCTypes_GetNPCType(eBrainType_Unknown), eNPCType_SwarmMember);
    EXPECT_EQ(zNPCTypes_GetNPCType(eBrainType_NPC_Alarmer), eNPCType_Alarmer);
    EXPECT_EQ(zNPCTypes_GetTableEntry(eNPCType_SwarmMember)->createAnimTableFunction, nullptr);
    std::string out = Printed([] { EXPECT_EQ(zNPCTypes_GetTableEntry(eNPCTypeCount), nullptr); });
    EXPECT_REPORT(out.find("zNPCTypes_GetTableEntry function is called with an invalid npcType.") != std::string::npos,
                  true);
    // Prepared once: a second call leaves the hashes alone.
    zNPCTypesTable& alarmer = *zNPCTypes_GetTableEntry(eNPCType_Alarmer);
    EXPECT_EQ(alarmer.hashDynAssetTypeName, xStrHash("Enemy:MIBS:Alarmer"));
    EXPECT_EQ(zNPCTypes_GetTableEntry(eNPCType_SwarmMember)->hashDynAssetTypeName, 0u);
    // A wrong value is planted to see whether a second Prepare overwrites it, and is put back
    // afterwards because the table is shared by the tests.
    alarmer.hashDynAssetTypeName = 7;
    zNPCTypes_Prepare();
    EXPECT_EQ(alarmer.hashDynAssetTypeName, 7u);
    alarmer.hashDynAssetTypeName = xStrHash("Enemy:MIBS:Alarmer");
}

TEST_F(NPCManagerTest, AssetsAreCheckedAndOnesTooShortToReadAreLeftOut)
{
    // Of these seven, two load. An old version is reported but accepted, and so is a longer asset
    // if its links stay aligned: 184 - 64 = 120 is a multiple of four, 182 - 64 = 118 is not. The
    // asset with 200 links would need 116 + 6400 = 6516 bytes and has 116.
    gDyna.push_back(KindAsset("Enemy:MIBS:Thief", 0xA1, 3, 128, 0));                  // old version: loads
    gDyna.push_back(KindAsset("Enemy:MIBS:Simpleton", 0xA2, 1, 116, 2, -4));          // 176 of 180: left out
    gDyna.push_back(KindAsset("Enemy:MIBS:Simpleton", 0xA3, 1, 116, 2, 4));           // 184 of 180: loads
    gDyna.push_back(KindAsset("Enemy:MIBS:Simpleton", 0xA4, 1, 116, 200, -32 * 200)); // links past its end
    gDyna.push_back(KindAsset("Enemy:MIBS:Simpleton", 0xA5, 1, 116, 2, 2));           // links off their alignment
    std::vector<u8> foreign(40, 0);
    reinterpret_cast<xDynAsset*>(foreign.data())->type = xStrHash("logic:reference");
    gDyna.push_back(foreign);
    gDyna.push_back(std::vector<u8>(6, 0)); // not even a head
    std::string out;
    EXPECT_EQ(LoadScene(&out), 2);
    EXPECT_REPORT(out.find("Enemy:MIBS:Thief") != std::string::npos, true);
    EXPECT_REPORT(out.find("- Wrong version: 3 (expected 4).  Get latest and repack.") != std::string::npos, true);
    EXPECT_REPORT(out.find("- Wrong asset size: 176 (expected 180).  Get latest and repack.") != std::string::npos,
                  true);
    EXPECT_REPORT(out.find("- Wrong asset size: 184 (expected 180).  Get latest and repack.") != std::string::npos,
                  true);
    EXPECT_REPORT(out.find("- Wrong asset size: 116 (expected 6516).  Get latest and repack.") != std::string::npos,
                  true);
    EXPECT_REPORT(out.find("- Wrong asset size: 182 (expected 180).  Get latest and repack.") != std::string::npos,
                  true);
    EXPECT_EQ(gNPCManager->numberOfNPC[eNPCType_Thief], 1);
    ASSERT_EQ(gNPCManager->numberOfNPC[eNPCType_Simpleton], 1);
    zNPCBase* simple = gNPCManager->GetNPC(eNPCType_Simpleton, 0);
    EXPECT_EQ(simple->id, 0xA3u);
    // The NPC keeps the real size of its asset, not the expected 180.
    EXPECT_EQ(simple->GetNPCAssetSize(), 184u);
    EXPECT_EQ(objects[0], gNPCManager->GetNPC(eNPCType_Thief, 0));
    EXPECT_EQ(zSceneObjHashtableGet(0xA3), simple);
}

TEST_F(NPCManagerTest, ASwarmYieldsItsMembersWithDerivedIds)
{
    std::vector<u8> owl = KindAsset("Enemy:MIBS:Swarm:Owl", 0x0B1, 1, 152, 1);
    reinterpret_cast<zNPCAssetSwarm*>(owl.data())->numMembers = 12;
    // The swarm stands between two thieves to show that its members do not upset the order of
    // another kind. Two thieves, one swarm and 12 members make 15.
    gDyna.push_back(KindAsset("Enemy:MIBS:Thief", 0xA1, 4, 128, 0));
    gDyna.push_back(owl);
    gDyna.push_back(KindAsset("Enemy:MIBS:Thief", 0xA2, 4, 128, 0));
    EXPECT_EQ(LoadScene(), 15);
    EXPECT_EQ(gNPCManager->numberOfNPC[eNPCType_Swarm_Owl], 1);
    EXPECT_EQ(gNPCManager->numberOfNPC[eNPCType_SwarmMember], 12);
    EXPECT_EQ(gNPCManager->GetNPC(eNPCType_Thief, 0)->id, 0xA1u);
    EXPECT_EQ(gNPCManager->GetNPC(eNPCType_Thief, 1)->id, 0xA2u);
    zNPCBase* swarm = gNPCManager->GetNPC(eNPCType_Swarm_Owl, 0);
    ASSERT_EQ(swarm->GetNumberOfChildren(), 12);
    for (s32 i = 0; i < 12; i++)
    {
        zNPCBase* m = gNPCManager->GetNPC(eNPCType_SwarmMember, i);
        EXPECT_EQ(swarm->Child(i), m);
        EXPECT_EQ(m->GetParent(), swarm);
        // Members have no asset of their own and share the swarm's pointer.
        EXPECT_EQ(m->GetNPCAsset(), swarm->GetNPCAsset());
        char text[16];
        std::snprintf(text, sizeof(text), "_C%d", int(i));
        // A member's id is the swarm's id hashed on with "_C0" to "_C11", so it can be looked up
        // although no asset carries it.
        EXPECT_EQ(zSceneObjHashtableGet(xStrHashCat(0x0B1, text)), m);
    }
    // Members are stepped and drawn only through their swarm.
    EXPECT_FALSE(zNPCTypes_GetTableEntry(eNPCType_Swarm_Owl)->isChildNPC);
    EXPECT_TRUE(zNPCTypes_GetTableEntry(eNPCType_SwarmMember)->isChildNPC);
    // A swarm asking for more members than any swarm holds gets none.
    gDyna.clear();
    // A count near the top of s32, which would overflow once multiplied by the size of a member.
    // The swarm itself is still counted, hence a total of 1. The copy pushed earlier is gone, so
    // the changed asset is pushed again.
    reinterpret_cast<zNPCAssetSwarm*>(owl.data())->numMembers = 0x7FFFFFF0;
    gDyna.push_back(owl);
    std::string out;
    EXPECT_EQ(LoadScene(&out), 1);
    EXPECT_REPORT(out.find("swarm members") != std::string::npos, true);
}

TEST_F(NPCManagerTest, AModelInfoCompanionReplacesTheModelAndAMissingModelLeavesTheNPCUnloaded)
{
    // The companion's id is the model's id hashed on with ".MINF". When an asset with that id
    // exists, the NPC's own asset is changed to name it in place of the model.
    const u32 info = xStrHashCat(kModel, ".MINF");
    gAssets[info] = std::vector<u8>(sizeof(xModelAssetInfo), 0);
    gDyna.push_back(AlarmerAsset(0xC1, {0, 0, 0}, 30.0f, 1, kModel));
    // 0x1234 has no entry in gAssets, while 0 in the next asset names no model at all; the two
    // cases get different reports.
    std::vector<u8> lost = AlarmerAsset(0xC2, {0, 0, 0}, 30.0f, 1, 0x1234);
    gDyna.push_back(lost);
    gDyna.push_back(AlarmerAsset(0xC3, {0, 0, 0}, 30.0f, 1, 0));
    std::string out;
    EXPECT_EQ(LoadScene(&out), 3);
    zNPCBase* a = gNPCManager->GetNPC(eNPCType_Alarmer, 0);
    EXPECT_EQ(a->GetNPCAsset()->ent_asset.modelInfoID, info);
    EXPECT_EQ(static_cast<const void*>(a->GetModelAsset()), gAssets[info].data());
    EXPECT_EQ(a->GetNPCAsset()->ent_asset.base.baseType, eBaseTypeNPC);
    EXPECT_EQ(a->GetNPCAsset()->ent_asset.base.id, 0xC1u);
    EXPECT_REPORT(out.find("NPC \"<unknown>\" is missing model \"<unknown>\"") != std::string::npos, true);
    EXPECT_REPORT(out.find("'0x000000C3' not assigned a model") != std::string::npos, true);
    // The unloaded ones keep their places.
    EXPECT_EQ(gNPCManager->GetNPC(eNPCType_Alarmer, 1)->GetNPCAsset(), nullptr);
    EXPECT_EQ(objects[2], gNPCManager->GetNPC(eNPCType_Alarmer, 2));
    // Without NPC assets nothing is allocated.
    gDyna.clear();
    EXPECT_EQ(LoadScene(), 0);
    EXPECT_EQ(gNPCManager->NPCs[eNPCType_Alarmer], nullptr);
}

TEST_F(NPCManagerTest, KindsGetTheirAnimationTables)
{
    xAnimTable* t = zNPCManagerCreateAnimTable(eBrainType_NPC_Alarmer);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->Name, "NPC_TYPE_ALARMER");
    EXPECT_EQ(t->UserFlags, 43u);
    for (const char* s :
         {"TEMP03_L_IDLE01", "TEMP03_L_IDLECROUCH01", "TEMP03_L_MOVE01", "TEMP03_L_ALARMIDLE01",
          "TEMP03_L_ALARMREADY01", "TEMP03_L_CARRYIDLE01", "TEMP03_L_CARRYMOVE01", "TEMP03_L_TAKE", "ERROR"})
    {
        EXPECT_NE(xAnimTableGetState(t, s), nullptr) << s;
    }
    EXPECT_EQ(xAnimTableGetState(t, "TEMP03_L_ALARMREADY01")->Flags, 0u);
    EXPECT_EQ(xAnimTableGetState(t, "TEMP03_L_IDLE01")->Flags, 0x10u);
    EXPECT_EQ(xAnimTableGetState(t, "TEMP03_L_TAKE")->UserFlags, 0x04000000u);
    ASSERT_NE(t->TransitionList, nullptr);
    EXPECT_FLOAT_EQ(t->TransitionList->BlendRecip, 0.1f);
    // All three arguments are null, so the callback has to report and return 0 without reading
    // them.
    std::string out = Printed([] { EXPECT_EQ(zICompLogic::AnimationErrorStateCB(nullptr, nullptr, nullptr), 0u); });
    EXPECT_REPORT(out.find("Error State!") != std::string::npos, true);
    // The chef belongs to the other NPC system: reported once, default table.
    out = Printed([] {
        xAnimTable* chef = zNPCManagerCreateAnimTable(eBrainType_NPC_Chef);
        ASSERT_NE(chef, nullptr);
        EXPECT_NE(xAnimTableGetState(chef, "ERROR"), nullptr);
    });
    EXPECT_REPORT(out.find("Invalid brain type encountered") != std::string::npos, true);
    // The two reports behave differently: the one about the brain type comes once until
    // ResetReports, the one about the npcType on each lookup.
    out = Printed([] { zNPCManagerCreateAnimTable(eBrainType_NPC_Chef); });
    EXPECT_REPORT(out.find("Invalid brain type encountered") == std::string::npos, true);
    EXPECT_REPORT(out.find("invalid npcType") != std::string::npos, true);
}

#ifdef X_DEBUG
// The pool page is development drawing (the release build has no screen buffer).
// The on-screen text the page printed.
std::string Page()
{
    // The buffer is emptied first, so the text comes from this draw alone. Its length is taken
    // from cur, and without a buffer the page is an empty string.
    xSBReset(&screenSB);
    zComponentTypes_DebugRender();
    return screenSB.buf ? std::string(screenSB.buf, screenSB.cur) : std::string();
}

TEST_F(NPCManagerTest, ThePoolPageShowsFifteenRowsFromItsFirstLine)
{
    DebugTextStartup();
    zComponentTypes_Startup();
    zComponentTypes_SceneInit();
    EXPECT_EQ(EntityPool::GetPoolSize(), 150);
    // A reference to the live position, so the Scroll calls below change what `first` reads.
    s32& first = zComponentTypes_internal::FirstLine();
    first = 20;
    std::string page = Page();
    EXPECT_EQ(page.find("Steering Flock Brain"), std::string::npos);
    EXPECT_NE(page.find("Steering Generic"), std::string::npos);
    EXPECT_NE(page.find("Combat Default"), std::string::npos);
    // Ten scrolls from 20 would give 30, but the position stops at 24, where the total line is in
    // view.
    for (s32 i = 0; i < 10; i++)
    {
        zComponentTypes_internal::Scroll(1);
    }
    EXPECT_EQ(first, 24);
    page = Page();
    EXPECT_EQ(page.find("Combat Default"), std::string::npos);
    EXPECT_NE(page.find("Total Mem Used:"), std::string::npos);
    s32 sum = 0;
    // The entry at eCompCount lies past the last component and holds the total, so the loop stops
    // before it. Usage is 0 because no NPC has been activated.
    for (s32 i = 0; i < eCompCount; i++)
    {
        sum += gComponentTypesTable[i].MemoryTotal;
        EXPECT_EQ(gComponentTypesTable[i].PoolUsage, 0);
    }
    EXPECT_EQ(gComponentTypesTable[eCompCount].MemoryTotal, sum);
    first = 0;
    page = Page();
    EXPECT_NE(page.find("Alarmer Logic            0/10   "), std::string::npos) << page;
    EXPECT_EQ(page.find("Perception Generic"), std::string::npos);
    zComponentTypes_SceneExit();
    DebugTextShutdown();
    EXPECT_EQ(EntityPool::GetPoolSize(), 0);
}
#endif
} // namespace
