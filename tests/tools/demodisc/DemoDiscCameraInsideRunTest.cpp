// The follow camera stays inside the room of every scene whose player
// starts near a wall: booted idle, each scene is captured at retraces 300
// and 600, and the bottom of the picture shows the room's floor, not the
// wall behind the camera. What each pixel of the bottom band shows is read
// back from the frame's depth: the point it drew, taken back into the
// world through the camera's view matrix, lies on the floor (height 0).
// One table, one child run per scene, drawing only the frames just before
// each shot.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscBoots.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "VIVideo.h"
#include "iCamera.h"
#include "xScreenDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_CAMERA_INSIDE_CHILD";
constexpr unsigned kShots[] = {300, 600};
constexpr unsigned kRetraces = 601;
// The bottom band of the picture that is looked at: the slab the camera
// behind a wall showed covered at least its lowest 13 %.
constexpr double kBandTop = 0.90, kBandBottom = 0.99;

// Every scene the figure plays, booted idle, but those whose bottom band
// rightly shows something other than a floor at height 0: GS01 (grass),
// MG57 and MG60 (the arenas' floors lie lower), PP01 (a pushable block
// beside the start).
const char* const kScenes[] = {"ANIMVIEW", "CK01", "CK02", "CV01", "DE03", "DE04", "DK01", "FC01", "FI01", "HE01",
                               "HF01",     "HW01", "IM01", "KT01", "LB01", "LZ01", "MC01", "MG01", "MG61", "MG62",
                               "MG63",     "MIBS", "NB01", "NC01", "NG01", "NN01", "NP01", "PG01", "PJ01", "PM01",
                               "PO01",     "PQ01", "SL01", "SL02", "SN01", "SV01", "SW01", "VH01", "VT01"};

unsigned sShot = 0;    // the next shot
bool sPending = false; // a dump was asked for this frame

// The world point a pixel of the frame buffer shows: the depth read back
// (screen depth zScale / z + zShift), the view point (x z, y z, z) taken
// back through the view matrix. False where nothing was drawn.
bool PixelInWorld(const RwCamera* cam, u32 x, u32 y, xVec3& out)
{
    u32 z24 = 0;
    GXPeekZ(u16(x), u16(y), &z24);
    if (z24 >= GX_MAX_Z24)
    {
        return false;
    }
    const f32 s = f32(z24) / f32(GX_MAX_Z24);
    if (std::fabs(s - cam->zShift) < 1e-7f)
    {
        return false;
    }
    const f32 depth = cam->zScale / (s - cam->zShift);
    const RwRaster* r = cam->frameBuffer;
    const f32 fx = (f32(x) + 0.5f) / f32(r->width), fy = (f32(y) + 0.5f) / f32(r->height);
    const RwV3d v{fx * depth, fy * depth, depth};
    // v = right p.x + up p.y + at p.z + pos: solve for p.
    const RwMatrix* m = RwCameraGetViewMatrix(const_cast<RwCamera*>(cam));
    const RwV3d a = m->right, b = m->up, c = m->at;
    const RwV3d d{v.x - m->pos.x, v.y - m->pos.y, v.z - m->pos.z};
    auto det3 = [](const RwV3d& p, const RwV3d& q, const RwV3d& w) {
        return p.x * (q.y * w.z - q.z * w.y) - q.x * (p.y * w.z - p.z * w.y) + w.x * (p.y * q.z - p.z * q.y);
    };
    const f32 det = det3(a, b, c);
    if (std::fabs(det) < 1e-12f)
    {
        return false;
    }
    out.x = det3(d, b, c) / det;
    out.y = det3(a, d, c) / det;
    out.z = det3(a, b, d) / det;
    return true;
}

// Prints what the bottom band of the frame just drawn shows: one line per
// shot, "band SHOT samples floor off empty".
void SampleBand(unsigned shot)
{
    const RwCamera* cam = globalCamera;
    if (!cam || !cam->frameBuffer)
    {
        std::printf("band %u no camera\n", shot);
        return;
    }
    const u32 w = u32(cam->frameBuffer->width), h = u32(cam->frameBuffer->height);
    unsigned samples = 0, floor = 0, off = 0, empty = 0;
    for (u32 y = u32(h * kBandTop); y < u32(h * kBandBottom); y += 4)
    {
        for (u32 x = w / 20; x < w - w / 20; x += 16)
        {
            samples++;
            xVec3 p;
            if (!PixelInWorld(cam, x, y, p))
            {
                empty++;
            }
            else if (std::fabs(p.y) <= 0.15f)
            {
                floor++;
            }
            else
            {
                if (off < 3)
                {
                    std::printf("off %u at %u,%u: world %.2f %.2f %.2f\n", shot, x, y, p.x, p.y, p.z);
                }
                off++;
            }
        }
    }
    std::printf("band %u %u %u %u %u\n", shot, samples, floor, off, empty);
    std::fflush(stdout);
}

// Only the frames around each shot are drawn, from this many retraces
// before it (for what a frame mixes in of earlier ones, such as motion
// blur) until its band has been read.
constexpr unsigned kDrawLead = 15;

void Hook(const char* step)
{
    if (sShot >= std::size(kShots))
    {
        DemoDraw(false);
        return;
    }
    if (!sPending)
    {
        DemoDraw(VIGetRetraceCount() + kDrawLead >= kShots[sShot]);
    }
    if (!sPending && std::strcmp(step, "zSceneUpdate") == 0 && VIGetRetraceCount() >= kShots[sShot])
    {
        sPending = true;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    else if (sPending && std::strcmp(step, "iCameraShowRaster") == 0)
    {
        // The frame buffer still holds the frame the dump was taken of.
        SampleBand(kShots[sShot]);
        sPending = false;
        sShot++;
    }
}
} // namespace

TEST(DemoDiscCameraInsideChild, Run)
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    const std::string v = value;
    const size_t space = v.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string ini = v.substr(0, space) + ".INI";
    ProgramDiscPlayIni(v.substr(space + 1), ini.c_str(), kRetraces, Hook);
    FAIL() << "the outer loop returned";
}

class DemoDiscCameraInside : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DemoDiscCameraInside, TheBottomOfThePictureShowsTheFloorAt300And600)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::string buf = "/tmp/demodisccaminside.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const std::filesystem::path disc = buf;
    const std::string out =
        RunTestChild(kChildEnv, std::string(GetParam()) + " " + disc.string(), "DemoDiscCameraInsideChild.Run");
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(out.find("\nexit 0"), std::string::npos) << shown;
    for (size_t i = 0; i < std::size(kShots); i++)
    {
        const unsigned shot = kShots[i];
        const size_t at = out.find("band " + std::to_string(shot) + " ");
        ASSERT_NE(at, std::string::npos) << "no shot at retrace " << shot << "\n" << shown;
        unsigned samples = 0, floor = 0, off = 0, empty = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "band %*u %u %u %u %u", &samples, &floor, &off, &empty), 4)
            << out.substr(at, 200);
        // The figure or a prop may stand in the band; a wall or the void
        // behind one covers it from edge to edge.
        EXPECT_GT(samples, 0u);
        EXPECT_GE(floor * 10, samples * 9) << "retrace " << shot << ": of " << samples << " pixels of the bottom band "
                                           << off << " show something above the floor and " << empty << " nothing\n"
                                           << out.substr(at > 400 ? at - 400 : 0, 600);
        // The capture of the same frame, kept with the disc when a check
        // fails, for a person to look at.
        DemoCapture c;
        EXPECT_TRUE(c.Load(disc / DemoDumpName(i))) << "no capture at retrace " << shot;
    }
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("disc kept in %s\n", disc.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscCameraInside, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
