// The follow camera stays inside the room of every scene whose player
// starts near a wall: booted idle, each scene is captured at retraces 300
// and 600, and the bottom of the picture shows the room's floor, not the
// wall behind the camera. What each pixel of the bottom band shows is read
// back from the frame's depth: the point it drew, taken back into the
// world through the camera's view matrix, lies on the floor (height 0).
// One table, one child run per scene, drawing only the frames just before
// each shot.
//
// A second table walks the rooms, the stick held one way from the pad's
// hand-over on, and looks at every fifth frame: nothing shows the clear
// colour (the camera is never in or behind a wall) and the view never
// stays jammed against a wall or the figure.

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
#include "zCamera.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_CAMERA_INSIDE_CHILD";
constexpr unsigned kShots[] = {300, 600};
constexpr unsigned kRetraces = 601;
// A walked row looks at every fifth frame from its first steps on.
constexpr unsigned kWalkFrom = 120, kWalkEvery = 5;

std::vector<unsigned> Shots(bool walked)
{
    if (!walked)
    {
        return {std::begin(kShots), std::end(kShots)};
    }
    std::vector<unsigned> shots;
    for (unsigned at = kWalkFrom; at < kRetraces; at += kWalkEvery)
    {
        shots.push_back(at);
    }
    return shots;
}
// The bottom band of the picture that is looked at: the slab the camera
// behind a wall showed covered at least its lowest 13 %.
constexpr double kBandTop = 0.90, kBandBottom = 0.99;

// Every scene the figure plays, booted idle, but those whose bottom band
// rightly shows something other than a floor at height 0: GS01 (grass),
// MG57 and MG60 (the arenas' floors lie lower), PP01 (a pushable block
// beside the start).
const char* const kIdle[] = {"ANIMVIEW", "CK01", "CK02", "CV01", "DE03", "DE04", "DK01", "FC01", "FI01", "HE01",
                             "HF01",     "HW01", "IM01", "KT01", "LB01", "LZ01", "MC01", "MG01", "MG61", "MG62",
                             "MG63",     "MIBS", "NB01", "NC01", "NG01", "NN01", "NP01", "PG01", "PJ01", "PM01",
                             "PO01",     "PQ01", "SL01", "SL02", "SN01", "SV01", "SW01", "VH01", "VT01"};

// The rooms walked each of the four ways from the start, the stick held
// for ten seconds: the figure walks into the walls and corners (walking
// toward the camera, it drives the camera back against the wall behind
// it), and the view stays on the room and the figure. Not here: the
// open scenes (PM01, PO01, SN01, the sky shows the clear colour) and the
// scenes that leave through a door at once (ANIMVIEW, MIBS).
const char* const kWalked[] = {"CK01", "CK02", "CV01", "DE03", "DE04", "DK01", "FC01", "FI01", "HE01",
                               "HF01", "HW01", "IM01", "KT01", "LB01", "LZ01", "MC01", "MG01", "MG61",
                               "MG62", "MG63", "NB01", "NC01", "NG01", "NN01", "NP01", "PG01", "PJ01",
                               "PQ01", "SL01", "SL02", "SV01", "SW01", "VH01", "VT01"};

// A walked row: a scene, and the way the stick is held from the pad's
// hand-over on, as the arrow keys hold it.
struct Row
{
    const char* scene;
    const char* way;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.scene << " " << row.way;
}

const char* StickOf(const std::string& way)
{
    if (way == "up")
    {
        return "stick=0,100";
    }
    if (way == "down")
    {
        return "stick=0,-100";
    }
    if (way == "left")
    {
        return "stick=-100,0";
    }
    if (way == "right")
    {
        return "stick=100,0";
    }
    return nullptr;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const char* s : kWalked)
    {
        for (const char* way : {"up", "down", "left", "right"})
        {
            rows.push_back({s, way});
        }
    }
    return rows;
}

const char* sStick = nullptr; // the stick held, or none
int sSceneInits = 0;
int sUpdates = 0;
unsigned sShot = 0;    // the next shot
bool sPending = false; // a dump was asked for this frame

// The world point a pixel of the frame buffer shows: the depth read back
// (screen depth zScale / z + zShift), the view point (x z, y z, z) taken
// back through the view matrix. False where nothing was drawn.
bool PixelInWorld(const RwCamera* cam, u32 x, u32 y, xVec3& out, f32* along = nullptr)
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
    if (along != nullptr)
    {
        *along = depth;
    }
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

// Prints what the whole frame just drawn shows, for a walked row: one line
// per shot, "frame SHOT SCENE samples floor near empty", near counting what
// lies within 1.5 of the camera.
void SampleFrame(unsigned shot)
{
    const RwCamera* cam = globalCamera;
    if (!cam || !cam->frameBuffer || globals.sceneCur == nullptr)
    {
        return;
    }
    const u32 w = u32(cam->frameBuffer->width), h = u32(cam->frameBuffer->height);
    unsigned samples = 0, floor = 0, near = 0, empty = 0;
    for (u32 y = h / 40; y < h - h / 40; y += 8)
    {
        for (u32 x = w / 40; x < w - w / 40; x += 8)
        {
            samples++;
            xVec3 p;
            f32 along = 0.0f;
            if (!PixelInWorld(cam, x, y, p, &along))
            {
                empty++;
                continue;
            }
            floor += std::fabs(p.y) <= 0.15f ? 1 : 0;
            near += along < 1.5f ? 1 : 0;
        }
    }
    const xMat4x3* at = zCamGetMatrix();
    std::printf("frame %u %s %u %u %u %u camera %.2f %.2f %.2f\n", shot,
                DemoSceneText(globals.sceneCur->sceneID).c_str(), samples, floor, near, empty,
                at ? double(at->pos.x) : 0.0, at ? double(at->pos.y) : 0.0, at ? double(at->pos.z) : 0.0);
    std::fflush(stdout);
}

// Only the frames around each shot are drawn, from this many retraces
// before it (for what a frame mixes in of earlier ones, such as motion
// blur) until its band has been read.
constexpr unsigned kDrawLead = 15;

void Hook(const char* step)
{
    if (sStick != nullptr && DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (sUpdates == 1)
        {
            DemoInputScript script("pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0");
            script.At(15, (std::string("pad0 ") + sStick).c_str());
            script.Set("camera inside run");
        }
        if (sUpdates == 10)
        {
            DemoGivePlayerItsPad(DemoPlayer());
        }
    }
    static const std::vector<unsigned> shots = Shots(sStick != nullptr);
    if (sShot >= shots.size())
    {
        DemoDraw(false);
        return;
    }
    if (!sPending)
    {
        DemoDraw(VIGetRetraceCount() + kDrawLead >= shots[sShot]);
    }
    if (!sPending && std::strcmp(step, "zSceneUpdate") == 0 && VIGetRetraceCount() >= shots[sShot])
    {
        sPending = true;
        // A capture of each idle shot, kept with the disc when a check
        // fails; a walked row's frames are too many to keep.
        if (sStick == nullptr)
        {
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    else if (sPending && std::strcmp(step, "iCameraShowRaster") == 0)
    {
        // The frame buffer still holds the frame the dump was taken of.
        if (sStick != nullptr)
        {
            SampleFrame(shots[sShot]);
        }
        else
        {
            SampleBand(shots[sShot]);
        }
        sPending = false;
        sShot++;
    }
}
} // namespace

TEST(DemoDiscCameraInsideChild, Run)
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    std::istringstream v(value);
    std::string scene, way, folder;
    ASSERT_TRUE(v >> scene >> way >> folder) << value;
    sStick = StickOf(way);
    const std::string ini = scene + ".INI";
    ProgramDiscPlayIni(folder, ini.c_str(), kRetraces, Hook);
    FAIL() << "the outer loop returned";
}

// Runs the child for `scene`, its stick held `way` (or idle); the output,
// and the disc folder in `disc`.
std::string RunRow(const char* scene, const char* way, std::filesystem::path& disc)
{
    std::string buf = "/tmp/demodisccaminside.XXXXXX";
    if (mkdtemp(buf.data()) == nullptr)
    {
        return "";
    }
    disc = buf;
    return RunTestChild(kChildEnv, std::string(scene) + " " + way + " " + disc.string(),
                        "DemoDiscCameraInsideChild.Run");
}

void KeepDiscOnFailure(const std::filesystem::path& disc)
{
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

class DemoDiscCameraInside : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DemoDiscCameraInside, TheBottomOfThePictureShowsTheFloorAt300And600)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path disc;
    const std::string out = RunRow(GetParam(), "idle", disc);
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
    KeepDiscOnFailure(disc);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscCameraInside, ::testing::ValuesIn(kIdle),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class DemoDiscCameraInsideWalked : public ::testing::TestWithParam<Row>
{
};

TEST_P(DemoDiscCameraInsideWalked, TheViewStaysOnTheRoomAsTheFigureWalksIntoItsWalls)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    std::filesystem::path disc;
    const std::string out = RunRow(GetParam().scene, GetParam().way, disc);
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    ASSERT_NE(out.find("\nexit 0"), std::string::npos) << shown;
    // Every frame looked at while the figure is in the row's scene (a
    // door may take it elsewhere): the clear colour shows at no more
    // than a few scattered pixels (the camera is not in or behind a
    // wall), and half the picture lies within 1.5 of the camera for
    // less than a second at a time (a camera jammed against a wall, or
    // into the figure, is over within a swing).
    std::istringstream lines(out);
    std::string line;
    unsigned frames = 0, nearRun = 0;
    while (std::getline(lines, line))
    {
        unsigned shot = 0, samples = 0, floor = 0, near = 0, empty = 0;
        char scene[8] = {};
        if (std::sscanf(line.c_str(), "frame %u %4s %u %u %u %u", &shot, scene, &samples, &floor, &near, &empty) != 6 ||
            std::string(scene) != GetParam().scene)
        {
            continue;
        }
        frames++;
        EXPECT_LE(empty * 500, samples) << "retrace " << shot << ": " << empty << " of " << samples
                                        << " pixels show nothing\n"
                                        << line;
        nearRun = near * 2 >= samples ? nearRun + 1 : 0;
        EXPECT_LT(nearRun * kWalkEvery, 60u)
            << "retrace " << shot << ": for a second half the picture lies within 1.5 of the camera\n"
            << line;
        if (::testing::Test::HasFailure())
        {
            break;
        }
    }
    EXPECT_GE(frames, 20u) << shown;
    KeepDiscOnFailure(disc);
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscCameraInsideWalked, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.scene) + "_" + info.param.way;
                         });
