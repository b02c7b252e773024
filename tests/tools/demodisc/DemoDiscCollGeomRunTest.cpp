// The whole program on the demo disc gives the bar generator the separate,
// larger collision box its collision table names, and makes the scene's
// volume: a headless run (in a child process) reports both once the scene
// runs.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "RpClump.h"
#include "xEnt.h"
#include "xModel.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zVolume.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The parent test starts the child test by its filter and reads what it prints. In the child, the
// step hook looks the objects up in the running scene, prints one line and ends the process. That
// line is the only link between the two, so its format in Report and in the parent's sscanf must
// change together.
const char* const kChildEnv = "DEMODISC_COLLGEOM_CHILD";
int sUpdates = 0;

void Report(const char* step)
{
    // Only zSceneUpdate steps reach the increment, and the unequal test lets just the tenth
    // through.
    if (std::strcmp(step, "zSceneUpdate") != 0 || ++sUpdates != 10)
    {
        return;
    }
    const xEnt* egen = reinterpret_cast<const xEnt*>(zSceneFindObject(xStrHash("DE01 EGEN BAR")));
    const RpAtomic* box = static_cast<const RpAtomic*>(xSTFindAsset(xStrHash("DE01 EGEN COLL MODEL")));
    // Guards the reads below: collModel is dereferenced only when this holds, and a missing model
    // reports radius 0.
    const bool separate = egen && egen->model && egen->collModel && egen->collModel != egen->model;
    const bool boxModel = separate && egen->collModel->Data == box;
    const float visible = egen && egen->model ? egen->model->Data->boundingSphere.radius : 0.0f;
    const float coll = separate ? egen->collModel->Data->boundingSphere.radius : 0.0f;
    const xBase* vol = zSceneFindObject(xStrHash("DE01 VOLUME"));
    // The type is checked before the downcast.
    const bool volume = vol && vol->baseType == eBaseTypeVolume &&
                        const_cast<zVolume*>(static_cast<const zVolume*>(vol))->GetBound()->type == 2;
    OSReport("collgeom: separate %d box %d visible %.3f collision %.3f volume %d\n", separate ? 1 : 0, boxModel ? 1 : 0,
             double(visible), double(coll), volume ? 1 : 0);
    // _Exit need not flush stdio buffers, so the report could be lost without this.
    std::fflush(nullptr);
    std::_Exit(0);
}
} // namespace

TEST(DemoDiscCollGeomChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodisccollgeom", "", 300, Report, error);
    // Reached only if the run returns before the hook has exited the process.
    FAIL() << error;
}

TEST(DemoDiscCollGeom, TheBarGeneratorCollidesWithItsLargerBox)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscCollGeomChild.*");
    int separate = 0;
    int box = 0;
    float visible = 0.0f;
    float coll = 0.0f;
    int volume = 0;
    const size_t line = out.find("collgeom: ");
    ASSERT_NE(line, std::string::npos) << out;
    // A cut-off line converts fewer than five fields and stops here, before unset zeros are
    // compared.
    ASSERT_EQ(std::sscanf(out.c_str() + line, "collgeom: separate %d box %d visible %f collision %f volume %d",
                          &separate, &box, &visible, &coll, &volume),
              5)
        << out;
    EXPECT_EQ(separate, 1);
    EXPECT_EQ(box, 1);
    // Strict, so 0 against 0 from missing models fails too.
    EXPECT_GT(coll, visible) << out;
    EXPECT_EQ(volume, 1);
}
