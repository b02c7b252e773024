/*
 * Setup does the whole start-up in one ordered pass and answers whether it succeeded. StartDisc
 * comes first, because the later steps use its folder, file layer and memory. The asset service
 * starts near the end, with the reader table from Registry. The folder's path stays in sDisc after
 * Setup returns.
 */
#ifndef FUZZMOVIES_H
#define FUZZMOVIES_H

// The start-up of the fuzz targets that play movies and stream textures,
// once a process: the disc (FuzzDisc.h), the streaming asset service with
// the texture and movie readers, the 3-D kit with the display, ARAM, the
// disc check, the screen camera and the pads.

#include "AR.h"
#include "FuzzDisc.h"
#include "PlatformTest_ar.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_movie.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "PlatformTest_snd.h"
#include "RwEngine.h"
#include "VIVideo.h"
#include "iARAMTmp.h"
#include "iFMV.h"
#include "iSystem.h"
#include "xCamScreen.h"
#include "xGlobals.h"
#include "xPad.h"
#include "xpkrschema.h"
#include "zAssetReaders.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzmovies
{
using namespace fuzzdisc;

inline constexpr u32 kRWTX = xFourCC("RWTX");
inline constexpr u32 kBINK = xFourCC("BINK");

inline std::string sDisc;

// Flushes the open output streams by hand, since _Exit skips that and the exit handlers. The
// process ends with 99 whatever status came in.
[[noreturn]] inline void NoExit(int status)
{
    std::fprintf(stderr, "unexpected end of the program, status %d\n", status);
    std::fflush(nullptr);
    std::_Exit(99);
}

inline PKRAssetType* Registry()
{
    // Static, so the pointer handed out stays valid after the call. Movies have no callbacks here,
    // while textures have a reader and an unloader.
    static PKRAssetType types[] = {
        {kBINK, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {kRWTX, 0, 0, RWTX_Read, nullptr, nullptr, nullptr, nullptr, TextureRW3_Unload, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

inline bool Setup()
{
    // 64 << 20 is 67108864 bytes, an arena of 64 MiB.
    sDisc = StartDisc("fuzz_movies", std::size_t(64) << 20);
    std::filesystem::create_directories(sDisc + "/FMV");
    xPKRSchemaRegister(kRWTX, xPKRSchema_Bytes);
    xPKRSchemaRegister(kBINK, xPKRSchema_Bytes);
    PlatformTest_MovieReset();
    PlatformTest_SndReset();
    PlatformTest_GXReset();
    PlatformTest_DVDSetIdentified(true);
    PlatformTest_OSSetTerminateHook(NoExit);
    FB_XRES = 640;
    FB_YRES = 480;
    // The second stage runs only if the first returned 0. On failure the asset service is never
    // started.
    if (iRenderWareInit1() != 0 || iRenderWareInit2() != 0)
    {
        return false;
    }
    // Static because globals.screen keeps its address after Setup returns.
    static xCamScreen screen{};
    screen.create(640, 480);
    globals.screen = &screen;
    PlatformTest_PADReset();
    xPadInit();
    PlatformTest_ARReset();
    iSystemARAMInit();
    iTRCDisk::Init();
    // StartDisc set these three hooks before Init ran; setting them again makes them hold whatever
    // Init does to them.
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetSndSuspendFunction(NoHook);
    iTRCDisk::SetSndResumeFunction(NoHook);
    iTRCDisk::SetAsyncLoadSuspendFunction(NoHook);
    iTRCDisk::SetAsyncLoadResumeFunction(NoHook);
    iTRCDisk::SetMovieSuspendFunction(iFMVSuspend);
    iTRCDisk::SetMovieResumeFunction(iFMVResume);
    globals.skipAsserts = 1;
    xglobals = &globals;
    gGameMode = eGameMode_Game;
    xSTStartup(Registry());
    xSTSetLocalizationCode("US");
    return true;
}

} // namespace fuzzmovies

#endif
