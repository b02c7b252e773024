#ifndef ZSHRAPNELLOCAL_H
#define ZSHRAPNELLOCAL_H

// Between the frag pool (zShrapnel.cpp) and the frag kinds that hand their
// effect to another system (zShrapnelFrags.cpp).

#include "zShrapnel.h"

// Program start: the lightning description every lightning frag shares.
void zFragKinds_GameInit();
// Scene entry: what a record needs beyond its asset (settings, emitters,
// models), and the shrapnel assets it names once every asset has a host.
void zFragKinds_Resolve(zFragHostRecord& rec);
void zFragKinds_ResolveLinks(zFragHostRecord& rec);
// Forgets the host settings, bounds and kind lists (the pool is rebuilt).
void zFragKinds_Clear();
// The kind's set-up at the spawn; false when the frag was freed and the
// burst ends.
bool zFragKinds_Init(zFrag* frag, zFragHostRecord* rec);
// The managers of the kinds that live after their launch.
void zFragKinds_Update(f32 dt);
void zFragKinds_Render();

#endif
