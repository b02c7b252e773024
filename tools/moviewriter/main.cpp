// moviewriter: writes the generated colour-bar movie in the movie kit's
// format (docs/formats.md, "Movies").
//
//   moviewriter <out> [width height frames] [track-id ...]
//
// Defaults: 160 x 120, 16 frames, no sound. Each track id adds a sound
// track with a tone of its own.

#include "MovieWriter.h"
#include "ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
bool ParseU32(const char* text, u32 min, u32 max, u32& out)
{
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 0);
    if (!end || *end || end == text || v < min || v > max)
    {
        return false;
    }
    out = u32(v);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] = "usage: moviewriter <out> [width height frames] [track-id ...]\n"
                                 "  writes the colour-bar movie to <out>: 160 x 120, 16 frames and no sound\n"
                                 "  unless given; each track id adds a sound track with a tone of its own.\n";
    const int checked = toolargs::Check(argc, argv, "moviewriter", kUsage, {});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc < 2 || argc == 3 || argc == 4)
    {
        return toolargs::Refuse(kUsage);
    }
    u32 width = 160, height = 120, frames = 16;
    std::vector<u32> tracks;
    if (argc >= 5)
    {
        if (!ParseU32(argv[2], 8, 1024, width) || !ParseU32(argv[3], 8, 1024, height) ||
            !ParseU32(argv[4], 1, 100000, frames))
        {
            std::fprintf(stderr, "moviewriter: size or frame count out of range\n");
            return 2;
        }
        for (int i = 5; i < argc; i++)
        {
            u32 id = 0;
            if (!ParseU32(argv[i], 0, 0xFFFFFFFFu, id) || tracks.size() == 8)
            {
                std::fprintf(stderr, "moviewriter: bad track id '%s' (at most 8 tracks)\n", argv[i]);
                return 2;
            }
            tracks.push_back(id);
        }
    }
    std::vector<u8> movie = MakeColourBarsMovie(width, height, frames, tracks);
    std::ofstream f(argv[1], std::ios::binary);
    f.write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    if (!f)
    {
        std::fprintf(stderr, "moviewriter: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("moviewriter: %s, %u x %u, %u frames, %zu tracks, %zu bytes\n", argv[1], width, height, frames,
                tracks.size(), movie.size());
    return 0;
}
