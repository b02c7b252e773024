// Which menu item has the focus shows on screen: the focused item of the
// pause menu, of the quit question and of the options rows is drawn in the
// selected gold, the others in their own white. The pad moves the focus and
// the gold moves with it (DE01 paused: Down from RESUME to QUIT and SAVE, A
// on QUIT asks the question on NO, Left to YES, Right and A decline and give
// QUIT its focus back; -ini=OPTIONS.INI: Down from MUSIC to EFFECTS). The
// front end's menus reached from the title (-ini=FRONTEND.INI) show it the
// same way: the main menu's items, the options rows and the sound mode's
// choice, the extras menu's items, the secrets keyboard's keys and the
// gallery's thumbnails.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kPauseEnv = "DEMO_FOCUS_PAUSE_RUN_CHILD";
constexpr const char* kOptionsEnv = "DEMO_FOCUS_OPTIONS_RUN_CHILD";
constexpr const char* kKeysEnv = "DEMO_FOCUS_KEYS_RUN_CHILD";
constexpr const char* kFrontEndEnv = "DEMO_FOCUS_FRONT_END_RUN_CHILD";

// The runs draw only the frames they capture, each from this many
// retraces (an update each) before.
constexpr u32 kDrawLead = 6;

// A rectangle of the menu data's 640 x 480 units.
struct Box
{
    int x, y, w, h;
};

// The pause menu's items and panel, the question's answers, the options rows.
constexpr Box kPanel{150, 100, 340, 370};
constexpr Box kResume{170, 260, 300, 40}, kQuit{170, 310, 300, 40}, kSave{170, 360, 300, 40};
constexpr Box kYes{170, 215, 140, 30}, kNo{330, 215, 140, 30};
constexpr u32 kAnswer = 25;                // the answers' words are short
constexpr Box kMessage{120, 180, 400, 40}; // the message box's text
constexpr Box kMusic{100, 120, 180, 30}, kEffects{100, 180, 180, 30};

// The selected gold (255, 210, 50) and the items' own white.
bool Gold(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 220 && g > 180 && g < 235 && b < 100;
}

bool White(unsigned p)
{
    return int(p >> 16) > 220 && int(p >> 8 & 0xFF) > 220 && int(p & 0xFF) > 220;
}

u32 Count(const DemoCapture& c, const Box& r, bool (*colour)(unsigned))
{
    u32 n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
    {
        for (int x = r.x; x < r.x + r.w; x++)
        {
            n += colour(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

bool SameCrop(const DemoCapture& a, const DemoCapture& b, const Box& r)
{
    for (int y = r.y; y < r.y + r.h; y++)
    {
        for (int x = r.x; x < r.x + r.w; x++)
        {
            if (a.Pixel(u32(x), u32(y)) != b.Pixel(u32(x), u32(y)))
            {
                return false;
            }
        }
    }
    return true;
}

// `on` shows the selected look (gold, no white glyphs) and `off` the plain
// one (white glyphs, no gold) in capture `c`; `least` is the fewest pixels
// of its colour an item's word shows.
void ExpectFocus(const DemoCapture& c, const char* name, const Box& on, const Box& off, u32 least = 100)
{
    EXPECT_GT(Count(c, on, Gold), least) << name;
    EXPECT_LT(Count(c, on, White), 10u) << name;
    EXPECT_GT(Count(c, off, White), least) << name;
    EXPECT_LT(Count(c, off, Gold), 10u) << name;
}

// The secrets keyboard's element and the lefts of its first two rows' keys,
// in its 256 x 256 design space (every key 32 wide and 32 high).
constexpr Box kKeyboard{192, 290, 256, 180};
constexpr int kRow0Top = 23, kRow0[] = {52, 92, 132, 172};
constexpr int kRow1Top = 58, kRow1[] = {32, 72, 112, 152, 192};

// The mean blue of a key of the keyboard: the keyboard is dark blue, and
// the glow around the focused key lights it.
double KeyBlue(const DemoCapture& c, int left, int top)
{
    const int x0 = kKeyboard.x + left * kKeyboard.w / 256, y0 = kKeyboard.y + top * kKeyboard.h / 256;
    const int w = 32 * kKeyboard.w / 256, h = 32 * kKeyboard.h / 256;
    double sum = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            sum += double(c.Pixel(u32(x), u32(y)) & 0xFF);
        }
    }
    return sum / double(w * h);
}

// Only key `col` of row `row` (0 or 1) glows among the first two rows.
void ExpectKey(const DemoCapture& c, const char* name, int row, int col)
{
    for (int r = 0; r < 2; r++)
    {
        const int* lefts = r == 0 ? kRow0 : kRow1;
        const int n = r == 0 ? 4 : 5;
        for (int k = 0; k < n; k++)
        {
            const double blue = KeyBlue(c, lefts[k], r == 0 ? kRow0Top : kRow1Top);
            if (r == row && k == col)
            {
                EXPECT_GT(blue, 220.0) << name << ": row " << r << " key " << k;
            }
            else
            {
                EXPECT_LT(blue, 170.0) << name << ": row " << r << " key " << k;
            }
        }
    }
}

// The front end's menu items, in the menu data's 640 x 480 units: the main
// menu's, the options rows and the sound mode's three choices, the extras
// menu's, and the gallery's three thumbnails (100 x 80 each).
constexpr Box kNewGame{170, 260, 300, 36}, kLoad{170, 300, 300, 36}, kOptions{170, 340, 300, 36},
    kExtras{170, 380, 300, 36};
constexpr Box kRowMusic{100, 120, 180, 30}, kRowSfx{100, 180, 180, 30}, kRowSound{100, 240, 180, 30};
constexpr Box kMono{300, 240, 100, 30}, kStereo{400, 240, 110, 30}, kDolby{520, 240, 110, 30};
constexpr Box kSecrets{170, 260, 300, 36}, kGallery{170, 300, 300, 36};
constexpr Box kThumbA{140, 110, 100, 80}, kThumbB{280, 110, 100, 80}, kThumbC{420, 110, 100, 80};

// The locked pictures' greys (90 and 60) the thumbnails show.
bool ThumbGrey(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 40 && r < 110 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
}

// A focused thumbnail grows about its centre: its grey reaches into the
// five-unit strips beside its own rectangle.
u32 Grown(const DemoCapture& c, const Box& r)
{
    return Count(c, Box{r.x - 6, r.y + 5, 5, r.h - 10}, ThumbGrey) +
           Count(c, Box{r.x + r.w + 1, r.y + 5, 5, r.h - 10}, ThumbGrey);
}

// A key of the secrets keyboard (row 0 or 1, key `col`): its left and top in
// the keyboard's design space, as KeyBlue takes them.
Box Key(int row, int col)
{
    const int left = row == 0 ? kRow0[col] : kRow1[col];
    const int top = row == 0 ? kRow0Top : kRow1Top;
    return Box{left, top, 0, 0};
}

// How an item shows that it holds the focus.
enum class Look
{
    Gold,  // a text turns gold
    Grown, // an image grows
    Glow,  // a key of the keyboard glows
};

bool Shows(const DemoCapture& c, Look look, const Box& r)
{
    switch (look)
    {
    case Look::Gold:
        return Count(c, r, Gold) > 100;
    case Look::Grown:
        return Grown(c, r) > 400;
    case Look::Glow:
        return KeyBlue(c, r.x, r.y) > 220.0;
    }
    return false;
}

bool ShowsNone(const DemoCapture& c, Look look, const Box& r)
{
    switch (look)
    {
    case Look::Gold:
        return Count(c, r, Gold) < 10;
    case Look::Grown:
        return Grown(c, r) < 20;
    case Look::Glow:
        return KeyBlue(c, r.x, r.y) < 170.0;
    }
    return false;
}

struct FocusRun
{
    fs::path disc;
    std::string out, shown;
};

void Play(const char* prefix, const char* env, const char* child, const char* script, FocusRun& run)
{
    std::string error;
    run.disc = ProgramDiscWrite(prefix, script, error);
    ASSERT_FALSE(run.disc.empty()) << error;
    run.out = RunTestChild(env, run.disc.string(), child);
    run.shown = run.out.substr(run.out.size() > 6000 ? run.out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, run.out.find("exit 0")) << run.shown;
    EXPECT_EQ(ProgramDiscAsserts(run.disc), "");
}

void Load(const FocusRun& run, const char* name, DemoCapture& c)
{
    ASSERT_TRUE(c.Load(run.disc / (std::string(name) + ".bmp"))) << name << "\n" << run.shown;
}

void Tidy(const FocusRun& run)
{
    // A failed run keeps its disc and captures to look at.
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        fs::remove_all(run.disc, ec);
    }
}
} // namespace

TEST(DemoDiscFocusRunChild, Pause)
{
    CHILD_RUN_FOLDER(disc, kPauseEnv);
    ProgramDiscPlayDrawingCaptures(disc, 1200, nullptr, kDrawLead);
}

TEST(DemoDiscFocusRunChild, Options)
{
    CHILD_RUN_FOLDER(disc, kOptionsEnv);
    ProgramDiscPlayDrawingCaptures(disc, 520, "-ini=OPTIONS.INI", kDrawLead);
}

TEST(DemoDiscFocusRunChild, Keys)
{
    CHILD_RUN_FOLDER(disc, kKeysEnv);
    ProgramDiscPlayDrawingCaptures(disc, 610, "-ini=EXTRAS.INI", kDrawLead);
}

TEST(DemoDiscFocusRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kFrontEndEnv);
    ProgramDiscPlayDrawingCaptures(disc, 900, "-ini=FRONTEND.INI", kDrawLead);
}

TEST(DemoDiscFocusRun, ThePauseItemsAndTheQuestionsAnswersShowTheFocus)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    FocusRun run;
    Play("demofocus", kPauseEnv, "DemoDiscFocusRunChild.Pause",
         "0 pad0 err=0 btn= stick=0,0\n"
         "40 pad0 btn=START\n42 pad0 btn=\n"
         "600 pad0 btn=START\n602 pad0 btn=\n"
         "660 capture name=paused\n"
         "680 pad0 btn=DOWN\n682 pad0 btn=\n"
         "700 capture name=down\n"
         "710 pad0 btn=DOWN\n712 pad0 btn=\n"
         "730 capture name=save\n"
         "740 pad0 btn=UP\n742 pad0 btn=\n"
         "760 pad0 btn=A\n762 pad0 btn=\n"
         "800 capture name=asked\n"
         "820 pad0 btn=LEFT\n822 pad0 btn=\n"
         "840 capture name=yes\n"
         "850 pad0 btn=RIGHT\n852 pad0 btn=\n"
         "870 pad0 btn=A\n872 pad0 btn=\n"
         "900 capture name=declined\n"
         "920 pad0 btn=UP\n922 pad0 btn=\n"
         "940 capture name=up\n"
         "950 pad0 btn=START\n952 pad0 btn=\n"
         "990 pad0 btn=START\n992 pad0 btn=\n"
         "1030 capture name=again\n"
         "1040 pad0 btn=DOWN\n1042 pad0 btn=\n"
         "1060 pad0 btn=A\n1062 pad0 btn=\n"
         "1100 capture name=asked2\n"
         "1140 quit\n",
         run);
    if (HasFatalFailure())
    {
        return;
    }
    DemoCapture paused, down, save, asked, yes, declined, up, again, asked2;
    Load(run, "paused", paused);
    Load(run, "down", down);
    Load(run, "save", save);
    Load(run, "asked", asked);
    Load(run, "yes", yes);
    Load(run, "declined", declined);
    Load(run, "up", up);
    Load(run, "again", again);
    Load(run, "asked2", asked2);
    if (HasFatalFailure())
    {
        return;
    }

    // The pause opens on RESUME; Down takes the gold to QUIT.
    EXPECT_FALSE(SameCrop(paused, down, kPanel));
    ExpectFocus(paused, "paused", kResume, kQuit);
    ExpectFocus(down, "down", kQuit, kResume);
    ExpectFocus(save, "save", kSave, kQuit);
    EXPECT_GT(Count(save, kResume, White), 100u);
    // The question opens on NO; Left takes the gold to YES. The item that
    // asked gives its focus to the question.
    ExpectFocus(asked, "asked", kNo, kYes, kAnswer);
    EXPECT_FALSE(SameCrop(asked, yes, kPanel));
    ExpectFocus(yes, "yes", kYes, kNo, kAnswer);
    EXPECT_GT(Count(asked, kQuit, White), 100u);
    // Declining gives the focus back to QUIT, and Up moves it on.
    ExpectFocus(declined, "declined", kQuit, kResume);
    ExpectFocus(up, "up", kResume, kQuit);
    // After play and a new pause the menu opens on RESUME again, and the
    // next question on NO: nothing keeps the gold of an earlier visit.
    ExpectFocus(again, "again", kResume, kQuit);
    ExpectFocus(asked2, "asked2", kNo, kYes, kAnswer);

    Tidy(run);
}

TEST(DemoDiscFocusRun, TheOptionsRowsShowTheFocus)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    FocusRun run;
    Play("demofocusop", kOptionsEnv, "DemoDiscFocusRunChild.Options",
         "0 pad0 err=0 btn= stick=0,0\n"
         "300 capture name=opened\n"
         "310 pad0 btn=START\n312 pad0 btn=\n"
         "360 capture name=started\n"
         "400 pad0 btn=DOWN\n402 pad0 btn=\n"
         "440 capture name=down\n"
         "460 pad0 btn=UP\n462 pad0 btn=\n"
         "500 capture name=up\n"
         "510 quit\n",
         run);
    if (HasFatalFailure())
    {
        return;
    }
    DemoCapture opened, started, down, up;
    Load(run, "opened", opened);
    Load(run, "started", started);
    Load(run, "down", down);
    Load(run, "up", up);
    if (HasFatalFailure())
    {
        return;
    }
    // The screen opens with the focus on MUSIC, and shows it.
    ExpectFocus(opened, "opened", kMusic, kEffects);
    ExpectFocus(started, "started", kMusic, kEffects);
    EXPECT_FALSE(SameCrop(started, down, kMusic));
    ExpectFocus(down, "down", kEffects, kMusic);
    ExpectFocus(up, "up", kMusic, kEffects);

    Tidy(run);
}

TEST(DemoDiscFocusRun, TheSecretsKeyboardsFocusedKeyGlows)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    FocusRun run;
    Play("demofocuskeys", kKeysEnv, "DemoDiscFocusRunChild.Keys",
         "0 pad0 err=0 btn= stick=0,0\n"
         "300 capture name=opened\n"
         "310 pad0 btn=START\n312 pad0 btn=\n"
         "340 pad0 btn=RIGHT\n342 pad0 btn=\n"
         "380 capture name=right\n"
         "400 pad0 btn=DOWN\n402 pad0 btn=\n"
         "440 capture name=down\n"
         "450 pad0 btn=UP\n452 pad0 btn=\n"
         "460 pad0 btn=UP\n462 pad0 btn=\n"
         "470 pad0 btn=A\n472 pad0 btn=\n"
         "500 capture name=answered\n"
         "510 pad0 btn=A\n512 pad0 btn=\n"
         "530 pad0 btn=UP\n532 pad0 btn=\n"
         "540 pad0 btn=A\n542 pad0 btn=\n"
         "580 capture name=typed\n"
         "590 quit\n",
         run);
    if (HasFatalFailure())
    {
        return;
    }
    DemoCapture opened, right, down, answered, typed;
    Load(run, "opened", opened);
    Load(run, "right", right);
    Load(run, "down", down);
    Load(run, "answered", answered);
    Load(run, "typed", typed);
    if (HasFatalFailure())
    {
        return;
    }
    // A, then B, then the second row's key under B (F).
    ExpectKey(opened, "opened", 0, 0);
    ExpectKey(right, "right", 0, 1);
    ExpectKey(down, "down", 1, 1);
    // Up twice to the send key, A: the empty string is no cheat, and the
    // message box says so. A closes it; Up and A type a letter, and no
    // other question opens (the pause menu's items take no focus outside
    // the pause when the message box hands its focus back).
    EXPECT_GT(Count(answered, kMessage, White), 100u);
    EXPECT_LT(Count(typed, kMessage, White), 20u);

    Tidy(run);
}

TEST(DemoDiscFocusRun, TheFrontEndsMenusReachedFromTheTitleShowTheFocus)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    FocusRun run;
    Play("demofocusfe", kFrontEndEnv, "DemoDiscFocusRunChild.FrontEnd",
         "0 pad0 err=0 btn= stick=0,0\n"
         "300 pad0 btn=START\n302 pad0 btn=\n"
         "330 capture name=newgame\n"
         "340 pad0 btn=DOWN\n342 pad0 btn=\n"
         "360 capture name=load\n"
         "370 pad0 btn=DOWN\n372 pad0 btn=\n"
         "390 capture name=options\n"
         "400 pad0 btn=DOWN\n402 pad0 btn=\n"
         "420 capture name=extras\n"
         "430 pad0 btn=UP\n432 pad0 btn=\n"
         "440 pad0 btn=A\n442 pad0 btn=\n"
         "470 capture name=music\n"
         "480 pad0 btn=DOWN\n482 pad0 btn=\n"
         "500 capture name=sfx\n"
         "510 pad0 btn=DOWN\n512 pad0 btn=\n"
         "530 capture name=sound\n"
         "540 pad0 btn=LEFT\n542 pad0 btn=\n"
         "560 capture name=mono\n"
         "570 pad0 btn=B\n572 pad0 btn=\n"
         "600 capture name=options2\n"
         "610 pad0 btn=DOWN\n612 pad0 btn=\n"
         "620 pad0 btn=A\n622 pad0 btn=\n"
         "650 capture name=secrets\n"
         "660 pad0 btn=DOWN\n662 pad0 btn=\n"
         "680 capture name=gallery\n"
         "690 pad0 btn=UP\n692 pad0 btn=\n"
         "700 pad0 btn=A\n702 pad0 btn=\n"
         "730 capture name=keya\n"
         "740 pad0 btn=RIGHT\n742 pad0 btn=\n"
         "760 capture name=keyb\n"
         "770 pad0 btn=B\n772 pad0 btn=\n"
         "800 pad0 btn=DOWN\n802 pad0 btn=\n"
         "810 pad0 btn=A\n812 pad0 btn=\n"
         "840 capture name=thumba\n"
         "850 pad0 btn=RIGHT\n852 pad0 btn=\n"
         "870 capture name=thumbb\n"
         "880 quit\n",
         run);
    if (HasFatalFailure())
    {
        return;
    }
    // Each capture: the item that must show the focus and the items of the
    // same screen that must not. The sound row's choice starts on STEREO
    // (the console's mode) and Left makes it MONO.
    struct Shot
    {
        const char* name;
        Look look;
        Box focused;
        std::vector<Box> others;
    };
    const Shot shots[] = {
        {"newgame", Look::Gold, kNewGame, {kLoad, kOptions, kExtras}},
        {"load", Look::Gold, kLoad, {kNewGame, kOptions, kExtras}},
        {"options", Look::Gold, kOptions, {kNewGame, kLoad, kExtras}},
        {"extras", Look::Gold, kExtras, {kNewGame, kLoad, kOptions}},
        {"music", Look::Gold, kRowMusic, {kRowSfx, kRowSound}},
        {"music", Look::Gold, kStereo, {kMono, kDolby}},
        {"sfx", Look::Gold, kRowSfx, {kRowMusic, kRowSound}},
        {"sound", Look::Gold, kRowSound, {kRowMusic, kRowSfx}},
        {"mono", Look::Gold, kMono, {kStereo, kDolby}},
        {"options2", Look::Gold, kOptions, {kNewGame, kLoad, kExtras}},
        {"secrets", Look::Gold, kSecrets, {kGallery}},
        {"gallery", Look::Gold, kGallery, {kSecrets}},
        {"keya", Look::Glow, Key(0, 0), {Key(0, 1), Key(0, 2), Key(1, 0), Key(1, 1)}},
        {"keyb", Look::Glow, Key(0, 1), {Key(0, 0), Key(0, 2), Key(1, 1), Key(1, 2)}},
        {"thumba", Look::Grown, kThumbA, {kThumbB, kThumbC}},
        {"thumbb", Look::Grown, kThumbB, {kThumbA, kThumbC}},
    };
    for (const Shot& shot : shots)
    {
        DemoCapture c;
        Load(run, shot.name, c);
        if (HasFatalFailure())
        {
            return;
        }
        EXPECT_TRUE(Shows(c, shot.look, shot.focused))
            << shot.name << ": the focused item at " << shot.focused.x << ", " << shot.focused.y;
        for (const Box& other : shot.others)
        {
            EXPECT_TRUE(ShowsNone(c, shot.look, other)) << shot.name << ": the item at " << other.x << ", " << other.y;
        }
    }
    // The keyboard's keys are labelled: white letters over its dark blue.
    for (const char* name : {"keya", "keyb"})
    {
        DemoCapture c;
        Load(run, name, c);
        EXPECT_GT(Count(c, kKeyboard, White), 300u) << name;
    }

    Tidy(run);
}
