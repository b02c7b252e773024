#ifndef ZPICKUP_H
#define ZPICKUP_H

// Pickups.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

class zPlayer;

namespace zPickup
{
void SceneSetup();
void SceneExit();
void UpdateAll(f32 dt);
void RenderAll();
void UpdateFlyToInterfaceAll(f32 dt);
// Pickups near the player that can be grabbed are; none is grabbable
// that way yet.
void TryBeGrabbedAll(zPlayer* player);
} // namespace zPickup

namespace zPickup
{
// Scene reset: back to the start state; nothing is kept here yet.
void ResetAll();
} // namespace zPickup

#endif
