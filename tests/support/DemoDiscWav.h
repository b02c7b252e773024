#ifndef DEMODISCWAV_H
#define DEMODISCWAV_H

// The WAV of the mix a whole-program run writes (16-bit stereo at 32 kHz
// behind a 44-byte header), read back for the runs that listen to it, and
// the two sides of such a run: the child marks moments of the scene by the
// mix frame they fall on, the parent finds them in what the child printed
// and reads the samples there.

#include "AX.h"
#include "ChildRun.h"
#include "SDKTypes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct DemoWav
{
    std::vector<s16> left, right;
};

// Both channels; empty when the file is not such a WAV.
inline DemoWav ReadDemoWav(const std::filesystem::path& path)
{
    std::vector<u8> b = ReadFileBytes(path);
    DemoWav w;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" || b[22] != 2 ||
        (b[24] | b[25] << 8 | b[26] << 16) != 32000)
    {
        return w;
    }
    // A run that ends without closing the file leaves the header's data size
    // at 0: the samples then run to the end of the file.
    const u32 data = b[40] | b[41] << 8 | b[42] << 16 | u32(b[43]) << 24;
    const size_t end = data != 0 && 44 + size_t(data) <= b.size() ? 44 + size_t(data) : b.size();
    for (size_t i = 44; i + 4 <= end; i += 4)
    {
        w.left.push_back(s16(b[i] | b[i + 1] << 8));
        w.right.push_back(s16(b[i + 2] | b[i + 3] << 8));
    }
    return w;
}

inline std::vector<s16> ReadWavLeft(const std::filesystem::path& path)
{
    return ReadDemoWav(path).left;
}

// The samples of a mix per 100 ms block: 10 Hz a pitch bin.
inline constexpr size_t kDemoWavBlock = 3200;

// The power at `hz` of the samples from `from` to `to`, summed over the
// whole 100 ms blocks there (a Goertzel filter each).
inline double DemoWavPowerAt(const std::vector<s16>& s, size_t from, size_t to, double hz)
{
    const double w = 2.0 * M_PI * hz / 32000.0, k = 2.0 * std::cos(w);
    double sum = 0;
    for (size_t at = from; at + kDemoWavBlock <= to && at + kDemoWavBlock <= s.size(); at += kDemoWavBlock)
    {
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < kDemoWavBlock; i++)
        {
            const double s0 = s[at + i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        sum += s1 * s1 + s2 * s2 - k * s1 * s2;
    }
    return sum;
}

// The samples at full scale: a mix that clipped.
inline size_t DemoWavClipped(const std::vector<s16>& s)
{
    size_t n = 0;
    for (s16 v : s)
    {
        n += v >= 32767 || v <= -32768;
    }
    return n;
}

// The root mean square of the `n` samples from `at` (those past the end
// count as silence).
inline double DemoWavRms(const std::vector<s16>& s, size_t at, size_t n)
{
    double e = 0;
    for (size_t i = at; i < at + n && i < s.size(); i++)
    {
        e += double(s[i]) * s[i];
    }
    return std::sqrt(e / double(n));
}

// The loudest 100 ms window starting in [from, to), a quarter window apart.
inline double DemoWavLoudest(const std::vector<s16>& s, size_t from, size_t to)
{
    double most = 0;
    for (size_t at = from; at < to && at + kDemoWavBlock <= s.size(); at += kDemoWavBlock / 4)
    {
        most = std::max(most, DemoWavRms(s, at, kDemoWavBlock));
    }
    return most;
}

// In the child: prints "WHAT at mix N", N the frames mixed so far.
inline void DemoMarkMix(const char* what)
{
    std::printf("%s at mix %llu\n", what, (unsigned long long)ax_internal::FramesMixed());
    std::fflush(stdout);
}

// In the parent: the N of the child's first "WHAT at mix N"; -1 if none.
inline long long DemoMixOf(const std::string& out, const char* what)
{
    const std::string key = std::string(what) + " at mix ";
    const size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::atoll(out.c_str() + at + key.size());
}

// What a parent hands its child: "CASE FOLDER", the case a word (an index
// into the test's table or a configuration file's name).
struct DemoSoundCase
{
    std::string name;
    std::string folder;
};

inline DemoSoundCase DemoSoundCaseOf(const char* value)
{
    const std::string v = value != nullptr ? value : "";
    const size_t space = v.find(' ');
    if (space == std::string::npos)
    {
        return {};
    }
    return {v.substr(0, space), v.substr(space + 1)};
}

// In a child test: declares `var`, the DemoSoundCase its parent set in
// `env`, and skips the test when it runs on its own.
#define DEMO_SOUND_CHILD_CASE(var, env)                                                                                \
    SKIP_UNLESS_CHILD_RUN(env);                                                                                        \
    const DemoSoundCase var = DemoSoundCaseOf(std::getenv(env));                                                       \
    ASSERT_FALSE(var.folder.empty()) << (env) << " names no folder: " << std::getenv(env)

// A child's run as its parent sees it.
struct DemoSoundRun
{
    std::filesystem::path disc; // the child's folder; empty if none could be made
    std::string out;            // what the child printed
    std::string shown;          // its last 3000 characters, for the messages
    std::vector<s16> left;      // the left channel of the mix it wrote
};

// In a parent test: runs the child test `filter` in a fresh folder
// /tmp/FOLDER.XXXXXX, `env` set to "CASE FOLDER", and reads the mix the
// child wrote there as `wav`.
inline DemoSoundRun RunDemoSoundChild(const char* env, const char* folder, const std::string& name, const char* filter,
                                      const char* wav = "game.wav")
{
    DemoSoundRun r;
    r.disc = FreshRunFolder(folder);
    if (r.disc.empty())
    {
        return r;
    }
    r.out = RunTestChild(env, name + " " + r.disc.string(), filter);
    r.shown = r.out.size() > 3000 ? r.out.substr(r.out.size() - 3000) : r.out;
    r.left = ReadDemoWav(r.disc / wav).left;
    return r;
}

// At the end of a parent test: the run's folder goes when the test has
// passed and stays, named, for a look when it has not.
inline void DemoSoundRunDone(const DemoSoundRun& r)
{
    if (r.disc.empty())
    {
        return;
    }
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(r.disc, ec);
    }
    else
    {
        std::printf("disc kept in %s\n", r.disc.c_str());
    }
}

#endif
