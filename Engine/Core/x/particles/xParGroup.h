#ifndef XPARGROUP_H
#define XPARGROUP_H

// Particle groups: the live particles of one particle system. A group
// takes its particles from the shared pool (flag 0x02) or reuses its own
// dead list, ages them every frame, and sits in a registry of 255 through
// which a group that finds the pool empty may take a particle from a
// group of lower priority.

#include "xPar.h"
#include "xTypes.h"

struct xParCmdTex;
struct xParGroup;

typedef void (*xParGroupRenderFunc)(void* data, xParGroup* g);

constexpr u8 k_XPARGROUP_FLAG_DEFAULT = 0x01;
constexpr u8 k_XPARGROUP_FLAG_SHARED_POOL = 0x02; // draws from and frees to the pool
constexpr u8 k_XPARGROUP_FLAG_NO_AGING = 0x04;    // aging leaves life alone
constexpr u8 k_XPARGROUP_FLAG_NO_BACK2LIFE = 0x08;
constexpr u8 k_XPARGROUP_FLAG_KEEP = 0x10; // never robbed by another group

constexpr s32 k_XPARGROUP_REGISTRY_SIZE = 255;

struct xParGroup
{
    xPar* m_root;
    xPar* m_dead;
    s32 m_num_of_particles;
    u8 m_alive;
    u8 m_killWhenDead;
    u8 m_active;
    u8 m_visible;
    u8 m_culled;
    u8 m_priority;
    u8 m_flags;
    u8 m_regidx;
    xParGroup* m_next;
    xParGroup* m_prev;
    xParGroupRenderFunc draw;
    xParCmdTex* m_cmdTex;
};

void xParGroupInit(xParGroup* g);
void xParGroupRegisterInit();
void xParGroupRegister(xParGroup* g);
void xParGroupUnregister(xParGroup* g);
void xParGroupSetAging(xParGroup* g, s32 age);
void xParGroupSetBack2Life(xParGroup* g, s32 on);
void xParGroupSetVisibility(xParGroup* g, s32 v);
void xParGroupSetPriority(xParGroup* g, u8 p);
void xParGroupSetActive(xParGroup* g, u32 a);
// A one-shot request for the next insertion into a non-empty group: keep
// the live list far to near by squared camera distance, one emitter's
// particles together. Id 0 asks for no sorting.
void xParGroupSetSortDistance(f32 d2, u32 id);
xPar* xParGroupAddPar(xParGroup* g);
void xParGroupAddParP(xParGroup* g, xPar* p);
void xParGroupKillPar(xParGroup* g, xPar* p);
void xParGroupAddParToDeadList(xParGroup* g, xPar* p);
void xParGroupKillAllParticles(xParGroup* g);
// Ages every particle by dt (none with aging off) and kills those whose
// life drops below 0; colour and size move by dt either way.
void xParGroupAnimate(xParGroup* g, f32 dt);

// The group in a registry slot (tests).
xParGroup* xParGroupRegistered(s32 slot);

#endif
