// A headless run of the whole program with two configured languages: the
// language screen waits, plays its attract movie after five seconds of no
// choice, and goes on to the font package once a choice is confirmed. The
// run takes place in a child process of this test program.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "MovieWriter.h"
#include "PkgWriter.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "xString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "LANGUAGE_RUN_CHILD";

void WriteBytes(const std::filesystem::path& path, const std::vector<u8>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

// While the attract movie plays, every tenth shown frame is captured.
void StepHook(const char* step)
{
    std::printf("step: %s\n", step);
    if (std::strcmp(step, "attract movie") == 0)
    {
        HostEditSettings().captureEvery = 10;
    }
    else if (std::strcmp(step, "zMainLoadFontVEP") == 0)
    {
        HostEditSettings().captureEvery = 0;
    }
}
} // namespace

TEST(LanguageRunChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::filesystem::path disc = folder;
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // The language screen's package (its flag textures are left out) and
    // the attract movie in the default region's language.
    pkgtool::PkgDesc mnls;
    mnls.cltver = 0x000A0000;
    mnls.compatver = 0x000A0000;
    pkgtool::PkgAsset text;
    text.id = xStrHash("MNLS TXT NAME");
    text.type = xFourCC("TEXT");
    text.name = "MNLS TXT NAME";
    text.source = "mnls.txt";
    pkgtool::PkgPutU32(text.data, 4);
    text.data.insert(text.data.end(), {'M', 'N', 'L', 'S', 0, 0, 0, 0});
    mnls.assets.push_back(text);
    pkgtool::PkgLayer layer;
    layer.assets = {0};
    mnls.layers.push_back(layer);
    std::vector<u8> bytes;
    ASSERT_TRUE(pkgtool::PkgWrite(mnls, bytes, error)) << error;
    WriteBytes(disc / "MNLS.VEP", bytes);
    WriteBytes(disc / "FMV" / "V10_US.BIK", MakeColourBarsMovie(320, 240, 30));

    // Booting into the front end: the controllers stay inserted, not yet
    // active, which is what the language screen reads.
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=1\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\nDefaultRegion=US\nLanguageSetting=US\nLanguageSetting=UK\n";
    // Nothing is pressed for twice the attract time (the movie plays about
    // every six seconds); then A, between two movies.
    std::ofstream(disc / "input.txt") << "0 pad0 err=0\n800 pad0 btn=A\n810 pad0 btn=\n";
    RunProgramIn(disc.string(), 1000, StepHook, (disc / "input.txt").string());
    FAIL() << "the outer loop returned";
}

TEST(LanguageRun, AttractMoviePlaysAfterFiveSecondsAndAChoiceGoesOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("languagerun");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "LanguageRunChild.*");
    const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << tail;
    const std::vector<std::string> steps = PrintedSteps(out);
    const size_t movies = CountSteps(steps, "attract movie");
    EXPECT_GE(movies, 1u) << tail;
    EXPECT_LE(movies, 2u); // one each five seconds of waiting, not every frame
    // The choice ends the screen: the fonts load after the movie.
    long movieAt = -1, fontAt = -1;
    for (size_t i = 0; i < steps.size(); i++)
    {
        if (steps[i] == "attract movie" && movieAt < 0)
        {
            movieAt = (long)i;
        }
        if (steps[i] == "zMainLoadFontVEP")
        {
            fontAt = (long)i;
        }
    }
    EXPECT_GT(fontAt, movieAt);
    EXPECT_EQ(out.find("Unable to open bink file"), std::string::npos);

    // A frame of the movie: the colour bars across the picture.
    size_t barFrames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(disc))
    {
        if (entry.path().extension() != ".bmp")
        {
            continue;
        }
        const std::vector<unsigned char> b = ReadFileBytes(entry.path());
        ASSERT_GE(b.size(), 54u);
        const u32 width = u32(b[18]) | u32(b[19]) << 8, height = u32(b[22]) | u32(b[23]) << 8;
        ASSERT_EQ(b.size(), 54u + size_t(width) * height * 3);
        std::set<u32> colours;
        const size_t row = 54 + size_t(height / 2) * width * 3;
        for (u32 x = 0; x < width; x += 8)
        {
            const size_t at = row + size_t(x) * 3;
            if (b[at] > 100 || b[at + 1] > 100 || b[at + 2] > 100)
            {
                colours.insert(u32(b[at + 2] >> 5) << 6 | u32(b[at + 1] >> 5) << 3 | u32(b[at] >> 5));
            }
        }
        barFrames += colours.size() >= 4;
    }
    EXPECT_GE(barFrames, 1u);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
