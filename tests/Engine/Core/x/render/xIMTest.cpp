// Immediate-mode batches: which locks are refused, the layout of the
// three arrays in one temporary block, and the screen-quad buffer.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "iMemMgr.h"
#include "xIM.h"
#include "xMemMgr.h"
#include "xRenderBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class xIMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
    }
    void TearDown() override { xMemExit(); }
};

// Turns pointers into integers, so that arrays of different element types can be compared and
// subtracted in bytes.
std::uintptr_t Addr(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST_F(xIMTest, LockRefusesCountsThatCannotFormTheBatch)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // A triangle list needs a multiple of three vertices, so 5 is refused and 6 accepted, while a
    // strip takes 5. Zero and negative counts are refused.
    const struct
    {
        xIMFormat format;
        s32 count;
        bool locked;
    } cases[] = {
        {XIM_TRILIST, 5, false},  {XIM_TRISTRIP, 5, true},  {XIM_TRILIST, 6, true},
        {XIM_TRISTRIP, 0, false}, {XIM_TRILIST, -3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " x " << c.count);
        xIMLockContext ctx;
        // Starts as true, so a refused row passes only if xIMLock really returned false.
        bool locked = true;
        const std::string out = CapturePrinted([&] { locked = xIMLock(ctx, c.format, c.count); });
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(ctx.data != nullptr, c.locked);
        EXPECT_EQ(ctx.vertCount, c.locked ? c.count : 0);
        EXPECT_EQ(out.empty(), c.locked) << out;
        xIMRender(ctx, nullptr, 0); // nothing to draw without a camera or a lock
        // Unlocking follows refused locks too; either way no temporary memory may remain.
        xIMUnlock(ctx);
        EXPECT_FALSE(iMemHasTempAllocated());
    }
}

TEST_F(xIMTest, ArraysArePaddedToWhole16ByteUnits)
{
    const struct
    {
        s32 count;
        // Each vertex takes 12 bytes of position and 8 of texture coordinates, each array rounded
        // up to 16. For three vertices, 36 becomes 48, then 24 becomes 32, which puts the colours
        // at 80.
        u32 uvOffset, colorOffset;
    } cases[] = {{1, 16, 32}, {2, 32, 48}, {3, 48, 80}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        xIMLockContext ctx;
        ASSERT_TRUE(xIMLock(ctx, XIM_TRISTRIP, c.count));
        EXPECT_EQ(Addr(ctx.pos), Addr(ctx.data));
        EXPECT_EQ(Addr(ctx.uv) - Addr(ctx.data), c.uvOffset);
        EXPECT_EQ(Addr(ctx.color) - Addr(ctx.data), c.colorOffset);
        xIMUnlock(ctx);
    }
}

TEST(xRenderBufferTest, QuadBufferOverTheSharedTwoDimensionalVertices)
{
    xRenderBufferInit();
    ASSERT_NE(gQuadBuffer, nullptr);
    EXPECT_EQ(gQuadBuffer->vertArray, gRenderBuffer.m_vertex_2d);
    EXPECT_EQ(gQuadBuffer->vertsMax, RENDERBUFFER_2D_VERTS);
    EXPECT_EQ(gRenderBuffer.m_vertexTypeSize, 36);
    // Index 287 is the last of the 288 two-dimensional vertices, so the depth set by the init
    // reaches the end of the array.
    EXPECT_FLOAT_EQ(gRenderBuffer.m_vertex_2d[287].z, 0.2f);
    EXPECT_EQ(gRenderBuffer.m_vertex_2d[0].a, 255);
    // The arrays lie back to back: 288 two-dimensional vertices, 960 indices, 480 vertices, then
    // m_vertexTZ. Changing one count moves every array after it.
    EXPECT_EQ(Addr(gRenderBuffer.m_index), Addr(gRenderBuffer.m_vertex_2d + 288));
    EXPECT_EQ(Addr(gRenderBuffer.m_vertex), Addr(gRenderBuffer.m_index + 960));
    EXPECT_EQ(Addr(gRenderBuffer.m_vertexTZ), Addr(gRenderBuffer.m_vertex + 480));
    gQuadBuffer->vertsUsed = 3;
    EXPECT_TRUE(gQuadBuffer->Flush()) << "fewer than four vertices: nothing to draw";
}
} // namespace
