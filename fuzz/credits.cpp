// Fuzzed credits rolls, scrambled or not: the input is the roll's bytes.
// It is drawn as it is (a scrambled one draws nothing), then started (which
// unscrambles it in place), stepped through its time with the stick held
// in turn down, centred and up, and drawn at each step, whole screen and
// into a smaller destination, with the fonts over generated glyph
// textures and one picture, "CRLOGO". Nothing may read or write outside
// the roll, divide by zero, crash or hang.

#include "CookGlyphs.h"
#include "FuzzGlyphs.h"
#include "FuzzScene.h"
#include "RwCamera.h"
#include "iCamera.h"
#include "xCM.h"
#include "xFont.h"
#include "xPad.h"
#include "zUI.h"

#include <cstdint>
#include <vector>

namespace
{
fuzzscene::Scene* sScene = nullptr;
RwCamera* sCamera = nullptr;

// The fonts and the picture, loaded once for the whole run.
bool StartOnce()
{
    if (sScene)
    {
        return sCamera != nullptr;
    }
    pkgtool::PkgDesc pkg;
    const char* names[] = {"Font_QV_Futura", "font_qv", "CRLOGO"};
    const char* kinds[] = {"futura", "qv", "qv"};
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
    return sCamera != nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16) || !StartOnce())
    {
        return 0;
    }
    // The roll in a buffer of its own size, so that any read past it is
    // caught.
    std::vector<u8> roll(data, data + size);
    xCreditsData* cd = reinterpret_cast<xCreditsData*>(roll.data());
    if (RwCameraBeginUpdate(sCamera))
    {
        xCMrender(1.0f, cd, u32(size));
        RwCameraEndUpdate(sCamera);
    }
    xCMsetDest(0.0f, 0.0f, 1.0f, 1.0f);
    zUISetPadPortInitiatedPause(0);
    xCMstart(cd, u32(size), 0.0f, nullptr);
    static const s8 kStick[] = {127, 0, -127};
    for (u32 step = 0; step < 10 && xCMisRunning(); step++)
    {
        mPad[0].analog1.y = kStick[step % 3];
        xCMupdate(1.0f);
        if (step == 5)
        {
            xCMsetDest(0.25f, 0.25f, 0.5f, 0.5f);
        }
        if (RwCameraBeginUpdate(sCamera))
        {
            xCMrender();
            RwCameraEndUpdate(sCamera);
        }
    }
    // A second start of the same bytes draws them as they now are.
    xCMstart(cd, u32(size), 0.0f, nullptr);
    if (RwCameraBeginUpdate(sCamera))
    {
        xCMrender();
        RwCameraEndUpdate(sCamera);
    }
    xCMstop();
    mPad[0].analog1.y = 0;
    zUISetPadPortInitiatedPause(-1);
    xCMsetDest(0.0f, 0.0f, 1.0f, 1.0f);
    return 0;
}
