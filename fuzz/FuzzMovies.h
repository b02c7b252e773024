#ifndef FUZZMOVIES_H
#define FUZZMOVIES_H

// The start-up of the fuzz targets that play movies and stream textures:
// a disc of their own, memory, the package reader and the streaming asset
// service with the texture and movie readers, the 3-D kit with the display,
// ARAM, the disc check, the screen camera and the pads, once a process.

#include "AR.h"
#include "DVD.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "PkgWriter.h"
#include "PlatformTest_ar.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_movie.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "PlatformTest_snd.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "VIVideo.h"
#include "iARAMTmp.h"
#include "iFMV.h"
#include "iFile.h"
#include "iSystem.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xCamScreen.h"
#include "xPad.h"
#include "xTextureManager.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetReaders.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzmovies
{
inline constexpr u32 kRWTX = xFourCC("RWTX");
inline constexpr u32 kBINK = xFourCC("BINK");

inline std::string sDisc;

inline void Quiet(const char*) {}
inline void QuietKit(RwDebugType, const RwChar*) {}
inline void NoHook() {}

[[noreturn]] inline void NoExit(int status)
{
    std::fprintf(stderr, "unexpected end of the program, status %d\n", status);
    std::fflush(nullptr);
    std::_Exit(99);
}

inline PKRAssetType* Registry()
{
    static PKRAssetType types[] = {
        {kBINK, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {kRWTX, 0, 0, RWTX_Read, nullptr, nullptr, nullptr, nullptr, TextureRW3_Unload, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

inline void Tick()
{
    DVDGetDriveStatus();
    iFileAsyncService();
}

inline bool Setup()
{
    os_internal::SetReportSink(Quiet);
    RwDebugSetHandler(QuietKit);
    g_msglvl = DBML_NONE;
    char d[] = "/tmp/fuzz_movies.XXXXXX";
    sDisc = mkdtemp(d);
    std::filesystem::create_directories(sDisc + "/TX");
    std::filesystem::create_directories(sDisc + "/FMV");
    HostSettings s;
    s.discRoot = sDisc;
    s.hostRoot = sDisc;
    PlatformTest_HostStart(s);
    PlatformTest_DVDMount(sDisc);
    iFileInit();
    PlatformTest_OSArenaCreate(std::size_t(64) << 20);
    xMemInit();
    PKRStartup();
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetSndSuspendFunction(NoHook);
    iTRCDisk::SetSndResumeFunction(NoHook);
    xPKRSchemaRegister(kRWTX, xPKRSchema_Bytes);
    xPKRSchemaRegister(kBINK, xPKRSchema_Bytes);
    PlatformTest_MovieReset();
    PlatformTest_SndReset();
    PlatformTest_GXReset();
    PlatformTest_DVDSetIdentified(true);
    PlatformTest_OSSetTerminateHook(NoExit);
    FB_XRES = 640;
    FB_YRES = 480;
    if (iRenderWareInit1() != 0 || iRenderWareInit2() != 0)
    {
        return false;
    }
    static xCamScreen screen{};
    screen.create(640, 480);
    globals.screen = &screen;
    PlatformTest_PADReset();
    xPadInit();
    PlatformTest_ARReset();
    iSystemARAMInit();
    iTRCDisk::Init();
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
