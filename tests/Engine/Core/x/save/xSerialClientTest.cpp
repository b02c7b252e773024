// The serializer's clients: sandboxes bound by id tag, the stream's bit
// order, overruns, the traverse order and the wipe.

#include "SerialFixture.h"
#include "xSerial.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SerialClientTest : ::testing::Test
{
    SerialLevel serial;

    void SetUp() override { ASSERT_EQ(serial.Start(), 1); }
    void TearDown() override { serial.Stop(); }
};

TEST_F(SerialClientTest, ValuesComeBackInWriteOrderAcrossCursors)
{
    {
        xSerial s;
        s.setClient(xFourCC("TST1"));
        s.Write_b1(5); // bit 0 only
        s.Write((u8)0xA5);
        s.Write((s16)-2);
        s.Write((s32)-123456);
        s.Write(0xDEADBEEFu);
        s.Write(1.5f);
        EXPECT_EQ(s.DBCurTally(), 1 + 8 + 16 + 32 + 32 + 32);
    }
    xSerial s;
    s.setClient(xFourCC("TST1"));
    s32 b = 7;
    u8 c = 0;
    s16 h = 0;
    s32 i = 0;
    u32 u = 0;
    f32 f = 0.0f;
    s.Read_b1(&b);
    s.Read(&c);
    s.Read(&h);
    s.Read(&i);
    s.Read(&u);
    s.Read(&f);
    EXPECT_EQ(b, 7); // only bit 0 is read into the target
    EXPECT_EQ(c, 0xA5);
    EXPECT_EQ(h, -2);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(u, 0xDEADBEEFu);
    EXPECT_EQ(f, 1.5f);
}

TEST_F(SerialClientTest, ByteOrderInsideTheSandboxWord)
{
    xSerial s;
    s.setClient(xFourCC("TST2"));
    s.Write((s16)0x1234);
    // Most significant byte first, each byte from bit 0 up.
    EXPECT_EQ((u32)XSER_get_client(xFourCC("TST2"))->membuf[0], 0x3412u);
}

TEST_F(SerialClientTest, APlayersSandboxHoldsExactly328Bytes)
{
    xSerial s;
    s.setClient(xFourCC("PLYR"));
    for (s32 i = 0; i < 328 * 8 + 10; i++)
    {
        s.Write_b1(1);
    }
    EXPECT_EQ(s.DBCurTally(), 328 * 8);
    EXPECT_EQ(s.warned, 1);
    EXPECT_EQ(XSER_get_client(xFourCC("PLYR"))->watermark, 328 * 8);

    // Reading past the end gives 0 bits; rebinding rewinds and clears the
    // warning.
    xSerial r;
    r.setClient(xFourCC("PLYR"));
    for (s32 i = 0; i < 328 * 8; i++)
    {
        s32 bit = 0;
        r.Read_b1(&bit);
        ASSERT_EQ(bit, 1);
    }
    s32 past = 1;
    r.Read_b1(&past);
    EXPECT_EQ(past, 0);
    r.setClient(xFourCC("PLYR"));
    EXPECT_EQ(r.warned, 0);
    EXPECT_EQ(r.DBCurTally(), 0);
}

TEST_F(SerialClientTest, WipeZeroesButKeepsTheClaim)
{
    xSerial s;
    s.setClient(xFourCC("TST3"));
    s.Write(0xFFFFFFFFu);
    st_SERIAL_CLIENTINFO* before = XSER_get_client(xFourCC("TST3"));
    xSerialWipeMainBuffer();
    EXPECT_EQ(XSER_get_client(xFourCC("TST3")), before);
    xSerial r;
    r.setClient(xFourCC("TST3"));
    u32 v = 1;
    r.Read(&v);
    EXPECT_EQ(v, 0u);
}

TEST_F(SerialClientTest, TraverseVisitsInAscendingTagOrderAndStopsOnZero)
{
    xSerial a;
    a.setClient(xFourCC("CNTR"));
    static std::vector<u32> seen;
    seen.clear();
    xSerialTraverse([](u32 tag, xSerial* s) -> s32 {
        seen.push_back(tag);
        EXPECT_EQ(s->idtag, tag);
        return 1;
    });
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 1; i < seen.size(); i++)
    {
        EXPECT_LT(seen[i - 1], seen[i]);
    }
    seen.clear();
    xSerialTraverse([](u32 tag, xSerial*) -> s32 {
        seen.push_back(tag);
        return 0;
    });
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SerialClientTest, StartupIsCounted)
{
    // The fixture started once already.
    EXPECT_EQ(xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo), 2);
    EXPECT_EQ(xSerialShutdown(), 1);
}
} // namespace

namespace
{
TEST_F(SerialClientTest, BitMembersChangeOnlyTheirBits)
{
    {
        xSerial s;
        s.setClient(xFourCC("TSB1"));
        EXPECT_EQ(s.Write_b1(5), 1);     // a single 1
        EXPECT_EQ(s.Write_b2(0xFEu), 2); // bits 0 and 1 of 0xFE: 0, 1
        u32 three[1] = {0x2Du};          // 13 bits of 0x2D, bit 0 first
        EXPECT_EQ(s.Write(reinterpret_cast<char*>(three), 4, -13), 13);
        EXPECT_EQ(s.DBCurTally(), 16);
    }
    EXPECT_EQ((u32)XSER_get_client(xFourCC("TSB1"))->membuf[0], 0x1u | (0x2u << 1) | (0x2Du << 3));
    xSerial r;
    r.setClient(xFourCC("TSB1"));
    s32 neg = -16;
    r.Read_b1(&neg);
    EXPECT_EQ(neg, -15);
    u32 two = 0xFFFFFFF0u;
    r.Read_b2(&two);
    EXPECT_EQ(two, 0xFFFFFFF2u);
    u32 bits = 0xFFFF0000u; // bits above the 13 read stay
    EXPECT_EQ(r.Read(reinterpret_cast<char*>(&bits), 4, -13), 13);
    EXPECT_EQ(bits, 0xFFFF002Du);
    u32 one = 0;
    r.setClient(xFourCC("TSB1"));
    r.Read_b1(&one);
    EXPECT_EQ(one, 1u);
}

TEST_F(SerialClientTest, ElementArraysGoMostSignificantByteFirst)
{
    const s16 shorts[2] = {0x1234, -2};
    const s32 ints[2] = {0x01020304, -7};
    {
        xSerial s;
        s.setClient(xFourCC("TSB2"));
        EXPECT_EQ(s.Write((char*)shorts, 2, 2), 32);
        EXPECT_EQ(s.Write((char*)ints, 4, 2), 64);
        char none = 0;
        EXPECT_EQ(s.Write(&none, 1, 0), 0);
        EXPECT_EQ(s.DBCurTally(), 96);
    }
    // The same bits as the typed members give.
    EXPECT_EQ((u32)XSER_get_client(xFourCC("TSB2"))->membuf[0] & 0xFFFFu, 0x3412u);
    xSerial r;
    r.setClient(xFourCC("TSB2"));
    s16 h[2] = {};
    s32 i[2] = {};
    EXPECT_EQ(r.Read((char*)h, 2, 2), 32);
    EXPECT_EQ(r.Read((char*)i, 4, 2), 64);
    char none = 0;
    EXPECT_EQ(r.Read(&none, 1, 0), 0);
    EXPECT_EQ(r.DBCurTally(), 96);
    EXPECT_EQ(h[0], 0x1234);
    EXPECT_EQ(h[1], -2);
    EXPECT_EQ(i[0], 0x01020304);
    EXPECT_EQ(i[1], -7);
}
} // namespace

namespace
{
// The serializer's memory belongs to the heap level it was started in.
TEST(SerialHeapTest, SandboxesComeFromTheActiveHeapLevel)
{
    SerialMemoryUp();
    const s32 level = xMemPushBase();
    const xHeapState before = gxHeap[gActiveHeap].state[gxHeap[gActiveHeap].state_idx];
#ifdef X_DEBUG
    const u32 tagged = xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Serializer);
#endif
    ASSERT_EQ(xSerialStartup(3, g_xser_sizeinfo), 1);
    const xHeapState& after = gxHeap[gActiveHeap].state[gxHeap[gActiveHeap].state_idx];
    // "PLYR" and two default sandboxes, the records and the claimed list.
    const u32 sandboxes = 328 + 2 * k_XSER_DEFAULT_SANDBOX_BYTES;
    EXPECT_GE(after.used - before.used, sandboxes + 3 * sizeof(st_SERIAL_CLIENTINFO));
#ifdef X_DEBUG
    EXPECT_GE(xMemMgrGetTotalMemUsageByTag(eMemMgrTag_Serializer) - tagged, sandboxes);
#endif
    st_SERIAL_CLIENTINFO* plyr = XSER_get_client(xFourCC("PLYR"));
    ASSERT_NE(plyr, nullptr);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(plyr->membuf);
    EXPECT_GE(at, before.curr);
    EXPECT_LT(at, after.curr);
    EXPECT_NE(XSER_get_client(xFourCC("AAAA")), nullptr);
    EXPECT_NE(XSER_get_client(xFourCC("BBBB")), nullptr);
    EXPECT_EQ(XSER_get_client(xFourCC("CCCC")), nullptr); // three records only

    // The last shutdown forgets the sandboxes; the next start builds anew.
    EXPECT_EQ(xSerialShutdown(), 0);
    EXPECT_EQ(XSER_get_client(xFourCC("PLYR")), nullptr);
    ASSERT_EQ(xSerialStartup(3, g_xser_sizeinfo), 1);
    EXPECT_EQ(XSER_get_client(xFourCC("AAAA"))->actsize, k_XSER_DEFAULT_SANDBOX_BYTES);

    // Popping the level under a started serializer stops it instead of
    // leaving it on memory the heap hands out again.
    xMemPopBase(level);
    EXPECT_EQ(XSER_get_client(xFourCC("PLYR")), nullptr);
    xSerialWipeMainBuffer(); // no sandboxes: nothing to wipe
    xSerial s;
    s.setClient(xFourCC("PLYR"));
    EXPECT_EQ(s.Write_b1(1), 1); // dropped, no sandbox
    const s32 again = xMemPushBase();
    EXPECT_EQ(xSerialStartup(3, g_xser_sizeinfo), 1);
    EXPECT_EQ(xSerialShutdown(), 0);
    xMemPopBase(again);
}

TEST(SerialHeapTest, NoHeapNoSandboxes)
{
    SerialMemoryUp();
    const u32 flags = gxHeap[gActiveHeap].flags;
    gxHeap[gActiveHeap].flags &= ~u32(eMemActive);
    EXPECT_EQ(xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo), 0);
    gxHeap[gActiveHeap].flags = flags;
    EXPECT_EQ(XSER_get_client(xFourCC("PLYR")), nullptr);
    // A start once the heap is there builds as usual.
    const s32 level = xMemPushBase();
    EXPECT_EQ(xSerialStartup(k_XSER_MAX_CLIENTS, g_xser_sizeinfo), 1);
    EXPECT_NE(XSER_get_client(xFourCC("PLYR")), nullptr);
    EXPECT_EQ(xSerialShutdown(), 0);
    xMemPopBase(level);
}
} // namespace
