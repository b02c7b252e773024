/*
 * Hands out and takes back particle records from a fixed array, using a doubly linked free list,
 * so no memory is allocated at run time. xParMemInit must run first; until then xParAlloc returns
 * null. xParAlloc clears just the links, so a caller follows it with xParInit.
 */
#include "xPar.h"

#include "xDebug.h"

namespace
{
xPar gParPool[k_XPAR_POOL_SIZE];
xPar* gParDead = nullptr;
} // namespace

void xParMemInit()
{
    gParDead = nullptr;
    for (s32 i = 0; i < k_XPAR_POOL_SIZE; i++)
    {
        xPar* p = &gParPool[i];
        p->m_prev = nullptr;
        p->m_next = gParDead;
        if (gParDead)
        {
            gParDead->m_prev = p;
        }
        gParDead = p;
    }
}

xPar* xParAlloc()
{
    xPar* p = gParDead;
    if (!p)
    {
        return nullptr;
    }
    gParDead = p->m_next;
    if (gParDead)
    {
        gParDead->m_prev = nullptr;
    }
    p->m_next = nullptr;
    p->m_prev = nullptr;
    return p;
}

// The head pointer of a group's own list is unknown here, so a caller that frees its first record
// must move that pointer itself.
void xParFree(xPar* par)
{
    xASSERT(par);
    if (!par)
    {
        return;
    }
    if (par->m_prev)
    {
        par->m_prev->m_next = par->m_next;
    }
    if (par->m_next)
    {
        par->m_next->m_prev = par->m_prev;
    }
    if (gParDead == par)
    {
        gParDead = par->m_next;
    }
    par->m_prev = nullptr;
    par->m_next = gParDead;
    if (gParDead)
    {
        gParDead->m_prev = par;
    }
    gParDead = par;
}

// Clears the links too, so it must not be called on a record that is on a list. m_mode, m_asset
// and totalLifespan keep their old values.
void xParInit(xPar* par)
{
    par->m_pos = xVec3{0.0f, 0.0f, 0.0f};
    par->m_vel = xVec3{0.0f, 0.0f, 0.0f};
    par->m_size = 0.0f;
    par->m_sizeVel = 0.0f;
    par->m_lifetime = 0.0f;
    for (s32 i = 0; i < 4; i++)
    {
        par->m_cvel[i] = 0.0f;
        par->m_cfl[i] = 255.0f;
        par->m_c[i] = 255;
    }
    par->m_flag = 0;
    par->m_rotdeg[0] = par->m_rotdeg[1] = par->m_rotdeg[2] = 0;
    par->m_texIdx[0] = par->m_texIdx[1] = 0;
    par->m_next = nullptr;
    par->m_prev = nullptr;
    par->m_sortID = 0;
    par->m_dist2Camera = 0.0f;
}

s32 xParPoolIndex(const xPar* par)
{
    if (par < &gParPool[0] || par >= &gParPool[k_XPAR_POOL_SIZE])
    {
        return -1;
    }
    return s32(par - &gParPool[0]);
}

s32 xParPoolFreeCount()
{
    s32 n = 0;
    // The bound ends the walk at 501 if the links ever form a loop; a full list gives 500.
    for (const xPar* p = gParDead; p && n <= k_XPAR_POOL_SIZE; p = p->m_next)
    {
        n++;
    }
    return n;
}
