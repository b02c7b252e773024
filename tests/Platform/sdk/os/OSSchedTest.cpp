// Scheduler, threads, semaphores, alarms, interrupts and time.

#include "HostMain.h"
#include "OSAlarm.h"
#include "OSInterrupt.h"
#include "OSSched.h"
#include "OSSystem.h"
#include "OSThread.h"
#include "OSTime.h"
#include "PlatformTest_os.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{
// Threads append letters here as they run, so the string records the order of execution across
// thread switches.
std::string g_trace;

struct SchedTest : ::testing::Test
{
    void SetUp() override
    {
        // The clock starts again from zero, which tests comparing PlatformTest_OSNow with an
        // absolute time rely on.
        PlatformTest_OSReset(true);
        g_trace.clear();
    }
};

// OSCreateThread takes the end of a stack, because stacks grow down; the lowest word holds the
// marker that StackMarkerIsWrittenAndChecked reads.
alignas(32) u8 g_stackA[8192];
alignas(32) u8 g_stackB[8192];
alignas(32) u8 g_stackC[8192];

void* AppendT(void*)
{
    g_trace += "T";
    return nullptr;
}

TEST_F(SchedTest, ResumedHigherPriorityThreadRunsAtOnceLowerOnlyWhenMainBlocks)
{
    OSThread hi, lo;
    // A smaller number means a higher priority. The main thread lies between 10 and 20, so 10
    // preempts it and 20 does not.
    ASSERT_TRUE(OSCreateThread(&hi, AppendT, nullptr, g_stackA + sizeof(g_stackA), sizeof(g_stackA), 10, 0));
    ASSERT_TRUE(OSCreateThread(
        &lo,
        [](void*) -> void* {
            g_trace += "L";
            return nullptr;
        },
        nullptr, g_stackB + sizeof(g_stackB), sizeof(g_stackB), 20, 0));
    EXPECT_EQ(g_trace, ""); // created suspended
    OSResumeThread(&lo);
    EXPECT_EQ(g_trace, ""); // lower priority: waits for the main thread to block
    OSResumeThread(&hi);
    EXPECT_EQ(g_trace, "T"); // higher priority: ran inside the resume
    // The main thread blocks until the retrace, which is the first chance for the priority 20
    // thread to run.
    VIWaitForRetrace();
    EXPECT_EQ(g_trace, "TL");
    EXPECT_TRUE(OSIsThreadTerminated(&hi));
    EXPECT_TRUE(OSIsThreadTerminated(&lo));
}

OSSemaphore g_sem;

// Writes a small letter before the wait and a capital after it, so the trace shows on which side
// of the wait the thread stands.
void* SemWaiter(void*)
{
    g_trace += "w";
    OSWaitSemaphore(&g_sem);
    g_trace += "W";
    return nullptr;
}

TEST_F(SchedTest, SemaphoreSignalHandsOverAtOnceToHigherPriorityWaiter)
{
    OSInitSemaphore(&g_sem, 0);
    OSThread t;
    OSCreateThread(&t, SemWaiter, nullptr, g_stackA + sizeof(g_stackA), sizeof(g_stackA), 10, 0);
    OSResumeThread(&t);
    EXPECT_EQ(g_trace, "w"); // blocked on the semaphore
    g_trace += "s";
    OSSignalSemaphore(&g_sem);
    g_trace += "S";
    // The W between s and S proves that the waiter ran inside OSSignalSemaphore, before the call
    // returned to the main thread.
    EXPECT_EQ(g_trace, "wsWS");
    EXPECT_EQ(OSGetSemaphoreCount(&g_sem), 0); // the unit went to the waiter

    // Without a waiter the count goes up, and a wait takes it back.
    OSSignalSemaphore(&g_sem);
    EXPECT_EQ(OSGetSemaphoreCount(&g_sem), 1);
    // The wait returns the count from before it took its unit: 1 here, leaving 0.
    EXPECT_EQ(OSWaitSemaphore(&g_sem), 1);
    EXPECT_EQ(OSGetSemaphoreCount(&g_sem), 0);
}

// Global because the alarm handler WakeSleeper gets no pointer to the thread it must resume. Every
// thread that uses that handler therefore has to be created in this object.
OSThread g_sleeper;
OSAlarm g_sleepAlarm;
const u32 kTagAsyn = 0x4153594E;

void WakeSleeper(OSAlarm*, OSContext*)
{
    OSResumeThread(&g_sleeper);
}

// The alarm is armed before the thread suspends itself, as nothing after OSSuspendThread runs
// until someone resumes it. The z marks going to sleep, the Z waking up.
void* Sleeper(void*)
{
    OSCreateAlarm(&g_sleepAlarm);
    OSSetAlarmTag(&g_sleepAlarm, kTagAsyn);
    OSSetAlarm(&g_sleepAlarm, OSMillisecondsToTicks(50), WakeSleeper);
    g_trace += "z";
    OSSuspendThread(OSGetCurrentThread());
    g_trace += "Z";
    return nullptr;
}

TEST_F(SchedTest, TaggedCancelLeavesTheSleeperSuspendedUntilResumed)
{
    OSCreateThread(&g_sleeper, Sleeper, nullptr, g_stackA + sizeof(g_stackA), sizeof(g_stackA), 10, 0);
    OSResumeThread(&g_sleeper);
    EXPECT_EQ(g_trace, "z");
    // Cancelling removes the alarm but doesn't resume the thread, so after this only an explicit
    // OSResumeThread can wake it.
    OSCancelAlarms(kTagAsyn);
    for (int i = 0; i < 12; i++) // 200 ms of fields, well past the alarm
    {
        VIWaitForRetrace();
    }
    EXPECT_EQ(g_trace, "z");
    EXPECT_TRUE(OSIsThreadSuspended(&g_sleeper));
    OSResumeThread(&g_sleeper);
    EXPECT_EQ(g_trace, "zZ");
}

TEST_F(SchedTest, UncancelledAlarmWakesTheSleeperAtItsTick)
{
    OSCreateThread(&g_sleeper, Sleeper, nullptr, g_stackA + sizeof(g_stackA), sizeof(g_stackA), 10, 0);
    OSResumeThread(&g_sleeper);
    // The alarm is due at 2025000 ticks and a field lasts 675000, so two retraces reach 1350000
    // and four reach 2700000. The third would land exactly on the alarm's tick, so the trace is
    // checked on either side of it.
    for (int i = 0; i < 2; i++)
    {
        VIWaitForRetrace(); // 33 ms
    }
    EXPECT_EQ(g_trace, "z");
    for (int i = 0; i < 2; i++)
    {
        VIWaitForRetrace(); // 66 ms
    }
    EXPECT_EQ(g_trace, "zZ");
}

void* SleepTwoSecondsThenSignal(void*)
{
    // The alarm lives on this thread's own stack, which stays valid because the thread is
    // suspended until the alarm has fired.
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarm(&alarm, OSSecondsToTicks(2), WakeSleeper);
    OSSuspendThread(OSGetCurrentThread());
    OSSignalSemaphore(&g_sem);
    return nullptr;
}

TEST_F(SchedTest, FixedStepJumpsToTheNextEventWhenEveryThreadIsBlocked)
{
    OSInitSemaphore(&g_sem, 0);
    auto wallStart = std::chrono::steady_clock::now();
    OSCreateThread(&g_sleeper, SleepTwoSecondsThenSignal, nullptr, g_stackA + sizeof(g_stackA), sizeof(g_stackA), 10,
                   0);
    OSResumeThread(&g_sleeper);
    OSWaitSemaphore(&g_sem); // everything blocked: the clock jumps to the alarm
    EXPECT_EQ(PlatformTest_OSNow(), OSSecondsToTicks(2));
    // Two seconds of emulated time must pass in less than one second of host time, which rules out
    // a real sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(1));
}

TEST_F(SchedTest, PollingTheClockAdvancesItByOneMicrosecondARead)
{
    // A few reads between scheduling points see one time.
    const OSTime a = OSGetTime();
    // The read into a counts as the first, so this loop brings the total to exactly kPollingReads
    // reads of one time. The next read, into b, is the first to move the clock.
    for (u32 i = 1; i < os_sched::kPollingReads; i++)
    {
        ASSERT_EQ(OSGetTime(), a);
    }
    // Past them the thread is polling: a microsecond a read.
    const OSTime b = OSGetTime();
    const OSTime c = OSGetTime();
    EXPECT_EQ(b - a, OSMicrosecondsToTicks(1));
    EXPECT_EQ(c - b, OSMicrosecondsToTicks(1));
    PlatformTest_OSStep(); // a scheduling point starts the count again
    const OSTime d = OSGetTime();
    EXPECT_EQ(d, c);
    // Peeks for measuring neither move the clock nor count as reads.
    for (u32 i = 0; i < 2 * os_sched::kPollingReads; i++)
    {
        ASSERT_EQ(HostPeekTime(), d);
    }
    // The read into d was the first after the step, so these bring the count to the limit again.
    // Had the peeks counted, the clock would have moved within this loop.
    for (u32 i = 1; i < os_sched::kPollingReads; i++)
    {
        ASSERT_EQ(OSGetTime(), d);
    }
    EXPECT_EQ(OSGetTime() - d, OSMicrosecondsToTicks(1));
}

// One complete run from reset to finished trace. It resets the scheduler, trace and semaphore
// itself, so that a second run starts from the same state as the first.
struct DeterminismRun
{
    static std::string Run()
    {
        PlatformTest_OSReset(true);
        g_trace.clear();
        OSInitSemaphore(&g_sem, 0);
        static OSThread a, b;
        auto worker = [](void* arg) -> void* {
            // The worker's letter travels in the pointer argument itself, so nothing has to stay
            // alive for it.
            char name = (char)(intptr_t)arg;
            for (int i = 0; i < 3; i++)
            {
                OSWaitSemaphore(&g_sem);
                g_trace += name;
                // Putting the time in the trace makes a run differ when a thread wakes at another
                // moment, even if the order is the same.
                g_trace += std::to_string((long long)(OSGetTime() / 1000));
                VIWaitForRetrace();
            }
            return nullptr;
        };
        OSCreateThread(&a, worker, (void*)(intptr_t)'a', g_stackA + sizeof(g_stackA), sizeof(g_stackA), 12, 0);
        OSCreateThread(&b, worker, (void*)(intptr_t)'b', g_stackB + sizeof(g_stackB), sizeof(g_stackB), 14, 0);
        OSResumeThread(&a);
        OSResumeThread(&b);
        // Six signals match two workers with three waits each, so both workers can finish.
        for (int i = 0; i < 6; i++)
        {
            OSSignalSemaphore(&g_sem);
            g_trace += "m";
            VIWaitForRetrace();
        }
        // Extra fields let the workers get past their last retrace wait and end before the next
        // run reuses their stacks.
        for (int i = 0; i < 4; i++)
        {
            VIWaitForRetrace();
        }
        return g_trace;
    }
};

TEST(SchedDeterminism, TwoFixedStepRunsOfTheSameThreadsGiveTheSameTrace)
{
    std::string first = DeterminismRun::Run();
    std::string second = DeterminismRun::Run();
    EXPECT_EQ(first, second);
    // Guards against two traces that agree only because the workers never ran.
    EXPECT_EQ(std::count(first.begin(), first.end(), 'a') + std::count(first.begin(), first.end(), 'b'), 6);
}

TEST_F(SchedTest, InterruptsWaitWhileDisabled)
{
    int delivered = 0;
    // The interrupt is due at the current time, so only the disabled state holds it back during
    // the step below.
    PlatformTest_OSInjectInterrupt(
        PlatformTest_OSNow(), [](void* p) { ++*(int*)p; }, &delivered);
    bool level = OSDisableInterrupts();
    PlatformTest_OSStep();
    EXPECT_EQ(delivered, 0);
    // Restoring the earlier enabled level delivers the pending interrupt before the call returns.
    OSRestoreInterrupts(level);
    EXPECT_EQ(delivered, 1);
}

TEST_F(SchedTest, StackMarkerIsWrittenAndChecked)
{
    alignas(32) static u8 stack[1024];
    OSThread t;
    OSCreateThread(&t, AppendT, nullptr, stack + sizeof(stack), sizeof(stack), 20, 0);
    EXPECT_EQ(*(u32*)stack, OS_THREAD_STACK_MAGIC);
    // The main thread and t, which counts although it was never resumed.
    EXPECT_EQ(OSCheckActiveThreads(), 2);
    // The death test runs its statement in a child process, so the marker in this process stays
    // intact.
    EXPECT_DEATH(
        {
            *(u32*)stack = 0;
            OSCheckActiveThreads();
        },
        "OSCheckActiveThreads");
}

TEST_F(SchedTest, PriorityChangeTakesEffectAtOnce)
{
    OSThread t;
    OSCreateThread(&t, AppendT, nullptr, g_stackC + sizeof(g_stackC), sizeof(g_stackC), 20, 0);
    OSResumeThread(&t);
    EXPECT_EQ(g_trace, "");
    OSSetThreadPriority(&t, 5);
    EXPECT_EQ(g_trace, "T");
}

TEST_F(SchedTest, ResetButtonPressRunsTheCallbackAsAnInterrupt)
{
    static int calls;
    // A captureless lambda can only reach a static, and a static keeps its value when the test is
    // repeated, so it is cleared here.
    calls = 0;
    OSSetResetCallback([] { calls++; });
    EXPECT_FALSE(OSGetResetButtonState());
    PlatformTest_OSSetResetButton(true);
    EXPECT_TRUE(OSGetResetButtonState()); // a scheduling point: delivered
    EXPECT_EQ(calls, 1);
    PlatformTest_OSSetResetButton(false);
    EXPECT_FALSE(OSGetResetButtonState());
}

TEST(SchedDeathTest, DeadlockEndsWithAReport)
{
    // With the only thread waiting on an empty semaphore, nothing can ever signal it; the run must
    // end with a report and not hang.
    EXPECT_DEATH(
        {
            PlatformTest_OSReset(true);
            OSSemaphore s;
            OSInitSemaphore(&s, 0);
            OSWaitSemaphore(&s);
        },
        "deadlock");
}

// Months, weekdays and days of the year count from 0, with Sunday as weekday 0; days of the month
// count from 1.
struct CalendarCase
{
    OSTime ticks;
    s32 year, mon, mday, hour, min, sec, wday, yday;
};

TEST(OSTimeTest, TicksToCalendarTime)
{
    const OSTime day = OSSecondsToTicks(86400);
    // Day 59 is 31 days of January plus 28 of February, hence 29 February, and (6 + 59) % 7 = 2
    // gives Tuesday. Since 2000 has 366 days, day 366 is 1 January 2001, a Monday.
    const CalendarCase cases[] = {
        {0, 2000, 0, 1, 0, 0, 0, 6, 0},          // epoch, a Saturday
        {day * 59, 2000, 1, 29, 0, 0, 0, 2, 59}, // leap day 2000
        {day * 366 + OSSecondsToTicks(3600 * 13 + 60 * 14 + 15), 2001, 0, 1, 13, 14, 15, 1, 0},
        {-OSSecondsToTicks(1), 1999, 11, 31, 23, 59, 59, 5, 364}, // before the epoch
    };
    for (const CalendarCase& c : cases)
    {
        OSCalendarTime td;
        OSTicksToCalendarTime(c.ticks, &td);
        EXPECT_EQ(td.year, c.year) << c.ticks;
        EXPECT_EQ(td.mon, c.mon) << c.ticks;
        EXPECT_EQ(td.mday, c.mday) << c.ticks;
        EXPECT_EQ(td.hour, c.hour) << c.ticks;
        EXPECT_EQ(td.min, c.min) << c.ticks;
        EXPECT_EQ(td.sec, c.sec) << c.ticks;
        EXPECT_EQ(td.wday, c.wday) << c.ticks;
        EXPECT_EQ(td.yday, c.yday) << c.ticks;
    }
    OSCalendarTime td;
    // Each field holds only its remainder: 1234 ms splits into 1 s and 234 ms, and usec is 500,
    // not 234500.
    OSTicksToCalendarTime(OSMillisecondsToTicks(1234) + OSMicrosecondsToTicks(500), &td);
    EXPECT_EQ(td.sec, 1);
    EXPECT_EQ(td.msec, 234);
    EXPECT_EQ(td.usec, 500);
}

TEST(OSTimeTest, TickConversions)
{
    EXPECT_EQ(OS_TIMER_CLOCK, 40500000u);
    EXPECT_EQ(OSSecondsToTicks(1), 40500000);
    EXPECT_EQ(OSMillisecondsToTicks(50), 2025000);
    EXPECT_EQ(OSMicrosecondsToTicks(1000), 40500);
    // The conversion drops the fraction: 675000 / 40500 is 16.67 and gives 16.
    EXPECT_EQ(OSTicksToMilliseconds(OSTime(675000)), 16);    // one NTSC field
    EXPECT_EQ(OSTicksToMicroseconds(OSTime(810000)), 20000); // one PAL field
}

TEST(OSSystemTest, LanguageEncodingAndSoundModeComeFromSettings)
{
    PlatformTest_OSReset(true);
    EXPECT_EQ(OSGetLanguage(), OS_LANG_ENGLISH);
    EXPECT_EQ(OSGetFontEncode(), (u32)OS_FONT_ENCODE_ANSI);
    EXPECT_EQ(OSGetSoundMode(), (u32)OS_SOUND_MODE_STEREO);
}
} // namespace
