/*
 * Fills the caller's animation table in place and hands it back, or returns null when given none;
 * the state goes in before the transition that names it, whose callback returns 0.
 */
#include "zICompLogic.h"

#include "xAnim.h"
#include "xDebug.h"

xAnimTable* zICompLogic::CreateAnimTable(xAnimTable* table)
{
    if (!table)
    {
        return nullptr;
    }
    xAnimTableNewState(table, "ERROR", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A blend time of 10 s: blend reciprocal 0.1.
    xAnimTableNewTransition(table, "*", "ERROR", AnimationErrorStateCB, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, 10.0f,
                            nullptr);
    return table;
}

u32 zICompLogic::AnimationErrorStateCB(xAnimTransition*, xAnimSingle*, void*)
{
    xFAIL("Error State!");
    return 0;
}
