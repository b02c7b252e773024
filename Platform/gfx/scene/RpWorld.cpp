// Worlds of the 3-D kit: containers of cameras, lights and clumps.

#include "RpWorld.h"

#include "RpClump.h"
#include "RpCollTree.h"
#include "RwKit.h"

namespace
{
// Takes an object out of a singly linked list by walking the links rather than the objects, so the
// head needs no case of its own. Removing B from A, B, C stops at A's next pointer and writes C
// into it. The member pointer names the link field, which lets cameras, lights and clumps share
// the code. An object not in the list gives false and changes nothing.
template <typename T>
bool Unlink(T*& head, T* obj, T* T::*next)
{
    for (T** link = &head; *link; link = &((*link)->*next))
    {
        if (*link == obj)
        {
            *link = obj->*next;
            obj->*next = nullptr;
            return true;
        }
    }
    return false;
}

template <typename T>
RwInt32 Count(T* head, T* T::*next)
{
    RwInt32 n = 0;
    for (T* p = head; p; p = p->*next)
    {
        n++;
    }
    return n;
}
} // namespace

RpWorld* RpWorldCreate(RwBBox* boundingBox)
{
    if (!boundingBox)
    {
        return nullptr;
    }
    RpWorld* w = static_cast<RpWorld*>(rwKitMalloc(sizeof(RpWorld)));
    if (!w)
    {
        RWMSG("RpWorldCreate", "out of memory");
        return nullptr;
    }
    // Only the box and the sequence are set; the empty lists and zero counts come from the
    // allocation being zeroed.
    w->boundingBox = *boundingBox;
    w->sequence = rwKitNextSequence();
    rwKitObjectCreated(rwKITWORLD);
    return w;
}

RwBool RpWorldDestroy(RpWorld* world)
{
    if (!world)
    {
        return 0;
    }
    // Each removal takes off the head, which is what ends the loop. That needs each listed
    // camera's world pointer to name this world, as RpWorldAddCamera sets it; the lights and
    // clumps below work the same way.
    while (world->cameras)
    {
        RpWorldRemoveCamera(world, world->cameras);
    }
    while (world->lights)
    {
        RpWorldRemoveLight(world, world->lights);
    }
    while (world->clumps)
    {
        RpWorldRemoveClump(world, world->clumps);
    }
    for (RwInt32 i = 0; i < world->numSectors; i++)
    {
        // A sector may have no geometry.
        if (world->sectors[i].geometry)
        {
            RpGeometryDestroy(world->sectors[i].geometry);
        }
    }
    rwKitFree(world->sectors);
    for (RwInt32 i = 0; i < world->numMaterials; i++)
    {
        // Gives back the reference RpWorldAddMaterial took for this entry.
        RpMaterialDestroy(world->materials[i]);
    }
    rwKitFree(world->materials);
    rwKitFree(world);
    rwKitObjectDestroyed(rwKITWORLD);
    return 1;
}

// A camera has a single worldNext link and so can be in one world at a time: it leaves its old
// world before joining the new one. It goes in at the head, so the newest comes first, and adding
// it again to the same world moves it to the front.
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera)
{
    if (camera->world)
    {
        RpWorldRemoveCamera(camera->world, camera);
    }
    camera->world = world;
    camera->worldNext = world->cameras;
    world->cameras = camera;
    return world;
}

RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera)
{
    // The world pointer is compared first, so a camera of another world is refused without a
    // search, and its own membership stays as it was.
    if (camera->world != world || !Unlink(world->cameras, camera, &RwCamera::worldNext))
    {
        return nullptr;
    }
    camera->world = nullptr;
    return world;
}

RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light)
{
    // Leaving the old world first keeps that world's list whole, since the worldNext link is about
    // to be overwritten.
    if (light->world)
    {
        RpWorldRemoveLight(light->world, light);
    }
    light->world = world;
    light->worldNext = world->lights;
    world->lights = light;
    return world;
}

RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light)
{
    if (light->world != world || !Unlink(world->lights, light, &RpLight::worldNext))
    {
        return nullptr;
    }
    light->world = nullptr;
    return world;
}

RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump)
{
    if (clump->world)
    {
        RpWorldRemoveClump(clump->world, clump);
    }
    clump->world = world;
    clump->worldNext = world->clumps;
    world->clumps = clump;
    return world;
}

RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump)
{
    // Null tells the caller that the clump was not in this world.
    if (clump->world != world || !Unlink(world->clumps, clump, &RpClump::worldNext))
    {
        return nullptr;
    }
    clump->world = nullptr;
    return world;
}

RwInt32 RpWorldGetNumCameras(const RpWorld* world)
{
    // The count is walked afresh at each call, so its cost grows with the list.
    return Count(world->cameras, &RwCamera::worldNext);
}

RwInt32 RpWorldGetNumLights(const RpWorld* world)
{
    return Count(world->lights, &RpLight::worldNext);
}

RwInt32 RpWorldGetNumClumps(const RpWorld* world)
{
    return Count(world->clumps, &RpClump::worldNext);
}

RpWorld* RwCameraGetWorld(const RwCamera* camera)
{
    return camera->world;
}

RpWorld* RpLightGetWorld(const RpLight* light)
{
    return light->world;
}

// ---- sectors ------------------------------------------------------------------------

RwInt32 RpWorldGetNumWorldSectors(const RpWorld* world)
{
    return world->numSectors;
}

RpWorldSector* RpWorldGetWorldSector(const RpWorld* world, RwInt32 index)
{
    return (index >= 0 && index < world->numSectors) ? &world->sectors[index] : nullptr;
}

const RwBBox* RpWorldSectorGetBBox(const RpWorldSector* sector)
{
    return &sector->boundingBox;
}

RpGeometry* RpWorldSectorGetGeometry(const RpWorldSector* sector)
{
    return sector->geometry;
}

RpCollTree* RpCollisionWorldSectorGetTree(const RpWorldSector* sector)
{
    return sector ? RpCollisionGeometryGetTree(sector->geometry) : nullptr;
}

// Zero sectors is a success that allocates nothing, while a negative count fails. The sector
// pointer is overwritten without freeing an earlier array, so this is for a world that has no
// sectors yet.
bool rpWorldAllocSectors(RpWorld* world, RwInt32 count)
{
    if (count <= 0)
    {
        return count == 0;
    }
    world->sectors = static_cast<RpWorldSector*>(rwKitMalloc(RwUInt32(count) * RwUInt32(sizeof(RpWorldSector))));
    if (!world->sectors)
    {
        return false;
    }
    world->numSectors = count;
    for (RwInt32 i = 0; i < count; i++)
    {
        world->sectors[i].world = world;
    }
    return true;
}

RwInt32 RpWorldGetNumMaterials(const RpWorld* world)
{
    return world ? world->numMaterials : 0;
}

RpMaterial* RpWorldGetMaterial(const RpWorld* world, RwInt32 index)
{
    return world && index >= 0 && index < world->numMaterials ? world->materials[index] : nullptr;
}

// Appends without looking for the material first: adding the same one twice gives two entries and
// two references.
RwInt32 RpWorldAddMaterial(RpWorld* world, RpMaterial* material)
{
    if (!world || !material)
    {
        return -1;
    }
    if (world->numMaterials == world->maxMaterials)
    {
        // Room goes 16, 32, 64 and so on, so the 17th material moves the list to 32 entries. The
        // old list is freed only after the copy, and a failed allocation leaves it in use.
        const RwInt32 room = world->maxMaterials ? world->maxMaterials * 2 : 16;
        RpMaterial** list = static_cast<RpMaterial**>(rwKitMalloc(sizeof(RpMaterial*) * RwUInt32(room)));
        if (!list)
        {
            RWMSG("RpWorldAddMaterial", "out of memory");
            return -1;
        }
        for (RwInt32 i = 0; i < world->numMaterials; i++)
        {
            list[i] = world->materials[i];
        }
        rwKitFree(world->materials);
        world->materials = list;
        world->maxMaterials = room;
    }
    world->materials[world->numMaterials] = RpMaterialAddRef(material);
    return world->numMaterials++;
}
