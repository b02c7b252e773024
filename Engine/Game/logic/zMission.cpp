/*
 * Keeps the state of a scene's tasks and missions and moves it on by events. Init ties a record to
 * its asset, Setup turns asset ids into pointers, and EventCB hands events to HandleEvent.
 * Completing or failing a task, like locking or unlocking a mission, ends in
 * OnChangeInMissionConditions, which repeats passes over the tasks and then the missions while the
 * shared sConditionMadeChange flag reports a change. Save and Load move the state as single bits
 * in the same order.
 */
#include "zMission.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xSerial.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zCheckpoint.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"

bool zMission::sConditionMadeChange = false;
bool zMission::sDebugOutput = true;

namespace
{
// The steps start behind the 16-byte head: the checkpoint id, then `required` with its padding,
// then 17 words for the initial availability and 16 task ids. That is 4 + 4 + 68 = 76 bytes, which
// with the head makes the struct's 92, so a change to the struct needs a matching change here.
const xPKRSchemaStep s_taskSchema[] = {xPKRS_U32(1), xPKRS_U8(4), xPKRS_U32(17), xPKRS_Links(), xPKRS_End()};
// Five words cover the four required missions and the lock status; the last 17 cover the 16 tasks
// and externalLoadID. 16 + 20 + 4 + 68 = 108 bytes.
const xPKRSchemaStep s_missionSchema[] = {xPKRS_U32(5), xPKRS_U8(4), xPKRS_U32(17), xPKRS_Links(), xPKRS_End()};

// Log lines of the development build, while the switch is on.
void TaskLog([[maybe_unused]] xBase* b, [[maybe_unused]] const char* text)
{
#ifdef X_DEBUG
    if (zMission::sDebugOutput)
    {
        OSReport("TASK LOG: (%s) %s\n", zSceneGetName(b), text);
    }
#endif
}

void MissionLog([[maybe_unused]] xBase* b, [[maybe_unused]] const char* text)
{
#ifdef X_DEBUG
    if (zMission::sDebugOutput)
    {
        OSReport("MISSION LOG: (%s) %s\n", zSceneGetName(b), text);
    }
#endif
}

// Unlike the log lines, warnings are printed in every build and whatever sDebugOutput says.
void MissionWarning(xBase* b, const char* text)
{
    OSReport("MISSION WARNING: (%s) %s\n", zSceneGetName(b), text);
}

// An object of the scene of the given kind; any other object under the id
// is not one.
xBase* FindOfType(u32 id, u8 baseType)
{
    if (id == 0)
    {
        return nullptr;
    }
    xBase* b = zSceneFindObject(id);
    // The kind check is what makes the callers' static_cast to zCheckpoint, zMission or zTask
    // valid.
    return (b && b->baseType == baseType) ? b : nullptr;
}

// The loader's common part: the checks, the head, the links behind the
// fixed part. Null when the asset does not hold the whole record.
template <class Asset, class Obj>
Asset* InitHead(Obj* obj, xDynAsset* asset, u32 assetSize)
{
    const bool whole = xDynAssetCheck<Asset>(asset, assetSize);
    if (!whole)
    {
        // A short asset: the object exists with its head only.
        if (assetSize >= sizeof(xDynAsset))
        {
            xBaseInit(obj, &asset->base);
            // The links would sit behind a fixed part that is not whole here, so the object must
            // not report any. A 60-byte task asset, for example, holds the 16-byte head but not
            // the 92-byte record.
            obj->linkCount = 0;
        }
        obj->baseFlags |= k_XBASE_SAVED;
        // The null ends up in the object's `asset` member, so code reading that member must test
        // it first, as Setup and IsRequired do. Such a task starts unavailable and counts as a
        // bonus.
        return nullptr;
    }
    xBaseInit(obj, &asset->base);
    obj->baseFlags |= k_XBASE_SAVED;
    obj->link = xBaseAssetLinks(asset, sizeof(Asset));
    return reinterpret_cast<Asset*>(asset);
}

xBase* TaskAvailabilityCB(xBase* b, zScene*, void*)
{
    static_cast<zTask*>(b)->TestForAvailability();
    return b;
}

xBase* MissionConditionsCB(xBase* b, zScene*, void*)
{
    static_cast<zMission*>(b)->OnChangeInConditions();
    return b;
}

#ifdef X_DEBUG
void DumpLogCB(const tweak_info&)
{
    zMission::DumpLog();
}

const tweak_callback s_dumpCallback = tweak_callback::create(DumpLogCB);

xBase* DumpMissionCB(xBase* b, zScene*, void*)
{
    zMission* m = static_cast<zMission*>(b);
    OSReport("\n%s: %s\n", zSceneGetName(m), m->GetTxtMissionStatus());
    bool any = false;
    for (zMission* r : m->requiredMission)
    {
        if (r)
        {
            OSReport("Required Mission: %s (%s)\n", zSceneGetName(r), r->GetTxtMissionStatus());
            any = true;
        }
    }
    if (!any)
    {
        OSReport("No required missions.\n");
    }
    OSReport("Tasks:\n");
    any = false;
    for (zTask* t : m->missionTask)
    {
        if (t)
        {
            OSReport("     %s, %s, %s, %s\n", zSceneGetName(t), t->GetTxtTaskStatus(), t->GetTxtTaskAvailable(),
                     t->GetTxtRequired());
            any = true;
        }
    }
    if (!any)
    {
        OSReport("No tasks.\n");
    }
    return b;
}
#endif
} // namespace

// ---- Tasks.

void zTask::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zTask* t = static_cast<zTask*>(record);
    xASSERT(t);
    xASSERT(asset);
    if (!t || !asset)
    {
        return;
    }
    t->asset = InitHead<zTaskAsset>(t, asset, assetSize);
    t->eventFunc = EventCB;
    // The checkpoint is looked up in Setup; until then Complete finds null and skips it.
    t->checkpoint = nullptr;
    t->available = eTS_Unavailable;
    t->completionStatus = eTCS_Incomplete;
}

void zTask::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The pointer goes down to zTask* before it becomes void*, because the other overload casts
    // the void* straight back to zTask*.
    Init(static_cast<void*>(static_cast<zTask*>(&b)), &asset, (u32)assetSize);
}

void zTask::Setup(xBase* b)
{
    xASSERT(b);
    if (b && b->baseType == eBaseTypeTask)
    {
        static_cast<zTask*>(b)->Setup();
    }
}

s32 zTask::EventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID)
{
    xASSERT(to);
    if (!to || to->baseType != eBaseTypeTask)
    {
        return 1;
    }
    return static_cast<zTask*>(to)->HandleEvent(from, toEvent, toParam, toParamWidget, toParamWidgetID);
}

void zTask::Setup()
{
    checkpoint = asset ? static_cast<zCheckpoint*>(FindOfType(asset->checkpointID, eBaseTypeCheckpoint)) : nullptr;
    // Any non-zero asset value counts as available, so 5 gives eTS_Available just as 1 does.
    available = (asset && asset->initialAvailability != eTS_Unavailable) ? eTS_Available : eTS_Unavailable;
    completionStatus = eTCS_Incomplete;
    baseFlags |= k_XBASE_SAVED;
}

void zTask::Reset()
{
}

s32 zTask::HandleEvent(xBase*, u32 toEvent, const f32*, xBase*, u32)
{
    switch (toEvent)
    {
    case eEventReset:
        TaskLog(this, "Reset event");
        Reset();
        break;
    case eEventTaskFail:
        TaskLog(this, "Fail event");
        Fail();
        break;
    case eEventTaskComplete:
        TaskLog(this, "Complete event");
        Complete();
        break;
    default:
        break;
    }
    return 1;
}

void zTask::Fail()
{
    TaskLog(this, "Fail, setting as incomplete");
    // Availability is left alone. A mission that has already completed stays completed too, since
    // TestForCompletion acts on unlocked missions only.
    completionStatus = eTCS_Incomplete;
    zEntEvent(this, eEventTaskWasFailed);
    zMission::OnChangeInMissionConditions();
}

void zTask::Complete()
{
    TaskLog(this, "Complete, setting as complete");
    // The status is set before the checkpoint and the event, so whatever they set off sees the
    // task as done. An unavailable task can be completed as well; the re-evaluation at the end
    // then makes it available.
    completionStatus = eTCS_Completed;
    if (checkpoint)
    {
        checkpoint->Activate();
    }
    zEntEvent(this, eEventTaskWasCompleted);
    zMission::OnChangeInMissionConditions();
}

void zTask::TestForAvailability()
{
    if (completionStatus == eTCS_Completed && available == eTS_Unavailable)
    {
        TaskLog(this, "Forcing task to be made available as it is complete");
        available = eTS_Available;
        // Asks OnChangeInMissionConditions for another pass. The task is available by now, so that
        // pass finds nothing to do here and the loop can end.
        zMission::sConditionMadeChange = true;
        zEntEvent(this, eEventTaskWasMadeAvailable);
    }
}

void zTask::OnChangeInConditions()
{
    TestForAvailability();
}

void zTask::Save(xSerial* s)
{
    xASSERT(s);
    if (!s)
    {
        return;
    }
    s->Write_b1(available != eTS_Unavailable ? 1 : 0);
    s->Write_b1(completionStatus != eTCS_Incomplete ? 1 : 0);
}

void zTask::Load(xSerial* s)
{
    xASSERT(s);
    if (!s)
    {
        return;
    }
    s32 bit = 0;
    s->Read_b1(&bit);
    // The state is put back directly: no event is sent, no checkpoint activated and no mission
    // re-evaluated.
    available = bit ? eTS_Available : eTS_Unavailable;
    bit = 0;
    s->Read_b1(&bit);
    completionStatus = bit ? eTCS_Completed : eTCS_Incomplete;
}

bool zTask::IsRequired() const
{
    return asset && asset->required != 0;
}

const char* zTask::GetTxtTaskStatus() const
{
    return completionStatus == eTCS_Completed ? "Completed" : "Incomplete";
}

const char* zTask::GetTxtTaskAvailable() const
{
    return available == eTS_Available ? "Available" : "Unavailable";
}

const char* zTask::GetTxtRequired() const
{
    return IsRequired() ? "Required" : "Bonus";
}

// ---- Missions.

void zMission::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMission* m = static_cast<zMission*>(record);
    xASSERT(m);
    xASSERT(asset);
    if (!m || !asset)
    {
        return;
    }
    m->asset = InitHead<zMissionAsset>(m, asset, assetSize);
    m->eventFunc = EventCB;
    for (zMission*& r : m->requiredMission)
    {
        r = nullptr;
    }
    for (zTask*& t : m->missionTask)
    {
        t = nullptr;
    }
    m->missionStatus = eMS_Locked;
#ifdef X_DEBUG
    // Init runs for each mission record, but the tweak must be added only once, so the flag is
    // static.
    static bool tweakAdded = false;
    if (!tweakAdded)
    {
        tweakAdded = true;
        xDebugAddTweak("Missions|Current Status", "Log!", &s_dumpCallback, nullptr, 0);
    }
#endif
}

void zMission::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    Init(static_cast<void*>(static_cast<zMission*>(&b)), &asset, (u32)assetSize);
}

void zMission::Setup(xBase* b)
{
    xASSERT(b);
    if (b && b->baseType == eBaseTypeMission)
    {
        static_cast<zMission*>(b)->Setup();
    }
}

s32 zMission::EventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                      u32 toParamWidgetID)
{
    xASSERT(to);
    if (!to || to->baseType != eBaseTypeMission)
    {
        return 1;
    }
    return static_cast<zMission*>(to)->HandleEvent(from, toEvent, toParam, toParamWidget, toParamWidgetID);
}

// Tasks settle first because a mission's completion test reads their availability. Missions can
// need several passes, as one completing may unlock another visited earlier. Say A requires B, A
// is visited first and B's tasks are done: pass one leaves A locked and completes B, pass two
// unlocks A, and a later pass that changes nothing ends the loop.
void zMission::OnChangeInMissionConditions()
{
    do
    {
        // Cleared before each pass, so that the value tested afterwards speaks for this pass and
        // not for an earlier one.
        sConditionMadeChange = false;
        zSceneForAllBase(TaskAvailabilityCB, eBaseTypeTask, nullptr);
    } while (sConditionMadeChange);
    do
    {
        sConditionMadeChange = false;
        zSceneForAllBase(MissionConditionsCB, eBaseTypeMission, nullptr);
    } while (sConditionMadeChange);
}

#ifdef X_DEBUG
void zMission::DumpLog()
{
    OSReport(" MISSION STATUS DUMP\n-=-=-=-=-=-=-=-=-=-=-\n");
    zSceneForAllBase(DumpMissionCB, eBaseTypeMission, nullptr);
}

void zMissionDumpALog()
{
    zMission::DumpLog();
}
#endif

void zMission::Setup()
{
    for (s32 i = 0; i < k_ZMISSION_MAX_REQUIRED; i++)
    {
        // An id of 0, or one that does not name a mission, leaves null, and TestForUnlocking
        // treats a null entry as no condition.
        requiredMission[i] =
            asset ? static_cast<zMission*>(FindOfType(asset->requiredMission[i], eBaseTypeMission)) : nullptr;
    }
    for (s32 i = 0; i < k_ZMISSION_MAX_TASKS; i++)
    {
        missionTask[i] = asset ? static_cast<zTask*>(FindOfType(asset->task[i], eBaseTypeTask)) : nullptr;
    }
    // Setup only takes the starting status and evaluates nothing, so a locked mission without
    // requirements stays locked until the first re-evaluation.
    missionStatus = eMS_Locked;
    if (asset)
    {
        const s32 status = asset->initialLockStatus;
        // A status the game does not know counts as unlocked, as on load.
        missionStatus = status == eMS_Locked ? eMS_Locked : status == eMS_Completed ? eMS_Completed : eMS_Unlocked;
    }
    baseFlags |= k_XBASE_SAVED;
}

void zMission::Reset()
{
}

s32 zMission::HandleEvent(xBase*, u32 toEvent, const f32*, xBase*, u32)
{
    switch (toEvent)
    {
    case eEventReset:
        MissionLog(this, "Reset event");
        Reset();
        break;
    case eEventMissionUnlock:
        MissionLog(this, "Unlock event");
        Unlock();
        break;
    case eEventMissionLock:
        MissionLog(this, "Lock event");
        Lock();
        break;
    default:
        break;
    }
    return 1;
}

void zMission::Unlock()
{
    MissionLog(this, "zMission::Unlock");
    if (missionStatus == eMS_Unlocked)
    {
        MissionWarning(this, "Unlocking an already unlocked mission.");
    }
    // No unlock event takes a mission out of the completed status; a lock event does.
    if (missionStatus == eMS_Completed)
    {
        MissionWarning(this, "Unlocking an already completed mission, ignoring.");
    }
    else
    {
        missionStatus = eMS_Unlocked;
    }
    // Runs even when the status did not change. A mission whose required tasks are already done
    // completes during this call.
    OnChangeInMissionConditions();
}

void zMission::Lock()
{
    MissionLog(this, "zMission::Lock");
    if (missionStatus == eMS_Locked)
    {
        MissionWarning(this, "Locking an already locked mission.");
    }
    // The lock lasts only while some required mission is not completed. With all of them
    // completed, or none set, the re-evaluation below unlocks the mission again and sends
    // eEventMissionWasUnlocked.
    missionStatus = eMS_Locked;
    OnChangeInMissionConditions();
}

void zMission::TestForUnlocking()
{
    if (missionStatus != eMS_Locked)
    {
        return;
    }
    for (zMission* r : requiredMission)
    {
        if (r && r->missionStatus != eMS_Completed)
        {
            return;
        }
    }
    MissionLog(this, "Unlocking mission");
    // The status changes before the event goes out, so an evaluation set off by the event does not
    // find the mission locked and announce it a second time.
    missionStatus = eMS_Unlocked;
    sConditionMadeChange = true;
    zEntEvent(this, eEventMissionWasUnlocked);
}

void zMission::TestForCompletion()
{
    if (missionStatus != eMS_Unlocked)
    {
        return;
    }
    for (zTask* t : missionTask)
    {
        // Bonus tasks and empty slots do not hold a mission back, so one without required tasks
        // completes as soon as it is unlocked. A required task must be both available and
        // completed.
        if (t && t->IsRequired() && (t->available != eTS_Available || t->completionStatus != eTCS_Completed))
        {
            return;
        }
    }
    MissionLog(this, "Completing mission");
    missionStatus = eMS_Completed;
    sConditionMadeChange = true;
    zEntEvent(this, eEventMissionWasCompleted);
}

void zMission::OnChangeInConditions()
{
    // Unlocking is tested first, so that a mission can unlock and complete within a single pass.
    TestForUnlocking();
    TestForCompletion();
}

void zMission::Save(xSerial* s)
{
    xASSERT(s);
    if (!s)
    {
        return;
    }
    // The low bit is written first: eMS_Completed, 2, goes out as 0 and then 1, and Load must read
    // the bits in that order.
    const u32 status = (u32)missionStatus & 3u;
    s->Write_b1((s32)(status & 1u));
    s->Write_b1((s32)((status >> 1) & 1u));
}

void zMission::Load(xSerial* s)
{
    xASSERT(s);
    if (!s)
    {
        return;
    }
    s32 lo = 0;
    s32 hi = 0;
    s->Read_b1(&lo);
    s->Read_b1(&hi);
    // Rebuilds the number from the bits: 0 then 1 gives 2, eMS_Completed.
    const u32 status = (lo ? 1u : 0u) | (hi ? 2u : 0u);
    switch (status)
    {
    case 0:
        missionStatus = eMS_Locked;
        break;
    case 1:
        missionStatus = eMS_Unlocked;
        break;
    case 2:
        missionStatus = eMS_Completed;
        break;
    default:
        // Only 3, both bits set, gets here, as no status has that value.
        xASSERT(!"Unknown missionStatus when loading");
        missionStatus = eMS_Unlocked;
        break;
    }
}

const char* zMission::GetTxtMissionStatus() const
{
    switch (missionStatus)
    {
    case eMS_Locked:
        return "Locked";
    case eMS_Unlocked:
        return "Unlocked";
    case eMS_Completed:
        return "Completed";
    default:
        return "";
    }
}

void zMissionRegisterSchemas()
{
    // The layouts are registered under the hash of the dynamic type's name, so type_name() must
    // match the name the assets carry.
    xPKRSchemaRegisterDyn(xStrHash(zTaskAsset::type_name()), s_taskSchema);
    xPKRSchemaRegisterDyn(xStrHash(zMissionAsset::type_name()), s_missionSchema);
}
