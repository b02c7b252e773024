#ifndef ZQUORVALSLAMMGR_H
#define ZQUORVALSLAMMGR_H

// Ground-slam effects: a shockwave that spreads from a point on the ground
// and damages what lies within its radius. The waves, their drawing and
// their damage come with the combat system; for now a started slam is
// only kept as a record of where, how far and how hard.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;

// Looks and behaviour of one kind of slam.
struct zQuorvalSlamConfig
{
    s32 num_waves = 3;
    bool use_scroll = true;
    bool shake_camera = false;
    f32 start_alpha = 1.0f;
    f32 crack_size = 2.0f; // size of the crack decal left at the centre
    struct
    {
        f32 height = 1.0f;
        f32 speed = 60.0f;
    } waveParams;
    struct
    {
        xVec3 velAdd{};
    } center;
};

// One slam effect object, taken from the manager's pool.
struct zQuorvalSlam
{
    using config = zQuorvalSlamConfig;

    bool active = false;
    xMat4x3 mat{};
    f32 radius = 0.0f;
    s32 damage = 0;
    const config* cfg = nullptr;
    xEnt* owner = nullptr;
    bool flag = false;
    s32 source = 0;

    // Development tweaks of a configuration under `prefix`.
    static void AddTweaks(const char* prefix, config& cfg);
};

namespace zQuorvalSlamMgr
{
void Update(f32 dt);
void Render();
// Scene start: the pool is emptied (its objects belong to the scene).
void Init();
// Scene reset: every slam object goes idle.
void Reset();
// Takes a slam object from the pool (null, reported, when it is full).
zQuorvalSlam* New();
// Starts a slam on an inactive slam object; nothing when none is free.
void StartSlam(const xMat4x3& mat, f32 radius, s32 damage, const zQuorvalSlamConfig* cfg, xEnt* owner,
               bool flag, s32 source);
// Removes the slams owned by `owner`.
void Remove(xEnt* owner);
// The slam objects taken from the pool, and how many.
zQuorvalSlam* const* Slams();
s32 SlamCount();
} // namespace zQuorvalSlamMgr

#endif
