#ifndef ZMOVEPOINT_H
#define ZMOVEPOINT_H

// Move points of the game: the scene's pool of points, their creation from
// the scene's 'MVPT' assets, and their events (on, off, reset).

#include "xMovePoint.h"
#include "xTypes.h"

struct zScene;
struct zSceneObjectInstanceDesc;
class xSerial;

struct zMovePoint : xMovePoint
{
    s32 dbdraw_inprog; // a debug drawing is in progress
};

// The scene's array of `count` zero-filled points (null for 0); remembered
// until the memory level it lives on is popped.
zMovePoint* zMovePoint_GetMemPool(s32 count, u32 tag);
// The n-th point of the array; null for an index outside it.
zMovePoint* zMovePoint_GetInst(s32 n);
// The point built from `asset`, or null.
zMovePoint* zMovePoint_FindByAsset(const void* asset);

void zMovePointInit(zMovePoint* m, xMovePointAsset* asset);
void zMovePointSetup(zMovePoint* m, zScene* s);
void zMovePointReset(zMovePoint* m);
void zMovePointSave(zMovePoint* m, xSerial* s);
void zMovePointLoad(zMovePoint* m, xSerial* s);
const xVec3* zMovePointGetPos(const zMovePoint* m);
s32 zMovePointEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// The scene's set-up passes reach move points through their heads.
void zMovePointSetup(xBase* point, zScene* s);
void xMovePointSplineSetup(xBase* point);

// Creation of the scene's move points from its 'MVPT' assets (a row of the
// scene's object table): returns the next free object index.
u32 zSceneInitFunc_MovePoint(zScene* s, zSceneObjectInstanceDesc* desc, u32 index);

// Registers the layout of the 'MVPT' asset with the package reader.
void zMovePointRegisterSchemas();

#endif
