/*
 * Sorts the scene's entities into four spatial grids: ordinary colliders, oversized colliders,
 * NPCs and grabbable objects. Setup sizes the grids from the box around all entities, then a reset
 * pass marks the models listed in the INI file, refreshes each entity's bound and files it in a
 * grid. The same filing step serves later updates of single entities, and it does nothing unless
 * the grids are set up. The INI list must be read before setup for its marks to count in that
 * first pass.
 */
#include "zGrid.h"

#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xIni.h"
#include "xString.h"
#include "xModel.h"
#include "zBase.h"
#include "zReactive.h"
#include "zScene.h"
#include "zSurface.h"

#include <cmath>

xGrid colls_grid = {};
xGrid colls_oso_grid = {};
xGrid npcs_grid = {};
xGrid grabbable_grid = {};
s32 zGridInitted = 0;
u32 special_models[k_ZGRID_MAX_SPECIAL_MODELS] = {};
s32 special_models_count = 0;

namespace
{
// floor(extent / cell) cells, held to lo..hi (also for extents too large,
// or not numbers, for the integer conversion).
u16 CellCount(f32 extent, f32 cell, u16 lo, u16 hi)
{
    const f32 n = std::floor(extent / cell);
    // Written as a negated test so that a NaN, which fails every comparison, also ends up at lo.
    // With cells of 10 and limits 1 to 32, an extent of 95 gives 9, one of 4 gives 1 and one of
    // 400 gives 32.
    if (!(n >= (f32)lo))
    {
        return lo;
    }
    if (n > (f32)hi)
    {
        return hi;
    }
    return (u16)n;
}

f32 Extent(f32 lo, f32 hi)
{
    const f32 e = hi - lo;
    // A flat or inverted box would give a zero or negative extent; the small minimum still leads
    // to one cell.
    return e < 0.001f ? 0.001f : e;
}
} // namespace

void zGridInit(zScene* s)
{
    const xBox* ebox = xEntGetAllEntsBox();
    xASSERTMSG(ebox, "ebox");
    if (!ebox)
    {
        return;
    }
    const f32 w = Extent(ebox->lower.x, ebox->upper.x);
    const f32 d = Extent(ebox->lower.z, ebox->upper.z);
    xGridInit(&colls_grid, ebox, CellCount(w, 10.0f, 1, 32), CellCount(d, 10.0f, 1, 32), 1);

    // Grown a little on every side so that entities on the box's edges lie
    // well inside.
    xBox grown = *ebox;
    grown.upper.x += 3.4567f;
    grown.upper.z += 3.4567f;
    grown.lower.x -= 1.0f;
    grown.lower.z -= 1.0f;
    const f32 w2 = Extent(grown.lower.x, grown.upper.x);
    const f32 d2 = Extent(grown.lower.z, grown.upper.z);
    // An entity box 300 wide grows to 304.4567, and floor(304.4567 / 60) gives 5 cells. The
    // oversize and grabbable grids share these counts.
    const u16 osox = CellCount(w2, 60.0f, 1, 8);
    const u16 osoz = CellCount(d2, 60.0f, 1, 8);
    xGridInit(&colls_oso_grid, &grown, osox, osoz, 2);
    xGridInit(&grabbable_grid, &grown, osox, osoz, 4);
    // The NPC grid lies over the entity box itself; only its cell counts
    // come from the grown box's extents.
    xGridInit(&npcs_grid, ebox, CellCount(w2, 20.0f, 1, 16), CellCount(d2, 20.0f, 1, 16), 3);

    // Has to be set before the reset, because zGridUpdateEnt returns at once while this is 0 and
    // the grids would stay empty.
    zGridInitted = 1;
    zGridReset(s);
}

void zGridParseINI(xIniFile* ini)
{
    // Each call replaces the former list; without an INI file or a ShadowModels entry the list
    // ends up empty.
    special_models_count = 0;
    const char* list = ini ? xIniGetString(ini, "ShadowModels", "") : "";
    if (list == nullptr)
    {
        return;
    }
    const char* p = list;
    while (*p)
    {
        while (*p == ' ' || *p == ',' || *p == '\t')
        {
            p++;
        }
        const char* start = p;
        while (*p && *p != ' ' && *p != ',' && *p != '\t')
        {
            p++;
        }
        // Nothing but separators was left, as after the last comma in "a, b,", so there is no name
        // to hash.
        if (p == start)
        {
            break;
        }
        if (special_models_count >= k_ZGRID_MAX_SPECIAL_MODELS)
        {
            DBprintf(DBML_WARN, "ShadowModels: more than %d models; the rest are ignored\n",
                     k_ZGRID_MAX_SPECIAL_MODELS);
            break;
        }
        // Hashes the name in place by its length, since it is not null-terminated inside the list.
        // hack_flag_shadows compares the result with each entity's modelInfoID.
        special_models[special_models_count++] = xStrHash(start, size_t(p - start));
    }
}

void hack_flag_shadows(zScene* s)
{
    if (!s || !s->base || special_models_count == 0)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        if (!b || !(b->baseFlags & k_XBASE_IS_ENTITY))
        {
            continue;
        }
        xEnt* ent = static_cast<xEnt*>(b);
        if (!ent->asset)
        {
            continue;
        }
        for (s32 k = 0; k < special_models_count; k++)
        {
            if (ent->asset->modelInfoID == special_models[k])
            {
                // This bit is part of the 0xB8 mask that zGridUpdateEnt tests, so a listed model
                // counts as a collider and is given a grid.
                ent->chkby |= 0x80;
                ent->baseFlags |= k_XBASE_RECEIVES_SHADOWS;
                ent->asset->base.baseFlags |= k_XBASE_RECEIVES_SHADOWS;
                break;
            }
        }
    }
}

void zGridReset(zScene* s)
{
    if (!s || !s->base)
    {
        return;
    }
    // Comes before the loop because the marks it sets decide which grid, if any, an entity goes
    // into.
    hack_flag_shadows(s);
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        // Triggers and players are passed over here, so this pass neither refreshes their bounds
        // nor files them.
        if (!b || !(b->baseFlags & k_XBASE_IS_ENTITY) || b->baseType == eBaseTypeTrigger ||
            b->baseType == eBaseTypePlayer)
        {
            continue;
        }
        xEnt* ent = static_cast<xEnt*>(b);
        if (!ent->model || !ent->model->Mat)
        {
            continue;
        }
        // The bound is brought up to the model's position before filing, so that the entity is not
        // placed by an outdated one. An entity's own update function takes precedence over the
        // default.
        if (ent->bupdate)
        {
            ent->bupdate(ent, &ent->model->Mat->pos);
        }
        else
        {
            xEntDefaultBoundUpdate(ent, &ent->model->Mat->pos);
        }
        zGridUpdateEnt(ent);
    }
}

void zGridExit(zScene*)
{
    xGridKill(&colls_grid);
    xGridKill(&colls_oso_grid);
    xGridKill(&npcs_grid);
    xGridKill(&grabbable_grid);
    // From here on zGridUpdateEnt does nothing, so no entity can be added to a grid that has been
    // torn down.
    zGridInitted = 0;
}

void zGridUpdateEnt(xEnt* ent)
{
    if (!zGridInitted || !ent)
    {
        return;
    }
    xGridBound& gridb = ent->gridb;
    const bool collider = (ent->chkby & 0xB8) || ent->baseType == eBaseTypePickup || zReactiveIsReactive(ent);
    if (collider)
    {
        // Type and size are weighed only on entry. An entity that already has a grid stays in that
        // one, and just its place there is updated.
        if (gridb.grid)
        {
            xGridUpdate(gridb.grid, ent);
        }
        else if (ent->collType == XENT_COLLTYPE_NPC)
        {
            // NPCs stay in their own grid even when too big for it; only the oversize mark records
            // the fact.
            gridb.oversize = xGridEntIsTooBig(&npcs_grid, ent) ? 1 : 0;
            xGridAdd(&npcs_grid, ent);
        }
        else if (xGridEntIsTooBig(&colls_grid, ent))
        {
            // The mark is 1 for an entity too big for the fine grid and 2 for one too big for the
            // coarse grid as well. Both kinds go into the coarse grid.
            gridb.oversize = xGridEntIsTooBig(&colls_oso_grid, ent) ? 2 : 1;
            xGridAdd(&colls_oso_grid, ent);
        }
        else
        {
            gridb.oversize = 0;
            xGridAdd(&colls_grid, ent);
        }
    }
    else if (IsEntityGrabbable(ent))
    {
        // One that leaves another grid enters this one on a later update.
        if (!gridb.grid)
        {
            gridb.oversize = 0;
            xGridAdd(&grabbable_grid, ent);
        }
        else if (gridb.grid != &grabbable_grid)
        {
            xGridRemove(&gridb);
        }
    }
    else if (gridb.grid)
    {
        // Neither a collider nor grabbable any more, so it leaves its grid; if it qualifies again,
        // a later update files it afresh.
        xGridRemove(&gridb);
    }
}

// Grabbable: the model's surface is marked grabbable in its properties.
bool IsEntityGrabbable(const xEnt* ent)
{
    return ent && ent->model && zSurfaceLedgeGrabbable(ent->model->Surf);
}
