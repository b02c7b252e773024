// Arbitrary bytes as a package file, opened by the game's package reader:
// the dictionary is read into the asset and layer tables, the layers are
// loaded and placed (assets converted by their layouts), looked up and
// unloaded, and the development reports list it. Nothing may read or
// write outside a buffer, crash or hang.

#include "FuzzTempDir.h"
#include "DVD.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "iFile.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string g_disc;

void Quiet(const char*)
{
}
void NoHook()
{
}

void* Keep(void*, u32, void* data, u32 size, u32* out)
{
    *out = size;
    return data;
}

PKRAssetType g_types[] = {
    {xFourCC("DATA"), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {xFourCC("WORD"), 0, 0, Keep, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {xFourCC("SND "), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

const xPKRSchemaStep kPoint[] = {xPKRS_F32(3), xPKRS_End()};
const xPKRSchemaStep kWord[] = {xPKRS_BaseHead(), xPKRS_U16(2), xPKRS_Tail(8, 2, kPoint), xPKRS_Links(), xPKRS_End()};

void SetUpOnce()
{
    g_disc = FuzzTempDir("fuzz_pkrdict");
    HostSettings s;
    s.discRoot = g_disc;
    s.hostRoot = g_disc;
    PlatformTest_HostStart(s);
    os_internal::SetReportSink(Quiet);
    g_msglvl = DBML_NONE;
    PlatformTest_OSArenaCreate(std::size_t(64) << 20);
    xMemInit();
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetSndSuspendFunction(NoHook);
    iTRCDisk::SetSndResumeFunction(NoHook);
    xPKRSchemaRegister(xFourCC("DATA"), xPKRSchema_Bytes);
    xPKRSchemaRegister(xFourCC("WORD"), kWord);
    PKRStartup();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_disc.empty())
    {
        SetUpOnce();
    }
    const std::string path = g_disc + "/FUZZ.VEP";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        return 0;
    }
    if (size > 0)
    {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    PlatformTest_DVDMount(g_disc);
    iFileInit();

    xMemPushBase();
    s32 cltver = 0;
    st_PACKER_READ_DATA* pr = PKR_ReadInit(nullptr, "FUZZ.VEP", 0x2E, &cltver, g_types, 0);
    if (pr != nullptr)
    {
        for (int i = 0; i < 20000 && PKRLoadStep(0); i++)
        {
            DVDGetDriveStatus();
            iFileAsyncService();
        }
        PKR_SetActive(pr, PKR_LTYPE_ALL);
        const s32 n = PKR_AssetCount(pr, 0);
        for (s32 i = 0; i < n && i < 64; i++)
        {
            const st_PACKER_ATOC_NODE* node = (const st_PACKER_ATOC_NODE*)pr->asstoc.list[i];
            u32 got = 0;
            const u8* p = (const u8*)PKR_FindAsset(pr, node->aid, &got);
            if (p != nullptr && got > 0)
            {
                // Touch the first and last byte the reader says are there.
                volatile u8 sink = p[0];
                sink = p[got - 1];
                (void)sink;
            }
            PKRAssetTOCInfo info;
            PKR_GetAssetInfo(pr, node->aid, &info);
        }
        PKR_AssetByType(pr, xFourCC("WORD"), 0, nullptr);
        // The development reports walk the same tables (printed nowhere).
        for (s32 opts : {0, -1})
        {
            PKR_r_rpt_stats(pr, opts);
            PKR_r_rpt_typeInfo(pr, opts);
            PKR_r_rpt_typeTally(pr, opts);
            PKR_r_rpt_layers(pr, opts);
            PKR_r_rpt_assets(pr, opts);
            PKR_r_rpt_kosher(pr, opts);
            PKR_r_rpt_timetrak(pr, opts);
        }
        PKR_ReadDone(pr);
    }
    xMemPopBase(xMemGetBase() - 1);
    return 0;
}
