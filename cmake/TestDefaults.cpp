// Defaults every test program starts with.
//
// Death tests re-run the test program for the statement that is to die
// instead of forking the running one: a fork copies only the calling
// thread, so a lock another thread held at that moment (the sanitizers'
// allocator while a scheduler thread allocates, say) stays locked in the
// child for ever and the test hangs.

#include <gtest/gtest.h>

namespace
{
class TestDefaults : public testing::Environment
{
public:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Registered while the program's statics start; the flag itself is set
// once they all have, before the first test.
testing::Environment* const kDefaults = testing::AddGlobalTestEnvironment(new TestDefaults);
} // namespace
