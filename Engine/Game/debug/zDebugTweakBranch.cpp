/*
 * Creates menu folders that fill themselves when opened. Create charges the budget, allocates from
 * the active heap and constructs the branch in place; the constructor registers the folder with
 * the branch itself as context. The static callbacks turn that context back into the object, and
 * the first expand calls the owner's function.
 */
#include "zDebugTweakBranch.h"

#ifdef X_DEBUG

#include "xMemMgr.h"

#include <cstring>
#include <new>

s32 gDebugTweakBranchMemUsed = 0;

zDebugTweakBranch* zDebugTweakBranch::Create(const char* name, void (*fn)(const char*))
{
    // The charge comes before the test, so refused calls count too: 227 calls reach 9988, and the
    // 228th makes 10032 and returns null.
    gDebugTweakBranchMemUsed += RECORD_SIZE;
    if (gDebugTweakBranchMemUsed >= MEM_BUDGET)
    {
        return 0;
    }
    void* mem = xMemAlloc(gActiveHeap, sizeof(zDebugTweakBranch), 0, eMemMgrTag_Debug, 0, "zDebugTweakBranch.cpp",
                          "Create", __LINE__);
    if (mem == 0)
    {
        return 0;
    }
    return new (mem) zDebugTweakBranch(name, fn);
}

zDebugTweakBranch::zDebugTweakBranch(const char* name, void (*fn)(const char*))
{
    addTweaksFunction = fn;
    tweakCB = tweak_callback::create(0, 0, 0, 0, 0, sOnExpand, sOnCollapse);
    xDebugAddBranchTweak(name, &tweakCB, this, DTF_BUFFER);
}

void zDebugTweakBranch::sOnExpand(const tweak_info& ti)
{
    if (ti.context)
    {
        static_cast<zDebugTweakBranch*>(ti.context)->OnExpand(ti);
    }
}

void zDebugTweakBranch::sOnCollapse(const tweak_info& ti)
{
    if (ti.context)
    {
        static_cast<zDebugTweakBranch*>(ti.context)->OnCollapse(ti);
    }
}

void zDebugTweakBranch::OnExpand(const tweak_info& ti)
{
    if (addTweaksFunction == 0)
    {
        return;
    }
    // The function registers its entries below a terminated copy of the
    // branch's path.
    char path[128];
    u32 n = ti.name.size < sizeof(path) - 1 ? ti.name.size : (u32)sizeof(path) - 1;
    if (n > 0)
    {
        memcpy(path, ti.name.text, n);
    }
    path[n] = 0;
    // Cleared before the call, so a later or nested expand registers nothing twice.
    void (*fn)(const char*) = addTweaksFunction;
    addTweaksFunction = 0;
    fn(path);
}

void zDebugTweakBranch::OnCollapse(const tweak_info&)
{
}

#endif // X_DEBUG
