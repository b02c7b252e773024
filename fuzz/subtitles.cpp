// Arbitrary subtitle assets through the read, the search and the draw: the
// input's first byte picks the time step, the rest is a 'SUBT' asset as on
// disc (big-endian). It is swapped by the asset's layout and read (checked
// and copied into the heap) as the package reader does; a copy the read
// accepts is drawn over the generated glyph textures, into a camera, at
// times walking forward through and past its lines, at each line's own
// start and stop, and back again, then alternately with a second asset.
// Nothing may read outside an asset or a buffer, crash or hang.

#include "CookGlyphs.h"
#include "FuzzGlyphs.h"
#include "FuzzScene.h"
#include "PkgWriter.h"
#include "RwCamera.h"
#include "iCamera.h"
#include "xFont.h"
#include "xMemMgr.h"
#include "xSubTitles.h"
#include "xpkrschema.h"
#include "zGlobals.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
fuzzscene::Scene* sScene = nullptr;
RwCamera* sCamera = nullptr;
void* sAsset = nullptr;

// A plain asset of one line, the other of the pair drawn in turn.
std::vector<u8> sOther;

void* Lookup(u32 id)
{
    return id == 0x5B7 ? static_cast<void*>(sOther.data()) : sAsset;
}

bool StartOnce()
{
    if (sScene)
    {
        return sCamera != nullptr;
    }
    pkgtool::PkgDesc pkg;
    const char* names[] = {"Font_QV_Futura", "font_qv", "lfont_0"};
    const char* kinds[] = {"futura", "qv", "codepage"};
    pkgtool::PkgLayer textures;
    textures.type = PKR_LTYPE_TEXTURE;
    AddGlyphTextures(pkg, textures, names, kinds, 3);
    pkg.layers.push_back(textures);
    pkg.cltver = VEP_ASSET_VERSION;
    std::vector<u8> bytes;
    std::string error;
    if (!pkgtool::PkgWrite(pkg, bytes, error))
    {
        std::abort();
    }
    sScene = new fuzzscene::Scene;
    if (!sScene->Start(bytes))
    {
        return false;
    }
    xfont::init();
    sCamera = iCameraCreate(640, 480, 0);
    // Host order: one line from 0 to 100 seconds.
    sOther.assign(XSUBTITLES_HEAD_SIZE + sizeof(xSubtitleLine) + 4, 0);
    const u16 one = 1;
    std::memcpy(sOther.data() + 8, &one, 2);
    const xSubtitleLine l{0.0f, 100.0f, 0};
    std::memcpy(sOther.data() + XSUBTITLES_HEAD_SIZE, &l, sizeof(l));
    sOther[XSUBTITLES_HEAD_SIZE + sizeof(l)] = 'x';
    xSubTitlesSetLookupForTests(Lookup);
    return sCamera != nullptr && xfont_active_count() == 4;
}

f32 Start(const void* a, u32 i)
{
    xSubtitleLine l;
    std::memcpy(&l, static_cast<const u8*>(a) + XSUBTITLES_HEAD_SIZE + i * sizeof(l), sizeof(l));
    return l.fStartTime;
}
f32 Stop(const void* a, u32 i)
{
    xSubtitleLine l;
    std::memcpy(&l, static_cast<const u8*>(a) + XSUBTITLES_HEAD_SIZE + i * sizeof(l), sizeof(l));
    return l.fStopTime;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 14) || !StartOnce())
    {
        return 0;
    }
    const f32 step = 0.05f + f32(data[0]) / 32.0f;
    // The package reader hands the read a block of exactly the asset's size.
    const size_t n = size - 1;
    u8* block = static_cast<u8*>(std::malloc(n ? n : 1));
    if (n)
    {
        std::memcpy(block, data + 1, n);
    }
    const s32 depth = xMemPushBase();
    u32 outsize = 0;
    if (xPKRSchemaSwap(xFourCC("SUBT"), block, s32(n)) != PKRS_REFUSED)
    {
        sAsset = xSubTitlesRead(nullptr, 0x5B6, block, u32(n), &outsize);
    }
    else
    {
        sAsset = nullptr;
    }
    std::free(block);
    globals.option_subtitles = 1;
    if (RwCameraBeginUpdate(sCamera))
    {
        u16 lines = 0;
        if (sAsset)
        {
            std::memcpy(&lines, static_cast<const u8*>(sAsset) + 8, 2);
        }
        f32 t = -1.0f;
        for (int i = 0; i < 48; i++, t += step)
        {
            xSubTitlesRender(0x5B6, t);
        }
        for (u32 i = 0; i < lines && i < 16; i++)
        {
            xSubTitlesRender(0x5B6, Start(sAsset, i));
            xSubTitlesRender(0x5B6, Stop(sAsset, i));
        }
        for (int i = 0; i < 8; i++, t -= 3.0f * step)
        {
            xSubTitlesRender(0x5B6, t);
            xSubTitlesRender(0x5B7, t);
        }
        RwCameraEndUpdate(sCamera);
    }
    // The copy goes with the heap's level, as a scene's assets do.
    xMemPopBase(depth);
    sAsset = nullptr;
    return 0;
}
