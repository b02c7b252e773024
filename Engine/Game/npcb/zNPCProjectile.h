#ifndef ZNPCPROJECTILE_H
#define ZNPCPROJECTILE_H

// NPC projectiles: one fixed pool per projectile kind, made the first time
// anyone asks for the kind's system in a scene and thrown away with the
// scene. The live projectiles sit at the front of an index list, so the
// lightweight manager's update and render passes touch only them; a dead
// one stays in the live range until the next update swaps it out.

#include "xDebug.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xTypes.h"
#include "zLightweight.h"

#include <new>

struct xEnt;

enum zNPCProjectileType
{
    eProjectileGrub = 0,
    eProjectileTrackingGrub = 1,
    eProjectileMetalSheet = 2,
    eProjectileExplodingGrub = 3
};

class zNPCProjectile
{
public:
    explicit zNPCProjectile(zNPCProjectileType t) : position{0.0f, 0.0f, 0.0f}, active(0), type(t) {}
    zNPCProjectile(const zNPCProjectile&) = delete;
    zNPCProjectile& operator=(const zNPCProjectile&) = delete;

    virtual void Freeze() = 0;
    virtual f32 GetRadius() { return 0.0f; }
    virtual bool IsActive() const { return active != 0; }
    virtual void Reset() {}
    virtual void Update(f32) {}
    virtual void Render() {}
    virtual void PostRender2d() const {}
    virtual void PostRender3d() const {}
    virtual void Explode(bool, const xEnt*) {}
    virtual void Destroy() {}
    virtual bool Setup(void*) { return false; }
    virtual bool LaunchFromEnt(xEnt*, const xVec3*, f32, xEnt*) { return false; }

    const xVec3& GetPosition() const { return position; }

    xVec3 position;
    u8 active;
    zNPCProjectileType type;

protected:
    ~zNPCProjectile() = default;
};

template <class T, s32 N>
class zNPCProjectileSystem;

// Every projectile class derives from this; it owns the kind's one system.
template <class T, zNPCProjectileType TYPE, s32 N>
class zNPCProjectileBase : public zNPCProjectile
{
public:
    zNPCProjectileBase() : zNPCProjectile(TYPE) {}

    // The kind's system, made on the first call in a scene.
    static zNPCProjectileSystem<T, N>* GetSystem();
    // Forgets the system (its memory goes with the scene's heap level).
    static void ForgetSystem() { SystemPtr() = nullptr; }
    // The system when one exists, without making one.
    static zNPCProjectileSystem<T, N>* PeekSystem() { return SystemPtr(); }

    static void StaticSetup() {}
    static void AddStaticTweaks() {}

private:
    static zNPCProjectileSystem<T, N>*& SystemPtr()
    {
        static zNPCProjectileSystem<T, N>* system = nullptr;
        return system;
    }
};

template <class T, s32 N>
class zNPCProjectileSystem final : public zLightweightSystemBase
{
public:
    zNPCProjectileSystem() : endIndex(-1), totalCount(N)
    {
        for (s32 i = 0; i < N; i++)
        {
            activeList[i] = i;
        }
        Reset();
        zLightweightManager::RegisterLightweight(this);
        T::StaticSetup();
        AddStaticTweaks();
    }

    void SceneSetup() override {}

    void Reset() override
    {
        for (T& p : projectiles)
        {
            p.Reset();
        }
        endIndex = -1;
    }

    // A dead entry swaps with the last live one and the same position is
    // looked at again, so one pass drops every dead entry and updates
    // every live one once.
    void Update(f32 dt) override
    {
        s32 i = 0;
        while (i <= endIndex)
        {
            T& p = projectiles[activeList[i]];
            if (!p.IsActive())
            {
                const s32 t = activeList[i];
                activeList[i] = activeList[endIndex];
                activeList[endIndex] = t;
                endIndex--;
                continue;
            }
            p.Update(dt);
            i++;
        }
    }

    void Render() override
    {
        for (s32 i = 0; i <= endIndex; i++)
        {
            T& p = projectiles[activeList[i]];
            if (p.IsActive())
            {
                p.Render();
            }
        }
    }

    void PostRender2d() const override
    {
        for (s32 i = 0; i <= endIndex; i++)
        {
            projectiles[activeList[i]].PostRender2d();
        }
    }

    void PostRender3d() const override
    {
        for (s32 i = 0; i <= endIndex; i++)
        {
            projectiles[activeList[i]].PostRender3d();
        }
    }

    void Exit() override
    {
        for (s32 i = 0; i < totalCount; i++)
        {
            projectiles[i].Destroy();
        }
        T::ForgetSystem();
    }

    virtual void AddStaticTweaks() { T::AddStaticTweaks(); }

    // Takes the entry after the live range into use with `configData`
    // (the kind's configuration record): the projectile, or null when the
    // pool is full or its set-up failed (the slot stays free).
    T* Spawn(void* configData)
    {
        T* p = Next();
        if (p == nullptr || !p->Setup(configData))
        {
            return nullptr;
        }
        endIndex++;
        return p;
    }

    // The same through the kind's launch from an entity's frame.
    T* SpawnFromEnt(xEnt* ent, const xVec3* localOffset, f32 speed, xEnt* refObj)
    {
        T* p = Next();
        if (p == nullptr || !p->LaunchFromEnt(ent, localOffset, speed, refObj))
        {
            return nullptr;
        }
        endIndex++;
        return p;
    }

    // Every live projectile within `range` of `pos` explodes without
    // damage. Entries that died since the last update are skipped: their
    // models are gone and they must not explode a second time.
    void KillProjectilesInRangeOfPos(const xVec3& pos, f32 range)
    {
        const f32 r2 = range * range;
        for (s32 i = 0; i <= endIndex; i++)
        {
            T& p = projectiles[activeList[i]];
            if (!p.IsActive())
            {
                continue;
            }
            const xVec3 d{p.position.x - pos.x, p.position.y - pos.y, p.position.z - pos.z};
            if (d.x * d.x + d.y * d.y + d.z * d.z <= r2)
            {
                p.Explode(false, nullptr);
            }
        }
    }

    s32 LiveCount() const { return endIndex + 1; }
    T& At(s32 listPos) { return projectiles[activeList[listPos]]; }

    T projectiles[N];
    s32 activeList[N];
    s32 endIndex;
    s32 totalCount;

private:
    T* Next()
    {
        if (endIndex >= N - 1)
        {
            return nullptr;
        }
        return &projectiles[activeList[endIndex + 1]];
    }
};

template <class T, zNPCProjectileType TYPE, s32 N>
zNPCProjectileSystem<T, N>* zNPCProjectileBase<T, TYPE, N>::GetSystem()
{
    zNPCProjectileSystem<T, N>*& system = SystemPtr();
    if (system == nullptr)
    {
        void* mem =
            xMemAlloc(gActiveHeap, u32(sizeof(zNPCProjectileSystem<T, N>)), s32(alignof(zNPCProjectileSystem<T, N>)),
                      eMemMgrTag_Lightweight, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
        if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
        {
            return nullptr;
        }
        system = new (mem) zNPCProjectileSystem<T, N>();
    }
    return system;
}

#endif
