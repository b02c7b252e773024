// The demo disc's level logic played by the whole program: the disc is
// cooked from the project's level sources, the program runs headless in
// fixed step with the event log on and the demo's input script walking the
// figure, and the test finds the level's chain in the log (the trigger the
// figure walks into, timer, counter, conditional, script, the doors to
// DE02 and back) and the heap back at the same level each time a scene
// starts.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "OSReport.h"
#include "ProgramRun.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xMemMgr.h"
#include "xString.h"
#include "zEvent.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMO_LEVEL_RUN_CHILD";

bool sBoulderThrown = false;
bool sBoulderShownEarly = false;

// At every scene start, before the scene takes memory: the heap's level
// and what it holds. In the scene's updates: the first time DE01's boulder
// is thrown forwards (the generator gives it its velocity), and whether it
// is shown then. The run reads the event log and printed lines, no pixels:
// nothing is drawn.
void PrintHeapAtSceneStart(const char* step)
{
    DemoDraw(false);
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        const xMemHeap& h = gxHeap[gActiveHeap];
        OSReport("heap at scene start: level %d used %u\n", (int)xMemGetBase(), h.state[h.state_idx].used);
        return;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || sBoulderThrown)
    {
        return;
    }
    const auto* b = reinterpret_cast<const xEntBoulder*>(zSceneFindObject(xStrHash("DE01 BOULDER")));
    if (b == nullptr || b->frame == nullptr)
    {
        return;
    }
    if (b->vel.z > 1.0f)
    {
        sBoulderThrown = true;
        const xVec3& p = b->frame->mat.pos;
        OSReport("boulder thrown shown %d vel %.2f %.2f %.2f from %.2f %.2f %.2f\n", xEntIsVisible(b) ? 1 : 0,
                 double(b->vel.x), double(b->vel.y), double(b->vel.z), double(p.x), double(p.y), double(p.z));
    }
    else if (xEntIsVisible(b) && !sBoulderShownEarly)
    {
        sBoulderShownEarly = true;
        OSReport("boulder shown before its throw\n");
    }
}

#ifdef X_DEBUG
// The event log and heap lines the development runs read.
struct Delivery
{
    long frame;
    std::string sender, event, receiver;
};

std::vector<Delivery> ReadEventLog(const std::filesystem::path& path)
{
    std::vector<Delivery> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line))
    {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t'))
        {
            cols.push_back(col);
        }
        if (cols.size() == 4)
        {
            out.push_back({std::atol(cols[0].c_str()), cols[1], cols[2], cols[3]});
        }
        else
        {
            ADD_FAILURE() << "event log line is not frame, sender, event, receiver: " << line;
        }
    }
    return out;
}

// Index of the first delivery at or after `from` that matches, or -1.
long Find(const std::vector<Delivery>& log, size_t from, const char* sender, const char* event, const char* receiver)
{
    for (size_t i = from; i < log.size(); i++)
    {
        if (log[i].sender == sender && log[i].event == event && log[i].receiver == receiver)
        {
            return (long)i;
        }
    }
    return -1;
}

std::vector<std::string> HeapLines(const std::string& out)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = out.find("heap at scene start: ", at)) != std::string::npos)
    {
        const size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end;
    }
    return lines;
}
#endif
} // namespace

// The run itself; only runs as a child of the test below, in the folder
// the parent names.
TEST(DemoLevelRunChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::filesystem::path disc = folder;
    // The demo's own disc (its MIBS.INI, its boot, its event log): the
    // script's walks are timed from its start.
    std::error_code ec;
    std::filesystem::copy(demodisc::DataFolder() + "/disc", disc,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    ASSERT_FALSE(ec) << ec.message();
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    // Start-up, the three scene loads and the demo script's walks through
    // them, to the chain trigger on DE01's second visit (which starts at
    // retrace 764 and grows later as DE01 grows).
    RunProgramIn(disc.string(), 1020, PrintHeapAtSceneStart, demodisc::DataFolder() + "/demo.input");
    FAIL() << "the outer loop returned";
}

#ifdef X_DEBUG
TEST(DemoLevelRun, TheLevelsChainRunsInOrderThroughDE02AndBack)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    const std::filesystem::path disc = FreshRunFolder("demolevelrun");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoLevelRunChild.*");
    const std::vector<Delivery> log = ReadEventLog(disc / k_ZEVENT_LOG_FILE);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    ASSERT_NE(out.find("exit 0"), std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    ASSERT_FALSE(log.empty());

    // Frames only go forwards.
    for (size_t i = 1; i < log.size(); i++)
    {
        ASSERT_LE(log[i - 1].frame, log[i].frame) << "line " << i + 1;
    }

    // The chain, in order: each step after the one before it.
    struct Step
    {
        const char* sender;
        const char* event;
        const char* receiver;
    };
    const Step chain[] = {
        {"DE01 PLAYER", "EnterWix", "DE01 CHAIN TRIGGER"},
        {"DE01 CHAIN TRIGGER", "Run", "DE01 TIMER"},
        {"DE01 TIMER", "Expired", "DE01 TIMER"},
        {"DE01 TIMER", "Increment", "DE01 COUNTER"},
        {"DE01 COUNTER", "Count1", "DE01 COUNTER"},
        {"DE01 COUNTER", "Evaluate", "DE01 COND"},
        {"DE01 COND", "True", "DE01 COND"},
        {"DE01 COND", "Run", "DE01 SCRIPT"},
        {"DE01 SCRIPT", "Toggle", "DE01 GROUP"},
        {"DE01 SCRIPT", "GenerateBoulder", "DE01 BOULDER GEN"},
        {"DE01 SCRIPT", "Start", "DE01 FUNCTION GEN"},
        {"DE01 SCRIPT", "TaskComplete", "DE01 TASK"},
        {"DE01 PLAYER", "EnterWix", "DE01 DE02 DOOR"},
        {"DE01 DE02 DOOR", "TeleportPlayer", "DE01 PORTAL"},
        {"-", "Scene Prepare", "DE02 DE01 DOOR"},
        {"DE02 DE01 DOOR", "TeleportPlayer", "DE02 PORTAL"},
        {"DE01 PLAYER", "EnterWix", "DE01 CHAIN TRIGGER"},
        {"DE01 CHAIN TRIGGER", "Run", "DE01 TIMER"},
    };
    std::vector<long> at;
    size_t from = 0;
    for (const Step& s : chain)
    {
        const long i = Find(log, from, s.sender, s.event, s.receiver);
        ASSERT_GE(i, 0) << "not found after line " << from << ": " << s.sender << " " << s.event << " " << s.receiver;
        at.push_back(i);
        from = (size_t)i + 1;
    }
    // The trigger starts the timer as the figure walks in; the timer runs
    // its one second before it expires: 61 frames, a frame a retrace,
    // since a frame's time (a field's ticks over the clock rate, as a
    // float) is a hair over 1/60 s yet sixty float subtractions of it
    // from 1.0 leave 2.8e-7 s, and the timer expires only at 0 or less.
    // The door sends its portal in the frame the figure walks into it,
    // after the script's events.
    EXPECT_EQ(log[at[1]].frame, log[at[0]].frame);
    EXPECT_EQ(log[at[2]].frame - log[at[1]].frame, 61);
    EXPECT_EQ(log[at[13]].frame, log[at[12]].frame);
    EXPECT_EQ(log[at[17]].frame, log[at[16]].frame);
    // Nothing but the door takes the figure to DE02: the script sends no
    // portal.
    for (long i = at[7]; i < at[13]; i++)
    {
        EXPECT_NE(log[i].event, "TeleportPlayer") << "line " << i + 1 << ": " << log[i].sender;
    }
    // The function generator, started by the script, switches the
    // electric generator on before the figure leaves.
    const long on = Find(log, (size_t)at[10], "DE01 FUNCTION GEN", "On", "DE01 EGEN");
    EXPECT_TRUE(on > at[10] && on < at[13]) << on;
    // While DE02 plays, nothing of DE01 hears events.
    for (long i = at[14]; i <= at[15]; i++)
    {
        EXPECT_NE(log[i].receiver.rfind("DE01 ", 0), 0u) << "line " << i + 1 << ": " << log[i].receiver;
    }

    // The boulder generator owns the level's boulder through its link: the
    // boulder stays hidden until the script's GenerateBoulder throws it,
    // shown, from two units over the generator's place, forwards and up.
    EXPECT_EQ(out.find("boulder shown before its throw"), std::string::npos);
    const size_t thrown = out.find("boulder thrown ");
    ASSERT_NE(thrown, std::string::npos) << out.substr(0, 4000);
    int shown = 0;
    float v[3] = {}, start[3] = {};
    ASSERT_EQ(std::sscanf(out.c_str() + thrown, "boulder thrown shown %d vel %f %f %f from %f %f %f", &shown, &v[0],
                          &v[1], &v[2], &start[0], &start[1], &start[2]),
              7);
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(v[2], 6.0f, 0.01f);
    EXPECT_GT(v[1], 0.0f);
    EXPECT_NEAR(start[1], 7.0f, 0.5f);

    // DE01, DE02 and DE01 again each start on the same heap.
    const std::vector<std::string> heap = HeapLines(out);
    ASSERT_GE(heap.size(), 3u) << out.substr(0, 4000);
    for (const std::string& h : heap)
    {
        EXPECT_EQ(h, heap[0]);
    }
}
#endif
