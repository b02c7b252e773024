// The console log: which level each line of output belongs to, the level
// names of the setting, and a log that takes standard output and error
// whole into console.log while the terminal gets what the level lets by.

#include "HostLog.h"
#include "HostSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
TEST(HostLog, EachLineHasItsLevel)
{
    struct Case
    {
        const char* line;
        bool fromStderr;
        HostLogLevel level;
    };
    // On standard error the stream alone decides, whatever the text. On standard output the text
    // does: "WARNING:PKR:" counts as a warning although it names PKR, while "PKR: BEWARE:" stays
    // at All because of how it starts. Lines with no known form are Info.
    const Case cases[] = {
        {"platform: cannot read settings file \"x\"\n", true, HostLogLevel::Errors},
        {"anything at all on standard error\n", true, HostLogLevel::Errors},
#ifndef X_RELEASE
        {"ASSERTION FAILED: (p != 0) in zScene.cpp(12)\n", false, HostLogLevel::Errors},
#endif
        {"iFile: ERROR opening DE09.VEP\n", false, HostLogLevel::Errors},
        {"WARNING:PKR: Asset x, (of type NPCS) supports read transformations\n", false, HostLogLevel::Warnings},
        {"PKR: BEWARE: In-place transform AID: 0x00000003\n", false, HostLogLevel::All},
        {"Warning: 0.117 seconds between TRCChecks\n", false, HostLogLevel::Warnings},
        {"zGameSetupPlayer\n", false, HostLogLevel::Info},
        {"-- ENTER --   DE01   -- ENTER --\n", false, HostLogLevel::Info},
        {"PKR: Opened DE01.VEP\n", false, HostLogLevel::All},
        {"STM: Stepper Loading Complete\n", false, HostLogLevel::All},
        {"\tLayer Type  0 - DEFAULT      (Loaded)\n", false, HostLogLevel::All},
        {"--> 'FONT.VEP' internal version 0x00000003\n", false, HostLogLevel::All},
    };
    for (const Case& c : cases)
    {
        // Compared as int so that a failure prints the two levels as numbers.
        EXPECT_EQ(int(HostLogLineLevel(c.line, c.fromStderr)), int(c.level)) << c.line;
    }
}

TEST(HostLog, TheSettingNamesTheFourLevels)
{
    HostSettings s;
    EXPECT_EQ(int(s.logLevel), int(HostLogLevel::All));
    const struct
    {
        const char* value;
        HostLogLevel level;
    } good[] = {{"errors", HostLogLevel::Errors},
                {"Warnings", HostLogLevel::Warnings},
                {"INFO", HostLogLevel::Info},
                {"all", HostLogLevel::All}};
    for (const auto& g : good)
    {
        HostSettings t;
        // Starts from a level other than the expected one, so a parser that stored nothing would
        // fail: "errors" starts from All, the other three from Errors.
        t.logLevel = HostLogLevel::Errors == g.level ? HostLogLevel::All : HostLogLevel::Errors;
        EXPECT_EQ(HostParseSettings((std::string("log.level=") + g.value + "\n").c_str(), "t", &t), 0) << g.value;
        EXPECT_EQ(int(t.logLevel), int(g.level)) << g.value;
    }
    HostSettings t;
    t.logLevel = HostLogLevel::Info;
    // Info is not the default, so finding it afterwards shows that a bad value leaves the field
    // alone and does not reset it to All.
    EXPECT_EQ(HostParseSettings("log.level=loud\n", "t", &t), 1);
    EXPECT_EQ(int(t.logLevel), int(HostLogLevel::Info)); // kept
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(HostLog, TheFileGetsEverythingAndTheTerminalWhatTheLevelLetsBy)
{
    char tmpl[] = "/tmp/hostlogtestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // The terminal for this test: a file in place of standard output and
    // error, as a run's redirection makes it.
    std::fflush(stdout);
    std::fflush(stderr);
    // The duplicates keep the real output reachable while 1 and 2 point elsewhere. Both streams
    // were flushed first, or text buffered earlier would end up in the test's terminal file.
    const int savedOut = dup(1), savedErr = dup(2);
    const int terminal = open((dir + "/terminal").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    close(terminal);

    std::string why;
    // The result is only stored here. An ASSERT at this point would print into the redirected
    // output and return with descriptors 1 and 2 still swapped, so it waits until they are
    // restored.
    const bool started = HostLogStart(dir, HostLogLevel::Warnings, &why);
    if (started)
    {
        std::printf("PKR: Opened DE01.VEP\n");
        std::printf("zGameSetupPlayer\n");
        std::printf("WARNING: a warning\n");
        std::fprintf(stderr, "an error\n");
        // With no newline to complete it, this line reaches console.log only if stopping the log
        // also writes out an unfinished line.
        std::printf("no newline at the end");
        HostLogStop();
        HostLogStop(); // a second stop does nothing
    }
    // Whatever stdio still holds has to leave before the descriptors change back, or it would
    // appear on the real terminal.
    std::fflush(stdout);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    ASSERT_TRUE(started) << why;

    const std::string log = ReadFile(dir + "/console.log");
    const std::string shown = ReadFile(dir + "/terminal");
    for (const char* line : {"PKR: Opened DE01.VEP\n", "zGameSetupPlayer\n", "WARNING: a warning\n", "an error\n",
                             "no newline at the end"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // At the Warnings level the PKR line (All) and the plain line (Info) are held back, while the
    // warning and the standard error line pass.
    EXPECT_EQ(shown.find("PKR:"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("zGameSetupPlayer"), std::string::npos) << shown;
    EXPECT_NE(shown.find("WARNING: a warning\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("an error\n"), std::string::npos) << shown;
    std::system(("rm -rf '" + dir + "'").c_str());
}
} // namespace
