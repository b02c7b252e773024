#ifndef FUZZDISC_H
#define FUZZDISC_H

// The disc of the fuzz targets that load a scene package with the streaming
// asset service and a registry of their own (not the game's asset table):
// a folder of the run's own mounted as the disc, the file layer, memory,
// the package reader and the disc check's hooks, started once a process;
// each input writes its package, loads it as a scene and unloads it again.

#include "FuzzTempDir.h"
#include "DVD.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "PkgWriter.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "RwDebug.h"
#include "iFile.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xpkrsvc.h"
#include "xstransvc.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzdisc
{
inline void Quiet(const char*)
{
}
inline void QuietKit(RwDebugType, const RwChar*)
{
}
inline void NoHook()
{
}

// The frame's service of the file layer, as the game's loops give it.
inline void Tick()
{
    DVDGetDriveStatus();
    iFileAsyncService();
}

// Mounts a fresh folder /tmp/PREFIX.XXXXXX as the disc and starts the file
// layer, memory in an arena of `arenaBytes` and the package reader, with
// reports going nowhere. Answers the folder (removed when the run ends).
inline std::string StartDisc(const char* prefix, std::size_t arenaBytes)
{
    os_internal::SetReportSink(Quiet);
    RwDebugSetHandler(QuietKit);
    g_msglvl = DBML_NONE;
    const std::string disc = FuzzTempDir(prefix);
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    PlatformTest_HostStart(s);
    PlatformTest_DVDMount(disc);
    iFileInit();
    PlatformTest_OSArenaCreate(arenaBytes);
    xMemInit();
    PKRStartup();
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetSndSuspendFunction(NoHook);
    iTRCDisk::SetSndResumeFunction(NoHook);
    return disc;
}

// Writes `assets` as one layer of `layerType` in the package `disc`/`path`.
inline bool WritePackage(const std::string& disc, const std::string& path, std::vector<pkgtool::PkgAsset> assets,
                         s32 layerType, s32 cltver = pkgtool::PkgDesc{}.cltver)
{
    pkgtool::PkgDesc desc;
    desc.cltver = cltver;
    pkgtool::PkgLayer layer;
    layer.type = layerType;
    for (pkgtool::PkgAsset& a : assets)
    {
        layer.assets.push_back(desc.assets.size());
        desc.assets.push_back(std::move(a));
    }
    desc.layers.push_back(layer);
    std::vector<u8> bytes;
    std::string error;
    if (!pkgtool::PkgWrite(desc, bytes, error))
    {
        return false;
    }
    const std::filesystem::path file = std::filesystem::path(disc) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    // The disc is mounted again so that it sees the file as now written.
    PlatformTest_DVDMount(disc);
    return bool(f);
}

// Loads the scene `id` (its package XX/XXNN.VEP) and makes it current;
// false when the package is refused. A package that never finishes loading
// is a fault.
inline bool LoadScene(u32 id)
{
    if (xSTPreLoadScene(id, nullptr, XST_OPTS_VEP) <= 0 || xSTQueueSceneAssets(id, XST_OPTS_VEP) != 1)
    {
        return false;
    }
    for (u32 steps = 0; xSTLoadStep(0) <= 1.0f; steps++)
    {
        if (steps > 100000)
        {
            __builtin_trap();
        }
        Tick();
    }
    xSTSwitchScene(id, nullptr, nullptr);
    return true;
}

// Unloads every scene still loaded.
inline void UnloadScenes()
{
    while (XST_cnt_locked() > 0)
    {
        xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
    }
}
} // namespace fuzzdisc

#endif
