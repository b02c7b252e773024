/*
 * Closes a box to the first player while NPCs from a given group stand in its span, pushing him
 * out to the nearest side wall. Gates are counted as they are constructed, SceneSetup then
 * allocates the manager's table from that count, and only after that can each gate's Setup find
 * its NPCs and trigger and enter itself in the table. In each update a gate decides whether it is
 * on and moves its front wall to the foremost NPC; the collision pass then corrects the player's
 * planned move against that box. Scene exit drops the pointers and resets the count for the next
 * scene.
 */
#include "zNPCGate.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xpkrschema.h"
#include "xString.h"
#include "zBase.h"
#include "zEntTrigger.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zPlayer.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
zNPCGateMgr gNPCGateMgr = {};

zPlayer* FirstPlayer()
{
    return globals.players.size() > 0 ? globals.players[0] : nullptr;
}

// The box's heading about the vertical: the x and z of the frame's at row,
// made unit so that a trigger tilted about a horizontal axis keeps its size.
void Heading(const xMat4x3* m, f32& ax, f32& az)
{
    ax = m->at.x;
    az = m->at.z;
    const f32 len = std::sqrt(ax * ax + az * az);
    if (len > 0.0f)
    {
        ax /= len;
        az /= len;
    }
    else
    {
        // An axis pointing straight up or down has no horizontal part to divide by, so world z
        // stands in.
        ax = 0.0f;
        az = 1.0f;
    }
}
} // namespace

// ---- the gate --------------------------------------------------------------------------

zNPCGate::zNPCGate(zNPCGateAsset* asset, unsigned int)
    : xBase{}, npcGateAsset(asset), numberOfNPCs(0), npcPointers(nullptr), gateTrigger(nullptr), gateBox{},
      gateMat(nullptr), gateFacing(eNPCGateDir_At), gateDir{}, gateMax(0.0f), gateMin(0.0f), gateIsOn(0),
      gateIsEnabled(0)
{
    if (asset)
    {
        xBaseInit(this, &asset->head.base);
    }
    eventFunc = EventHandler;
}

void zNPCGate::InitDynamic(xBase& place, xDynAsset& asset, unsigned long size)
{
    const u32 n = u32(size);
    const bool whole = xDynAssetCheck<zNPCGateAsset>(&asset, n);
    // Builds the gate in the memory of place. A null asset marks a gate without data, which Setup
    // and Update then skip over.
    zNPCGate* g =
        new (static_cast<void*>(&place)) zNPCGate(whole ? reinterpret_cast<zNPCGateAsset*>(&asset) : nullptr, n);
    if (!whole)
    {
        // A short asset: the gate exists, without box, NPCs or links.
        if (n >= sizeof(xDynAsset))
        {
            xBaseInit(g, &asset.base);
        }
        else
        {
            // Too short even for the base header: the type alone is set, so that Setup and
            // EventHandler still recognise the object.
            g->baseType = eBaseTypeNPCGate;
        }
        g->eventFunc = EventHandler;
        g->linkCount = 0;
        g->link = nullptr;
    }
    // Short gates count too, because Setup enters them in the table like the others.
    zNPCGateMgr::IncrementNumber();
}

void zNPCGate::InitDynamic(void* record, xDynAsset* asset, u32 size)
{
    xASSERT(record);
    xASSERT(asset);
    if (record && asset)
    {
        InitDynamic(*static_cast<xBase*>(record), *asset, size);
    }
}

s32 zNPCGate::EventHandler(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to && to->baseType == eBaseTypeNPCGate, "to->baseType == eBaseTypeNPCGate");
    if (!to || to->baseType != eBaseTypeNPCGate)
    {
        return 1;
    }
    zNPCGate* g = static_cast<zNPCGate*>(to);
    if (event == eEventEnable)
    {
        g->gateIsEnabled = 1;
    }
    else if (event == eEventDisable)
    {
        g->gateIsEnabled = 0;
    }
    return 1;
}

void zNPCGate::Setup(xBase* gate)
{
    if (gate && gate->baseType == eBaseTypeNPCGate)
    {
        static_cast<zNPCGate*>(gate)->Setup();
    }
}

// Needs the manager's table, so SceneSetup must have run. A gate whose NPCs or trigger could not
// be found is still entered; its Update returns at once or finds nobody.
void zNPCGate::Setup()
{
    SetupAttachedNPCs();
    SetupPhysicalData();
    zNPCGateMgr::Assign(this);
}

// Works in two passes over the group: the first counts, the second fills an array of exactly that
// size. On failure numberOfNPCs stays 0, so Update's loop never touches the null array.
void zNPCGate::SetupAttachedNPCs()
{
    numberOfNPCs = 0;
    npcPointers = nullptr;
    if (!npcGateAsset)
    {
        return;
    }
    if (npcGateAsset->npcsGroup == 0)
    {
        xFAIL("There are no npcs group attached to NPC Gate");
        return;
    }
    xBase* g = zSceneFindObject(npcGateAsset->npcsGroup);
    if (!g || g->baseType != eBaseTypeGroup)
    {
        xFAIL("The widget attached to the NPC Gate is not a group!");
        return;
    }
    xGroup* group = reinterpret_cast<xGroup*>(g);
    const u32 items = xGroupGetCount(group);
    s32 count = 0;
    for (u32 i = 0; i < items; i++)
    {
        xBase* item = static_cast<xBase*>(xGroupGetItemPtr(group, i));
        if (!item)
        {
            continue;
        }
        if (item->baseType != eBaseTypeNPC)
        {
            xFAIL("This NPC Gate group contains a non NPC.");
            continue;
        }
        // Children are listed beside their parent: an NPC with two children takes three places.
        count += 1 + static_cast<zNPCBase*>(item)->GetNumberOfChildren();
    }
    if (count == 0)
    {
        return;
    }
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zNPCBase*)) * u32(count), 0, eMemMgrTag_NPCGate, 0, __FILE_NAME__,
                          __func__, __LINE__);
    if (!mem)
    {
        return;
    }
    npcPointers = static_cast<zNPCBase**>(mem);
    // Both loops also stop at count, so the array cannot be overrun if the second pass meets more
    // NPCs than the first.
    for (u32 i = 0; i < items && numberOfNPCs < count; i++)
    {
        xBase* item = static_cast<xBase*>(xGroupGetItemPtr(group, i));
        if (!item || item->baseType != eBaseTypeNPC)
        {
            continue;
        }
        zNPCBase* npc = static_cast<zNPCBase*>(item);
        npcPointers[numberOfNPCs++] = npc;
        zNPCBase* first = nullptr;
        s32 children = 0;
        // first only shows whether there are children; the entries themselves come from Child.
        npc->GetChildren(&first, &children);
        for (s32 c = 0; first && c < children && numberOfNPCs < count; c++)
        {
            npcPointers[numberOfNPCs++] = npc->Child(c);
        }
    }
}

void zNPCGate::SetupPhysicalData()
{
    gateIsOn = 0;
    gateTrigger = nullptr;
    gateMat = nullptr;
    if (!npcGateAsset)
    {
        return;
    }
    gateIsEnabled = (npcGateAsset->flags & 1) != 0;
    if (npcGateAsset->gateTrigger == 0)
    {
        xFAIL("There is no trigger attached to NPC Gate");
        return;
    }
    xBase* t = zSceneFindObject(npcGateAsset->gateTrigger);
    if (!t || t->baseType != eBaseTypeTrigger)
    {
        xFAIL("There is a problem with the trigger of the NPC Gate!");
        return;
    }
    zEntTrigger* trig = static_cast<zEntTrigger*>(t);
    if (!trig->valid || !trig->frame)
    {
        // A trigger too short to be placed has no box to take.
        xFAIL("There is a problem with the trigger of the NPC Gate!");
        return;
    }
    xASSERTMSG(trig->subType == eEntTriggerTypeBox, "gateTrigger->subType == eEntTriggerTypeBox");
    gateTrigger = trig;
    // Copied before the trigger is widened, so the walls keep the size of the placed box. The
    // widening is done in place, hence Setup must run once per trigger: a second run would take
    // the widened box for the walls.
    gateBox = trig->triggerBox;

    // The trigger reaches a little beyond the box, so that the player is
    // caught before touching it.
    f32 m = 2.0f;
    zPlayer* p = FirstPlayer();
    const xSphere* spheres = nullptr;
    if (p && p->GetCollisionSpheres(&spheres) > 0 && spheres)
    {
        // With a first sphere of radius 0.5 the margin is 2.5 on each side. The player must
        // already exist for his radius to count; otherwise it is 2.
        m += spheres[0].r;
    }
    trig->triggerBox.upper.x += m;
    trig->triggerBox.upper.y += m;
    trig->triggerBox.upper.z += m;
    trig->triggerBox.lower.x -= m;
    trig->triggerBox.lower.y -= m;
    trig->triggerBox.lower.z -= m;

    // Points at the trigger's own matrix, not at a copy, so it is valid only as long as the
    // trigger's frame.
    gateMat = &trig->frame->mat;
    const u32 facing = npcGateAsset->gateFacing;
    gateFacing = facing <= eNPCGateDir_RightM ? eNPCGateDir(facing) : eNPCGateDir_At;
    if (facing > eNPCGateDir_RightM)
    {
        xFAIL("NPC Gate facing %u is not a direction; the gate closes along at", facing);
    }
    f32 ax, az;
    Heading(gateMat, ax, az);
    // gateDir is the facing in world space, and gateMin and gateMax are the box's limits measured
    // along it. They stay fixed while Update moves gateBox, which lets the front wall go back as
    // well as forward.
    switch (gateFacing)
    {
    case eNPCGateDir_At:
        gateDir = {ax, 0.0f, az};
        gateMax = gateBox.upper.z;
        gateMin = gateBox.lower.z;
        break;
    case eNPCGateDir_Right:
        gateDir = {az, 0.0f, -ax};
        gateMax = gateBox.upper.x;
        gateMin = gateBox.lower.x;
        break;
    case eNPCGateDir_AtM:
        gateDir = {-ax, 0.0f, -az};
        // Along a reversed axis the limits swap and change sign: a box from z -2 to 6 gives
        // gateMin -6 and gateMax 2.
        gateMax = -gateBox.lower.z;
        gateMin = -gateBox.upper.z;
        break;
    case eNPCGateDir_RightM:
        gateDir = {-az, 0.0f, ax};
        gateMax = -gateBox.lower.x;
        gateMin = -gateBox.upper.x;
        break;
    }
    gateDir.normalize();
    gateIsOn = 0;
}

// The event dispatcher clears an object's enabled bit on a disable and
// then hands a disabled object no events, so the gate's own flag never sees
// the disable: the gate takes part only while both are set.
bool zNPCGate::TakesPart() const
{
    return gateIsEnabled && (baseFlags & k_XBASE_ENABLED) != 0;
}

void zNPCGate::Update()
{
    if (!TakesPart() || !gateTrigger || !gateMat)
    {
        return;
    }
    // Cleared before the player test, so a player who leaves the trigger also switches the gate
    // off.
    gateIsOn = 0;
    zPlayer* p = FirstPlayer();
    // This tests the widened trigger, so the NPCs are looked at only while the player is near.
    if (!p || !p->frame || !gateTrigger->PointIntersects(p->frame->mat.pos))
    {
        return;
    }
    f32 front = -FLT_MAX;
    for (s32 i = 0; i < numberOfNPCs; i++)
    {
        const zICompNPCEntity* ent = npcPointers[i] ? npcPointers[i]->GetEntityComponent() : nullptr;
        if (!ent || !ent->GetFrame())
        {
            continue;
        }
        const f32 g = ConvertWorldToGateLocalZ(ent->GetPosition());
        // Only the position along the facing counts, not the sideways one, and an NPC exactly on a
        // limit is outside.
        if (gateMin < g && g < gateMax)
        {
            gateIsOn = 1;
            // The wall must cover the NPC's whole bounding sphere, not just its centre.
            const f32 reach = g + ent->bound.sph.r;
            if (reach > front)
            {
                front = reach;
            }
        }
    }
    // Keeps the wall inside the placed box. With gateMax 5, an NPC at 2 with radius 1 puts the
    // wall at 3; one at 4.5 would reach 5.5 and is held to 5.
    if (front > gateMax)
    {
        front = gateMax;
    }
    if (!gateIsOn)
    {
        return;
    }
    switch (gateFacing)
    {
    case eNPCGateDir_At:
        gateBox.upper.z = front;
        break;
    case eNPCGateDir_Right:
        gateBox.upper.x = front;
        break;
    case eNPCGateDir_AtM:
        // Undoes the sign change made in SetupPhysicalData: a front of 3 along the reversed axis
        // is z -3 in the box.
        gateBox.lower.z = -front;
        break;
    case eNPCGateDir_RightM:
        gateBox.lower.x = -front;
        break;
    }
}

// Uses the box and the on state left by Update, so it must come after it in a frame.
void zNPCGate::HandlePlayerCollision()
{
    if (!TakesPart() || !gateIsOn || !gateMat)
    {
        return;
    }
    zPlayer* p = FirstPlayer();
    if (!p || !p->frame)
    {
        return;
    }
    xEntFrame* f = p->frame;
    // Where the player would be after this frame's move, not where he is now.
    const xVec3 q = {f->mat.pos.x + f->dpos.x, f->mat.pos.y + f->dpos.y, f->mat.pos.z + f->dpos.z};
    xVec3 b;
    ConvertWorldToBoxLocal(q, b);
    // Depth behind each of the four side walls; height is not tested. A negative depth means he is
    // outside, and the loop returns without changing the move. At exactly 0 he is still inside,
    // but is put back on the same wall.
    const f32 d[4] = {gateBox.upper.z - b.z, gateBox.upper.x - b.x, b.z - gateBox.lower.z, b.x - gateBox.lower.x};
    s32 closestWall = 0;
    for (s32 i = 0; i < 4; i++)
    {
        if (d[i] < 0.0f)
        {
            return;
        }
        // The shallowest wall wins, and a tie keeps the earlier one. In a box with x from -4 to 4
        // and z from -5 to 3, a player at x 0, z 2.5 has depths 0.5, 4, 7.5 and 4, so he is moved
        // to z 3.
        if (d[i] < d[closestWall])
        {
            closestWall = i;
        }
    }
    xASSERTMSG(closestWall >= 0 && closestWall < 4, "closestWall>=0 && closestWall<4");
    switch (closestWall)
    {
    case 0:
        b.z = gateBox.upper.z;
        break;
    case 1:
        b.x = gateBox.upper.x;
        break;
    case 2:
        b.z = gateBox.lower.z;
        break;
    default:
        b.x = gateBox.lower.x;
        break;
    }
    xVec3 w;
    ConvertBoxLocalToWorld(b, w);
    // The planned move is replaced by one that ends on the wall; his position itself is not
    // written.
    f->dpos = {w.x - f->mat.pos.x, w.y - f->mat.pos.y, w.z - f->mat.pos.z};
}

// Only forgets the pointers; the NPC array is not freed here.
void zNPCGate::Destroy()
{
    numberOfNPCs = 0;
    npcPointers = nullptr;
    gateTrigger = nullptr;
    gateMat = nullptr;
    gateFacing = eNPCGateDir_At;
    gateIsOn = 0;
}

f32 zNPCGate::ConvertWorldToGateLocalZ(const xVec3& p) const
{
    if (!gateMat)
    {
        return 0.0f;
    }
    // Projects the horizontal offset from the gate's position onto gateDir, so height plays no
    // part.
    return (p.x - gateMat->pos.x) * gateDir.x + (p.z - gateMat->pos.z) * gateDir.z;
}

// Turns a world point into the box's axes by the horizontal heading alone; height is only shifted.
// With the heading along world x, an offset of x 3, z 2 becomes x -2, z 3.
void zNPCGate::ConvertWorldToBoxLocal(const xVec3& p, xVec3& out) const
{
    if (!gateMat)
    {
        out = p;
        return;
    }
    f32 ax, az;
    Heading(gateMat, ax, az);
    const f32 dx = p.x - gateMat->pos.x;
    const f32 dz = p.z - gateMat->pos.z;
    out = {dx * az - dz * ax, p.y - gateMat->pos.y, dx * ax + dz * az};
}

// The exact reverse of ConvertWorldToBoxLocal, which holds because Heading returns a unit vector.
// Both must change together.
void zNPCGate::ConvertBoxLocalToWorld(const xVec3& p, xVec3& out) const
{
    if (!gateMat)
    {
        out = p;
        return;
    }
    f32 ax, az;
    Heading(gateMat, ax, az);
    out = {ax * p.z + az * p.x + gateMat->pos.x, p.y + gateMat->pos.y, az * p.z - ax * p.x + gateMat->pos.z};
}

// ---- the manager -----------------------------------------------------------------------

zNPCGateMgr& zNPCGateMgr::Get()
{
    return gNPCGateMgr;
}

void zNPCGateMgr::IncrementNumber()
{
    gNPCGateMgr.numberOfGates++;
}

void zNPCGateMgr::SceneSetup()
{
    zNPCGateMgr& m = gNPCGateMgr;
    // An existing table is kept, so a second call in the same scene does nothing.
    if (m.numberOfGates <= 0 || m.npcGates)
    {
        return;
    }
    const u32 bytes = u32(sizeof(zNPCGate*)) * u32(m.numberOfGates);
    void* mem = xMemAlloc(gActiveHeap, bytes, 0, eMemMgrTag_NPCGate, 0, __FILE_NAME__, __func__, __LINE__);
    if (!mem)
    {
        return;
    }
    std::memset(mem, 0, bytes);
    m.npcGates = static_cast<zNPCGate**>(mem);
    m.curGate = 0;
}

void zNPCGateMgr::Assign(zNPCGate* gate)
{
    zNPCGateMgr& m = gNPCGateMgr;
    xASSERTMSG(m.npcGates, "npcGates");
    xASSERTMSG(m.curGate < m.numberOfGates, "curGate<numberOfGates");
    // Without a table or with a full one the gate is not entered, and then it is neither updated
    // nor does it stop the player.
    if (!m.npcGates || m.curGate >= m.numberOfGates)
    {
        return;
    }
    m.npcGates[m.curGate++] = gate;
}

void zNPCGateMgr::SceneUpdate()
{
    zNPCGateMgr& m = gNPCGateMgr;
    // Runs to curGate, the entries really filled, and not to numberOfGates, since the rest of the
    // table is null.
    for (s32 i = 0; m.npcGates && i < m.curGate; i++)
    {
        m.npcGates[i]->Update();
    }
}

void zNPCGateMgr::HandlePlayerCollisions(zPlayer* player)
{
    // The gates look up the first player themselves, so a call for another player would correct
    // the first one's move again.
    if (!player || player != FirstPlayer())
    {
        return;
    }
    zNPCGateMgr& m = gNPCGateMgr;
    for (s32 i = 0; m.npcGates && i < m.curGate; i++)
    {
        m.npcGates[i]->HandlePlayerCollision();
    }
}

void zNPCGateMgr::SceneExit()
{
    zNPCGateMgr& m = gNPCGateMgr;
    for (s32 i = 0; m.npcGates && i < m.curGate; i++)
    {
        m.npcGates[i]->Destroy();
    }
    // The count must return to zero, or the next scene's gates would be added to this one's.
    m.numberOfGates = 0;
    m.npcGates = nullptr;
    m.curGate = 0;
}

void zNPCGateRegisterSchemas()
{
    // Four 32-bit words followed by the links; this must be kept in step with zNPCGateAsset.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(4), xPKRS_LinksAtEnd(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zNPCGateAsset::type_name()), layout);
}
