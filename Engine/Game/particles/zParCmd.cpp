/*
 * Supplies the game's own particle commands, which act on whole particle groups using the player,
 * the camera and named clip volumes. zParCmdInit() binds each handler to its command type, and a
 * handler then reads its settings from the command's asset record and walks the group's linked
 * list. Handlers change velocity, size or lifetime in place and never unlink a particle; a
 * lifetime of -1 marks one as finished. zParCmdFindClipVolumes() has to fill the volume table
 * before the clip command can have any effect.
 */
#include "zParCmd.h"

#include "iParMgr.h"
#include "xBound.h"
#include "xCollide.h"
#include "xEnt.h"
#include "xMathInlines.h"
#include "xModel.h"
#include "xParCmd.h"
#include "xParCmdRecords.h"
#include "xParGroup.h"
#include "xQuickCull.h"
#include "xRand.h"
#include "xString.h"
#include "xVolume.h"
#include "zBase.h"
#include "zCamera.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <cmath>
#include <cstdio>

f32 STANK_SLOW_RATE = 0.98f;

namespace
{
// Entries below sClipVolumeTotal are non-null, which the clip handler relies on when it
// dereferences them unchecked. The volumes belong to the scene, so the table must be refilled when
// the scene changes.
xVolume* sClipVolume[k_ZPARCMD_CLIP_VOLUMES];
s32 sClipVolumeTotal = 0;

constexpr s32 k_DAMAGE_PLAYER_SKIP_MAX = 10;

// Reads the command's asset as the record type the caller names; nothing checks the match, so a
// handler must be registered under the type whose record it reads.
template <class T>
T* Rec(xParCmd* c)
{
    return reinterpret_cast<T*>(c->tasset);
}

zPlayer* Player0()
{
    return globals.players.size() > 0 ? globals.players.playerArray[0] : nullptr;
}

// Player 0's position as its model's matrix has it; false without one.
bool PlayerPos(xVec3& out)
{
    zPlayer* p = Player0();
    if (!p || !p->model || !p->model->Mat)
    {
        return false;
    }
    out = p->model->Mat->pos;
    return true;
}

// Takes target minus particle and returns the sign that pushes the particle away: a particle at x
// = 5 with the target at 3 gives d = -2 and so +1. Zero counts as positive and gives -1.
f32 SignAway(f32 d)
{
    return d < 0.0f ? 1.0f : -1.0f;
}
} // namespace

void zParCmdInit()
{
    xParCmdInit();
    struct Row
    {
        u32 type;
        xParCmdUpdateFunc func;
    };
    static const Row rows[] = {
        {4, xParCmdJet_Update},          {14, xParCmdPlayerCollision_Update}, {16, xParCmdCustom_Update},
        {26, xParCmdClipVolumes_Update}, {27, xParCmdAnimalMagentism_Update}, {28, xParCmdDamagePlayer_Update},
        {22, xParCmdApplyCamMat_Update}, {17, xParCmdKillDistance_Update}};
    for (const Row& r : rows)
    {
        xParCmdRegister(r.type, xParCmdAssetSize(r.type), r.func);
    }
}

void zParCmdFindClipVolumes()
{
    for (xVolume*& v : sClipVolume)
    {
        v = nullptr;
    }
    sClipVolumeTotal = 0;
    char name[32];
    // Numbers start at 1 and must run without a gap: with 1, 2 and 4 in the scene, only the first
    // two are found.
    for (s32 n = 1; sClipVolumeTotal < k_ZPARCMD_CLIP_VOLUMES; n++)
    {
        std::snprintf(name, sizeof(name), "PARTICLE_CLIP_%d", n);
        xBase* b = zSceneFindObject(xStrHash(name));
        if (!b)
        {
            break;
        }
        // Only a volume has a bound to clip with; another object under the
        // name ends the list as a missing number would.
        if (b->baseType != eBaseTypeVolume)
        {
            iParMgrReport("particle clip \"%s\" is not a volume: ignored\n", name);
            break;
        }
        sClipVolume[sClipVolumeTotal++] = static_cast<xVolume*>(b);
    }
}

s32 zParCmdClipVolumeCount()
{
    return sClipVolumeTotal;
}

xVolume* zParCmdClipVolume(s32 i)
{
    return (i >= 0 && i < sClipVolumeTotal) ? sClipVolume[i] : nullptr;
}

void xParCmdJet_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdJet* r = Rec<xParCmdJet>(c);
    const f32 gr = r->gravity * dt;
    xVec3 s = r->center;
    // Mode 0 centres the jet on the player, overwriting the record's centre, and does nothing
    // without one; other modes keep the fixed centre.
    if (r->mode == 0 && !PlayerPos(s))
    {
        return;
    }
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const xVec3 d{s.x - p->m_pos.x, s.y - p->m_pos.y, s.z - p->m_pos.z};
        const f32 L2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!(L2 < r->radiusSqr))
        {
            continue;
        }
        const f32 den = std::sqrt(L2 + r->epsilon);
        if (!(den > 0.0f))
        {
            continue;
        }
        // The push weakens with distance: gravity 10 over 0.1 s at a distance of 2 gives 0.5,
        // leaving epsilon aside. On x and z only the side matters, not the angle, and y follows
        // the sign of acc.y wherever the particle is.
        const f32 k = gr / den;
        p->m_vel.x += SignAway(d.x) * r->acc.x * k;
        p->m_vel.y += r->acc.y * k;
        p->m_vel.z += SignAway(d.z) * r->acc.z * k;
    }
}

void xParCmdPlayerCollision_Update(xParCmd*, xParGroup*, f32)
{
}

void xParCmdCustom_Grass_Update(xParCmd*, xParGroup* g, f32 dt)
{
    xVec3 s;
    if (!PlayerPos(s))
    {
        return;
    }
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const xVec3 d{s.x - p->m_pos.x, s.y - p->m_pos.y, s.z - p->m_pos.z};
        // Squared distance, so grass shrinks within about 1.41 units of the player. From full size
        // it reaches the 0.1 floor in about 0.23 s, but needs 90 s to grow back to 1.
        if (d.x * d.x + d.y * d.y + d.z * d.z < 2.0f)
        {
            p->m_size -= 4.0f * dt;
            if (p->m_size < 0.1f)
            {
                p->m_size = 0.1f;
            }
        }
        else
        {
            p->m_size += 0.01f * dt;
            if (p->m_size > 1.0f)
            {
                p->m_size = 1.0f;
            }
        }
    }
}

void xParCmdCustom_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const s32 id = s32(Rec<xParCmdCustom>(c)->user_id);
    switch (id)
    {
    case 0:
    {
        xVec3 s;
        if (!PlayerPos(s))
        {
            return;
        }
        const f32 k = 4.0f * dt;
        for (xPar* p = g->m_root; p; p = p->m_next)
        {
            const xVec3 d{s.x - p->m_pos.x, s.y - p->m_pos.y, s.z - p->m_pos.z};
            const f32 L2 = d.x * d.x + d.y * d.y + d.z * d.z;
            if (!(L2 < 16.0f))
            {
                continue;
            }
            // The small constant keeps the root above zero when a particle sits exactly on the
            // player.
            const f32 f = k / std::sqrt(L2 + 0.001f);
            const f32 sum = SignAway(d.x) + SignAway(d.z);
            // Offsets on opposite sides give no size at all: keep it.
            const f32 den = 10.0f * f * sum;
            if (den != 0.0f)
            {
                p->m_size = 1.0f / den;
            }
        }
        break;
    }
    case 2:
        for (xPar* p = g->m_root; p; p = p->m_next)
        {
            p->m_vel = xVec3{0.0f, 0.0f, 0.0f};
        }
        break;
    case 10:
        xParCmdCustom_Grass_Update(c, g, dt);
        break;
    case 11:
        for (xPar* p = g->m_root; p; p = p->m_next)
        {
            // Applied once per call whatever dt is: after 60 calls about 30% of the speed is left.
            p->m_vel.x *= STANK_SLOW_RATE;
            p->m_vel.y *= STANK_SLOW_RATE;
            p->m_vel.z *= STANK_SLOW_RATE;
        }
        break;
    default:
        iParMgrReport("xParCmdCustom_Update unknown user_id %d\n", id);
        break;
    }
}

void xParCmdKillDistance_Update(xParCmd* c, xParGroup* g, f32)
{
    const xParCmdKillDistance* r = Rec<xParCmdKillDistance>(c);
    const xMat4x3* cam = zCamGetMatrix();
    if (!cam)
    {
        return;
    }
    const xVec3 o = cam->pos;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const f32 dx = p->m_pos.x - o.x, dy = p->m_pos.y - o.y, dz = p->m_pos.z - o.z;
        const f32 L2 = dx * dx + dy * dy + dz * dz;
        // Both sides are squared, which saves the root. With dSqr at 100, a particle 12 units from
        // the camera is marked when kill_greater_than is set and kept otherwise; one exactly at
        // the limit is kept either way.
        if (r->kill_greater_than ? L2 > r->dSqr : L2 < r->dSqr)
        {
            p->m_lifetime = -1.0f;
        }
    }
}

void xParCmdApplyCamMat_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    const xParCmdApplyCamMat* r = Rec<xParCmdApplyCamMat>(c);
    const xMat4x3* cam = zCamGetMatrix();
    if (!cam)
    {
        return;
    }
    // The record's acceleration is given in camera axes: apply of (0, 0, 5) over 0.1 s adds 0.5
    // along the camera's view direction. Each nonzero axis takes its own pass over the group, and
    // the passes add up.
    const f32 a[3] = {r->apply.x, r->apply.y, r->apply.z};
    const xVec3* axis[3] = {&cam->right, &cam->up, &cam->at};
    for (s32 i = 0; i < 3; i++)
    {
        if (a[i] == 0.0f)
        {
            continue;
        }
        const f32 k = a[i] * dt;
        const xVec3 dv{axis[i]->x * k, axis[i]->y * k, axis[i]->z * k};
        for (xPar* p = g->m_root; p; p = p->m_next)
        {
            p->m_vel.x += dv.x;
            p->m_vel.y += dv.y;
            p->m_vel.z += dv.z;
        }
    }
}

void xParCmdClipVolumes_Update(xParCmd*, xParGroup* g, f32)
{
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        for (s32 i = 0; i < sClipVolumeTotal; i++)
        {
            // A fresh result for each test, so a hit on one volume can't be read as a hit on the
            // next.
            xCollis coll{};
            xVecHitsBound(&p->m_pos, sClipVolume[i]->GetBound(), &coll);
            if (coll.flags & 1)
            {
                p->m_lifetime = -1.0f;
            }
        }
    }
}

void xParCmdAnimalMagentism_Update(xParCmd* c, xParGroup* g, f32 dt)
{
    zPlayer* pl = Player0();
    if (!pl)
    {
        return;
    }
    const xVec3* pp = xEntGetPos(pl);
    if (!pp)
    {
        return;
    }
    // Aims one unit above the player's position rather than at the position itself.
    const xVec3 t{pp->x, pp->y + 1.0f, pp->z};
    // The directions below point from the target to the particle, so the minus sign makes a
    // positive magnetism pull inwards.
    const f32 k = dt * -Rec<xParCmdAnimalMagentism>(c)->magnetism;
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        const xVec3 d{p->m_pos.x - t.x, p->m_pos.y - t.y, p->m_pos.z - t.z};
        xVec3 n;
        const f32 L = xVec3Normalize(&n, &d);
        p->m_vel.x += n.x * k;
        p->m_vel.y += n.y * k;
        p->m_vel.z += n.z * k;
        if (L < 0.25f)
        {
            p->m_lifetime = -1.0f;
        }
        else if (L < 2.0f)
        {
            // Brakes particles as they close in so they don't shoot past: the factor is near 0.98
            // at 2 units, 0.49 at 1 and about 0.12 just before the cutoff at 0.25.
            const f32 s = 0.49f * L;
            p->m_vel.x *= s;
            p->m_vel.y *= s;
            p->m_vel.z *= s;
        }
    }
}

void xParCmdDamagePlayer_Update(xParCmd* c, xParGroup* g, f32)
{
    zPlayer* pl = Player0();
    if (!pl)
    {
        return;
    }
    // A spacing below 1 would never move on: it counts as 1.
    const s32 step = Rec<xParCmdDamagePlayer>(c)->granular < 1 ? 1 : Rec<xParCmdDamagePlayer>(c)->granular;
    const xBound& B = pl->bound;
    xBound sph{};
    sph.type = k_XBOUNDTYPE_SPHERE;
    xCollis coll{};
    xASSERTMSG(k_DAMAGE_PLAYER_SKIP_MAX > 0, "k_DAMAGE_PLAYER_SKIP_MAX>0");
    // Starts at the tenth or eleventh particle at random, so with a spacing of 2 different calls
    // can sample either half of the list. A group of nine or fewer is never tested.
    const s32 skip = k_DAMAGE_PLAYER_SKIP_MAX - s32(xrand_RandomInt32() & 1);
    xPar* p = g->m_root;
    for (s32 i = 0; i < skip && p; i++)
    {
        p = p->m_next;
    }
    while (p)
    {
        // Passes over particles about to end, including those another command has marked with -1.
        if (p->m_lifetime > 0.1f)
        {
            coll.flags = 0;
            // Large particles are tested as a sphere of half their size, small ones as a point,
            // which needs no bound to be built.
            if (p->m_size > 1.0f)
            {
                sph.sph.center = p->m_pos;
                sph.sph.r = 0.5f * p->m_size;
                // The sphere is reused, so its cull data must be rebuilt after each change of
                // centre or radius and before the test.
                xQuickCullForBound(&sph.qcd, &sph);
                xBoundHitsBound(&B, &sph, &coll);
            }
            else
            {
                xVecHitsBound(&p->m_pos, &B, &coll);
            }
            if (coll.flags & 1)
            {
                const xVec3 zero{0.0f, 0.0f, 0.0f};
                // Every sampled particle that touches deals its own damage, so one update can hit
                // the player several times.
                pl->Damage(zCombatDamageInfo(nullptr, 1, zHS_PROJECTILE, zHT_GENERAL, zero, zero, zero, 0));
            }
        }
        for (s32 i = 0; i < step && p; i++)
        {
            p = p->m_next;
        }
    }
}
