// Buffered file loader: bounded reads, buffer use, sticky errors, the one
// asynchronous slot.

#include "PkgDiscFixture.h"
#include "xbinio.h"

#include <bit>
#include <cstring>

namespace
{
// Gives each test a mounted disc with three small files, and keeps track of the loaders a test
// opens so that none outlives it.
struct BinioTest : PkgDiscTest
{
    // The buffer lent to loaders through setDoubleBuf. Its 64 bytes set the window size that the
    // buffering test counts on. As a member it is still there when TearDown destroys the loaders.
    alignas(64) char dbl[64];
    std::vector<st_FILELOADINFO*> open;

    void SetUp() override
    {
        PkgDiscTest::SetUp();
        Put("P256.BIN", Pattern(256));
        // Bytes 8 to 11 are the big-endian float 1.0, and bytes 12 to 19 the big-endian double
        // nearest to pi. The first eight are distinct, so a wrong byte order shows.
        std::vector<u8> be = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x3F, 0x80,
                              0x00, 0x00, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18};
        Put("VALUES.BIN", be);
        Put("SIXTEEN.BIN", Pattern(16));
        Mount();
    }
    void TearDown() override
    {
        // Loaders are destroyed before the base fixture takes down what they were opened on.
        for (st_FILELOADINFO* f : open)
        {
            f->destroy(f);
        }
        PkgDiscTest::TearDown();
    }
    // A failed open returns null and is not recorded, so TearDown never calls through a null
    // pointer.
    st_FILELOADINFO* Create(const char* name)
    {
        st_FILELOADINFO* f = xBinioLoadCreate(name, 0);
        if (f)
        {
            open.push_back(f);
        }
        return f;
    }
    void Destroy(st_FILELOADINFO* f)
    {
        // Taken off the list first, so TearDown does not destroy the same loader again.
        std::erase(open, f);
        f->destroy(f);
    }
    // Ticks and polls until the read leaves the in-progress state. The final status is handed out
    // once, so callers must use the value returned here; asking again gives NOOP. If the limit
    // runs out, BINIO_ASYNC_INPROG comes back and the caller's check fails.
    static en_BIO_ASYNC_ERRCODES WaitAsync(st_FILELOADINFO* f)
    {
        en_BIO_ASYNC_ERRCODES s = BINIO_ASYNC_INPROG;
        for (int i = 0; i < 100000 && s == BINIO_ASYNC_INPROG; i++)
        {
            Tick();
            s = f->asyncReadStatus(f);
        }
        return s;
    }
};

TEST_F(BinioTest, ReadsAreLimitedToTheBytesThatRemain)
{
    st_FILELOADINFO* f = Create("SIXTEEN.BIN");
    ASSERT_NE(f, nullptr);
    f->setDoubleBuf(f, dbl, sizeof(dbl));
    EXPECT_EQ(f->filesize, 16);
    ASSERT_EQ(f->skipBytes(f, 4), 1);
    s32 longs[10] = {};
    // After the skip 12 of 16 bytes remain, so a request for 10 longs yields 3. The result counts
    // elements, not bytes.
    EXPECT_EQ(f->readMLongs(f, longs, 10), 3);
    const std::vector<u8> p = Pattern(16);
    EXPECT_EQ(u32(longs[0]), (u32(p[4]) << 24) | (u32(p[5]) << 16) | (u32(p[6]) << 8) | p[7]);
    EXPECT_EQ(f->readMLongs(f, longs, 10), 0);
    EXPECT_EQ(f->readBytes(f, reinterpret_cast<char*>(longs), 1), 0);
    EXPECT_EQ(f->error, FIOERR_NONE) << "running out is not an error";
    EXPECT_EQ(f->remain, 0);
    EXPECT_EQ(f->position, 16);
    // A skip past the end stops at the end; a seek past it is limited.
    EXPECT_EQ(f->seekSpot(f, 1000), 1);
    EXPECT_EQ(f->position, 16);
    EXPECT_EQ(f->seekSpot(f, 2), 1);
    EXPECT_EQ(f->skipBytes(f, 1000), 1);
    EXPECT_EQ(f->position, 16);
    EXPECT_EQ(f->remain, 0);
}

TEST_F(BinioTest, BothByteOrdersDecodeToHostValues)
{
    st_FILELOADINFO* f = Create("VALUES.BIN");
    ASSERT_NE(f, nullptr);
    f->setDoubleBuf(f, dbl, sizeof(dbl));
    s16 shorts[2];
    ASSERT_EQ(f->readMShorts(f, shorts, 2), 2);
    EXPECT_EQ(u16(shorts[0]), 0x1234);
    EXPECT_EQ(u16(shorts[1]), 0x5678);
    ASSERT_EQ(f->seekSpot(f, 0), 1);
    s32 l;
    ASSERT_EQ(f->readILongs(f, &l, 1), 1);
    EXPECT_EQ(u32(l), 0x78563412u);
    // The float at 8 ends at 12, exactly where the double starts, so the next read needs no seek.
    ASSERT_EQ(f->seekSpot(f, 8), 1);
    f32 fl;
    ASSERT_EQ(f->readMFloats(f, &fl, 1), 1);
    EXPECT_EQ(fl, 1.0f);
    f64 d;
    ASSERT_EQ(f->readMDoubles(f, &d, 1), 1);
    EXPECT_DOUBLE_EQ(d, 3.141592653589793);
    ASSERT_EQ(f->seekSpot(f, 12), 1);
    ASSERT_EQ(f->readIDoubles(f, &d, 1), 1);
    // Read in the wrong order on purpose, the double has no useful value, so its bits are
    // compared: the eight bytes reversed.
    EXPECT_EQ(std::bit_cast<u64>(d), 0x182D4454FB210940ull);
}

TEST_F(BinioTest, SmallReadsComeFromTheBufferAndLargeOnesGoDirect)
{
    st_FILELOADINFO* f = Create("P256.BIN");
    ASSERT_NE(f, nullptr);
    // A known filler, so that any write to the buffer by the direct read would show.
    std::memset(dbl, 0xCC, sizeof(dbl));
    f->setDoubleBuf(f, dbl, sizeof(dbl));
    const std::vector<u8> p = Pattern(256);

    // 100 bytes do not fit the 64-byte buffer: read straight, buffer untouched.
    alignas(32) char big[128];
    ASSERT_EQ(f->readBytes(f, big, 100), 100);
    EXPECT_EQ(std::memcmp(big, p.data(), 100), 0);
    for (char c : dbl)
    {
        ASSERT_EQ(u8(c), 0xCC);
    }

    // The next small read fills the window of 64 bytes that holds it.
    PlatformTest_DVDClearTransfers();
    char b[4];
    ASSERT_EQ(f->readBytes(f, b, 4), 4);
    EXPECT_EQ(std::memcmp(b, p.data() + 100, 4), 0);
    // The position is 100, and windows start at multiples of 64, so bytes 64 to 127 are loaded,
    // not bytes from 100 on.
    EXPECT_EQ(std::memcmp(dbl, p.data() + 64, 64), 0);
    const size_t afterFill = PlatformTest_DVDTransfers().size();
    EXPECT_GT(afterFill, 0u);
    // More reads inside the window cost no transfers; crossing it refills.
    for (int i = 0; i < 5; i++)
    {
        // The first small read ended at 104; these five go on to 124, still inside the window.
        ASSERT_EQ(f->readBytes(f, b, 4), 4);
    }
    EXPECT_EQ(PlatformTest_DVDTransfers().size(), afterFill);
    ASSERT_EQ(f->readBytes(f, b, 4), 4); // bytes 124..127
    ASSERT_EQ(f->readBytes(f, b, 4), 4); // bytes 128..131: next window
    EXPECT_EQ(std::memcmp(b, p.data() + 128, 4), 0);
    EXPECT_GT(PlatformTest_DVDTransfers().size(), afterFill);

    // A read that spans two windows is copied whole.
    ASSERT_EQ(f->seekSpot(f, 60), 1);
    ASSERT_EQ(f->readBytes(f, b, 4), 4);
    char span[8];
    ASSERT_EQ(f->seekSpot(f, 124), 1);
    // Bytes 124 to 127 lie in one window and 128 to 131 in the next, so the copy has to be put
    // together from two fills.
    ASSERT_EQ(f->readBytes(f, span, 8), 8);
    EXPECT_EQ(std::memcmp(span, p.data() + 124, 8), 0);
}

TEST_F(BinioTest, AReadFailureIsStickyForReadsSkipsAndSeeks)
{
    PlatformTest_DVDFault fault;
    // Only the first 64 bytes of the file fail. The later seek to 128 aims outside that range,
    // which shows that its refusal comes from the remembered error.
    fault.path = "P256.BIN";
    fault.from = 0;
    fault.to = 64;
    fault.result = -2;
    PlatformTest_DVDAddFault(fault);
    st_FILELOADINFO* f = Create("P256.BIN");
    ASSERT_NE(f, nullptr);
    f->setDoubleBuf(f, dbl, sizeof(dbl));
    // Preset to a non-zero pattern, so the zeros checked below must have been written by the read.
    s32 v[2] = {0x11111111, 0x11111111};
    // The count says what was consumed; what never arrived reads as zero.
    EXPECT_EQ(f->readMLongs(f, v, 2), 2);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(f->error, FIOERR_READFAIL);
    EXPECT_EQ(f->readMLongs(f, v, 1), 0);
    EXPECT_EQ(f->skipBytes(f, 4), 0);
    EXPECT_EQ(f->seekSpot(f, 128), 0);
    alignas(32) char buf[64];
    EXPECT_EQ(f->asyncMRead(f, 128, buf, 1, 32), 0);
    // The failed read used up 8 bytes; the refused calls after it did not move the position.
    EXPECT_EQ(f->position, 8);
}

TEST_F(BinioTest, OneAsynchronousReadSystemWide)
{
    st_FILELOADINFO* a = Create("P256.BIN");
    st_FILELOADINFO* b = Create("SIXTEEN.BIN");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->asyncReadStatus(a), BINIO_ASYNC_NOOP);

    alignas(32) char buf[128];
    alignas(32) char other[32];
    std::memset(buf, 0, sizeof(buf));
    // The arguments are file position, target, element size and count: 32 elements of 4 bytes fill
    // the 128-byte buffer exactly.
    ASSERT_EQ(a->asyncMRead(a, 64, buf, 4, 32), 1);
    // A second read is refused, from the owner and from anyone else.
    EXPECT_EQ(a->asyncMRead(a, 0, other, 1, 32), 0);
    EXPECT_EQ(b->asyncIRead(b, 0, other, 1, 16), 0);
    // A loader that does not own the read is told it is in progress.
    EXPECT_EQ(b->asyncReadStatus(b), BINIO_ASYNC_INPROG);
    EXPECT_EQ(a->xtradata->asyn_status, BINIO_ASYNC_INPROG);

    EXPECT_EQ(WaitAsync(a), BINIO_ASYNC_DONE);
    // DONE was given out once by the wait; the loader is idle again.
    EXPECT_EQ(a->asyncReadStatus(a), BINIO_ASYNC_NOOP);

    // The slot is free again, for any loader.
    ASSERT_EQ(b->asyncIRead(b, 0, other, 1, 16), 1);
    EXPECT_EQ(WaitAsync(b), BINIO_ASYNC_DONE);
    EXPECT_EQ(std::memcmp(other, Pattern(16).data(), 16), 0);
}

// An asynchronous read of values gives what a synchronous read of the same
// values gives, in either byte order and for every element size; a read the
// file cuts short decodes only the elements that arrived.
TEST_F(BinioTest, AsynchronousAndSynchronousValueReadsAgree)
{
    struct Case
    {
        const char* what;
        s32 elesize;
        bool big;
        s32 pos;
        // Elements asked for, which may be more than the file still holds.
        s32 cnt;
    };
    const Case cases[] = {
        {"bytes", 1, true, 0, 20},      {"M shorts", 2, true, 2, 8},     {"I shorts", 2, false, 0, 10},
        {"M longs", 4, true, 0, 5},     {"I longs", 4, false, 4, 4},     {"M doubles", 8, true, 4, 2},
        {"I doubles", 8, false, 12, 1}, {"M longs cut", 4, true, 12, 6},
    };
    st_FILELOADINFO* f = Create("VALUES.BIN");
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases)
    {
        alignas(8) char sync[64];
        alignas(8) char async[64];
        // Different fillers keep bytes that neither read wrote from comparing as equal.
        std::memset(sync, 0, sizeof(sync));
        std::memset(async, 0xEE, sizeof(async));
        ASSERT_EQ(f->seekSpot(f, c.pos), 1) << c.what;
        s32 got = 0;
        // Folds size and order into one key: positive for big-endian, negative for little-endian.
        // Little-endian shorts become -2.
        switch (c.elesize * (c.big ? 1 : -1))
        {
        case 1:
            got = f->readBytes(f, sync, c.cnt);
            break;
        case 2:
            got = f->readMShorts(f, (s16*)sync, c.cnt);
            break;
        case -2:
            got = f->readIShorts(f, (s16*)sync, c.cnt);
            break;
        case 4:
            got = f->readMLongs(f, (s32*)sync, c.cnt);
            break;
        case -4:
            got = f->readILongs(f, (s32*)sync, c.cnt);
            break;
        case 8:
            got = f->readMDoubles(f, (f64*)sync, c.cnt);
            break;
        case -8:
            got = f->readIDoubles(f, (f64*)sync, c.cnt);
            break;
        }
        // With nothing read the comparison below would cover zero bytes and pass. This also
        // catches a key the switch does not handle.
        ASSERT_GT(got, 0) << c.what;
        // The asynchronous calls take their own file position, so it does not matter where the
        // synchronous read stopped.
        const s32 queued =
            c.big ? f->asyncMRead(f, c.pos, async, c.elesize, c.cnt) : f->asyncIRead(f, c.pos, async, c.elesize, c.cnt);
        ASSERT_EQ(queued, 1) << c.what;
        ASSERT_EQ(WaitAsync(f), BINIO_ASYNC_DONE) << c.what;
        // Compares only the elements that arrived. For the cut case that is 2 longs, 8 bytes, out
        // of 24 asked for.
        EXPECT_EQ(std::memcmp(sync, async, (size_t)got * (size_t)c.elesize), 0) << c.what;
    }
    // The cut-short read: 2 of the 6 longs arrive.
    u32 v[2];
    // Room for all six longs asked for, although only bytes 12 to 19 of the file exist to fill it.
    alignas(8) char buf[24];
    ASSERT_EQ(f->asyncMRead(f, 12, buf, 4, 6), 1);
    ASSERT_EQ(WaitAsync(f), BINIO_ASYNC_DONE);
    std::memcpy(v, buf, sizeof(v));
    EXPECT_EQ(v[0], 0x400921FBu);
    EXPECT_EQ(v[1], 0x54442D18u);
}

TEST_F(BinioTest, AsynchronousReadsOutsideTheFileOrOfBadSizesAreRefused)
{
    st_FILELOADINFO* a = Create("SIXTEEN.BIN");
    ASSERT_NE(a, nullptr);
    alignas(32) char buf[32];
    EXPECT_EQ(a->asyncMRead(a, -4, buf, 1, 4), 0);
    // The file has 16 bytes, so 17 is past its end.
    EXPECT_EQ(a->asyncMRead(a, 17, buf, 1, 4), 0);
    // Element sizes are 1, 2, 4 or 8; 3 has no byte order to convert.
    EXPECT_EQ(a->asyncMRead(a, 0, buf, 3, 4), 0);
    // 8 times 0x10000000 is 0x80000000, which is negative as a signed 32-bit size and could slip
    // under a limit check.
    EXPECT_EQ(a->asyncMRead(a, 0, buf, 8, 0x10000000), 0);
    EXPECT_EQ(a->asyncMRead(a, 0, nullptr, 1, 4), 0);
    // None of them took the slot.
    EXPECT_EQ(a->asyncReadStatus(a), BINIO_ASYNC_NOOP);
}

TEST_F(BinioTest, AFailedAsynchronousReadReportsFailureOnceAndFreesTheSlot)
{
    PlatformTest_DVDFault fault;
    fault.path = "P256.BIN";
    fault.result = -2;
    PlatformTest_DVDAddFault(fault);
    st_FILELOADINFO* a = Create("P256.BIN");
    ASSERT_NE(a, nullptr);
    alignas(32) char buf[64];
    ASSERT_EQ(a->asyncMRead(a, 0, buf, 1, 64), 1);
    EXPECT_EQ(WaitAsync(a), BINIO_ASYNC_FAIL);
    // The failure is reported once, like a success, and then the slot is free.
    EXPECT_EQ(a->asyncReadStatus(a), BINIO_ASYNC_NOOP);
}

TEST_F(BinioTest, DestroyingTheOwnerGivesTheSlotBack)
{
    st_FILELOADINFO* a = Create("P256.BIN");
    st_FILELOADINFO* b = Create("SIXTEEN.BIN");
    // Static, so the memory is still valid if the transfer goes on after its loader is destroyed.
    alignas(32) static char buf[64];
    ASSERT_EQ(a->asyncMRead(a, 0, buf, 1, 64), 1);
    Destroy(a);
    // Nobody polls the destroyed loader's read; ticking alone must be enough for the slot to come
    // free.
    for (int i = 0; i < 100000; i++)
    {
        Tick();
    }
    alignas(32) char other[32];
    EXPECT_EQ(b->asyncMRead(b, 0, other, 1, 16), 1);
    EXPECT_EQ(WaitAsync(b), BINIO_ASYNC_DONE);
}

TEST_F(BinioTest, EightLoadersAtOnceAndMissingFilesGiveNull)
{
    // The failed open must not use up a place either: the first loader below still gets lockid 0.
    EXPECT_EQ(xBinioLoadCreate("NOSUCH.BIN", 0), nullptr);
    std::vector<st_FILELOADINFO*> all;
    for (int i = 0; i < 8; i++)
    {
        st_FILELOADINFO* f = Create("SIXTEEN.BIN");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lockid, u32(i));
        all.push_back(f);
    }
    // Eight is the limit, so a ninth gets null even though the file exists.
    EXPECT_EQ(xBinioLoadCreate("SIXTEEN.BIN", 0), nullptr);
    Destroy(all[3]);
    st_FILELOADINFO* again = Create("SIXTEEN.BIN");
    ASSERT_NE(again, nullptr);
    // The new loader takes the place that was freed, not a new number.
    EXPECT_EQ(again->lockid, 3u);
}
} // namespace
