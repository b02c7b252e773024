// The input script: parsing, bad lines, and what each device line drives.

#include "DVD.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "InputScript.h"
#include "OSSystem.h"
#include "PAD.h"
#include "PlatformTest_card.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "PlatformTest_pad.h"
#include "VIVideo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Plays short text scripts into the emulated console and checks what the pads, reset button, disc
// drive, memory cards, remotes and captures answer at given frames. A test usually loads its text
// with PlatformTest_PADSetScript, which returns the number of bad lines, steps with
// PlatformTest_PADAdvanceTo, and then reads the device. The setting test instead names a script
// file at host start-up, and the quit test lets real retraces play the script. Set-up resets the
// platform and the pads before PADInit, so no test sees the script or pad state of the one before.
struct InputScriptTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSReset(true);
        PlatformTest_PADReset();
        PADInit();
    }

    // PADRead fills all four ports at once, so the array must hold four even though one is
    // returned. The port must be 0 to 3. Each call reads afresh, so call it again after advancing.
    PADStatus Read(s32 port)
    {
        PADStatus s[4];
        PADRead(s);
        return s[port];
    }
};

TEST_F(InputScriptTest, StatesHoldUntilChangedAndPortsStartUnplugged)
{
    // A result of 0 means that neither the comment line nor the trailing comment counted as bad.
    // The lines for frame 0 apply as soon as the script is set: the first read comes before any
    // advance.
    ASSERT_EQ(0, PlatformTest_PADSetScript("# frame device fields\n"
                                           "0   pad0  btn=A|START stick=10,-20 sub=-5,5 trig=30,255 ab=7,8\n"
                                           "10  pad0  btn=\n"
                                           "12  pad0  btn=0x0410   # hex form\n"
                                           "60  pad0  err=-1\n"
                                           "61  pad1  err=-2 btn=z|l\n"));
    PADStatus s = Read(0);
    EXPECT_EQ(0, s.err);
    EXPECT_EQ(PAD_BTN_A | PAD_BTN_START, s.button);
    EXPECT_EQ(10, s.stickX);
    EXPECT_EQ(-20, s.stickY);
    EXPECT_EQ(-5, s.substickX);
    EXPECT_EQ(5, s.substickY);
    EXPECT_EQ(30, s.triggerLeft);
    EXPECT_EQ(255, s.triggerRight);
    EXPECT_EQ(7, s.analogA);
    EXPECT_EQ(8, s.analogB);
    EXPECT_EQ(PAD_ERR_NO_CONTROLLER, Read(1).err); // never named

    struct Row
    {
        u32 frame;
        s32 port;
        s8 err;
        u16 button;
    };
    // Frame 11 has no line and holds the state of frame 10. The line at 60 names only err, so the
    // buttons set at 12 stay beside the error. Keep the rows in rising frame order, because the
    // loop only moves forward.
    const Row rows[] = {
        {9, 0, 0, PAD_BTN_A | PAD_BTN_START},
        {10, 0, 0, 0},
        {11, 0, 0, 0},
        {12, 0, 0, PAD_BTN_X | PAD_BTN_Z},
        {60, 0, PAD_ERR_NO_CONTROLLER, PAD_BTN_X | PAD_BTN_Z},
        {61, 1, PAD_ERR_NOT_READY, PAD_BTN_Z | PAD_BTN_L},
    };
    for (const Row& r : rows)
    {
        PlatformTest_PADAdvanceTo(r.frame);
        PADStatus st = Read(r.port);
        EXPECT_EQ(r.err, st.err) << "frame " << r.frame;
        EXPECT_EQ(r.button, st.button) << "frame " << r.frame;
    }
    // Untouched fields keep their values across later lines.
    EXPECT_EQ(10, Read(0).stickX);
}

TEST_F(InputScriptTest, MalformedLinesAreReportedWithTheirNumberAndSkipped)
{
    // Bad lines are reported while the text is parsed, so the capture has to start before the
    // script is set.
    PlatformTest_OSReportCaptureBegin();
    int bad = PlatformTest_PADSetScript("0 pad0 btn=A\n"
                                        "x pad0 btn=B\n"
                                        "1 pad9 btn=B\n"
                                        "2 pad0 btn=Q\n"
                                        "3 pad0 stick=200,0\n"
                                        "4 pad0 err=5\n"
                                        "5 disc state=12\n"
                                        "6 reset sideways\n"
                                        "7 capture name=../../etc/passwd\n"
                                        "8 quit now\n"
                                        "9 pad0 stick=1\n"
                                        "10\n"
                                        "11 pad0 btn=B\n");
    std::string out = PlatformTest_OSReportCaptureEnd();
    EXPECT_EQ(11, bad);
    for (int line = 2; line <= 12; line++)
    {
        EXPECT_NE(std::string::npos, out.find("line " + std::to_string(line) + ":")) << out;
    }
    EXPECT_EQ(std::string::npos, out.find("line 1:"));
    EXPECT_EQ(std::string::npos, out.find("line 13:"));
    EXPECT_EQ(PAD_BTN_A, Read(0).button);
    PlatformTest_PADAdvanceTo(11);
    EXPECT_EQ(PAD_BTN_B, Read(0).button);
    // Frame 7 has been passed by now, so an empty list shows that the bad capture line was dropped
    // and is not still waiting.
    EXPECT_TRUE(PlatformTest_PADCaptureRequests().empty());
}

TEST_F(InputScriptTest, LinesOutOfOrderPlayInFrameOrder)
{
    PlatformTest_PADSetScript("20 pad0 btn=B\n"
                              "5 pad0 btn=A\n");
    PlatformTest_PADAdvanceTo(5);
    EXPECT_EQ(PAD_BTN_A, Read(0).button);
    PlatformTest_PADAdvanceTo(20);
    EXPECT_EQ(PAD_BTN_B, Read(0).button);
}

TEST_F(InputScriptTest, RotationFormTurnsTheStickEachFrame)
{
    // The form is radius, then degrees added each frame, starting at angle 0 on the line's own
    // frame. Frame 12 is two steps in, 180 degrees, which gives (-100, 0). Frame 14 would be back
    // at (100, 0), but the plain stick line ends the turning and then holds.
    PlatformTest_PADSetScript("10 pad0 stick=rot:100,90\n"
                              "14 pad0 stick=3,4\n");
    const struct
    {
        u32 frame;
        s8 x, y;
    } rows[] = {{10, 100, 0}, {11, 0, 100}, {12, -100, 0}, {13, 0, -100}, {14, 3, 4}, {15, 3, 4}};
    for (const auto& r : rows)
    {
        PlatformTest_PADAdvanceTo(r.frame);
        PADStatus s = Read(0);
        EXPECT_EQ(r.x, s.stickX) << r.frame;
        EXPECT_EQ(r.y, s.stickY) << r.frame;
    }
}

TEST_F(InputScriptTest, ResetButtonAndDiscLinesDriveTheirDevices)
{
    PlatformTest_PADSetScript("2 reset down\n"
                              "3 reset up\n"
                              "4 disc state=5\n"
                              "6 disc state=0\n");
    PlatformTest_PADAdvanceTo(2);
    EXPECT_TRUE(OSGetResetButtonState());
    PlatformTest_PADAdvanceTo(3);
    EXPECT_FALSE(OSGetResetButtonState());
    PlatformTest_PADAdvanceTo(4);
    EXPECT_EQ(DVD_STATE_COVER_OPEN, DVDGetDriveStatus());
    PlatformTest_PADAdvanceTo(6);
    // Closing the cover: the drive identifies the disc, then is idle (a
    // loop looking at it waits for that).
    s32 state = DVDGetDriveStatus();
    // The limit turns a drive that stays busy into a failed check instead of an endless loop.
    for (int i = 0; i < 1000 && state == DVD_STATE_BUSY; i++)
    {
        state = DVDGetDriveStatus();
    }
    EXPECT_EQ(DVD_STATE_END, state);
}

TEST_F(InputScriptTest, CaptureRequestsReachTheCaptureEntryPoint)
{
    PlatformTest_PADSetScript("3 capture name=end_1.x\n");
    PlatformTest_PADAdvanceTo(2);
    EXPECT_TRUE(PlatformTest_PADCaptureRequests().empty());
    PlatformTest_PADAdvanceTo(3);
    ASSERT_EQ(1u, PlatformTest_PADCaptureRequests().size());
    EXPECT_EQ("end_1.x", PlatformTest_PADCaptureRequests()[0]);
}

TEST_F(InputScriptTest, CardAndRemoteLinesGoToTheirHandlersOrTheirKits)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/scriptcard.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    PlatformTest_CARDReset();
    ASSERT_TRUE(PlatformTest_CARDMake(std::string(dir) + "/a", {}));
    PlatformTest_CARDSetFolder(0, std::string(dir) + "/a");
    // The card has to be in the slot first, or finding it gone later would prove nothing about the
    // remove line.
    ASSERT_TRUE(PlatformTest_CARDInserted(0));
    PlatformTest_PADSetScript("1 cardA remove\n"
                              "2 cardB insert\n"
                              "3 remote0 type=2 hold=0x0100 acc=0,0,1 stick=0.5,0 wpad_err=0\n");
    PlatformTest_OSReportCaptureBegin();
    PlatformTest_PADAdvanceTo(3);
    std::string out = PlatformTest_OSReportCaptureEnd();
    // Without a handler the card lines reach the memory-card kit: no report.
    EXPECT_EQ(std::string::npos, out.find("memory card"));
    EXPECT_FALSE(PlatformTest_CARDInserted(0));
    EXPECT_FALSE(PlatformTest_CARDInserted(1)); // no folder in slot B
    EXPECT_NE(std::string::npos, out.find("remote"));

    // The handlers below are lambdas without captures, so the log they write to must be static. It
    // is cleared because a static keeps its text if the test runs again in the same process.
    static std::string seen;
    seen.clear();
    InputScriptSetCardHandler([](s32 slot, bool in) { seen += std::to_string(slot) + (in ? "+" : "-"); });
    InputScriptSetRemoteHandler([](s32 r, const InputScriptRemoteLine& l) {
        seen += "r" + std::to_string(r) + ":" + std::to_string(l.type) + ":" + std::to_string(l.hold) + ":" +
                std::to_string(l.given);
    });
    // Takes play back to the start so that frames 1 to 3 can run again. The handlers set just
    // above stay in place through this reset.
    PlatformTest_PADReset();
    PlatformTest_PADSetScript("1 cardA remove\n"
                              "2 cardB insert\n"
                              "3 remote0 type=2 hold=0x0100 acc=0,0,1 stick=0.5,0 wpad_err=0\n");
    PlatformTest_PADAdvanceTo(3);
    InputScriptSetCardHandler(nullptr);
    InputScriptSetRemoteHandler(nullptr);
    // In order: slot 0 out, slot 1 in, then remote 0 with type 2 and hold 0x0100, which is 256.
    // The 31 is five set bits, matching the five fields named on the remote line.
    EXPECT_EQ("0-1+r0:2:256:31", seen);
    PlatformTest_CARDSetFolder(0, "");
    std::filesystem::remove_all(dir);
}

TEST_F(InputScriptTest, ScriptNamedByTheSettingIsPlayed)
{
    char path[] = "/tmp/inputscript.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block closes the stream, which writes the text out before the host start reads
        // the file.
        std::ofstream f(path);
        f << "0 pad2 btn=Y\n";
    }
    HostSettings s;
    ASSERT_EQ(0, HostParseSettings((std::string("input.script=") + path + "\n").c_str(), "test", &s));
    EXPECT_EQ(path, s.inputScript);
    PlatformTest_HostStart(s);
    PADInit();
    EXPECT_EQ(PAD_BTN_Y, Read(2).button);
    std::remove(path);

    s.inputScript = "/nonexistent/script.txt";
    PlatformTest_OSReportCaptureBegin();
    PlatformTest_HostStart(s);
    EXPECT_NE(std::string::npos, PlatformTest_OSReportCaptureEnd().find("cannot be read"));
    PlatformTest_HostStart(HostSettings{});
}

TEST_F(InputScriptTest, QuitEndsTheRunAtItsRetrace)
{
    // The body runs in a child process, so the quit ends that child and not the test program. Exit
    // code 0 can only come from the quit, as the loop's own way out gives 3.
    EXPECT_EXIT(
        {
            PlatformTest_PADSetScript("5 quit\n");
            for (;;)
            {
                VIWaitForRetrace();
                if (VIGetRetraceCount() > 5)
                {
                    std::_Exit(3); // the run went past the quit
                }
            }
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
