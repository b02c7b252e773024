// Auxiliary memory: copies both ways through the request queue, the
// callback before the post returns, and refusal of requests outside ARAM.

#include "AR.h"
#include "PlatformTest_ar.h"
#include "PlatformTest_os.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Each test starts from freshly reset OS and ARAM state, with ARInit and ARQInit already called,
// and then posts requests to the queue. Done records what the queue reports, and the tests compare
// that with the bytes in ARAM and in host buffers.
struct ARTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSReset();
        PlatformTest_ARReset();
        ARInit(nullptr, 0);
        ARQInit();
    }
};

int g_calls = 0;
std::uintptr_t g_lastRequest = 0;
// The globals outlive a test and SetUp leaves them alone, so a test that counts calls must zero
// g_calls first.
void Done(std::uintptr_t request)
{
    g_calls++;
    g_lastRequest = request;
}
} // namespace

TEST_F(ARTest, BaseAndSizeLeaveRoomForTheSoundAreaAndThirtyTwoRecords)
{
    EXPECT_EQ(ARGetBaseAddress(), 0x4000u);
    EXPECT_EQ(ARGetSize(), 16u << 20);
}

TEST_F(ARTest, RoundTripCopiesAndCallsBackBeforeReturning)
{
    std::vector<u8> src(4096), back(4096, 0);
    for (size_t i = 0; i < src.size(); i++)
    {
        // The pattern runs 1, 14, 27 and so on, wrapping at 256, so neither a zero-filled nor a
        // shifted copy compares equal.
        src[i] = u8(i * 13 + 1);
    }
    ARQRequest req;
    g_calls = 0;
    ARQPostRequest(&req, 0x1234, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH, reinterpret_cast<std::uintptr_t>(src.data()),
                   0x10000, 4096, Done);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastRequest, reinterpret_cast<std::uintptr_t>(&req));
    EXPECT_EQ(req.owner, 0x1234u);
    EXPECT_EQ(std::memcmp(PlatformTest_ARBytes() + 0x10000, src.data(), 4096), 0);

    // The same request can be posted again because its callback has already run. Source and
    // destination swap roles: the ARAM offset now comes first.
    ARQPostRequest(&req, 0, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_LOW, 0x10000,
                   reinterpret_cast<std::uintptr_t>(back.data()), 4096, Done);
    EXPECT_EQ(g_calls, 2);
    EXPECT_EQ(back, src);
    EXPECT_EQ(PlatformTest_ARRequestCount(), 2u);
}

TEST_F(ARTest, RequestsReachingPastTheEndAreRefusedWithoutCallback)
{
    std::vector<u8> buf(64, 0xAB);
    ARQRequest req;
    g_calls = 0;
    PlatformTest_OSReportCaptureBegin();
    ARQPostRequest(&req, 0, ARQ_TYPE_MRAM_TO_ARAM, 0, reinterpret_cast<std::uintptr_t>(buf.data()), AR_SIZE - 32, 64,
                   Done);
    // In 32 bits 0xFFFFFFF0 + 64 wraps to 0x30, which would look like an end inside ARAM.
    ARQPostRequest(&req, 0, ARQ_TYPE_ARAM_TO_MRAM, 0, 0xFFFFFFF0u, reinterpret_cast<std::uintptr_t>(buf.data()), 64,
                   Done);
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(g_calls, 0);
    EXPECT_NE(out.find("outside ARAM"), std::string::npos);
    EXPECT_EQ(buf[0], 0xAB);
    // Exactly up to the end is fine.
    ARQPostRequest(&req, 0, ARQ_TYPE_MRAM_TO_ARAM, 0, reinterpret_cast<std::uintptr_t>(buf.data()), AR_SIZE - 64, 64,
                   Done);
    EXPECT_EQ(g_calls, 1);
}
