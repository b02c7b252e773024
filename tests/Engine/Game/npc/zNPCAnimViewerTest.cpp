// The animation viewer: its ini file (anim lines, sequence grammar, a
// missing or oversized file), stepping through the sequence, the frame
// stepper's rates and single steps, and the automatic action's timing.

#include "ConfigFixture.h"
#include "DevReports.h"
#include "zNPCAnimViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct StepWant
{
    char state; // 'a'..'h'
    u32 blend;
    u32 repeats;
};

// Gives states A to D (or `described` alone) a file and parses `seq`.
std::string ParseWith(const char* seq, const char* described = "abcd")
{
    sAnimViewerStates.Reset();
    for (const char* p = described; *p; p++)
    {
        sAnimViewerStates.State(*p - 'a').mHasInfo = true;
    }
    return CapturePrinted([&] { sAnimSequence.Parse(seq, sAnimViewerStates); });
}

std::vector<StepWant> Steps()
{
    std::vector<StepWant> out;
    for (s32 i = 0; i < sAnimSequence.mNumSteps; i++)
    {
        const AnimSequence::Step& s = sAnimSequence.mSteps[i];
        out.push_back({char('a' + (s.stateCfg - &sAnimViewerStates.mStates[0])), s.blendFrames, s.numRepeats});
    }
    return out;
}

bool operator==(const StepWant& a, const StepWant& b)
{
    return a.state == b.state && a.blend == b.blend && a.repeats == b.repeats;
}

void PrintTo(const StepWant& s, std::ostream* os)
{
    *os << s.state << "/" << s.blend << "/" << s.repeats;
}
} // namespace

TEST(AnimViewerSequence, TheGrammarMakesStepsRepeatsBlendsAndEndlessSteps)
{
    struct Case
    {
        const char* seq;
        std::vector<StepWant> want;
    };
    const Case cases[] = {
        {"aa!", {{'a', 0, 2}}},              // "!" after a repeated letter is ignored
        {"a!a", {{'a', 0, 0}, {'a', 0, 1}}}, // endless, then a new step
        {"a4a", {{'a', 0, 1}, {'a', 4, 1}}}, // a number forces a new step
        {"a a", {{'a', 0, 2}}},              // other characters don't count
        {"ab8", {{'a', 8, 1}, {'b', 0, 1}}}, // a trailing number blends back into the first
        {"a4b!c", {{'a', 0, 1}, {'b', 4, 0}, {'c', 0, 1}}},
        {"A2B", {{'a', 0, 1}, {'b', 2, 1}}}, // letters are case-insensitive
        {"a !", {{'a', 0, 1}}},              // "!" not directly after its letter
        {"", {}},
    };
    for (const Case& c : cases)
    {
        ParseWith(c.seq);
        EXPECT_EQ(Steps(), c.want) << c.seq;
        EXPECT_EQ(sAnimSequence.mLoopsLeft, c.want.empty() ? 0u : c.want[0].repeats) << c.seq;
    }
}

TEST(AnimViewerSequence, LettersWithoutAStateAreReportedAndLeftOut)
{
    std::string log = ParseWith("aib");
    EXPECT_EQ(Steps(), (std::vector<StepWant>{{'a', 0, 1}, {'b', 0, 1}}));
    EXPECT_REPORT(log.find("index < animStates.NumStates()") != std::string::npos, true);

    // B has no Anim line: no step may start a transition towards it. Its
    // letters are left out as if never written, so the 3 ends the text.
    ParseWith("ab3b", "a");
    EXPECT_EQ(Steps(), (std::vector<StepWant>{{'a', 3, 1}}));

    // Two numbers in a row: reported, the later one wins.
    log = ParseWith("a2 5b");
    EXPECT_EQ(Steps(), (std::vector<StepWant>{{'a', 0, 1}, {'b', 5, 1}}));
    EXPECT_REPORT(log.find("Sequence has two times with no animation between") != std::string::npos, true);

    // At most 16 steps.
    ParseWith("abababababababababab");
    EXPECT_EQ(sAnimSequence.mNumSteps, 16);
}

TEST(AnimViewerSequence, AdvanceRepeatsAStepThenMovesOnAndWraps)
{
    ParseWith("a3b!c");
    ASSERT_EQ(sAnimSequence.mNumSteps, 0 + 3);
    sAnimSequence.mSteps[0].numRepeats = 2;
    sAnimSequence.mLoopsLeft = 2;
    std::vector<s32> seen;
    for (int i = 0; i < 5; i++)
    {
        seen.push_back(sAnimSequence.mCurStep);
        sAnimSequence.Advance();
    }
    EXPECT_EQ(seen, (std::vector<s32>{0, 0, 1, 2, 0}));
    EXPECT_EQ(sAnimSequence.NextIndex(), 1); // A's second repetition is its last
}

TEST(AnimViewerStatesTest, AnimLinesNameStatesFilesAndLooping)
{
    struct Case
    {
        const char* line;
        s32 state; // -1: refused
        const char* file;
        bool looped;
    };
    const Case cases[] = {
        {"2 walk.anm, looped", 1, "walk", true}, {"1 idle.anm", 0, "idle", false},
        {"3 run.anm,   LOOPED", 2, "run", true}, {"8 last.anm, once", 7, "last", false},
        {"4 a.b.anm, loopedx", 3, "a.b", false}, {"9 far.anm, looped", -1, "", false},
        {"0 zero.anm", -1, "", false},           {"x bad.anm", -1, "", false},
    };
    for (const Case& c : cases)
    {
        sAnimViewerStates.Reset();
        const std::string log = CapturePrinted([&] { sAnimViewerStates.ReadAnimLine(c.line); });
        s32 described = -1;
        for (s32 i = 0; i < 8; i++)
        {
            if (sAnimViewerStates.State(i).mHasInfo)
            {
                described = i;
            }
        }
        EXPECT_EQ(described, c.state) << c.line;
        if (c.state >= 0)
        {
            EXPECT_STREQ(sAnimViewerStates.State(c.state).mFileName, c.file) << c.line;
            EXPECT_EQ(sAnimViewerStates.State(c.state).mLooped, c.looped) << c.line;
        }
        else
        {
            EXPECT_REPORT(log.find("Anim state table index out of bounds") != std::string::npos, true);
        }
    }
    // A file name longer than its 63 characters is cut.
    sAnimViewerStates.Reset();
    const std::string longName(200, 'n');
    sAnimViewerStates.ReadAnimLine(("1 " + longName + ".anm, looped").c_str());
    EXPECT_EQ(std::string(sAnimViewerStates.State(0).mFileName), longName.substr(0, 63));
}

class AnimViewerIniTest : public ConfigFileTest
{
protected:
    std::string Load(const std::string& text)
    {
        WriteFile("AnimViewer.ini", text);
        PlatformTest_DVDMount(disc.string());
        iFileInit();
        return CapturePrinted([] { zNPCAnimViewer_ReadINI("AnimViewer.ini", true); });
    }
};

TEST_F(AnimViewerIniTest, TheFileGivesStatesAndSequence)
{
    Load("Anim=1 idle.anm, looped\nAnim=2 ready.anm\nAnim=3 alarm.anm, looped\nSequence=a4b!c\n");
    EXPECT_TRUE(sAnimViewerStates.State(0).mLooped);
    EXPECT_FALSE(sAnimViewerStates.State(1).mLooped);
    EXPECT_STREQ(sAnimViewerStates.State(2).mFileName, "alarm");
    EXPECT_EQ(Steps(), (std::vector<StepWant>{{'a', 0, 1}, {'b', 4, 0}, {'c', 0, 1}}));
}

TEST_F(AnimViewerIniTest, AMissingOrOversizedFilePlaysTheFirstStateAlone)
{
    PlatformTest_DVDMount(disc.string());
    iFileInit();
    std::string log = CapturePrinted([] { zNPCAnimViewer_ReadINI("AnimViewer.ini", true); });
    EXPECT_REPORT(log.find("No AnimViewer.ini file found. Defaulting to first animation only") != std::string::npos,
                  true);
    // No Anim line: no state was described, so "a" plays nothing.
    EXPECT_EQ(sAnimSequence.mNumSteps, 0);

    std::string big = "Anim=1 idle.anm, looped\nSequence=ab\n";
    big += std::string(k_ANIMVIEWER_INI_CAPACITY, ';');
    log = Load(big);
    EXPECT_REPORT(log.find("more than the") != std::string::npos, true);
    EXPECT_FALSE(sAnimViewerStates.State(0).mHasInfo);
    EXPECT_EQ(sAnimSequence.mNumSteps, 0);
}

TEST(AnimViewerStepper, RatesPausesAndSingleSteps)
{
    AnimFrameStepper st;
    st.Init(nullptr);
    const f32 dt = 1.0f / 30.0f;
    // Full rate with a time scale.
    st.timeScale = 0.5f;
    EXPECT_FLOAT_EQ(st.Advance(dt, 0.0f), dt * 0.5f);

    // At 10 frames a second every third frame advances by one frame, the
    // first to the next frame boundary.
    st.stepFPS = 10;
    st.timer = dt;
    f32 t = 0.01f;
    std::vector<int> moved;
    for (int i = 0; i < 9; i++)
    {
        const f32 adv = st.Advance(dt, t);
        t += adv;
        moved.push_back(adv > 0.0f ? 1 : 0);
    }
    EXPECT_EQ(moved, (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_NEAR(std::fmod(t, dt), 0.0f, 1e-4f);

    // Paused: nothing, but a single step goes exactly one frame.
    st.stepFPS = 30;
    st.timeScale = 1.0f;
    st.Advance(dt, 0.0f); // needs aligning again
    st.Pause(0.05f);      // queues the step to the boundary at 2/30
    EXPECT_NEAR(st.Advance(dt, 0.05f), 2.0f * dt - 0.05f, 1e-5f);
    EXPECT_EQ(st.Advance(dt, 2.0f * dt), 0.0f);
    st.SingleStep();
    EXPECT_FLOAT_EQ(st.Advance(dt, 2.0f * dt), dt);
    EXPECT_EQ(st.Advance(dt, 3.0f * dt), 0.0f);
    st.Resume();
    EXPECT_FLOAT_EQ(st.Advance(dt, 3.0f * dt), dt);
}

TEST(AnimViewerLogic, AutomaticActionsComeAfterGrowingCycles)
{
    zCompLogicAnimViewer logic;
    logic.mCurAnimCycleDuration = 1.0f;
    const f32 want[] = {2.0f, 2.2f, 2.4f, 2.6f, 2.8f, 2.0f};
    for (s32 i = 0; i < 6; i++)
    {
        logic.SetAutoActionIteration(i);
        EXPECT_FLOAT_EQ(logic.mAutoActionTimer, want[i]) << i;
        EXPECT_EQ(logic.mAutoActionCount, i < 5 ? i : 0);
    }
}
