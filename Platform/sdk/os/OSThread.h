#ifndef OSTHREAD_H
#define OSTHREAD_H

// Threads and semaphores of the substitute console. One processor: every
// thread is a host thread, but only the one holding the scheduler's baton
// runs. The highest-priority ready thread (0 highest, 31 lowest) takes the
// baton at every scheduling point (any kit call); a thread that never calls
// the kit is never preempted. Threads are created suspended.

#include "SDKTypes.h"

#define OS_THREAD_STACK_MAGIC 0xDEADBABE

#define OS_PRIORITY_MIN 0
#define OS_PRIORITY_MAX 31

enum
{
    OS_THREAD_ATTR_DETACH = 0x0001
};

// Thread states.
enum
{
    OS_THREAD_STATE_EXITED = 0,
    OS_THREAD_STATE_READY = 1,
    OS_THREAD_STATE_RUNNING = 2,
    OS_THREAD_STATE_WAITING = 4,
    OS_THREAD_STATE_MORIBUND = 8
};

struct OSThreadHost; // the scheduler's own bookkeeping for a thread

typedef void* (*OSThreadFunc)(void* param);

struct OSThread
{
    u16 state;
    u16 attr;
    s32 suspend;   // suspend count; the thread runs only at 0
    s32 priority;  // effective priority
    s32 base;      // base priority
    void* val;     // exit value
    u8* stackBase; // top of the caller's stack array (highest address)
    u32* stackEnd; // its lowest word, which holds OS_THREAD_STACK_MAGIC
    OSThreadHost* host;
};

struct OSSemaphore
{
    s32 count;
    u32 id; // scheduler's key for its waiters
};

bool OSCreateThread(OSThread* thread, OSThreadFunc func, void* param, void* stack, u32 stackSize, s32 priority,
                    u16 attr);
OSThread* OSGetCurrentThread();
s32 OSResumeThread(OSThread* thread);  // previous suspend count
s32 OSSuspendThread(OSThread* thread); // previous suspend count
bool OSIsThreadSuspended(OSThread* thread);
bool OSIsThreadTerminated(OSThread* thread);
bool OSSetThreadPriority(OSThread* thread, s32 priority);
s32 OSGetThreadPriority(OSThread* thread);
void OSYieldThread();
[[noreturn]] void OSExitThread(void* val);
void OSCancelThread(OSThread* thread);
bool OSJoinThread(OSThread* thread, void** val);
void OSDetachThread(OSThread* thread);
// Checks the stack marker of every live thread (a damaged marker ends the
// program with a report) and answers the number of live threads.
s32 OSCheckActiveThreads();

void OSInitSemaphore(OSSemaphore* sem, s32 count);
s32 OSWaitSemaphore(OSSemaphore* sem); // count before the wait
s32 OSTryWaitSemaphore(OSSemaphore* sem);
s32 OSSignalSemaphore(OSSemaphore* sem); // count before the signal
s32 OSGetSemaphoreCount(OSSemaphore* sem);

#endif
