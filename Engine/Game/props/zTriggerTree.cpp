/*
 * Files the scene's special box triggers by their ground footprint, then answers which of them
 * touch a sphere and where a jump across one lands. SceneEnter measures the area and the trigger
 * sizes in a first pass, creates the tree from them, and inserts the triggers in a second pass. It
 * records the scene in sBuiltFor as its last step, and sphere queries compare that pointer with
 * the current scene before they touch the tree. A query takes candidates from the tree by x and z,
 * then tests enabled state, flags and the real box. The jump and height functions work on one
 * given trigger and need no tree.
 */
#include "zTriggerTree.h"

#include "OSReport.h"
#include "iEnv.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xMat.h"
#include "xScene.h"
#include "zBase.h"
#include "zEntTrigger.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cmath>
#include <cstring>

xSpacePartitionTree2D zSpecialTriggersTree::SpecialTriggersTree;

namespace
{
// The scene the tree was built for: queries in any other find nothing.
const xScene* sBuiltFor = nullptr;

// The world axis-aligned box around a box trigger's oriented box.
xBox WorldBox(const zEntTrigger& t)
{
    // The half extents come from triggerBox.upper, so the box is taken as symmetric about the
    // frame's position. Each world axis sums the absolute share of the three local axes: half
    // extents of 2 in x and z, turned 45 degrees about y, give 0.707 * 2 + 0.707 * 2 = 2.83 in
    // both x and z.
    const xMat4x3& m = t.frame->mat;
    const xVec3 h = t.triggerBox.upper;
    const xVec3 e{std::fabs(m.right.x) * h.x + std::fabs(m.up.x) * h.y + std::fabs(m.at.x) * h.z,
                  std::fabs(m.right.y) * h.x + std::fabs(m.up.y) * h.y + std::fabs(m.at.y) * h.z,
                  std::fabs(m.right.z) * h.x + std::fabs(m.up.z) * h.y + std::fabs(m.at.z) * h.z};
    // xBox lists its upper corner first, then the lower.
    return xBox{{m.pos.x + e.x, m.pos.y + e.y, m.pos.z + e.z}, {m.pos.x - e.x, m.pos.y - e.y, m.pos.z - e.z}};
}

// A flat box passes, since equal bounds are allowed. A NaN in either corner fails its comparison
// and so rejects the box.
bool Valid(const xBox& b)
{
    return b.lower.x <= b.upper.x && b.lower.y <= b.upper.y && b.lower.z <= b.upper.z;
}

void Merge(xBox& into, bool& have, const xBox& b)
{
    if (!Valid(b))
    {
        return;
    }
    if (!have)
    {
        // The first valid box is copied, not merged: the caller's area starts zeroed, and merging
        // with that would pull the world origin into it.
        into = b;
        have = true;
        return;
    }
    into.lower = xVec3{std::fmin(into.lower.x, b.lower.x), std::fmin(into.lower.y, b.lower.y),
                       std::fmin(into.lower.z, b.lower.z)};
    into.upper = xVec3{std::fmax(into.upper.x, b.upper.x), std::fmax(into.upper.y, b.upper.y),
                       std::fmax(into.upper.z, b.upper.z)};
}

// The index is not checked against the scene's count, so callers keep it below numSpecialTriggers.
// An empty slot or an entity of another base type gives null.
zEntTrigger* SpecialAt(const xScene& sc, s32 i)
{
    xEnt* e = sc.specialTriggers != nullptr ? sc.specialTriggers[i] : nullptr;
    return e != nullptr && e->baseType == eBaseTypeTrigger ? static_cast<zEntTrigger*>(e) : nullptr;
}

// A special volume the tree can hold: a valid box trigger with its frame.
bool Usable(const zEntTrigger* t)
{
    return t != nullptr && t->valid && t->frame != nullptr && t->subType == eEntTriggerTypeBox;
}

// Farther out than any level reaches: such coordinates come only from a
// damaged asset, and the tree's cell arithmetic would overflow on them.
constexpr f32 kWorldLimit = 1.0e6f;

// Both limits count as inside, and a NaN or an infinity fails.
bool Sane(f32 v)
{
    return std::isfinite(v) && v <= kWorldLimit && v >= -kWorldLimit;
}

bool Sane(const xBox& b)
{
    return Sane(b.lower.x) && Sane(b.lower.y) && Sane(b.lower.z) && Sane(b.upper.x) && Sane(b.upper.y) &&
           Sane(b.upper.z);
}

const xScene* CurrentScene()
{
    return globals.sceneCur != nullptr ? zSceneGetBase(globals.sceneCur) : nullptr;
}

// With a unit normal, s is the distance moved; a negative s moves against the normal.
xVec3 Along(const xVec3& p, const xVec3& n, f32 s)
{
    return xVec3{p.x + n.x * s, p.y + n.y * s, p.z + n.z * s};
}

// Height is left out, so two points above one another have distance 0.
f32 DistXZ(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x;
    const f32 dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

// All three sides count, height included. Starting from 1 and 1, a world box of 4 by 0.5 by 10
// leaves smallest at 0.5 and largest at 10. An unusable trigger changes neither value.
void zSpecialTriggersTree::UpdateMinMax(zEntTrigger* t, f32& smallest, f32& largest)
{
    if (!Usable(t))
    {
        return;
    }
    const xBox b = WorldBox(*t);
    const f32 sizes[3] = {b.upper.x - b.lower.x, b.upper.y - b.lower.y, b.upper.z - b.lower.z};
    for (f32 s : sizes)
    {
        largest = s > largest ? s : largest;
        smallest = s < smallest ? s : smallest;
    }
}

void zSpecialTriggersTree::SceneEnter()
{
    // Cleared before anything else, so that an early return leaves queries answering nothing
    // instead of reading a half-built tree.
    sBuiltFor = nullptr;
    // Wiping the bytes drops old pool pointers without freeing what they point to, because the
    // pools belonged to the former scene's memory. The assignment after it then sets the tree's
    // own defaults.
    std::memset(static_cast<void*>(&SpecialTriggersTree), 0, sizeof(SpecialTriggersTree));
    SpecialTriggersTree = xSpacePartitionTree2D{};
    const xScene* sc = CurrentScene();
    if (sc == nullptr)
    {
        return;
    }
    const s32 count = sc->specialTriggers != nullptr ? s32(sc->numSpecialTriggers) : 0;
    if (count > MAX_SPECIAL_TRIGGERS)
    {
        OSReport("There are too many Special Triggers triggers. Current maximum is %d. Only the first %d "
                 "triggers will be used.\n",
                 MAX_SPECIAL_TRIGGERS, MAX_SPECIAL_TRIGGERS);
    }
    // The limit is 0x1C0, or 448: with 500 triggers in the list, the last 52 are never filed.
    const s32 used = count < MAX_SPECIAL_TRIGGERS ? count : MAX_SPECIAL_TRIGGERS;

    // The area: every entity, each special trigger's own box as stored and
    // the world geometry.
    xBox area{};
    bool have = false;
    if (const xBox* ents = xEntGetAllEntsBox(); ents != nullptr && Sane(*ents))
    {
        Merge(area, have, *ents);
    }
    // The seed of 1 keeps smallest at or below 1 and largest at or above 1, and gives the tree
    // usable sizes in a scene without box triggers.
    f32 smallest = 1.0f;
    f32 largest = 1.0f;
    for (s32 i = 0; i < used; i++)
    {
        zEntTrigger* t = SpecialAt(*sc, i);
        // These are the same tests the insertion loop makes below, so a trigger that will be left
        // out cannot stretch the area or skew the cell sizes. Keep the two in step.
        if (Usable(t) && Sane(WorldBox(*t)) && Sane(t->triggerBox))
        {
            Merge(area, have, t->triggerBox);
            Merge(area, have, WorldBox(*t));
            UpdateMinMax(t, smallest, largest);
        }
    }
    if (sc->env != nullptr && sc->env->geom != nullptr && sc->env->geom->jsp_bound != nullptr)
    {
        for (s32 i = 0; i < sc->env->geom->jsp_count; i++)
        {
            if (Sane(sc->env->geom->jsp_bound[i]))
            {
                Merge(area, have, sc->env->geom->jsp_bound[i]);
            }
        }
    }
    if (!have)
    {
        // Nothing valid was found, so a small box around the origin serves instead. With largest
        // still at its seed of 1, the tree then spans -2 to 2 in x and z.
        area = xBox{{1, 1, 1}, {-1, -1, -1}};
    }
    // A flat volume has a size of 0; the tree's cells need some width.
    smallest = smallest > 0.001f ? smallest : 0.001f;
    // Room for the volumes and 40 more. The tree's cell and node pools are
    // sized from its capacity, and small volumes spread over a large area
    // split a chain of cells each, so the tree gets eight times that room
    // (its pools stay addressable by 16-bit indices).
    const s32 room = (count + 40) * 8;
    // The area grows by the largest trigger size on all four sides. Capacity follows the full
    // count up to the tree's own maximum: 10 triggers ask for (10 + 40) * 8 = 400.
    SpecialTriggersTree.create(area.lower.x - largest, area.lower.z - largest, area.upper.x + largest,
                               area.upper.z + largest, smallest, largest,
                               room < xSpacePartitionTree2D::MAX_CAPACITY ? room : xSpacePartitionTree2D::MAX_CAPACITY);
    for (s32 i = 0; i < used; i++)
    {
        zEntTrigger* t = SpecialAt(*sc, i);
        if (t == nullptr || !t->valid)
        {
            continue;
        }
        // Reached by a valid trigger that is not a box, and also by one without a frame. Empty
        // slots and invalid triggers were passed over above without a report.
        if (!Usable(t))
        {
            // Only boxes make sense as special volumes: this one answers no
            // query.
            OSReport("Special Triggers have to be boxes: 0x%08X (%s) is left out\n", t->id, zSceneGetName(t));
            continue;
        }
        const xBox b = WorldBox(*t);
        if (!Sane(b) || !Sane(t->triggerBox))
        {
            OSReport("Special trigger 0x%08X (%s) lies beyond the world; it is left out\n", t->id, zSceneGetName(t));
            continue;
        }
        // Only the x and z footprint is filed, so the height of a volume is judged later, by the
        // exact sphere test. The footprint is taken once here, from the frame as it stands at
        // scene entry.
        xSpacePartitionTree2D::entry_data* e =
            SpecialTriggersTree.insert(t, eSpecialVolumesMask, b.lower.x, b.lower.z, b.upper.x, b.upper.z);
        if (e == nullptr || e->owner_size == 0)
        {
            OSReport("Special trigger 0x%08X (%s) finds no room in the tree; no query finds it\n", t->id,
                     zSceneGetName(t));
        }
    }
    // Set last: from here on queries accept the tree.
    sBuiltFor = sc;
}

void zSpecialTriggersTree::SceneExit()
{
    // With no scene recorded, a late query returns 0 without touching the tree.
    sBuiltFor = nullptr;
    SpecialTriggersTree = xSpacePartitionTree2D{};
}

s32 zSpecialTriggersTree::IntersectingSphere(const xVec3& centre, f32 radius, u16 filter, u16 required, s32 maxTriggers,
                                             zEntTrigger** out)
{
    // The candidate array below has MAX_NEARBY_TRIGGERS entries, so a larger request is cut to 48
    // and reported once.
    if (maxTriggers > MAX_NEARBY_TRIGGERS)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xFAIL("maxTriggers <= MAX_NEARBY_TRIGGERS");
        }
        maxTriggers = MAX_NEARBY_TRIGGERS;
    }
    if (!(filter & eSpecialVolumesMask))
    {
        xFAIL("!(triggerFilter & eSpecialVolumesMask)");
        return 0;
    }
    // The pointer comparison catches a scene change without a fresh SceneEnter, when the tree's
    // entries would still point at the former scene's triggers.
    if (out == nullptr || maxTriggers <= 0 || sBuiltFor == nullptr || sBuiltFor != CurrentScene())
    {
        return 0;
    }
    if (!Sane(centre.x) || !Sane(centre.z) || !std::isfinite(radius))
    {
        return 0;
    }
    // A huge radius is cut to the world limit, for the sake of the same cell arithmetic that
    // limits the centre.
    radius = radius < kWorldLimit ? radius : kWorldLimit;
    xSpacePartitionTree2D::entry_data* entries[MAX_NEARBY_TRIGGERS];
    // This gives up to 48 candidates whose footprints lie near the circle. Those the tests below
    // reject do not count towards maxTriggers.
    const s32 n = SpecialTriggersTree.intersect_circle(entries, MAX_NEARBY_TRIGGERS, centre.x, centre.z, radius);
    const xSphere sphere{centre, radius};
    s32 found = 0;
    for (s32 i = 0; i < n && found < maxTriggers; i++)
    {
        zEntTrigger* t = static_cast<zEntTrigger*>(entries[i]->value);
        // The enabled flag is read at query time, so a trigger can be switched on or off without
        // rebuilding the tree.
        if (!Usable(t) || !(t->baseFlags & k_XBASE_ENABLED))
        {
            continue;
        }
        const u16 flags = t->Asset()->flags;
        u16 kinds = flags & eSpecialVolumesMask;
        // A slow-collision volume also counts as a height volume: a query for eHeightVolume finds
        // both kinds, while a query for eSlowEnemyCollisionVolume alone does not find a plain
        // height volume.
        if (kinds & eSlowEnemyCollisionVolume)
        {
            kinds |= eHeightVolume;
        }
        // One shared kind is enough for the filter, but every required bit must be present.
        // Required 0 demands nothing, eNPCVolume skips a volume flagged only for players, and a
        // bit other than the two qualifiers would match no volume at all.
        if (!(filter & kinds) || (flags & (ePlayerVolume | eNPCVolume) & required) != required)
        {
            continue;
        }
        // Special volumes are never one-way, so the direction plays no part.
        if (zEntTriggerHitsSphere(*t, sphere, xVec3{}))
        {
            out[found++] = t;
        }
    }
    return found;
}

// The result is the first match in the order the tree returns its entries; nothing here picks the
// nearest.
zEntTrigger* zSpecialTriggersTree::IntersectingSphere(const xVec3& centre, f32 radius, u16 filter, u16 required)
{
    zEntTrigger* first = nullptr;
    return IntersectingSphere(centre, radius, filter, required, 1, &first) > 0 ? first : nullptr;
}

void zSpecialTriggersTree::GetTolerance(zEntTrigger* t, f32& low, f32& high)
{
    // Set before the checks, so an unusable trigger yields 0 and 0.
    low = 0.0f;
    high = 0.0f;
    if (!Usable(t))
    {
        return;
    }
    if (!(t->Asset()->flags & (eHeightVolume | eSlowEnemyCollisionVolume)))
    {
        xFAIL("Trying to get the tolerances on trigger %s, but it is not a height volume, so this check makes no "
              "sense",
              zSceneGetName(t));
    }
    // Both local corners are rotated and then raised by the frame's height. For a box turned only
    // about the vertical, corners at -1 and 2 with the frame at height 10 give 9 and 12. The
    // ordering below keeps low under high when the rotation turns the box over.
    const xMat4x3& m = t->frame->mat;
    xVec3 a{};
    xVec3 b{};
    xMat3x3RMulVec(&a, &m, &t->triggerBox.lower);
    xMat3x3RMulVec(&b, &m, &t->triggerBox.upper);
    const f32 ya = a.y + m.pos.y;
    const f32 yb = b.y + m.pos.y;
    low = ya < yb ? ya : yb;
    high = ya < yb ? yb : ya;
}

// Measures the signed distance to each side face, picks the face the entity goes through, and
// places the landing twice the reach beyond the exit face. Use landing only after a true result:
// some failures zero it, others leave it as it was.
bool zSpecialTriggersTree::xEntIntersectsJumpTrigger(const xEnt& ent, const zEntTrigger& trigger, xVec3& dir,
                                                     xVec3& landing, const xEnt* avoid, xVec3* landingDir)
{
    if (landingDir != nullptr)
    {
        *landingDir = xVec3{};
    }
    if (ent.frame == nullptr)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xFAIL("Ent (0x%X) needs to have frame to use zEntIntersectsTrigger function!", ent.id);
        }
        return false;
    }
    const xTriggerAsset* a = trigger.Asset();
    if (a == nullptr || !(a->flags & eJumpVolume) || trigger.subType != eEntTriggerTypeBox || trigger.frame == nullptr)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xFAIL("zEntIntersectsJumpTrigger should only be called for Jump Triggers!!");
        }
        return false;
    }
    const bool npc = ent.baseType == eBaseTypeNPC;
    if (!npc && ent.baseType != eBaseTypePlayer)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xFAIL("zEntIntersectsJumpTrigger should only be called for NPCs and the Player!!");
        }
        return false;
    }
    // The volume must be flagged for this kind of character; a volume meant for the other kind is
    // no error, just no jump.
    if (!(a->flags & (npc ? eNPCVolume : ePlayerVolume)))
    {
        return false;
    }
    const JumpTriggerExtra& j = trigger.jumpTriggerExtra;
    // The reach is one and a half times the bounding radius, so a radius of 0.5 gives 0.75.
    const f32 r = 1.5f * ent.bound.sph.r;
    const xVec3 p = ent.frame->mat.pos;
    f32 d[JumpTriggerExtra::MAX_FACES];
    s32 close = -1;
    for (s32 i = 0; i < JumpTriggerExtra::MAX_FACES; i++)
    {
        d[i] = j.faces[i].Dist(p);
        // Zero or more means on or outside that face. Off a corner, where two faces qualify, the
        // one with the higher index stays chosen.
        if (d[i] >= 0.0f)
        {
            close = i;
        }
    }
    const bool inside = close < 0;
    if (inside)
    {
        // The face the reach along dir crosses first.
        const xVec3 end = Along(p, dir, r);
        for (s32 i = 0; i < JumpTriggerExtra::MAX_FACES && close < 0; i++)
        {
            const f32 ds = d[i];
            const f32 de = j.faces[i].Dist(end);
            const bool nearS = std::fabs(ds) < 0.00001f;
            const bool nearE = std::fabs(de) < 0.00001f;
            // A face is crossed when start and end lie on different sides: -0.5 to 0.4 crosses,
            // -0.5 to -0.1 does not. If either end is practically on the plane its sign means
            // little, so exactly one such end counts as a crossing and two do not.
            if ((nearS || nearE) ? !(nearS && nearE) : ((ds < 0.0f) != (de < 0.0f)))
            {
                close = i;
            }
        }
        if (close < 0)
        {
            return false;
        }
    }
    // With any of these flags set, only the faces listed in jumpFaces let a jump through; without
    // them every face is open. The face tested is the way in for an entity outside and the way out
    // for one inside.
    if (a->flags & eJumpFacesClosedMask)
    {
        bool open = false;
        for (s32 i = 0; i < JumpTriggerExtra::MAX_FACES; i++)
        {
            open = open || j.jumpFaces[i] == close;
        }
        if (!open)
        {
            return false;
        }
    }
    s32 face = close;
    if (inside)
    {
        if (dir.dot(j.faces[close].norm) < 0.0f)
        {
            landing = xVec3{};
            return false;
        }
        // The distance is negative inside, so subtracting it first carries the point to the face.
        // With r 0.75 and a distance of -1, the move is 1.5 + 1 = 2.5 and ends 1.5 beyond the
        // face.
        landing = Along(p, j.faces[close].norm, 2.0f * r - d[close]);
    }
    else
    {
        // Faces are numbered around the box, so two further on is the opposite side: entering by
        // face 1 means leaving by face 3.
        const s32 far = (close + 2) % JumpTriggerExtra::MAX_FACES;
        xASSERTMSG(d[far] <= 0.0f, "planeDist[(closeFace + 2) %% MAX_FACES] <= 0");
        // The normals point outwards, so an entity going in moves against the near face's normal.
        // Moving along the face or away from it is no jump.
        if (dir.dot(j.faces[close].norm) >= 0.0f)
        {
            landing = xVec3{};
            return false;
        }
        // For a box 3 deep with the entity 0.5 in front of it, the far distance is -3.5. With r
        // 0.75 the move is 1.5 + 3.5 = 5, which again ends 1.5 beyond the exit face.
        landing = Along(p, j.faces[far].norm, 2.0f * r - d[far]);
        face = far;
    }
    if (avoid != nullptr)
    {
        CheckAgainstEnt(trigger, *avoid, face, landing, landingDir);
    }
    else if (landingDir != nullptr)
    {
        *landingDir = j.faces[face].norm;
    }
    return true;
}

// Tries the landing as given, then a shift along the next face's normal, then one along the
// previous face's. The first spot more than LANDING_CLEARANCE from the other entity wins, and
// landingDir follows the face used.
void zSpecialTriggersTree::CheckAgainstEnt(const zEntTrigger& trigger, const xEnt& avoid, s32 face, xVec3& landing,
                                           xVec3* landingDir)
{
    if (face < 0 || face >= JumpTriggerExtra::MAX_FACES)
    {
        return;
    }
    const JumpTriggerExtra& j = trigger.jumpTriggerExtra;
    const xVec3 q = avoid.frame != nullptr ? avoid.frame->mat.pos : avoid.bound.sph.center;
    // Both shifts start from this point, so a failed first try does not add to the second.
    const xVec3 kept = landing;
    auto setDir = [&](s32 f) {
        if (landingDir != nullptr)
        {
            *landingDir = j.faces[f].norm;
        }
    };
    if (DistXZ(landing, q) > LANDING_CLEARANCE)
    {
        setDir(face);
        return;
    }
    const s32 next = (face + 1) % JumpTriggerExtra::MAX_FACES;
    OSReport("Helper AI will collide with human player at landing pos. Trying in the direction of face: %d\n", next);
    // With the landing at x 0 and the other entity at x 1, the gap of 1 is too small. A shift
    // along -x gives -1.75 and a gap of 2.75, which is accepted; along +x the gap is 0.75, and the
    // other side is tried.
    landing = Along(kept, j.faces[next].norm, LANDING_CLEARANCE);
    setDir(next);
    if (DistXZ(landing, q) > LANDING_CLEARANCE)
    {
        return;
    }
    // Wraps from face 0 back to face 3, the last one.
    const s32 prev = face - 1 < 0 ? 3 : face - 1;
    OSReport("Helper AI will collide with human player at landing pos. Trying in the direction of face: %d\n", prev);
    landing = Along(kept, j.faces[prev].norm, LANDING_CLEARANCE);
    setDir(prev);
    const f32 dist = DistXZ(landing, q);
    if (dist > LANDING_CLEARANCE)
    {
        return;
    }
    OSReport("Helper AI will collide with player. Distance: %7.2f\n", dist);
    // Neither side is clear, so the original landing and its direction are restored; the caller
    // still reports a jump.
    landing = kept;
    setDir(face);
}
