#ifndef ZMISSION_H
#define ZMISSION_H

// Missions and tasks: the level's goal bookkeeping. A task is one goal that
// level logic completes or fails by event; it is required or a bonus, and
// completing it can activate a checkpoint. A mission groups up to 16 tasks
// and depends on up to 4 other missions: it unlocks when those missions are
// completed and completes when its required tasks are available and
// completed. Every change re-evaluates all tasks and missions of the scene
// until nothing changes; each transition is announced by an event the
// object sends itself, so that its links can react.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;
class zCheckpoint;

enum ezTaskAvailability : s32
{
    eTS_Unavailable = 0,
    eTS_Available = 1
};

enum ezTaskCompletionStatus : s32
{
    eTCS_Incomplete = 0,
    eTCS_Completed = 1
};

enum ezMissionStatus : s32
{
    eMS_Locked = 0,
    eMS_Unlocked = 1,
    eMS_Completed = 2
};

constexpr s32 k_ZTASK_MAX_REQUIRED = 16;
constexpr s32 k_ZMISSION_MAX_REQUIRED = 4;
constexpr s32 k_ZMISSION_MAX_TASKS = 16;

// The task asset (dynamic type "logic:Task", 92 bytes before its links).
struct zTaskAsset
{
    static constexpr u16 VERSION = 2;

    xDynAsset head;
    u32 checkpointID; // checkpoint activated on completion, 0 for none
    u8 required;      // non-zero: required for the mission; 0: a bonus task
    u8 pad[3];
    s32 initialAvailability;                // ezTaskAvailability
    u32 requiredTask[k_ZTASK_MAX_REQUIRED]; // carried, not read

    static const char* type_name() { return "logic:Task"; }
};
static_assert(std::is_standard_layout_v<zTaskAsset> && sizeof(zTaskAsset) == 92);
static_assert(offsetof(zTaskAsset, checkpointID) == 16 && offsetof(zTaskAsset, required) == 20);
static_assert(offsetof(zTaskAsset, initialAvailability) == 24 && offsetof(zTaskAsset, requiredTask) == 28);

// The mission asset (dynamic type "logic:Mission", 108 bytes before its
// links).
struct zMissionAsset
{
    static constexpr u16 VERSION = 2;

    xDynAsset head;
    u32 requiredMission[k_ZMISSION_MAX_REQUIRED];
    s32 initialLockStatus; // ezMissionStatus
    u8 onceOnly;           // carried, not read
    u8 loadInSlot;         // carried, not read
    u8 pad[2];
    u32 task[k_ZMISSION_MAX_TASKS];
    u32 externalLoadID; // carried, not read

    static const char* type_name() { return "logic:Mission"; }
};
static_assert(std::is_standard_layout_v<zMissionAsset> && sizeof(zMissionAsset) == 108);
static_assert(offsetof(zMissionAsset, requiredMission) == 16 && offsetof(zMissionAsset, initialLockStatus) == 32);
static_assert(offsetof(zMissionAsset, onceOnly) == 36 && offsetof(zMissionAsset, loadInSlot) == 37);
static_assert(offsetof(zMissionAsset, task) == 40 && offsetof(zMissionAsset, externalLoadID) == 104);

class zTask : public xBase
{
public:
    // The dynamic type's loader: (record, asset, asset size).
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    // Scene set-up of the task `b`.
    static void Setup(xBase* b);
    static s32 EventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                       u32 toParamWidgetID);

    // Resolves the checkpoint; availability and completion from the asset.
    void Setup();
    void Reset();
    s32 HandleEvent(xBase* from, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
    void Fail();
    void Complete();
    // A completed task that is unavailable becomes available.
    void TestForAvailability();
    void OnChangeInConditions();
    // Availability, then completion, one bit each.
    void Save(xSerial* s);
    void Load(xSerial* s);

    bool IsRequired() const;
    const char* GetTxtTaskStatus() const;
    const char* GetTxtTaskAvailable() const;
    const char* GetTxtRequired() const;

    zTaskAsset* asset;
    zCheckpoint* checkpoint;
    ezTaskAvailability available;
    ezTaskCompletionStatus completionStatus;
};

class zMission : public xBase
{
public:
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    // Scene set-up of the mission `b`.
    static void Setup(xBase* b);
    static s32 EventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                       u32 toParamWidgetID);
    // Re-evaluates every task, then every mission, of the scene until a
    // pass changes nothing.
    static void OnChangeInMissionConditions();
#ifdef X_DEBUG
    static void DumpLog();
#endif

    // Resolves the required missions and the tasks; status from the asset.
    void Setup();
    void Reset();
    s32 HandleEvent(xBase* from, u32 toEvent, const f32* toParam, xBase* toParamWidget, u32 toParamWidgetID);
    void Unlock();
    void Lock();
    void TestForUnlocking();
    void TestForCompletion();
    void OnChangeInConditions();
    // The status in 2 bits.
    void Save(xSerial* s);
    void Load(xSerial* s);

    const char* GetTxtMissionStatus() const;

    zMissionAsset* asset;
    zMission* requiredMission[k_ZMISSION_MAX_REQUIRED];
    zTask* missionTask[k_ZMISSION_MAX_TASKS];
    ezMissionStatus missionStatus;

    // Set by any availability, unlock or completion change during a pass.
    static bool sConditionMadeChange;
    // Development log switch.
    static bool sDebugOutput;
};

#ifdef X_DEBUG
// The "Log!" button of the missions' status tweak.
void zMissionDumpALog();
#endif

// Registers the byte-order layouts of the task and mission assets with the
// package reader.
void zMissionRegisterSchemas();

#endif
