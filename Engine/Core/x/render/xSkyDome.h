#ifndef XSKYDOME_H
#define XSKYDOME_H

// The sky dome: ordinary level objects that a "Set SkyDome" event turns into
// sky layers. The layers are taken out of the normal entity drawing and
// drawn first each frame, outermost first, following the camera, with a far
// clip plane large enough to hold them; depth and stencil are cleared
// afterwards so that the sky never hides anything drawn later.

#include "xTypes.h"

struct xEnt;

struct SkyDomeInfo
{
    xEnt* ent;
    s32 sortorder;  // lower draws first (outermost layer first)
    s32 lockXZ;     // nonzero: x and z follow the camera
    s32 lockY;      // nonzero: y follows the camera
    s32 zReadWrite; // 0: flat layer, drawn without depth; nonzero: 3D layer
};

constexpr s32 MAX_SKYDOME_OBJECTS = 16;

// Empties the list: at the set-up of every game scene and the menu scene.
void xSkyDome_Setup();
// Registers the entity as a layer (note lockY before lockXZ). An entity
// that is a sky dome already is left as it is.
void xSkyDome_AddEntity(xEnt* ent, s32 sortorder, s32 lockY, s32 lockXZ, s32 zReadWrite);
// True exactly when the entity's render callback is xSkyDome_EmptyRender.
bool xSkyDome_EntityIsSkyDome(const xEnt* ent);
// The render callback of a sky-dome entity: draws nothing.
void xSkyDome_EmptyRender(xEnt* ent);
// Draws all layers; the scene's pre-effects pass calls it before the world.
void xSkyDome_Render();

// The list, for inspection.
s32 xSkyDome_Count();
const SkyDomeInfo* xSkyDome_Get(s32 index);

#endif
