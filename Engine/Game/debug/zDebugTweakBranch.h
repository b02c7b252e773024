#ifndef ZDEBUGTWEAKBRANCH_H
#define ZDEBUGTWEAKBRANCH_H

// A tweak menu folder whose entries are registered only when it is opened
// for the first time: the owner's function registers them below the
// branch's path. Large, rarely opened subtrees thus cost neither store space
// nor set-up time until somebody looks. Development builds only.

#include "xDebugTweak.h"

#ifdef X_DEBUG

class zDebugTweakBranch
{
public:
    // The size every branch counts against the budget.
    static constexpr s32 RECORD_SIZE = 44;
    // No branch is created once the budget counter has reached this.
    static constexpr s32 MEM_BUDGET = 10000;

    // Null once the budget is used up or when the heap has no room.
    static zDebugTweakBranch* Create(const char* name, void (*fn)(const char*));

    zDebugTweakBranch(const char* name, void (*fn)(const char*));

    static void sOnExpand(const tweak_info& ti);
    static void sOnCollapse(const tweak_info& ti);
    void OnExpand(const tweak_info& ti);
    void OnCollapse(const tweak_info& ti);

    tweak_callback tweakCB;
    void (*addTweaksFunction)(const char*);
};

// Grows by RECORD_SIZE with every Create; never lowered.
extern s32 gDebugTweakBranchMemUsed;

#endif // X_DEBUG

#endif
