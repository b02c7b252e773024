#ifndef TESTFILES_H
#define TESTFILES_H

// A file's bytes read in one go: captures and sound files run to
// megabytes, and a byte-at-a-time stream iterator is slow in the tests'
// unoptimised builds.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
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

// Removes a test's folder when the process exits. A death test's child (a
// fresh run of the program, SetUp included) ends inside the test with
// std::exit and never reaches TearDown, so a folder only TearDown removes
// would be left behind by every child; a folder made once per process has
// no TearDown of its own. Removing a folder already gone is harmless.
inline void RemoveAtExit(const std::filesystem::path& dir)
{
    static std::mutex lock;
    static std::vector<std::filesystem::path>* dirs = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    if (dirs == nullptr)
    {
        dirs = new std::vector<std::filesystem::path>();
        std::atexit([] {
            std::error_code ec;
            for (const std::filesystem::path& d : *dirs)
            {
                std::filesystem::remove_all(d, ec);
            }
        });
    }
    dirs->push_back(dir);
}

#endif
