#ifndef ITRC_H
#define ITRC_H

// Disc-error handling: the disc check run at every disc access and long
// wait. When the drive reports a problem (cover open, no disc, wrong
// disc, unreadable disc, fatal error) it suspends sound, rumble, movies
// and the loading-screen thread, shows the message for the player's
// language on the console's ROM font until the drive recovers, and
// resumes everything. Disc errors seen by the sound library's stream
// thread or by the loading-screen thread are recorded here and shown by
// the main thread's next check.

#include "xRegion.h"
#include "xTypes.h"

struct OSThread;

typedef void (*iTRCHook)();

// Message tables, indexed by region. Regions without a text of their own
// hold the empty text.
extern const char* const diskNotIdentifiedMessage[eRegionCount];
extern const char* const diskCoverOpenMessage[eRegionCount];
extern const char* const diskNoDiskMessage[eRegionCount];
extern const char* const diskWrongDiskMessage[eRegionCount];
extern const char* const diskRetryMessage[eRegionCount];
extern const char* const diskFatalMessage[eRegionCount];

// Set when an error screen has been shown; the game loop clears it and
// uses a fixed step for that frame.
extern bool gWasDiskError;

class iTRCDisk
{
public:
    static void Init();
    static void SetPadStopRumblingFunction(iTRCHook hook);
    static void SetSndSuspendFunction(iTRCHook hook);
    static void SetSndResumeFunction(iTRCHook hook);
    static void SetAsyncLoadSuspendFunction(iTRCHook hook);
    static void SetAsyncLoadResumeFunction(iTRCHook hook);
    static void SetMovieSuspendFunction(iTRCHook hook);
    static void SetMovieResumeFunction(iTRCHook hook);
    static void SetMovieResetCallBack(iTRCHook hook);

    static void SetErrorMessage(const char* text);
    static void ResetMessage();
    static bool IsDiskIDed();
    static void SetInFModLockingCode(bool inside);
    // Reads the drive and sets the message; answers the drive state (5
    // while the disc is not identified).
    static s32 SetDVDState();
    // The disc check; true when an error screen was shown.
    static bool TRCCheck(const char* caller, s32 line);
    static void DisplayErrorMessage();
    static bool CheckDVDAndResetState();
    static bool CheckDiskErrorInHigherPriorityThread();
    static void FMODCallBack(s32 error);
    static void FMODUpdateDiskError(s32 error);
    static void EnableMovieResetCallBack(bool enable);
    static void Shutdown();

    static char mMessage[256];
    static iTRCHook mSndSuspend;
    static iTRCHook mSndResume;
    static iTRCHook mPadStopRumbling;
    static iTRCHook mAsyncLoadSuspend;
    static iTRCHook mAsyncLoadResume;
    static iTRCHook mMovieSuspendFunction;
    static iTRCHook mMovieResumeFunction;
    static iTRCHook mMovieResetCallBack;
    static volatile bool mInCriticalSection;
    static volatile bool mFModError;
    static bool mInFModLockingCode;
    static volatile bool mDiskErrorInHigherPriorityThread;
    static OSThread* mMainThread;
    static s32 mMainPriority;
    static OSThread* mFModThread;
    static s32 mFModPriority;
};

#endif
