/*
 * Starts the pad layers from a known state and feeds them made-up controller input. A test sets a
 * port's status with Send or SendErr, then calls Frame so that the pad layer updates with it. The
 * game's shared state is reached through `xglobals`, which points into the fixture while a test
 * runs.
 */
#ifndef PADFIXTURE_H
#define PADFIXTURE_H

// A fresh console with the controller layer started, for the pad, virtual
// pad, player input, controller-check and rumble tests.

#include "PrintCapture.h"
#include "PAD.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "ResetButton.h"
#include "iPad.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xPad.h"
#include "xRumble.h"
#include "xTRC.h"
#include "zGame.h"
#include "zPad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

struct PadFixture : ::testing::Test
{
    xGlobals globals{};

    void SetUp() override
    {
        PlatformTest_OSReset(true);
        PlatformTest_PADReset();
        std::memset(&globals, 0, sizeof(globals));
        globals.skipAsserts = 1;
        globals.enableDebugControls = 1;
        globals.firstStartPressed = 1;
        // Set before the pad layers start, so that code reading `xglobals` finds this test's
        // settings.
        xglobals = &globals;
        gGameMode = eGameMode_Game;
        ResetButton::mResetEnabled = true;
        g_rumblingThreshold = 0.0f;
        xRumble::Manager::Get()->Reset();
        xPadInit();
        zPadsInit();
        // Cleared last, so the log holds no motor commands from start-up.
        PlatformTest_PADClearMotorLog();
    }

    void TearDown() override
    {
#ifdef X_DEBUG
        xDebugSetPadSource(nullptr, nullptr);
#endif
        // `globals` dies with the fixture, so the pointer to it must not stay behind.
        xglobals = nullptr;
        gGameMode = eGameMode_Boot;
    }

    // What a controller in `port` sends from now on.
    static void Send(s32 port, u16 buttons, s8 sx = 0, s8 sy = 0, u8 tl = 0, u8 tr = 0, s8 cx = 0, s8 cy = 0)
    {
        PADStatus s;
        std::memset(&s, 0, sizeof(s));
        s.button = buttons;
        s.stickX = sx;
        s.stickY = sy;
        s.substickX = cx;
        s.substickY = cy;
        s.triggerLeft = tl;
        s.triggerRight = tr;
        s.err = PAD_ERR_NONE;
        PlatformTest_PADSetStatus(port, s);
    }

    static void SendErr(s32 port, s8 err)
    {
        // All buttons, sticks and triggers stay zero; only the error code is set.
        PADStatus s;
        std::memset(&s, 0, sizeof(s));
        s.err = err;
        PlatformTest_PADSetStatus(port, s);
    }

    static void Frame(f32 dt = 1.0f / 60.0f)
    {
        xPadUpdateAllPads(dt);
    }
};

// Everything printed (console and standard output) while `fn` runs.

#endif
