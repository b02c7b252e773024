#ifndef ZNPCNAVIGATE_H
#define ZNPCNAVIGATE_H

// A behaviour NPC on a navigation mesh: its place on the mesh, its circle
// among the mesh's moving obstacles and whether it is stuck. It turns the
// movement a behaviour asked for (the frame's dpos) into movement that
// stays on the mesh and out of the other NPCs.

#include "xNavigationMeshAsset.h"
#include "xTypes.h"
#include "xVec3.h"
#include "zMeshPosition.h"
struct zEntTrigger;

namespace zNPC
{
class zNPCCommon;
}

// Squared distance to the priority target below which steering around
// other NPCs is skipped, and the switch for that steering.
extern f32 STEERING_MIN_DIST2;
extern bool USE_STEERING;
// Whether the current behaviour treats a no-enter volume as a wall (the
// behaviour is asked, and without one it is a wall), and the telling of the
// current behaviour of every volume the NPC tries to enter. Tests may
// replace them.
extern bool (*zNPCNavigate_TreatNoEnterAsCollision)(zNPC::zNPCCommon* npc);
extern void (*zNPCNavigate_NoEnterCollision)(zNPC::zNPCCommon* npc, zEntTrigger* trigger);

class zNPCNavigate
{
public:
    explicit zNPCNavigate(zNPC::zNPCCommon* npc);
    ~zNPCNavigate();
    zNPCNavigate(const zNPCNavigate&) = delete;
    zNPCNavigate& operator=(const zNPCNavigate&) = delete;

    // Puts the circle on the mesh below the NPC and forgets being stuck.
    void reset();
    // The mesh was switched off: the circle moves to an enabled mesh below
    // the NPC, if there is one.
    bool findChangedNavMesh();
    // Cuts the frame's dpos to what the mesh and the nearby NPCs allow.
    void collide(f32 dt);
    // Moves the NPC by the frame's dpos (no-enter volumes are walls).
    void apply_dpos(f32 dt);
    void update_stuck(f32 dt);
    // The way to `destination` along the mesh (the NPC's facing without one).
    void GetDirection(const xVec3& destination, f32 speed, xVec3& out);

    bool IsStuck() const;
    bool HasNavmesh() const;
    void reset_stuck();
    void remove();
    void InvalidateMeshPosition();
    zMeshPosition* GetMeshPosition() { return meshPosition; }
    zMeshCircle* get_circle() { return &my_circle; }
    void set_move_away(bool b) { move_away = b ? 1 : 0; }
    void set_destination(const xVec3& d) { last_destination = &d; }
    void set_arrived(bool b) { arrived = b ? 1 : 0; }
    bool have_arrived() const { return arrived != 0; }

    f32 stuck_timer = 0.0f;
    u8 dpos_apply = 1;
    u8 reported_stuck = 0;
    u8 stuck = 0;
    u8 arrived = 0;
    u8 destination_off_mesh = 0;
    zMeshPosition* meshPosition = nullptr;
    zNPC::zNPCCommon* npc = nullptr;
    zMeshCircle my_circle;
    zMeshCircle* currentThreatCircle = nullptr;
    const xVec3* last_destination = nullptr;
    u8 move_away = 0;

private:
    // The mesh position lives inside the navigation, so that a navigation
    // placed in scene memory needs nothing else.
    zMeshPosition meshStore;
};

#endif
