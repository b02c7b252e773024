/*
 * Takes a movie test from files on a disc to a loaded scene and back to a clean process. The
 * package must be written with PutScene before LoadScene asks for it, and Start has to come before
 * LoadScene because it starts the streaming service that the load runs on. LoadScene then
 * alternates load steps with Tick until the scene is in. TearDown clears state held in globals,
 * which would otherwise reach the next test, and asks the engine how far it got, so a test may
 * stop at any stage.
 */
#ifndef FMVFIXTURE_H
#define FMVFIXTURE_H

// Movie tests: a disc with scene packages (animation and movie assets) and
// movie files, memory, files, the 3-D kit, ARAM, the disc check and the
// streaming asset service started, and a scene loaded on request.

#include "PkrTestFixture.h"

#include "AR.h"
#include "FSOUND.h"
#include "MovieWriter.h"
#include "PlatformTest_ar.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_movie.h"
#include "PlatformTest_snd.h"
#include "ResetButton.h"
#include "RwEngine.h"
#include "VIVideo.h"
#include "iARAMTmp.h"
#include "iFMV.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xShadow.h"
#include "xGlobals.h"
#include "xstransvc.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdio>
#include <cstdlib>

namespace fmvtest
{
constexpr u32 T_ANIM = xFourCC("ANIM");
constexpr u32 T_BINK = xFourCC("BINK");
constexpr u32 AB01 = xFourCC("AB01");

inline PKRAssetType* Registry()
{
    // Static because the function returns its address. The row with type 0 ends the table, which
    // is passed on without a length.
    static PKRAssetType types[] = {
        {T_ANIM, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_BINK, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {pkrtest::T_DATA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

inline void NoHook()
{
}

// Ends the process at once: _Exit runs no exit handlers and flushes nothing itself, hence the
// fflush of every stream before it. Status 99 makes the run count as failed.
[[noreturn]] inline void NoExit(int status)
{
    std::fprintf(stderr, "unexpected end of the program, status %d\n", status);
    std::fflush(nullptr);
    std::_Exit(99);
}
} // namespace fmvtest

struct FmvTest : PkrTest
{
    // Set only after iRenderWareInit2 has returned 0; a failed ASSERT leaves Start before that.
    bool display = false;

    void SetUp() override
    {
        PkrTest::SetUp();
        xPKRSchemaRegister(fmvtest::T_ANIM, xPKRSchema_Bytes);
        xPKRSchemaRegister(fmvtest::T_BINK, xPKRSchema_Bytes);
        PlatformTest_MovieReset();
        PlatformTest_SndReset();
    }

    // Starts the console; with `withDisplay` the display is opened too.
    void Start(bool withDisplay = false)
    {
        PlatformTest_GXReset();
        PkrTest::Start();
        PlatformTest_DVDSetIdentified(true);
        PlatformTest_OSSetTerminateHook(fmvtest::NoExit);
        FB_XRES = 640;
        FB_YRES = 480;
        ASSERT_EQ(iRenderWareInit1(), 0);
        if (withDisplay)
        {
            ASSERT_EQ(iRenderWareInit2(), 0);
            display = true;
        }
        PlatformTest_ARReset();
        iSystemARAMInit();
        iTRCDisk::Init();
        // Pads, sound and loading get hooks that do nothing, while the movie pair is the real one,
        // so a suspend or resume by the disc check reaches the movie player.
        iTRCDisk::SetPadStopRumblingFunction(fmvtest::NoHook);
        iTRCDisk::SetSndSuspendFunction(fmvtest::NoHook);
        iTRCDisk::SetSndResumeFunction(fmvtest::NoHook);
        iTRCDisk::SetAsyncLoadSuspendFunction(fmvtest::NoHook);
        iTRCDisk::SetAsyncLoadResumeFunction(fmvtest::NoHook);
        iTRCDisk::SetMovieSuspendFunction(iFMVSuspend);
        iTRCDisk::SetMovieResumeFunction(iFMVResume);
        ResetButton::mWasResetButtonPressed = 0;
        globals.skipAsserts = 1;
        xglobals = &globals;
        gGameMode = eGameMode_Game;
        xSTStartup(fmvtest::Registry());
        xSTSetLocalizationCode("US");
    }

    // Loads scene AB01 from AB/AB01.VEP.
    void LoadScene()
    {
        ASSERT_GT(xSTPreLoadScene(fmvtest::AB01, nullptr, XST_OPTS_VEP), 0); // the package's version
        ASSERT_EQ(xSTQueueSceneAssets(fmvtest::AB01, XST_OPTS_VEP), 1);
        s32 steps = 0;
        // A step result of exactly 1.0 still continues the loop; only a larger one ends it. The
        // cap of 100000 steps keeps a stalled load from hanging the test.
        while (xSTLoadStep(0) <= 1.0f && steps < 100000)
        {
            Tick();
            steps++;
        }
        xSTSwitchScene(fmvtest::AB01, nullptr, nullptr);
    }

    // A file anywhere on the disc, its folders made as needed.
    void PutFile(const std::string& name, const std::vector<u8>& bytes)
    {
        // For "FMV/a.bik" this makes the folder FMV; for a bare name the parent is the disc folder
        // itself.
        std::filesystem::create_directories((disc / name).parent_path());
        Put(name, bytes);
    }

    void PutScene(const pkgtool::PkgDesc& pkgDesc)
    {
        std::filesystem::create_directories(disc / "AB");
        Put("AB/AB01.VEP", pkrtest::Bytes(pkgDesc));
    }

    void TearDown() override
    {
        iFMVKill();
        iFMVSceneExit();
        for (tempTransfer& t : activeTransfers)
        {
            t.type = 0;
            t.numBlocks = 0;
        }
        sARAMtmp = false;
        amt = 0;
        // Takes entry 0 each time, as the list shrinks with every unload and a rising index would
        // skip scenes.
        while (XST_cnt_locked() > 0)
        {
            st_STRAN_SCENE* sc = XST_nth_locked(0);
            xSTUnLoadSceneMany(sc->scnid, 7);
        }
        while (xSTShutdown() > 0)
        {
        }
        // The state is read afresh before each step, so a started engine passes through all three:
        // stopped, closed, terminated. One that was only opened enters at the second.
        if (RwEngineGetState() == rwENGINESTATESTARTED)
        {
            xShadowExit();
            RwEngineStop();
        }
        if (RwEngineGetState() == rwENGINESTATEOPENED)
        {
            RwEngineClose();
        }
        if (RwEngineGetState() == rwENGINESTATEINITED)
        {
            RwEngineTerm();
        }
        gGameMode = eGameMode_Boot;
        xglobals = nullptr;
        PlatformTest_MovieReset();
        PlatformTest_OSSetTerminateHook(nullptr);
        PkrTest::TearDown();
    }
};

#endif
