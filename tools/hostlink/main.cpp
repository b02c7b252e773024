// hostlink: talks to a running development build over its host channel
// (platform.ini: hostlink.port=N; the game listens on 127.0.0.1 only).
//
//   hostlink PORT event ID EVENT [P0 P1 P2 P3 [WIDGET]]
//   hostlink PORT update ID FILE        (FILE: the asset's bytes, big-endian)
//   hostlink PORT screenshot OUT.bmp [--low-memory]
//
// IDs and event codes are decimal or 0x hexadecimal.

#include "HostLinkClient.h"
#include "ToolArgs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char kUsage[] = "usage: hostlink PORT event ID EVENT [P0 P1 P2 P3 [WIDGET]]\n"
                      "       hostlink PORT update ID FILE\n"
                      "       hostlink PORT screenshot OUT.bmp [--low-memory]\n"
                      "  talks to a development build listening on 127.0.0.1:PORT (platform.ini:\n"
                      "  hostlink.port): sends an event, replaces an asset's bytes, or fetches a\n"
                      "  screenshot. IDs and event codes are decimal or 0x hexadecimal.\n";

int Usage()
{
    return toolargs::Refuse(kUsage);
}

bool Number(const char* text, u32* out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v > 0xFFFFFFFFul)
    {
        std::fprintf(stderr, "hostlink: \"%s\" is not a number\n", text);
        return false;
    }
    *out = (u32)v;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const int checked = toolargs::Check(argc, argv, "hostlink", kUsage, {{"--low-memory", false}});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc < 3)
    {
        return Usage();
    }
    u32 port = 0;
    if (!Number(argv[1], &port))
    {
        return 2;
    }
    const std::string cmd = argv[2];
    HostLinkClient link;
    std::string error;
    if (cmd == "event" && (argc == 5 || argc == 9 || argc == 10))
    {
        u32 id = 0, event = 0, widget = 0;
        f32 params[4] = {0, 0, 0, 0};
        if (!Number(argv[3], &id) || !Number(argv[4], &event) || (argc == 10 && !Number(argv[9], &widget)))
        {
            return 2;
        }
        for (int i = 0; argc >= 9 && i < 4; i++)
        {
            params[i] = std::strtof(argv[5 + i], nullptr);
        }
        if (!link.connect(port, error) || !link.sendEvent(id, event, params, widget, error))
        {
            std::fprintf(stderr, "hostlink: %s\n", error.c_str());
            return 1;
        }
        std::printf("event %u sent to 0x%08X\n", event, id);
        return 0;
    }
    if (cmd == "update" && argc == 5)
    {
        const int named = toolargs::Names(argc, argv, "hostlink", kUsage, {{4, "file"}});
        if (named >= 0)
        {
            return named;
        }
        u32 id = 0;
        if (!Number(argv[3], &id))
        {
            return 2;
        }
        std::ifstream f(argv[4], std::ios::binary);
        if (!f)
        {
            std::fprintf(stderr, "hostlink: cannot read %s\n", argv[4]);
            return 1;
        }
        const std::vector<u8> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!link.connect(port, error) || !link.updateAsset(id, data, error))
        {
            std::fprintf(stderr, "hostlink: %s\n", error.c_str());
            return 1;
        }
        std::printf("asset 0x%08X: %zu bytes sent\n", id, data.size());
        return 0;
    }
    if (cmd == "screenshot" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "--low-memory") == 0)))
    {
        const int named = toolargs::Names(argc, argv, "hostlink", kUsage, {{3, "picture file"}});
        if (named >= 0)
        {
            return named;
        }
        std::vector<u8> rgb;
        if (!link.connect(port, error) || !link.fetchScreenshot(argc == 5, rgb, error) ||
            !HostLinkWriteBMP(argv[3], 640, 480, rgb, error))
        {
            std::fprintf(stderr, "hostlink: %s\n", error.c_str());
            return 1;
        }
        std::printf("screenshot written to %s\n", argv[3]);
        return 0;
    }
    return Usage();
}
