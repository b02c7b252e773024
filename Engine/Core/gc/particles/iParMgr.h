#ifndef IPARMGR_H
#define IPARMGR_H

// The console layer of the particles: the manager's start-up and
// per-frame hooks, and the renderers of the particle systems' render
// types (a pass that draws groups calls them with the owning system).

#include "xTypes.h"

struct xParGroup;

void iParMgrInit();
// The particle layer's reports and trace lines, on the development console.
void iParMgrReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void iParMgrUpdate(f32 dt);

// Render types other than the sprite tanks: no pass draws them.
void iParMgrRenderParSys_Sprite(void* data, xParGroup* g);
void iParMgrRenderParSys_Streak(void* data, xParGroup* g);
void iParMgrRenderParSys_Flat(void* data, xParGroup* g);
void iParMgrRenderParSys_Static(void* data, xParGroup* g);
void iParMgrRenderParSys_Ground(void* data, xParGroup* g);
void iParMgrRenderParSys_QuadStreak(void* data, xParGroup* g);
void iParMgrRenderParSys_InvStreak(void* data, xParGroup* g);

#endif
