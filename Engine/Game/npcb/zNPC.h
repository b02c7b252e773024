#ifndef ZNPC_H
#define ZNPC_H

// Not built yet: behaviour NPCs: the per-scene system set-up and the
// dodge list of the frame.

#include "xEnt.h"
#include "zNPCPerception.h"
#include "xTypes.h"

namespace zNPC
{
void init_system();
}
void zNPCDodgeListUpdate(f32 dt);

namespace zNPC
{
// The common base of behaviour NPCs.
class zNPCCommon : public xEnt
{
public:
    virtual ~zNPCCommon() = default;
    // Told when the scene's update culling switches the NPC on or off.
    virtual void culling_changed();
    // The NPC's type number; selects the NPC's bit of a mesh circle's
    // activity flags.
    virtual unsigned int GetNPCType();
    // Whether the NPC attacks from afar; none does until NPC weapons exist.
    virtual bool HasRangeWeapon() { return false; }
    // Whether the NPC is in its carried state; NPCs have no such state
    // until the behaviour NPCs exist, so none is.
    virtual bool carried() const { return false; }

    zNPCPerception perception;
};
} // namespace zNPC

// The NPCs standing round a player this frame (filled by the NPC
// manager's surround update, which comes with the behaviour NPCs).
constexpr s32 k_NPC_SURROUND_MAX = 32;
extern zNPC::zNPCCommon* gSurroundedBy[k_NPC_SURROUND_MAX];
extern s32 gSurroundedByTotal;

// The list of things NPCs dodge, emptied for a new scene. Nothing is on it
// until the behaviour NPC system exists.
void zNPCDodgeListInit();

// The NPC stands in a volume that slows enemy collision; never yet.
bool zNPCInSlowEnemyCollisionVolume(const xEnt* npc);

#endif
