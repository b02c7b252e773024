// Clumps and atomics of the 3-D kit.

#include "RpClump.h"

#include "RpWorld.h"
#include "RwKit.h"

// Builds atomics and clumps, links them together and takes them apart. An atomic holds one counted
// geometry reference and a plain pointer to its frame. A clump strings its atomics on a singly
// linked list through clumpNext, with clump as the way back, and both links change together on add
// and remove. Destroying a clump takes it out of its world first, then destroys the atomics, which
// unlink themselves and release their geometry, and last the frame hierarchy.
RpAtomic* RpAtomicCreate()
{
    RpAtomic* a = static_cast<RpAtomic*>(rwKitMalloc(sizeof(RpAtomic)));
    if (!a)
    {
        RWMSG("RpAtomicCreate", "out of memory");
        return nullptr;
    }
    a->object.type = rwATOMIC;
    a->object.flags = rpATOMICCOLLISIONTEST | rpATOMICRENDER;
    a->renderCallBack = AtomicDefaultRenderCallBack;
    a->worldSphereDirty = 1;
    a->sequence = rwKitNextSequence();
    rwKitObjectCreated(rwKITATOMIC);
    return a;
}

RwBool RpAtomicDestroy(RpAtomic* atomic)
{
    if (!atomic)
    {
        return 0;
    }
    if (atomic->clump)
    {
        RpClumpRemoveAtomic(atomic->clump, atomic);
    }
    if (atomic->geometry)
    {
        RpGeometryDestroy(atomic->geometry);
    }
    rwKitFree(atomic);
    rwKitObjectDestroyed(rwKITATOMIC);
    return 1;
}

RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32)
{
    // The new reference is taken before the old one is released, so setting the geometry the
    // atomic already holds takes its count from 1 to 2 and back, never to zero.
    if (geometry)
    {
        RpGeometryAddRef(geometry);
    }
    if (atomic->geometry)
    {
        RpGeometryDestroy(atomic->geometry);
    }
    atomic->geometry = geometry;
    // The sphere is copied, so a later RpGeometryUnlock that recomputes the geometry's sphere does
    // not change this one.
    atomic->boundingSphere = (geometry && geometry->morphTarget) ? geometry->morphTarget->boundingSphere : RwSphere{};
    atomic->worldSphereDirty = 1;
    return atomic;
}

RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic)
{
    return atomic->geometry;
}

RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame)
{
    atomic->object.parent = frame;
    atomic->worldSphereDirty = 1;
    return atomic;
}

RwFrame* RpAtomicGetFrame(const RpAtomic* atomic)
{
    return static_cast<RwFrame*>(atomic->object.parent);
}

RpClump* RpAtomicGetClump(const RpAtomic* atomic)
{
    return atomic->clump;
}

RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags)
{
    // Replaces the whole flag set and keeps the low 8 bits: 0x105 is stored as 0x05.
    atomic->object.flags = RwUInt8(flags);
    return atomic;
}

RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic)
{
    return atomic->object.flags;
}

RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic)
{
    return &atomic->boundingSphere;
}

RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callback)
{
    atomic->renderCallBack = callback ? callback : AtomicDefaultRenderCallBack;
    return atomic;
}

RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic)
{
    return atomic->renderCallBack;
}

RpClump* RpClumpCreate()
{
    RpClump* c = static_cast<RpClump*>(rwKitMalloc(sizeof(RpClump)));
    if (!c)
    {
        RWMSG("RpClumpCreate", "out of memory");
        return nullptr;
    }
    c->object.type = rwCLUMP;
    c->sequence = rwKitNextSequence();
    rwKitObjectCreated(rwKITCLUMP);
    return c;
}

RwBool RpClumpDestroy(RpClump* clump)
{
    if (!clump)
    {
        return 0;
    }
    if (clump->world)
    {
        RpWorldRemoveClump(clump->world, clump);
    }
    // Each RpAtomicDestroy unlinks the head through RpClumpRemoveAtomic, which moves
    // clump->atomics on; that is what ends this loop.
    while (clump->atomics)
    {
        RpAtomicDestroy(clump->atomics);
    }
    if (RwFrame* f = RpClumpGetFrame(clump))
    {
        RwFrameDestroyHierarchy(f);
    }
    rwKitFree(clump);
    rwKitObjectDestroyed(rwKITCLUMP);
    return 1;
}

RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame)
{
    clump->object.parent = frame;
    return clump;
}

RwFrame* RpClumpGetFrame(const RpClump* clump)
{
    return static_cast<RwFrame*>(clump->object.parent);
}

RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic)
{
    // With a single clumpNext an atomic can be in one list at a time. Adding it again to its own
    // clump moves it to the front.
    if (atomic->clump)
    {
        RpClumpRemoveAtomic(atomic->clump, atomic);
    }
    atomic->clump = clump;
    atomic->clumpNext = clump->atomics;
    clump->atomics = atomic;
    return clump;
}

RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic)
{
    // link is the address of the pointer leading to the current atomic, first the clump's head and
    // then a clumpNext, so removing the head needs no special case.
    for (RpAtomic** link = &clump->atomics; *link; link = &(*link)->clumpNext)
    {
        if (*link == atomic)
        {
            *link = atomic->clumpNext;
            atomic->clumpNext = nullptr;
            atomic->clump = nullptr;
            return clump;
        }
    }
    return nullptr;
}

RwInt32 RpClumpGetNumAtomics(RpClump* clump)
{
    RwInt32 n = 0;
    for (RpAtomic* a = clump->atomics; a; a = a->clumpNext)
    {
        n++;
    }
    return n;
}

RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callback, void* data)
{
    for (RpAtomic* a = clump->atomics; a;)
    {
        RpAtomic* next = a->clumpNext; // the callback may remove a
        // A null return from the callback ends the walk early; the clump is returned either way.
        if (!callback(a, data))
        {
            break;
        }
        a = next;
    }
    return clump;
}
