// The whole program loads the demo scene's generated skinned model and its
// checker texture: a headless run of the program on the demo disc (in a
// child process) reports, at the scene's first update, what the scene's
// assets hold.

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
const char* const kChildEnv = "DEMODISC_MODEL_CHILD";

void ReportAssets(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    u32 size = 0;
    RpAtomic* model = static_cast<RpAtomic*>(xSTFindAsset(xStrHash(demodisc::kSkinnedModel), &size));
    RpGeometry* g = model ? RpAtomicGetGeometry(model) : nullptr;
    RpClump* clump = model ? RpAtomicGetClump(model) : nullptr;
    OSReport("model: loaded %d bones %u hierarchy nodes %d triangles %d\n", model ? 1 : 0,
             RpSkinGetNumBones(RpSkinGeometryGetSkin(g)),
             clump && RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump))
                 ? RpHAnimFrameGetHierarchy(RpClumpGetFrame(clump))->numNodes
                 : 0,
             g ? RpGeometryGetNumTriangles(g) : 0);
    RwTexture* t = static_cast<RwTexture*>(xSTFindAsset(xStrHash(demodisc::kCheckerTexture), &size));
    OSReport("texture: %s %dx%d\n", t ? RwTextureGetName(t) : "-", t ? RwRasterGetWidth(RwTextureGetRaster(t)) : 0,
             t ? RwRasterGetHeight(RwTextureGetRaster(t)) : 0);
    std::fflush(nullptr);
    std::_Exit(0);
}
} // namespace

TEST(DemoDiscModelChild, Run)
{
    if (!std::getenv(kChildEnv))
    {
        GTEST_SKIP() << "runs as a child of DemoDiscModel";
    }
    char tmpl[] = "/tmp/demodiscmodel.XXXXXX";
    const std::filesystem::path disc = mkdtemp(tmpl);
    OSReport("disc folder: %s\n", disc.c_str());
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\n";
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    s.runFrames = 900;
    StartProgramHost(s);
    RunProgramEntry(ReportAssets);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscModel, TheProgramLoadsTheSkinnedModelAndItsTexture)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    const std::string out = RunTestChild(kChildEnv, "1", "DemoDiscModelChild.*");
    const size_t at = out.find("disc folder: /tmp/demodiscmodel.");
    if (at != std::string::npos)
    {
        std::error_code ec;
        std::filesystem::remove_all(out.substr(at + 13, out.find('\n', at) - at - 13), ec);
    }
    EXPECT_NE(out.find("model: loaded 1 bones 2 hierarchy nodes 2 triangles 32"), std::string::npos) << out;
    EXPECT_NE(out.find("texture: checker 32x32"), std::string::npos) << out;
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
}
