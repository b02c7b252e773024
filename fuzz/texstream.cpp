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
#include "xTextureManager.h"

#include <cstdint>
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
    std::vector<pkgtool::PkgAsset> assets(3);
    const u32 ids[] = {kTexA, kTexB, kMovie};
    const u32 types[] = {kRWTX, kRWTX, kBINK};
    std::vector<u8>* bytes[] = {&a, &b, &movie};
    for (size_t i = 0; i < 3; i++)
    {
        assets[i].id = ids[i];
        assets[i].type = types[i];
        assets[i].data = std::move(*bytes[i]);
    }
    if (!WritePackage(sDisc, "TX/TX01.VEP", std::move(assets), PKR_LTYPE_TEXTURE_STRM, 1))
    {
        return 0;
    }
    xTextureManager* mgr = xTextureManager::Get();
    *mgr = xTextureManager();
    if (LoadScene(kScene))
    {
        iFMVScenePostInit();
        Play(mgr);
        iFMVKill();
        iFMVSceneExit();
    }
    *mgr = xTextureManager();
    UnloadScenes();
    return 0;
}
