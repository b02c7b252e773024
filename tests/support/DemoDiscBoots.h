#ifndef DEMODISCBOOTS_H
#define DEMODISCBOOTS_H

// A configuration file of the demo disc boots its scene for 600 retraces
// in a child process on a fresh disc and runs clean: exit status 0, no row
// in Assert.log, and none of the lines that report missing or broken data
// (a texture or an asset not found, an empty scene box, a movie that does
// not open, two packages giving one name different data, an error). At
// retrace 300 the child dumps the screen, and the floor (the frame's lower
// half) shows a texture: not one flat colour. Only the frames just before
// that dump are drawn. The development and the branch test programs share
// this table's body.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "VIVideo.h"
#include "xScreenDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace demodiscboots
{
inline const char* const kChildEnv = "DEMODISC_BOOTS_CHILD";
constexpr unsigned kRetraces = 600;
constexpr unsigned kShotAt = 300;

// The lines of `out` holding any of the texts a clean boot never prints.
inline std::string BadLines(const std::string& out)
{
    static const char* const kBad[] = {"not found",         "invalid box", "failed to open",
                                       "inconsistent data", "ERROR",       "cannot find"};
    std::istringstream in(out);
    std::string line;
    std::string bad;
    while (std::getline(in, line))
    {
        for (const char* b : kBad)
        {
            if (line.find(b) != std::string::npos)
            {
                bad += line + "\n";
                break;
            }
        }
    }
    return bad;
}

// Frames are drawn from this retrace on until the dump is written: the
// rest of the run is played undrawn. The lead covers what a scene's
// picture builds up over frames (motion blur mixes in the last frame's
// copy, a fade or a glow reads earlier ones).
constexpr unsigned kDrawFrom = kShotAt - 15;

// The step hook: one screen dump at the first scene update from retrace
// kShotAt on, drawing only the frames just before it and the dumped one.
inline void ShotHook(const char* step)
{
    static bool shot = false;
    static bool dumped = false;
    if (dumped)
    {
        return;
    }
    if (shot)
    {
        // The dump is written at the end of the frame it was asked for.
        if (gScreenDump == XSCREENDUMP_IDLE)
        {
            dumped = true;
            DemoDraw(false);
        }
        return;
    }
    DemoDraw(VIGetRetraceCount() >= kDrawFrom);
    if (std::strcmp(step, "zSceneUpdate") == 0 && VIGetRetraceCount() >= kShotAt)
    {
        shot = true;
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}

// The child's body: "FILE FOLDER" in the variable.
inline void ChildRun()
{
    CHILD_RUN_FOLDER(value, kChildEnv);
    const std::string v = value;
    const size_t space = v.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string ini = v.substr(0, space);
    ProgramDiscPlayIni(v.substr(space + 1), ini.c_str(), kRetraces, ShotHook);
    FAIL() << "the outer loop returned";
}

// Whether the lower half of `shot` (rows 45 to 95 %, columns 5 to 95 %)
// is textured: more than a tenth of its pixels differ by more than 3 in a
// channel from its most common colour, or neighbours along a row differ by
// more than 40 somewhere in at least 1 % of the pairs (a checker's edges
// even where its squares repeat one colour). `why` gets the figures.
inline bool FloorTextured(const DemoCapture& shot, std::string& why)
{
    const u32 x0 = shot.width / 20, x1 = shot.width - shot.width / 20;
    const u32 y0 = shot.height * 45 / 100, y1 = shot.height * 95 / 100;
    std::map<unsigned, long> counts;
    long pixels = 0, edges = 0, pairs = 0;
    for (u32 y = y0; y < y1; y++)
    {
        for (u32 x = x0; x < x1; x++)
        {
            counts[shot.Pixel(x, y)]++;
            pixels++;
            if (x + 1 < x1)
            {
                const unsigned a = shot.Pixel(x, y), b = shot.Pixel(x + 1, y);
                int most = 0;
                for (int s = 0; s < 24; s += 8)
                {
                    most = std::max(most, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
                }
                edges += most > 40 ? 1 : 0;
                pairs++;
            }
        }
    }
    if (pixels == 0)
    {
        why = "an empty capture";
        return false;
    }
    const auto mode = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    long off = 0;
    for (u32 y = y0; y < y1; y++)
    {
        for (u32 x = x0; x < x1; x++)
        {
            const unsigned p = shot.Pixel(x, y);
            int most = 0;
            for (int s = 0; s < 24; s += 8)
            {
                most = std::max(most, std::abs(int((p >> s) & 0xFF) - int((mode->first >> s) & 0xFF)));
            }
            off += most > 3 ? 1 : 0;
        }
    }
    char text[160];
    std::snprintf(text, sizeof(text),
                  "most common colour %06X; %ld of %ld pixels differ from it; %ld of %ld row pairs are edges",
                  mode->first, off, pixels, edges, pairs);
    why = text;
    return off * 10 > pixels || edges * 100 >= pairs;
}

// The parent's body for the configuration file `ini`.
inline void Run(const std::string& ini, const char* childTest)
{
    std::string buf = "/tmp/demodiscboots.XXXXXX";
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    const std::filesystem::path disc = buf;
    const std::string out = RunTestChild(kChildEnv, ini + " " + disc.string(), childTest);
    const std::string shown = out.size() > 4000 ? out.substr(out.size() - 4000) : out;
    EXPECT_NE(out.find("\nexit 0"), std::string::npos) << shown;
    EXPECT_NE(out.find("headless: " + std::to_string(kRetraces) + " retraces"), std::string::npos) << shown;
    const std::string asserts = ProgramDiscAsserts(disc);
    // The log's first row is its header.
    const size_t firstRow = asserts.find('\n');
    EXPECT_TRUE(firstRow == std::string::npos || firstRow + 1 >= asserts.size()) << asserts;
    EXPECT_EQ(BadLines(out), "");
    DemoCapture shot;
    std::string why;
    if (!shot.Load(disc / DemoDumpName(0)))
    {
        ADD_FAILURE() << "no screen dump at retrace " << kShotAt;
    }
    else
    {
        EXPECT_TRUE(FloorTextured(shot, why)) << "the floor at retrace " << kShotAt << " is one flat colour: " << why;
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
} // namespace demodiscboots

#endif
