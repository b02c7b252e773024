#ifndef CONFIGFIXTURE_H
#define CONFIGFIXTURE_H

// A disc folder holding one configuration file, read through the file
// layer as start-up reads it, with the console output captured.

#include "PrintCapture.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "xSnd.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ConfigFileTest : public testing::Test
{
protected:
    std::filesystem::path disc;
    std::filesystem::path host;
    std::string log; // console output of the last read

    void SetUp() override
    {
        char d[] = "/tmp/cfgdisc.XXXXXX";
        char h[] = "/tmp/cfghost.XXXXXX";
        disc = mkdtemp(d);
        host = mkdtemp(h);
        HostSettings s;
        s.discRoot = disc.string();
        s.hostRoot = host.string();
        PlatformTest_HostStart(s);
        iMemInit();
        ResetSettings();
    }

    void TearDown() override
    {
        // The boot list a read keeps lives in this test's heap: it goes back
        // before the heap does, or the next test's read would free it in a
        // heap that never gave it out.
        zMainReleaseINI();
        iMemExit();
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
        std::filesystem::remove_all(host, ec);
    }

    // Settings as at program load.
    static void ResetSettings()
    {
        globals = zGlobals{};
        gSoak = 0;
        enableSuperSoaker = 0;
        enableAudioAnnihilator = 0;
        enableMenuMasher = 0;
        gCountryCodeCount = 0;
        xSndSetMode(xSndMode_Stereo);
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream f(disc / name, std::ios::binary);
        f << text;
    }

    // Writes `text` as MIBS.INI and reads it.
    void Read(const std::string& text, const char* name = "MIBS.INI")
    {
        WriteFile(name, text);
        ReadFile(name);
    }

    void ReadFile(const char* name)
    {
        PlatformTest_DVDMount(disc.string());
        iFileInit();
        // Warnings go to the console, assertion reports to standard output.
        log = CapturePrinted([&] { zMainReadINI(name); });
    }

    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
};

#endif
