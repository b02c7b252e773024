// Heist objects made by a scene from a cooked package: the loaders build
// each kind, scene enter registers them (a chain that circles without
// reaching its end is refused and scene entry goes on), ids that find the
// wrong kind leave the objects that need them inert, short assets are
// refused with the common messages, the interaction update runs them, and
// scene exit clears every heist pointer.

#include "LevelCooker.h"
#include "LogicScenePackage.h"
#include "PkgAssetWriter.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "zEnt.h"
#include "zGlobals.h"
#include "zHeistDistractionObject.h"
#include "zHeistGangMemberInterface.h"
#include "zHeistLookoutPoint.h"
#include "zHeistManager.h"
#include "zHeistMovementPath.h"
#include "zHeistNPCDetector.h"
#include "zInteraction.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
struct HeistSceneTest : LogicScenePackageTest
{
    std::vector<std::string> typeNames;

    void TearDown() override
    {
        ExitScene();
        EXPECT_TRUE(zHeistManager::CheckReleased());
        LogicScenePackageTest::TearDown();
    }
    // Cooks `assets` (the inside of a source's asset list), adds `extra`,
    // and enters the scene; returns what it printed.
    std::string Enter(const std::string& assets, std::vector<logicpkg::Asset> extra = {})
    {
        pkgtool::CookedLevel level;
        std::vector<std::string> errors;
        const std::string source = "{\"assets\": [" + assets + "]}";
        EXPECT_TRUE(pkgtool::CookLevel(source, "HE91.json", {}, level, errors)) << (errors.empty() ? "" : errors[0]);
        std::vector<logicpkg::Asset> in;
        std::set<u32> types;
        for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
        {
            typeNames.push_back(std::string{char(a.type >> 24), char(a.type >> 16), char(a.type >> 8), char(a.type)});
            types.insert(a.type);
        }
        for (size_t i = 0; i < level.pkgDesc.assets.size(); i++)
        {
            const pkgtool::PkgAsset& a = level.pkgDesc.assets[i];
            in.push_back({a.id, typeNames[i].c_str(), a.data, a.name});
        }
        for (logicpkg::Asset& e : extra)
        {
            in.push_back(e);
        }
        types.insert(xFourCC("DYNA"));
        MakeScene("HE91", in, std::vector<u32>(types.begin(), types.end()));
        PrintCapture capture;
        capture.Begin();
        zSceneInit(xFourCC("HE91"), 0);
        zSceneSetup();
        zEntEventAll(nullptr, 0, eEventSceneEnter, nullptr);
        for (int i = 0; i < 10; i++)
        {
            zInteraction_Update(0.1f);
        }
        return capture.End();
    }
    template <class T>
    static T* Find(const char* name)
    {
        xBase* b = zSceneFindObject(xStrHash(name));
        return b != nullptr ? static_cast<T*>(b) : nullptr;
    }
};

// A dynamic asset of `typeName` of another version, `bytes` zero bytes
// after its head: every id it names is 0.
logicpkg::Asset Stale(u32 id, const char* typeName, u16 version, size_t bytes)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, typeName, version, 0);
    a.resize(a.size() + bytes, 0);
    return {id, "DYNA", a, std::string("STALE ") + typeName};
}
} // namespace

TEST_F(HeistSceneTest, EntryRefusesCirclingChainsAndLeavesObjectsMissingTheirPartsInert)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    const std::string out = Enter(
        R"(
        {"type": "DPAT", "name": "R"},
        {"type": "EGEN", "name": "E", "ent": {"flags": 1, "pos": [0, 0, 5]}},
        {"type": "EGEN", "name": "W", "ent": {"flags": 1, "pos": [0, 0, 9]}},
        {"type": "MVPT", "name": "A", "pos": [0, 0, 5], "points": ["B"]},
        {"type": "MVPT", "name": "B", "pos": [0, 0, 8]},
        {"type": "MVPT", "name": "C", "points": ["D"]},
        {"type": "MVPT", "name": "D", "points": ["F"]},
        {"type": "MVPT", "name": "F", "points": ["D"]},
        {"type": "MVPT", "name": "Z"},
        {"type": "MVPT", "name": "ONE", "pos": [0, 0, 9]},
        {"type": "TRIG", "name": "V", "ent": {"flags": 1}, "p0": [-1, 0, -1], "p1": [1, 2, 1], "flags": 16},
        {"type": "Heist_Path", "name": "GOOD", "startingPointId": "A", "endingPointId": "B",
         "connectEndPathIds": ["LOOP"], "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"},
        {"type": "Heist_Path", "name": "LOOP", "startingPointId": "C", "endingPointId": "Z",
         "connectStartPathIds": ["GOOD"], "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"},
        {"type": "Gang_Member_Interface", "name": "MEMBER", "gangMemberId": "E", "startingPathId": "GOOD"},
        {"type": "Gang_Member_Interface", "name": "NOBODY", "gangMemberId": "R", "startingPathId": "GOOD"},
        {"type": "NPC_Detector_Interface", "name": "GUARD", "objId": "W", "startingMovePointId": "ONE"},
        {"type": "NPC_Detector_Interface", "name": "GHOST", "objId": "R"},
        {"type": "NPC_Detector_View_Blocker", "name": "BLOCK", "blockerObjectId": "W"},
        {"type": "interaction:heist_lookout_point", "name": "LOOK", "triggerID": "V", "lookAtId": "E",
         "eventRecieverId": "R"},
        {"type": "interaction:heist_lookout_point", "name": "BLIND", "triggerID": "V", "lookAtId": "R",
         "eventRecieverId": "R"},
        {"type": "interaction:distraction_point", "name": "NOISE", "triggerID": "V", "enemyToDistractId": "GHOST",
         "distractionPointId": "B"}
    )",
        {Stale(0x7001, "Heist_Path", 1, 40), Stale(0x7002, "interaction:heist_lookout_point", 2, 32),
         Stale(0x7003, "Gang_Member_Interface", 2, 12), Stale(0x7004, "NPC_Detector_Interface", 5, 40),
         Stale(0x7005, "interaction:distraction_point", 1, 24), Stale(0x7006, "NPC_Detector_View_Blocker", 1, 16)});
    ASSERT_NE(globals.sceneCur, nullptr);
    ASSERT_NE(zHeistManager::heistManager, nullptr);

    // The circling chain is reported and left out; the good path is in.
    EXPECT_NE(out.find("Invalid heist path in LOOP, path never reaches end point"), std::string::npos) << out;
    zHeistMovementPath* good = Find<zHeistMovementPath>("GOOD");
    zHeistMovementPath* loop = Find<zHeistMovementPath>("LOOP");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(loop, nullptr);
    zHeistMovementPathManager* paths = zHeistMovementPath::heistMovementPathManager;
    EXPECT_EQ(paths->GetPath(good->GetPathArrayIdx()), good);
    EXPECT_EQ(paths->GetPath(loop->GetPathArrayIdx()), nullptr);
    EXPECT_EQ(good->GetNumPoints(), 2);
    EXPECT_EQ(good->connectEndPathArrayIdx[0], loop->GetPathArrayIdx());

    // A lookout whose look-at object is no entity is never offered.
    auto* look = Find<zHeistLookoutPoint>("LOOK");
    auto* blind = Find<zHeistLookoutPoint>("BLIND");
    ASSERT_NE(look, nullptr);
    ASSERT_NE(blind, nullptr);
    EXPECT_TRUE(look->Usable());
    EXPECT_TRUE(look->available);
    EXPECT_FALSE(blind->Usable());
    zEntEvent(blind, eEventAvailable);
    EXPECT_FALSE(blind->available);

    // Gang members register; one whose entity is a dispatcher takes no
    // part. A guard on a one-point route stands at its point; one whose
    // object is a dispatcher is inert, and so is its distraction.
    auto* member = Find<zHeistGangMemberInterface>("MEMBER");
    auto* nobody = Find<zHeistGangMemberInterface>("NOBODY");
    EXPECT_TRUE(member->GetOn());
    EXPECT_EQ(member->GetCurrentPathIdx(), good->GetPathArrayIdx());
    EXPECT_FALSE(nobody->GetOn());
    EXPECT_EQ(zHeistGangMemberInterface::gangMemberInterfaceManager->GetInterface(member->GetInterfaceArrayIdx()),
              member);
    auto* guard = Find<zHeistNPCDetectorEnemyInterface>("GUARD");
    auto* ghost = Find<zHeistNPCDetectorEnemyInterface>("GHOST");
    EXPECT_EQ(guard->numPatrolPoints, 1);
    EXPECT_FALSE(guard->Inert());
    EXPECT_TRUE(ghost->Inert());
    auto* noise = Find<zHeistDistractionObject>("NOISE");
    EXPECT_TRUE(noise->Usable()); // the guard's interface itself exists

    // The stale assets: the common messages; their objects name nothing
    // and take any event and the update without harm.
    for (const char* kind : {"Heist_Path", "interaction:heist_lookout_point", "Gang_Member_Interface",
                             "NPC_Detector_Interface", "interaction:distraction_point", "NPC_Detector_View_Blocker"})
    {
        EXPECT_NE(out.find(std::string(kind) + " STALE "), std::string::npos) << kind;
    }
    for (u32 id = 0x7001; id <= 0x7006; id++)
    {
        xBase* b = zSceneFindObject(id);
        ASSERT_NE(b, nullptr) << id;
        zEntEvent(b, eEventSceneEnter);
        zEntEvent(b, eEventOpenPath);
    }
    for (int i = 0; i < 10; i++)
    {
        zInteraction_Update(0.1f);
    }
}
