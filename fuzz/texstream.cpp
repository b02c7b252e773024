// Fuzz target for streamed textures and movie textures: a scene package
// whose streamed-texture layer holds two texture dictionaries and a movie
// made of the input, loaded as the game loads a scene. Handles ask for the
// textures (each read from the package when first shown, the other kept
// as the fallback meanwhile), the budget is emptied during a read, and the
// movie plays on a handle for some frames and stops. Whatever the bytes,
// nothing reads or writes outside a buffer, crashes or hangs, and every
// read has landed before the scene goes.
//
// Input: two big-endian u16 lengths, each followed by that many bytes of a
// texture dictionary, then the movie file. Seeds: tools/fuzzseeds.

#include "FuzzMovies.h"
#include "PkgWriter.h"
#include "xTextureManager.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace fuzzmovies;

namespace
{
constexpr u32 kScene = xFourCC("TX01");
constexpr u32 kTexA = 0x54580001;
constexpr u32 kTexB = 0x54580002;
constexpr u32 kMovie = 0x4D4F5601;

std::vector<u8> Take(const uint8_t* data, size_t size, size_t& at)
{
    size_t len = at + 2 <= size ? (size_t(data[at]) << 8) | data[at + 1] : 0;
    at = at + 2 <= size ? at + 2 : size;
    len = len < size - at ? len : size - at;
    std::vector<u8> out(data + at, data + at + len);
    at += len;
    return out;
}

bool WriteScene(std::vector<u8> a, std::vector<u8> b, std::vector<u8> movie)
{
    pkgtool::PkgDesc desc;
    desc.cltver = 1;
    pkgtool::PkgLayer strm;
    strm.type = PKR_LTYPE_TEXTURE_STRM;
    const std::pair<u32, u32> kinds[] = {{kTexA, kRWTX}, {kTexB, kRWTX}, {kMovie, kBINK}};
    std::vector<u8>* bytes[] = {&a, &b, &movie};
    for (size_t i = 0; i < 3; i++)
    {
        pkgtool::PkgAsset asset;
        asset.id = kinds[i].first;
        asset.type = kinds[i].second;
        asset.data = std::move(*bytes[i]);
        desc.assets.push_back(std::move(asset));
        strm.assets.push_back(i);
    }
    desc.layers.push_back(strm);
    std::vector<u8> out;
    std::string error;
    if (!pkgtool::PkgWrite(desc, out, error))
    {
        return false;
    }
    std::ofstream f(sDisc + "/TX/TX01.VEP", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(f);
}

bool ReadsInFlight(xTextureManager* mgr)
{
    for (tag_xFile& f : mgr->m_files)
    {
        if (xFileGetUserData(&f))
        {
            return true;
        }
    }
    return false;
}

void Drain(xTextureManager* mgr)
{
    for (u32 i = 0; ReadsInFlight(mgr); i++)
    {
        if (i > 100000)
        {
            __builtin_trap(); // a streamed read that never lands
        }
        Tick();
    }
}

void Play(xTextureManager* mgr)
{
    xTextureHandle a, b, m;
    a.Reference(kTexA, true);
    a.GetTexture();
    Drain(mgr);
    a.GetTexture();
    // B shown on A's handle keeps A as the fallback while B is read.
    a.Reference(kTexB, false);
    a.IsReady();
    a.GetTexture();
    b.Reference(kTexB, true);
    b.GetTexture();
    // The budget emptied with a read in flight: its data is dropped when it lands.
    mgr->FreeMemory();
    Drain(mgr);
    a.GetTexture();
    b.GetTexture();
    m.PlayMovie(kMovie, true, 0, 0, 0);
    for (u32 frame = 0; frame < 8 && m.IsMoviePlaying(); frame++)
    {
        m.IsReady();
        m.GetTexture();
        Tick();
    }
    m.StopMovie();
    a.dereference(true);
    b.dereference(true);
    mgr->FreeMemory();
    Drain(mgr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 4 || size > (1u << 18))
    {
        return 0;
    }
    size_t at = 0;
    std::vector<u8> a = Take(data, size, at);
    std::vector<u8> b = Take(data, size, at);
    std::vector<u8> movie(data + at, data + size);
    if (!WriteScene(std::move(a), std::move(b), std::move(movie)))
    {
        return 0;
    }
    PlatformTest_DVDMount(sDisc);
    xTextureManager* mgr = xTextureManager::Get();
    *mgr = xTextureManager();
    if (xSTPreLoadScene(kScene, nullptr, XST_OPTS_VEP) > 0 && xSTQueueSceneAssets(kScene, XST_OPTS_VEP) == 1)
    {
        for (u32 steps = 0; xSTLoadStep(0) <= 1.0f; steps++)
        {
            if (steps > 100000)
            {
                __builtin_trap(); // a package of three assets that never loads
            }
            Tick();
        }
        xSTSwitchScene(kScene, nullptr, nullptr);
        iFMVScenePostInit();
        Play(mgr);
        iFMVKill();
        iFMVSceneExit();
    }
    *mgr = xTextureManager();
    while (XST_cnt_locked() > 0)
    {
        xSTUnLoadSceneMany(XST_nth_locked(0)->scnid, 7);
    }
    return 0;
}
