/*
 * Turns heist path assets into walkable chains of move points and keeps one path selected for the
 * player. Each valid asset takes an index from the manager when its object is constructed. On
 * scene entry the path checks and lists its chain, enters itself in the manager's array at that
 * index and translates its connected ids into such indices. Selection then works on indices alone:
 * the manager steps through a path's candidates until it meets an open one. All paths have to be
 * constructed before the first one enters the scene, because the array is sized by the count at
 * that moment.
 */
#include "zHeistMovementPath.h"

#include "RwRenderState.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xIM.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zHeistCommon.h"
#include "zHeistManager.h"

#include <cstdint>
#include <new>

// Null means that the heist managers do not exist yet; the path constructor tests this to decide
// whether to create them.
zHeistMovementPathManager* zHeistMovementPath::heistMovementPathManager = nullptr;

namespace
{
// Candidates of one end: the path itself, then its three connections.
constexpr s32 kCandidates = 1 + k_HEIST_PATH_CONNECTIONS;

// Null for a missing point or one without links, which is how a walk along the chain notices a
// dead end.
xMovePoint* FirstLink(const xMovePoint* p)
{
    return (p != nullptr && p->nodes != nullptr && xMovePointGetNumPoints(p) > 0) ? p->nodes[0] : nullptr;
}
} // namespace

void zHeistMovementPath::Init(void* record, xDynAsset* asset, u32 size)
{
    // A rejected asset still leaves a constructed object with its id and type in the record. Its
    // pathAsset stays null, so EventCB ignores it, and its index stays -1, so it never enters the
    // array.
    if (!xDynAssetCheck<zHeistMovementPathAsset>(asset, size))
    {
        zHeistMovementPath* p = new (record) zHeistMovementPath(nullptr);
        p->id = asset != nullptr ? asset->base.id : 0;
        p->baseType = eBaseTypeHeistMovementPath;
        return;
    }
    new (record) zHeistMovementPath(reinterpret_cast<zHeistMovementPathAsset*>(asset));
}

zHeistMovementPath::zHeistMovementPath(zHeistMovementPathAsset* a) : pathAsset(a)
{
    eventFunc = EventCB;
    if (a == nullptr)
    {
        baseFlags = 0;
        linkCount = 0;
        link = nullptr;
        return;
    }
    xBaseInit(this, &a->head.base);
    // Type and handler are set after xBaseInit, so nothing it writes there can replace them.
    baseType = eBaseTypeHeistMovementPath;
    eventFunc = EventCB;
    // The links lie directly behind the asset in memory, hence the pointer just past its end.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;

    const char* name = zSceneGetName(id);
    // A missing point is reported but does not stop construction. Without a start or end the path
    // later fails ValidatePath; without a detection point the matching getter returns null.
    if (a->startingPointId == 0)
    {
        xFAIL("The heist path \"%s\" doesn't have a starting point entity specified", name);
    }
    else if ((startingPoint = zHeistFindMovePoint(a->startingPointId)) == nullptr)
    {
        xFAIL("The heist path \"%s\" can't find its starting point (ID=0x%08x)", name, a->startingPointId);
    }
    if (a->endingPointId == 0)
    {
        xFAIL("The heist path \"%s\" doesn't have a ending point entity specified", name);
    }
    else
    {
        endingPoint = zHeistFindMovePoint(a->endingPointId);
        xASSERTMSG(endingPoint, "endingPoint");
    }
    if (a->gangMemberDetectionPointId == 0)
    {
        xFAIL("The heist path \"%s\" doesn't have a gang member detection point entity specified", name);
    }
    else
    {
        gangMemberDetectionPoint = zHeistFindMovePoint(a->gangMemberDetectionPointId);
        xASSERTMSG(gangMemberDetectionPoint, "gangMemberDetectionPoint");
    }
    if (a->enemyDetectionPointId == 0)
    {
        xFAIL("The heist path \"%s\" doesn't have an enemy detection point entity specified", name);
    }
    else
    {
        enemyDetectionPoint = zHeistFindMovePoint(a->enemyDetectionPointId);
        xASSERTMSG(enemyDetectionPoint, "enemyDetectionPoint");
    }
    movePointChain = nullptr;
    numPoints = 0;
    pathState = eHeistPathOpen;
    if (heistMovementPathManager == nullptr)
    {
        zHeistManager::Create();
    }
    xASSERTMSG(heistMovementPathManager, "heistMovementPathManager");
    // The index is taken even if the path later fails validation, so indices follow construction
    // order and a failed path leaves its slot unfilled.
    pathArrayIdx = heistMovementPathManager != nullptr ? heistMovementPathManager->AddToPathCount() : -1;
}

s32 zHeistMovementPath::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "movementPath");
    if (to == nullptr || to->baseType != eBaseTypeHeistMovementPath)
    {
        xASSERTMSG(to == nullptr, "movementPath->baseType == eBaseTypeHeistMovementPath");
        return 1;
    }
    zHeistMovementPath* p = static_cast<zHeistMovementPath*>(to);
    // This guards SceneEnter too, which reads the connection ids through pathAsset.
    if (p->pathAsset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventSceneEnter:
        p->SceneEnter();
        break;
    case eEventOpenPath:
        p->pathState = eHeistPathOpen;
        break;
    case eEventClosePath:
        p->pathState = eHeistPathClosed;
        break;
    default:
        break;
    }
    return 1;
}

void zHeistMovementPath::SceneEnter()
{
    if (heistMovementPathManager != nullptr)
    {
        heistMovementPathManager->RegisterPath(this);
    }
    // Indices are handed out in the constructors, so a connected path can be resolved here even if
    // it has not entered the scene itself yet.
    StoreConnectingPathIndices();
}

// Walks the chain twice: once to count and check it, then, with arrays of the right size, to list
// it. Until the count is known numPoints stays 0, so a path rejected on the way has no points to
// offer.
bool zHeistMovementPath::ValidatePath()
{
    const char* name = zSceneGetName(id);
    if (startingPoint == nullptr || endingPoint == nullptr)
    {
        // Reported when the path was made.
        return false;
    }
    if (startingPoint == endingPoint)
    {
        xFAIL("Invalid heist path in %s, starting and ending points are the same", name);
        return false;
    }
    // No chain through distinct points is longer than the scene's move
    // points; a walk that gets longer circles without reaching the end.
    const s32 limit = zHeistMovePointLimit();
    // The starting point counts as the first. A chain A, B, C that ends at C gives 3 points and 6
    // ribbon vertices.
    s32 count = 1;
    for (const xMovePoint* p = startingPoint; p != endingPoint;)
    {
        xMovePoint* next = FirstLink(p);
        if (next == nullptr || count >= limit)
        {
            xFAIL("Invalid heist path in %s, path never reaches end point", name);
            return false;
        }
        // Reported without failing the path, since the walk follows the first link and ignores the
        // others.
        if (p->asset != nullptr && p->asset->numPoints > 1)
        {
            xFAIL("A movepoint in the chain associated with %s contains multiple linked movepoints.", name);
        }
        count++;
        // The start cannot be the end at this point, so coming back to it proves a circle before
        // the limit has to catch it.
        if (next == startingPoint)
        {
            xFAIL("Invalid heist path in %s, path loops back to start", name);
            return false;
        }
        p = next;
    }
    numPoints = count;
    movePointChain = zHeistNewArray<xMovePoint*>(numPoints);
    vertexArray = zHeistNewArray<RxObjSpace3DVertex>(2 * numPoints);
    if (movePointChain == nullptr || vertexArray == nullptr)
    {
        // GetMovePoint and RenderOverlay both test numPoints, so zero keeps them off a half-made
        // pair of arrays.
        numPoints = 0;
        return false;
    }
    xMovePoint* p = startingPoint;
    for (s32 i = 0; i < numPoints; i++)
    {
        movePointChain[i] = p;
        // The last pass keeps its point, so the walk does not follow a link that leads on from the
        // ending point.
        p = i + 1 < numPoints ? FirstLink(p) : p;
    }
    return true;
}

void zHeistMovementPath::StoreConnectingPathIndices()
{
    for (s32 i = 0; i < k_HEIST_PATH_CONNECTIONS; i++)
    {
        const auto index = [](u32 pathId) {
            if (pathId == 0)
            {
                return -1;
            }
            xBase* b = zHeistFindOfType(pathId, eBaseTypeHeistMovementPath);
            xASSERTMSG(b, "A heist path connects to something that is not a heist path (ID=0x%08x)", pathId);
            // An inert path has index -1 as well, so a connection to one reads like an empty slot.
            return b != nullptr ? static_cast<zHeistMovementPath*>(b)->pathArrayIdx : -1;
        };
        connectStartPathArrayIdx[i] = index(pathAsset->connectStartPathIds[i]);
        connectEndPathArrayIdx[i] = index(pathAsset->connectEndPathIds[i]);
    }
}

xMovePoint* zHeistMovementPath::GetMovePoint(s32 i) const
{
    return (movePointChain != nullptr && i >= 0 && i < numPoints) ? movePointChain[i] : nullptr;
}

bool zHeistMovementPath::ConnectedAtStart(s32 idx) const
{
    for (s32 s : connectStartPathArrayIdx)
    {
        // The test for idx >= 0 keeps -1 from matching an empty slot.
        if (s == idx && idx >= 0)
        {
            return true;
        }
    }
    return false;
}

bool zHeistMovementPath::ConnectedAtEnd(s32 idx) const
{
    for (s32 s : connectEndPathArrayIdx)
    {
        if (s == idx && idx >= 0)
        {
            return true;
        }
    }
    return false;
}

// Takes the first filled slot without asking whether that path is open: slots {-1, 4, 7} give 4.
// With no connection at all the path itself is the choice.
s32 zHeistMovementPath::GetDefaultPathSelectIdx(s32 atStart) const
{
    const s32* slots = Slots(atStart);
    for (s32 i = 0; i < k_HEIST_PATH_CONNECTIONS; i++)
    {
        if (slots[i] != -1)
        {
            return slots[i];
        }
    }
    return pathArrayIdx;
}

// The candidates form a ring of the path itself and then its filled slots in order. For path 2
// with slots {4, -1, 7} the steps are 2, 4, 7 and back to 2.
s32 zHeistMovementPath::GetNextPathSelectIdx(s32 current, s32 atStart) const
{
    const s32* slots = Slots(atStart);
    if (current == pathArrayIdx)
    {
        return GetDefaultPathSelectIdx(atStart);
    }
    for (s32 i = 0; i < k_HEIST_PATH_CONNECTIONS; i++)
    {
        if (slots[i] == current)
        {
            for (s32 k = i + 1; k < k_HEIST_PATH_CONNECTIONS; k++)
            {
                if (slots[k] != -1)
                {
                    return slots[k];
                }
            }
            return pathArrayIdx;
        }
    }
    // Reached when current is neither this path nor one of its connections, as after a switch to
    // the other end. Returning the path itself puts the caller back on the ring.
    xFAIL("0 &&\"Programming error, the code shouldn't be able to get here\"");
    return pathArrayIdx;
}

// The same ring in the other direction: path 2 with slots {4, -1, 7} goes 2, 7, 4 and back to 2.
s32 zHeistMovementPath::GetPrevPathSelectIdx(s32 current, s32 atStart) const
{
    const s32* slots = Slots(atStart);
    if (current == pathArrayIdx)
    {
        for (s32 k = k_HEIST_PATH_CONNECTIONS - 1; k >= 0; k--)
        {
            if (slots[k] != -1)
            {
                return slots[k];
            }
        }
        return pathArrayIdx;
    }
    for (s32 i = 0; i < k_HEIST_PATH_CONNECTIONS; i++)
    {
        if (slots[i] == current)
        {
            for (s32 k = i - 1; k >= 0; k--)
            {
                if (slots[k] != -1)
                {
                    return slots[k];
                }
            }
            return pathArrayIdx;
        }
    }
    xFAIL("0 &&\"Programming error, the code shouldn't be able to get here\"");
    return pathArrayIdx;
}

void zHeistMovementPath::RenderOverlay(s32 selectedIdx)
{
    // A ribbon needs two points, and the first point takes its direction from the second.
    if (movePointChain == nullptr || vertexArray == nullptr || numPoints < 2)
    {
        return;
    }
    const bool selected = selectedIdx == pathArrayIdx;
    const RwRGBA colour = selected ? RwRGBA{255, 255, 0, 255} : RwRGBA{0, 255, 0, 255};
    for (s32 i = 0; i < numPoints; i++)
    {
        const xVec3 p = zHeistPointPos(movePointChain[i]);
        // The segment that arrives here; for the first point the one that
        // leaves it.
        xVec3 d = i > 0 ? p : zHeistPointPos(movePointChain[1]);
        d -= i > 0 ? zHeistPointPos(movePointChain[i - 1]) : p;
        // Two points at the same place give no direction; the x axis stands in for it.
        d.safe_normalize(xVec3::m_UnitAxisX);
        xVec3 side;
        // The side vector is level and at right angles to the segment. For a segment along x the
        // two vertices lie 1 unit to either side in z; a steep segment gives a shorter side vector
        // and a narrower ribbon.
        xVec3Cross(&side, &xVec3::m_UnitAxisY, &d);
        // Each point adds its two edges in the same order, which is what lets the strip join
        // neighbouring pairs into quads.
        for (s32 k = 0; k < 2; k++)
        {
            RxObjSpace3DVertex& v = vertexArray[2 * i + k];
            const f32 s = k == 0 ? 1.0f : -1.0f;
            v.objVertex = {p.x + s * side.x, p.y + s * side.y, p.z + s * side.z};
            v.objNormal = {0.0f, 1.0f, 0.0f};
            v.color = colour;
            v.u = f32(k);
            v.v = f32(i);
        }
    }
    RwUInt32 src = 0;
    RwUInt32 dst = 0;
    // The two blend factors are read before they change and put back after the draw; the other
    // states keep the values set here.
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)0);
    // Source one and destination zero replace what is on the screen, so the ribbon is opaque.
    RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)rwBLENDONE);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)rwBLENDZERO);
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, (void*)1);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, (void*)1);
    xIMRenderLegacy(vertexArray, u32(2 * numPoints), nullptr, rwPRIMTYPETRISTRIP);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)src);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)dst);
}

// ---- the manager -------------------------------------------------------------------

void zHeistMovementPathManager::Init()
{
    pathCount = 0;
    // The array cannot be made yet, because the paths have still to count themselves.
    pathArray = nullptr;
    selectedPathIdx = 0;
    zHeistMovementPath::heistMovementPathManager = this;
}

void zHeistMovementPathManager::Exit()
{
    zHeistMovementPath::heistMovementPathManager = nullptr;
}

void zHeistMovementPathManager::RegisterPath(zHeistMovementPath* path)
{
    if (path == nullptr || !path->ValidatePath())
    {
        return;
    }
    // The first path to register allocates for every path counted so far. A path constructed after
    // this would get an index beyond the array.
    if (pathArray == nullptr)
    {
        pathArray = zHeistNewArray<zHeistMovementPath*>(pathCount);
    }
    InsertPath(path, path->pathArrayIdx);
}

void zHeistMovementPathManager::InsertPath(zHeistMovementPath* path, s32 idx)
{
    xASSERTMSG(pathArray, "pathArray");
    xASSERTMSG(idx < pathCount, "idx < pathCount");
    // The range is tested in the condition as well as in the asserts, so a path without an index
    // (-1) is not stored.
    if (pathArray != nullptr && idx >= 0 && idx < pathCount)
    {
        pathArray[idx] = path;
    }
}

zHeistMovementPath* zHeistMovementPathManager::GetPath(s32 idx) const
{
    return (pathArray != nullptr && idx >= 0 && idx < pathCount) ? pathArray[idx] : nullptr;
}

void zHeistMovementPathManager::SetDefaultPathSelect(s32 pathIdx, s32 atStart)
{
    // An unknown path leaves the selection as it was. The default may be a closed path;
    // ValidSelectedPath tells the caller so.
    if (const zHeistMovementPath* p = GetPath(pathIdx))
    {
        selectedPathIdx = p->GetDefaultPathSelectIdx(atStart);
    }
}

void zHeistMovementPathManager::NextPathSelect(s32 pathIdx, s32 atStart)
{
    StepSelect(pathIdx, atStart, true);
}

void zHeistMovementPathManager::PrevPathSelect(s32 pathIdx, s32 atStart)
{
    StepSelect(pathIdx, atStart, false);
}

// Walks on a copy, so the selection changes only when an open candidate is found. With path 2,
// slots {4, -1, 7}, 4 selected and 7 closed, a step forward passes 7 and selects 2.
void zHeistMovementPathManager::StepSelect(s32 pathIdx, s32 atStart, bool next)
{
    const zHeistMovementPath* path = GetPath(pathIdx);
    if (path == nullptr)
    {
        return;
    }
    // One full cycle of the candidates (one step more when the walk starts
    // outside them and first comes to the path itself); a candidate whose
    // path failed validation counts as closed.
    s32 cur = selectedPathIdx;
    for (s32 step = 0; step <= kCandidates; step++)
    {
        cur = next ? path->GetNextPathSelectIdx(cur, atStart) : path->GetPrevPathSelectIdx(cur, atStart);
        const zHeistMovementPath* c = GetPath(cur);
        if (c != nullptr && c->Traversible())
        {
            selectedPathIdx = cur;
            return;
        }
        // Tested after openness, so a selected path that is the only open candidate is found again
        // instead of being reported as a failure.
        if (cur == selectedPathIdx)
        {
            break;
        }
    }
    xFAIL("0 &&\"There are no available paths to select that are open\"");
}

bool zHeistMovementPathManager::ValidSelectedPath() const
{
    const zHeistMovementPath* p = GetPath(selectedPathIdx);
    return p != nullptr && p->Traversible();
}

void zHeistMovementPathManager::RenderOverlays()
{
    xASSERTMSG(pathArray, "pathArray");
    for (s32 i = 0; pathArray != nullptr && i < pathCount; i++)
    {
        if (pathArray[i] != nullptr && pathArray[i]->Traversible())
        {
            pathArray[i]->RenderOverlay(selectedPathIdx);
        }
    }
}
