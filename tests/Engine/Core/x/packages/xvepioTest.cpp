// Chunk reader: nesting, bounded reads, padding, strings and bypass mode.

#include "PkgDiscFixture.h"
#include "PkgWriter.h"
#include "xvepio.h"

#include <cstring>

using pkgtool::PkgChunk;
using pkgtool::PkgPutString;
using pkgtool::PkgPutU32;
using pkgtool::PkgSerialize;

namespace
{
// Checks the chunk reader by building chunk trees in memory, writing them as disc files and
// walking them through the function table. A chunk is an 8-byte header, id then length, followed
// by its body and sub-chunks. Entering returns the id of the next chunk at the current level, or 0
// when there is none to open, and leaving jumps to the end of the open chunk whatever was read.
// Most checks therefore compare the position, the depth and the bytes remaining after each call.
constexpr u32 kA = xFourCC("AAAA");
constexpr u32 kB = xFourCC("BBBB");
constexpr u32 kP = xFourCC("PPPP");

// The body bytes are written ahead of the sub-chunks, so a reader has to consume them before it
// can enter the first child.
PkgChunk Raw(u32 id, std::vector<u8> body, std::vector<PkgChunk> kids = {})
{
    PkgChunk c;
    c.id = id;
    c.body = std::move(body);
    c.kids = std::move(kids);
    return c;
}

std::vector<u8> Word(u32 v)
{
    std::vector<u8> b;
    PkgPutU32(b, v);
    return b;
}

struct VeplTest : PkgDiscTest
{
    alignas(64) char dbl[0x8000];
    st_VEPLOADFUNCS* f = get_VEPLFuncs();
    // Holds the readers still to be destroyed. A test that destroys one itself must also remove it
    // here, or TearDown would destroy it a second time.
    std::vector<st_VEPLOADDATA*> open;

    st_VEPLOADDATA* OpenBytes(const std::string& name, const std::vector<u8>& bytes)
    {
        // The file is put before the mount; a test that adds another file later mounts again
        // before opening it.
        Put(name, bytes);
        Mount();
        return Open(name);
    }
    st_VEPLOADDATA* Open(const std::string& name)
    {
        st_VEPLOADDATA* ld = f->create(name.c_str(), dbl, sizeof(dbl), 0);
        // A failed open is handed to the test but not recorded, so the list holds real readers
        // only.
        if (ld)
        {
            open.push_back(ld);
        }
        return ld;
    }
    void TearDown() override
    {
        // Readers are destroyed while the base fixture's disc is still up.
        for (st_VEPLOADDATA* ld : open)
        {
            f->destroy(ld);
        }
        PkgDiscTest::TearDown();
    }
};

TEST_F(VeplTest, OddChunkIsFollowedByAPadByteAndTheNextHeaderIsRead6BytesOn)
{
    std::vector<PkgChunk> top = {Raw(kA, {1, 2, 3, 4, 5}), Raw(kB, Word(0x01020304))};
    std::vector<u8> bytes = PkgSerialize(top);
    // The first chunk takes 8 header bytes, 5 body bytes and 1 pad byte, the second 8 + 4, giving
    // 26 in all.
    ASSERT_EQ(bytes.size(), 8u + 6u + 12u);
    st_VEPLOADDATA* ld = OpenBytes("ODD.VEP", bytes);
    ASSERT_NE(ld, nullptr);
    EXPECT_EQ(f->enter(ld), kA);
    EXPECT_EQ(ld->pos, 8);
    // The end position includes the pad byte: 8 + 5 + 1 = 14.
    EXPECT_EQ(ld->stk[0].endpos, 14);
    char b;
    // Only one of the five bytes is read, so reaching 14 afterwards shows that leaving skips the
    // unread rest and the padding.
    EXPECT_EQ(f->readBytes(ld, &b, 1), 1);
    f->exit(ld);
    EXPECT_EQ(ld->pos, 14);
    EXPECT_EQ(f->enter(ld), kB);
    s32 v = 0;
    EXPECT_EQ(f->readLongs(ld, &v, 1), 1);
    EXPECT_EQ(v, 0x01020304);
    f->exit(ld);
    EXPECT_EQ(f->enter(ld), 0u) << "end of file";
}

TEST_F(VeplTest, AParentWithOneToThreeBytesLeftHasNoMoreChunks)
{
    for (size_t stray = 1; stray <= 3; stray++)
    {
        SCOPED_TRACE(stray);
        std::vector<u8> body(stray, 0x41);
        std::vector<u8> bytes = PkgSerialize({Raw(kP, body, {Raw(kA, {})}), Raw(kB, {})});
        const std::string name = "STRAY" + std::to_string(stray) + ".VEP";
        Put(name, bytes);
    }
    Mount();
    for (size_t stray = 1; stray <= 3; stray++)
    {
        SCOPED_TRACE(stray);
        st_VEPLOADDATA* ld = Open("STRAY" + std::to_string(stray) + ".VEP");
        ASSERT_NE(ld, nullptr);
        ASSERT_EQ(f->enter(ld), kP);
        // The stray bytes come first in the body here: skip them.
        char skip[3];
        ASSERT_EQ(f->readBytes(ld, skip, s32(stray)), s32(stray));
        EXPECT_EQ(f->enter(ld), kA);
        f->exit(ld);
        EXPECT_EQ(f->enter(ld), 0u);
        // The depth is unchanged after the 0, so the next exit closes the parent and kB can be
        // entered behind it.
        EXPECT_EQ(ld->top, 0);
        f->exit(ld);
        EXPECT_EQ(f->enter(ld), kB);
    }
    // And stray bytes after the last sub-chunk: the id read yields nothing.
    std::vector<u8> bytes = PkgSerialize({Raw(kP, {}, {Raw(kA, {}), Raw(0, {})})});
    // The zero-id chunk's 8 bytes: keep 3 of them inside the parent.
    bytes.resize(bytes.size() - 5);
    // Offset 4 is the parent's length field. It becomes 19 - 8 = 11, that is 8 for the kA header
    // and 3 stray bytes, too few for a 4-byte id.
    pkgtool::PkgPatchU32(bytes, 4, u32(bytes.size() - 8));
    Put("TAIL.VEP", bytes);
    Mount();
    st_VEPLOADDATA* ld = Open("TAIL.VEP");
    ASSERT_NE(ld, nullptr);
    ASSERT_EQ(f->enter(ld), kP);
    EXPECT_EQ(f->enter(ld), kA);
    f->exit(ld);
    EXPECT_EQ(ld->stk[0].blk_remain, 3);
    EXPECT_EQ(f->enter(ld), 0u);
}

TEST_F(VeplTest, ReadsAreBoundedByTheInnermostChunk)
{
    std::vector<u8> body = Word(1);
    auto two = Word(2);
    body.insert(body.end(), two.begin(), two.end());
    std::vector<u8> bytes = PkgSerialize({Raw(kP, {}, {Raw(kA, body), Raw(kB, Word(7))})});
    st_VEPLOADDATA* ld = OpenBytes("BOUND.VEP", bytes);
    ASSERT_NE(ld, nullptr);
    s32 v[3] = {};
    // No chunk open: a positive count reads nothing.
    EXPECT_EQ(f->readLongs(ld, v, 1), 0);
    ASSERT_EQ(f->enter(ld), kP);
    ASSERT_EQ(f->enter(ld), kA);
    // The result counts items, not bytes: the chunk holds 8 bytes, so three longs are asked for
    // and two delivered.
    EXPECT_EQ(f->readLongs(ld, v, 3), 2);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(ld->stk[1].blk_remain, 0);
    // With nothing left in the chunk a negative count gives 0 as well, not an error value.
    EXPECT_EQ(f->readLongs(ld, v, -3), 0);
    f->exit(ld);
    ASSERT_EQ(f->enter(ld), kB);
    // The 4 bytes of kB hold two shorts, fewer than the five allowed. The array of three longs has
    // room for six.
    EXPECT_EQ(f->readShorts(ld, reinterpret_cast<s16*>(v), -5), 2) << "negative: at most |cnt|";
    f->exit(ld);
    EXPECT_EQ(f->enter(ld), 0u);
}

TEST_F(VeplTest, EightChunksNestAndANinthIsRefused)
{
    PkgChunk c = Raw(kA, Word(42));
    // Eight kP chunks around one kA make nine levels, one more than the reader can hold open.
    for (int i = 0; i < 8; i++)
    {
        c = Raw(kP, {}, {c});
    }
    st_VEPLOADDATA* ld = OpenBytes("DEEP.VEP", PkgSerialize({c}));
    ASSERT_NE(ld, nullptr);
    for (int i = 0; i < 8; i++)
    {
        ASSERT_EQ(f->enter(ld), kP) << i;
    }
    // The depth is a zero-based index, -1 with nothing open, so eight open chunks give 7. The
    // refused ninth must leave it there, or the exits below would not pair up.
    EXPECT_EQ(ld->top, MAX_OPENBLK - 1);
    EXPECT_EQ(f->enter(ld), 0u);
    EXPECT_EQ(ld->top, MAX_OPENBLK - 1);
    for (int i = 0; i < 8; i++)
    {
        f->exit(ld);
    }
    EXPECT_EQ(ld->top, -1);
    // Leaving the outermost chunk lands at the end of the file, 8 * 8 + 12 = 76 bytes, although kA
    // was never entered.
    EXPECT_EQ(ld->pos, s32(PkgSerialize({c}).size()));
}

TEST_F(VeplTest, ChunksThatDoNotFitWhereTheyAreAreNotEntered)
{
    struct Case
    {
        const char* name;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<u8> b = PkgSerialize({Raw(kP, {}, {Raw(kA, Word(1))})});
        // Offset 12 is the child's length field: 8 bytes of parent header and 4 of child id come
        // before it. The child then claims 100 bytes where its parent has 4 left.
        pkgtool::PkgPatchU32(b, 12, 100); // child longer than its parent
        cases.push_back({"CHILD.VEP", b});
    }
    {
        std::vector<u8> b = PkgSerialize({Raw(kP, {}, {Raw(kA, Word(1))})});
        // Read as a signed value this is -16, which a check against the upper bound alone would
        // let through.
        pkgtool::PkgPatchU32(b, 12, 0xFFFFFFF0u); // negative length
        cases.push_back({"NEG.VEP", b});
    }
    {
        std::vector<u8> b = PkgSerialize({Raw(kP, Word(1))});
        pkgtool::PkgPatchU32(b, 4, 0x7FFFFFFF); // longer than the file
        cases.push_back({"HUGE.VEP", b});
    }
    for (const Case& c : cases)
    {
        Put(c.name, c.bytes);
    }
    Mount();
    for (size_t i = 0; i < cases.size(); i++)
    {
        SCOPED_TRACE(cases[i].name);
        st_VEPLOADDATA* ld = Open(cases[i].name);
        ASSERT_NE(ld, nullptr);
        // The first two files have a sound parent with a bad child, so the parent opens and the
        // depth stays 0. In the third the outermost chunk itself is bad and nothing opens.
        if (i < 2)
        {
            ASSERT_EQ(f->enter(ld), kP);
            EXPECT_EQ(f->enter(ld), 0u);
            EXPECT_EQ(ld->top, 0);
            f->exit(ld);
        }
        else
        {
            EXPECT_EQ(f->enter(ld), 0u);
            EXPECT_EQ(ld->top, -1);
        }
        EXPECT_EQ(f->enter(ld), 0u);
    }
}

TEST_F(VeplTest, AZeroIdEndsTheListWithoutOpeningAChunk)
{
    // The kB inside the parent lies behind the zero id and is empty, while the outer kB carries 9.
    // Reading 9 at the end shows that the reader skipped the inner one.
    std::vector<u8> bytes = PkgSerialize({Raw(kP, {}, {Raw(kA, {}), Raw(0, {}), Raw(kB, {})}), Raw(kB, Word(9))});
    st_VEPLOADDATA* ld = OpenBytes("ZERO.VEP", bytes);
    ASSERT_NE(ld, nullptr);
    ASSERT_EQ(f->enter(ld), kP);
    ASSERT_EQ(f->enter(ld), kA);
    f->exit(ld);
    EXPECT_EQ(f->enter(ld), 0u);
    EXPECT_EQ(ld->top, 0);
    f->exit(ld); // leaves the parent, not a phantom chunk
    EXPECT_EQ(ld->top, -1);
    ASSERT_EQ(f->enter(ld), kB);
    s32 v = 0;
    EXPECT_EQ(f->readLongs(ld, &v, 1), 1);
    EXPECT_EQ(v, 9);
}

TEST_F(VeplTest, StringsArePaddedToEvenLengthsAndBoundedByTheBufferAndTheChunk)
{
    std::vector<u8> body;
    // Each string is stored with its terminator and then padded to an even length: 3 + 1 = 4, and
    // 4 + 1 = 5 padded to 6. That puts the positions below at 12 and 18.
    PkgPutString(body, "abc");  // 4 bytes
    PkgPutString(body, "abcd"); // 6 bytes
    ASSERT_EQ(body.size(), 10u);
    PkgPutString(body, std::string(40, 'x'));
    PkgPutU32(body, 0x11223344);
    std::vector<u8> unterminated = {'A', 'B', 'C', 'D', 'E'};
    std::vector<u8> bytes = PkgSerialize({Raw(kA, body), Raw(kB, unterminated), Raw(kA, Word(5))});
    st_VEPLOADDATA* ld = OpenBytes("STR.VEP", bytes);
    ASSERT_NE(ld, nullptr);
    ASSERT_EQ(f->enter(ld), kA);
    char s[64];
    EXPECT_EQ(f->readString(ld, s, sizeof(s)), 3);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(ld->pos, 8 + 4);
    EXPECT_EQ(f->readString(ld, s, sizeof(s)), 4);
    EXPECT_STREQ(s, "abcd");
    EXPECT_EQ(ld->pos, 8 + 10);
    char small[8];
    // The fill is not zero, so the string comparison passes only if the call writes the terminator
    // itself.
    std::memset(small, 0x55, sizeof(small));
    // Eight bytes hold 7 characters and the terminator, and the result counts what was stored. The
    // rest of the 40 characters is still consumed, otherwise the long behind them would be
    // misread.
    EXPECT_EQ(f->readString(ld, small, sizeof(small)), 7);
    EXPECT_STREQ(small, "xxxxxxx");
    s32 v = 0;
    EXPECT_EQ(f->readLongs(ld, &v, 1), 1);
    EXPECT_EQ(u32(v), 0x11223344u) << "the whole string was consumed";
    f->exit(ld);

    ASSERT_EQ(f->enter(ld), kB);
    // The letters are still copied and terminated when the result is -1. The pad byte behind the
    // odd body is not taken for the end of the string.
    EXPECT_EQ(f->readString(ld, s, sizeof(s)), -1) << "no terminator before the chunk ends";
    EXPECT_STREQ(s, "ABCDE");
    EXPECT_EQ(ld->stk[0].blk_remain, 0);
    f->exit(ld);
    ASSERT_EQ(f->enter(ld), kA);
    EXPECT_EQ(f->readLongs(ld, &v, 1), 1);
    EXPECT_EQ(v, 5);
}

TEST_F(VeplTest, BypassReadsAtAbsolutePositionsDirectlyOrAsOneQueuedRead)
{
    // Layout: kA header at 0, its word at 8, kB header at 12, its 200 pattern bytes from 20 to
    // 219.
    std::vector<u8> bytes = PkgSerialize({Raw(kA, Word(0xA1A2A3A4)), Raw(kB, Pattern(200))});
    st_VEPLOADDATA* ld = OpenBytes("BYP.VEP", bytes);
    ASSERT_NE(ld, nullptr);
    ASSERT_EQ(f->enter(ld), kA);

    // Misuse outside bypass.
    EXPECT_EQ(f->pollRead(ld), VEP_RDSTAT_NOBYPASS);
    EXPECT_EQ(f->setBypass(ld, 0, 0), 0);

    ASSERT_EQ(f->setBypass(ld, 1, 0), 1);
    EXPECT_EQ(f->setBypass(ld, 1, 0), 0);
    // The position at the switch, just behind the kA header, is kept so that block mode can resume
    // there.
    EXPECT_EQ(ld->bypass_recover, 8);
    EXPECT_EQ(f->enter(ld), 0u);
    EXPECT_EQ(f->pollRead(ld), VEP_RDSTAT_NOASYNC);
    // Spot 30 is 10 bytes into the pattern, hence p[10] to p[13] below, with the most significant
    // byte first.
    f->setSpot(ld, 20 + 10);
    s32 v = 0;
    EXPECT_EQ(f->readLongs(ld, &v, 1), 1);
    const std::vector<u8> p = Pattern(200);
    EXPECT_EQ(u32(v), (u32(p[10]) << 24) | (u32(p[11]) << 16) | (u32(p[12]) << 8) | p[13]);
    EXPECT_EQ(ld->pos, 30) << "a bypass read does not move the position";

    // Back to block mode where it was.
    ASSERT_EQ(f->setBypass(ld, 0, 0), 1);
    EXPECT_EQ(ld->bypass_recover, -1);
    // The word of kA is still unread, so getting it here shows that both the position and the
    // chunk's remaining count came through the bypass unchanged.
    EXPECT_EQ(f->readLongs(ld, &v, 1), 1);
    EXPECT_EQ(u32(v), 0xA1A2A3A4u);
    f->exit(ld);

    // Asynchronous: one queued read, polled to completion.
    ASSERT_EQ(f->setBypass(ld, 1, 1), 1);
    f->setSpot(ld, 20);
    alignas(32) static char layer[2048];
    std::memset(layer, 0, sizeof(layer));
    EXPECT_EQ(f->readBytes(ld, layer, 2048), 1) << "queued";
    alignas(32) static char second[32];
    EXPECT_EQ(f->readBytes(ld, second, 32), 0) << "one read at a time";
    en_READ_ASYNC_STATUS s = VEP_RDSTAT_INPROG;
    // The bound ends the wait if the read never completes, and the status check below then fails.
    for (int i = 0; i < 100000 && s == VEP_RDSTAT_INPROG; i++)
    {
        Tick();
        s = f->pollRead(ld);
    }
    EXPECT_EQ(s, VEP_RDSTAT_SUCCESS);
    // The read asks for 2048 bytes, but only 200 follow position 20 in the file, so just those are
    // compared.
    EXPECT_EQ(std::memcmp(layer, p.data(), 200), 0);
    // Asking again: nothing is queued any more, which counts as a failure.
    EXPECT_EQ(f->pollRead(ld), VEP_RDSTAT_FAILED);
}

TEST_F(VeplTest, EightPackagesOpenAtOnce)
{
    Put("ONE.VEP", PkgSerialize({Raw(kA, {})}));
    Mount();
    // The failed open uses up no instance, as the next reader still gets lock id 0.
    EXPECT_EQ(Open("NONE.VEP"), nullptr);
    for (int i = 0; i < VEPL_MAX_INSTANCES; i++)
    {
        st_VEPLOADDATA* ld = Open("ONE.VEP");
        ASSERT_NE(ld, nullptr);
        EXPECT_EQ(ld->lockid, i);
        EXPECT_EQ(ld->top, -1);
        EXPECT_EQ(ld->asyn_stat, VEP_RDSTAT_NONE);
    }
    // Calls create directly, with every instance in use, and expects a null result.
    EXPECT_EQ(f->create("ONE.VEP", nullptr, 0, 0), nullptr);
    f->destroy(open[5]);
    // Index 5 in the list matches lock id 5 because the readers were opened in order. The freed
    // instance is the only one available, so the next open must get 5 again.
    open.erase(open.begin() + 5);
    st_VEPLOADDATA* ld = Open("ONE.VEP");
    ASSERT_NE(ld, nullptr);
    EXPECT_EQ(ld->lockid, 5);
    f->destroy(nullptr);
}
} // namespace
