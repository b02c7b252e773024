// The demo disc's navigation meshes in a headless run of the whole program
// (in a child process): with the mesh debug view on, the floor carries the
// view's chartreuse lines; the scene's timer then makes the second mesh,
// disabled in the level, the active one.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "OSReport.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "xString.h"
#include "zNPCNavigationMesh.h"
#include "zNavigationMesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
const char* const kChildEnv = "DEMODISC_NAVMESH_CHILD";
int sFrames = 0;
u32 sBeforeId = 0;
u32 sBeforePixels = 0;

u32 ChartreusePixels()
{
    u32 n = 0;
    for (u32 y = 0; y < 448; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            n += (PlatformTest_GXReadEfb(x, y) & 0xFFFFFF) == 0x7FFF00;
        }
    }
    return n;
}

u32 ActiveId()
{
    return zNavigationMesh::activeNavMesh ? zNavigationMesh::activeNavMesh->id : 0;
}

void ReportMeshes(const char* step)
{
    zNPC::draw_mesh = true;
    // The camera's update is still open here, after the debug lines.
    if (std::strcmp(step, "zCamEndRender") != 0)
    {
        return;
    }
    ++sFrames;
    static int switchedAt = 0;
    if (sFrames == 5)
    {
        sBeforeId = ActiveId();
        sBeforePixels = ChartreusePixels();
    }
    else if (sFrames > 5 && switchedAt == 0 && ActiveId() != sBeforeId)
    {
        switchedAt = sFrames;
    }
    // A frame after the switch, or long past the timer without one.
    if ((switchedAt != 0 && sFrames == switchedAt + 1) || sFrames == 80)
    {
        OSReport("navmesh: before %08X %u after %08X %u\n", sBeforeId, sBeforePixels, ActiveId(), ChartreusePixels());
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscNavMeshChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscnavmesh", "", 900, ReportMeshes, error);
    FAIL() << error;
}

TEST(DemoDiscNavMesh, DebugViewDrawsTheFloorMeshAndTheTimerSwitchesMeshes)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscNavMeshChild.*");
    unsigned before = 0, beforePixels = 0, after = 0, afterPixels = 0;
    const size_t line = out.find("navmesh: ");
    ASSERT_NE(line, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + line, "navmesh: before %X %u after %X %u", &before, &beforePixels, &after,
                          &afterPixels),
              4);
    EXPECT_EQ(before, xStrHash("DE01 NAVMESH")) << out;
    EXPECT_EQ(after, xStrHash("DE01 NAVMESH B")) << out;
    EXPECT_GT(beforePixels, 200u) << "the floor's mesh lines are on screen";
    EXPECT_GT(afterPixels, 200u);
}
