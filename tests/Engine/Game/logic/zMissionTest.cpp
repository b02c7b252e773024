// Missions and tasks: completion, failure, unlocking through required
// missions, the re-evaluation until nothing changes, the self-sent events,
// the logs and persistence.

#include "LogicFixture.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xString.h"
#include "zCheckpoint.h"
#include "zMission.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>

namespace
{
// Id under which the recorder is registered. The links built by Report target it, so it has to
// differ from the ids the tests give their tasks, missions and checkpoint.
constexpr u32 kRec = 0x8EE;

// Builds tasks and missions from in-memory assets, enters them in the scene's array and hash
// table, and lets a recorder collect what they send themselves. A test creates its objects first,
// then calls SetupScene, then sends events and compares Seen with the expected deliveries.
// Creation order is the scene order, which decides in which pass of the re-evaluation a mission
// changes.
struct MissionTest : ObjectsTest
{
    Recorder rec{kRec};
    // Deques, because push_back and emplace_back leave references to existing elements valid. Task
    // and Mission hand out such references, and the scene's array and hash table hold the
    // addresses; a vector would move the objects when it grows.
    std::deque<zTask> tasks;
    std::deque<zMission> missions;
    // Owns the asset bytes for the whole test. The objects keep pointers into them (asset and
    // link), so the bytes must not be freed or moved while an object is in use.
    std::deque<AssetBytes> assets;
    // Number of entries filled in the objects array; Enter keeps scene.num_base equal to it.
    s32 used = 0;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        // Only the objects made here are in the scene's array.
        scene.num_base = 0;
        // The recorder goes into the hash table only. Links find it by id, but a walk over the
        // scene's array, such as SetupScene's, does not meet it.
        zSceneObjHashtableAdd(kRec, &rec);
    }

    // Appends an object to the scene's array and makes it findable by id. The id must already be
    // set, so this runs after Init.
    void Enter(xBase* b)
    {
        objects[used] = b;
        scene.num_base = ++used;
        zSceneObjHashtableAdd(b->id, b);
    }

    // The self-sent events of every object reach the recorder.
    static std::vector<xLinkAsset> Report(std::vector<u32> events)
    {
        // Each link has the same event as source and destination: when an object gets event e, the
        // link sends e on to the recorder, which logs it with the object's id as sender.
        std::vector<xLinkAsset> links;
        for (u32 e : events)
        {
            links.push_back(Link(e, e, kRec));
        }
        return links;
    }

    // Creates a task with an asset of its own and three report links, and enters it in the scene.
    // A checkpoint id of 0 means none. The setup step is left to SetupScene, so tasks and missions
    // can be created in either order.
    zTask& Task(u32 id, bool required, s32 available = eTS_Available, u32 checkpoint = 0)
    {
        zTaskAsset a = {};
        a.head.base = Head(id, 0);
        a.head.type = xStrHash("logic:Task");
        a.head.version = zTaskAsset::VERSION;
        a.checkpointID = checkpoint;
        a.required = required ? 1 : 0;
        a.initialAvailability = available;
        assets.push_back(AssetBytes::Make(
            a, std::vector<u8>{}, Report({eEventTaskWasCompleted, eEventTaskWasFailed, eEventTaskWasMadeAvailable})));
        AssetBytes& bytes = assets.back();
        // The type has to be in the asset before Init runs: the object's baseType is what
        // SetupScene later uses to choose between the task's and the mission's setup.
        bytes.As<xDynAsset>()->base.baseType = eBaseTypeTask;
        tasks.emplace_back();
        zTask& t = tasks.back();
        // The size covers the record and the links behind it. The 3 must match the number of
        // events given to Report above, since Init checks the size it is told.
        zTask::Init(&t, bytes.As<xDynAsset>(), (u32)(sizeof(zTaskAsset) + 3 * sizeof(xLinkAsset)));
        Enter(&t);
        return t;
    }

    // Creates a mission that refers to its tasks and required missions by id, so they may be
    // created later or not at all. With the defaults it starts locked and needs no other mission.
    zMission& Mission(u32 id, std::vector<u32> taskIDs, std::vector<u32> required = {}, s32 status = eMS_Locked)
    {
        zMissionAsset a = {};
        a.head.base = Head(id, 0);
        a.head.type = xStrHash("logic:Mission");
        a.head.version = zMissionAsset::VERSION;
        a.initialLockStatus = status;
        // Copies into the asset's fixed array without a bounds check, so a test must not list more
        // ids than it holds. Slots not filled stay 0 from the initialisation and count as no task.
        for (size_t i = 0; i < taskIDs.size(); i++)
        {
            a.task[i] = taskIDs[i];
        }
        for (size_t i = 0; i < required.size(); i++)
        {
            a.requiredMission[i] = required[i];
        }
        assets.push_back(
            AssetBytes::Make(a, std::vector<u8>{}, Report({eEventMissionWasUnlocked, eEventMissionWasCompleted})));
        AssetBytes& bytes = assets.back();
        bytes.As<xDynAsset>()->base.baseType = eBaseTypeMission;
        missions.emplace_back();
        zMission& m = missions.back();
        // As for tasks, the 2 is the number of report links made above.
        zMission::Init(&m, bytes.As<xDynAsset>(), (u32)(sizeof(zMissionAsset) + 2 * sizeof(xLinkAsset)));
        Enter(&m);
        return m;
    }

    // Scene set-up: every object, then the re-evaluation.
    void SetupScene()
    {
        // Walks the objects in the order they were entered and picks the setup function by type.
        for (s32 i = 0; i < used; i++)
        {
            if (objects[i]->baseType == eBaseTypeTask)
            {
                zTask::Setup(objects[i]);
            }
            else if (objects[i]->baseType == eBaseTypeMission)
            {
                zMission::Setup(objects[i]);
            }
        }
        // Runs once after the loop, so missions are judged only when every task and mission has
        // been set up. This call can already unlock or complete missions and so put events in the
        // recorder.
        zMission::OnChangeInMissionConditions();
    }

    // The recorder's deliveries as (sender, event).
    std::vector<std::pair<u32, u32>> Seen()
    {
        // Reading empties the log, so each call returns only what arrived since the previous one.
        // Tests also call it just to drop the events of the setup.
        std::vector<std::pair<u32, u32>> out;
        for (const Delivery& d : rec.log)
        {
            out.push_back({d.from, d.event});
        }
        rec.log.clear();
        return out;
    }
};
} // namespace

TEST_F(MissionTest, InitAndSetupTakeTheAssetsState)
{
    zTask& t = Task(0x801, true, eTS_Unavailable);
    // 0x801 names the task above, while 0x999 names nothing in the scene.
    zMission& m = Mission(0x811, {0x801, 0x999}, {}, eMS_Unlocked);
    EXPECT_EQ(t.baseType, eBaseTypeTask);
    EXPECT_TRUE(t.baseFlags & k_XBASE_SAVED);
    EXPECT_TRUE(m.baseFlags & k_XBASE_SAVED);
    // The links start directly behind the fixed record: 92 bytes for a task, 108 for a mission.
    // The same 92 is the size a task without links must have.
    EXPECT_EQ(reinterpret_cast<const u8*>(t.link), reinterpret_cast<const u8*>(t.asset) + 92);
    EXPECT_EQ(reinterpret_cast<const u8*>(m.link), reinterpret_cast<const u8*>(m.asset) + 108);
    SetupScene();
    EXPECT_EQ(t.available, eTS_Unavailable);
    EXPECT_EQ(t.completionStatus, eTCS_Incomplete);
    EXPECT_EQ(m.missionTask[0], &t);
    // A missing id leaves an empty slot.
    EXPECT_EQ(m.missionTask[1], nullptr);
    EXPECT_EQ(m.missionStatus, eMS_Unlocked);
}

TEST_F(MissionTest, CompletingTheLastRequiredTaskCompletesTheMissionAndUnlocksTheNext)
{
    // B comes first in the scene: it unlocks in the pass after A completes.
    zMission& b = Mission(0x812, {}, {0x811});
    zTask& t1 = Task(0x801, true);
    zTask& t2 = Task(0x802, true);
    zTask& bonus = Task(0x803, false);
    zMission& a = Mission(0x811, {0x801, 0x802, 0x803}, {}, eMS_Unlocked);
    SetupScene();
    EXPECT_EQ(b.missionStatus, eMS_Locked);
    EXPECT_EQ(a.missionStatus, eMS_Unlocked);
    // Drops whatever the setup reported, so the list below starts with the first completion.
    Seen();

    zEntEvent(&t1, eEventTaskComplete);
    // Only one of the two required tasks is complete, so the mission stays open.
    EXPECT_EQ(a.missionStatus, eMS_Unlocked);
    zEntEvent(&t2, eEventTaskComplete);
    EXPECT_EQ(a.missionStatus, eMS_Completed);
    // B goes from locked through unlocked to completed within this one event: A's completion
    // satisfies its requirement, and it has no task to wait for.
    EXPECT_EQ(b.missionStatus, eMS_Completed);
    // The bonus task is still open and did not hold the mission back.
    EXPECT_EQ(bonus.completionStatus, eTCS_Incomplete);
    const std::vector<std::pair<u32, u32>> want = {
        {0x801, eEventTaskWasCompleted},
        {0x802, eEventTaskWasCompleted},
        {0x811, eEventMissionWasCompleted},
        {0x812, eEventMissionWasUnlocked},
        // B has no tasks: it completes in the same evaluation.
        {0x812, eEventMissionWasCompleted},
    };
    EXPECT_EQ(Seen(), want);
}

TEST_F(MissionTest, AMissionOfBonusTasksCompletesWhenItUnlocks)
{
    Task(0x801, false);
    // Locked by default and with no required mission, so the evaluation at the end of SetupScene
    // unlocks it. Its only task is a bonus, so nothing keeps it from completing at once.
    zMission& m = Mission(0x811, {0x801});
    SetupScene();
    EXPECT_EQ(m.missionStatus, eMS_Completed);
    const std::vector<std::pair<u32, u32>> want = {{0x811, eEventMissionWasUnlocked},
                                                   {0x811, eEventMissionWasCompleted}};
    EXPECT_EQ(Seen(), want);
}

TEST_F(MissionTest, ARequiredTaskCompletedWhileUnavailableIsMadeAvailableFirst)
{
    zTask& t = Task(0x801, true, eTS_Unavailable);
    zMission& m = Mission(0x811, {0x801}, {}, eMS_Unlocked);
    SetupScene();
    EXPECT_EQ(m.missionStatus, eMS_Unlocked);
    zEntEvent(&t, eEventTaskComplete);
    EXPECT_EQ(t.available, eTS_Available);
    EXPECT_EQ(m.missionStatus, eMS_Completed);
    // The completion is reported before the availability, and the mission completes only after
    // both. The order of this list is part of what is checked.
    const std::vector<std::pair<u32, u32>> want = {
        {0x801, eEventTaskWasCompleted}, {0x801, eEventTaskWasMadeAvailable}, {0x811, eEventMissionWasCompleted}};
    EXPECT_EQ(Seen(), want);
}

TEST_F(MissionTest, FailingACompletedTaskKeepsTheMissionCompleted)
{
    // m needs mission r, which stays unlocked while its task is open, so a
    // locked m stays locked.
    zTask& t = Task(0x801, true);
    Task(0x802, true);
    Mission(0x812, {0x802}, {}, eMS_Unlocked);
    // Starts unlocked through its asset although 0x812 is not completed; the requirement matters
    // only for a mission that is locked.
    zMission& m = Mission(0x811, {0x801}, {0x812}, eMS_Unlocked);
    SetupScene();
    zEntEvent(&t, eEventTaskComplete);
    ASSERT_EQ(m.missionStatus, eMS_Completed);
    Seen();
    zEntEvent(&t, eEventTaskFail);
    EXPECT_EQ(t.completionStatus, eTCS_Incomplete);
    EXPECT_EQ(m.missionStatus, eMS_Completed);
    // The failure is the only report: the mission neither reopens nor sends anything.
    const std::vector<std::pair<u32, u32>> want = {{0x801, eEventTaskWasFailed}};
    EXPECT_EQ(Seen(), want);
}

TEST_F(MissionTest, LockAndUnlockACompletedMission)
{
    // The required mission stays locked, so only the events move this one.
    Mission(0x810, {Task(0x802, true).id}, {0x899});
    zTask& t = Task(0x801, true);
    // Closes a circle: 0x810 needs 0x899 and 0x899 needs 0x810. Both start locked, so neither can
    // ever satisfy the other.
    Mission(0x899, {}, {0x810});
    zMission& m = Mission(0x811, {0x801}, {0x810}, eMS_Unlocked);
    SetupScene();
    zEntEvent(&t, eEventTaskComplete);
    ASSERT_EQ(m.missionStatus, eMS_Completed);

    // Locking a completed mission is accepted without a warning; only the second lock below, on a
    // mission already locked, is reported.
    std::string out = Printed([&] { zEntEvent(&m, eEventMissionLock); });
    EXPECT_EQ(m.missionStatus, eMS_Locked);
    EXPECT_EQ(out.find("MISSION WARNING"), std::string::npos) << out;
    out = Printed([&] { zEntEvent(&m, eEventMissionLock); });
    EXPECT_NE(out.find("MISSION WARNING: ("), std::string::npos) << out;
    EXPECT_NE(out.find("Locking an already locked mission."), std::string::npos) << out;

    Seen();
    // The task is still complete, so the unlocked mission completes again within the same event.
    // The report holds the completion only; an unlock by event does not send
    // eEventMissionWasUnlocked.
    zEntEvent(&m, eEventMissionUnlock);
    EXPECT_EQ(m.missionStatus, eMS_Completed);
    const std::vector<std::pair<u32, u32>> want = {{0x811, eEventMissionWasCompleted}};
    EXPECT_EQ(Seen(), want);

    out = Printed([&] { zEntEvent(&m, eEventMissionUnlock); });
    EXPECT_EQ(m.missionStatus, eMS_Completed);
    EXPECT_NE(out.find("Unlocking an already completed mission, ignoring."), std::string::npos) << out;
}

TEST_F(MissionTest, CompletingATaskActivatesItsCheckpointWhateverItsNumber)
{
    zCheckpointAsset ca = {};
    ca.head.base = Head(0x8C0, eBaseTypeCheckpoint);
    ca.head.type = xStrHash("Checkpoint");
    ca.head.version = zCheckpointAsset::VERSION;
    ca.number = 1;
    AssetBytes cbytes = AssetBytes::Make(ca, std::vector<u8>{}, {});
    zCheckpoint cp = {};
    Printed([&] { zCheckpoint::Init(&cp, cbytes.As<xDynAsset>(), (u32)sizeof(zCheckpointAsset)); });
    // Registered before SetupScene so that the task's checkpoint id 0x8C0 can be turned into a
    // pointer.
    zSceneObjHashtableAdd(0x8C0, &cp);
    // Starts above the checkpoint's own number, 1, so the test shows that completing the task can
    // also lower the active number from 4 to 1.
    zCheckpoint::currentActive = 4;

    zTask& t = Task(0x801, true, eTS_Available, 0x8C0);
    SetupScene();
    EXPECT_EQ(t.checkpoint, &cp);
    zEntEvent(&t, eEventTaskComplete);
    EXPECT_EQ(zCheckpoint::currentActive, 1u);
    // The active number is static and outlives the test, so it is put back to 0 for the tests that
    // follow.
    zCheckpoint::currentActive = 0;
}

TEST_F(MissionTest, LogsNameTheObjectWhileTheSwitchIsOn)
{
#ifndef X_DEBUG
    // The skip returns from the test body, so nothing below it runs in a build without X_DEBUG.
    GTEST_SKIP() << "development configurations only";
#endif
    zTask& t = Task(0x801, true);
    SetupScene();
    std::string out = Printed([&] { zEntEvent(&t, eEventTaskComplete); });
    const std::string name = zSceneGetName(&t);
    EXPECT_NE(out.find("TASK LOG: (" + name + ") Complete event\n"), std::string::npos) << out;
    EXPECT_NE(out.find("TASK LOG: (" + name + ") Complete, setting as complete\n"), std::string::npos) << out;

    // The switch is static and shared by all tests. It goes back on right after the one event,
    // before the check, so that a failure here cannot leave it off.
    zMission::sDebugOutput = false;
    out = Printed([&] { zEntEvent(&t, eEventTaskFail); });
    zMission::sDebugOutput = true;
    EXPECT_EQ(out.find("TASK LOG"), std::string::npos) << out;
}

TEST_F(MissionTest, SaveWritesTwoBitsEachAndLoadReadsThemBack)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zTask& t = Task(0x801, true, eTS_Unavailable);
    zMission& m = Mission(0x811, {}, {0x899});
    SetupScene();
    // Written straight into the objects, without events, so no re-evaluation changes the states
    // before they are saved.
    t.completionStatus = eTCS_Completed;
    m.missionStatus = eMS_Completed;

    xSerial s;
    t.Save(&s);
    // wbit counts the bits written so far: 2 after the task, 4 after the mission.
    EXPECT_EQ(s.wbit, 2);
    m.Save(&s);
    EXPECT_EQ(s.wbit, 4);

    // Every saved value is overwritten with a different one, so the checks below can only pass
    // through Load.
    t.completionStatus = eTCS_Incomplete;
    t.available = eTS_Available;
    m.missionStatus = eMS_Locked;
    // The stream has no markers between objects, so loading must follow the order of saving: first
    // the task, then the mission.
    t.Load(&s);
    m.Load(&s);
    EXPECT_EQ(t.available, eTS_Unavailable);
    EXPECT_EQ(t.completionStatus, eTCS_Completed);
    EXPECT_EQ(m.missionStatus, eMS_Completed);

    // The one 2-bit value no status has loads as unlocked after a report.
    xSerial bad;
    // Two set bits give the value 3, whichever of them is read first.
    bad.Write_b1(1);
    bad.Write_b1(1);
    const std::string out = Printed([&] { m.Load(&bad); });
    EXPECT_NE(out.find("Unknown missionStatus when loading"), std::string::npos) << out;
    EXPECT_EQ(m.missionStatus, eMS_Unlocked);
}

#ifdef X_DEBUG
TEST_F(MissionTest, StatusTextsAndTheDump)
{
    zTask& req = Task(0x801, true);
    zTask& bonus = Task(0x802, false, eTS_Unavailable);
    // Has neither tasks nor required missions, so it completes during SetupScene. That is why the
    // dump shows it as Completed although its asset says locked.
    Mission(0x810, {});
    zMission& m = Mission(0x811, {0x801, 0x802}, {0x810}, eMS_Unlocked);
    SetupScene();
    EXPECT_STREQ(req.GetTxtRequired(), "Required");
    EXPECT_STREQ(bonus.GetTxtRequired(), "Bonus");
    EXPECT_STREQ(bonus.GetTxtTaskAvailable(), "Unavailable");
    EXPECT_STREQ(req.GetTxtTaskStatus(), "Incomplete");
    EXPECT_STREQ(m.GetTxtMissionStatus(), "Unlocked");

    const std::string out = Printed([] { zMission::DumpLog(); });
    const std::string n0 = zSceneGetName(missions[0].id);
    const std::string n1 = zSceneGetName(m.id);
    // The dump lists missions in scene order, each with its required missions and their status in
    // brackets, then one line per task: name, completion, availability, and Required or Bonus. The
    // search allows other output around this text but none inside it.
    const std::string want = " MISSION STATUS DUMP\n-=-=-=-=-=-=-=-=-=-=-\n"
                             "\n" +
                             n0 +
                             ": Completed\nNo required missions.\nTasks:\nNo tasks.\n"
                             "\n" +
                             n1 + ": Unlocked\nRequired Mission: " + n0 +
                             " (Completed)\nTasks:\n"
                             "     " +
                             zSceneGetName(req.id) +
                             ", Incomplete, Available, Required\n"
                             "     " +
                             zSceneGetName(bonus.id) + ", Incomplete, Unavailable, Bonus\n";
    EXPECT_NE(out.find(want), std::string::npos) << out;
}
#endif

TEST_F(MissionTest, AWrongVersionIsReportedAndTheObjectBuiltAnyway)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    zTaskAsset a = {};
    a.head.base = Head(0x801, eBaseTypeTask);
    a.head.type = xStrHash("logic:Task");
    a.head.version = 1;
    a.required = 1;
    AssetBytes bytes = AssetBytes::Make(a, std::vector<u8>{}, {});
    zTask t = {};
    // The version error is only reported: the object still gets its asset pointer and id.
    const std::string out = Printed([&] { zTask::Init(&t, bytes.As<xDynAsset>(), (u32)sizeof(zTaskAsset)); });
    EXPECT_NE(out.find("logic:Task"), std::string::npos) << out;
    EXPECT_NE(out.find("Wrong version: 1 (expected 2).  Get latest and repack."), std::string::npos) << out;
    EXPECT_EQ(t.asset, bytes.As<zTaskAsset>());
    EXPECT_EQ(t.id, 0x801u);

    // A short asset gives the object without its record: nothing past the
    // asset is read.
    zTask shortTask = {};
    // The bytes are the same as before; only the stated size is 4 too small, 92 - 4 = 88. The
    // asset says required = 1, so IsRequired returning false shows that the record is not
    // consulted.
    const std::string out2 =
        Printed([&] { zTask::Init(&shortTask, bytes.As<xDynAsset>(), (u32)sizeof(zTaskAsset) - 4); });
    EXPECT_NE(out2.find("Wrong asset size: 88 (expected 92)"), std::string::npos) << out2;
    EXPECT_EQ(shortTask.asset, nullptr);
    EXPECT_EQ(shortTask.id, 0x801u);
    EXPECT_FALSE(shortTask.IsRequired());
}

// Every event of the task's and the mission's tables in turn: the task's
// completion, the mission's status and the self-sent events after each.
TEST_F(MissionTest, EventTable)
{
    // m needs mission r, which stays unlocked while its task is open, so a
    // locked m stays locked.
    zTask& t = Task(0x801, true);
    Task(0x802, true);
    Mission(0x812, {0x802}, {}, eMS_Unlocked);
    zMission& m = Mission(0x811, {0x801}, {0x812}, eMS_Unlocked);
    SetupScene();
    Seen();
    // One event and the state expected after it. Both objects are checked in every row, so a side
    // effect on the other one shows up as well.
    struct Row
    {
        xBase* to;
        u32 event;
        s32 task;
        s32 mission;
        std::vector<std::pair<u32, u32>> seen;
    };
    // The rows build on each other and cannot be reordered freely. Failing the task leaves the
    // mission completed, but after a lock the unlock gives eMS_Unlocked, because the task is now
    // incomplete; the later completion then completes the mission a second time.
    const Row rows[] = {
        {&t,
         eEventTaskComplete,
         eTCS_Completed,
         eMS_Completed,
         {{0x801, eEventTaskWasCompleted}, {0x811, eEventMissionWasCompleted}}},
        {&t, eEventTaskFail, eTCS_Incomplete, eMS_Completed, {{0x801, eEventTaskWasFailed}}},
        {&t, eEventReset, eTCS_Incomplete, eMS_Completed, {}},
        {&m, eEventMissionLock, eTCS_Incomplete, eMS_Locked, {}},
        {&m, eEventMissionUnlock, eTCS_Incomplete, eMS_Unlocked, {}},
        {&m, eEventReset, eTCS_Incomplete, eMS_Unlocked, {}},
        {&t,
         eEventTaskComplete,
         eTCS_Completed,
         eMS_Completed,
         {{0x801, eEventTaskWasCompleted}, {0x811, eEventMissionWasCompleted}}},
        {&t, eEventOn, eTCS_Completed, eMS_Completed, {}}, // not theirs: ignored
        {&m, eEventOn, eTCS_Completed, eMS_Completed, {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.event);
        // Captures the log lines and the result is dropped; only states and deliveries count here.
        Printed([&] { zEntEvent(r.to, r.event); });
        EXPECT_EQ(t.completionStatus, r.task);
        EXPECT_EQ(m.missionStatus, r.mission);
        EXPECT_EQ(Seen(), r.seen);
    }
}
