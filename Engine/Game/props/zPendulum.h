#ifndef ZPENDULUM_H
#define ZPENDULUM_H

// Pendulums: a swinging entity (a blade, a wrecking ball) driven by the
// pendulum motion of its asset. It sends itself eEventSwoosh twice a
// period, when the swing passes the two moments fixed by the motion's
// phase, so the level can link them to sounds.

#include "xEntMotion.h"
#include "xTypes.h"
#include "zEnt.h"

class xSerial;
struct xScene;
struct xBase;
struct xEntFrame;

// Byte offsets of the parts of a 'PEND' asset.
constexpr u32 k_PENDULUM_ASSET_MOTION = 80;
constexpr u32 k_PENDULUM_ASSET_LINKS = 140;

struct _zPendulum : zEnt
{
    xEntMotion motion;
    f32 lt;  // the motion time the previous update saw
    f32 q1t; // the two swoosh times within a period
    f32 q3t;
};

// Object table entry and the typed creation; a short asset or one whose
// motion is no pendulum leaves an inert, disabled object and a report.
void zPendulum_Init(void* pend, void* asset);
void zPendulum_Init(_zPendulum* pend, xEntAsset* asset);
void zPendulum_Init(_zPendulum* pend, xEntAsset* asset, u32 assetSize);
void zPendulum_Setup(_zPendulum* pend, xScene* sc);
void zPendulum_Reset(_zPendulum* pend, xScene* sc);
void zPendulum_Save(_zPendulum* pend, xSerial* s);
void zPendulum_Load(_zPendulum* pend, xSerial* s);
void zPendulum_Update(_zPendulum* pend, xScene* sc, f32 dt);
void zPendulum_Move(_zPendulum* pend, xScene* sc, f32 dt, xEntFrame* frame);
void zPendulumTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat);
s32 zPendulumEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// Layout of 'PEND' assets.
void zPendulumRegisterSchemas();

#endif
