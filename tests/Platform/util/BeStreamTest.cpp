/*
 * Checks that BeWriter and BeReader agree on one big-endian layout and on where they stop. The
 * first test writes fields and reads them back in the same order, as the bytes carry no type
 * marks. The others push reads, text and writes past their limits and check what is left behind.
 */
#include "BeReader.h"
#include "BeWriter.h"
#include "xTypes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BeStream, RoundTripsEveryFieldKind)
{
    u8 buf[64];
    BeWriter w(buf, sizeof(buf));
    w.u8v(0xAB);
    w.u16v(0x1234);
    w.u32v(0xDEADBEEF);
    w.s16v(-2);
    w.s32v(-100000);
    w.f32v(-2.5f);
    w.fourcc(xFourCC("SND"));
    w.text("abc", 6);
    w.cstr("hello");
    ASSERT_TRUE(w.ok());
    // Fields are packed without padding, 33 bytes here; the six before the four-character code
    // take 1+2+4+2+4+4 = 17, hence the offset compared below.
    EXPECT_EQ(w.size(), 1u + 2 + 4 + 2 + 4 + 4 + 4 + 6 + 6);
    EXPECT_EQ(buf[1], 0x12);
    EXPECT_EQ(buf[2], 0x34);
    EXPECT_EQ(std::memcmp(buf + 17, "SND ", 4), 0);

    BeReader r(buf, w.size());
    EXPECT_EQ(r.readU8(), 0xAB);
    EXPECT_EQ(r.readU16(), 0x1234);
    EXPECT_EQ(r.readU32(), 0xDEADBEEFu);
    EXPECT_EQ(r.readS16(), -2);
    EXPECT_EQ(r.readS32(), -100000);
    EXPECT_EQ(r.readF32(), -2.5f);
    EXPECT_EQ(r.readU32(), 0x534E4420u);
    char t[8];
    EXPECT_TRUE(r.text(t, sizeof(t), 6));
    EXPECT_STREQ(t, "abc");
    const char* s = nullptr;
    std::size_t len = 0;
    EXPECT_TRUE(r.cstr(s, &len));
    EXPECT_STREQ(s, "hello");
    EXPECT_EQ(len, 5u);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_TRUE(r.ok());
}

TEST(BeStream, ReaderRefusesToReadPastTheEndAndStaysFailed)
{
    const u8 data[] = {1, 2, 3};
    BeReader r(data, sizeof(data));
    // Starts nonzero so that the check for 0 proves a failed read clears its output.
    u32 v = 7;
    EXPECT_FALSE(r.u32v(v));
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(r.pos(), 0u);
    EXPECT_FALSE(r.ok());
    u8 b = 9;
    EXPECT_FALSE(r.u8v(b)) << "failure is sticky";

    BeReader r2(data, sizeof(data));
    EXPECT_FALSE(r2.skip(4));
    BeReader r3(data, sizeof(data));
    EXPECT_FALSE(r3.seek(4));
    BeReader r4(data, sizeof(data));
    // Seeking to the size itself is allowed; only the read after it fails.
    EXPECT_TRUE(r4.seek(3));
    EXPECT_EQ(r4.remaining(), 0u);
    EXPECT_EQ(r4.readU8(), 0);
    EXPECT_FALSE(r4.ok());
}

TEST(BeStream, UnterminatedTextAndOversizedSubReaderAreRefused)
{
    const u8 data[] = {'a', 'b', 'c'};
    BeReader r(data, sizeof(data));
    const char* s = nullptr;
    EXPECT_FALSE(r.cstr(s));
    // A failed read still yields an empty string, not null.
    EXPECT_STREQ(s, "");

    BeReader r2(data, sizeof(data));
    BeReader sub = r2.sub(2);
    EXPECT_TRUE(sub.ok());
    EXPECT_EQ(sub.size(), 2u);
    EXPECT_EQ(r2.pos(), 2u);
    // One byte is left of three, so asking for two fails both the new reader and its parent.
    BeReader bad = r2.sub(2);
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(r2.ok());

    BeReader empty(nullptr, 10);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_FALSE(empty.cstr(s));
}

TEST(BeStream, TextFieldIsCutToCapacityAndTerminated)
{
    const u8 data[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    BeReader r(data, sizeof(data));
    char t[4];
    // All six bytes are consumed though only three fit before the terminator.
    EXPECT_TRUE(r.text(t, sizeof(t), 6));
    EXPECT_STREQ(t, "abc");
    EXPECT_EQ(r.pos(), 6u);
}

TEST(BeStream, WriterRefusesOverflowAndCountsWithoutBuffer)
{
    u8 buf[5] = {};
    BeWriter w(buf, sizeof(buf));
    EXPECT_TRUE(w.u32v(1));
    // Four of five bytes are used; two more would need six.
    EXPECT_FALSE(w.u16v(2));
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(buf[4], 0) << "a refused write writes nothing";

    BeWriter count;
    count.u32v(1);
    count.cstr("ab");
    // 4 + 3 = 7 bytes, rounded up to 8.
    count.align(8);
    EXPECT_TRUE(count.ok());
    EXPECT_EQ(count.size(), 8u);

    u8 buf2[8] = {};
    BeWriter p(buf2, sizeof(buf2));
    p.u32v(0);
    p.u32v(0);
    EXPECT_TRUE(p.patchU32(4, 0x01020304));
    EXPECT_EQ(buf2[7], 4);
    // Bytes 6 to 9 would run past the eight written.
    EXPECT_FALSE(p.patchU32(6, 1));
}
