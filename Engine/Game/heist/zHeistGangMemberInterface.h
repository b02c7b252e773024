#ifndef ZHEISTGANGMEMBERINTERFACE_H
#define ZHEISTGANGMEMBERINTERFACE_H

// Heist gang members: each interface binds one entity of the level to
// heist planning. It knows the path the gang member is on and at which
// end it stands, walks it along a commanded path, pauses and resumes it,
// takes it to the path's detection point when a guard catches it, and
// brings it back to the end it came from when a distraction frees it. The
// manager keeps the gang, the lookout's selection and the path manager.

#include "xBase.h"
#include "xDynAsset.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct xVec3;
class zHeistLookoutPoint;
class zHeistMovementPath;
class zHeistMovementPathManager;
class zHeistGangMemberInterfaceManager;

struct zHeistGangMemberInterfaceAsset
{
    xDynAsset head;
    u32 gangMemberId;   // the gang member entity
    u32 startingPathId; // 0 for none
    f32 speed;          // units a second

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Gang_Member_Interface"; }
};
static_assert(std::is_standard_layout_v<zHeistGangMemberInterfaceAsset> &&
              sizeof(zHeistGangMemberInterfaceAsset) == 28);
static_assert(offsetof(zHeistGangMemberInterfaceAsset, gangMemberId) == 16 &&
              offsetof(zHeistGangMemberInterfaceAsset, startingPathId) == 20 &&
              offsetof(zHeistGangMemberInterfaceAsset, speed) == 24);

enum zHeistNavDirection : s32
{
    eHeistNavForward = 0,
    eHeistNavBackward = 1,
    eHeistNavUnset = 2
};

struct zHeistGangMemberPrototypeNavData
{
    s32 currentMovePointIdx = 0;
    s32 direction = eHeistNavUnset;

    void Reset()
    {
        currentMovePointIdx = 0;
        direction = eHeistNavUnset;
    }
    // The index one step on in the walking direction.
    s32 GetNextIdx() const;
};

enum zHeistGangMemberAction : s32
{
    eHeistGangWalking = 0,
    eHeistGangPaused = 1,
    eHeistGangStopped = 2,
    eHeistGangDetected = 3,
    eHeistGangCaught = 4,
    eHeistGangFreed = 5,
    eHeistGangIdle = 6
};

class zHeistGangMemberInterface : public xBase
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    // Null: an inert interface that answers only to its id.
    explicit zHeistGangMemberInterface(zHeistGangMemberInterfaceAsset* a);

    s32 HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget);
    void SceneEnter();
    void Update(f32 dt);
    void RenderOverlay(s32 selectedIdx);
    void GetLocation(xVec3* out) const;
    bool GetOn() const { return on != 0; }
    bool GetAtStart() const { return atStart != 0; }
    s32 GetCurrentPathIdx() const { return currPathIdx; }
    s32 GetCurrentAction() const { return actionType; }
    s32 GetInterfaceArrayIdx() const { return interfaceArrayIdx; }

    s32 interfaceArrayIdx = -1;
    zHeistGangMemberInterfaceAsset* gangMemberAsset = nullptr;
    xEnt* gangMember = nullptr;
    s32 currPathIdx = -1;
    zHeistGangMemberPrototypeNavData navData;
    s32 actionType = eHeistGangIdle;
    xBase* actionObject = nullptr;
    zHeistMovementPath* lastPath = nullptr;
    u32 atStart : 1 = 1;
    u32 on : 1 = 1;
    u32 pad : 30 = 0;

    static zHeistGangMemberInterfaceManager* gangMemberInterfaceManager;

private:
    void StartPath(zHeistMovementPath* path, const f32* params);
    // One step of at most speed x dt toward `target`; true when within
    // reach of it (nothing moves then).
    bool WalkTo(const xVec3& target, f32 dt, bool face);
};

class zHeistGangMemberInterfaceManager
{
public:
    void Init();
    void Exit();
    s32 AddToInterfaceCount() { return gangMemberInterfaceCount++; }
    void RegisterInterface(zHeistGangMemberInterface* gm);
    void InsertInterface(zHeistGangMemberInterface* gm, s32 idx);
    zHeistGangMemberInterface* GetInterface(s32 idx) const;
    s32 GetInterfaceCount() const { return gangMemberInterfaceCount; }
    void Update(f32 dt);
    void RenderOverlays();
    void ResetSelection(zHeistLookoutPoint* lookout);
    void PlayerSelectNextGangMember(zHeistLookoutPoint* lookout);
    void PlayerSelectPrevGangMember(zHeistLookoutPoint* lookout);
    void PlayerSelectNextPath();
    void PlayerSelectPrevPath();
    void ExecuteCommand();
    bool ValidSelectedGangMember(zHeistLookoutPoint* lookout) const;
    void CheckSelectedPath();
    // Whether the gang has anyone to select (the array exists only after
    // the first registration).
    bool HasGang() const { return interfaceArray != nullptr && gangMemberInterfaceCount > 0; }

    s32 gangMemberInterfaceCount = 0;
    zHeistGangMemberInterface** interfaceArray = nullptr;
    zHeistMovementPathManager* heistMovementPathManager = nullptr;
    s32 selectedGangMemberIdx = 0;

private:
    bool ValidGangMember(s32 idx, zHeistLookoutPoint* lookout) const;
    void StepSelect(zHeistLookoutPoint* lookout, s32 step);
};

#endif
