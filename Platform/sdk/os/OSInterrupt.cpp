/*
 * Swaps the calling thread's own interrupt flag and returns the old value.
 */
#include "OSInterrupt.h"
#include "OSSched.h"

bool OSDisableInterrupts()
{
    return os_sched::SetInterruptsEnabled(false);
}

bool OSEnableInterrupts()
{
    bool old = os_sched::SetInterruptsEnabled(true);
    os_sched::Point();
    return old;
}

bool OSRestoreInterrupts(bool level)
{
    bool old = os_sched::SetInterruptsEnabled(level);
    // Restoring false skips the scheduling point, so a nested section keeps the baton.
    if (level)
    {
        os_sched::Point();
    }
    return old;
}
