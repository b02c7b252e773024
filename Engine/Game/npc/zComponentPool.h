#ifndef ZCOMPONENTPOOL_H
#define ZCOMPONENTPOOL_H

// One fixed pool of ready-made components per component class, made at scene
// start from the component type table and dropped at scene exit. NPC kinds
// borrow from it when they activate; a component goes back by losing its
// owner. Free components are found by a scan from the start, so the pool
// always hands out its lowest free index.

#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "zNPCComponent.h"

#include <new>

template <class Comp, class Interface, class Owner>
class zComponentPool
{
public:
    s32 extraComponentMemUsage;
    s32 poolSize;
    Comp* components;

    static zComponentPool* GetComponentPool()
    {
        static zComponentPool pool = {0, 0, nullptr};
        return &pool;
    }

    static void Initialize(s32 size)
    {
        zComponentPool* p = GetComponentPool();
        xASSERTMSG(size > 0, "zComponentPool PoolSize is invalid. Check the template arguments.");
        if (size <= 0)
        {
            return;
        }
        if (p->components)
        {
            xFAIL("This component pool is already initialized for this scene.");
            return;
        }
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(Comp)) * u32(size), 16, eMemMgrTag_Components, 0, __FILE_NAME__,
                              __func__, __LINE__);
        xASSERTMSG(mem, "Not enough memory for pool.");
        if (!mem)
        {
            return;
        }
        Comp* comps = static_cast<Comp*>(mem);
        for (s32 i = 0; i < size; i++)
        {
            new (&comps[i]) Comp();
        }
        p->components = comps;
        p->poolSize = size;
        for (s32 i = 0; i < size; i++)
        {
            comps[i].ClearOwner();
            p->extraComponentMemUsage = comps[i].Initialize();
        }
        Comp::AddStaticTweaks();
    }

    // Detaches every component still owned, then forgets the array (its
    // memory goes with the scene's heap level).
    static void DeInitialize()
    {
        zComponentPool* p = GetComponentPool();
        if (p->components)
        {
            for (s32 i = 0; i < p->poolSize; i++)
            {
                p->components[i].Detach();
            }
        }
        p->components = nullptr;
        p->poolSize = 0;
        p->extraComponentMemUsage = 0;
    }

    static s32 FindNextUnused()
    {
        zComponentPool* p = GetComponentPool();
        for (s32 i = 0; p->components && i < p->poolSize; i++)
        {
            if (!p->components[i].HasOwner())
            {
                return i;
            }
        }
        return -1;
    }

    static Comp* AttachComponent(Owner* owner, const zCompParameters* params)
    {
        zComponentPool* p = GetComponentPool();
        xASSERTMSG(owner, "owner");
        if (!owner)
        {
            return nullptr;
        }
        if (!p->components)
        {
            xFAIL("This Component Pool is not Initialized. The pool has no data!");
            return nullptr;
        }
        const s32 i = FindNextUnused();
        if (i < 0)
        {
            xFAIL("There is no component free. Not enough space in the pool. Please increase the pool size.");
            return nullptr;
        }
        Comp* c = &p->components[i];
        c->Attach(owner, params);
        // A component that could not take its owner (a failed allocation
        // of its own records) stays free and the attach fails.
        if (!c->HasOwner())
        {
            return nullptr;
        }
        return c;
    }

    static s32 GetPoolSize() { return GetComponentPool()->poolSize; }
    static s32 GetPoolUsage()
    {
        zComponentPool* p = GetComponentPool();
        s32 n = 0;
        for (s32 i = 0; p->components && i < p->poolSize; i++)
        {
            n += p->components[i].HasOwner() ? 1 : 0;
        }
        return n;
    }
    static s32 GetMemUsagePerComponent() { return s32(sizeof(Comp)) + GetComponentPool()->extraComponentMemUsage; }
    static s32 GetMemUsage() { return GetPoolSize() * GetMemUsagePerComponent() + s32(sizeof(zComponentPool)); }
    // The component at index i (tests and debug display), or null.
    static Comp* At(s32 i)
    {
        zComponentPool* p = GetComponentPool();
        return (p->components && i >= 0 && i < p->poolSize) ? &p->components[i] : nullptr;
    }
};

#endif
