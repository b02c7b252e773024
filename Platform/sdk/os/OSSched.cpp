// The one-processor scheduler, threads, semaphores and interrupt delivery.
//
// Every OS thread is a host thread parked on its own condition variable
// until it is handed the baton. Kit state is only touched by the baton
// holder, so it needs no locks of its own; the mutex below only guards the
// hand-over. Bookkeeping records are never freed: a parked host thread may
// still wait on them when the process ends.

#include "OSSched.h"
#include "OSReport.h"
#include "OSReportSink.h"
#include "OSThread.h"
#include "HostMain.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct OSThreadHost
{
    OSThread* thread = nullptr;
    std::condition_variable cv;
    OSThreadFunc func = nullptr;
    void* param = nullptr;
    u64 waitKey = 0;  // nonzero while blocked
    u64 readySeq = 0; // order among threads of equal priority
    u64 joinKey = 0;  // joiners wait on this
    bool killed = false;
    bool intrEnabled = true;
    u32 clockReads = 0;  // OSGetTime calls since the last scheduling point (the spin rule)
    u32 polls = 0;       // Poll calls in a row, with no other scheduling point between
    OSTime lastPoll = 0; // the real time at the end of the last Poll (the real clock's wait rule)
    u32 looks = 0;       // Look calls since the fixed clock last moved (the spin rule of looks)
    OSTime lookAt = -1;  // the fixed clock at the last Look
    bool yielding = false;
};

namespace
{
struct Event
{
    OSTime due;
    u64 key;
    os_sched::InterruptFunc fn;
    void* arg;
};

struct Sched
{
    std::mutex mx;
    std::vector<OSThreadHost*> threads; // live threads (exited ones removed)
    std::vector<OSThreadHost*> records; // every record ever made (see above)
    OSThreadHost* current = nullptr;
    std::vector<Event> events; // kept sorted by (due, key)
    u64 nextKey = 1;
    u64 readyCounter = 0;
    os_sched::Clock clock = os_sched::Clock::Fixed;
    OSTime virtualNow = 0;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    OSTime realOffset = 0;
    bool inInterrupt = false;
    bool adopted = false;
};

// Never destroyed: parked host threads may outlive static destruction.
Sched& S()
{
    static Sched* s = new Sched;
    return *s;
}

thread_local OSThreadHost* t_self = nullptr;

OSThread s_mainThreadRecord;

bool Runnable(const OSThreadHost* h)
{
    const OSThread* t = h->thread;
    return !h->killed && h->waitKey == 0 && t->suspend <= 0 &&
           (t->state == OS_THREAD_STATE_READY || t->state == OS_THREAD_STATE_RUNNING);
}

OSThreadHost* Pick()
{
    OSThreadHost* best = nullptr;
    for (OSThreadHost* h : S().threads)
    {
        if (!Runnable(h))
        {
            continue;
        }
        if (!best || h->thread->priority < best->thread->priority ||
            (h->thread->priority == best->thread->priority && h->readySeq < best->readySeq))
        {
            best = h;
        }
    }
    return best;
}

void MarkReady(OSThreadHost* h)
{
    h->readySeq = ++S().readyCounter;
}

// On the real clock a poll this soon after the thread's last one is part
// of a wait (a loop polling a device): a frame's looks come milliseconds
// apart.
const OSTime kWaitingPollGap = OSMicrosecondsToTicks(20);

OSTime RealNow()
{
    auto d = std::chrono::steady_clock::now() - S().realStart;
    s64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    // 40.5 ticks per microsecond = 81 ticks per 2000 ns.
    return S().realOffset + (OSTime)((__int128)ns * 81 / 2000);
}

void DeliverDue()
{
    Sched& s = S();
    if (s.inInterrupt)
    {
        return;
    }
    for (;;)
    {
        if (s.events.empty())
        {
            return;
        }
        OSTime now = os_sched::Now();
        if (s.events.front().due > now)
        {
            return;
        }
        Event e = s.events.front();
        s.events.erase(s.events.begin());
        s.inInterrupt = true;
        e.fn(e.arg);
        s.inInterrupt = false;
    }
}

// Moves time to the next queued event; false when there is none.
bool AdvanceToNextEvent()
{
    Sched& s = S();
    if (s.events.empty())
    {
        return false;
    }
    OSTime due = s.events.front().due;
    if (s.clock == os_sched::Clock::Fixed)
    {
        if (due > s.virtualNow)
        {
            s.virtualNow = due;
        }
    }
    else
    {
        OSTime now = RealNow();
        if (due > now)
        {
            s64 ns = (s64)((__int128)(due - now) * 2000 / 81);
            std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
        }
    }
    return true;
}

[[noreturn]] void ExitHostThread()
{
    pthread_exit(nullptr);
}

// Hands the baton to `next`; returns when the caller holds it again. A
// caller that has exited does not wait.
void SwitchTo(OSThreadHost* self, OSThreadHost* next, bool park)
{
    Sched& s = S();
    std::unique_lock<std::mutex> lock(s.mx);
    s.current = next;
    next->cv.notify_one();
    if (!park)
    {
        return;
    }
    self->cv.wait(lock, [&] { return s.current == self || self->killed; });
    if (self->killed)
    {
        lock.unlock();
        ExitHostThread();
    }
}

// The heart: deliver interrupts, then run the best thread. `park` is false
// for a thread that is leaving for good.
void Reschedule(bool park = true)
{
    Sched& s = S();
    OSThreadHost* self = t_self;
    if (s.inInterrupt)
    {
        return;
    }
    self->clockReads = 0;
    self->polls = 0;
    for (;;)
    {
        if (self->intrEnabled || !Runnable(self))
        {
            DeliverDue();
        }
        OSThreadHost* next = Pick();
        if (!next)
        {
            if (!AdvanceToNextEvent())
            {
                OSPanic(__FILE__, __LINE__, "OS: every thread is blocked and no event is pending (deadlock)");
            }
            continue;
        }
        if (next == self)
        {
            return;
        }
        if (self->thread->state == OS_THREAD_STATE_RUNNING)
        {
            self->thread->state = OS_THREAD_STATE_READY;
        }
        next->thread->state = OS_THREAD_STATE_RUNNING;
        next->clockReads = 0;
        SwitchTo(self, next, park);
        return;
    }
}

void HostThreadMain(OSThreadHost* h)
{
    Sched& s = S();
    {
        std::unique_lock<std::mutex> lock(s.mx);
        h->cv.wait(lock, [&] { return s.current == h || h->killed; });
        if (h->killed)
        {
            return;
        }
    }
    t_self = h;
    void* val = h->func(h->param);
    OSExitThread(val);
}

void RemoveThread(OSThreadHost* h)
{
    auto& v = S().threads;
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        if (*it == h)
        {
            v.erase(it);
            return;
        }
    }
}

void Adopt()
{
    Sched& s = S();
    OSThreadHost* h = new OSThreadHost;
    s.records.push_back(h);
    s_mainThreadRecord = OSThread{};
    s_mainThreadRecord.state = OS_THREAD_STATE_RUNNING;
    s_mainThreadRecord.priority = 16;
    s_mainThreadRecord.base = 16;
    s_mainThreadRecord.host = h;
    h->thread = &s_mainThreadRecord;
    h->joinKey = s.nextKey++;
    MarkReady(h);
    s.threads.push_back(h);
    s.current = h;
    t_self = h;
    s.adopted = true;
}
} // namespace

namespace os_sched
{
void Ensure()
{
    if (t_self)
    {
        return;
    }
    Sched& s = S();
    if (!s.adopted)
    {
        HostEnsureStarted();
        if (t_self)
        {
            return; // the host start-up adopted us
        }
        Adopt();
        return;
    }
    OSPanic(__FILE__, __LINE__, "OS: call from a host thread the scheduler does not know");
}

void Point()
{
    Ensure();
    t_self->clockReads = 0;
    Reschedule();
}

namespace
{
// A poll: when nothing of higher priority can run, time moves on to the
// next timed event (fixed step) or, on the real clock and only for a wait
// (see Poll), the thread sleeps towards it.
void PollFor(bool fixedWait)
{
    Sched& s = S();
    t_self->clockReads = 0;
    const u32 polls = t_self->polls + 1;
    if (!s.inInterrupt)
    {
        // A thread of higher priority takes the baton first; only when none
        // would does time move on to the work the poller waits for. Threads
        // of the same or lower priority do not run while it spins (threads
        // are not time-sliced, as on the console).
        bool other = false;
        for (OSThreadHost* h : s.threads)
        {
            if (h != t_self && Runnable(h) && h->thread->priority < t_self->thread->priority)
            {
                other = true;
                break;
            }
        }
        if (!other && !s.events.empty())
        {
            if (s.clock == os_sched::Clock::Fixed)
            {
                if (fixedWait)
                {
                    AdvanceToNextEvent();
                }
            }
            else if (polls > 1 || RealNow() - t_self->lastPoll < kWaitingPollGap)
            {
                // On the real clock only a wait for the device sleeps: a
                // poll repeated with nothing else between, or one that
                // comes straight after the thread's last (a loop that
                // looks at a status between its polls). A single look at a
                // device's state, as a frame makes, costs no time.
                OSTime now = RealNow();
                OSTime due = s.events.front().due;
                OSTime cap = now + OS_TIMER_CLOCK / 1000;
                if (due > now)
                {
                    s64 ns = (s64)((__int128)((due < cap ? due : cap) - now) * 2000 / 81);
                    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
                }
            }
        }
    }
    Reschedule();
    t_self->polls = polls;
    if (s.clock != os_sched::Clock::Fixed)
    {
        t_self->lastPoll = RealNow();
    }
}
} // namespace

void Poll()
{
    Ensure();
    PollFor(true);
}

void Look()
{
    Ensure();
    Sched& s = S();
    bool spinning = false;
    if (s.clock == Clock::Fixed && !s.inInterrupt)
    {
        // A frame looks a few times between two moves of the clock; a
        // loop that waits on something by looking looks on and on.
        if (s.virtualNow != t_self->lookAt)
        {
            t_self->lookAt = s.virtualNow;
            t_self->looks = 0;
        }
        spinning = ++t_self->looks > kSpinLooks;
    }
    PollFor(spinning);
}

OSTime Now()
{
    Sched& s = S();
    return s.clock == Clock::Fixed ? s.virtualNow : RealNow();
}

OSTime ReadTimeBase()
{
    Ensure();
    Sched& s = S();
    if (s.clock == Clock::Fixed && !s.inInterrupt)
    {
        // Only a thread polling the clock (many reads with no scheduling
        // point between) sees it move on, a microsecond a read from then
        // on, or up to the next event if sooner. A few reads more or less
        // between two scheduling points (what development builds add)
        // leave the clock as it was.
        if (t_self->clockReads > kPollingReads || ++t_self->clockReads > kPollingReads)
        {
            OSTime step = OSMicrosecondsToTicks(1);
            OSTime target = s.virtualNow + step;
            if (!s.events.empty() && s.events.front().due > s.virtualNow && s.events.front().due < target)
            {
                target = s.events.front().due;
            }
            s.virtualNow = target;
        }
    }
    return Now();
}

Clock GetClock()
{
    return S().clock;
}

void SetClock(Clock clock)
{
    Sched& s = S();
    if (clock == s.clock)
    {
        return;
    }
    OSTime now = Now();
    s.clock = clock;
    s.virtualNow = now;
    s.realStart = std::chrono::steady_clock::now();
    s.realOffset = now;
}

u64 Post(OSTime due, InterruptFunc fn, void* arg)
{
    Sched& s = S();
    Event e{due, s.nextKey++, fn, arg};
    auto it = s.events.begin();
    while (it != s.events.end() && (it->due < due || (it->due == due && it->key < e.key)))
    {
        ++it;
    }
    s.events.insert(it, e);
    return e.key;
}

bool Cancel(u64 key)
{
    auto& v = S().events;
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        if (it->key == key)
        {
            v.erase(it);
            return true;
        }
    }
    return false;
}

bool IsPosted(u64 key)
{
    for (const Event& e : S().events)
    {
        if (e.key == key)
        {
            return true;
        }
    }
    return false;
}

OSTime NextDue()
{
    const auto& v = S().events;
    return v.empty() ? -1 : v.front().due;
}

u64 NewKey()
{
    return S().nextKey++;
}

void Wait(u64 key)
{
    Ensure();
    if (S().inInterrupt)
    {
        OSReportError("OS: a blocking call inside an interrupt handler was ignored\n");
        return;
    }
    t_self->waitKey = key;
    t_self->thread->state = OS_THREAD_STATE_WAITING;
    Reschedule();
}

static OSThreadHost* BestWaiter(u64 key)
{
    OSThreadHost* best = nullptr;
    for (OSThreadHost* h : S().threads)
    {
        if (h->waitKey == key && (!best || h->thread->priority < best->thread->priority))
        {
            best = h; // equal priorities: the first registered (stable order)
        }
    }
    return best;
}

static void Unblock(OSThreadHost* h)
{
    h->waitKey = 0;
    if (h->thread->state == OS_THREAD_STATE_WAITING)
    {
        h->thread->state = OS_THREAD_STATE_READY;
    }
    MarkReady(h);
}

bool WakeOne(u64 key)
{
    OSThreadHost* h = BestWaiter(key);
    if (!h)
    {
        return false;
    }
    Unblock(h);
    return true;
}

int WakeAll(u64 key)
{
    int n = 0;
    for (OSThreadHost* h : S().threads)
    {
        if (h->waitKey == key)
        {
            Unblock(h);
            n++;
        }
    }
    return n;
}

bool HasWaiters(u64 key)
{
    return BestWaiter(key) != nullptr;
}

bool InInterrupt()
{
    return S().inInterrupt;
}

bool InterruptsEnabled()
{
    Ensure();
    return t_self->intrEnabled;
}

bool SetInterruptsEnabled(bool enabled)
{
    Ensure();
    bool old = t_self->intrEnabled;
    t_self->intrEnabled = enabled;
    return old;
}

void ResetForTest(Clock clock)
{
    Sched& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mx);
        for (OSThreadHost* h : s.threads)
        {
            if (h != t_self)
            {
                h->killed = true;
                h->cv.notify_one();
            }
        }
    }
    s.threads.clear();
    s.events.clear();
    s.current = nullptr;
    s.inInterrupt = false;
    s.clock = clock;
    s.virtualNow = 0;
    s.realStart = std::chrono::steady_clock::now();
    s.realOffset = 0;
    s.readyCounter = 0;
    t_self = nullptr;
    Adopt();
}

u32 ThreadCount()
{
    return (u32)S().threads.size();
}
} // namespace os_sched

// --- threads ---------------------------------------------------------------

bool OSCreateThread(OSThread* thread, OSThreadFunc func, void* param, void* stack, u32 stackSize, s32 priority,
                    u16 attr)
{
    os_sched::Ensure();
    if (!thread || !func || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX)
    {
        return false;
    }
    OSThreadHost* h = new OSThreadHost;
    *thread = OSThread{};
    thread->state = OS_THREAD_STATE_READY;
    thread->attr = attr;
    thread->suspend = 1;
    thread->priority = priority;
    thread->base = priority;
    thread->host = h;
    if (stack && stackSize >= sizeof(u32))
    {
        // `stack` is the top of the caller's array; its lowest word holds
        // the overflow marker. Threads run on host stacks; the array is
        // only the marker holder.
        thread->stackBase = (u8*)stack;
        thread->stackEnd = (u32*)((u8*)stack - stackSize);
        *thread->stackEnd = OS_THREAD_STACK_MAGIC;
    }
    h->thread = thread;
    h->func = func;
    h->param = param;
    h->joinKey = os_sched::NewKey();
    S().records.push_back(h);
    S().threads.push_back(h);
    std::thread(HostThreadMain, h).detach();
    os_sched::Point();
    return true;
}

OSThread* OSGetCurrentThread()
{
    os_sched::Ensure();
    return t_self->thread;
}

s32 OSResumeThread(OSThread* thread)
{
    os_sched::Ensure();
    s32 prev = thread->suspend;
    if (thread->suspend > 0)
    {
        thread->suspend--;
        if (thread->suspend == 0 && thread->host)
        {
            MarkReady(thread->host);
        }
    }
    os_sched::Point();
    return prev;
}

s32 OSSuspendThread(OSThread* thread)
{
    os_sched::Ensure();
    s32 prev = thread->suspend;
    if (thread->state != OS_THREAD_STATE_MORIBUND && thread->state != OS_THREAD_STATE_EXITED)
    {
        thread->suspend++;
    }
    os_sched::Point();
    return prev;
}

bool OSIsThreadSuspended(OSThread* thread)
{
    return thread->suspend > 0;
}

bool OSIsThreadTerminated(OSThread* thread)
{
    return thread->state == OS_THREAD_STATE_MORIBUND || thread->state == OS_THREAD_STATE_EXITED;
}

bool OSSetThreadPriority(OSThread* thread, s32 priority)
{
    os_sched::Ensure();
    if (priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX)
    {
        return false;
    }
    thread->priority = priority;
    thread->base = priority;
    os_sched::Point();
    return true;
}

s32 OSGetThreadPriority(OSThread* thread)
{
    return thread->priority;
}

void OSYieldThread()
{
    os_sched::Ensure();
    MarkReady(t_self); // behind the others of its priority
    os_sched::Point();
}

void OSExitThread(void* val)
{
    os_sched::Ensure();
    OSThreadHost* self = t_self;
    OSThread* t = self->thread;
    t->val = val;
    if (t == &s_mainThreadRecord)
    {
        OSReportError("OS: the main thread cannot exit\n");
        os_internal::Terminate(0);
    }
    os_sched::WakeAll(self->joinKey);
    if (t->attr & OS_THREAD_ATTR_DETACH)
    {
        t->state = OS_THREAD_STATE_EXITED;
    }
    else
    {
        t->state = OS_THREAD_STATE_MORIBUND;
    }
    RemoveThread(self);
    Reschedule(false);
    ExitHostThread();
}

void OSCancelThread(OSThread* thread)
{
    os_sched::Ensure();
    if (thread->host == t_self)
    {
        OSExitThread(nullptr);
    }
    OSThreadHost* h = thread->host;
    if (!h || OSIsThreadTerminated(thread))
    {
        return;
    }
    os_sched::WakeAll(h->joinKey);
    thread->state = (thread->attr & OS_THREAD_ATTR_DETACH) ? OS_THREAD_STATE_EXITED : OS_THREAD_STATE_MORIBUND;
    RemoveThread(h);
    {
        std::lock_guard<std::mutex> lock(S().mx);
        h->killed = true;
        h->cv.notify_one();
    }
    os_sched::Point();
}

bool OSJoinThread(OSThread* thread, void** val)
{
    os_sched::Ensure();
    if (!thread->host || thread->host == t_self)
    {
        return false;
    }
    while (thread->state != OS_THREAD_STATE_MORIBUND && thread->state != OS_THREAD_STATE_EXITED)
    {
        os_sched::Wait(thread->host->joinKey);
    }
    if (val)
    {
        *val = thread->val;
    }
    thread->state = OS_THREAD_STATE_EXITED;
    return true;
}

void OSDetachThread(OSThread* thread)
{
    thread->attr |= OS_THREAD_ATTR_DETACH;
    if (thread->state == OS_THREAD_STATE_MORIBUND)
    {
        thread->state = OS_THREAD_STATE_EXITED;
    }
}

s32 OSCheckActiveThreads()
{
    os_sched::Ensure();
    s32 n = 0;
    for (OSThreadHost* h : S().threads)
    {
        OSThread* t = h->thread;
        if (t->stackEnd && *t->stackEnd != OS_THREAD_STACK_MAGIC)
        {
            OSPanic(__FILE__, __LINE__, "OSCheckActiveThreads: Failed *thread->stackEnd == OS_THREAD_STACK_MAGIC");
        }
        n++;
    }
    os_sched::Point();
    return n;
}

// --- semaphores ------------------------------------------------------------

void OSInitSemaphore(OSSemaphore* sem, s32 count)
{
    os_sched::Ensure();
    sem->count = count;
    sem->id = (u32)os_sched::NewKey();
}

namespace
{
// Waiters of a semaphore block on a key derived from its id, in a range
// apart from the scheduler's own keys.
u64 SemKey(const OSSemaphore* sem)
{
    return (1ull << 62) | sem->id;
}
} // namespace

s32 OSWaitSemaphore(OSSemaphore* sem)
{
    os_sched::Ensure();
    s32 prev = sem->count;
    if (sem->count > 0)
    {
        sem->count--;
        os_sched::Point();
        return prev;
    }
    // The signaller hands its unit straight to the woken waiter.
    os_sched::Wait(SemKey(sem));
    return prev;
}

s32 OSTryWaitSemaphore(OSSemaphore* sem)
{
    os_sched::Ensure();
    s32 prev = sem->count;
    if (sem->count > 0)
    {
        sem->count--;
    }
    os_sched::Point();
    return prev;
}

s32 OSSignalSemaphore(OSSemaphore* sem)
{
    os_sched::Ensure();
    s32 prev = sem->count;
    if (!os_sched::WakeOne(SemKey(sem)))
    {
        sem->count++;
    }
    os_sched::Point();
    return prev;
}

s32 OSGetSemaphoreCount(OSSemaphore* sem)
{
    return sem->count;
}
