// Development configurations only.
// Editor link: the name file picks the asset, the data file replaces its
// bytes only when it has exactly the asset's size (never a byte past the
// asset), the data file's name, and the debug mode's prompt.

#include "PkrTestFixture.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xString.h"
#include "xstransvc.h"
#include "zEditorLink.h"

#include <cstring>
#include <string>
#include <vector>

using namespace pkrtest;
using pkgtool::PkgDesc;

namespace
{
constexpr u32 AB01 = xFourCC("AB01");
const char* const kName = "HOUSE_DOOR";

struct EditorLinkTest : PkrTest
{
    u32 id = xStrHash(kName);

    void TearDown() override
    {
        while (XST_cnt_locked() > 0)
        {
            xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
        }
        while (xSTShutdown() > 0)
        {
        }
        PkrTest::TearDown();
    }

    // A scene package with the asset (two words, swapped on load) and its
    // neighbour, then the editor's files.
    void Start(const std::string& updated, const std::vector<u8>* data)
    {
        PkgDesc s;
        s.assets.push_back(Asset(id, T_WORD, Words({1, 2}), 0, kName));
        s.assets.push_back(Asset(id + 1, T_WORD, Words({3, 4})));
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1}));
        std::filesystem::create_directories(disc / "AB");
        Put("AB/AB01.VEP", Bytes(s));
        Put("UPDATED.TXT", std::vector<u8>(updated.begin(), updated.end()));
        if (data)
        {
            char name[32];
            zEditorLinkDataFileName(id, name, sizeof(name));
            Put(name, *data);
        }
        PkrTest::Start();
        xSTStartup(Registry());
        xSTSetLocalizationCode("US");
        ASSERT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
        ASSERT_EQ(xSTQueueSceneAssets(AB01, XST_OPTS_VEP), 1);
        for (int i = 0; i < 10000 && xSTLoadStep(0) <= 1.0f; i++)
        {
            Tick();
        }
        xSTSwitchScene(AB01, nullptr, nullptr);
        ASSERT_NE(xSTFindAsset(id), nullptr);
    }

    std::vector<u32> Now(u32 which) const
    {
        u32 size = 0;
        const u32* p = static_cast<const u32*>(xSTFindAsset(which, &size));
        return p ? std::vector<u32>(p, p + size / 4) : std::vector<u32>();
    }
};
} // namespace

TEST_F(EditorLinkTest, SameSizeDataFileReplacesTheAssetInHostOrder)
{
    const std::vector<u8> data = Words({0x11223344, 0x55667788});
    Start(kName, &data);
    zEditorLinkRefresh();
    EXPECT_EQ(Now(id), (std::vector<u32>{0x11223344, 0x55667788}));
    EXPECT_EQ(Now(id + 1), (std::vector<u32>{3, 4}));
}

TEST_F(EditorLinkTest, NothingChangesUnlessNameAndSizeMatch)
{
    struct Case
    {
        const char* what;
        std::string updated;
        std::vector<u8> data;
    };
    const Case cases[] = {
        {"empty name file", "", Words({9, 9})},
        {"a line end is part of the name", std::string(kName) + "\n", Words({9, 9})},
        {"data file longer than the asset", kName, Words({9, 9, 9})},
        {"data file shorter than the asset", kName, Words({9})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        Start(c.updated, &c.data);
        zEditorLinkRefresh();
        EXPECT_EQ(Now(id), (std::vector<u32>{1, 2}));
        EXPECT_EQ(Now(id + 1), (std::vector<u32>{3, 4}));
    }
}

TEST_F(EditorLinkTest, MissingDataFileChangesNothing)
{
    Start(kName, nullptr);
    zEditorLinkRefresh();
    EXPECT_EQ(Now(id), (std::vector<u32>{1, 2}));
}

TEST(EditorLinkNames, DataFileNameIsTheIdAsASignedNumber)
{
    char name[32];
    zEditorLinkDataFileName(0x80000001u, name, sizeof(name));
    EXPECT_STREQ(name, "-2147483647.ASS");
    zEditorLinkDataFileName(1234, name, sizeof(name));
    EXPECT_STREQ(name, "1234.ASS");
}

TEST(EditorLinkMode, PromptNamesTheButtonThatIsTested)
{
    // Each scene start registers the mode again: the first registers it,
    // the later ones find it and warn of nothing.
    const std::string again = CapturePrinted([] {
        zEditorLinkInit();
        zEditorLinkInit();
    });
    EXPECT_EQ(again.find("already registered"), std::string::npos) << again;
    EXPECT_GE(xDebugModeFind("DM_EDITORLINK"), 0);
    void (*cb)() = nullptr;
    for (int i = 0; i < xdebugmode_internal::Count(); i++)
    {
        const DebugModeData* d = xdebugmode_internal::Entry(i);
        if (d != nullptr && d->name != nullptr && std::strcmp(d->name, "DM_EDITORLINK") == 0)
        {
            cb = d->callback;
        }
    }
    ASSERT_NE(cb, nullptr);
    // The prompt is debug text of the frame (the last line formatted).
    const int saved = g_msglvl;
    g_msglvl = DBML_DBG;
    g_lprbuf[0] = '\0';
    CapturePrinted(cb);
    g_msglvl = saved;
    EXPECT_STREQ(g_lprbuf, "Hit A to refresh data\n");
}
