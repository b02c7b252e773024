#ifndef FUZZTEMPDIR_H
#define FUZZTEMPDIR_H

// A fuzz target's scratch folder under /tmp: made on request and removed
// when the fuzzer ends its run (a crash leaves it behind with the input).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::string FuzzTempDir(const char* prefix)
{
    static std::vector<std::string> made;
    std::string path = std::string("/tmp/") + prefix + ".XXXXXX";
    if (mkdtemp(path.data()) == nullptr)
    {
        std::abort();
    }
    if (made.empty())
    {
        std::atexit([] {
            for (const std::string& d : made)
            {
                std::error_code ec;
                std::filesystem::remove_all(d, ec);
            }
        });
    }
    made.push_back(path);
    return path;
}

#endif
