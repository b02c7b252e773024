// The whole program shadows the floor under a rolling boulder and an
// electric generator: the boulder lays a blob, the generator (handed to
// the shadow manager, lit by the room's light kit) casts a projected shadow
// straight down. A headless run on the demo disc (in a child process)
// keeps the picture of the last still frame before the two appear (nothing
// but the screen effects moves the fixed camera's picture), then, in the
// still frames that show them, compares the floor under each (for the
// blob: in front of the box, which hides the blob's middle) and the floor
// well beside it with the same pixels of that earlier picture. The shadows
// must darken the floor under the boulder and the generator and nothing
// beside them, and the blob must follow its boulder.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "HostSettings.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "RwRaster.h"
#include "iCamera.h"
#include "xCameraFX.h"
#include "xEnt.h"
#include "xModel.h"
#include "xScreenWarp.h"
#include "xShadowSimple.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_SHADOW_CHILD";
int sFrames = 0;
std::vector<u32> sBefore; // luma of the last still picture without the boulder
u32 sW = 0, sH = 0;
int sLooks = 0;

int sVisibleFrames = 0; // frames the rolling boulder has been shown in a row

// Screen fades, shakes and warps move the whole picture, and the first
// frame after a warped one still differs from the still frames around it
// near the floor's middle.
bool sLastWarped = false;
bool StillPicture()
{
    const bool warped = xScreenWarp::live_count() != 0;
    const bool still = DemoSceneStill() && !warped && !sLastWarped;
    sLastWarped = warped;
    return still;
}

// The demo shakes the camera and warps the screen just as the boulder
// starts to roll, and its point light flickers; this run stops all three
// so the rolling boulder is seen in still pictures.
void QuietTheScreen()
{
    xCameraFXKill();
    xScreenWarp::reset();
    DemoSceneHoldLights();
    // The generators' arcs flicker at random.
    DemoSceneHoldArcs();
    // The walking geometry stands between the camera and the caster's floor.
    DemoSceneHideWalkingGeometry();
}

u32 Luma(u32 x, u32 y)
{
    const u32 argb = PlatformTest_GXReadEfb(x, y);
    return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF);
}

bool ToScreen(const xVec3& w, u32& x, u32& y)
{
    const RwV3d p{w.x, w.y, w.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &p, 1, RwCameraGetViewMatrix(globalCamera));
    if (v.z <= 0.0f)
    {
        return false;
    }
    const f32 fx = v.x / v.z, fy = v.y / v.z;
    if (fx < 0.0f || fx >= 1.0f || fy < 0.0f || fy >= 1.0f)
    {
        return false;
    }
    x = u32(fx * f32(sW));
    y = u32(fy * f32(sH));
    return true;
}

// Sum of the luma now and in the earlier picture over a 5 x 5 patch.
void Patch(const xVec3& w, const char* what)
{
    u32 x, y;
    if (!ToScreen(w, x, y) || x < 2 || y < 2 || x + 2 >= sW || y + 2 >= sH)
    {
        return;
    }
    u32 now = 0, then = 0;
    for (u32 j = y - 2; j <= y + 2; j++)
    {
        for (u32 i = x - 2; i <= x + 2; i++)
        {
            now += Luma(i, j);
            then += sBefore[j * sW + i];
        }
    }
    std::printf("patch %s %u %u now %u then %u\n", what, x, y, now, then);
}

void Look(const char* step)
{
    static bool chain = false;
    if (!chain && std::strcmp(step, "zSceneUpdate") == 0)
    {
        // The chain the figure starts by walking into its trigger: its
        // script throws the boulder and sets the roller going.
        chain = true;
        DemoSceneStartChain();
    }
    if (std::strcmp(step, "zCamEndRender") != 0)
    {
        return;
    }
    // The frames look at the level from its camera marker.
    DemoSceneHoldMarkerView();
    ++sFrames;
    const bool still = StillPicture();
    QuietTheScreen();
    if (!globalCamera || !still)
    {
        return;
    }
    RwRaster* r = RwCameraGetRaster(globalCamera);
    sW = u32(RwRasterGetWidth(r));
    sH = u32(RwRasterGetHeight(r));
    auto* ent = reinterpret_cast<xEnt*>(zSceneFindObject(xStrHash("DE01 ROLLER")));
    if (!ent || !ent->model || !ent->model->Mat || !ent->simpShadow)
    {
        return;
    }
    if (xEntIsVisible(ent))
    {
        ++sVisibleFrames;
    }
    else
    {
        sVisibleFrames = 0;
        sBefore.assign(size_t(sW) * sH, 0);
        for (u32 y = 0; y < sH; y++)
        {
            for (u32 x = 0; x < sW; x++)
            {
                sBefore[y * sW + x] = Luma(x, y);
            }
        }
        return;
    }
    const xShadowSimpleCache& c = *ent->simpShadow;
    // The blob is laid from the frame after the boulder appears.
    if (sBefore.empty() || c.shadowHeight > 1e30f || sVisibleFrames < 2)
    {
        return;
    }
    const xVec3& p = ent->model->Mat->pos;
    const f32 h = c.shadowHeight + 0.02f;
    // The shadow camera draws in the frame buffer's top-left corner; the
    // frame must get that corner back (its upper rows show only the room).
    u32 cornerChanged = 0;
    for (u32 y = 0; y < 96; y++)
    {
        for (u32 x = 0; x < 128; x++)
        {
            cornerChanged += Luma(x, y) != sBefore[y * sW + x];
        }
    }
    std::printf("corner changed %u\n", cornerChanged);
    std::printf("look %d boulder %.3f %.3f\n", sFrames, double(p.x), double(p.z));
    Patch({p.x, h, p.z - 0.7f}, "blob");
    Patch({p.x + 2.5f, h, p.z - 0.7f}, "beside");
    Patch({p.x - 2.5f, h, p.z - 0.7f}, "beside");
    if (auto* caster = reinterpret_cast<xEnt*>(zSceneFindObject(xStrHash("DE01 CASTER")));
        caster && caster->baseType == eBaseTypeEGenerator && caster->model && caster->model->Mat &&
        xEntIsVisible(caster))
    {
        // The projected shadow falls straight down onto the floor (y 0).
        const xVec3& q = caster->model->Mat->pos;
        std::printf("caster %.3f %.3f %.3f\n", double(q.x), double(q.y), double(q.z));
        Patch({q.x, 0.0f, q.z}, "cast");
        Patch({q.x - 2.0f, 0.0f, q.z}, "castbeside");
    }
    std::fflush(stdout);
    if (++sLooks == 10)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscShadowChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscshadow", "", 1200, Look, error);
    FAIL() << error;
}

TEST(DemoDiscShadow, ShadowsDarkenTheFloorUnderTheBoulderAndTheGenerator)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscShadowChild.*");
    struct Look
    {
        f32 boulderX = 0;
        u32 blobX = 0, blobNow = 0, blobThen = 0;
        u32 besideNow = 0, besideThen = 0;
        bool blob = false;
        u32 castNow = 0, castThen = 0, castBesideNow = 0, castBesideThen = 0;
        bool cast = false, castBeside = false;
    };
    std::vector<Look> looks;
    size_t at = 0;
    while ((at = out.find('\n', at)) != std::string::npos)
    {
        const char* line = out.c_str() + ++at;
        f32 bx = 0, bz = 0;
        char what[16] = {};
        u32 x = 0, y = 0, now = 0, then = 0;
        if (std::sscanf(line, "look %*d boulder %f %f", &bx, &bz) == 2)
        {
            looks.push_back({});
            looks.back().boulderX = bx;
        }
        else if (!looks.empty() && std::sscanf(line, "patch %15s %u %u now %u then %u", what, &x, &y, &now, &then) == 5)
        {
            Look& l = looks.back();
            if (std::strcmp(what, "blob") == 0)
            {
                l.blob = true;
                l.blobX = x;
                l.blobNow = now;
                l.blobThen = then;
            }
            else if (std::strcmp(what, "cast") == 0)
            {
                l.cast = true;
                l.castNow = now;
                l.castThen = then;
            }
            else if (std::strcmp(what, "castbeside") == 0)
            {
                l.castBeside = true;
                l.castBesideNow = now;
                l.castBesideThen = then;
            }
            else
            {
                l.besideNow += now;
                l.besideThen += then;
            }
        }
    }
    ASSERT_GE(looks.size(), 2u) << out.substr(0, 4000);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
        {
            n++;
        }
        return n;
    };
    EXPECT_GE(count("corner changed "), looks.size());
    EXPECT_EQ(count("corner changed 0\n"), count("corner changed ")) << "the frame buffer's corner was not restored";
    for (const Look& l : looks)
    {
        SCOPED_TRACE(l.boulderX);
        ASSERT_TRUE(l.blob);
        // Black at alpha 80 of the blob texture: clearly darker.
        EXPECT_LT(l.blobNow, l.blobThen * 9 / 10) << "the floor under the boulder is not darkened";
        EXPECT_EQ(l.besideNow, l.besideThen) << "the floor beside the boulder changed";
        // The projected shadow: 0.3 strength, a third darker.
        ASSERT_TRUE(l.cast && l.castBeside);
        EXPECT_LT(l.castNow, l.castThen * 9 / 10) << "the floor under the generator is not darkened";
        EXPECT_EQ(l.castBesideNow, l.castBesideThen) << "the floor beside the generator changed";
    }
    // The boulder rolls between the first and the last look (towards -x,
    // the right of the screen; it slows down against the wall) and the
    // blob goes with it.
    EXPECT_LT(looks.back().boulderX, looks.front().boulderX - 0.05f);
    EXPECT_GE(looks.back().blobX, looks.front().blobX + 4);
}
