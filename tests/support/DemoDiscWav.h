#ifndef DEMODISCWAV_H
#define DEMODISCWAV_H

// The WAV of the mix a whole-program run writes (16-bit stereo at 32 kHz
// behind a 44-byte header), read back for the runs that listen to it.

#include "SDKTypes.h"
#include "TestFiles.h"

#include <cmath>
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

#endif
