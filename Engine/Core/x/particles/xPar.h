#ifndef XPAR_H
#define XPAR_H

// The particle pool: every live particle of the level particle systems is
// one of 500 static records. A record is on exactly one list at a time: a
// group's live list, a group's own dead list, or the pool's free list.

#include "xTypes.h"
#include "xVec3.h"

struct xParEmitterAsset;

struct xPar
{
    xPar* m_next;
    xPar* m_prev;   // null at a list's head
    f32 m_lifetime; // seconds left; dies below 0
    u8 m_c[4];      // red, green, blue, alpha: the integer part of m_cfl
    xVec3 m_pos;
    f32 m_size;
    xVec3 m_vel;
    f32 m_sizeVel;
    u8 m_flag; // the commands' own; cleared at birth
    u8 m_mode;
    u8 m_texIdx[2]; // column, row of the texture command's grid
    u8 m_rotdeg[3]; // yaw, pitch, roll; 255 is a full turn
    f32 totalLifespan;
    xParEmitterAsset* m_asset; // neither set nor read here
    f32 m_cvel[4];             // colour change per second
    f32 m_cfl[4];              // colour as floats, 0..255
    u32 m_sortID;
    f32 m_dist2Camera;
};

constexpr s32 k_XPAR_POOL_SIZE = 500;

// Builds the free list: record 499 at its head, record 0 at its tail.
void xParMemInit();
// The free list's head, links cleared, not initialised; null when empty.
xPar* xParAlloc();
// Unlinks the record from whatever list it is on and puts it at the head
// of the free list.
void xParFree(xPar* par);
// Birth values: opaque white, zero life, size and motion.
void xParInit(xPar* par);

// Inspection (tests, tweaks): the record's index in the pool (-1 for
// none of them) and the length of the free list.
s32 xParPoolIndex(const xPar* par);
s32 xParPoolFreeCount();

#endif
