#ifndef ZNAVIGATIONMESH_H
#define ZNAVIGATIONMESH_H

// Navigation meshes of the scene. Every mesh object of the scene sits in a
// circular ring; the ring's entry is also the active mesh, the only one
// that position, collision and steering queries run on. Exactly one mesh
// is enabled while the game plays; a dispatcher event switches meshes.

#include "xBase.h"
#include "xNavigationMeshAsset.h"
#include "xTypes.h"

struct xEnt;
struct xVec3;

struct zNavigationMesh : xBase
{
    xNavigationMeshAsset* mAsset; // in package memory, not owned
    zNavigationMesh* nextNavMesh; // next in the ring

    // The active mesh and the ring's entry; null without meshes.
    static zNavigationMesh* activeNavMesh;

    void Init(xNavigationMeshAsset* asset);
    void SetEnable(bool on);
    bool IsEnabled() const;
    xNavigationMeshAsset* GetNavMeshAsset() const { return mAsset; }
    // Disables every other mesh, enables this one and makes it active.
    void SetNavigationMeshActive();

    static void AddNavMeshToLinkedList(zNavigationMesh* mesh);
    // The first enabled mesh of the ring from the entry becomes active.
    static void FindActiveNavMesh();
    // True when `obj` is a mesh of the ring.
    static bool InRing(const xBase* obj);
    static void SceneReset();
    static void SceneEnd();
    static zNavigationMesh* GetActiveNavMesh();
    static xNavigationMeshAsset* GetActiveNavMeshAsset();
    static zMeshCircle* FindMeshCircleForEnt(const xEnt* ent);
    static zNavigationMesh* FindMeshForPosition(const xVec3& p, int& subMesh, int& triangle);

    // Told when the active mesh changes (the NPC manager by default; a
    // test may listen instead).
    static void (*switchedNotice)();
};

// Object-table initialiser: (object memory, native mesh record).
void zNavigationMesh_Init(void* object, void* asset);
s32 zNavigationMeshEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

#endif
