// The whole program loads the demo scene's generated skinned model and its
// checker texture: a headless run of the program on the demo disc (in a
// child process) reports, at the scene's first update, what the scene's
// assets hold.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "RpSkin.h"
#include "RwTexture.h"
#include "xString.h"
#include "xstransvc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// Both tests and the child's launch use this one name, so parent and child agree on which of them
// is running.
const char* const kChildEnv = "DEMODISC_MODEL_CHILD";

void ReportAssets(const char* step)
{
    // Other steps pass through untouched. The first match ends the process below, so the report is
    // printed once.
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    u32 size = 0;
    RpAtomic* model = static_cast<RpAtomic*>(xSTFindAsset(xStrHash(demodisc::kSkinnedModel), &size));
    RpGeometry* g = model ? RpAtomicGetGeometry(model) : nullptr;
    RpClump* clump = model ? RpAtomicGetClump(model) : nullptr;
    // The parent test searches for this text word for word, so the format and its expected strings
    // must change together.
    OSReport("model: loaded %d bones %u hierarchy nodes %d triangles %d\n", model ? 1 : 0,
             RpSkinGetNumBones(RpSkinGeometryGetSkin(g)),
             clump && RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump))
                 ? RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump))->numNodes
                 : 0,
             g ? RpGeometryGetNumTriangles(g) : 0);
    RwTexture* t = static_cast<RwTexture*>(xSTFindAsset(xStrHash(demodisc::kCheckerTexture), &size));
    // A missing texture prints as "- 0x0", which cannot match the parent's "checker 32x32".
    OSReport("texture: %s %dx%d\n", t ? RwTextureGetName(t) : "-", t ? RwRasterGetWidth(RwTextureGetRaster(t)) : 0,
             t ? RwRasterGetHeight(RwTextureGetRaster(t)) : 0);
    // _Exit does not flush stdio buffers, so without this the report could be lost when output
    // goes to a pipe.
    std::fflush(nullptr);
    std::_Exit(0);
}
} // namespace

TEST(DemoDiscModelChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscmodel", "", 900, ReportAssets, error);
    // Reached only if the run returns without the hook having ended the process.
    FAIL() << error;
}

TEST(DemoDiscModel, TheProgramLoadsTheSkinnedModelAndItsTexture)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscModelChild.*");
    EXPECT_NE(out.find("model: loaded 1 bones 2 hierarchy nodes 2 triangles 32"), std::string::npos) << out;
    EXPECT_NE(out.find("texture: checker 32x32"), std::string::npos) << out;
    // Empty output would pass this check too, so it counts only together with the searches around
    // it.
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
}
