// The WAV file of the mixed sound (setting audio.wav): the mix as written,
// its header's sizes completed at the end, and a file that cannot be
// written reported while the mixing goes on.

#include "AR.h"
#include "ARInternal.h"
#include "AX.h"
#include "AudioOut.h"
#include "BeReader.h"
#include "HostSettings.h"
#include "PlatformTest_os.h"
#include "PrintCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Gives each test its own temporary folder and a freshly reset OS layer, mixer and WAV output, so
// nothing carries over between runs. The tests fill a HostSettings, start the output, mix a fixed
// number of frames by hand and flush, then read the file back from the folder. AudioOutStart has
// to come before the mixing, and AudioOutFlush before the file is read, since the sizes in the
// header are only complete after it.
struct AudioOutTest : ::testing::Test
{
    fs::path dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/audioout.XXXXXX";
        dir = mkdtemp(tmpl);
        PlatformTest_OSReset(true);
        ax_internal::Reset();
        audioout_internal::Reset();
    }
    void TearDown() override
    {
        audioout_internal::Reset();
        ax_internal::Reset();
        // The error code overload makes remove_all report a failure in ec instead of throwing out
        // of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
} // namespace

TEST_F(AudioOutTest, TheSettingNamesTheFileInTheHostFolder)
{
    HostSettings s;
    EXPECT_EQ(0, HostParseSettings("audio.wav=run.wav\n", "test", &s));
    EXPECT_EQ("run.wav", s.audioWav);
    EXPECT_TRUE(HostSettings{}.audioWav.empty());
}

TEST_F(AudioOutTest, TheMixIsWrittenAndTheHeaderCompletedAtTheEnd)
{
    HostSettings s;
    s.hostRoot = dir.string();
    s.audioWav = "mix.wav";
    AudioOutStart(s);
    ASSERT_EQ((dir / "mix.wav").string(), audioout_internal::WavPath());
    // A constant on the left only.
    ARInit(nullptr, 0);
    std::vector<s16> samples(1000, 1234);
    for (size_t i = 0; i < samples.size(); i++)
    {
        // The mixer reads 16-bit samples big-endian, so they are swapped on the way into ARAM:
        // sample i lies at 0x8000 + 2 * i.
        xBeStore16(ar_internal::Bytes() + 0x8000 + i * 2, u16(samples[i]));
    }
    AXInit();
    const s32 v = AXAcquireVoice();
    AXSource src;
    src.aram = 0x8000;
    src.length = 1000;
    AXSetVoiceSource(v, src);
    AXSetVoiceVolume(v, 1.0f, 0.0f);
    AXStartVoice(v);
    // 500 frames more than the 1000 samples, so the file must also hold the silence after the
    // voice ends.
    ax_internal::MixFrames(1500);
    AudioOutFlush();
    std::vector<u8> b = ReadFileBytes(dir / "mix.wav");
    ASSERT_EQ(44u + 1500u * 4u, b.size());
    EXPECT_EQ(0, std::memcmp(b.data(), "RIFF", 4));
    EXPECT_EQ(0, std::memcmp(b.data() + 8, "WAVEfmt ", 8));
    auto le32 = [&](size_t at) { return u32(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | u32(b[at + 3]) << 24); };
    EXPECT_EQ(32000u, le32(24));
    EXPECT_EQ(1500u * 4u, le32(40));
    // The RIFF size leaves out the first 8 bytes of the file: 6044 - 8 = 6036.
    EXPECT_EQ(36u + 1500u * 4u, le32(4));
    // Each frame is 4 bytes, left then right. Frame 10 starts at 44 + 40 = 84, with the left
    // sample at 84 and the right one at 86.
    EXPECT_EQ(1234, s16(b[44 + 10 * 4] | b[45 + 10 * 4] << 8));
    EXPECT_EQ(0, s16(b[46 + 10 * 4] | b[47 + 10 * 4] << 8));
    EXPECT_EQ(0, s16(b[44 + 1200 * 4] | b[45 + 1200 * 4] << 8)); // after the sound ended
}

TEST_F(AudioOutTest, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
    HostSettings s;
    s.hostRoot = (dir / "no" / "such" / "folder").string();
    s.audioWav = "mix.wav";
    const std::string printed = CapturePrinted([&] { AudioOutStart(s); });
    EXPECT_NE(std::string::npos, printed.find("audio.wav: cannot write")) << printed;
    EXPECT_TRUE(audioout_internal::WavPath().empty());
    AXInit();
    ax_internal::MixFrames(320);
    AudioOutFlush();
    EXPECT_EQ(320u, ax_internal::FramesMixed());
}
