// Arbitrary bytes as a movie file: the format parser and frame decoder read
// them from memory, and the movie kit opens them from the disc, decodes
// every frame and copies it out, the way the players do. Neither may read
// or write outside a buffer, crash or hang.

#include "FuzzTempDir.h"
#include "Bink.h"
#include "DVD.h"
#include "HostSettings.h"
#include "MovieFormat.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_movie.h"
#include "PlatformTest_os.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::string g_disc;

void SetUpDisc()
{
    g_disc = FuzzTempDir("fuzz_movie");
    HostSettings s;
    s.discRoot = g_disc;
    s.hostRoot = g_disc;
    PlatformTest_HostStart(s);
}

void FromMemory(const uint8_t* data, size_t size)
{
    using namespace movie_format;
    Header h;
    if (!ParseHeader(data, size, h, nullptr) || h.fileSize > size)
    {
        return;
    }
    std::vector<u8> pixels(size_t(h.width) * h.height * 4);
    const u32 frames = h.frames < 64 ? h.frames : 64;
    for (u32 i = 0; i < frames; i++)
    {
        FrameEntry e;
        if (!ParseFrameEntry(h, data + h.frameTableOffset + i * kFrameTableEntryBytes, kFrameTableEntryBytes, e,
                             nullptr))
        {
            continue;
        }
        FrameParts parts;
        if (SplitFrame(h, data + e.offset, e.size, parts, nullptr))
        {
            DecodePicture(parts, h.width, h.height, pixels.data(), nullptr);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_disc.empty())
    {
        SetUpDisc();
    }
    FromMemory(data, size);

    const std::string path = g_disc + "/FUZZ.BIK";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        return 0;
    }
    if (size > 0)
    {
        std::fwrite(data, 1, size, f);
    }
    std::fclose(f);
    PlatformTest_DVDMount(g_disc);
    PlatformTest_MovieReset();
    HBINK b = BinkOpen("FUZZ.BIK", 0);
    if (b)
    {
        std::vector<u8> out(size_t(b->Width) * b->Height * 4);
        std::vector<u8> yuy2(size_t(b->Width + 1) * b->Height * 2);
        const u32 frames = b->Frames < 64 ? b->Frames : 64;
        for (u32 i = 0; i < frames; i++)
        {
            if (BinkDoFrame(b) == 0)
            {
                BinkCopyToBuffer(b, out.data(), s32(b->Width * 4), b->Height, 0, 0, 0x80000003);
                BinkCopyToBuffer(b, yuy2.data(), s32((b->Width + 1) * 2), b->Height, 1, 0, 0x8000000D);
            }
            BinkNextFrame(b);
        }
        BinkGoto(b, b->Frames / 2 + 1, 0);
        BinkClose(b);
    }
    return 0;
}
