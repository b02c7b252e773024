// Sound kit start-up, shutdown and the stream thread.

#include "FSOUND.h"
#include "FSOUNDInternal.h"
#include "OSReport.h"
#include "OSSched.h"
#include "OSThread.h"

namespace
{
// Holds the kit's settings and runs its start-up, shutdown and stream thread. The setters fill one
// shared record, from which FSOUND_Init starts the kit and then the thread. The thread sleeps on a
// semaphore that FSOUND_Update signals, refills the streams when woken and reports stream errors
// to the game. Update errors wait in a slot of their own for the next FSOUND_Update, so that
// callback runs on the caller's thread.
struct Kit
{
    bool inited = false;
    FSOUND_DVDSTATUSCALLBACK dvdStatus = nullptr;
    FSOUND_DVDSTATUSCALLBACK updateDvdStatus = nullptr;
    u32 aramBase = 0;
    u32 aramSize = 0;
    s32 mixer = 0;
    void* pool = nullptr;
    s32 poolLen = 0;
    s32 maxHardware = 0;
    s32 mixrate = 0;
    f32 rolloff = 1.0f;
    u32 speakerMode = 0;
    // Disc failures waiting for the stream thread / the next update.
    s32 streamError = 0;
    s32 updateError = 0;
    bool quit = false;
    OSThread thread;
    OSSemaphore wake;
    alignas(32) u8 stack[8192];
};

Kit& K()
{
    static Kit s_kit;
    return s_kit;
}

// Each signal gives one pass of stream work, until FSOUND_Close sets quit.
void* StreamThread(void*)
{
    Kit& k = K();
    for (;;)
    {
        OSWaitSemaphore(&k.wake);
        // Checked before the work, so closing does not begin another refill.
        if (k.quit)
        {
            break;
        }
        // Stream refills read the disc and pull callback data here; a
        // failed read is reported to the game on this thread.
        fsound_internal::KitStreamWork();
        if (k.streamError)
        {
            s32 error = k.streamError;
            // Cleared before the callback runs, so an error raised during it is kept for the next
            // pass.
            k.streamError = 0;
            if (k.dvdStatus)
            {
                k.dvdStatus(error);
            }
        }
    }
    return nullptr;
}
} // namespace

void FSOUND_GC_SetDvdStatusCallback(FSOUND_DVDSTATUSCALLBACK callback)
{
    K().dvdStatus = callback;
}

void FSOUND_GC_SetUpdateDvdStatusCallback(FSOUND_DVDSTATUSCALLBACK callback)
{
    K().updateDvdStatus = callback;
}

f32 FSOUND_GetVersion()
{
    return fsound_internal::GetHooks().failVersion ? 3.61f : FSOUND_VERSION;
}

// Accepted only while the kit is stopped, since FSOUND_Init hands the range over. FSOUND_Close
// forgets it, so it has to be set again before another start.
bool FSOUND_SetAramBlock(u32 address, u32 size)
{
    Kit& k = K();
    if (k.inited)
    {
        return false;
    }
    k.aramBase = address;
    k.aramSize = size;
    return true;
}

bool FSOUND_SetMixer(s32 mixer)
{
    K().mixer = mixer;
    return true;
}

bool FSOUND_SetMemorySystem(void* pool, s32 len, FSOUND_ALLOCCALLBACK, FSOUND_REALLOCCALLBACK, FSOUND_FREECALLBACK)
{
    Kit& k = K();
    // A null pool is allowed with any length; FSOUND_Init then passes a length of 0.
    if (k.inited || (pool && len <= 0))
    {
        return false;
    }
    k.pool = pool;
    k.poolLen = len;
    return true;
}

bool FSOUND_SetMaxHardwareChannels(s32 max)
{
    Kit& k = K();
    if (k.inited)
    {
        return false;
    }
    k.maxHardware = max;
    return true;
}

bool FSOUND_Init(s32 mixrate, s32, u32)
{
    os_sched::Point();
    Kit& k = K();
    if (k.inited)
    {
        return false;
    }
    fsound_internal::Hooks& h = fsound_internal::GetHooks();
    if (h.failInit > 0)
    {
        h.failInit--;
        OSReportError("FSOUND_Init: the sound hardware did not start\n");
        return false;
    }
    // The kit starts before the thread, because the thread's first pass already calls into it.
    if (!fsound_internal::KitStart(k.pool, k.pool ? u32(k.poolLen) : 0, k.aramBase, k.aramSize, k.maxHardware))
    {
        return false;
    }
    k.mixrate = mixrate;
    // An earlier FSOUND_Close leaves this set, and a new thread would end at its first signal.
    k.quit = false;
    k.streamError = 0;
    k.updateError = 0;
    OSInitSemaphore(&k.wake, 0);
    // The thread is given the top of the stack, which grows downwards, and stays suspended until
    // it is resumed below.
    if (!OSCreateThread(&k.thread, StreamThread, nullptr, k.stack + sizeof(k.stack), sizeof(k.stack),
                        fsound_internal::kStreamThreadPriority, 0))
    {
        OSReportError("FSOUND_Init: cannot start the stream thread\n");
        // Undoes KitStart, so a failed start can be tried again.
        fsound_internal::KitStop();
        return false;
    }
    OSResumeThread(&k.thread);
    k.inited = true;
    return true;
}

void FSOUND_Close()
{
    os_sched::Point();
    Kit& k = K();
    if (!k.inited)
    {
        return;
    }
    // Set before the signal, so the thread sees it on waking. The join comes before KitStop
    // because a pass in progress still uses the kit.
    k.quit = true;
    OSSignalSemaphore(&k.wake);
    OSJoinThread(&k.thread, nullptr);
    fsound_internal::KitStop();
    k.inited = false;
    k.aramBase = 0;
    k.aramSize = 0;
}

void FSOUND_3D_SetRolloffFactor(f32 rolloff)
{
    // ApplyGains reads this when it next runs for a sound, so sounds already placed keep their
    // level until then. Zero or less turns distance falloff off.
    K().rolloff = rolloff;
}

void FSOUND_SetSpeakerMode(u32 speakermode)
{
    K().speakerMode = speakermode;
    fsound_internal::KitSpeakerMode(speakermode);
}

void FSOUND_GetMemoryStats(u32* currentalloced, u32* maxalloced)
{
    fsound_internal::KitMemoryStats(currentalloced, maxalloced);
}

void FSOUND_Update()
{
    os_sched::Point();
    Kit& k = K();
    if (!k.inited)
    {
        return;
    }
    if (k.updateError)
    {
        s32 error = k.updateError;
        k.updateError = 0;
        if (k.updateDvdStatus)
        {
            k.updateDvdStatus(error);
        }
    }
    fsound_internal::KitUpdate();
    // Signalled after the kit's own update, so that the stream thread gets a pass for each call.
    OSSignalSemaphore(&k.wake);
}

namespace fsound_internal
{
bool Inited()
{
    return K().inited;
}

OSThread* StreamThread()
{
    return K().inited ? &K().thread : nullptr;
}

// There is one slot: a second error before the thread wakes replaces the first. Errors raised
// while the kit is stopped are dropped.
void RaiseStreamError(s32 error)
{
    Kit& k = K();
    if (!k.inited)
    {
        return;
    }
    k.streamError = error;
    OSSignalSemaphore(&k.wake);
}

void RaiseUpdateError(s32 error)
{
    K().updateError = error;
}

u32 AramBase()
{
    return K().aramBase;
}

u32 AramSize()
{
    return K().aramSize;
}

// Returns the kit to its first state, hooks included. Closing comes first, so the thread is gone
// before its callbacks and pool settings are cleared.
void Reset()
{
    FSOUND_Close();
    Kit& k = K();
    k.dvdStatus = nullptr;
    k.updateDvdStatus = nullptr;
    k.streamError = 0;
    k.updateError = 0;
    k.pool = nullptr;
    k.poolLen = 0;
    k.maxHardware = 0;
    k.rolloff = 1.0f;
    GetHooks() = Hooks{};
}

// Empties the slot, so the stream thread will not report the same error as well.
s32 TakeStreamError()
{
    Kit& k = K();
    s32 e = k.streamError;
    k.streamError = 0;
    return e;
}

void WakeStreamThread()
{
    if (K().inited)
    {
        OSSignalSemaphore(&K().wake);
    }
}

// Calls the game at once on the caller's thread, passing by the slot and the semaphore.
void ReportStreamError(s32 error)
{
    if (K().dvdStatus)
    {
        K().dvdStatus(error);
    }
}

f32 Rolloff()
{
    return K().rolloff;
}

Hooks& GetHooks()
{
    static Hooks s_hooks;
    return s_hooks;
}
} // namespace fsound_internal
