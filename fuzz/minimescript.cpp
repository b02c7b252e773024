// Fuzz target for the cooking mini-game's script as a scene finds it on the
// disc: the input is written as CK/CK01.mgd and the mini-game engine loads
// it for the scene CK01 (zMiniME::LoadScript: the file's size, its load
// and the reader); the games it builds are started and run for a few
// frames. Nothing may read outside the file or the engine's block, crash
// or hang.

#include "FuzzDisc.h"
#include "FuzzMiniME.h"
#include "zMiniME.h"
#include "zScene.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::string g_disc;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    if (g_disc.empty())
    {
        g_disc = fuzzdisc::StartDisc("fuzzminime", std::size_t(8) << 20);
        std::filesystem::create_directories(g_disc + "/CK");
    }
    {
        std::ofstream f(g_disc + "/CK/CK01.mgd", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    PlatformTest_DVDMount(g_disc);

    const s32 depth = xMemPushBase();
    zMiniME& me = *zMiniME::GetMgr();
    zMiniME::SceneEnter(nullptr);
    zMiniMESend = fuzzminime::Drop;
    me.LoadScript(xFourCC("CK01"));
    fuzzminime::PlayTheGames(me);
    zMiniME::SceneExit();
    zMiniMESend = zMiniMESendToScene;
    xMemPopBase(gActiveHeap, depth);
    return 0;
}
