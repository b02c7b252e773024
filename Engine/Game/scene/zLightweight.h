#ifndef ZLIGHTWEIGHT_H
#define ZLIGHTWEIGHT_H

// Lightweight systems: fixed pools of N short-lived objects of one class
// (tossed entities, flame bursts, lasers) that are not level objects. A
// pool is made from the current heap level on the first addition of its
// class in a scene, registers with the manager, is driven by the scene's
// set-up, reset, update, render and exit passes, and goes with the scene.

#include "xDebug.h"
#include "xMemMgr.h"
#include "xTypes.h"

#include <new>

constexpr s32 MAX_LIGHTWEIGHT_SYSTEMS = 10;

class zLightweightSystemBase
{
public:
    virtual void SceneSetup() {}
    virtual void Reset() {}
    virtual void Update(f32) {}
    virtual void Render() {}
    virtual void PostRender2d() const {}
    virtual void PostRender3d() const {}
    virtual void Exit() {}

protected:
    ~zLightweightSystemBase() = default;
};

class zLightweightManager
{
public:
    // Forgets every registered pool (scene init).
    static void Setup();
    // Appends a pool; an eleventh pool is reported and not registered.
    static void RegisterLightweight(zLightweightSystemBase* sys);
    static void SceneSetup();
    static void Reset();
    static void Update(f32 dt);
    static void Render();
    static void PostRender2d();
    static void PostRender3d();
    // Tells every pool to exit and forgets them (scene exit).
    static void Exit();

    static zLightweightSystemBase* system[MAX_LIGHTWEIGHT_SYSTEMS];
    static s32 systemCount;
};

template <class T, s32 N>
class zLightweightSystem;

// Base of each pooled object of class T (T derives from it). T overrides
// the virtual operations and hides the static ones it needs.
template <class T, s32 N>
class zLightweight
{
public:
    explicit zLightweight(bool isUsed = false) : used(isUsed ? 1 : 0), id(0) {}
    zLightweight(const zLightweight&) = default;
    zLightweight& operator=(const zLightweight&) = default;
    virtual ~zLightweight() = default;

    virtual void Render() const {}
    virtual void PostRender2d() const {}
    virtual void PostRender3d() const {}
    virtual void Update(f32) {}
    virtual void Destroy() {}
    virtual void Reset() {}

    static void Setup() {}
    static void SceneSetup() {}
    static void StaticUpdate(f32) {}
    static void RenderStart() {}
    static void RenderEnd() {}
    static void PostRenderStart() {}
    static void PostRenderEnd() {}

    // T's pool, made on the first call in a scene; null when the heap has
    // no room for it.
    static zLightweightSystem<T, N>* GetSystem();
    // Adds a copy of `prototype` (made with `used` true) to the pool:
    // the new id, or 0 when every slot is in use.
    static u32 Add(const T& prototype);
    // Forgets the pool (its memory goes with the scene's heap level).
    static void Exit() { pool = nullptr; }

    bool IsUsed() const { return used != 0; }
    void SetUsed(bool isUsed) { used = isUsed ? 1 : 0; }

    u8 used;
    u32 id;

    static zLightweightSystem<T, N>* pool;
};

template <class T, s32 N>
zLightweightSystem<T, N>* zLightweight<T, N>::pool = nullptr;

template <class T, s32 N>
class zLightweightSystem final : public zLightweightSystemBase
{
public:
    explicit zLightweightSystem(zLightweightSystem** owner) : system(owner), current_id(N)
    {
        zLightweightManager::RegisterLightweight(this);
        T::Setup();
    }

    u32 Add(const T& prototype)
    {
        for (s32 slot = 0; slot < N; slot++)
        {
            if (!object[slot].IsUsed())
            {
                object[slot] = prototype;
                object[slot].id = current_id + (u32)slot;
                const u32 old = current_id;
                current_id += (u32)N;
                if (current_id < old)
                {
                    xASSERTMSG(current_id >= old,
                               "Resetting lightweight id because we hit the 32 bit limit... This means %i "
                               "allocations have been made. That's a lot!",
                               (s32)(0x100000000ull / (u64)N));
                    current_id = (u32)N;
                }
                return object[slot].id;
            }
        }
        return 0;
    }

    void SceneSetup() override { T::SceneSetup(); }

    void Reset() override
    {
        for (T& o : object)
        {
            o.Reset();
            o.SetUsed(false);
        }
    }

    void Update(f32 dt) override
    {
        T::StaticUpdate(dt);
        for (T& o : object)
        {
            if (o.IsUsed())
            {
                o.Update(dt);
            }
        }
    }

    void Render() override
    {
        T::RenderStart();
        for (const T& o : object)
        {
            if (o.IsUsed())
            {
                o.Render();
            }
        }
        T::RenderEnd();
    }

    void PostRender2d() const override
    {
        T::PostRenderStart();
        for (const T& o : object)
        {
            if (o.IsUsed())
            {
                o.PostRender2d();
            }
        }
        T::PostRenderEnd();
    }

    void PostRender3d() const override
    {
        T::PostRenderStart();
        for (const T& o : object)
        {
            if (o.IsUsed())
            {
                o.PostRender3d();
            }
        }
        T::PostRenderEnd();
    }

    void Exit() override
    {
        for (T& o : object)
        {
            if (o.IsUsed())
            {
                o.Reset();
            }
            o.Destroy();
            o.SetUsed(false);
        }
        if (system)
        {
            *system = nullptr;
        }
    }

    T object[N];
    zLightweightSystem** system; // the static pool pointer of zLightweight<T, N>
    u32 current_id;              // the next id base, a multiple of N
};

template <class T, s32 N>
zLightweightSystem<T, N>* zLightweight<T, N>::GetSystem()
{
    if (!pool)
    {
        void* mem =
            xMemAlloc(gActiveHeap, (u32)sizeof(zLightweightSystem<T, N>), (s32)alignof(zLightweightSystem<T, N>),
                      eMemMgrTag_Lightweight, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
        xASSERT(mem && mem != XMEM_ZERO_SIZE_PTR);
        if (!mem || mem == XMEM_ZERO_SIZE_PTR)
        {
            return nullptr;
        }
        // The pool pointer is set before the constructor registers the pool
        // and runs T's set-up, which may add objects.
        pool = static_cast<zLightweightSystem<T, N>*>(mem);
        new (mem) zLightweightSystem<T, N>(&pool);
    }
    return pool;
}

template <class T, s32 N>
u32 zLightweight<T, N>::Add(const T& prototype)
{
    zLightweightSystem<T, N>* sys = GetSystem();
    return sys ? sys->Add(prototype) : 0;
}

#endif
