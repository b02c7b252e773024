// The whole program draws DE01's HUD and its text box: a headless run on
// the demo disc (in a child process) with DE01 mapped to the player
// package PLYR and the view held still. The unit meter of the player's hit
// points shows its red icons in its rectangle at the top left whenever the
// HUD is up; the font meter at the top right counts the boulder launches,
// so its rectangle changes after the run launches DE01's boulder. The run
// then puts the figure into the HUD trigger (far from the level, around
// (80, 1, 40)): the trigger shows the text box, whose nine-piece backdrop
// fills it with its blue, and sends the player ControlOff, which hides the
// HUD; its timer's ControlOn brings the HUD back and hides the text box.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "xEvent.h"
#include "xHud.h"
#include "xHudMeter.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHud.h"
#include "zPlayer.h"
#include "zTextBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_HUD_CHILD";

// Scene updates (a retrace each) of the captures and of what the run
// does between them.
constexpr int kShotBefore = 40; // 0: the HUD up, no launch yet
constexpr int kLaunchAt = 44;
constexpr int kShotLaunched = 64; // 1: one launch counted
constexpr int kEnterAt = 72;      // the figure into the HUD trigger
constexpr int kBackAt = 76;       // and back to its start
constexpr int kShotShown = 84;    // 2: the text box shown, the HUD sliding out
constexpr int kShotHidden = 148;  // 3: the HUD hidden, the text box still shown
constexpr int kShotAfter = 224;   // 4: the timer has run out: the HUD back, no text box
constexpr int kShots = 5;

int sUpdates = 0;
int sSceneInits = 0;
int sShot = 0;

void Report(int shot)
{
    const zHud::hud_system& hud = zHud::hud_system::instance();
    xhud::widget* meter = xhud::widget::of(zSceneFindObject(xStrHash(zHud::k_HIT_POINT_METER)));
    xhud::widget* launches = xhud::widget::of(zSceneFindObject(xStrHash("DE01 HUD LAUNCHES")));
    xBase* box = zSceneFindObject(xStrHash("DE01 HUD TEXTBOX"));
    const bool active = box != nullptr && box->baseType == eBaseTypeTextBox && static_cast<ztextbox*>(box)->flag.active;
    std::printf("shot %d update %d hide %d meter %.3f %.3f a %.3f value %.2f launches %.2f box %d\n", shot, sUpdates,
                int(hud.hide_count), meter ? double(meter->rc.loc.x) : -9.0, meter ? double(meter->rc.loc.y) : -9.0,
                meter ? double(meter->rc.a) : -9.0,
                meter ? double(static_cast<xhud::meter_widget*>(meter)->value) : -9.0,
                launches ? double(static_cast<xhud::meter_widget*>(launches)->value) : -9.0, active ? 1 : 0);
    std::fflush(stdout);
}

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the captured frames are drawn, each from a few updates before it.
bool DrawnUpdate(int update)
{
    for (int at : {kShotBefore, kShotLaunched, kShotShown, kShotHidden, kShotAfter})
    {
        if (update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return false;
}

void StepHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    DemoSceneHoldLevelLogic();
    DemoSceneHoldLights();
    DemoSceneHoldMarkerView();
    zPlayer* player = DemoPlayer();
    if (sUpdates == kLaunchAt)
    {
        zEntEvent("DE01 BOULDER GEN", eEventGenerateBoulder);
    }
    if (player != nullptr && sUpdates == kEnterAt)
    {
        player->LoadCheckPointB(xVec3{80.0f, 1.0f, 40.0f}, 0.0f);
    }
    if (player != nullptr && sUpdates == kBackAt)
    {
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, -2.5f}, 0.0f);
    }
    const int shots[kShots] = {kShotBefore, kShotLaunched, kShotShown, kShotHidden, kShotAfter};
    if (sShot < kShots && sUpdates == shots[sShot])
    {
        Report(sShot++);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sUpdates == kShotAfter + 8)
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// A column of the 640-pixel screen in a capture (which may be narrower).
u32 X(const DemoCapture& c, u32 x)
{
    return x * c.width / 640u;
}

// Pixels of a box (640 x 480 pixels of the screen) matching `match`.
template <class F>
int CountIn(const DemoCapture& c, u32 x0, u32 y0, u32 x1, u32 y1, F match)
{
    int n = 0;
    for (u32 y = y0; y < y1 && y < c.height; y++)
    {
        for (u32 x = X(c, x0); x < X(c, x1) && x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += match(int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)) ? 1 : 0;
        }
    }
    return n;
}

// The icons' red (230, 30, 40) under the kit's lighting.
bool IconRed(int r, int g, int b)
{
    return r > 120 && g < r / 3 && b < r / 3;
}

// The backdrop's blue (40, 90, 200).
bool BackdropBlue(int r, int g, int b)
{
    return std::abs(r - 40) < 16 && std::abs(g - 90) < 16 && std::abs(b - 200) < 16;
}
} // namespace

TEST(DemoDiscHudChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, kDemoDiscPlayerIni, 600, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscHud, MetersTextBoxAndTheHiddenHud)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodischud");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscHudChild.*");
    const size_t first = out.find("shot 0");
    const std::string shown = first != std::string::npos ? out.substr(first, 3000) : out.substr(0, 4000);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << shown;
    DemoCapture c[kShots];
    for (int i = 0; i < kShots; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / DemoDumpName(size_t(i)))) << i << "\n" << shown;
    }
    // The unit meter: three 24-pixel icons 28 pixels apart from (8, 6).
    // Its rectangle, and the same rectangle's neighbourhood below it.
    for (int i : {0, 1, 4})
    {
        EXPECT_GT(CountIn(c[i], 8, 6, 92, 30, IconRed), 150) << "capture " << i << "\n" << shown;
        EXPECT_EQ(CountIn(c[i], 100, 6, 200, 30, IconRed), 0) << "capture " << i;
    }
    // Hidden: slid off the left edge.
    EXPECT_LT(CountIn(c[3], 0, 0, 120, 40, IconRed), 5) << shown;
    // The font meter's rectangle at the top right: "0", then "1".
    int changed = 0;
    for (u32 y = 0; y < 26; y++)
    {
        for (u32 x = X(c[0], 600); x < c[0].width; x++)
        {
            changed += c[0].Pixel(x, y) != c[1].Pixel(x, y);
        }
    }
    EXPECT_GT(changed, 10) << shown;
    // The text box's left margin, inside its nine-piece backdrop, is blue
    // while the box is shown and not afterwards.
    const u32 bx0 = 196, bx1 = 212, by0 = 300, by1 = 345;
    const int area = int((X(c[2], bx1) - X(c[2], bx0)) * (by1 - by0));
    EXPECT_GT(CountIn(c[2], bx0, by0, bx1, by1, BackdropBlue), area * 9 / 10) << shown;
    EXPECT_GT(CountIn(c[3], bx0, by0, bx1, by1, BackdropBlue), area * 9 / 10) << shown;
    EXPECT_EQ(CountIn(c[4], bx0, by0, bx1, by1, BackdropBlue), 0) << shown;
    EXPECT_EQ(CountIn(c[0], bx0, by0, bx1, by1, BackdropBlue), 0) << shown;
    // The counter: up after ControlOff, back at 0 after ControlOn.
    EXPECT_NE(out.find("shot 3 update 148 hide 1"), std::string::npos) << shown;
    EXPECT_NE(out.find("shot 4 update 224 hide 0"), std::string::npos) << shown;
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}
