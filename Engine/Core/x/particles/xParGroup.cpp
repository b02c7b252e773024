/*
 * Keeps each group's live particles on a doubly linked list headed by m_root and its spare ones on
 * m_dead. xParGroupAddPar finds a particle in the shared pool, in a group of lower priority or on
 * the dead list, then passes it to xParGroupAddParP for linking; xParGroupKillPar unlinks it and
 * returns it to the pool or the dead list. The registry and the pending sort request are shared by
 * all groups, so one group's call can affect another.
 */
#include "xParGroup.h"

#include "xDebug.h"

namespace
{
// A null slot is free. The table only borrows its groups, so one must be unregistered before its
// memory goes. Indices run to 254 and so fit m_regidx's byte.
xParGroup* sParGroupRegTable[k_XPARGROUP_REGISTRY_SIZE];
s32 sParGroupRegTableInit = 0;
f32 sSortDistance = 0.0f;
u32 sSortID = 0;

// Held to a byte's range; a value that is no number counts as 0.
f32 Clamp255(f32 v)
{
    return v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
}
} // namespace

// Drops both lists without freeing them, so a group in use has to be emptied first. draw and
// m_regidx keep their old values; xParSysInit zeroes the block beforehand.
void xParGroupInit(xParGroup* g)
{
    xASSERTMSG(g, "ps");
    if (!g)
    {
        return;
    }
    g->m_root = nullptr;
    g->m_dead = nullptr;
    g->m_num_of_particles = 0;
    g->m_alive = 0;
    g->m_killWhenDead = 0;
    g->m_culled = 0;
    g->m_priority = 0;
    g->m_active = 1;
    g->m_visible = 1;
    g->m_cmdTex = nullptr;
    g->m_next = nullptr;
    g->m_prev = nullptr;
    g->m_flags = k_XPARGROUP_FLAG_DEFAULT | k_XPARGROUP_FLAG_SHARED_POOL;
}

void xParGroupRegisterInit()
{
    for (xParGroup*& slot : sParGroupRegTable)
    {
        slot = nullptr;
    }
    sParGroupRegTableInit = 1;
}

// Takes the first free slot. When none is left the group stays out: it can still take particles
// from others, but they cannot take from it.
void xParGroupRegister(xParGroup* g)
{
    xASSERTMSG(g, "ps");
    if (!g)
    {
        return;
    }
    if (!sParGroupRegTableInit)
    {
        xParGroupRegisterInit();
    }
    for (s32 i = 0; i < k_XPARGROUP_REGISTRY_SIZE; i++)
    {
        if (!sParGroupRegTable[i])
        {
            sParGroupRegTable[i] = g;
            g->m_regidx = u8(i);
            return;
        }
    }
}

void xParGroupUnregister(xParGroup* g)
{
    xASSERTMSG(g, "ps");
    xASSERT(sParGroupRegTableInit);
    if (!g)
    {
        return;
    }
    for (xParGroup*& slot : sParGroupRegTable)
    {
        if (slot == g)
        {
            slot = nullptr;
            g->m_regidx = 0;
            return;
        }
    }
}

void xParGroupSetAging(xParGroup* g, s32 age)
{
    xASSERTMSG(g, "ps");
    if (g)
    {
        // The stored bit has the opposite sense: a nonzero age clears it.
        g->m_flags = age ? u8(g->m_flags & ~k_XPARGROUP_FLAG_NO_AGING) : u8(g->m_flags | k_XPARGROUP_FLAG_NO_AGING);
    }
}

void xParGroupSetBack2Life(xParGroup* g, s32 on)
{
    xASSERTMSG(g, "ps");
    if (g)
    {
        g->m_flags =
            on ? u8(g->m_flags & ~k_XPARGROUP_FLAG_NO_BACK2LIFE) : u8(g->m_flags | k_XPARGROUP_FLAG_NO_BACK2LIFE);
    }
}

void xParGroupSetVisibility(xParGroup* g, s32 v)
{
    xASSERTMSG(g, "ps");
    if (g)
    {
        g->m_visible = u8(v);
    }
}

void xParGroupSetPriority(xParGroup* g, u8 p)
{
    xASSERTMSG(g, "ps");
    if (g)
    {
        g->m_priority = p;
    }
}

void xParGroupSetActive(xParGroup* g, u32 a)
{
    xASSERTMSG(g, "ps");
    if (g)
    {
        g->m_active = u8(a);
    }
}

void xParGroupSetSortDistance(f32 d2, u32 id)
{
    sSortDistance = d2;
    sSortID = id;
}

xPar* xParGroupAddPar(xParGroup* g)
{
    xASSERTMSG(g, "ps");
    if (!g)
    {
        return nullptr;
    }
    xPar* p = nullptr;
    if (g->m_flags & k_XPARGROUP_FLAG_SHARED_POOL)
    {
        p = xParAlloc();
        if (!p && sParGroupRegTableInit)
        {
            for (xParGroup* v : sParGroupRegTable)
            {
                // The first match in slot order gives way, not the lowest priority, and equal
                // priority is no match: a group of priority 5 may take from 4 but not from 5. The
                // victim must use the pool too, or killing its particle would not refill it.
                if (v && v != g && (v->m_flags & k_XPARGROUP_FLAG_SHARED_POOL) &&
                    !(v->m_flags & k_XPARGROUP_FLAG_KEEP) && v->m_priority < g->m_priority && v->m_root)
                {
                    xParGroupKillPar(v, v->m_root);
                    p = xParAlloc();
                    xASSERT(p);
                    break;
                }
            }
        }
    }
    else if (g->m_dead)
    {
        // Without the shared pool a group lives off its own dead list; once that is empty, adding
        // returns null.
        p = g->m_dead;
        g->m_dead = p->m_next;
        if (g->m_dead)
        {
            g->m_dead->m_prev = nullptr;
        }
    }
    if (!p)
    {
        return nullptr;
    }
    xParInit(p);
    xParGroupAddParP(g, p);
    return p;
}

void xParGroupAddParP(xParGroup* g, xPar* p)
{
    xASSERTMSG(p, "p");
    xASSERTMSG(g, "ps");
    if (!g || !p)
    {
        return;
    }
    g->m_alive = 1;
    g->m_num_of_particles++;
    p->m_next = nullptr;
    p->m_prev = nullptr;
    if (!g->m_root)
    {
        g->m_root = p;
        return;
    }
    if (sSortID != 0)
    {
        p->m_dist2Camera = sSortDistance;
        p->m_sortID = sSortID;
        xPar* test = g->m_root;
        xASSERTMSG(test->m_prev == nullptr, "test->m_prev == 0L");
        xPar* prev = nullptr;
        // Stops at the first particle of the same emitter or the first one no farther away, and p
        // goes in front of it. With distances 90, 50, 10 and a new 40 from another emitter, the
        // list becomes 90, 50, 40, 10.
        while (test && test->m_sortID != sSortID && test->m_dist2Camera > sSortDistance)
        {
            xASSERTMSG(p != test, "p != test");
            prev = test;
            test = test->m_next;
        }
        if (!test)
        {
            xASSERTMSG(prev->m_next == nullptr, "prev->m_next == 0L");
            prev->m_next = p;
            p->m_prev = prev;
        }
        else
        {
            p->m_next = test;
            p->m_prev = test->m_prev;
            if (test->m_prev)
            {
                test->m_prev->m_next = p;
            }
            else
            {
                g->m_root = p;
            }
            test->m_prev = p;
        }
        sSortID = 0;
        sSortDistance = 0.0f;
        return;
    }
    p->m_next = g->m_root;
    g->m_root->m_prev = p;
    g->m_root = p;
}

// p must be on g's live list; this is not checked. m_alive stays set even when the last particle
// goes, until xParGroupAnimate next runs and finds the list empty.
void xParGroupKillPar(xParGroup* g, xPar* p)
{
    xASSERTMSG(p, "p");
    xASSERTMSG(g, "ps");
    if (!g || !p)
    {
        return;
    }
    if (p->m_prev)
    {
        p->m_prev->m_next = p->m_next;
    }
    if (p->m_next)
    {
        p->m_next->m_prev = p->m_prev;
    }
    if (g->m_root == p)
    {
        g->m_root = p->m_next;
    }
    p->m_next = nullptr;
    p->m_prev = nullptr;
    g->m_num_of_particles--;
    if (g->m_flags & k_XPARGROUP_FLAG_SHARED_POOL)
    {
        xParFree(p);
    }
    else
    {
        xParGroupAddParToDeadList(g, p);
    }
}

void xParGroupAddParToDeadList(xParGroup* g, xPar* p)
{
    xASSERTMSG(g, "ps");
    xASSERTMSG(p, "p");
    if (!g || !p)
    {
        return;
    }
    p->m_prev = nullptr;
    p->m_next = g->m_dead;
    if (g->m_dead)
    {
        g->m_dead->m_prev = p;
    }
    g->m_dead = p;
}

void xParGroupKillAllParticles(xParGroup* g)
{
    xASSERTMSG(g, "ps");
    if (!g)
    {
        return;
    }
    xPar* p = g->m_root;
    while (p)
    {
        xPar* next = p->m_next;
        xParGroupKillPar(g, p);
        p = next;
    }
}

void xParGroupAnimate(xParGroup* g, f32 dt)
{
    xASSERTMSG(g, "ps");
    if (!g)
    {
        return;
    }
    const f32 age = (g->m_flags & k_XPARGROUP_FLAG_NO_AGING) ? 0.0f : dt;
    if (!g->m_root)
    {
        g->m_alive = 0;
    }
    xPar* p = g->m_root;
    while (p)
    {
        // Read first, because xParGroupKillPar clears p's links.
        xPar* next = p->m_next;
        p->m_lifetime -= age;
        if (p->m_lifetime < 0.0f)
        {
            xParGroupKillPar(g, p);
        }
        else
        {
            for (s32 i = 0; i < 4; i++)
            {
                // The float copy keeps fractions that a byte would lose: 100 moving at 10 a second
                // with dt 0.02 becomes 100.2, stored as 100, and the next frame goes on from
                // 100.2. The clamp keeps the conversion to a byte in range.
                p->m_cfl[i] = Clamp255(p->m_cfl[i] + p->m_cvel[i] * dt);
                p->m_c[i] = u8(p->m_cfl[i]);
            }
            p->m_size += p->m_sizeVel * dt;
        }
        p = next;
    }
}

xParGroup* xParGroupRegistered(s32 slot)
{
    if (slot < 0 || slot >= k_XPARGROUP_REGISTRY_SIZE || !sParGroupRegTableInit)
    {
        return nullptr;
    }
    return sParGroupRegTable[slot];
}
