/*
 * Turns a press and release of the reset button, or a direct call of ResetSystem, into a console
 * reset. CheckResetButton has to be polled, since it sees the release by comparing with the press
 * it remembered. ResetSystem stops the movie, shuts the disc handler down, blanks the picture and
 * then picks the kind of reset; the hooks and the disc flag must be registered beforehand.
 */
#include "ResetButton.h"

#include "DVD.h"
#include "OSInterrupt.h"
#include "OSReport.h"
#include "OSSystem.h"
#include "PAD.h"
#include "VIVideo.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xSettings.h"

bool ResetButton::mResetEnabled = true;
bool ResetButton::mDiscIded = false;
int ResetButton::mWasResetButtonPressed = 0;
ResetButtonHook ResetButton::mSndKill = nullptr;
ResetButtonHook ResetButton::mMovieKillFunction = nullptr;

void ResetButton::EnableReset()
{
    mResetEnabled = true;
}

void ResetButton::DisableReset()
{
    mResetEnabled = false;
}

void ResetButton::SetDiscIded(bool ided)
{
    mDiscIded = ided;
}

void ResetButton::SetSndKillFunction(ResetButtonHook hook)
{
    mSndKill = hook;
}

void ResetButton::SetMovieKillFunction(ResetButtonHook hook)
{
    mMovieKillFunction = hook;
}

void ResetButton::CheckResetButton()
{
    bool down = OSGetResetButtonState();
    if (!down && mWasResetButtonPressed)
    {
        ResetSystem();
    }
    // The press stays remembered while ResetSystem refuses, so a later poll tries again.
    mWasResetButtonPressed |= down ? 1 : 0;
}

void ResetButton::ResetSystem()
{
    if (!mResetEnabled)
    {
        return;
    }
    // Both disc states are read before the shutdown below, because they choose the kind of reset
    // afterwards.
    s32 dvdStatus = DVDGetDriveStatus();
    bool discIDed = DVDCheckDisk();
    if (mDiscIded && discIDed && mMovieKillFunction)
    {
        mMovieKillFunction();
    }

    // The disc handler's shutdown, the controller recalibration and the
    // blanking belong together.
    bool level = OSDisableInterrupts();
    iTRCDisk::Shutdown();
    OSReport("ResetButton: Recalibrating pads...\n");
    PADRecalibrate(PAD_CHANNEL_BIT(0) | PAD_CHANNEL_BIT(1) | PAD_CHANNEL_BIT(2) | PAD_CHANNEL_BIT(3));
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    OSRestoreInterrupts(level);

    OSReport("mDiscIded = %d discIDed = %d DvdStatus = %d\n", mDiscIded ? 1 : 0, discIDed ? 1 : 0, dvdStatus);
    if (dvdStatus == DVD_STATE_WRONG_DISK || dvdStatus == DVD_STATE_COVER_OPEN || !mDiscIded || !discIDed)
    {
        if (GCN_DEMO_PARAM)
        {
            OSResetSystem(OS_RESET_RESTART, 0, false);
        }
        OSReport("ResetButton: Hot Reset!!\n");
        // OSResetSystem does not come back, so the sound hook and the restart below are for a
        // usable disc only.
        OSResetSystem(OS_RESET_HOTRESET, 0, false);
    }
    OSReport("ResetButton: Killing sound...\n");
    xASSERTMSG(mSndKill, "mSndKill");
    if (mSndKill)
    {
        mSndKill();
    }
    OSReport("ResetButton: Restart issued!!\n");
    OSResetSystem(OS_RESET_RESTART, 0, false);
}
