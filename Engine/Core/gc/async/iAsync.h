#ifndef IASYNC_H
#define IASYNC_H

// Loading-screen thread, console half: the thread itself (priority 10,
// above the main thread, 8192-byte stack), its 50 ms sleep on alarms
// tagged 'ASYN', its suspension, and the lock that serialises the 3-D
// kit between the loader and the loading screen. The lock is in force
// only while the thread exists.

#include "OSThread.h"
#include "xTypes.h"

constexpr u32 ASYNC_STACK_SIZE = 8192;
constexpr s32 ASYNC_THREAD_PRIORITY = 10;
constexpr u32 ASYNC_ALARM_TAG = 0x4153594E; // 'ASYN'
constexpr s32 ASYNC_FRAME_MS = 50;

extern OSThread asyncThread;
extern u8 ThreadStack[ASYNC_STACK_SIZE];
extern OSSemaphore asyncSema;
extern volatile bool needToLock;
extern volatile bool asyncThreadDone;

void iAsyncStart(OSThreadFunc entry);
bool iAsyncIsDone();
void iAsyncTerminate();
void iAsyncBeginUpdate();
void iAsyncEndUpdate();
void iAsyncSuspend();
void iAsyncResume();
void iAsyncEnd();
void iAsyncLockRW();
void iAsyncUnlockRW();

// Holds the 3-D kit lock for its lifetime.
class iAsyncLockRWSentry
{
public:
    iAsyncLockRWSentry() { iAsyncLockRW(); }
    ~iAsyncLockRWSentry() { iAsyncUnlockRW(); }
    iAsyncLockRWSentry(const iAsyncLockRWSentry&) = delete;
    iAsyncLockRWSentry& operator=(const iAsyncLockRWSentry&) = delete;
};

#endif
