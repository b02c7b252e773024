#ifndef RESETBUTTON_H
#define RESETBUTTON_H

// The console's reset button. A press followed by its release restarts the
// game after stopping movies and sound; when the disc is not in a usable
// state the console is hot-reset instead. Resetting can be switched off
// around memory-card writes: a press seen meanwhile is remembered, and the
// first check after reset is enabled again resets.

typedef void (*ResetButtonHook)();

class ResetButton
{
public:
    static void EnableReset();
    static void DisableReset();
    static void SetDiscIded(bool ided);
    static void SetSndKillFunction(ResetButtonHook hook);
    static void SetMovieKillFunction(ResetButtonHook hook);
    // Polls the button; resets on its release.
    static void CheckResetButton();
    // Resets the console; returns only when reset is disabled.
    static void ResetSystem();

    static bool mResetEnabled;
    static bool mDiscIded;
    static int mWasResetButtonPressed;
    static ResetButtonHook mSndKill;
    static ResetButtonHook mMovieKillFunction;
};

#endif
