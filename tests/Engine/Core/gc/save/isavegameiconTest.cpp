// The disc's icon and banner files read at start-up: the file's own bytes
// (not the whole-file load's rounded size), a missing or empty file named,
// and palette files whose header, descriptors or texture settings are
// damaged refused or said.

#include "CardImages.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PrintCapture.h"
#include "iFile.h"
#include "isavegameicon.h"
#include "xMemMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Stores the value most significant byte first, with shifts of 24, 16, 8 and 0. It writes in
// place, so the buffer must already reach four bytes past the offset. Put32(b, 4, 0x7FFFFFFF)
// leaves 7F FF FF FF in bytes 4 to 7.
void Put32(std::vector<u8>& b, size_t at, u32 v)
{
    for (int i = 0; i < 4; i++)
    {
        b[at + i] = u8(v >> (24 - 8 * i));
    }
}
// Reverses Put32. The bytes are widened to u32 before the shift, since a plain u8 becomes a signed
// int and a byte of 0x80 or more would reach its sign bit.
u32 Get32(const std::vector<u8>& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}

// Gives a test its own temporary folder with a disc inside, so that icon and banner files can be
// written, loaded and damaged without touching another test's files.
struct IconDataTest : ::testing::Test
{
    fs::path root;
    // Base level from the last push in Load. The table test sets it back to 0 after its own pop,
    // so TearDown does not pass a level that is already popped.
    s32 level = 0;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char t[] = "/tmp/isgicon.XXXXXX";
        root = mkdtemp(t);
        fs::create_directories(root / "disc");
    }
    void TearDown() override
    {
        xMemPopBase(level);
        // With an error code, remove_all reports a failure there and does not throw out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Put(const char* name, const std::vector<u8>& bytes)
    {
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before Load runs.
        std::ofstream(root / "disc" / name, std::ios::binary).write((const char*)bytes.data(), bytes.size());
    }
    // Starts the disc and loads the two files; what was printed.
    std::string Load(s32& ok)
    {
        HostSettings s;
        s.discRoot = (root / "disc").string();
        s.hostRoot = root.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(s.discRoot);
        // Load runs several times in one process, but the heap is set up only the first time;
        // later calls share it and rely on push and pop.
        static bool started = false;
        if (!started)
        {
            xMemInit();
            started = true;
        }
        // Pushed before the files are read, so that the matching pop takes the heap back to where
        // it stood before this load.
        level = xMemPushBase();
        iFileInit();
        return CapturePrinted([&] { ok = iSG_load_icondata(); });
    }
};
} // namespace

TEST_F(IconDataTest, DamagedIconFilesAreNamedAndRefused)
{
    const std::vector<u8> good = cardimg::WriteTpl(cardimg::DemoIcons());
    struct Case
    {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
        bool present;
        // Searched for inside the printed text, so a case may give just the part of the message
        // that matters.
        const char* said;
    };
    const Case cases[] = {
        {"missing", nullptr, false, "ISG: /ICON.TPL not found; saved games show no icon"},
        {"empty", [](std::vector<u8>& b) { b.clear(); }, true, "ISG: /ICON.TPL is empty; saved games show no icon"},
        {"8 bytes", [](std::vector<u8>& b) { b.resize(8); }, true,
         "ISG: /ICON.TPL: 8 bytes, too short for its 12-byte header"},
        {"a count of 0x7FFFFFFF", [](std::vector<u8>& b) { Put32(b, 4, 0x7FFFFFFF); }, true,
         "ISG: /ICON.TPL: 2147483647 descriptors at offset 12 do not fit"},
        {"descriptors at the end of the file", [](std::vector<u8>& b) { Put32(b, 8, u32(b.size())); }, true,
         "descriptors at offset"},
        // The file's last descriptor just inside what the load rounds up.
        {"descriptors past the end, inside the rounding",
         [](std::vector<u8>& b) {
             // Shortened first, because the offset below is taken from the new size: a file of
             // 1000 bytes becomes 980 and its one descriptor starts at 976, with only 4 bytes left
             // for it.
             b.resize(b.size() - 20);
             Put32(b, 4, 1);
             Put32(b, 8, u32(b.size()) - 4);
         },
         true, "1 descriptors at offset"},
        {"a version flipped", [](std::vector<u8>& b) { b[3] ^= 1; }, true,
         "ISG: /ICON.TPL is not a texture palette file of version 2142000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> b = good;
        if (c.damage)
        {
            c.damage(b);
        }
        // The folder lasts for the whole loop; without this the file of an earlier case would
        // still be there for a case that wants none.
        fs::remove(root / "disc" / "ICON.TPL");
        if (c.present)
        {
            Put("ICON.TPL", b);
        }
        Put("BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
        // Starts as 1, so the expected 0 has to come from the load itself.
        s32 ok = 1;
        const std::string out = Load(ok);
        EXPECT_EQ(ok, 0);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // Load pushes a new base on each round and overwrites the level, so the pop belongs inside
        // the loop.
        xMemPopBase(level);
        level = 0;
    }
}

TEST_F(IconDataTest, SoundFilesLoadQuietlyAndDamagedSettingsAreSaid)
{
    Put("ICON.TPL", cardimg::WriteTpl(cardimg::DemoIcons()));
    Put("BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}));
    s32 ok = 0;
    const std::string out = Load(ok);
    EXPECT_EQ(ok, 1);
    // Looks for the file names and does not ask for empty output, so other start-up messages are
    // allowed.
    EXPECT_EQ(out.find("/ICON.TPL"), std::string::npos) << out;
    EXPECT_EQ(out.find("/BANNER.TPL"), std::string::npos) << out;
}

TEST(SaveGameTplSettings, TextureSettingsOutOfRangeAreSaidAndTheImageKept)
{
    const std::vector<u8> good = cardimg::WriteTpl(cardimg::DemoIcons());
    // The first descriptor follows the 12-byte header, and its first word is the offset of the
    // texture's settings. The cases below count from there.
    const u32 tex0 = Get32(good, 12);
    struct Case
    {
        const char* what;
        // Offset in the file of the 32-bit word to replace. The word at tex0 + 32 holds four
        // single bytes: 0x02050100 means edge LOD 2, min LOD 5, max LOD 1 and an unpacked mark of
        // 0.
        size_t at;
        u32 value;
    } cases[] = {
        {"wrap s 3", tex0 + 12, 3},
        {"wrap t 0x80000000", tex0 + 16, 0x80000000},
        {"min filter 6", tex0 + 20, 6},
        {"mag filter 0x100", tex0 + 24, 0x100},
        {"bias NaN", tex0 + 28, 0x7FC00000},
        {"edge LOD 2, min LOD above max", tex0 + 32, 0x02050100},
        {"the unpacked mark set", tex0 + 32, 0x00000001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<u8> b = good;
        Put32(b, c.at, c.value);
        st_ISG_TPL_NATIVE n{};
        s32 r = 0;
        const std::string out =
            CapturePrinted([&] { r = iSG_tpl_unpack(b.data(), u32(b.size()), &n, 32, 32, "/ICON.TPL"); });
        // Bad settings are reported but do not refuse the file: the result is 1 and the texture is
        // still there.
        EXPECT_EQ(r, 1);
        EXPECT_NE(iSG_tpl_TEXGet(&n.pal, 0)->textureHeader, nullptr);
        EXPECT_NE(out.find("ISG: /ICON.TPL: texture 0 has settings out of range"), std::string::npos) << out;
    }
    // More descriptors than are read, and a descriptor without a texture.
    std::vector<u8> b = good;
    // Clears the first descriptor's texture offset, which leaves descriptor 0 without a texture.
    Put32(b, 12, 0);
    st_ISG_TPL_NATIVE n{};
    std::string out = CapturePrinted([&] { iSG_tpl_unpack(b.data(), u32(b.size()), &n, 32, 32, "/ICON.TPL"); });
    EXPECT_NE(out.find("ISG: /ICON.TPL: no texture (texture 0)"), std::string::npos) << out;
    // One image more than the 16 descriptors that are read, the smallest count that must be cut.
    const std::vector<cardimg::Image> many(17, cardimg::DemoIcons()[0]);
    b = cardimg::WriteTpl(many);
    out = CapturePrinted([&] { iSG_tpl_unpack(b.data(), u32(b.size()), &n, 32, 32, "/ICON.TPL"); });
    EXPECT_EQ(n.pal.numDescriptors, 16u);
    EXPECT_NE(out.find("17 descriptors, more than 16; only the first 16 are read"), std::string::npos) << out;
}
