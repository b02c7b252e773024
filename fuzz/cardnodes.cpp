// Fuzz target for a folder card whose files are not all plain files: the
// first three bytes say what card.ini, dir.bin and blocks.bin are (a plain
// file, a FIFO, a link to /dev/urandom or /dev/zero, a folder, a link to
// nowhere or to itself, nothing, or a plain file behind a link); a plain
// card.ini takes the input's bytes up to the first 0xFF, a plain dir.bin a
// formatted directory with those bytes laid over it, blocks.bin zeros. The
// file readers must refuse what is no plain file without waiting on it, and
// the card kit mounts, checks, repairs, lists, reads and writes the card
// with result codes: the card reads as worn or broken, never hangs.

#include "FuzzTempDir.h"
#include "CARD.h"
#include "CARDFolder.h"
#include "OSReportSink.h"
#include "PlatformTest_card.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
void Quiet(const char*)
{
}

alignas(32) u8 g_work[CARD_WORKAREA_SIZE];
alignas(32) u8 g_unit[CARD_UNIT_SIZE];

enum Kind
{
    kPlain,
    kFifo,
    kRandom,
    kZero,
    kFolder,
    kDangling,
    kSelf,
    kMissing,
    kLinked,
    kKinds
};

void Make(const std::string& path, u8 kind, const std::vector<u8>& bytes)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (kind % kKinds)
    {
    case kPlain:
        card_folder::WriteFileAtomic(path, bytes.data(), bytes.size());
        break;
    case kFifo:
        mkfifo(path.c_str(), 0644);
        break;
    case kRandom:
        fs::create_symlink("/dev/urandom", path, ec);
        break;
    case kZero:
        fs::create_symlink("/dev/zero", path, ec);
        break;
    case kFolder:
        fs::create_directory(path, ec);
        break;
    case kDangling:
        fs::create_symlink(path + ".nowhere", path, ec);
        break;
    case kSelf:
        fs::create_symlink(path, path, ec);
        break;
    case kLinked:
        card_folder::WriteFileAtomic(path + ".real", bytes.data(), bytes.size());
        fs::create_symlink(path + ".real", path, ec);
        break;
    default:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        os_internal::SetReportSink(Quiet);
        return FuzzTempDir("fuzzcardnodes");
    }();
    if (size < 3 || size > 4096)
    {
        return 0;
    }
    card_folder::Config cfg;
    cfg.sectors = 8;
    const u8* rest = data + 3;
    const size_t restLen = size - 3;
    const u8* stop = static_cast<const u8*>(std::memchr(rest, 0xFF, restLen));
    const size_t iniLen = stop ? size_t(stop - rest) : restLen;
    std::vector<u8> ini(rest, rest + iniLen);
    if (ini.empty())
    {
        const std::string text = card_folder::ConfigText(cfg);
        ini.assign(text.begin(), text.end());
    }
    std::vector<u8> dir = card_folder::DirectoryBytes(card_folder::Directory{});
    for (size_t i = iniLen + 1; i < restLen && i - iniLen - 1 < dir.size(); i++)
    {
        dir[i - iniLen - 1] ^= rest[i];
    }
    card_folder::Config parsed;
    std::string why;
    if (!card_folder::ParseConfig((const char*)ini.data(), ini.size(), &parsed, &why))
    {
        parsed = card_folder::Config{};
    }
    const u64 area = (u64)parsed.sectors * parsed.sectorSize;
    const std::vector<u8> blocks(area <= (1u << 20) ? (size_t)area : 512, 0);
    Make(folder + "/card.ini", data[0], ini);
    Make(folder + "/dir.bin", data[1], dir);
    Make(folder + "/blocks.bin", data[2], blocks);

    // The readers alone, then the kit on the folder.
    for (const char* name : {"/card.ini", "/dir.bin", "/blocks.bin"})
    {
        std::vector<u8> got;
        struct stat st;
        const bool plain = stat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (card_folder::ReadFile(folder + name, &got) && !plain)
        {
            std::abort(); // only plain files are read
        }
    }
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
    CARDFileInfo fi{};
    if (CARDCreateAsync(0, "fuzz", 8192, &fi, nullptr) == CARD_RESULT_READY)
    {
        while (CARDGetResultCode(0) == CARD_RESULT_BUSY)
        {
        }
    }
    if (CARDOpen(0, "fuzz", &fi) == CARD_RESULT_READY)
    {
        if (CARDWriteAsync(&fi, g_unit, CARD_UNIT_SIZE, 0, nullptr) == CARD_RESULT_READY)
        {
            while (CARDGetResultCode(0) == CARD_RESULT_BUSY)
            {
            }
        }
        CARDRead(&fi, g_unit, CARD_UNIT_SIZE, 0);
        CARDClose(&fi);
    }
    CARDUnmount(0);
    PlatformTest_CARDSetFolder(0, "");
    return 0;
}
