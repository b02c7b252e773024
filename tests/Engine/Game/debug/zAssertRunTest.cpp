// Headless runs of the whole program on the demo disc with failing
// assertions: a level script raises one at scene start and the frames the
// run shows carry the assertion box and the prompt's red bands; nobody
// answers the prompt, so the run goes on, and with run.fail_on_assert its
// exit status says that an assertion failed. An empty configuration file
// with no frame limit runs on past its assertions to the input script's
// end. The runs take place in child processes of this test program.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "PkgWriter.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "xEvent.h"
#include "xString.h"
#include "zBase.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "ASSERT_RUN_CHILD";

void U32(std::vector<u8>& out, u32 v)
{
    pkgtool::PkgPutU32(out, v);
}

// A dispatcher whose one link answers the scene's begin with the
// assertion event, sent to itself.
pkgtool::PkgAsset AssertingDispatcher()
{
    pkgtool::PkgAsset a;
    a.id = xStrHash("DE01 ASSERT DISPATCHER");
    a.type = xFourCC("DPAT");
    a.name = "DE01 ASSERT DISPATCHER";
    a.source = "assert_dispatcher";
    U32(a.data, a.id);
    a.data.push_back(eBaseTypeDispatcher);
    a.data.push_back(1); // one link
    a.data.push_back(0);
    a.data.push_back(1); // enabled
    U32(a.data, (u32)eEventSceneBegin << 16 | eEventDispatcherAssert);
    U32(a.data, a.id);
    for (int i = 0; i < 6; i++)
    {
        U32(a.data, 0); // parameters, widget, check
    }
    return a;
}

// The demo disc, its playable scene with the asserting dispatcher added.
void WriteDisc(const std::filesystem::path& disc, bool withScript)
{
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    if (!withScript)
    {
        return;
    }
    std::vector<demodisc::DiscPackage> packages;
    ASSERT_TRUE(demodisc::CookDemoDisc(demodisc::DefaultSourceFolder(), packages, error)) << error;
    for (demodisc::DiscPackage& p : packages)
    {
        if (p.file != std::string(demodisc::kPlayableScene) + ".VEP")
        {
            continue;
        }
        p.pkgDesc.assets.push_back(AssertingDispatcher());
        for (pkgtool::PkgLayer& layer : p.pkgDesc.layers)
        {
            if (layer.type == PKR_LTYPE_DEFAULT)
            {
                layer.assets.push_back(p.pkgDesc.assets.size() - 1);
                break;
            }
        }
        std::vector<u8> bytes;
        ASSERT_TRUE(pkgtool::PkgWrite(p.pkgDesc, bytes, error)) << error;
        std::ofstream(disc / p.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
}

// Whether the run's captures are looked at (the box's run) or not.
bool sLookedAt = false;

// Frames shown while the scene's begin is broadcast are captured. Only the
// run whose captures are looked at draws, and only from the scene's start
// to the end of the captures: the box and the prompt draw the whole frame
// themselves (the box over its own clear, the prompt over the clear its
// last frame's display copy left), and the first capture still shows the
// box of the assertion the scene's start raises before (the disc maps no
// player to the scene).
void StepHook(const char* step)
{
    static bool sCapturing = false;
    static bool sDrawing = false;
    if (sLookedAt && !sCapturing && std::strcmp(step, "zSceneInit") == 0)
    {
        sDrawing = true;
    }
    if (std::strcmp(step, "zEntEventAll") == 0 && !sCapturing)
    {
        sCapturing = true;
        HostEditSettings().captureEvery = 1;
    }
    else if (sCapturing && std::strcmp(step, "xPadUpdateAllPads") == 0)
    {
        HostEditSettings().captureEvery = 0;
        sDrawing = false;
    }
    DemoDraw(sDrawing);
    if (std::strcmp(step, "zSceneUpdate") == 0)
    {
        std::printf("scene frame\n");
    }
}

// The child's case: "<folder>|<what>" with what one of "script",
// "script-fail" and "empty".
std::string RunChild(const std::filesystem::path& folder, const char* what)
{
    return RunTestChild(kChildEnv, folder.string() + "|" + what, "AssertRunChild.*");
}

struct Rgb
{
    int r, g, b;
};

// A 24-bit bottom-up BMP's pixels.
struct Bmp
{
    u32 width = 0, height = 0;
    std::vector<unsigned char> bytes;
    bool Load(const std::filesystem::path& path)
    {
        bytes = ReadFileBytes(path);
        if (bytes.size() < 54)
        {
            return false;
        }
        width = u32(bytes[18]) | u32(bytes[19]) << 8;
        height = u32(bytes[22]) | u32(bytes[23]) << 8;
        return bytes.size() >= 54 + size_t(width) * height * 3;
    }
    Rgb At(u32 x, u32 y) const
    {
        const size_t at = 54 + ((size_t)(height - 1 - y) * width + x) * 3;
        return Rgb{bytes[at + 2], bytes[at + 1], bytes[at]};
    }
};

bool DarkRed(const Rgb& c, int lo, int hi)
{
    return c.r >= lo && c.r <= hi && c.g <= 6 && c.b <= 6;
}
} // namespace

TEST(AssertRunChild, Run)
{
    CHILD_RUN_FOLDER(env, kChildEnv);
    const std::string arg = env;
    const std::filesystem::path disc = arg.substr(0, arg.find('|'));
    const std::string what = arg.substr(arg.find('|') + 1);
    const bool script = what != "empty";
    sLookedAt = what == "script";
    WriteDisc(disc, script);
    std::ofstream mibs(disc / "MIBS.INI");
    if (script)
    {
        // A launcher start: SkipAsserts is forced off.
        mibs << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\nVideoSystem=NTSC\n";
    }
    mibs.close();
    std::ofstream(disc / "input.txt") << "0 pad0 err=0\n" << (script ? "" : "900 quit\n");
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = disc.string();
    s.arenaMB = 48;
    s.runFrames = script ? 900 : 0;
    s.failOnAssert = what != "script";
    s.inputScript = (disc / "input.txt").string();
    StartProgramHost(s);

    zmain_internal::SetStepHook(StepHook);
    char arg0[] = "game";
    char launcher[] = "-launcher=tester";
    char* argv[] = {arg0, launcher, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(script ? 2 : 1, argv));
    zMainLoop();
    FAIL() << "the outer loop returned";
}

// The level's assertion shows its box (the band on the dark red clear) and
// then a frame of the prompt's pulsing bands; the run goes on to its frame
// limit and ends cleanly.
TEST(AssertRun, ScriptedAssertionShowsTheBoxAndItsBandsAndTheRunGoesOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("assertrun");
    const std::string out = RunChild(disc, "script");
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find("ASSERTION FAILED (0) in DispatcherAssert"), std::string::npos);
    EXPECT_EQ(out.find("Unable to display Visual Assert"), std::string::npos);
    EXPECT_NE(out.find("scene frame"), std::string::npos); // frames after the prompt

    int boxes = 0, bands = 0;
    for (const auto& entry : std::filesystem::directory_iterator(disc))
    {
        if (entry.path().extension() != ".bmp")
        {
            continue;
        }
        Bmp b;
        ASSERT_TRUE(b.Load(entry.path())) << entry.path();
        ASSERT_GE(b.height, 480u);
        const Rgb top = b.At(b.width / 2, 20), middle = b.At(4, 240), bottom = b.At(b.width / 2, 460);
        if (DarkRed(top, 60, 68) && DarkRed(bottom, 60, 68) && DarkRed(middle, 0, 4))
        {
            boxes++;
            // The message in the band, in the text's grey (192, 192, 192).
            int grey = 0;
            for (u32 y = b.height * 2 / 5; y < b.height * 3 / 5; y++)
            {
                for (u32 x = 0; x < b.width; x++)
                {
                    const Rgb c = b.At(x, y);
                    grey += c.r >= 170 && c.r <= 210 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8;
                }
            }
            EXPECT_GT(grey, 100) << entry.path();
        }
        else if (DarkRed(top, 24, 64) && DarkRed(bottom, 24, 64) && !DarkRed(middle, 24, 64))
        {
            bands++;
        }
    }
    EXPECT_GE(boxes, 4);
    EXPECT_GE(bands, 1);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}

// With run.fail_on_assert the same run ends with the failure status; an
// empty configuration file and no frame limit do not stop the run at the
// first assertion's prompt: the run reaches the input script's quit.
TEST(AssertRun, FailOnAssertSetsTheStatusAndNothingWaitsAtThePrompt)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    for (const char* what : {"script-fail", "empty"})
    {
        SCOPED_TRACE(what);
        char tmpl[] = "/tmp/assertrun.XXXXXX";
        const std::filesystem::path disc = mkdtemp(tmpl);
        const std::string out = RunChild(disc, what);
        const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        EXPECT_NE(out.find("ASSERTION FAILED"), std::string::npos) << tail;
        EXPECT_NE(out.find(" failed; exit status 3"), std::string::npos) << tail;
        EXPECT_NE(out.find("\nexit 3\n"), std::string::npos) << tail;
        // Past the prompts: the scene's frames, or the front end's loop.
        EXPECT_NE(out.find(std::strcmp(what, "empty") == 0 ? "BEGIN MENU LOOP" : "scene frame"), std::string::npos)
            << tail;
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
}
