// The base player's share of damage and respawning: counting damage taken
// and dealt, death, hazard damage from transient hazards and checkpoints.

#include "zPlayer.h"

#include "xBound.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xMat.h"
#include "xModel.h"
#include "zCombat.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zTransient.h"

namespace
{
// Sizes the results array and also caps the query and the loop in Update_MiscDamage, so the three
// stay in step.
constexpr s32 k_MAX_HAZARDS = 32;
constexpr u32 k_HAZARD_TARGET_PLAYER = 16;
constexpr u32 k_HAZARD_KINDS = 3;
} // namespace

// Turns one hazard result into damage info if any of the spheres touches its bound. The first
// touching sphere in array order supplies the hit, so one hazard gives at most one hit per call.
// On a miss, out is left untouched.
bool zPlayerHazardDamage(const zTransient::damage_result& r, const xSphere* spheres, s32 count, zCombatDamageInfo& out)
{
    const xSphere* hit = nullptr;
    for (s32 i = 0; i < count && hit == nullptr; i++)
    {
        if (xSphereHitsBound(spheres[i], r.bound))
        {
            hit = &spheres[i];
        }
    }
    if (hit == nullptr)
    {
        return false;
    }
    xVec3 push = r.knockbackDir;
    // A zero direction means push away from the hazard's centre. With the centre at the origin and
    // a sphere at (3,0,4), push is (0.6,0,0.8). If the centres coincide there is no direction to
    // normalise, so the push goes straight up. A nonzero knockbackDir is used at its given length.
    if (push.x == 0.0f && push.y == 0.0f && push.z == 0.0f)
    {
        xVec3 centre{};
        xBoundGetCenter(&r.bound, &centre);
        push = xVec3{hit->center.x - centre.x, hit->center.y - centre.y, hit->center.z - centre.z};
        const f32 len = push.length();
        push = len > 0.0f ? xVec3{push.x / len, push.y / len, push.z / len} : xVec3{0.0f, 1.0f, 0.0f};
    }
    out = zCombatDamageInfo{};
    out.flags = r.source == zHS_FIRE ? k_ZCOMBAT_DAMAGE_FIRE : 0;
    out.from = nullptr;
    out.damage = s32(r.damage);
    out.source = zHitSource(r.source);
    out.target = zHT_GENERAL;
    out.knockback = xVec3{push.x * r.knockbackAmt, push.y * r.knockbackAmt, push.z * r.knockbackAmt};
    // Steps back from the sphere's centre against the push, to the side facing the hazard: centre
    // (3,0,4), radius 0.5 and push (0.6,0,0.8) give (2.7,0,3.6).
    out.hitLocation =
        xVec3{hit->center.x - push.x * hit->r, hit->center.y - push.y * hit->r, hit->center.z - push.z * hit->r};
    return true;
}

void zPlayerSpheresBox(const xSphere* spheres, s32 count, xBox& box)
{
    // Starting inside out lets the first sphere set all six sides. With a count of 0 the box stays
    // inverted, so callers need at least one sphere.
    box.lower = xVec3{1e38f, 1e38f, 1e38f};
    box.upper = xVec3{-1e38f, -1e38f, -1e38f};
    for (s32 i = 0; i < count; i++)
    {
        const xSphere& s = spheres[i];
        box.lower.x = s.center.x - s.r < box.lower.x ? s.center.x - s.r : box.lower.x;
        box.lower.y = s.center.y - s.r < box.lower.y ? s.center.y - s.r : box.lower.y;
        box.lower.z = s.center.z - s.r < box.lower.z ? s.center.z - s.r : box.lower.z;
        box.upper.x = s.center.x + s.r > box.upper.x ? s.center.x + s.r : box.upper.x;
        box.upper.y = s.center.y + s.r > box.upper.y ? s.center.y + s.r : box.upper.y;
        box.upper.z = s.center.z + s.r > box.upper.z ? s.center.z + s.r : box.upper.z;
    }
}

bool zPlayer::Damage(const zCombatDamageInfo& info)
{
    // Hit points are the subclasses' (the common player takes them off
    // before it calls this); the base counts and announces.
    playStats.damageTaken += info.damage;
    if (IsDead())
    {
        if (driver != nullptr)
        {
            // The count is a u8, so taking one from 0 would wrap to 255. The driver's count must
            // drop before the pointer to it is cleared.
            if (driver->driving_count > 0)
            {
                driver->driving_count = u8(driver->driving_count - 1);
            }
            driver = nullptr;
            if (frame != nullptr)
            {
                frame->vel = xVec3{};
                frame->oldvel = xVec3{};
            }
        }
        zEntEvent(this, eEventPlayerDeath);
        // The attacker's notice of the kill comes with the NPC subsystem.
    }
    return true;
}

// Adds the amount to exactly one counter; a source that matches no test counts as melee. The range
// tests depend on the order of the zHS_ values, so a new value placed between two end points joins
// that group.
void zPlayer::RegisterDamage(s32 amount, s32 source)
{
    if (source == zHS_THROW)
    {
        playStats.rangeDamage += amount;
    }
    else if (source == zHS_NUKE_WIX || source == zHS_NUKE_UZO)
    {
        playStats.finishingMoves += amount;
    }
    else if ((source >= zHS_QUORVALSLAM_LEVEL1 && source <= zHS_ICE_GLIDE_LEVEL3) ||
             (source >= zHS_QUORVALSLAM_FALL_LEVEL1 && source <= zHS_QUORVALSLAM_FALL_LEVEL3))
    {
        playStats.airMeleeDamage += amount;
    }
    else if (source >= zHS_DODGE_ROLL_LEVEL1 && source <= zHS_DODGE_ROLL_LEVEL3)
    {
        playStats.dodgeDamage += amount;
    }
    else
    {
        playStats.meleeDamage += amount;
    }
}

void zPlayer::Update_MiscDamage(f32)
{
    if (!GetFlag(k_ZPLAYER_COLLISION_ON))
    {
        return;
    }
    const xSphere* spheres = nullptr;
    const s32 n = GetCollisionSpheres(&spheres);
    xASSERTMSG(n >= 1 && n <= 1 + MAX_EXTRA_SPHERES, "numSpheres >= 1 && numSpheres <= 6");
    // Returns even where the assertion does not stop the program, since the box and the hit test
    // both need real spheres.
    if (n < 1 || spheres == nullptr)
    {
        return;
    }
    xBox box{};
    zPlayerSpheresBox(spheres, n, box);
    zTransient::damage_result results[k_MAX_HAZARDS]{};
    // The box around all the spheres is only a coarse filter. A hazard can overlap an empty corner
    // of it, so zPlayerHazardDamage tests each result again, sphere by sphere.
    s32 count = zTransient::check_damage(results, box, k_MAX_HAZARDS, k_HAZARD_TARGET_PLAYER, k_HAZARD_KINDS);
    // Keeps the loop inside the results array even if the returned count is larger.
    count = count > k_MAX_HAZARDS ? k_MAX_HAZARDS : count;
    for (s32 i = 0; i < count; i++)
    {
        zCombatDamageInfo info{};
        if (zPlayerHazardDamage(results[i], spheres, n, info))
        {
            Damage(info);
        }
    }
}

void zPlayer::LoadCheckPoint()
{
    LoadCheckPointB(checkPoint.position, checkPoint.rotation);
}

// Places the player at once, without moving through the space between. Rotation, matrix, model and
// floor position are all set here so that they agree; without a frame nothing changes.
void zPlayer::LoadCheckPointB(xVec3 position, f32 yaw)
{
    if (frame == nullptr)
    {
        return;
    }
    frame->rot.axis = xVec3{0.0f, 1.0f, 0.0f};
    frame->rot.angle = yaw;
    xMat3x3Euler(&frame->mat, yaw, 0.0f, 0.0f);
    frame->mat.pos = position;
    if (model != nullptr && model->Mat != nullptr)
    {
        *model->Mat = frame->mat;
    }
    // Making the old matrix equal to the new one keeps the jump from looking like one step of
    // motion.
    frame->oldmat = frame->mat;
    SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
    floor_pos = position;
}

// The base takes no hit points off, so it has nothing to restore; NeedsHealth answers false to
// match.
void zPlayer::GiveHealth(s32, bool)
{
}

bool zPlayer::NeedsHealth()
{
    return false;
}
