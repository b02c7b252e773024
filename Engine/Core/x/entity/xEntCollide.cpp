/*
 * Finds what a moving entity touches and pushes its frame position out of it. xEntCollide drives
 * one step in a fixed order: reset the record, gather contacts from the entity grids and then the
 * world, settle one floor or ceiling contact, handle the walls, and hand over to the post
 * callback. The passes share the xEntCollis slots: gathering fills them by kind, and the vertical
 * passes mark slots they have used so that the wall pass skips them. Pushes change the frame
 * matrix and not the bound, so contacts are not measured again within a step.
 */
#include "xEntCollide.h"

#include "iTime.h"
#include "xBound.h"
#include "xCollide.h"
#include "xCollideEnv.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEntDebug.h"
#include "xGrid.h"
#include "xQuickCull.h"
#include "xScene.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdint>

const f32 nsn_angle = 0.5235988f;

namespace
{
constexpr f32 k_PI_4 = 0.7853982f;
constexpr f32 k_FAR = 1.0e38f;
// Radius of a mover whose bound is not a sphere.
constexpr f32 k_DEFAULT_RADIUS = 0.7f;
// Contact slot marks: used as floor or ceiling, as floor, as ceiling.
constexpr u32 k_USED = 0x0002;
// Both marks contain k_USED, so the wall pass needs one test to skip a contact taken by either
// vertical pass.
constexpr u32 k_USED_FLOOR = k_USED | 0x0004;
constexpr u32 k_USED_CEIL = k_USED | 0x0008;
// Pushes a mover standing on an on-top entity (pflags) gets.
constexpr u8 k_PFLAG_STAND_ON = 0x20;

// Distance at which the push passes treat a contact as penetrating. A box mover gets 0.7 whatever
// its size.
f32 mover_radius(const xEnt* p)
{
    return p->bound.type == k_XBOUNDTYPE_SPHERE ? p->bound.sph.r : k_DEFAULT_RADIUS;
}

// Needs a frame; xEntCollideWalls returns before reaching this when there is none.
xVec3& frame_pos(xEnt* p)
{
    return p->frame->mat.pos;
}

// Whether the floor and ceiling passes may push the mover out of contact c.
bool contact_counts(xEnt* p, xScene* sc, f32 dt, xCollis* c)
{
    xEntCollis* coll = p->collis;
    xEnt* o = static_cast<xEnt*>(c->optr);
    if (!o)
    {
        // A slot without an owner is taken as world geometry, so the mover's own pen mask decides
        // alone.
        return (coll->pen & XENT_COLLTYPE_ENV) != 0;
    }
    const bool solid = (o->collType & (XENT_COLLTYPE_DYN | XENT_COLLTYPE_STAT)) != 0;
    // NPC contacts are neither static nor dynamic, so they count here only through on_top.
    // Comparing with exact zero works because xEntCollCheckOneEntNoDepen writes the heading (0,
    // -1, 0) when it stands the mover on a sphere.
    const bool on_top = (o->pflags & k_PFLAG_STAND_ON) && c->hdng.x == 0.0f && c->hdng.z == 0.0f;
    if (!solid && !on_top)
    {
        return false;
    }
    if (coll->depenq)
    {
        // A depenq callback replaces the mask test below entirely.
        return coll->depenq(p, o, sc, dt, c) != 0;
    }
    // Both sides must agree: the mover's pen mask holds the other's kind, and the other's penby
    // mask holds the mover's.
    return (o->collType & coll->pen) && (p->collType & o->penby);
}

// The entity wall pass over one kind's slot range.
void push_out_of_entities(xEnt* p, xScene* sc, f32 dt, u8 sidx, u8 eidx, f32 r, bool keep_vertical)
{
    xEntCollis* coll = p->collis;
    xVec3& pos = frame_pos(p);
    for (u32 i = sidx; i < eidx && i < k_XENT_MAX_COLL; i++)
    {
        xCollis* c = &coll->colls[i];
        xEnt* cent = static_cast<xEnt*>(c->optr);
        xASSERT(cent);
        // Slots used as floor or ceiling are skipped; otherwise the same contact would push the
        // mover a second time.
        if (!cent || (c->flags & k_USED) || !(c->dist < r))
        {
            continue;
        }
        const bool counts = coll->depenq ? coll->depenq(p, cent, sc, dt, c) != 0 : (cent->penby & p->collType) != 0;
        if (!counts)
        {
            continue;
        }
        // Only a contact straight above or below keeps its vertical push.
        if (!keep_vertical || c->depen.x != 0.0f || c->depen.z != 0.0f)
        {
            // Cleared in the slot itself, so the post callback also sees the flattened push.
            c->depen.y = 0.0f;
        }
        pos.x += c->depen.x;
        pos.y += c->depen.y;
        pos.z += c->depen.z;
    }
}

void test_cell(xEnt* p, xScene* sc, xEntCollCheckCallback test, xGridBound* first, xGridIterator& it)
{
    for (xGridBound* b = first; b; b = xGridIterNextCell(it))
    {
        xEnt* o = static_cast<xEnt*>(b->data);
        // The quick-cull test drops distant pairs before the callback does its bound test. The
        // callback's return value is not used.
        if (xQuickCullIsects(&o->bound.qcd, &p->bound.qcd))
        {
            test(o, sc, p);
        }
    }
}
} // namespace

void xEntCollide(xEnt* ent, xScene* sc, f32 dt)
{
#ifdef X_DEBUG
    xent_nentcoll++;
#endif
    if (!ent->model)
    {
        DBprintf(DBML_DBG, "xEntCollide: called but no model, hmm.\n");
        return;
    }
    xEntCollis* coll = ent->collis;
    const u8 any = XENT_COLLTYPE_STAT | XENT_COLLTYPE_DYN | XENT_COLLTYPE_NPC | XENT_COLLTYPE_ENV;
    // Without one of these bits the record is neither reset nor filled, and the post callback does
    // not run.
    if (coll->chk & any)
    {
        xEntBeginCollide(ent, sc, dt);
    }
    if (coll->chk & XENT_COLLTYPE_NPC)
    {
        xEntCollCheckNPCsByGrid(ent, sc, xEntCollCheckOneEntNoDepen);
    }
    if (coll->chk & (XENT_COLLTYPE_STAT | XENT_COLLTYPE_DYN))
    {
        xEntCollCheckByGrid(ent, sc, xEntCollCheckOneEntNoDepen);
    }
    // The world comes last. Entity contacts stop before slot 15, so at least three of the 18 slots
    // are still free for it.
    if (coll->chk & XENT_COLLTYPE_ENV)
    {
        xEntCollCheckEnv(ent, sc);
    }
    if (coll->chk & any)
    {
        // One vertical pass runs per step: a resting or falling mover looks for a floor, a rising
        // one for a ceiling. It must precede the wall pass, which relies on the used marks it
        // leaves.
        if (!ent->frame || ent->frame->vel.y <= 0.0f)
        {
            xEntCollideFloor(ent, sc, dt);
        }
        else
        {
            xEntCollideCeiling(ent, sc, dt);
        }
        xEntCollideWalls(ent, sc, dt);
        xEntEndCollide(ent, sc, dt);
    }
    // The update pipeline adds the time of this call to the frame's
    // collision total around its call.
}

void xEntBeginCollide(xEnt* ent, xScene*, f32)
{
    // Brings the bound to the frame's position first, because the contact tests measure from the
    // bound.
    if (ent->bupdate && ent->frame)
    {
        ent->bupdate(ent, &ent->frame->mat.pos);
    }
    xEntCollis* coll = ent->collis;
    for (xCollis& c : coll->colls)
    {
        c.flags = k_HIT_CALC_MASK;
        c.optr = nullptr;
        c.mptr = nullptr;
        // The floor and ceiling searches start from their summary slots, so this huge distance
        // lets the first accepted contact win.
        c.dist = k_FAR;
    }
    // Contacts start after the six summary slots. Equal start and end indices leave each kind's
    // range empty until its check has run.
    coll->idx = k_XCOLLS_IDX_COUNT;
    coll->env_sidx = coll->env_eidx = k_XCOLLS_IDX_COUNT;
    coll->npc_sidx = coll->npc_eidx = k_XCOLLS_IDX_COUNT;
    coll->dyn_sidx = coll->dyn_eidx = k_XCOLLS_IDX_COUNT;
    coll->stat_sidx = coll->stat_eidx = k_XCOLLS_IDX_COUNT;
}

void xEntCollCheckNPCsByGrid(xEnt* p, xScene* sc, xEntCollCheckCallback test)
{
    xASSERT(p->collis);
    if (!p->collis)
    {
        return;
    }
    // Slots are handed out in sequence, so the index before and after the walk encloses this
    // kind's contacts.
    p->collis->npc_sidx = p->collis->idx;
    xEntCollCheckOneGrid(p, sc, test, &npcs_grid);
    p->collis->npc_eidx = p->collis->idx;
}

void xEntCollCheckByGrid(xEnt* p, xScene* sc, xEntCollCheckCallback test)
{
    xASSERT(p->collis);
    if (!p->collis)
    {
        return;
    }
    // The two grids are walked together without telling static from dynamic hits, so both kinds
    // record the same range.
    p->collis->stat_sidx = p->collis->idx;
    p->collis->dyn_sidx = p->collis->idx;
    xEntCollCheckOneGrid(p, sc, test, &colls_grid);
    xEntCollCheckOneGrid(p, sc, test, &colls_oso_grid);
    p->collis->stat_eidx = p->collis->idx;
    p->collis->dyn_eidx = p->collis->idx;
}

void xEntCollCheckOneGrid(xEnt* p, xScene* sc, xEntCollCheckCallback test, xGrid* grid)
{
    if (!grid || !grid->cells)
    {
        return;
    }
    s32 gx, gz;
    xGridBound** cell = xGridGetCell(grid, p, gx, gz);
    if (cell)
    {
        xGridIterator it = {};
        test_cell(p, sc, test, xGridIterFirstCell(cell, it), it);
    }

    // The three neighbours on the side of the cell the centre lies in.
    static const s32 offs[4][3][2] = {
        {{0, -1}, {-1, -1}, {-1, 0}},
        {{-1, 0}, {-1, 1}, {0, 1}},
        {{0, 1}, {1, 1}, {1, 0}},
        {{1, 0}, {1, -1}, {0, -1}},
    };
    // Picks the quarter of the cell that holds the centre. With minx 0, csizex 10 and gx 2 the
    // middle is 25, so a centre at 23 takes the neighbours on the low x side. A mover whose radius
    // is at most half a cell overlaps no cells beyond its own and these three.
    const xVec3* c = xBoundCenter(&p->bound);
    const f32 midx = grid->minx + grid->csizex * gx + 0.5f * grid->csizex;
    const f32 midz = grid->minz + grid->csizez * gz + 0.5f * grid->csizez;
    s32 q;
    if (c->x < midx)
    {
        q = c->z < midz ? 0 : 1;
    }
    else
    {
        q = c->z < midz ? 3 : 2;
    }
    for (const auto& off : offs[q])
    {
        xGridIterator it = {};
        test_cell(p, sc, test, xGridIterFirstCell(grid, gx + off[0], gz + off[1], it), it);
    }

    // The grid also keeps a list outside its cells, which is tested wherever the mover is.
    xGridIterator it = {};
    test_cell(p, sc, test, xGridIterFirstCell(&grid->other, it), it);
}

void xEntCollCheckEnv(xEnt* p, xScene* sc)
{
    xASSERT(p);
    xASSERT(sc);
    if (!p || !sc)
    {
        return;
    }
    xASSERT(p->collis);
    if (!p->collis)
    {
        return;
    }
    xEntCollis* coll = p->collis;
    coll->env_sidx = coll->idx;
    if (coll->idx < k_XENT_MAX_COLL && sc->env)
    {
        coll->colls[coll->idx].flags = k_HIT_CALC_MASK;
        xSphere s;
        s.center = *xBoundCenter(&p->bound);
        s.r = p->bound.sph.r;
        // Passes the number of free slots: 3 when idx is 15, 12 when no entity was hit and idx is
        // still 6.
        const u8 n = xSphereHitsEnv3(&s, sc->env, &coll->colls[coll->idx], u8(k_XENT_MAX_COLL - coll->idx), k_PI_4);
        coll->idx = u8(coll->idx + n);
    }
    // Set even when the test was skipped, so the range then reads as empty.
    coll->env_eidx = coll->idx;
}

xEnt* xEntCollCheckOneEntNoDepen(xEnt* other, xScene*, void* mover)
{
    xEnt* p = static_cast<xEnt*>(mover);
    xEnt* o = other;
    xEntCollis* coll = p->collis;
#ifdef X_DEBUG
    xent_entent_nchks++;
    // Raised for the duration of this test; the destructor of lower clears it on each return path.
    xent_entent = 1;
    struct Lower
    {
        ~Lower() { xent_entent = 0; }
    } lower;
#endif
    if (coll->idx >= k_XENTCOLL_ENT_LIMIT)
    {
        DBprintf(DBML_VDBG, "xEntCollCheckOneEntNoDepen: max num collisions reached\n");
        DBprintf(DBML_VDBG, "xEntCollCheckOneEntNoDepen: ... well almost, but we gotta save room for env\n");
        return o;
    }
    // The other entity decides whether it can be hit: its chkby mask must hold the mover's kind.
    if (!(o->chkby & p->collType) || o == p)
    {
        return o;
    }
    // Entities with equal ids are treated as one object and ignore each other. Boulders and
    // projectile bombs are exempt, so two of them sharing an id still collide.
    if (o->id == p->id && o->baseType != eBaseTypeBoulder && o->baseType != eBaseTypeProjBomb)
    {
        return o;
    }

    // idx is not advanced until there is a hit, so a miss leaves this slot to the next candidate.
    xCollis* c = &coll->colls[coll->idx];
    const bool model_test = o->collLev == XENT_COLLLEV_MODEL &&
                            (p->collType & (XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR)) && (o->collModel || o->model);
    // When a model test follows, the bound test only has to answer hit or miss, so no contact
    // values are requested.
    c->flags = model_test ? 0 : k_HIT_CALC_MASK;
    xBoundHitsBound(&p->bound, &o->bound, c);
    if (!(c->flags & k_HIT_IT))
    {
        return o;
    }

    if (model_test)
    {
        c->flags = k_HIT_CALC_MASK;
        xSphere s;
        bool have_sphere = true;
        if (p->bound.type == k_XBOUNDTYPE_SPHERE)
        {
            s = p->bound.sph;
        }
        else if (p->bound.type == k_XBOUNDTYPE_BOX || p->bound.type == k_XBOUNDTYPE_OBB)
        {
            // The box's world centre; for a plain box it is its middle.
            const xBox& b = p->bound.box.box;
            s.center = p->bound.box.center;
            // About a sixth of the summed edge lengths, which is half the average edge: a 2 by 2
            // by 2 box gives 0.167 * 6, or about 1.0.
            s.r = 0.167f * ((b.upper.x + b.upper.y + b.upper.z) - (b.lower.x + b.lower.y + b.lower.z));
        }
        else
        {
            xFAIL("Expecting bound to be sphere or box");
            have_sphere = false;
        }
        if (have_sphere)
        {
#ifdef X_DEBUG
            const iTime t0 = iTimeGetMeasure();
#endif
            xModelInstance* m = o->collModel ? o->collModel : o->model;
            // One model may fill several slots, up to the entity limit. It starts at c, replacing
            // what the bound test left there.
            const u8 n = xSphereHitsModel3(&s, m, c, u8(k_XENTCOLL_ENT_LIMIT - coll->idx), k_PI_4);
#ifdef X_DEBUG
            xModCollAddSample(o, iTimeGetMeasure() - t0);
#endif
            // Each new slot needs its owner, because contact_counts takes a slot without one for
            // the world.
            for (u32 i = 0; i < n; i++)
            {
                c[i].optr = o;
                c[i].mptr = o->model;
            }
            coll->idx = u8(coll->idx + n);
        }
        return o;
    }

    c->oid = o->id;
    c->optr = o;
    c->mptr = o->model;
    coll->idx++;

    if ((o->pflags & k_PFLAG_STAND_ON) && p->bound.type == k_XBOUNDTYPE_SPHERE &&
        o->bound.type == k_XBOUNDTYPE_SPHERE && c->hdng.y < -0.866025f)
    {
        // The mover is above o, within 30 degrees of straight down: stand it
        // on top of o's sphere.
        const xVec3& pc = p->bound.sph.center;
        const xVec3& oc = o->bound.sph.center;
        const f32 dx = pc.x - oc.x;
        const f32 dz = pc.z - oc.z;
        const f32 dy = pc.y - oc.y;
        const f32 rr = p->bound.sph.r + o->bound.sph.r;
        // The root of q is the height between centres at which the spheres just touch. With radii
        // 0.7 and 0.3, a sideways offset of 0.28 and dy 0.9, q is 0.9216 and its root 0.96, so the
        // lift is 0.06 and dist becomes 0.64.
        const f32 q = rr * rr - (dx * dx + dz * dz);
        if (q >= 0.0f)
        {
            c->depen.x = 0.0f;
            c->depen.y = std::sqrt(q) - dy;
            c->depen.z = 0.0f;
            c->dist = 0.7f - c->depen.y;
            c->hdng.x = 0.0f;
            c->hdng.y = -1.0f;
            c->hdng.z = 0.0f;
        }
        else
        {
            xFAIL("whatup?!");
        }
    }
    return o;
}

void xEntCollideFloor(xEnt* p, xScene* sc, f32 dt)
{
    xASSERT(p);
    xASSERT(sc);
    if (!p || !sc)
    {
        return;
    }
    xASSERT(p->collis);
    if (!p->collis || !p->frame)
    {
        return;
    }
    xEntCollis* coll = p->collis;
    xEntFrame* fr = p->frame;
    const f32 r = mover_radius(p);
    // The cosine of 30 degrees is about 0.866; a surface is walkable when the upward part of its
    // normal exceeds that.
    const f32 walkable = std::cos(nsn_angle);
    const f32 mx = fr->mat.pos.x - fr->oldmat.pos.x;
    const f32 mz = fr->mat.pos.z - fr->oldmat.pos.z;
    const f32 h = std::sqrt(mx * mx + mz * mz);

    // Starting at the summary slot also serves as the mark for nothing found, checked after the
    // loop.
    xCollis* best = &coll->colls[k_XCOLLS_IDX_FLOOR];
    bool step = false;
    for (u32 i = k_XCOLLS_IDX_COUNT; i < coll->idx && i < k_XENT_MAX_COLL; i++)
    {
        xCollis* c = &coll->colls[i];
        if (!(c->flags & k_HIT_IT) || !contact_counts(p, sc, dt, c) || !(c->dist < best->dist))
        {
            continue;
        }
        bool taken = false;
        if (c->hdng.y < -0.5f)
        {
            // Below, within 60 degrees of straight down: a walkable floor,
            // or any floor while the mover is not rising faster than one
            // frame of gravity.
            if (c->norm.y > walkable || fr->oldmat.pos.y > fr->mat.pos.y + sc->gravity * dt * dt)
            {
                best = c;
                step = false;
                taken = true;
            }
        }
        // Step case for a mover that has moved sideways. The heading limit depends on the radius:
        // 0.65 / 0.7 - 1 is about -0.07, so the contact must lie a little below the centre, while
        // radius 0.5 gives 0.3 and admits contacts somewhat above it.
        if (!taken && h > 0.001f && c->hdng.y < 0.65f / r - 1.0f && c->norm.y > walkable)
        {
            best = c;
            step = true;
        }
    }

    if (best == &coll->colls[k_XCOLLS_IDX_FLOOR])
    {
        return;
    }
    // Vertical part of the contact distance. With dist 0.8 and hdng.y -0.75 it is 0.6, below a
    // radius of 0.7, so the mover is pushed. The summary slot is filled either way.
    const f32 d = best->dist * std::fabs(best->hdng.y);
    coll->colls[k_XCOLLS_IDX_FLOOR] = *best;
    if (d < r)
    {
        // Marked only when a push follows, so a floor contact that is too far away stays open to
        // the wall pass.
        best->flags |= k_USED_FLOOR;
        if (step)
        {
            // A step is climbed gradually, at 1.5 units per second: 0.025 for a dt of 1/60.
            fr->mat.pos.y += 1.5f * dt;
            fr->mat.pos.x += best->depen.x;
            fr->mat.pos.z += best->depen.z;
        }
        else
        {
            fr->mat.pos.y += best->depen.y;
        }
        fr->vel.y = 0.0f;
    }
}

void xEntCollideCeiling(xEnt* p, xScene* sc, f32 dt)
{
    xASSERT(p);
    xASSERT(sc);
    if (!p || !sc)
    {
        return;
    }
    xASSERT(p->collis);
    if (!p->collis || !p->frame)
    {
        return;
    }
    xEntCollis* coll = p->collis;
    xEntFrame* fr = p->frame;
    const f32 r = mover_radius(p);

    xCollis* best = &coll->colls[k_XCOLLS_IDX_CEIL];
    for (u32 i = k_XCOLLS_IDX_COUNT; i < coll->idx && i < k_XENT_MAX_COLL; i++)
    {
        xCollis* c = &coll->colls[i];
        // 0.7071 is the cosine of 45 degrees, so the contact must lie within 45 degrees of
        // straight up.
        if ((c->flags & k_HIT_IT) && contact_counts(p, sc, dt, c) && c->hdng.y > 0.7071068f && c->dist < best->dist)
        {
            best = c;
        }
    }
    if (best == &coll->colls[k_XCOLLS_IDX_CEIL])
    {
        return;
    }
    const f32 d = best->dist * std::fabs(best->hdng.y);
    DBprintf(DBML_VDBG, "xEntCollideCeiling: hit it.\n");
    coll->colls[k_XCOLLS_IDX_CEIL] = *best;
    // Unlike the floor pass, this marks the contact even when no push follows, so the wall pass
    // leaves it alone in both cases.
    best->flags |= k_USED_CEIL;
    if (d < r)
    {
        // Lowers the mover by the missing clearance: r 0.7 and d 0.6 give 0.1. Clearing the
        // velocity stops it from rising into the ceiling again.
        fr->mat.pos.y -= r - d;
        fr->vel.y = 0.0f;
    }
}

void xEntCollideWalls(xEnt* p, xScene* sc, f32 dt)
{
    xASSERT(p);
    xASSERT(sc);
    if (!p || !sc)
    {
        return;
    }
    xASSERT(p->collis);
    if (!p->collis || !p->frame)
    {
        return;
    }
    xEntCollis* coll = p->collis;
    const f32 r = mover_radius(p);
    if (coll->pen & XENT_COLLTYPE_NPC)
    {
        push_out_of_entities(p, sc, dt, coll->npc_sidx, coll->npc_eidx, r, true);
    }
    if (coll->pen & XENT_COLLTYPE_DYN)
    {
        push_out_of_entities(p, sc, dt, coll->dyn_sidx, coll->dyn_eidx, r, false);
    }
    if (coll->pen & XENT_COLLTYPE_STAT)
    {
        push_out_of_entities(p, sc, dt, coll->stat_sidx, coll->stat_eidx, r, false);
    }
    if (coll->pen & XENT_COLLTYPE_ENV)
    {
        xVec3& pos = frame_pos(p);
        for (u32 i = coll->env_sidx; i < coll->env_eidx && i < k_XENT_MAX_COLL; i++)
        {
            xCollis* c = &coll->colls[i];
            if ((c->flags & k_USED) || !(c->dist < r))
            {
                continue;
            }
            // World contacts push sideways only here; height against the world is left to the
            // floor and ceiling passes.
            c->depen.y = 0.0f;
            pos.x += c->depen.x;
            pos.z += c->depen.z;
        }
    }
}

void xEntEndCollide(xEnt* ent, xScene* sc, f32 dt)
{
    xEntCollis* coll = ent->collis;
#ifdef X_DEBUG
    // A record on the stack that nobody filled holds the debugger's fill.
    const bool filled = reinterpret_cast<uintptr_t>(coll->post) == 0xccccccccu;
    if (filled)
    {
        xASSERT_REPORT_("((U32*)(ent->collis->post) != (U32*)0xcccccccc)", "uninitialized ptr on the stack !");
    }
#else
    const bool filled = false;
#endif
    if (coll->post && !filled)
    {
        // Runs after the pushes, so the callback sees the corrected position and the filled
        // summary slots.
        coll->post(ent, sc, dt, coll);
    }

#ifdef X_DEBUG
    if (xDebugModeGet() == DM_ENT && (ent->miscflags & 0x04) && ent->frame)
    {
        const f32 r = mover_radius(ent);
        xVec3 from = ent->frame->mat.pos;
        from.y += 3.0f * r;
        const xColor_tag old = xDrawGetColor();
        const xCollis& floor = coll->colls[k_XCOLLS_IDX_FLOOR];
        if (floor.flags & k_HIT_IT)
        {
            xVec3 to = {from.x + floor.norm.x, from.y + floor.norm.y, from.z + floor.norm.z};
            xDrawSetColor(g_NEON_BLUE);
            xDrawLine(&from, &to);
        }
        // Red shows the push and green the normal, both drawn at three times their length.
        for (u32 i = 0; i < k_XCOLLS_IDX_COUNT; i++)
        {
            const xCollis& c = coll->colls[i];
            if (!(c.flags & k_HIT_IT))
            {
                continue;
            }
            xVec3 to = {from.x + 3.0f * c.depen.x, from.y + 3.0f * c.depen.y, from.z + 3.0f * c.depen.z};
            xDrawSetColor(g_NEON_RED);
            xDrawLine(&from, &to);
            to = {from.x + 3.0f * c.norm.x, from.y + 3.0f * c.norm.y, from.z + 3.0f * c.norm.z};
            xDrawSetColor(g_NEON_GREEN);
            xDrawLine(&from, &to);
        }
        xDrawSetColor(old);
    }
#endif
}
