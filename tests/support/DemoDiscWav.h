#ifndef DEMODISCWAV_H
#define DEMODISCWAV_H

// The WAV of the mix a whole-program run writes (16-bit stereo at 32 kHz
// behind a 44-byte header), read back for the runs that listen to it.

#include "SDKTypes.h"
#include "TestFiles.h"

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

#endif
