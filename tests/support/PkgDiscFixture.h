#ifndef PKGDISCFIXTURE_H
#define PKGDISCFIXTURE_H

// A throw-away disc folder for the package readers' tests: files are
// written first, then the disc is mounted and the file layer started.

#include "DVD.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_os.h"
#include "iFile.h"
#include "xTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct PkgDiscTest : ::testing::Test
{
    std::filesystem::path disc;
    std::filesystem::path host;

    void SetUp() override
    {
        char d[] = "/tmp/pkgdisc.XXXXXX";
        char h[] = "/tmp/pkghost.XXXXXX";
        disc = mkdtemp(d);
        host = mkdtemp(h);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
        std::filesystem::remove_all(host, ec);
    }

    void Put(const std::string& name, const std::vector<u8>& bytes)
    {
        std::ofstream f(disc / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Mounts the disc with the files written so far.
    void Mount()
    {
        HostSettings s;
        s.discRoot = disc.string();
        s.hostRoot = host.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(disc.string());
        iFileInit();
    }

    // A wait for the drive and the file layer's service, as a loop of the
    // game's that waits for a load gives them.
    static void Tick()
    {
        PlatformTest_OSPoll();
        iFileAsyncService();
    }
};

// Bytes 0..n-1 with a pattern that shows misplaced reads.
inline std::vector<u8> Pattern(size_t n, u8 seed = 3)
{
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; i++)
    {
        v[i] = u8(i * 7 + seed);
    }
    return v;
}

#endif
