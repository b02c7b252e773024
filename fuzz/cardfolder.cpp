// Fuzz target for folder memory cards: the input is a card.ini (its length
// in the first two bytes, big-endian) and a directory, written as dir.bin
// and as its second copy (dir.bin left empty when card.ini's length is
// odd, so that the check mends it from the copy). Whatever the bytes, the
// parsers keep every directory entry inside the card, and the card kit
// mounts, checks, repairs and reads the card with a result code and no
// crash: a damaged folder reads as a broken or worn card.

#include "FuzzTempDir.h"
#include "CARD.h"
#include "CARDFolder.h"
#include "OSReportSink.h"
#include "PlatformTest_card.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
void Quiet(const char*)
{
}

std::string Folder()
{
    static std::string folder;
    if (folder.empty())
    {
        folder = FuzzTempDir("fuzzcard");
    }
    return folder;
}

alignas(32) u8 g_work[CARD_WORKAREA_SIZE];
alignas(32) u8 g_unit[CARD_UNIT_SIZE];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (os_internal::SetReportSink(Quiet), true);
    (void)quiet;
    if (size < 2 || size > (1u << 16))
    {
        return 0;
    }
    const size_t iniLen = ((size_t)data[0] << 8) | data[1];
    if (iniLen > size - 2)
    {
        return 0;
    }
    const u8* ini = data + 2;
    const u8* dir = ini + iniLen;
    const size_t dirLen = size - 2 - iniLen;

    card_folder::Config cfg;
    std::string why;
    const bool cfgOk = card_folder::ParseConfig((const char*)ini, iniLen, &cfg, &why);
    if (!cfgOk)
    {
        cfg = card_folder::Config{};
    }
    const std::vector<u8> dirCopy(dir, dir + dirLen);
    card_folder::Directory parsed{};
    card_folder::ParseDirectory(dirCopy.data(), dirCopy.size(), cfg, &parsed, &why);
    std::vector<u8> taken(cfg.sectors, 0);
    for (const card_folder::Entry& e : parsed.entries)
    {
        if (!e.used())
        {
            continue;
        }
        if (e.blocks == 0 || (u32)e.firstBlock + e.blocks > cfg.sectors || std::memchr(e.name, 0, 32) == nullptr)
        {
            abort();
        }
        for (u32 b = 0; b < e.blocks; b++)
        {
            if (taken[e.firstBlock + b]++)
            {
                abort();
            }
        }
    }

    // The card kit on the same files, with a data area when it is small.
    const std::string folder = Folder();
    card_folder::WriteFileAtomic(folder + "/card.ini", ini, iniLen);
    card_folder::WriteFileAtomic(folder + "/dir.bin", dir, iniLen % 2 == 0 ? dirLen : 0);
    card_folder::WriteFileAtomic(folder + "/dir2.bin", dir, dirLen);
    const u64 area = (u64)cfg.sectors * cfg.sectorSize;
    std::vector<u8> blocks(cfgOk && area <= (1u << 20) ? (size_t)area : 100, 0);
    card_folder::WriteFileAtomic(folder + "/blocks.bin", blocks.data(), blocks.size());
    PlatformTest_CARDReset();
    PlatformTest_CARDSetFolder(0, folder);
    PlatformTest_CARDSetTiming(0, 0, 0);
    s32 mem = 0, sect = 0;
    CARDProbeEx(0, &mem, &sect);
    CARDMount(0, g_work, nullptr);
    s32 mended = 0;
    CARDCheckEx(0, &mended);
    s32 bytes = 0, files = 0;
    CARDFreeBlocks(0, &bytes, &files);
    for (s32 i = 0; i < CARD_MAX_FILE; i++)
    {
        CARDFileInfo fi{};
        if (CARDFastOpen(0, i, &fi) == CARD_RESULT_READY)
        {
            CARDStat st{};
            CARDGetStatus(0, i, &st);
            CARDRead(&fi, g_unit, CARD_UNIT_SIZE, 0);
            CARDClose(&fi);
        }
    }
    CARDUnmount(0);
    PlatformTest_CARDSetFolder(0, "");
    return 0;
}
