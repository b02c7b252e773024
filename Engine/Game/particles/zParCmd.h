#ifndef ZPARCMD_H
#define ZPARCMD_H

// The game's particle commands: the eight types that use game services
// (player, camera, damage, level volumes), and the scene's clip volumes.

#include "xTypes.h"

struct xParCmd;
struct xParGroup;
class xVolume;

// Registers the engine's command types, then the game's.
void zParCmdInit();

// Collects the scene's volumes "PARTICLE_CLIP_1", "PARTICLE_CLIP_2", ...
// up to the first number missing (at most 32); scene start, after every
// object exists.
void zParCmdFindClipVolumes();

void xParCmdJet_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdPlayerCollision_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdCustom_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdCustom_Grass_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdKillDistance_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdApplyCamMat_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdClipVolumes_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdAnimalMagentism_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdDamagePlayer_Update(xParCmd* c, xParGroup* g, f32 dt);

constexpr s32 k_ZPARCMD_CLIP_VOLUMES = 32;
// Inspection: the clip volumes found for the current scene.
s32 zParCmdClipVolumeCount();
xVolume* zParCmdClipVolume(s32 i);

extern f32 STANK_SLOW_RATE;

#endif
