// The branch build's scenes of the demo disc boot for 600 retraces and run
// clean, their floors textured at retrace 300, as the development build's
// table checks its own (see DemoDiscBoots.h).

#include "DemoDiscBoots.h"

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
