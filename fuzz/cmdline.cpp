// Arbitrary program arguments (the input's bytes cut at NUL bytes, at most
// 64 of them): the command line names a configuration file and a launcher
// user that stay NUL-terminated inside their buffers, whatever their
// length. Seeds: tools/fuzzseeds.

#include "xGlobals.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool Setup()
{
    // The parser echoes every argument.
    return std::freopen("/dev/null", "w", stdout) != nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    (void)ready;
    if (size > 4096)
    {
        return 0;
    }
    // Each argument in a block of exactly its size, so that the sanitizer
    // sees any read past its end.
    std::vector<std::string> parts;
    parts.emplace_back();
    for (size_t i = 0; i < size && parts.size() <= 64; i++)
    {
        if (data[i] == 0)
        {
            parts.emplace_back();
        }
        else
        {
            parts.back().push_back(char(data[i]));
        }
    }
    std::vector<char*> argv;
    for (const std::string& p : parts)
    {
        char* a = new char[p.size() + 1];
        std::memcpy(a, p.c_str(), p.size() + 1);
        argv.push_back(a);
    }
    argv.push_back(nullptr);
    const char* ini = zMainParseCommandLine(s32(parts.size()), argv.data());
    if (ini == nullptr || std::strlen(ini) >= 128 ||
        strnlen(globals.fromLauncherUser, sizeof(globals.fromLauncherUser)) >= sizeof(globals.fromLauncherUser))
    {
        std::abort();
    }
    for (char* a : argv)
    {
        delete[] a;
    }
    return 0;
}
