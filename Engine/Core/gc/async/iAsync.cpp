/*
 * Runs one background thread and gives the code around it a lock, a pause and an end signal.
 * iAsyncStart resets the flags and semaphore, then starts the thread. Suspend and resume act while
 * asyncThreadDone is false; iAsyncEnd acts once iAsyncTerminate has set it.
 */
#include "iAsync.h"

#include "OSAlarm.h"
#include "OSReport.h"
#include "iSystem.h"
#include "xDebug.h"

#include <cstdint>

OSThread asyncThread;
alignas(32) u8 ThreadStack[ASYNC_STACK_SIZE];
OSSemaphore asyncSema;
volatile bool needToLock = false;
volatile bool asyncThreadDone = false;

namespace
{
// The thread record exists (created and not yet ended).
bool s_created = false;

bool StackMarkerIntact()
{
    // The stack grows down towards this word, so a changed marker means the stack ran out.
    return reinterpret_cast<u32*>(ThreadStack)[0] == OS_THREAD_STACK_MAGIC;
}
} // namespace

void iAsyncStart(OSThreadFunc entry)
{
    asyncThreadDone = false;
    // A count of 1 makes the semaphore a mutex. It and needToLock are set before the thread
    // exists, so the thread's first lock already counts.
    OSInitSemaphore(&asyncSema, 1);
    needToLock = true;

    OSCreateThread(&asyncThread, entry, nullptr, ThreadStack + ASYNC_STACK_SIZE, ASYNC_STACK_SIZE,
                   ASYNC_THREAD_PRIORITY, OS_THREAD_ATTR_DETACH);
    s_created = true;
    OSReport("THREAD iAsyncStart: func=0x%x stack=0x%x to 0x%x\n", (unsigned)(std::uintptr_t)entry,
             (unsigned)(std::uintptr_t)ThreadStack, (unsigned)(std::uintptr_t)(ThreadStack + ASYNC_STACK_SIZE));
    OSResumeThread(&asyncThread);

    xASSERTMSG(StackMarkerIntact(), "((U32*)ThreadStack)[0] == OS_THREAD_STACK_MAGIC");
    OSCheckActiveThreads();
}

bool iAsyncIsDone()
{
    xASSERTMSG(StackMarkerIntact(), "((U32*)ThreadStack)[0] == OS_THREAD_STACK_MAGIC");
    return asyncThreadDone;
}

void iAsyncTerminate()
{
    OSCancelAlarms(ASYNC_ALARM_TAG);
    asyncThreadDone = true;
    needToLock = false;
    OSCheckActiveThreads();
}

void iAsyncBeginUpdate()
{
    OSCancelAlarms(ASYNC_ALARM_TAG);
}

void iAsyncEndUpdate()
{
    iSystemSleep(ASYNC_FRAME_MS, ASYNC_ALARM_TAG);
}

void iAsyncSuspend()
{
    OSCancelAlarms(ASYNC_ALARM_TAG);
    // Suspensions nest in the OS, so a suspended thread is skipped and one iAsyncResume is enough.
    if (s_created && !asyncThreadDone && !OSIsThreadTerminated(&asyncThread) && !OSIsThreadSuspended(&asyncThread))
    {
        OSSuspendThread(&asyncThread);
    }
}

void iAsyncResume()
{
    if (s_created && !asyncThreadDone && !OSIsThreadTerminated(&asyncThread) && OSIsThreadSuspended(&asyncThread))
    {
        OSResumeThread(&asyncThread);
    }
}

void iAsyncEnd()
{
    OSCancelAlarms(ASYNC_ALARM_TAG);
    // Lets a suspended thread whose end is already flagged run on.
    if (s_created && asyncThreadDone && !OSIsThreadTerminated(&asyncThread) && OSIsThreadSuspended(&asyncThread))
    {
        OSResumeThread(&asyncThread);
    }
}

void iAsyncLockRW()
{
    if (needToLock)
    {
        OSWaitSemaphore(&asyncSema);
    }
}

void iAsyncUnlockRW()
{
    if (needToLock)
    {
        OSSignalSemaphore(&asyncSema);
    }
}
