// Packages from the writer read back through the engine's chunk reader:
// every chunk kind and sub-version, layer data through a bypass read, and
// damaged packages refused without a crash.

#include "BeReader.h"
#include "PkgDictionary.h"
#include "PkgDiscFixture.h"
#include "PkgEngineRead.h"
#include "PkgWriter.h"
#include "xvepio.h"

#include <cstring>
#include <random>

using namespace pkgtool;

namespace
{
// Builds one fixed package with five assets in three layers. It depends only on subver, so a
// second call gives the exact values the package was written from. The assets include edge cases:
// one with no data, one id with its top bit set, ids out of numeric order (0x1000 before 0x0FFF)
// and a name that must be cut.
PkgDesc SampleDesc(s32 subver)
{
    PkgDesc s;
    s.subver = subver;
    s.cltver = 0x00010002;
    s.compatver = 7;
    s.flags = 0xCAFEF00D;
    s.time_made = 1700000000;
    s.time_mod = 1700000500;
    s.created = "Tue Nov 14 22:13:20 2023";
    s.language = "US";
    // Appends an asset and returns its index. Layers in a PkgDesc hold these indexes, not asset
    // ids. The seed for the data is the low byte of the id, so 0x1000, 0x2000 and 0x3000 all pass
    // 0 while 0x0FFF passes 0xFF.
    auto add = [&](u32 id, const char* type, size_t size, const char* name, s32 align) {
        PkgAsset a;
        a.id = id;
        a.type = xFourCC(type[0], type[1], type[2], type[3]);
        a.data = Pattern(size, u8(id));
        a.name = name;
        a.source = std::string("art/") + name + ".src";
        a.infoflags = SOURCE_FILE | READ_TRANSFORM;
        a.align = align;
        s.assets.push_back(a);
        return s.assets.size() - 1;
    };
    PkgLayer l0;
    l0.type = PKR_LTYPE_DEFAULT;
    // A braced list is evaluated left to right, so the assets get indexes 0, 1 and 2 in the order
    // written here. The model below becomes 3 and the sound 4.
    l0.assets = {add(0x1000, "TEXT", 100, "hello", 32), add(0x0FFF, "TEXT", 0, "empty", 32),
                 add(0x2000, "PIPT", 50, "pipes", 32)};
    PkgLayer l1;
    l1.type = PKR_LTYPE_MODEL;
    // The name has 40 characters. The read-back test expects the first 31,
    // "a_model_with_a_name_longer_than".
    l1.assets = {add(0xFFFF0001, "MODL", 3001, "a_model_with_a_name_longer_than_31_chars", 16)};
    PkgLayer l2;
    l2.type = PKR_LTYPE_SRAM;
    l2.assets = {add(0x3000, "SND ", 77, "sound", 32)};
    s.layers = {l0, l1, l2};
    return s;
}

struct ReadBackTest : PkgDiscTest
{
};

TEST_F(ReadBackTest, EverySubVersionReadsBackThroughTheChunkReader)
{
    // All three files are put on the disc before the single Mount; the second loop then only
    // reads.
    for (s32 subver = 1; subver <= 3; subver++)
    {
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(PkgWrite(SampleDesc(subver), bytes, error)) << error;
        Put("V" + std::to_string(subver) + ".VEP", bytes);
    }
    Mount();
    for (s32 subver = 1; subver <= 3; subver++)
    {
        SCOPED_TRACE(subver);
        const PkgDesc pkgDesc = SampleDesc(subver);
        PkgDict d;
        std::string error;
        ASSERT_TRUE(PkgReadDictionaryThroughEngine(("V" + std::to_string(subver) + ".VEP").c_str(), 0, d, error))
            << error;
        EXPECT_TRUE(d.warnings.empty());
        EXPECT_EQ(d.subver, subver);
        EXPECT_EQ(d.cltver, pkgDesc.cltver);
        EXPECT_EQ(d.compatver, subver >= 2 ? 7 : 1) << "read as 1 when PVER ends before it";
        EXPECT_EQ(d.flags, pkgDesc.flags);
        EXPECT_EQ(d.asscnt, 5);
        EXPECT_EQ(d.laycnt, 3);
        EXPECT_EQ(d.time_made, pkgDesc.time_made);
        EXPECT_EQ(d.time_mod, pkgDesc.time_mod);
        EXPECT_EQ(d.created, subver >= 2 ? pkgDesc.created : "");
        EXPECT_EQ(d.platform, "GC");
        EXPECT_EQ(d.video, "NTSC");
        EXPECT_EQ(d.language, "US");
        EXPECT_EQ(d.title, "Quorvalians");
        ASSERT_EQ(d.assets.size(), pkgDesc.assets.size());
        // Assets must come back in the order they were listed, not sorted by id, because entry i
        // is compared with entry i.
        for (size_t i = 0; i < pkgDesc.assets.size(); i++)
        {
            const PkgAsset& a = pkgDesc.assets[i];
            EXPECT_EQ(d.assets[i].id, a.id);
            EXPECT_EQ(d.assets[i].type, a.type);
            EXPECT_EQ(d.assets[i].size, s32(a.data.size()));
            EXPECT_EQ(d.assets[i].infoflags, a.infoflags);
            EXPECT_EQ(d.assets[i].align, a.align);
            EXPECT_EQ(d.assets[i].name, a.name.substr(0, 31));
            EXPECT_EQ(d.assets[i].source, a.source);
            // Sub-version 1 carries no asset checksum and reads as 0; from 2 on it must match a
            // checksum computed afresh from the source data.
            EXPECT_EQ(d.assets[i].checksum, subver >= 2 ? PkgChecksum(a.data.data(), a.data.size()) : 0u);
        }
        ASSERT_EQ(d.layers.size(), 3u);
        // The read dictionary lists asset ids per layer, where the description listed indexes: 0,
        // 1, 2 came back as 0x1000, 0x0FFF, 0x2000.
        EXPECT_EQ(d.layers[0].ids, (std::vector<u32>{0x1000, 0x0FFF, 0x2000}));
        EXPECT_EQ(d.layers[1].type, PKR_LTYPE_MODEL);
        EXPECT_EQ(d.layers[2].type, PKR_LTYPE_SRAM);
        EXPECT_EQ(d.layers[0].checksum != 0, subver >= 2);
        // Load sizes are whole multiples of 2048. Layer 0 holds 100 + 0 + 50 data bytes and loads
        // as 2048; layer 1 holds 3001 and loads as 4096.
        EXPECT_EQ(PkgLayerLoadSize(d, d.layers[0]), 2048);
        EXPECT_EQ(PkgLayerLoadSize(d, d.layers[1]), 4096);
    }
}

TEST_F(ReadBackTest, ALayerReadWholeInBypassHoldsItsAssetsAtTheirOffsets)
{
    const PkgDesc pkgDesc = SampleDesc(3);
    PkgImage image;
    std::string error;
    // Built as an image instead of plain bytes, because the image also gives the placement of
    // layers and assets that the reads below are checked against.
    ASSERT_TRUE(PkgBuild(pkgDesc, image, error)) << error;
    Put("LAYER.VEP", PkgSerialize(image.top));
    Mount();
    st_VEPLOADFUNCS* f = get_VEPLFuncs();
    alignas(64) static char dbl[0x8000];
    st_VEPLOADDATA* ld = f->create("LAYER.VEP", dbl, sizeof(dbl), 0);
    ASSERT_NE(ld, nullptr);
    // The marker chunk is entered and left in the normal chunk mode first; only then is the loader
    // switched to bypass, where raw positions and byte counts are used.
    ASSERT_EQ(f->enter(ld), VEP_ID_VEPA);
    f->exit(ld);
    ASSERT_EQ(f->setBypass(ld, 1, 1), 1);
    for (size_t l = 0; l < pkgDesc.layers.size(); l++)
    {
        SCOPED_TRACE(l);
        const s32 start = image.placement.layerStart[l];
        const s32 size = image.placement.layerLoadSize[l];
        EXPECT_EQ(start % 32, 0);
        // The 64 spare bytes pay for rounding the address up to a multiple of 64. An address
        // ending in 0x10 moves on to 0x40, a loss of 48 bytes; the loss is at most 63, so size
        // bytes still fit.
        std::vector<u8> mem(size_t(size) + 64);
        char* buf = reinterpret_cast<char*>((uintptr_t(mem.data()) + 63) & ~uintptr_t(63));
        f->setSpot(ld, start);
        ASSERT_EQ(f->readBytes(ld, buf, size), 1);
        en_READ_ASYNC_STATUS s = VEP_RDSTAT_INPROG;
        // The read completes while Tick runs, so it is polled after each one. The limit turns a
        // read that never ends into a failed status check instead of a hang.
        for (int i = 0; i < 100000 && s == VEP_RDSTAT_INPROG; i++)
        {
            Tick();
            s = f->pollRead(ld);
        }
        ASSERT_EQ(s, VEP_RDSTAT_SUCCESS);
        for (size_t i : pkgDesc.layers[l].assets)
        {
            const PkgAsset& a = pkgDesc.assets[i];
            // Placement offsets count from the start of the file and the buffer starts at the
            // layer, so the layer's start is taken off.
            const s32 at = image.placement.offset[i] - start;
            ASSERT_GE(at, 0);
            ASSERT_LE(at + s32(a.data.size()), size);
            if (!a.data.empty())
            {
                EXPECT_EQ(std::memcmp(buf + at, a.data.data(), a.data.size()), 0) << a.name;
            }
            // The buffer is 64-byte aligned, so an offset that is a multiple of 16 or 32 also
            // gives the asset that alignment in memory.
            EXPECT_EQ(at % a.align, 0);
        }
    }
    f->destroy(ld);
}

// Damages applied to the sample package's tree or bytes.
struct Damage
{
    const char* what;
    // Runs on the chunk tree before it is serialized; null when the damage is to the bytes.
    void (*tree)(std::vector<PkgChunk>& top);
    // Runs on the finished file bytes, after any tree edit; null when the damage is to the tree.
    void (*bytes)(std::vector<u8>& b);
};

// Finds a chunk by its path of ids, with n choosing among several matches, counted from 0. A path
// that matches nothing is recorded as a test failure.
PkgChunk& At(std::vector<PkgChunk>& top, std::initializer_list<u32> path, size_t n = 0)
{
    PkgChunk* c = PkgFindPath(top, path, n);
    if (!c)
    {
        // Static, so the returned reference stays valid after the function ends.
        static PkgChunk none;
        ADD_FAILURE() << "no such chunk";
        return none;
    }
    return *c;
}

// The entries rely on the top-level order: marker at 0, PACK at 1, DICT at 2, STRM at 3. In the
// PCNT body the asset count is at byte 0 and the layer count at byte 4; in an LHDR body the asset
// count is at byte 4 and the first id at byte 8. An entry's position in the table also names its
// file, BAD0.VEP onwards.
const Damage kDamages[] = {
    {"PACK first, no marker", [](std::vector<PkgChunk>& t) { t.erase(t.begin()); }, nullptr},
    {"marker with another id", [](std::vector<PkgChunk>& t) { t[0].id = xFourCC("VEPB"); }, nullptr},
    {"empty file", nullptr, [](std::vector<u8>& b) { b.clear(); }},
    {"three bytes", nullptr, [](std::vector<u8>& b) { b.resize(3); }},
    {"asset count 4096",
     [](std::vector<PkgChunk>& t) {
         PkgPatchU32(At(t, {VEP_ID_PACK, VEP_ID_PCNT}).body, 0, 4096);
     },
     nullptr},
    {"layer count 4096",
     [](std::vector<PkgChunk>& t) {
         PkgPatchU32(At(t, {VEP_ID_PACK, VEP_ID_PCNT}).body, 4, 4096);
     },
     nullptr},
    {"layer count 0",
     [](std::vector<PkgChunk>& t) {
         PkgPatchU32(At(t, {VEP_ID_PACK, VEP_ID_PCNT}).body, 4, 0);
     },
     nullptr},
    {"negative asset count",
     [](std::vector<PkgChunk>& t) {
         // As a signed 32-bit count this is -2147483648, which a check against an upper limit
         // alone would let through.
         PkgPatchU32(At(t, {VEP_ID_PACK, VEP_ID_PCNT}).body, 0, 0x80000000u);
     },
     nullptr},
    {"fewer assets counted than listed",
     [](std::vector<PkgChunk>& t) {
         // Five asset headers follow in the dictionary, so the third no longer fits the count.
         PkgPatchU32(At(t, {VEP_ID_PACK, VEP_ID_PCNT}).body, 0, 2);
     },
     nullptr},
    {"dictionary length past the file", [](std::vector<PkgChunk>& t) { At(t, {VEP_ID_DICT}).length = 0x7FFFFFF0; },
     nullptr},
    {"negative dictionary length", [](std::vector<PkgChunk>& t) { At(t, {VEP_ID_DICT}).length = -8; }, nullptr},
    {"asset header longer than its table",
     [](std::vector<PkgChunk>& t) {
         // Index 4 is the last of the five headers. Only its stated length changes; the body keeps
         // its real size.
         At(t, {VEP_ID_DICT, VEP_ID_ATOC, VEP_ID_AHDR}, 4).length = 5000;
     },
     nullptr},
    {"asset header too short",
     [](std::vector<PkgChunk>& t) {
         PkgChunk& a = At(t, {VEP_ID_DICT, VEP_ID_ATOC, VEP_ID_AHDR}, 1);
         // Ten bytes hold two 32-bit words and half of a third. The child chunks are dropped too,
         // so nothing follows the short body.
         a.body.resize(10);
         a.kids.clear();
     },
     nullptr},
    {"asset name without terminator",
     [](std::vector<PkgChunk>& t) {
         PkgChunk& a = At(t, {VEP_ID_DICT, VEP_ID_ATOC, VEP_ID_AHDR}, 0);
         // Gives 305 bytes of 'N' with no zero among them, so a reader that looks for the end of
         // the string must stop by a limit of its own.
         a.kids[0].body.assign(4 + 301, 'N');
     },
     nullptr},
    {"layer lists an unknown id",
     [](std::vector<PkgChunk>& t) {
         PkgPatchU32(At(t, {VEP_ID_DICT, VEP_ID_LTOC, VEP_ID_LHDR}, 1).body, 8, 0xBADBAD);
     },
     nullptr},
    {"layer asset count huge",
     [](std::vector<PkgChunk>& t) {
         // At four bytes per id this count overflows 32 bits, so a size check done by multiplying
         // could wrap.
         PkgPatchU32(At(t, {VEP_ID_DICT, VEP_ID_LTOC, VEP_ID_LHDR}, 0).body, 4, 0x7FFFFFFF);
     },
     nullptr},
    {"layer asset count beyond its ids",
     [](std::vector<PkgChunk>& t) {
         // Layer 0 has three ids; 4000 would need 16000 bytes. Unlike the previous entry, the
         // product does not overflow.
         PkgPatchU32(At(t, {VEP_ID_DICT, VEP_ID_LTOC, VEP_ID_LHDR}, 0).body, 4, 4000);
     },
     nullptr},
    {"stream before the dictionary", [](std::vector<PkgChunk>& t) { std::swap(t[2], t[3]); }, nullptr},
    {"dictionary before the header", [](std::vector<PkgChunk>& t) { std::swap(t[1], t[2]); }, nullptr},
    {"no dictionary", [](std::vector<PkgChunk>& t) { t.erase(t.begin() + 2); }, nullptr},
};

TEST_F(ReadBackTest, DamagedPackagesAreRefusedByBothReaders)
{
    std::vector<std::vector<u8>> files;
    for (size_t i = 0; i < std::size(kDamages); i++)
    {
        PkgImage image;
        std::string error;
        // A fresh image for each entry keeps the damages from adding up.
        ASSERT_TRUE(PkgBuild(SampleDesc(3), image, error));
        if (kDamages[i].tree)
        {
            kDamages[i].tree(image.top);
        }
        std::vector<u8> b = PkgSerialize(image.top);
        if (kDamages[i].bytes)
        {
            kDamages[i].bytes(b);
        }
        files.push_back(b);
        Put("BAD" + std::to_string(i) + ".VEP", b);
    }
    Mount();
    for (size_t i = 0; i < files.size(); i++)
    {
        SCOPED_TRACE(kDamages[i].what);
        PkgDict d;
        std::string error;
        // A refusal must also leave a message. For the engine's reader below, only the refusal
        // itself is checked.
        EXPECT_FALSE(PkgReadDictionary(files[i].data(), files[i].size(), d, error));
        EXPECT_FALSE(error.empty());
        if (std::string(kDamages[i].what) == "PACK first, no marker")
        {
            EXPECT_EQ(error, "PKR: Not VEP File or Unsupported Version");
        }
        PkgDict e;
        std::string engineError;
        EXPECT_FALSE(PkgReadDictionaryThroughEngine(("BAD" + std::to_string(i) + ".VEP").c_str(), 0, e, engineError));
    }
}

TEST_F(ReadBackTest, EveryCutOfTheDictionaryIsRefusedAndRandomDamageNeverCrashes)
{
    std::vector<u8> good;
    std::string error;
    ASSERT_TRUE(PkgWrite(SampleDesc(2), good, error));
    PkgDict d;
    // The whole package must be accepted first; otherwise the refusals below would prove nothing
    // about the cuts.
    ASSERT_TRUE(PkgReadDictionary(good.data(), good.size(), d, error)) << error;
    ASSERT_TRUE(PkgCheckLayout(d, good.data(), good.size(), error)) << error;
    // Where DICT ends: the start of STRM.
    size_t dictEnd = 0;
    // Walks the top-level chunks. The condition keeps the 8-byte id and length inside the data
    // before they are loaded.
    for (size_t at = 0; at + 8 <= good.size();)
    {
        const u32 id = xBeLoad32(&good[at]);
        const u32 len = xBeLoad32(&good[at + 4]);
        // An odd body is followed by one pad byte: a length of 5 moves on by 8 + 5 + 1 = 14. The
        // position is therefore always even, and once DICT is found it already points past it.
        at += 8 + len + (len & 1);
        if (id == VEP_ID_DICT)
        {
            dictEnd = at;
            break;
        }
    }
    ASSERT_GT(dictEnd, 0u);
    // Starts with an empty file and goes up in steps of two bytes to dictEnd - 2, so the
    // dictionary is never complete.
    for (size_t cut = 0; cut < dictEnd; cut += 2)
    {
        std::vector<u8> b(good.begin(), good.begin() + cut);
        ASSERT_FALSE(PkgReadDictionary(b.data(), b.size(), d, error)) << cut;
        Put("CUT" + std::to_string(cut) + ".VEP", b);
    }
    // The fixed seed gives the same sequence on each run, so a failing file number can be
    // reproduced.
    std::mt19937 rng(12345);
    for (int i = 0; i < 200; i++)
    {
        std::vector<u8> b(good.begin(), good.begin() + dictEnd);
        for (int k = 0; k < 4; k++)
        {
            // Up to four bytes change: a position can be drawn twice, and a new value can equal
            // the old one.
            b[rng() % b.size()] = u8(rng());
        }
        PkgDict any;
        // The result is ignored on purpose. Damage may hit a byte that no check covers, so either
        // verdict is acceptable as long as the call returns.
        PkgReadDictionary(b.data(), b.size(), any, error);
        Put("RND" + std::to_string(i) + ".VEP", b);
    }
    Mount();
    for (size_t cut = 0; cut < dictEnd; cut += 2)
    {
        EXPECT_FALSE(PkgReadDictionaryThroughEngine(("CUT" + std::to_string(cut) + ".VEP").c_str(), 0, d, error))
            << cut;
    }
    for (int i = 0; i < 200; i++)
    {
        PkgDict any;
        PkgReadDictionaryThroughEngine(("RND" + std::to_string(i) + ".VEP").c_str(), 0, any, error);
    }
}
} // namespace
