/*
 * Corrects a driven player's move against its contacts and the world. One function adds up the
 * push of each flagged contact; the other casts a ray along the move and, on a hit, cancels the
 * move and turns the velocity.
 */
#include "zDriveContacts.h"

#include "xCollide.h"
#include "xCollideEnv.h"
#include "xCollideRay.h"
#include "zHumanVehiclePlayerDrive.h"

#include <cmath>

namespace
{
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

void zDriveDepenetrate(xVec3& target, const xCollis* collisions, const u32* userFlags, s32 count, f32 allowance)
{
    for (s32 i = 0; i < count; i++)
    {
        const u32 f = userFlags[i];
        const xVec3& d = collisions[i].depen;
        // A contact with both flags set is treated as an inner one.
        if (f & zCOLLISION_NEEDS_DEPEN_INNER_BOUND)
        {
            const f32 len = std::sqrt(Dot(d, d));
            if (len > allowance)
            {
                // A depenetration of length 0.5 with an allowance of 0.1 gives k = 0.8, a push of
                // 0.4.
                const f32 k = (len - allowance) / len;
                target = xVec3{target.x + d.x * k, target.y + d.y * k, target.z + d.z * k};
            }
        }
        else if (f & zCOLLISION_NEEDS_DEPEN_OUTER_BOUND)
        {
            target = xVec3{target.x + d.x, target.y + d.y, target.z + d.z};
        }
    }
}

bool zDriveWorldPoppingGuard(const xEnv* env, const xVec3& from, xVec3& to, xVec3& v, f32 reflectVertical,
                             f32 reflectHorizontal)
{
    if (env == nullptr)
    {
        return false;
    }
    const xVec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    const f32 len = std::sqrt(Dot(d, d));
    if (!(len > 0.0f))
    {
        return false;
    }
    xRay3 ray{};
    ray.origin = from;
    ray.dir = xVec3{d.x / len, d.y / len, d.z / len};
    ray.min_t = 0.0f;
    ray.max_t = len;
    ray.flags = 0xC00;
    xCollis c{};
    c.flags = 0x300;
    if (!xRayHitsEnv(&ray, env, &c) || !(c.flags & k_HIT_IT))
    {
        return false;
    }
    to = from;
    const f32 dn = Dot(c.norm, v);
    // A velocity already leaving the surface is kept. With a normal straight up, v.y = -10 and
    // reflectVertical = 0.5, v.y becomes 5; a factor of 0 only removes the part going into the
    // surface.
    if (dn < 0.0f)
    {
        v.y -= c.norm.y * dn * (1.0f + reflectVertical);
        v.x -= c.norm.x * dn * (1.0f + reflectHorizontal);
        v.z -= c.norm.z * dn * (1.0f + reflectHorizontal);
    }
    return true;
}
