#include "xFFX.h"

#include "iMath.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"

namespace
{
// A fixed pool: one array from the active heap whose free list links
// element i to element i - 1, headed by the last element.
template <typename T>
struct Pool
{
    T* elems;
    T* freeList;
};

Pool<xFFX> sFFXPool = {};
Pool<xFFXShakeState> sShakePool = {};
Pool<xFFXRotMatchState> sRotMatchPool = {};

template <typename T>
void PoolInit(Pool<T>& pool, u32 num)
{
    pool.elems = nullptr;
    pool.freeList = nullptr;
    if (num == 0)
    {
        return;
    }
    pool.elems = static_cast<T*>(
        xMemAlloc(gActiveHeap, u32(num * sizeof(T)), 0, eMemMgrTag_Physics, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!pool.elems)
    {
        return;
    }
    pool.elems[0].next = nullptr;
    for (u32 i = 1; i < num; i++)
    {
        pool.elems[i].next = &pool.elems[i - 1];
    }
    pool.freeList = &pool.elems[num - 1];
}

template <typename T>
T* PoolAlloc(Pool<T>& pool)
{
    T* e = pool.freeList;
    if (e)
    {
        pool.freeList = e->next;
    }
    return e;
}

template <typename T>
void PoolFree(Pool<T>& pool, T* e)
{
    e->next = pool.freeList;
    pool.freeList = e;
}
} // namespace

void xFFXPoolInit(u32 num)
{
    xASSERTMSG(num, "num_ffx");
    PoolInit(sFFXPool, num);
}

void xFFXShakePoolInit(u32 num)
{
    xASSERTMSG(num, "num");
    PoolInit(sShakePool, num);
}

void xFFXRotMatchPoolInit(u32 num)
{
    xASSERTMSG(num, "num");
    PoolInit(sRotMatchPool, num);
}

xFFX* xFFXAlloc()
{
    return PoolAlloc(sFFXPool);
}

void xFFXFree(xFFX* f)
{
    xASSERTMSG(f, "f");
    if (f)
    {
        PoolFree(sFFXPool, f);
    }
}

xFFXShakeState* xFFXShakeAlloc()
{
    return PoolAlloc(sShakePool);
}

void xFFXShakeFree(xFFXShakeState* s)
{
    xASSERTMSG(s, "s");
    if (s)
    {
        PoolFree(sShakePool, s);
    }
}

void xFFXAddEffect(xEnt* ent, xFFX* f)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(f, "f");
    if (!ent || !f)
    {
        return;
    }
    f->flags |= XFFX_ACTIVE;
    f->next = ent->ffx;
    ent->ffx = f;
    ent->num_ffx++;
}

bool xFFXRemoveEffectByFData(xEnt* ent, void* fdata)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return false;
    }
    for (xFFX** link = &ent->ffx; *link; link = &(*link)->next)
    {
        xFFX* f = *link;
        if (f->fdata == fdata)
        {
            *link = f->next;
            ent->num_ffx--;
            xFFXFree(f);
            return true;
        }
    }
    return false;
}

void xFFXApply(xEnt* ent, xScene* sc, f32 dt)
{
    xASSERTMSG(ent, "ent");
    if (ent && ent->ffx)
    {
        xFFXApplyOne(ent->ffx, ent, sc, dt);
    }
}

// The newest element heads the chain, so running the rest first makes the
// oldest effect run first. An effect may remove itself: everything behind
// it has run already and nothing reads the element after its callback.
void xFFXApplyOne(xFFX* f, xEnt* ent, xScene* sc, f32 dt)
{
    if (f->next)
    {
        xFFXApplyOne(f->next, ent, sc, dt);
    }
    if ((f->flags & XFFX_ACTIVE) && f->doEffect)
    {
        f->doEffect(ent, sc, dt, f->fdata);
    }
}

void xFFXShakeUpdateEnt(xEnt* ent, xScene* sc, f32 dt, void* fdata)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(sc, "sc");
    xASSERTMSG(fdata, "fdata");
    if (!ent || !fdata)
    {
        return;
    }
    xFFXShakeState* s = static_cast<xFFXShakeState*>(fdata);

    const f32 t = s->tmr + dt;
    const f32 v = xexp(s->alpha * t) * isin(s->freq * t);
    if (s->tmr == 0.0f)
    {
        s->lval = 0.0f;
    }
    else if (s->tmr >= s->dur && s->lval * v < 0.0f)
    {
        // Crossed zero after the minimum duration: the shake is over.
        xFFXRemoveEffectByFData(ent, s);
        xFFXShakeFree(s);
        return;
    }

    // Only the change since the last step is applied, so the total offset is
    // always disp * lval.
    if (ent->frame)
    {
        xVec3AddScaled(&ent->frame->mat.pos, &s->disp, v - s->lval);
    }
    s->lval = v;
    s->tmr = t;
}
