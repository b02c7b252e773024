#ifndef ZMIBBALLPLAYERDRIVE_H
#define ZMIBBALLPLAYERDRIVE_H

// The ball-riding player's one action: every update it finds the raft
// track triangle under the rider, takes the track's flow direction from
// the triangle's texture coordinates (the flow runs towards falling V) and
// the speed limits from the track's widget, and moves along it under
// gravity while the stick steers sideways and speeds it up or slows it
// down within the limits (one and a half times them over a fast track).
// Collisions use the vehicle drive's pipeline with one sphere.

#include "xBound.h"
#include "xCollide.h"
#include "xMath3.h"
#include "zPlayerAction.h"

class zMibBallPlayer;
class zRaftTrack;
struct xEnv;
struct xEnt;

constexpr s32 k_MB_MAX_COLLISIONS = 12;
constexpr s32 MAX_NUMTRACKS = 10;

namespace zMibBallDrive
{
extern f32 GRAVITY;
constexpr f32 MAX_ACCELERATION = 0.2f;
extern f32 FAST_MULT;
extern f32 MAX_ORIENT_ROT; // degrees an update
constexpr f32 WEIGHT = 1.0f;
constexpr f32 COLLISION_REFLECTION_VERTICAL = 0.2f;
constexpr f32 COLLISION_REFLECTION_HORIZONTAL = 1.0f;
constexpr f32 KNOCKBACK_DIST = 2.0f;
constexpr f32 BIG_EPSILON = 0.01f;
extern f32 min_speed;
extern f32 norm_speed;
extern f32 max_speed;
} // namespace zMibBallDrive

// One track search.
struct TrackPolyData
{
    xVec3 center;
    const xMat4x3* mat;
    xEnt* testEnt;
    s32 triIndex;
    xVec3 vert[3];
    f32 neardist;
    xVec3 nearpt;
    s32 nearvert;
    s32 nearedge;
    xEnt* foundEnt;
    xVec3 norm;
    f32 currMinSpeed, currNormSpeed, currMaxSpeed;
    f32 minSpeed, normSpeed, maxSpeed;

    void Reset();
    // One triangle of the tested entity (geometry-space vertices and
    // normal): true to go on, false when the point is over it.
    bool Test(const xVec3* local, const xVec3& localNormal, s32 index);
};

// The flow direction (x, z) at `p` of a triangle of world vertices `v` and
// texture V values `tv`: false (nothing changes) for a degenerate triangle
// or a flat V mapping.
bool zMibBallTrackFlow(const xVec3* v, const f32* tv, const xVec3& p, f32& dirX, f32& dirZ);

class zMibBallPlayerDrive : public zPlayerAction
{
public:
    void AddTransitionsFrom(xAnimTable*, const char*, u16, f32, u32, u32) override {}
    u32 GetID() const override { return 0; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable*) override {}
    void Reset() override;
    void Move(xScene* sc, f32 dt, xEntFrame* frame) override;
    void Setup() override;
    void Begin() override;
    void End() override {}
    void AddTweaks() override;

    zMibBallPlayer* Ball() const;
    void Physics(xScene* sc, f32 dt, xEntFrame* frame);
    // The speed after one update from `s` with the stick's forward part `k`
    // (0 for none) and the limits.
    static f32 NewSpeed(f32 s, f32 k, f32 minS, f32 normS, f32 maxS);
    // Searches `ents` (count) for the triangle under `p`; true when found
    // within 1.1 of the bound radius.
    bool SearchTracks(TrackPolyData& d, bool fast, const xVec3& p, f32 radius);
    void SlideTrackUpdate();
    // Takes the found triangle's direction, normal and speeds.
    void TakeTriangle(const TrackPolyData& d, const xVec3& p);
    // Turns `up` towards `normal` by at most MAX_ORIENT_ROT degrees.
    static xVec3 TurnUp(const xVec3& up, const xVec3& normal);
    bool SphereCollision(xScene* sc, const xVec3& target, const xVec3& v);
    void Rebounds(xVec3& v) const;
    static bool WorldPoppingGuard(const xEnv* env, const xVec3& from, xVec3& to, xVec3& v);
    bool AddCollision(const xCollis& c);
    // True for an entity of a raft track: the ball never collides with the
    // track itself (a simple object's reset gives its masks back).
    bool IsTrackEntity(const xEnt* ent) const;
    u32 NoTransition(xAnimTransition*, xAnimSingle*) { return 0; }
    void SetAnim(const char* name);

    xMat4x3 physicsMat{};
    xVec3 velocity{};
    xVec3 oldVelocity{};
    f32 steeringPosition = 0.0f;
    u8 initPending = 0;
    u8 started = 0;
    f32 currSpeed = 0.0f;
    xVec3 acc{};
    s32 numCollisions = 0;
    xCollis collisions[k_MB_MAX_COLLISIONS]{};
    u32 collisionUserFlags[k_MB_MAX_COLLISIONS]{};
    xBound bound[2]{};
    s32 currBound = 0;
    u8 inGroundContact = 1;
    s32 numTracks = 0;
    zRaftTrack* trackList[MAX_NUMTRACKS]{};
    xVec3 slideTrackDir{};
    u8 slideFastTrack = 0;
    xVec3 slideNormal{};
    f32 slideMinSpeed = 20.5f;
    f32 slideMaxSpeed = 25.0f;
    f32 slideNormSpeed = 22.5f;
    u8 slideNotGroundedSinceSlide = 0;
    u32 slideTrackSliding = 0;
};

#endif
