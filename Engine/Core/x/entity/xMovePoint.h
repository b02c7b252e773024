#ifndef XMOVEPOINT_H
#define XMOVEPOINT_H

// Move points ('MVPT'): the level's waypoints. Each point has a position
// and weighted links to next points; a walker asks a point for its next
// point, a weighted random pick among the enabled links that avoids the
// point just left. Points flagged as Bezier control points bend the leg
// that passes through them into a cubic curve, built once at scene set-up
// and kept on the leg's first control point.

#include "xBase.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct xScene;
struct xSpline3;

// The asset: this record, then `numPoints` ids of the linked next points,
// then the event links.
struct xMovePointAsset
{
    xBaseAsset base;
    xVec3 pos;    // world position
    u16 wt;       // weight of this point when a predecessor chooses
    u8 on;        // 1: enabled at start
    u8 bezIndex;  // 0: a path point; 1, 2: first, second Bezier control point
    u8 flg_props; // for other users
    u8 pad;
    u16 numPoints;   // linked next points
    f32 delay;       // seconds an arriving walker waits here
    f32 zoneRadius;  // for other users
    f32 arenaRadius; // for other users
};
static_assert(std::is_standard_layout_v<xMovePointAsset> && sizeof(xMovePointAsset) == 40);
static_assert(offsetof(xMovePointAsset, pos) == 8 && offsetof(xMovePointAsset, wt) == 20 &&
              offsetof(xMovePointAsset, on) == 22 && offsetof(xMovePointAsset, bezIndex) == 23 &&
              offsetof(xMovePointAsset, flg_props) == 24 && offsetof(xMovePointAsset, numPoints) == 26 &&
              offsetof(xMovePointAsset, delay) == 28 && offsetof(xMovePointAsset, zoneRadius) == 32 &&
              offsetof(xMovePointAsset, arenaRadius) == 36);

// The ids of the linked next points, behind the record.
inline const u32* xMovePointAssetIDs(const xMovePointAsset* asset)
{
    return reinterpret_cast<const u32*>(asset + 1);
}

// Bytes of an asset with `numPoints` ids and `linkCount` links.
inline u32 xMovePointAssetSize(u32 numPoints, u32 linkCount)
{
    return u32(sizeof(xMovePointAsset)) + 4 * numPoints + k_XBASE_LINK_SIZE * linkCount;
}

struct xMovePoint : xBase
{
    xMovePointAsset* asset;
    xVec3* pos;         // the asset's position
    xMovePoint** nodes; // numPoints linked next points, in asset order; null without any
    xMovePoint* prev;   // a point that links here (the last one set up)
    u32 node_wt_sum;    // sum of the weights of the linked points
    u8 on;
    u8 pad[3];
    u32 start_point_of_id; // id of the object that claimed this start point, 0 for none
    f32 delay;
    xSpline3* spl; // the leg's curve, on its first control point only
};

void xMovePointInit(xMovePoint* m, xMovePointAsset* asset);
// Resolves the links to next points through the scene.
void xMovePointSetup(xMovePoint* m, xScene* sc);
// Builds the curve of the leg through this first control point.
void xMovePointSplineSetup(xMovePoint* m);
// Forgets the curve (its memory goes with the scene).
void xMovePointSplineDestroy(xMovePoint* m);
void xMovePointReset(xMovePoint* m);
void xMovePointSave(xMovePoint* m, xSerial* s);
void xMovePointLoad(xMovePoint* m, xSerial* s);

// Chooses the next point after `m`, avoiding `prev`; writes it to `next`
// (null when there is none). With `dir`, writes the unit direction to it
// and returns the distance; without, returns 0.
f32 xMovePointGetNext(const xMovePoint* m, const xMovePoint* prev, xMovePoint** next, xVec3* dir);
const xVec3* xMovePointGetPos(const xMovePoint* m);
u16 xMovePointGetNumPoints(const xMovePoint* m);
xMovePoint* xMovePointGetPoint(const xMovePoint* m, u16 n);

#endif
