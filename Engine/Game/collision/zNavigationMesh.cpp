/*
 * Links the scene's navigation meshes into a circular ring and keeps track of which one is active.
 * Each mesh enters through zNavigationMesh_Init, which links it in and then searches the ring
 * again for an enabled mesh. activeNavMesh is shared by the whole class as both the ring's entry
 * and the current choice, so a walk starts there and ends on coming back to it. SceneEnd has to
 * run before the next scene adds meshes, or they would be linked into the old ring.
 */
#include "zNavigationMesh.h"

#include "xDebug.h"
#include "xEnt.h"
#include "zNPCMgr.h"

#include <new>

zNavigationMesh* zNavigationMesh::activeNavMesh = nullptr;
void (*zNavigationMesh::switchedNotice)() = zNPCMgr_switchedNavmeshes;

void zNavigationMesh_Init(void* object, void* asset)
{
    zNavigationMesh* mesh = new (object) zNavigationMesh();
    mesh->Init(static_cast<xNavigationMeshAsset*>(asset));
}

s32 zNavigationMeshEventCB(xBase*, xBase* to, u32, const f32*, xBase*, u32)
{
    // Enabling and disabling go through the generic enable flag.
    xASSERT(to);
    return 1;
}

void zNavigationMesh::Init(xNavigationMeshAsset* asset)
{
    xBaseInit(this, &asset->base);
    mAsset = asset;
    nextNavMesh = nullptr;
    AddNavMeshToLinkedList(this);
    // The search reads the enable flag and follows the links, so it comes after xBaseInit and the
    // insertion.
    FindActiveNavMesh();
    eventFunc = zNavigationMeshEventCB;
}

void zNavigationMesh::SetEnable(bool on)
{
    if (on)
    {
        baseFlags |= k_XBASE_ENABLED;
    }
    else
    {
        baseFlags &= u16(~k_XBASE_ENABLED);
    }
}

bool zNavigationMesh::IsEnabled() const
{
    return (baseFlags & k_XBASE_ENABLED) != 0;
}

// Inserts behind the entry, not at the end: with A as the entry, adding B and then C gives A, C, B
// and back to A. A lone mesh points to itself, so the do-while walks need no null test on the
// links.
void zNavigationMesh::AddNavMeshToLinkedList(zNavigationMesh* mesh)
{
    if (!activeNavMesh)
    {
        activeNavMesh = mesh;
        mesh->nextNavMesh = mesh;
        return;
    }
    mesh->nextNavMesh = activeNavMesh->nextNavMesh;
    activeNavMesh->nextNavMesh = mesh;
}

// When no mesh is enabled the entry stays as it was, so activeNavMesh can name a disabled mesh.
void zNavigationMesh::FindActiveNavMesh()
{
    zNavigationMesh* head = activeNavMesh;
    if (!head)
    {
        return;
    }
    zNavigationMesh* m = head;
    do
    {
        if (m->IsEnabled())
        {
            activeNavMesh = m;
            return;
        }
        m = m->nextNavMesh;
    } while (m != head);
}

// Compares addresses only and never reads through `obj`, so a pointer to another kind of object
// simply gives false.
bool zNavigationMesh::InRing(const xBase* obj)
{
    zNavigationMesh* head = activeNavMesh;
    if (!head || !obj)
    {
        return false;
    }
    zNavigationMesh* m = head;
    do
    {
        if (m == obj)
        {
            return true;
        }
        m = m->nextNavMesh;
    } while (m != head);
    return false;
}

void zNavigationMesh::SceneReset()
{
    zNavigationMesh* head = activeNavMesh;
    if (!head)
    {
        return;
    }
    zNavigationMesh* m = head;
    do
    {
        xBaseInit(m, &m->mAsset->base);
        m = m->nextNavMesh;
    } while (m != head);
    // Runs after the whole ring is initialised again, so the choice doesn't mix old and new flags.
    FindActiveNavMesh();
}

void zNavigationMesh::SceneEnd()
{
    activeNavMesh = nullptr;
}

// The mesh must already be in the ring, because it becomes the entry that later walks start from.
void zNavigationMesh::SetNavigationMeshActive()
{
    xASSERTMSG(activeNavMesh, "activeNavMesh is NULL. This should never happen!");
    if (activeNavMesh)
    {
        zNavigationMesh* m = activeNavMesh;
        do
        {
            if (m->IsEnabled())
            {
                m->SetEnable(false);
            }
            m = m->nextNavMesh;
        } while (m != activeNavMesh);
    }
    // Follows the loop because the loop disables this mesh too if it was enabled.
    SetEnable(true);
    activeNavMesh = this;
    if (switchedNotice)
    {
        // Called last, so the listener already sees the new active mesh; it is also called when
        // this mesh was active before.
        switchedNotice();
    }
}

zNavigationMesh* zNavigationMesh::GetActiveNavMesh()
{
    xASSERTMSG(activeNavMesh, "activeNavMesh is NULL. Most likely there are no NavMeshes in the scene!");
    xASSERTMSG(!activeNavMesh || activeNavMesh->IsEnabled(),
               "activeNavMesh is not enabled. At least one navMesh needs to be enabled at the beginning of the scene");
    return activeNavMesh;
}

xNavigationMeshAsset* zNavigationMesh::GetActiveNavMeshAsset()
{
    return activeNavMesh ? activeNavMesh->mAsset : nullptr;
}

// Asks the active mesh first and then the others, enabled or not; the first circle found wins.
zMeshCircle* zNavigationMesh::FindMeshCircleForEnt(const xEnt* ent)
{
    zNavigationMesh* head = activeNavMesh;
    if (head)
    {
        zNavigationMesh* m = head;
        do
        {
            if (zMeshCircle* c = m->mAsset->FindMeshCircleForEnt(ent))
            {
                return c;
            }
            m = m->nextNavMesh;
        } while (m != head);
    }
    xASSERTMSG(false, "Unable to find mesh circle for object 0x%X. Make sure NPC Collision is enabled in the editor.",
               ent ? ent->id : 0u);
    return nullptr;
}

// Where meshes overlap, the active one wins because the walk starts there. Use `subMesh` and
// `triangle` only when the result is not null.
zNavigationMesh* zNavigationMesh::FindMeshForPosition(const xVec3& p, int& subMesh, int& triangle)
{
    zNavigationMesh* head = GetActiveNavMesh();
    if (!head)
    {
        return nullptr;
    }
    zNavigationMesh* m = head;
    do
    {
        if (m->mAsset->GetTriangle(p, 0, 0, subMesh, triangle))
        {
            return m;
        }
        m = m->nextNavMesh;
    } while (m != head);
    return nullptr;
}
