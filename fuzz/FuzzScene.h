#ifndef FUZZSCENE_H
#define FUZZSCENE_H

// The scene harness of the fuzz targets that start from a fuzzed scene
// package: the package is built from a list of assets, each a 4-byte head
// and its data:
//   u8 type (index into the game's asset table, modulo its size),
//   u8 flags (bits 0-2 the layer, 3 read transform, 4 id from the data),
//   u16 big-endian data length (cut to what is left);
// then loaded by the streaming asset service with the game's asset table
// (layout swaps and read transforms), and the scene creates its objects
// from it. FuzzSceneStop unloads everything again.

#include "DVD.h"
#include "FuzzTempDir.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "PkgAssetWriter.h"
#include "PkgWriter.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "RwDebug.h"
#include "RwEngine.h"
#include "VIRenderModes.h"
#include "iFile.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xGlobals.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xText.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zAssetTypes.h"
#include "zCameraCurve.h"
#include "zEntModelInfo.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzscene
{
inline std::string g_disc;

inline void Quiet(const char*)
{
}
inline void QuietKit(RwDebugType, const RwChar*)
{
}
inline void NoHook()
{
}

// Host memory for the kit: every block is its own allocation, so the
// sanitizer sees any access outside one.
inline void* Malloc(RwUInt32 size, RwUInt32)
{
    return std::malloc(size ? size : 1);
}
inline void Free(void* p)
{
    std::free(p);
}
inline void* Realloc(void* p, RwUInt32 size, RwUInt32)
{
    return std::realloc(p, size ? size : 1);
}
inline void* Calloc(RwUInt32 n, RwUInt32 size, RwUInt32)
{
    return std::calloc(n ? n : 1, size ? size : 1);
}

inline constexpr s32 kLayers[8] = {PKR_LTYPE_DEFAULT, PKR_LTYPE_TEXTURE,   PKR_LTYPE_BSP,         PKR_LTYPE_MODEL,
                                   PKR_LTYPE_JSPINFO, PKR_LTYPE_ANIMATION, PKR_LTYPE_CUTSCENETOC, PKR_LTYPE_DEFAULT};
inline constexpr size_t kMaxAssets = 24;

// The index of an asset type in the game's asset table (0 when absent), for
// targets that build the harness's input themselves.
inline u8 TypeIndex(u32 tag)
{
    for (u32 i = 0; i < ZASSET_TYPE_COUNT; i++)
    {
        if (assetTypeHandlers[i].typetag == tag)
        {
            return u8(i);
        }
    }
    return 0;
}

// Appends one asset to the harness's input: its type index, the flag that
// takes the id from the data's first word, its length and its bytes.
inline void AppendAsset(std::vector<u8>& in, u8 typeIndex, const std::vector<u8>& asset)
{
    in.push_back(typeIndex);
    in.push_back(0x10);
    in.push_back(u8(asset.size() >> 8));
    in.push_back(u8(asset.size()));
    in.insert(in.end(), asset.begin(), asset.end());
}

// The harness input of a list of records of one dynamic type: each record is
// four bytes (version, link count, data length, unused) and its data, made
// into an asset with a proper head (ids 0x100 on, in order), at most `max`.
inline std::vector<u8> DynRecords(const uint8_t* data, size_t size, const char* typeName, u32 max)
{
    const u8 dyna = TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < max)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        logicpkg::DynHead(a, 0x100 + index++, typeName, version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        AppendAsset(in, dyna, a);
    }
    return in;
}

// Asset i is named "a<i>"; with `idsFromNames` its id is the name's hash.
inline bool BuildPackage(const uint8_t* data, size_t size, std::vector<u8>& out, std::vector<u32>& ids,
                         std::vector<u8>& types, bool idsFromNames = false)
{
    pkgtool::PkgDesc pkgDesc;
    std::set<u32> used;
    s32 layerOf[8];
    for (s32& l : layerOf)
    {
        l = -1;
    }
    size_t at = 0;
    while (at + 4 <= size && pkgDesc.assets.size() < kMaxAssets)
    {
        const u8 type = data[at] % ZASSET_TYPE_COUNT;
        const u8 flags = data[at + 1];
        size_t len = size_t(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        if (len > size - at)
        {
            len = size - at;
        }
        pkgtool::PkgAsset a;
        a.type = assetTypeHandlers[type].typetag;
        a.data.assign(data + at, data + at + len);
        at += len;
        a.name = "a" + std::to_string(pkgDesc.assets.size());
        u32 id = idsFromNames ? xStrHash(a.name.c_str()) : 0;
        if (!idsFromNames && (flags & 0x10) && len >= 4)
        {
            id = u32(a.data[0]) << 24 | u32(a.data[1]) << 16 | u32(a.data[2]) << 8 | a.data[3];
        }
        if (id == 0 || used.count(id))
        {
            id = 0x1000u + 2u * u32(pkgDesc.assets.size());
        }
        used.insert(id);
        a.id = id;
        a.source = "src/" + a.name;
        a.infoflags = SOURCE_FILE | ((flags & 0x08) ? READ_TRANSFORM : 0);
        // Hand-off layers give their memory back right after the transforms,
        // so only types whose readers build in the kit's own memory go there
        // (as the level cooker places them).
        s32 l = flags & 7;
        const bool handOff =
            kLayers[l] == PKR_LTYPE_TEXTURE || kLayers[l] == PKR_LTYPE_BSP || kLayers[l] == PKR_LTYPE_MODEL;
        if (handOff && a.type != xFourCC("BSP ") && a.type != xFourCC("MODL") && a.type != xFourCC("RWTX"))
        {
            l = 0;
        }
        if (layerOf[l] < 0)
        {
            layerOf[l] = s32(pkgDesc.layers.size());
            pkgtool::PkgLayer layer;
            layer.type = kLayers[l];
            pkgDesc.layers.push_back(layer);
        }
        pkgDesc.layers[(size_t)layerOf[l]].assets.push_back(pkgDesc.assets.size());
        pkgDesc.assets.push_back(std::move(a));
        ids.push_back(id);
        types.push_back(type);
    }
    if (pkgDesc.assets.empty())
    {
        return false;
    }
    pkgDesc.cltver = VEP_ASSET_VERSION;
    std::string error;
    return pkgtool::PkgWrite(pkgDesc, out, error);
}

// An input of a package part and what follows it: a big-endian u16 gives
// the part's length (cut to what the input holds). Builds the package from
// the part; `restAt` is where the rest begins. False when the input is too
// short or no package could be built from the part.
inline bool BuildPackageAndRest(const uint8_t* data, size_t size, std::vector<u8>& out, std::vector<u32>& ids,
                                std::vector<u8>& types, size_t& restAt, bool idsFromNames = false)
{
    if (size < 2)
    {
        return false;
    }
    size_t part = size_t(data[0]) << 8 | data[1];
    if (part > size - 2)
    {
        part = size - 2;
    }
    restAt = 2 + part;
    return BuildPackage(data + 2, part, out, ids, types, idsFromNames);
}

inline void SetUpOnce()
{
    g_disc = FuzzTempDir("fuzz_assets");
    os_internal::SetReportSink(Quiet);
    RwDebugSetHandler(QuietKit);
    g_msglvl = DBML_NONE;
}

inline void StartKit(RwGameCubeDeviceConfig& config, _GXRenderModeObj& mode)
{
    PlatformTest_RwReset();
    PlatformTest_GXReset();
    mode = GXNtsc480IntDf;
    config = RwGameCubeDeviceConfig{&mode, 1, 131072};
    const RwMemoryFunctions f{Malloc, Free, Realloc, Calloc};
    RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576);
    RwEngineOpenParams p{&config};
    RwEngineOpen(&p);
    RwEngineStart();
}

inline void StopKit()
{
    RwEngineStop();
    RwEngineClose();
    RwEngineTerm();
    PlatformTest_RwReset();
}

// What the game's readers make of one asset once the scene is set up.
inline void AskReaders(u32 id, bool transformed)
{
    u32 size = 0;
    const u8* p = static_cast<const u8*>(xSTFindAsset(id, &size));
    // A transformed asset's size is its record's, not its bytes'.
    if (p != nullptr && size > 0 && !transformed)
    {
        volatile u8 sink = p[0];
        sink = p[size - 1];
        (void)sink;
    }
    u32 len = 0;
    const char* text = xTextFindString(id, &len);
    if (text != nullptr)
    {
        volatile size_t n = std::strlen(text);
        (void)n;
    }
    u16 psize = 0;
    xModelAssetParam* params = zEntGetModelParams(id, &psize);
    if (params != nullptr)
    {
        zParamGetFloat(params, psize, "Radius", 1.0f);
        zParamGetInt(params, psize, "Flags", 0);
        zParamGetString(params, psize, "Name", "");
        u16 left = psize;
        for (xModelAssetParam* q = params; q != nullptr; q = zParamGetNext(q, &left))
        {
        }
    }
}
// Writes the package as the scene "FZ01" and brings the scene up: the disc,
// the 3-D kit, memory, the package reader and the asset types, then the
// scene's init and set-up. False when the scene did not come up (Stop is
// still due).
struct Scene
{
    // The kit's device configuration lives as long as the kit.
    static inline RwGameCubeDeviceConfig config{};
    static inline _GXRenderModeObj mode{};
    static inline bool sKitStarted = false;

    bool Start(const std::vector<u8>& pkg)
    {
        if (g_disc.empty())
        {
            SetUpOnce();
        }
        {
            std::ofstream f(g_disc + "/FZ01.VEP", std::ios::binary);
            f.write(reinterpret_cast<const char*>(pkg.data()), std::streamsize(pkg.size()));
        }
        HostSettings hs;
        hs.discRoot = g_disc;
        hs.hostRoot = g_disc;
        PlatformTest_HostStart(hs);
        PlatformTest_DVDMount(g_disc);
        iFileInit();
        // The 3-D kit stays started from one input to the next: the scene
        // gives back all it made of it at exit, and starting the kit (its
        // frame buffers cleared) cost most of each input.
        if (!sKitStarted)
        {
            StartKit(config, mode);
            sKitStarted = true;
        }
        PlatformTest_OSArenaCreate(std::size_t(48) << 20);
        xMemInit();
        PKRStartup();
        iTRCDisk::SetPadStopRumblingFunction(NoHook);
        iTRCDisk::SetSndSuspendFunction(NoHook);
        iTRCDisk::SetSndResumeFunction(NoHook);
        zAssetStartup();
        globals.asyncLoadingScreen = 1;
        gGameMode = eGameMode_Game;
        zSceneInit(xFourCC("FZ01"), 0);
        if (globals.sceneCur == nullptr)
        {
            return false;
        }
        zSceneSetup();
        return true;
    }

    void Stop()
    {
        if (globals.sceneCur != nullptr)
        {
            zSceneExit(0);
        }
        // The curve cameras the scene's curves took from the pools go with
        // its memory, as the game loop's camera scene exit lets them go.
        zCameraCurve::SceneExit();
        // Whatever the scene left open (all of it when the scene never came up).
        while (XST_cnt_locked() > 0)
        {
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        while (xSTShutdown() > 0)
        {
        }
        while (PKRShutdown() > 0)
        {
        }
        xMemExit();
        globals.asyncLoadingScreen = 0;
    }
};
} // namespace fuzzscene

#endif
