#ifndef DEMODISCCAPTURE_H
#define DEMODISCCAPTURE_H

// What the demo disc's whole-program tests read back: a frame the program
// captured (a 24-bit bitmap stored bottom-up), and whether the demo scene
// shows a quiet frame (no fade, no screen-fade object at work, no shake).

#include "xCameraFX.h"
#include "xEvent.h"
#include "xScrFx.h"
#include "xScreenFade.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

struct DemoCapture
{
    u32 width = 0, height = 0;
    std::vector<unsigned char> b;

    bool Load(const std::filesystem::path& file)
    {
        std::ifstream f(file, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (b.size() < 54)
        {
            return false;
        }
        width = u32(b[18]) | u32(b[19]) << 8;
        height = u32(b[22]) | u32(b[23]) << 8;
        return b.size() == width * height * 3u + 54u;
    }
    // The byte offset of pixel (x, y), y counted from the top.
    size_t At(u32 x, u32 y) const { return 54 + ((size_t)(height - 1 - y) * width + (size_t)x) * 3; }
    // The pixel as 0xRRGGBB.
    unsigned Pixel(u32 x, u32 y) const
    {
        const size_t at = At(x, y);
        return unsigned(b[at + 2]) << 16 | unsigned(b[at + 1]) << 8 | unsigned(b[at]);
    }
    // The brightest channel at (x, y), 0 outside the frame.
    unsigned Max(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= int(width) || y >= int(height))
        {
            return 0;
        }
        const size_t at = At(u32(x), u32(y));
        return std::max({unsigned(b[at]), unsigned(b[at + 1]), unsigned(b[at + 2])});
    }
};

// True while nothing moves or tints the whole picture of DE01: the scene's
// fade from black, its screen-fade object and camera shakes.
inline bool DemoSceneStill()
{
    xBase* o = zSceneFindObject(xStrHash("DE01 FADE"));
    const xScreenFade* fade = o != nullptr && o->baseType == eBaseTypeScreenFade ? static_cast<xScreenFade*>(o) : nullptr;
    return !xScrFxFadeData().active && xCameraFXShakeCount() == 0 &&
           (fade == nullptr || fade->state == eScreenFadeStateOff);
}

// Keeps DE01's start light dark: the start trigger switches it on with a
// two-second fade, which changes the floor from frame to frame while the
// scene shows. Tests that compare frames for something else call this at
// each scene update.
inline void DemoHoldStartLight()
{
    if (xBase* light = zSceneFindObject(xStrHash("DE01 LIGHT START")))
    {
        zEntEvent(light, eEventOff);
    }
}

#endif
