#ifndef DEMODISCCAPTURE_H
#define DEMODISCCAPTURE_H

// What the demo disc's whole-program tests read back: a frame the program
// captured (a 24-bit bitmap stored bottom-up), and whether the demo scene
// shows a quiet frame (no fade, no screen-fade object at work, no shake).

#include "RpClump.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "TestFiles.h"
#include "iCamera.h"
#include "iEnv.h"
#include "xCam.h"
#include "xCameraFX.h"
#include "xEnv.h"
#include "xEvent.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xScreenFade.h"
#include "xString.h"
#include "zBase.h"
#include "zCamMarker.h"
#include "zCamera.h"
#include "zEGenerator.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zLightning.h"
#include "zScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct DemoCapture
{
    u32 width = 0, height = 0;
    std::vector<unsigned char> b;

    bool Load(const std::filesystem::path& file)
    {
        b = ReadFileBytes(file);
        if (b.size() < 54)
        {
            return false;
        }
        width = u32(b[18]) | u32(b[19]) << 8;
        height = u32(b[22]) | u32(b[23]) << 8;
        return b.size() == width * height * 3u + 54u;
    }
    // The byte offset of pixel (x, y), y counted from the top.
    size_t At(u32 x, u32 y) const { return 54 + ((size_t)(height - 1 - y) * width + (size_t)x) * 3; }
    // The pixel as 0xRRGGBB.
    unsigned Pixel(u32 x, u32 y) const
    {
        const size_t at = At(x, y);
        return unsigned(b[at + 2]) << 16 | unsigned(b[at + 1]) << 8 | unsigned(b[at]);
    }
    // The brightest channel at (x, y), 0 outside the frame.
    unsigned Max(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= int(width) || y >= int(height))
        {
            return 0;
        }
        const size_t at = At(u32(x), u32(y));
        return std::max({unsigned(b[at]), unsigned(b[at + 1]), unsigned(b[at + 2])});
    }
    // A pixel of the figure's orange (255, 140, 0), allowing for filtering
    // and light.
    bool Figure(u32 x, u32 y) const
    {
        const unsigned p = Pixel(x, y);
        const int r = int(p >> 16), g = int(p >> 8 & 0xFF), bl = int(p & 0xFF);
        return r > 200 && g > 100 && g < 180 && bl < 60;
    }
    // The centre of the figure's pixels and their count (-1, -1 without any).
    void FigureCentre(double& cx, double& cy, u32& count) const
    {
        double sx = 0.0, sy = 0.0;
        count = 0;
        for (u32 y = 0; y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (Figure(x, y))
                {
                    sx += x;
                    sy += y;
                    count++;
                }
            }
        }
        cx = count != 0 ? sx / count : -1.0;
        cy = count != 0 ? sy / count : -1.0;
    }
};

// DE01's HUD: the hit-point meter and the text widget in the top left
// corner, the launch counter and the model widget in the top right (in
// pixels of the 640 x 480 screen: x below 100 or from 600, y below 52).
// Scans of a whole capture for an object's colours leave these corners out.
inline bool DemoHudCorner(u32 width, u32 x, u32 y)
{
    const u32 sx = width != 0 ? x * 640u / width : x;
    return y < 52 && (sx < 100 || sx >= 600);
}
inline bool DemoHudCorner(const DemoCapture& c, u32 x, u32 y)
{
    return DemoHudCorner(c.width, x, y);
}

// The file name of the program's screen dump `i` (from 0) in its disc
// folder.
inline std::string DemoDumpName(size_t i)
{
    char name[32];
    std::snprintf(name, sizeof(name), "dump%05zu.bmp", i);
    return name;
}

// The mean of each channel over a box of a capture (fractions of its size).
struct DemoMean
{
    double r = 0, g = 0, b = 0;
};
inline DemoMean DemoRegionMean(const DemoCapture& c, double x0, double y0, double x1, double y1)
{
    DemoMean m;
    long n = 0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = u32(x0 * c.width); x < u32(x1 * c.width); x++)
        {
            const unsigned p = c.Pixel(x, y);
            m.r += double(p >> 16);
            m.g += double((p >> 8) & 0xFF);
            m.b += double(p & 0xFF);
            n++;
        }
    }
    if (n > 0)
    {
        m.r /= double(n);
        m.g /= double(n);
        m.b /= double(n);
    }
    return m;
}

// True when pixel (x, y) of a capture shows the player figure's orange
// (255, 140, 0), allowing for filtering and light.
inline bool DemoFigurePixel(const DemoCapture& c, u32 x, u32 y)
{
    const size_t at = c.At(x, y);
    const int r = c.b[at + 2], g = c.b[at + 1], bl = c.b[at];
    return r > 150 && g > 60 && g < r - 60 && bl < 60;
}

// The bounding box of the figure's pixels in a capture (inclusive); count
// 0 when the figure is not in view.
struct DemoFigureBox
{
    int left = 0, top = 0, right = -1, bottom = -1;
    u32 count = 0;
    // Only columns x0 up to (not including) x1 count, by default all.
    explicit DemoFigureBox(const DemoCapture& c, u32 x0 = 0, u32 x1 = ~0u)
    {
        left = int(c.width);
        top = int(c.height);
        for (u32 y = 0; y < c.height; y++)
        {
            for (u32 x = x0; x < c.width && x < x1; x++)
            {
                if (DemoFigurePixel(c, x, y))
                {
                    left = std::min(left, int(x));
                    right = std::max(right, int(x));
                    top = std::min(top, int(y));
                    bottom = std::max(bottom, int(y));
                    count++;
                }
            }
        }
    }
};

// A capture of the main character: its orange (255, 140, 0) pixels,
// allowing for filtering and light.
struct DemoFigure : DemoCapture
{
    bool At(u32 x, u32 y) const { return DemoFigurePixel(*this, x, y); }
    // Rows of the figure (top and bottom, inclusive) and pixel count.
    void Rows(int& top, int& bottom, u32& count) const
    {
        top = int(height);
        bottom = -1;
        count = 0;
        for (u32 y = 0; y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                if (At(x, y))
                {
                    top = std::min(top, int(y));
                    bottom = std::max(bottom, int(y));
                    count++;
                }
            }
        }
    }
};

// Where a model falls on the screen: fractions of the raster as the
// camera's view matrix projects them (x / z, y / z).
struct DemoScreenBox
{
    f32 x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// The screen box of the cube round the bounding sphere of the model of
// the scene's generator `name`, the cube's half-size the sphere's radius
// times `grow`. Returns the model, null (and `box` untouched) without the
// model or a camera.
inline const xModelInstance* DemoGeneratorScreenBox(const char* name, f32 grow, DemoScreenBox& box)
{
    auto* egen = reinterpret_cast<zEGenerator*>(zSceneFindObject(xStrHash(name)));
    xModelInstance* m = egen ? egen->model : nullptr;
    RwCamera* cam = globalCamera;
    if (!m || !m->Mat || !m->Data || !cam)
    {
        return nullptr;
    }
    const RwSphere* s = RpAtomicGetBoundingSphere(m->Data);
    RwV3d c;
    RwV3dTransformPoints(&c, &s->center, 1, reinterpret_cast<const RwMatrix*>(m->Mat));
    const f32 r = grow * s->radius;
    for (int i = 0; i < 8; i++)
    {
        RwV3d p = {c.x + ((i & 1) ? r : -r), c.y + ((i & 2) ? r : -r), c.z + ((i & 4) ? r : -r)};
        RwV3d v;
        RwV3dTransformPoints(&v, &p, 1, RwCameraGetViewMatrix(cam));
        box.x0 = std::min(box.x0, v.x / v.z);
        box.x1 = std::max(box.x1, v.x / v.z);
        box.y0 = std::min(box.y0, v.y / v.z);
        box.y1 = std::max(box.y1, v.y / v.z);
    }
    return m;
}

// A screen box as pixels of a `width` x `height` capture (inclusive): the
// box's fractions of the raster `f` (x0, y0, x1, y1) kept inside the frame.
struct DemoPixelBox
{
    u32 x0, y0, x1, y1;
    DemoPixelBox(const double f[4], u32 width, u32 height)
        : x0(Px(f[0], width)), y0(Px(f[1], height)), x1(Px(f[2], width)), y1(Px(f[3], height))
    {
    }
    bool Holds(u32 x, u32 y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

private:
    static u32 Px(double v, u32 n) { return u32(std::clamp(v * n, 0.0, double(n - 1))); }
};

// Starts DE01's chain (its timer, then the counter, the conditional and
// the script: the pillar, the boulder, the fade, the task, the roller, the
// shake) as the figure walking into DE01 CHAIN TRIGGER does, for runs that
// look at what the chain does without walking there.
inline void DemoSceneStartChain()
{
    if (xBase* timer = zSceneFindObject(xStrHash("DE01 TIMER")))
    {
        zEntEvent(timer, eEventRun);
    }
}

// True while nothing moves or tints the whole picture of DE01: the scene's
// fade from black, its screen-fade object and camera shakes.
inline bool DemoSceneStill()
{
    xBase* o = zSceneFindObject(xStrHash("DE01 FADE"));
    const xScreenFade* fade =
        o != nullptr && o->baseType == eBaseTypeScreenFade ? static_cast<xScreenFade*>(o) : nullptr;
    return !xScrFxFadeData().active && xCameraFXShakeCount() == 0 &&
           (fade == nullptr || fade->state == eScreenFadeStateOff);
}

// The least time (seconds) the scene's fades keep the picture from being
// still: what is left of the full-screen fade and of DE01 FADE's three
// steps; 0 when neither runs (the camera's shakes are not foreseen). Runs
// that look at still frames only start drawing as it runs out.
inline f32 DemoFadeTimeLeft()
{
    const _xFadeData& f = xScrFxFadeData();
    f32 left = f.active ? f.time_total - f.time_passed : 0.0f;
    xBase* o = zSceneFindObject(xStrHash("DE01 FADE"));
    const xScreenFade* s = o != nullptr && o->baseType == eBaseTypeScreenFade ? static_cast<xScreenFade*>(o) : nullptr;
    if (s != nullptr)
    {
        f32 fade = 0.0f;
        switch (s->state)
        {
        case eScreenFadeStateFadeDown:
            fade = s->fadeDownTime - s->time_passed + s->waitTime + s->fadeUpTime;
            break;
        case eScreenFadeStateWait:
            fade = s->waitTime - s->time_passed + s->fadeUpTime;
            break;
        case eScreenFadeStateFadeUp:
            fade = s->fadeUpTime - s->time_passed;
            break;
        default:
            break;
        }
        left = std::max(left, fade);
    }
    return left;
}

// Holds DE01's lights still for runs that compare frames pixel by pixel
// away from what they watch: the point light's flicker is stopped and its
// colour restored, and the start light (which the start trigger switches
// on with a two-second fade) is kept dark unless `startLightToo` is false,
// the watch light (which the rolling boulder switches on through the watch
// trigger, disabled here so that it never fires) unless `watchLightToo` is
// false. Call it at each scene update.
inline void DemoSceneHoldLights(bool startLightToo = true, bool watchLightToo = true)
{
    xBase* o = zSceneFindObject(xStrHash("DE01 LIGHT POINT"));
    xLight* l = o != nullptr && o->baseType == eBaseTypeLight ? static_cast<xLight*>(o) : nullptr;
    if (l != nullptr && l->lightEffect != nullptr && l->lightEffectRunning)
    {
        l->lightEffect->StopEffect(*l, true);
    }
    xBase* light = startLightToo ? zSceneFindObject(xStrHash("DE01 LIGHT START")) : nullptr;
    if (light != nullptr && light->baseType == eBaseTypeLight && (static_cast<xLight*>(light)->flags & f_XLIGHT_ON))
    {
        zEntEvent(light, eEventOff);
    }
    xBase* watch = watchLightToo ? zSceneFindObject(xStrHash("DE01 WATCH TRIGGER")) : nullptr;
    if (watch != nullptr)
    {
        xBaseDisable(watch);
    }
}

// Switches off DE01's walking geometry (the walls, step, ledge box and
// slope in the left and right foreground) for runs that watch what lies
// behind it: the floor under the caster box and the water. Call it at each
// scene update.
inline void DemoSceneHideWalkingGeometry()
{
    xEnv* env = globals.sceneCur != nullptr ? globals.sceneCur->env : nullptr;
    iEnv* geom = env != nullptr ? env->geom : nullptr;
    if (geom == nullptr || geom->jsp_aid == nullptr || geom->jsp_list == nullptr)
    {
        return;
    }
    for (const char* name : {"DE01 WALL ALONG", "DE01 WALL CORNER", "DE01 STEP", "DE01 LEDGE BOX", "DE01 STEEP SLOPE"})
    {
        const u32 id = xStrHash(name);
        for (s32 i = 0; i < geom->jsp_count; i++)
        {
            if (geom->jsp_aid[i] == id && geom->jsp_visibilityCount[i] > 0)
            {
                iEnvJSPOff(geom, geom->jsp_list[i]);
            }
        }
    }
}

// A camera that holds DE01's camera marker view: (0, 1, -6) looking +z,
// its field of view from the marker.
class DemoMarkerCam : public xCam
{
public:
    DemoMarkerCam()
    {
        create();
        owner = 0x444D524B; // DMRK
        set_forms(XCAM_COORD_CART, XCAM_ORIENT_EULER);
    }
    void start() override
    {
        xCam::start();
        update_view();
    }
    void update(xScene&, f32) override { update_view(); }

    // Moves the view to `pos`, its axes turned by `yaw` radians about the
    // vertical (+z toward +x for a quarter turn); null gives the marker's
    // own view back.
    void place(const xVec3* pos, f32 yaw)
    {
        placed = pos != nullptr;
        placedPos = pos != nullptr ? *pos : xVec3{};
        placedYaw = yaw;
    }

private:
    bool placed = false;
    f32 placedYaw = 0.0f;
    xVec3 placedPos{};

    static xVec3 Turned(const xVec3& v, f32 yaw)
    {
        const f32 c = std::cos(yaw), s = std::sin(yaw);
        return xVec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    }

    void update_view()
    {
        zCamMarkerView view;
        if (zCamMarkerFirstView(view))
        {
            if (placed)
            {
                view.pos = placedPos;
                view.at = Turned(view.at, placedYaw);
                view.right = Turned(view.right, placedYaw);
            }
            xMat3x3 m = {};
            m.right = view.right;
            m.up = view.up;
            m.at = view.at;
            cart(spatial) = view.pos;
            orient_to_local(euler(spatial), m);
            fov = (view.fov > 1.0f && view.fov < 179.0f ? view.fov : 75.0f) * 0.017453292f;
        }
        refresh_mat();
    }
};

// Runs that look at the level from its camera marker rather than through
// the follow camera: call it at each scene update. The marker camera takes
// the view (again after every reset or new scene); `from`, when given,
// moves it to that point with the marker's axes turned by `yaw` radians.
inline void DemoSceneHoldMarkerView(const xVec3* from = nullptr, f32 yaw = 0.0f)
{
    static DemoMarkerCam cam;
    cam.place(from, yaw);
    if (globals.cam == nullptr || zCamGetPrimary() == &cam)
    {
        return;
    }
    if (cam.group != globals.cam)
    {
        // Left over from an earlier scene's group.
        cam.flags &= ~XCAM_FLAG_STARTED;
        cam.group = nullptr;
        cam.blender = nullptr;
        cam.group_flags = 0;
    }
    if (!cam.started())
    {
        zCamAdd(cam, true);
    }
}

// Puts out every lightning bolt of the scene (DE01's generators that are on
// from the start arc to their targets, flickering at random) for runs that
// compare frames pixel by pixel away from what they watch. The generators
// stay on and keep animating; their arcs come back only when they are
// switched on again. Call it at each scene update.
inline void DemoSceneHoldArcs()
{
    zLightning* slots = zLightning_internal::Slots();
    for (s32 i = 0; slots != nullptr && i < k_LIGHTNING_SLOTS; i++)
    {
        if (slots[i].flags & f_LIGHTNING_ACTIVE)
        {
            zLightningKill(&slots[i]);
        }
    }
}

#endif
