// Fuzz target for the memory-card layer's images as the disc gives them:
// the input is an /ICON.TPL (its length in the first two bytes,
// big-endian) and a /BANNER.TPL (the rest), written to the disc. The layer
// loads and checks both (iSG_load_icondata), reports their check, and
// builds a game file's icon block from whatever textures it kept. Nothing
// may read outside the files or the block, crash or hang.

#include "FuzzDisc.h"
#include "isavegameicon.h"
#include "xstransvc.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::string g_disc;

void Put(const char* name, const uint8_t* data, size_t size)
{
    std::ofstream f(g_disc + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 17))
    {
        return 0;
    }
    if (g_disc.empty())
    {
        g_disc = fuzzdisc::StartDisc("fuzzicondata", std::size_t(8) << 20);
        xSTSetLocalizationCode("US");
    }
    const size_t iconLen = std::min<size_t>(((size_t)data[0] << 8) | data[1], size - 2);
    Put("ICON.TPL", data + 2, iconLen);
    Put("BANNER.TPL", data + 2 + iconLen, size - 2 - iconLen);
    PlatformTest_DVDMount(g_disc);

    const s32 level = xMemPushBase();
    iSG_load_icondata();
    iSG_chk_icondata();
    static std::vector<char> block;
    const s32 bytes = iSG_cubeicon_size(0, 8192);
    block.assign((size_t)bytes + 32, 0);
    CARDStat st{};
    iSG_bfr_icondata(block.data(), &st, "01/02/2000 03:04:05", 8192);
    iSG_upd_icostat(&st, &st);
    iSG_discard_icondata();
    xMemPopBase(level);
    return 0;
}
