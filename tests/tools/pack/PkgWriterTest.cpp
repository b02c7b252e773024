// Package writer and the tool's dictionary reader: layout rules, padding,
// sub-versions, layout checks and the manifest.

#include "PkgDictionary.h"
#include "PkgManifest.h"
#include "PkgWriter.h"

#include "xString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace pkgtool;

namespace
{
// Builds an asset whose bytes count up from its id, so assets with different ids differ from their
// first byte. Size 0 gives an asset with no data. The type must have four characters, as each is
// read by index.
PkgAsset Asset(u32 id, size_t size, s32 align = 32, const char* type = "TEXT")
{
    PkgAsset a;
    a.id = id;
    a.type = xFourCC(type[0], type[1], type[2], type[3]);
    a.data.resize(size);
    for (size_t i = 0; i < size; i++)
    {
        // The cast keeps the low 8 bits: with id 3, byte 0 is 3 and byte 253 wraps to 0.
        a.data[i] = u8(id + i);
    }
    a.name = "asset" + std::to_string(id);
    a.align = align;
    return a;
}

// The valid base that several tests alter. The empty asset sits in the middle, where the format
// accepts it; the tests that swap it to the front rely on that place being refused.
PkgDesc ThreeAssetLayer()
{
    PkgDesc s;
    s.assets = {Asset(1, 100), Asset(2, 0), Asset(3, 50)};
    PkgLayer l;
    // Layers refer to assets by position in s.assets, not by id: position 0 is the asset with id
    // 1.
    l.assets = {0, 1, 2};
    s.layers = {l};
    return s;
}

// Returns the result as well as reporting it, because gtest's ASSERT macros can't be used in a
// function that returns a value. Callers wrap the call in ASSERT_TRUE to stop before using a
// dictionary that wasn't read.
bool Read(const std::vector<u8>& b, PkgDict& d)
{
    std::string error;
    const bool ok = PkgReadDictionary(b.data(), b.size(), d, error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

TEST(PkgWriter, ThreeAssetsOf100_0_50BytesGetPlus28_0_14AndLoad2048)
{
    PkgImage image;
    std::string error;
    ASSERT_TRUE(PkgBuild(ThreeAssetLayer(), image, error)) << error;
    const PkgPlacement& p = image.placement;
    // Each plus is the padding after an asset: 100 + 28 = 128 and 50 + 14 = 64, both multiples of
    // 32. The empty asset needs none.
    EXPECT_EQ(p.plus, (std::vector<s32>{28, 0, 14}));
    EXPECT_EQ(p.offset[1], p.offset[0] + 128);
    // The empty asset takes no room, so the third asset shares its offset.
    EXPECT_EQ(p.offset[2], p.offset[0] + 128);
    EXPECT_EQ(p.layerStart[0] % 32, 0);
    EXPECT_EQ(p.layerStart[0], p.offset[0]);
    // The layer holds 128 + 64 = 192 bytes, and its load size is rounded up to 2048.
    EXPECT_EQ(p.layerLoadSize[0], 2048);
    // The rounded read lies inside the file.
    const std::vector<u8> b = PkgSerialize(image.top);
    EXPECT_EQ(s32(b.size()), p.fileSize);
    EXPECT_GE(p.fileSize, p.layerStart[0] + 2048);

    PkgDict d;
    ASSERT_TRUE(Read(b, d));
    // The load size worked out from the dictionary read back has to agree with the one the writer
    // placed by.
    EXPECT_EQ(PkgLayerLoadSize(d, d.layers[0]), 2048);
    ASSERT_TRUE(PkgCheckLayout(d, b.data(), b.size(), error)) << error;
    EXPECT_EQ(d.assets[0].plus, 28);
    EXPECT_EQ(d.assets[2].plus, 14);
}

TEST(PkgWriter, LayersStartOn32ByteBoundariesRightAfterTheLayerBefore)
{
    PkgDesc s;
    s.assets = {Asset(1, 33, 1), Asset(2, 7, 4), Asset(3, 2049, 64), Asset(4, 1, 1)};
    PkgLayer a, b, c;
    a.assets = {0, 1};
    b.type = PKR_LTYPE_TEXTURE;
    b.assets = {2};
    c.type = PKR_LTYPE_SNDTOC;
    c.assets = {3};
    s.layers = {a, b, c};
    PkgImage image;
    std::string error;
    ASSERT_TRUE(PkgBuild(s, image, error)) << error;
    const PkgPlacement& p = image.placement;
    // 33 bytes round up to 36 for the second asset's alignment of 4. It ends at 36 + 7 = 43, so
    // the next layer starts at 64.
    EXPECT_EQ(p.offset[1], p.offset[0] + 36);
    EXPECT_EQ(p.layerStart[1], p.layerStart[0] + 64);
    // 2049 bytes are one more than 2048, so the load size goes up to 4096.
    EXPECT_EQ(p.layerLoadSize[1], 4096);
    // The next layer follows the data, not the load size: 2049 rounds up to 2080, which is 65 *
    // 32. A 4096-byte read of this layer therefore runs on into the one after it.
    EXPECT_EQ(p.layerStart[2], p.layerStart[1] + 2080);
    for (s32 start : p.layerStart)
    {
        EXPECT_EQ(start % 32, 0);
    }
    const std::vector<u8> bytes = PkgSerialize(image.top);
    PkgDict d;
    ASSERT_TRUE(Read(bytes, d));
    EXPECT_TRUE(PkgCheckLayout(d, bytes.data(), bytes.size(), error)) << error;
    EXPECT_NE(PkgListing(d).find("layer 1: TEXTURE, 1 assets, load size 4096"), std::string::npos);
}

TEST(PkgWriter, SubVersionOneCarriesNoChecksumsCompatibleVersionOrDateText)
{
    PkgDesc s = ThreeAssetLayer();
    s.created = "today";
    for (s32 subver : {1, 2, 3})
    {
        SCOPED_TRACE(subver);
        s.subver = subver;
        PkgImage image;
        std::string error;
        ASSERT_TRUE(PkgBuild(s, image, error));
        const bool v2 = subver >= 2;
        // Sub-version 1 stores one 4-byte field fewer here.
        EXPECT_EQ(PkgFindPath(image.top, {VEP_ID_PACK, VEP_ID_PVER})->body.size(), v2 ? 12u : 8u);
        // "today" takes 5 characters and a null, which is already even, so 6 bytes follow the
        // 4-byte field.
        EXPECT_EQ(PkgFindPath(image.top, {VEP_ID_PACK, VEP_ID_PCRT})->body.size(), v2 ? 4u + 6u : 4u);
        const PkgChunk* ahdr = PkgFindPath(image.top, {VEP_ID_DICT, VEP_ID_ATOC, VEP_ID_AHDR});
        // align, "asset1" (8 bytes), "" (2 bytes), checksum
        EXPECT_EQ(ahdr->kids[0].body.size(), v2 ? 4u + 8u + 2u + 4u : 4u + 8u + 2u);
        EXPECT_EQ(PkgFindPath(image.top, {VEP_ID_DICT, VEP_ID_LTOC, VEP_ID_LHDR})->kids[0].body.size(), v2 ? 4u : 0u);
        const std::vector<u8> bytes = PkgSerialize(image.top);
        PkgDict d;
        ASSERT_TRUE(Read(bytes, d));
        EXPECT_EQ(d.subver, subver);
        // Sub-version 1 stores no compatible version, yet the reader still reports 1.
        EXPECT_EQ(d.compatver, 1);
        // The text set in the description is dropped for sub-version 1 and reads back empty.
        EXPECT_EQ(d.created, v2 ? "today" : "");
        EXPECT_TRUE(PkgCheckLayout(d, bytes.data(), bytes.size(), error)) << error;
    }
}

TEST(PkgWriter, StringsAndOddChunksArePaddedToEvenLengths)
{
    std::vector<u8> b;
    PkgPutString(b, "abc");
    // Three characters and the null make 4, so no pad is added; "abcd" makes 5 and gets a second
    // zero.
    EXPECT_EQ(b, (std::vector<u8>{'a', 'b', 'c', 0}));
    b.clear();
    PkgPutString(b, "abcd");
    EXPECT_EQ(b, (std::vector<u8>{'a', 'b', 'c', 'd', 0, 0}));
    b.clear();
    PkgPutString(b, "");
    // An empty string still takes its null and one pad byte.
    EXPECT_EQ(b.size(), 2u);
    // The span takes the length without the null and returns the stored size, pad included.
    EXPECT_EQ(PKR_StringSpan(3), 4);
    EXPECT_EQ(PKR_StringSpan(4), 6);

    PkgChunk odd;
    odd.id = xFourCC("DPAK");
    odd.body = {1, 2, 3, 4, 5};
    PkgChunk next;
    next.id = xFourCC("NEXT");
    const std::vector<u8> bytes = PkgSerialize({odd, next});
    // An 8-byte header, 5 body bytes, 1 pad byte, then the header of the second chunk, whose body
    // is empty.
    ASSERT_EQ(bytes.size(), 8u + 5u + 1u + 8u);
    // The length is stored high byte first, so its low byte is the last of the header.
    EXPECT_EQ(bytes[7], 5) << "the length leaves out the pad byte";
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[14], 'N');
}

TEST(PkgWriter, ChecksumsAreThePackageCrcOfTheData)
{
    const u8 digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // Nine digit characters without a null are the customary check input for a CRC; the expected
    // value pins down polynomial, start value and bit order together.
    EXPECT_EQ(PkgChecksum(digits, 9), 0x0376E6E7u);
    PkgDesc s = ThreeAssetLayer();
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(PkgWrite(s, bytes, error));
    PkgDict d;
    ASSERT_TRUE(Read(bytes, d));
    // The checksum covers the 100 data bytes and leaves out the 28 bytes of padding.
    EXPECT_EQ(d.assets[0].checksum, PkgChecksum(s.assets[0].data.data(), 100));
    // One changed data byte fails the check.
    bytes[size_t(d.assets[2].offset) + 3] ^= 0x40;
    // d was read before the byte changed, so its stored checksum is held against the altered data.
    // Offset + 3 lies inside the third asset's 50 bytes.
    EXPECT_FALSE(PkgCheckLayout(d, bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find("checksum"), std::string::npos);
}

TEST(PkgWriter, DescriptionsThatBreakTheFormatAreRefused)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(PkgDesc&);
    };
    const Case cases[] = {
        {"4096 assets",
         [](PkgDesc& s) {
             s.assets.clear();
             s.layers[0].assets.clear();
             for (u32 i = 0; i < 4096; i++)
             {
                 // Ids run from 1 to 4096, non-zero and distinct, so the count is the only rule
                 // broken.
                 s.assets.push_back(Asset(i + 1, 4));
                 s.layers[0].assets.push_back(i);
             }
         }},
        {"no layers", [](PkgDesc& s) { s.layers.clear(); }},
        {"layer begins with an empty asset",
         [](PkgDesc& s) { std::swap(s.layers[0].assets[0], s.layers[0].assets[1]); }},
        {"asset id 0", [](PkgDesc& s) { s.assets[0].id = 0; }},
        {"repeated id", [](PkgDesc& s) { s.assets[2].id = s.assets[0].id; }},
        {"asset in two layers",
         [](PkgDesc& s) {
             PkgLayer l;
             l.assets = {0};
             s.layers.push_back(l);
         }},
        {"asset in no layer", [](PkgDesc& s) { s.layers[0].assets.pop_back(); }},
        {"alignment 3", [](PkgDesc& s) { s.assets[0].align = 3; }},
        {"layer type 12", [](PkgDesc& s) { s.layers[0].type = PKR_LTYPE_NOMORE; }},
        {"client version 0", [](PkgDesc& s) { s.cltver = 0; }},
        {"long designator", [](PkgDesc& s) { s.title = std::string(32, 'Q'); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh valid description, so one change can't hide behind
        // another.
        PkgDesc s = ThreeAssetLayer();
        c.change(s);
        std::vector<u8> out;
        std::string error;
        EXPECT_FALSE(PkgWrite(s, out, error));
        EXPECT_FALSE(error.empty());
        // Fixtures may still write it on purpose.
        s.allowInvalid = true;
        // Success with the same description shows that the refusal came from the rule check and
        // not from a failure to lay out the bytes.
        EXPECT_TRUE(PkgWrite(s, out, error));
    }
}

TEST(PkgWriter, AMalformedVariantCanBeWrittenOnPurposeAndIsRefused)
{
    PkgDesc s = ThreeAssetLayer();
    s.allowInvalid = true;
    std::swap(s.layers[0].assets[0], s.layers[0].assets[1]);
    std::vector<u8> bytes;
    std::string error;
    ASSERT_TRUE(PkgWrite(s, bytes, error));
    PkgDict d;
    // Reading the dictionary accepts this package; the layer rule is enforced only by the layout
    // check that follows.
    ASSERT_TRUE(Read(bytes, d));
    EXPECT_FALSE(PkgCheckLayout(d, bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find("no size"), std::string::npos);
}

// Gives each test its own new folder with one file in a subfolder and one at the top, and removes
// it afterwards.
struct ManifestTest : ::testing::Test
{
    std::filesystem::path dir;
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        char t[] = "/tmp/pkgmanifest.XXXXXX";
        dir = mkdtemp(t);
        std::filesystem::create_directories(dir / "art");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a manifest reads it.
        std::ofstream(dir / "art" / "hero.dff", std::ios::binary) << std::string(300, 'h');
        std::ofstream(dir / "beep.snd", std::ios::binary) << "beep";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ManifestTest, AManifestDescribesTheSettingsLayersAndAssets)
{
    // Asset lines join the layer line above them. Layer names are accepted in either case, as
    // MODEL and sram show.
    const std::string text = "# demo\n"
                             "subversion 2\n"
                             "client 3\n"
                             "created 1700000000 built by hand\n"
                             "video PAL\n"
                             "layer MODEL\n"
                             "asset MODL art/hero.dff transform align=64\n"
                             "layer sram\n"
                             "asset SND beep.snd id=0x1234 name=Beep\n";
    PkgDesc s;
    std::string error;
    ASSERT_TRUE(PkgParseManifest(text, dir.string(), s, error)) << error;
    EXPECT_EQ(s.subver, 2);
    EXPECT_EQ(s.cltver, 3);
    // The leading number on the created line is not part of the text.
    EXPECT_EQ(s.created, "built by hand");
    EXPECT_EQ(s.video, "PAL");
    ASSERT_EQ(s.layers.size(), 2u);
    EXPECT_EQ(s.layers[0].type, PKR_LTYPE_MODEL);
    EXPECT_EQ(s.layers[1].type, PKR_LTYPE_SRAM);
    ASSERT_EQ(s.assets.size(), 2u);
    // Without id= the id is the hash of the bare file name; the folder "art/" is left out, though
    // source keeps it.
    EXPECT_EQ(s.assets[0].id, xStrHash("hero.dff"));
    EXPECT_EQ(s.assets[0].type, xFourCC("MODL"));
    EXPECT_EQ(s.assets[0].infoflags, u32(SOURCE_FILE | READ_TRANSFORM));
    EXPECT_EQ(s.assets[0].align, 64);
    EXPECT_EQ(s.assets[0].data.size(), 300u);
    EXPECT_EQ(s.assets[0].source, "art/hero.dff");
    EXPECT_EQ(s.assets[1].id, 0x1234u);
    // A three-letter type is filled up with a space to four characters.
    EXPECT_EQ(s.assets[1].type, xFourCC("SND "));
    EXPECT_EQ(s.assets[1].name, "Beep");
    std::vector<u8> bytes;
    ASSERT_TRUE(PkgWrite(s, bytes, error)) << error;
    PkgDict d;
    ASSERT_TRUE(Read(bytes, d));
    EXPECT_TRUE(PkgCheckLayout(d, bytes.data(), bytes.size(), error)) << error;
}

TEST_F(ManifestTest, BadLinesAndPathsOutsideTheFolderAreRefused)
{
    // Entries that test an asset line open with a valid layer line, so the asset line is what
    // fails. "art/../../x" begins inside the folder: the first ".." returns to it and the second
    // leaves it.
    const char* bad[] = {
        "asset TEXT beep.snd\n", // before any layer
        "layer NOSUCH\n",
        "layer DEFAULT\nasset TEXT ../beep.snd\n",
        "layer DEFAULT\nasset TEXT /etc/passwd\n",
        "layer DEFAULT\nasset TEXT art/../../x\n",
        "layer DEFAULT\nasset TEXT missing.bin\n",
        "layer DEFAULT\nasset TEXT .\n", // the folder itself
        "layer DEFAULT\nasset TOOLONG beep.snd\n",
        "layer DEFAULT\nasset TEXT beep.snd align=3\n",
        "layer DEFAULT\nasset TEXT beep.snd id=0\n",
        "layer DEFAULT\nasset TEXT beep.snd colour=red\n",
        "subversion 4\n",
        "client 0\n",
        "frobnicate\n",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        PkgDesc s;
        std::string error;
        EXPECT_FALSE(PkgParseManifest(text, dir.string(), s, error));
        // rfind from position 0 gives 0 only when the message begins with "line ", so each refusal
        // must say where it happened.
        EXPECT_EQ(error.rfind("line ", 0), 0u);
    }
}
} // namespace
