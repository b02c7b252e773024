// The scene's time handler queue.

#include "zTimeHandler.h"

#include <gtest/gtest.h>

namespace
{
s32 gCalls = 0;
void Count(zTimeHandlerStruct*, f32)
{
    gCalls++;
}
} // namespace

TEST(TimeHandler, EmptyQueueAndExpiry)
{
    zTimeHandlerMgr q;
    q.update(0.1f); // nothing to do
    EXPECT_EQ(q.get_size_queue(), 0);
    EXPECT_EQ(q.fetch_queue_ptr_offset(0), nullptr);

    gCalls = 0;
    zTimeHandlerStruct h = {};
    h.cb = Count;
    h.period = 0.0f; // called once and removed in the same update
    ASSERT_TRUE(q.put_queue(h));
    h.period = 0.25f;
    ASSERT_TRUE(q.put_queue(h));
    q.update(0.1f);
    EXPECT_EQ(gCalls, 2);
    EXPECT_EQ(q.get_size_queue(), 1);
    q.update(0.1f);
    q.update(0.1f); // 0.3 > 0.25: gone
    EXPECT_EQ(gCalls, 4);
    EXPECT_EQ(q.get_size_queue(), 0);

    // The ring wraps and refuses a 65th entry.
    for (s32 i = 0; i < 64; i++)
    {
        ASSERT_TRUE(q.put_queue(h));
    }
    EXPECT_FALSE(q.put_queue(h));
    q.clear();
    EXPECT_EQ(q.get_size_queue(), 0);
}
