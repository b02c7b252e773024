// Streaming asset service: file names, pre-loading, stepping, switching,
// lookups in slot order, unloading and localisation; text assets.

#include "PkrTestFixture.h"
#include "xString.h"
#include "xText.h"
#include "xstransvc.h"

using namespace pkrtest;
using pkgtool::PkgDesc;

namespace
{
// Drives the streaming service from outside: each test builds packages in memory, writes them to
// the disc folder, calls Start and then checks what pre-loading, stepping, lookups and unloading
// answer. The files are written before Start in these tests. Several packages share an asset id or
// a scene id on purpose and differ only in version or fill pattern, so the answer shows which one
// the service chose. The progress list and the event log outlive a single call and have to be
// cleared before a test counts entries.
constexpr u32 AB01 = xFourCC("AB01");
constexpr u32 BOOT = xFourCC("BOOT");

// The layer lists its assets by index into the asset array, not by id, so {0} names the asset just
// pushed. Pre-loading returns cltver, which lets a test give each candidate file its own number
// and read off which one was opened.
PkgDesc OneAsset(u32 id, u32 type, std::vector<u8> data, s32 cltver = 1)
{
    PkgDesc s;
    s.cltver = cltver;
    s.assets.push_back(Asset(id, type, std::move(data)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    return s;
}

// Lays out a length word, the characters and zero fill up to size, which counts the length word
// too: "Hello" with size 12 is 4 + 5 bytes and 3 zeros. The length is written as given and need
// not match the text, which is how the overlong case is made.
std::vector<u8> TextAsset(const std::string& text, u32 size, u32 len)
{
    std::vector<u8> out;
    pkgtool::PkgPutU32(out, len);
    out.insert(out.end(), text.begin(), text.end());
    out.resize(size, 0);
    return out;
}

struct StmTest : PkrTest
{
    // Hides the base Start and calls it first, because the service is started with the registry
    // that the base fixture provides. Tests that need another language change the code afterwards.
    void Start()
    {
        PkrTest::Start();
        xSTStartup(Registry());
        xSTSetLocalizationCode("US");
    }

    void TearDown() override
    {
        // Takes slot 0 again on each pass, since the remaining locked scenes move down as one is
        // unloaded. Mask 7 covers the main, companion and localised packages of a scene, so one
        // call can free several slots.
        while (XST_cnt_locked() > 0)
        {
            st_STRAN_SCENE* sc = XST_nth_locked(0);
            xSTUnLoadSceneMany(sc->scnid, 7);
        }
        // Shutdown is repeated until it no longer returns a positive value, and only then does the
        // base fixture take its own part down.
        while (xSTShutdown() > 0)
        {
        }
        PkrTest::TearDown();
    }

    static s32 StepAll()
    {
        s32 steps = 0;
        // A result above 1.0 means that nothing is left to load. The limit of 10000 turns a load
        // that never finishes into a failed check instead of a hang, and the tick between steps
        // lets time pass for pending reads.
        while (xSTLoadStep(0) <= 1.0f && steps < 10000)
        {
            Tick();
            steps++;
        }
        return steps;
    }

    // The folder has to exist before Put writes into it.
    void PutDir(const std::string& dir, const std::string& name, const std::vector<u8>& bytes)
    {
        std::filesystem::create_directories(disc / dir);
        Put(dir + "/" + name, bytes);
    }
};

std::vector<f32>& Progress()
{
    static std::vector<f32> p;
    return p;
}

// The callback keeps its values in the shared list because it ignores its context pointer.
s32 RecordProgress(void*, f32 progress)
{
    Progress().push_back(progress);
    return 1;
}
} // namespace

TEST_F(StmTest, FileNameForms)
{
    Start();
    xSTSetLocalizationCode("de");
    // The code keeps the case it was given, behind an underscore, while the region is still
    // recognised from lower case.
    EXPECT_STREQ(xSTGetLocalizationCode(), "_de");
    EXPECT_EQ(xSTGetLocalizationEnum(), eRegionDE);
    // The folder is the first two characters of the scene name; the language suffix goes before
    // the extension, and only when the last argument asks for it.
    EXPECT_STREQ(XST_translate_sid_path(AB01, ".VEP", true), "AB/AB01_de.VEP");
    EXPECT_STREQ(XST_translate_sid(AB01, ".VEP", true), "AB01_de.VEP");
    EXPECT_STREQ(XST_translate_sid_path(AB01, ".HOP", false), "AB/AB01.HOP");
    EXPECT_STREQ(XST_translate_sid(AB01, ".VEP", false), "AB01.VEP");
}

TEST_F(StmTest, PreLoadTriesTheFolderThenTheRoot)
{
    // Both places hold a file for AB01 and for BOOT with different versions, so 7 means the folder
    // and 8 the root, and likewise 5 and 6 for BOOT.
    PutDir("AB", "AB01.VEP", Bytes(OneAsset(0x1, T_DATA, Pattern(8), 7)));
    Put("AB01.VEP", Bytes(OneAsset(0x1, T_DATA, Pattern(8), 8)));
    PutDir("BO", "BOOT.VEP", Bytes(OneAsset(0x2, T_DATA, Pattern(8), 5)));
    Put("BOOT.VEP", Bytes(OneAsset(0x2, T_DATA, Pattern(8), 6)));
    PutDir("CD", "CD01.HOP", Bytes(OneAsset(0x3, T_DATA, Pattern(8), 9)));
    Put("CD01_DE.VEP", Bytes(OneAsset(0x4, T_DATA, Pattern(8), 10)));
    Start();

    EXPECT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_VEP), 7);
    EXPECT_STREQ(XST_find_bySID(AB01, XST_OPTS_VEP)->fnam, "AB/AB01.VEP");
    // Resident packages are only looked for at the root.
    EXPECT_EQ(xSTPreLoadScene(BOOT, nullptr, XST_OPTS_VEP), 6);
    EXPECT_STREQ(XST_find_bySID(BOOT, XST_OPTS_VEP)->fnam, "BOOT.VEP");
    // Companions are never localised.
    EXPECT_EQ(xSTPreLoadScene(xFourCC("CD01"), nullptr, XST_OPTS_HOP), 9);
    // A localised package: flat form after the folder form.
    xSTSetLocalizationCode("DE");
    EXPECT_EQ(xSTPreLoadScene(xFourCC("CD01"), nullptr, XST_OPTS_LOCAL), 10);
    EXPECT_STREQ(XST_find_bySID(xFourCC("CD01"), XST_OPTS_LOCAL)->fnam, "CD01_DE.VEP");
    // A missing localised package is normal: no package, no slot, no assertion.
    BeginCapture();
    EXPECT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_LOCAL), 0);
    EXPECT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_HOP), 0);
    const std::string out = EndCapture();
    EXPECT_EQ(out.find("ASSERTION"), std::string::npos);
    // The four slots are AB01, BOOT and the companion and localised packages of CD01; the two
    // failed calls added none.
    EXPECT_EQ(XST_cnt_locked(), 4);
    EXPECT_EQ(XST_find_bySID(AB01, XST_OPTS_LOCAL), nullptr);

    // A given path is used with the path flag.
    EXPECT_EQ(xSTPreLoadScene(xFourCC("ZZ01"), nullptr, XST_OPTS_VEP, XST_FILEFLAG_PATH, "AB01.VEP"), 8);
}

TEST_F(StmTest, TwoPackageSceneLoadedStepByStep)
{
    // Resident package: asset 0x10 and three words; scene: its own 0x10, four
    // words, a companion and a localised package with one activation each.
    PkgDesc boot = OneAsset(0x10, T_DATA, Pattern(16, 1));
    for (u32 i = 0; i < 3; i++)
    {
        boot.assets.push_back(Asset(0x100 + i, T_WORD, Words({100 + i})));
        // Layers refer to assets by index, so this must follow the push: size() - 1 is then the
        // word just added.
        boot.layers[0].assets.push_back(boot.assets.size() - 1);
    }
    PkgDesc scene = OneAsset(0x10, T_DATA, Pattern(16, 2));
    for (u32 i = 0; i < 4; i++)
    {
        scene.assets.push_back(Asset(0x200 + i, T_WORD, Words({200 + i})));
        scene.layers[0].assets.push_back(scene.assets.size() - 1);
    }
    scene.assets.push_back(Asset(0x3000, T_LOAD, Pattern(4)));
    scene.layers.push_back(Layer(PKR_LTYPE_ANIMATION, {scene.assets.size() - 1}));
    Put("BOOT.VEP", Bytes(boot));
    PutDir("AB", "AB01.VEP", Bytes(scene));
    PutDir("AB", "AB01.HOP", Bytes(OneAsset(0x2000, T_LOAD, Pattern(4))));
    PutDir("AB", "AB01_US.VEP", Bytes(OneAsset(0x1000, T_LOAD, Pattern(4))));
    Start();

    EXPECT_EQ(xSTPreLoadScene(BOOT, nullptr, XST_OPTS_VEP), 1);
    EXPECT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_VEP), 1);
    EXPECT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_HOP), 1);
    EXPECT_EQ(xSTPreLoadScene(AB01, nullptr, XST_OPTS_LOCAL), 1);
    // Only AB01 is queued here, yet the lookups below also find the data of BOOT.
    EXPECT_EQ(xSTQueueSceneAssets(AB01, XST_OPTS_VEP), 1);
    EXPECT_EQ(xSTQueueSceneAssets(xFourCC("NONE"), XST_OPTS_VEP), 0);

    EXPECT_EQ(xSTLoadStep(0), 0.0f);
    EXPECT_GT(StepAll(), 5);
    EXPECT_GT(xSTLoadStep(0), 1.0f);

    // Lookups answer in slot order: the resident package first.
    u32 size = 0;
    // Both packages own an asset 0x10 of the same size, so only the fill pattern tells which one
    // answered.
    const u8* a = (const u8*)xSTFindAsset(0x10, &size);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(std::vector<u8>(a, a + 16), Pattern(16, 1));
    EXPECT_EQ(xSTAssetCountByType(T_WORD), 7);
    // Indexes run on across packages from zero: 0 to 2 are the resident words 100 to 102, so 5 is
    // the scene's index 2, with the value 202. The total is 3 + 4 = 7, which makes index 7 the
    // first one past the end.
    const u32* w = (const u32*)xSTFindAssetByType(T_WORD, 5, &size);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(*w, 202u); // the scene's third word
    EXPECT_EQ(xSTFindAssetByType(T_WORD, 7, nullptr), nullptr);
    PKRAssetTOCInfo info;
    ASSERT_EQ(xSTGetAssetInfoByType(T_WORD, 3, &info), 1);
    EXPECT_EQ(info.aid, 0x200u);
    u32 sid = 0;
    EXPECT_STREQ(xST_xAssetID_VEPFullPath(0x201, &sid), "AB/AB01.VEP");
    EXPECT_EQ(sid, AB01);
    EXPECT_STREQ(xST_xAssetID_VEPFullPath(0x2000), "AB/AB01.HOP");
    EXPECT_STREQ(xSTAssetName(0x201u), "asset513");
    u32 inst[2] = {0x201, 0};
    // The pointer overload takes the id from the first word of the object, here 0x201, which is
    // 513 in decimal.
    EXPECT_STREQ(xSTAssetName((void*)inst), "asset513");
    // This lookup goes from a data address back to its asset: w points at the data of 0x202, hence
    // 514.
    EXPECT_STREQ(xSTAssetNameFromPointer((void*)(w)), "asset514");
    EXPECT_STREQ(xSTAssetNameOrID(0x999), "ID:0x999");
    EXPECT_EQ(xSTFindAsset(0x999, nullptr), nullptr);
    // Asked for with its kind: only an asset of that kind answers.
    EXPECT_EQ(xSTAssetTypeTag(0x201), T_WORD);
    EXPECT_EQ(xSTFindAssetOfType(0x201, T_WORD, &size), xSTFindAsset(0x201, nullptr));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(xSTFindAssetOfType(0x201, T_DATA), nullptr);
    EXPECT_EQ(xSTFindAssetOfType(0x999, T_WORD), nullptr);
    EXPECT_EQ(xSTFindAssetOfType(0, T_WORD), nullptr);

    // Switching activates the localised, the companion, then the main package.
    Events().clear();
    Progress().clear();
    EXPECT_EQ(xSTSwitchScene(AB01, nullptr, RecordProgress), 1);
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0].aid, 0x1000u);
    EXPECT_EQ(Events()[1].aid, 0x2000u);
    EXPECT_EQ(Events()[2].aid, 0x3000u);
    // Each of the three packages reports its own 0 and 1; progress is not spread over the whole
    // scene.
    EXPECT_EQ(Progress(), (std::vector<f32>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}));

    // Disconnected packages keep their data.
    xSTDisconnect(AB01, XST_OPTS_VEP);
    // The slot is still found by its id after the disconnect; only its package pointer is gone.
    EXPECT_EQ(XST_find_bySID(AB01, XST_OPTS_VEP)->spkg->pkg, nullptr);
    EXPECT_NE(xSTFindAsset(0x203, nullptr), nullptr);

    u32 types[4] = {};
    EXPECT_EQ(xSTGetAssetTypes(types, 4), 4);
    EXPECT_LT(types[0], types[1]);
    EXPECT_LT(types[2], types[3]);

    // Unloading the scene frees its slots and leaves the resident package.
    xSTUnLoadSceneMany(AB01, 7);
    EXPECT_EQ(XST_cnt_locked(), 1);
    EXPECT_EQ(xSTAssetCountByType(T_WORD), 3);
    EXPECT_EQ(xSTFindAsset(0x203, nullptr), nullptr);
    EXPECT_NE(xSTFindAsset(0x10, nullptr), nullptr);
}

TEST_F(StmTest, LocalisationAndDiscLanguages)
{
    Start();
    xSTSetLocalizationCode("XX");
    EXPECT_EQ(xSTGetLocalizationEnum(), eRegionUnknown);
    EXPECT_STREQ(xSTGetLocalizationCode(), "_XX");
    // The starting value is read first, so the checks hold whatever language bits are already set.
    const u32 before = xSTGetDiscLanguageConfig();
    xSTAddToDiscLanguageConfig((xRegion)21);
    xSTAddToDiscLanguageConfig(eRegionUnknown);
    EXPECT_EQ(xSTGetDiscLanguageConfig(), before);
    xSTAddToDiscLanguageConfig(eRegionFR);
    // The region's enum value is the bit number in the mask.
    EXPECT_EQ(xSTGetDiscLanguageConfig(), before | (1u << eRegionFR));
    EXPECT_TRUE(xSTIsLoaded());
    EXPECT_EQ(xSTFindAsset(0, nullptr), nullptr);
}

TEST_F(StmTest, TextAssetsValidAndInvalidBySize)
{
#ifndef X_DEBUG
    // Skipping returns from the test, so without X_DEBUG none of the checks below run.
    GTEST_SKIP() << "development configurations only";
#endif
    PkgDesc s;
    // The ids are hashes of upper-case names, while a lookup below uses lower case: the hash
    // ignores case.
    s.assets.push_back(Asset(xStrHash("HELLO_12"), T_TEXT, TextAsset("Hello", 12, 5)));
    s.assets.push_back(Asset(xStrHash("HELLO_16"), T_TEXT, TextAsset("Hello", 16, 5)));
    s.assets.push_back(Asset(xStrHash("LONG_LEN"), T_TEXT, TextAsset("Hello", 12, 50)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0, 1, 2}));
    Put("TEXT.VEP", Bytes(s));
    Start();
    ASSERT_EQ(xSTPreLoadScene(xFourCC("TEXT"), nullptr, XST_OPTS_VEP), pkgtool::PkgDesc{}.cltver);
    StepAll();

    // A length word, five characters and a terminator make 10 bytes, or 12 when rounded up to a
    // multiple of 4, so 16 is refused. By the same sum 10000 characters do fit 10008 bytes; that
    // case fails on the length limit.
    EXPECT_TRUE(xTextAssetValid(5, 12));
    EXPECT_FALSE(xTextAssetValid(5, 16));
    EXPECT_FALSE(xTextAssetValid(10000, 10008));

    u32 len = 0;
    EXPECT_STREQ(xTextFindString("hello_12", &len), "Hello");
    EXPECT_EQ(len, 5u);
    BeginCapture();
    len = 0;
    EXPECT_STREQ(xTextFindString("HELLO_16", &len), "Hello"); // reported, still usable
    const std::string out = EndCapture();
    EXPECT_NE(out.find("asset->len < 10000"), std::string::npos);
    EXPECT_EQ(len, 5u);
    // A length running past the asset is never handed out.
    BeginCapture();
    // 77 is a marker: if it is still there afterwards, the failed lookup did not write the length.
    len = 77;
    EXPECT_EQ(xTextFindString("LONG_LEN", &len), nullptr);
    EndCapture();
    EXPECT_EQ(len, 77u);
    // Not loaded: null, length untouched.
    EXPECT_EQ(xTextFindString("NOT_THERE", &len), nullptr);
    EXPECT_EQ(len, 77u);
    EXPECT_EQ(xTextFindString(0u, &len), nullptr);
}
