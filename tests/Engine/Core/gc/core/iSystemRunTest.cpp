// A headless run of the whole console start-up, a scene load of 20 steps
// with the loading-screen thread drawing, and the shutdown. The run takes
// place in a child process (the shutdown halts the console), twice; in
// fixed-step time both runs print exactly the same.

#include "ChildRun.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_gx.h"
#include "VIVideo.h"
#include "iAsync.h"
#include "iSystem.h"
#include "iTRC.h"
#include "zAsync.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cctype>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "ISYSTEM_RUN_CHILD";

class CountingScreen : public zAsync::Screen
{
public:
    int updates = 0;
    void Init() override { OSReport("screen: Init\n"); }
    void Update(float dt) override
    {
        updates++;
        OSReport("screen: Update %d dt=%.4f\n", updates, (double)dt);
    }
    void Render() override {}
    void Exit() override { OSReport("screen: Exit after %d updates\n", updates); }
};

std::string RunChild()
{
    std::string cmd = kChildEnv;
    cmd.append("=1 /proc/").append(std::to_string(getpid())).append("/exe --gtest_filter=SystemRunChild.* 2>&1");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
    {
        return "";
    }
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
    {
        out.append(buf, n);
    }
    int status = pclose(p);
    out += "\nexit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
    return out;
}
} // namespace

// The run itself; only runs as the child of the test below.
TEST(SystemRunChild, StartLoadShutDown)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    char tmpl[] = "/tmp/isystemrun.XXXXXX";
    std::filesystem::path disc = mkdtemp(tmpl);
    std::ofstream(disc / "DATA.BIN") << "data";
    HostSettings s;
    s.discRoot = disc.string();
    s.arenaMB = 32;
    PlatformTest_HostStart(s);
    PlatformTest_GXReset();

    OSReport("run: iSystemInit\n");
    iSystemInit(0);
    OSReport("run: iSystemInitGraphics\n");
    iSystemInitGraphics();

    OSReport("run: loading\n");
    CountingScreen screen;
    zAsync::Init(&screen);
    zAsync::Allocate();
    iAsyncStart(zAsync::RenderThread);
    for (int step = 0; step < 20; step++)
    {
        // One load step: a disc check, kit work under the lock, and the
        // wait of a frame.
        iTRCDisk::TRCCheck("load step", step);
        iAsyncLockRW();
        iAsyncUnlockRW();
        for (int field = 0; field < 3; field++)
        {
            VIWaitForRetrace();
        }
        OSReport("run: step %d frames %u\n", step, gFrameCount);
    }
    iAsyncTerminate();
    zAsync::Free();
    OSReport("run: loaded, %u loading frames\n", gFrameCount);

    std::filesystem::remove_all(disc);
    OSReport("run: iSystemExit\n");
    iSystemExit();
}

// Every "0x" followed by hexadecimal digits becomes "0x?".
std::string MaskAddresses(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text.compare(i, 2, "0x") == 0 && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 2]))
        {
            out += "0x?";
            i += 2;
            while (i < text.size() && std::isxdigit((unsigned char)text[i]))
            {
                i++;
            }
            i--;
            continue;
        }
        out += text[i];
    }
    return out;
}

TEST(SystemRun, TwoFixedStepRunsPrintTheSameStartUpLoadAndShutdown)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::string first = RunChild();
    std::string second = RunChild();
    // Host addresses differ from process to process (address-space
    // randomisation); everything else must be the same.
    EXPECT_EQ(MaskAddresses(first), MaskAddresses(second));

    // The order of the run, and what each part prints.
    const char* const marks[] = {
        "run: iSystemInit", "Debugging Initialized", "run: iSystemInitGraphics", "run: loading",
        "screen: Init",     "THREAD iAsyncStart",    "screen: Update 1 ",        "run: step 19",
        "screen: Exit",     "run: loaded",           "run: iSystemExit",         "bye",
    };
    size_t at = 0;
    for (const char* mark : marks)
    {
        size_t found = first.find(mark, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << mark << "\n" << first;
        at = found;
    }
    // Twenty steps of 50 ms: the thread drew a frame about every 50 ms.
    EXPECT_NE(first.find("screen: Update 15 "), std::string::npos) << first;
    EXPECT_EQ(first.find("interrupting render/scratch pad"), std::string::npos);
    EXPECT_NE(first.find("exit 0"), std::string::npos);
}
