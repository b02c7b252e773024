#ifndef ZHEISTMOVEMENTPATH_H
#define ZHEISTMOVEMENTPATH_H

// Heist movement paths: one leg a gang member can be sent along, a chain
// of move points from a starting to an ending point, with up to three
// other paths connected at each end. Level logic opens and closes them.
// The path manager keeps the scene's paths by construction order, the path
// selected for the next command, and draws the open paths as flat ribbons
// in the overview.

#include "RwIm3D.h"
#include "xBase.h"
#include "xDynAsset.h"

#include <cstddef>
#include <type_traits>

struct xMovePoint;
class zHeistMovementPathManager;

struct zHeistMovementPathAsset
{
    xDynAsset head;
    u32 startingPointId;
    u32 endingPointId;
    u32 connectStartPathIds[3]; // 0 for none
    u32 connectEndPathIds[3];
    u32 gangMemberDetectionPointId; // where a detected gang member is taken
    u32 enemyDetectionPointId;      // where the enemy that caught it goes

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "Heist_Path"; }
};
static_assert(std::is_standard_layout_v<zHeistMovementPathAsset> && sizeof(zHeistMovementPathAsset) == 56);
static_assert(offsetof(zHeistMovementPathAsset, startingPointId) == 16 &&
              offsetof(zHeistMovementPathAsset, endingPointId) == 20);
static_assert(offsetof(zHeistMovementPathAsset, connectStartPathIds) == 24 &&
              offsetof(zHeistMovementPathAsset, connectEndPathIds) == 36);
static_assert(offsetof(zHeistMovementPathAsset, gangMemberDetectionPointId) == 48 &&
              offsetof(zHeistMovementPathAsset, enemyDetectionPointId) == 52);

constexpr s32 k_HEIST_PATH_CONNECTIONS = 3;

enum zHeistPathState : u32
{
    eHeistPathOpen = 0,
    eHeistPathClosed = 1
};

class zHeistMovementPath : public xBase
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    // Null: an inert path that answers only to its id.
    explicit zHeistMovementPath(zHeistMovementPathAsset* a);

    void SceneEnter();
    // Counts and lists the chain; false (reported) for a path that cannot
    // be walked from its start to its end.
    bool ValidatePath();
    void StoreConnectingPathIndices();
    bool Traversible() const { return pathState == eHeistPathOpen; }
    s32 GetPathArrayIdx() const { return pathArrayIdx; }
    s32 GetNumPoints() const { return numPoints; }
    xMovePoint* GetMovePoint(s32 i) const;
    xMovePoint* GetGangMemberDetectionPoint() const { return gangMemberDetectionPoint; }
    xMovePoint* GetEnemyDetectionPoint() const { return enemyDetectionPoint; }
    bool ConnectedAtStart(s32 idx) const;
    bool ConnectedAtEnd(s32 idx) const;
    s32 GetDefaultPathSelectIdx(s32 atStart) const;
    s32 GetNextPathSelectIdx(s32 current, s32 atStart) const;
    s32 GetPrevPathSelectIdx(s32 current, s32 atStart) const;
    void RenderOverlay(s32 selectedIdx);

    zHeistMovementPathAsset* pathAsset = nullptr;
    s32 pathArrayIdx = -1;
    s32 numPoints = 0;
    xMovePoint* startingPoint = nullptr;
    xMovePoint* endingPoint = nullptr;
    xMovePoint* gangMemberDetectionPoint = nullptr;
    xMovePoint* enemyDetectionPoint = nullptr;
    xMovePoint** movePointChain = nullptr;
    RxObjSpace3DVertex* vertexArray = nullptr;
    s32 connectStartPathArrayIdx[k_HEIST_PATH_CONNECTIONS] = {-1, -1, -1};
    s32 connectEndPathArrayIdx[k_HEIST_PATH_CONNECTIONS] = {-1, -1, -1};
    u32 pathState = eHeistPathOpen;

    static zHeistMovementPathManager* heistMovementPathManager;

private:
    const s32* Slots(s32 atStart) const { return atStart ? connectStartPathArrayIdx : connectEndPathArrayIdx; }
};

class zHeistMovementPathManager
{
public:
    void Init();
    void Exit();
    s32 AddToPathCount() { return pathCount++; }
    void RegisterPath(zHeistMovementPath* path);
    void InsertPath(zHeistMovementPath* path, s32 idx);
    zHeistMovementPath* GetPath(s32 idx) const;
    s32 GetSelectedPathIdx() const { return selectedPathIdx; }
    void SetDefaultPathSelect(s32 pathIdx, s32 atStart);
    void NextPathSelect(s32 pathIdx, s32 atStart);
    void PrevPathSelect(s32 pathIdx, s32 atStart);
    bool ValidSelectedPath() const;
    void RenderOverlays();

    s32 pathCount = 0;
    zHeistMovementPath** pathArray = nullptr;
    s32 selectedPathIdx = 0;

private:
    void StepSelect(s32 pathIdx, s32 atStart, bool next);
};

#endif
