// Fuzz target for a game file as the memory-card layer reads it from a
// card: the header (14 bytes) gives the file's directory entry and how the
// file is made, the rest its bytes. Byte 0: bit 0 the rest is the whole
// file (else a proper icon block is built and the rest follows it as the
// game data), bit 1 the entry's image fields come from bytes 2..13 (else
// those the game sets); byte 1: the file's length in blocks less one (at
// least what its bytes need); byte 2 banner format, 4..5 icon formats,
// 6..9 icon address, 10..13 comment address (big-endian). The file goes on
// a folder card beside a second, proper game; the layer mounts the card,
// looks at the target, sizes, dates, checks (title and integrity text),
// reads the leader into aligned and unaligned buffers and loads both whole
// games. Nothing may read or write outside a buffer, crash or hang.

#include "FuzzDisc.h"
#include "CARD.h"
#include "CARDFolder.h"
#include "CardImages.h"
#include "PlatformTest_card.h"
#include "isavegame.h"
#include "isavegameicon.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr u32 kSector = 8192;
constexpr u32 kSectors = 40;
std::string g_disc;
std::string g_card;
st_ISGSESSION* g_isg = nullptr;

void NoHook()
{
}

u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3];
}

void Put(const char* name, const std::vector<u8>& bytes)
{
    std::ofstream(g_disc + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Start()
{
    g_disc = fuzzdisc::StartDisc("fuzzcardgame", std::size_t(16) << 20);
    Put("ICON.TPL", cardimg::WriteTpl(cardimg::DemoIcons()));
    Put("BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
    PlatformTest_DVDMount(g_disc);
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetMovieSuspendFunction(NoHook);
    iTRCDisk::SetMovieResumeFunction(NoHook);
    iTRCDisk::SetAsyncLoadSuspendFunction(NoHook);
    iTRCDisk::SetAsyncLoadResumeFunction(NoHook);
    xSTSetLocalizationCode("US");
    PlatformTest_CARDReset();
    PlatformTest_CARDSetFolder(0, "");
    PlatformTest_CARDSetFolder(1, "");
    PlatformTest_CARDSetTiming(0, 0, 0);
    iSGStartup();
    g_card = FuzzTempDir("fuzzcardgamecard");
}

// A game file's bytes and entry: `body` after a proper icon block, or as
// the whole file.
void Lay(card_folder::Directory& dir, std::vector<u8>& blocks, u32 slot, u32 first, const u8* head, const u8* body,
         size_t bodyLen)
{
    const u32 icon = (u32)iSG_cubeicon_size(0, kSector);
    const bool raw = head[0] & 1;
    std::vector<u8> file;
    if (raw)
    {
        file.assign(body, body + bodyLen);
    }
    else
    {
        std::vector<char> block(icon + 32, 0);
        iSG_bfr_icondata(block.data(), nullptr, "01/02/2000 03:04:05", (s32)kSector);
        file.assign(block.begin(), block.begin() + icon);
        file.insert(file.end(), body, body + bodyLen);
    }
    u32 count = (u32)((file.size() + kSector - 1) / kSector);
    count = std::max<u32>(count, (u32)head[1] % 16 + 1);
    count = std::min<u32>(count, 16);
    file.resize((size_t)count * kSector, 0);
    std::memcpy(blocks.data() + (size_t)first * kSector, file.data(), file.size());
    card_folder::Entry& e = dir.entries[slot];
    e = card_folder::Entry{};
    std::snprintf(e.name, sizeof(e.name), "%s", iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, (s32)slot));
    std::memcpy(e.gameName, "GQVE", 4);
    std::memcpy(e.company, "5D", 2);
    e.length = count * kSector;
    e.firstBlock = (u16)first;
    e.blocks = (u16)count;
    e.attr = 4;
    CARDStat st{};
    iSG_upd_icostat(&st, &st);
    e.bannerFormat = st.bannerFormat;
    e.iconAddr = st.iconAddr;
    e.iconFormat = st.iconFormat;
    e.iconSpeed = st.iconSpeed;
    e.commentAddr = st.commentAddr;
    if (head[0] & 2)
    {
        e.bannerFormat = head[2];
        e.iconFormat = (u16)((head[4] << 8) | head[5]);
        e.iconAddr = BE32(head + 6);
        e.commentAddr = BE32(head + 10);
    }
}

void LoadWhole(const char* name)
{
    const s32 n = iSGFileSize(g_isg, name);
    if (n <= 0 || n > (s32)(16 * kSector))
    {
        return;
    }
    std::vector<char> plain((size_t)n);
    iSGLoadFile(g_isg, name, plain.data(), 0);
    void* aligned = std::aligned_alloc(32, ((size_t)n + 31) / 32 * 32);
    iSGLoadFile(g_isg, name, static_cast<char*>(aligned), 0);
    std::free(aligned);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 14 || size > 16 * kSector + 14)
    {
        return 0;
    }
    if (g_disc.empty())
    {
        Start();
    }
    const s32 level = xMemPushBase();
    card_folder::Config cfg;
    cfg.sectors = kSectors;
    card_folder::Directory dir{};
    std::vector<u8> blocks((size_t)kSectors * kSector, 0);
    static const u8 proper[14] = {0, 6};
    static const u8 noData[16] = {'G', 'D', 'A', 'T', 0, 0, 0, 1, 0, 0, 0, 16, 0xFF, 0xFF, 0xFF, 0xFF};
    Lay(dir, blocks, 0, 0, data, data + 14, size - 14);
    Lay(dir, blocks, 1, 20, proper, noData, sizeof(noData));
    const std::string ini = card_folder::ConfigText(cfg);
    const std::vector<u8> dirBytes = card_folder::DirectoryBytes(dir);
    card_folder::WriteFileAtomic(g_card + "/card.ini", ini.data(), ini.size());
    card_folder::WriteFileAtomic(g_card + "/dir.bin", dirBytes.data(), dirBytes.size());
    card_folder::WriteFileAtomic(g_card + "/blocks.bin", blocks.data(), blocks.size());

    PlatformTest_CARDReset();
    PlatformTest_CARDSetTiming(0, 0, 0);
    PlatformTest_CARDSetFolder(0, g_card);
    g_isg = iSGSessionBegin(nullptr, nullptr, 0);
    if (iSGTgtSetActive(g_isg, 0))
    {
        iSGTgtState(g_isg, 0, nullptr);
        s32 bytes = 0, files = 0;
        iSGTgtFreeSpace(g_isg, 0, &bytes, &files);
        for (s32 slot = 0; slot < 2; slot++)
        {
            const char* name = iSGMakeName(ISG_NGTYP_GAMEFILE, nullptr, slot);
            iSGFileSize(g_isg, name);
            s32 sec, min, hr, mon, day, yr;
            iSGFileModDate(g_isg, name, &sec, &min, &hr, &mon, &day, &yr);
            iSGIsGameCorrupt(g_isg, slot);
            s32 needed = 0, avail = 0, fresh = 0;
            iSGTgtHaveRoom(g_isg, 0, 52224, nullptr, name, &needed, &avail, &fresh);
            alignas(32) static char leader[512];
            static char odd[300];
            iSGReadLeader(g_isg, name, leader, 512, 0);
            iSGReadLeader(g_isg, name, odd + 1, 256, 0);
            LoadWhole(name);
        }
        char msg[128];
        iSGOpError(g_isg, msg);
    }
    iSGSessionEnd(g_isg);
    PlatformTest_CARDSetFolder(0, "");
    xMemPopBase(level);
    return 0;
}
