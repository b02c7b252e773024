// The branch build's scenes of the demo disc boot for 600 retraces and run
// clean, their floors textured at retrace 300, as the development build's
// table checks its own (see DemoDiscBoots.h). A second table walks them
// about on the motion remote, and the runs stay clean (see
// DemoDiscWalk.h).

#include "DemoDiscBoots.h"
#include "DemoDiscWalk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(DemoDiscRemoteBootsChild, Run)
{
    demodiscboots::ChildRun();
}

class DemoDiscRemoteBoots : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscRemoteBoots, RunsCleanFor600Retraces)
{
    if (std::getenv(demodiscboots::kChildEnv))
    {
        GTEST_SKIP();
    }
    demodiscboots::Run(GetParam(), "DemoDiscRemoteBootsChild.Run");
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscRemoteBoots, ::testing::Values(std::string("RM01.INI")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });

// Long enough for an entity listed again every frame to fill the
// development entity list (2,500 entries), which then says so each time.
constexpr unsigned kWalkRetraces = 2500;
// RM01's play says little: a one-liner asked for now and then.
constexpr int kMostRepeats = 10;

TEST(DemoDiscRemoteWalksChild, Run)
{
    demodiscwalk::ChildRun(demodiscwalk::kRemote);
}

class DemoDiscRemoteWalks : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DemoDiscRemoteWalks, PrintsNoInvalidOrWarningOrRepeatedLineIn2500Retraces)
{
    SKIP_UNLESS_PARENT_RUN(demodiscwalk::kChildEnv);
    demodiscwalk::Run(GetParam(), "DemoDiscRemoteWalksChild.Run", kWalkRetraces, kMostRepeats);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscRemoteWalks, ::testing::Values(std::string("RM01.INI")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.size() - 4);
                         });
