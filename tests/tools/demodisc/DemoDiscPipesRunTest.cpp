// The whole program builds the demo scene's render pipes: a headless run
// on the demo disc (in a child process) reports, at the scene's first
// update, the pipe table and the model buckets made from it (opaque,
// alpha-layered, unlit and glowing models).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xString.h"
#include "xstransvc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_PIPES_CHILD";

void ReportPipes(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    std::string counts;
    for (s32 i = 0; i < xModelPipeNumTables; i++)
    {
        counts += " " + std::to_string(xModelPipeCount[i]);
    }
    OSReport("pipe tables: %d entries%s\n", xModelPipeNumTables, counts.c_str());
    for (const char* name : {"DE01 BOX MODEL", "DE01 MODL SKINBAR", "DE01 LAMP MODEL", "DE01 GLOW MODEL"})
    {
        u32 size = 0;
        RpAtomic* model = static_cast<RpAtomic*>(xSTFindAsset(xStrHash(name), &size));
        xModelBucket** pair = model ? xModelBucket_GetBuckets(model) : nullptr;
        OSReport("bucket %s: %s flags 0x%x layer %u\n", name, pair ? "yes" : "no", pair ? pair[0]->Pipe.Flags : 0,
                 pair ? pair[0]->Pipe.Layer : 0u);
    }
    std::fflush(nullptr);
    std::_Exit(0);
}
} // namespace

TEST(DemoDiscPipesChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscpipes", "", 900, ReportPipes, error);
    FAIL() << error;
}

TEST(DemoDiscPipes, TheSceneBucketsItsModelsByTheirPipes)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscPipesChild.*");
    // The player package's table (its figure fades at a lookout), then
    // DE01's: five, the level-of-detail models' (their fading needs a
    // layer), then the glowing model's; and its debris' own.
    EXPECT_NE(out.find("pipe tables: 3 entries 1 8 1"), std::string::npos) << out;
    EXPECT_NE(out.find("bucket DE01 BOX MODEL: yes flags 0x0 layer 0"), std::string::npos) << out;
    EXPECT_NE(out.find("bucket DE01 MODL SKINBAR: yes flags 0x6500 layer 21"), std::string::npos) << out;
    EXPECT_NE(out.find("bucket DE01 LAMP MODEL: yes flags 0x40 layer 0"), std::string::npos) << out;
    // Unlit, glowing, opaque in layer order.
    EXPECT_NE(out.find("bucket DE01 GLOW MODEL: yes flags 0x2400040 layer 11"), std::string::npos) << out;
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
}
