#ifndef TESTFILES_H
#define TESTFILES_H

// A file's bytes read in one go: captures and sound files run to
// megabytes, and a byte-at-a-time stream iterator is slow in the tests'
// unoptimised builds.

#include <filesystem>
#include <fstream>
#include <vector>

// The whole file; empty where it cannot be read.
inline std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    std::vector<unsigned char> b;
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    const std::streamoff n = f ? std::streamoff(f.tellg()) : std::streamoff(-1);
    if (n <= 0)
    {
        return b;
    }
    b.resize(size_t(n));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(b.data()), n);
    b.resize(size_t(f.gcount()));
    return b;
}

#endif
