// The UI manager's frame over 200 text elements (each "PRESS START" with a
// looping fade): updating them and drawing them back to front through
// their text boxes and the font batch, against a plain fill of their
// glyph cells' pixels (one untextured quad per glyph cell, the same count
// of pixels), counter ratio_to_fill. Lower is better.

#include "BenchText.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xFont.h"
#include "xSettings.h"
#include "xString.h"
#include "zBase.h"
#include "zUIMgr.h"
#include "zUIMotion.h"
#include "zUIText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
constexpr int kElements = 200;
constexpr int kColumns = 10;
constexpr const char* kText = "PRESS START";
constexpr int kChars = 11;
constexpr u8 kGlyphW = 10, kGlyphH = 12;

RwCamera* Camera()
{
    return bench::TextCamera();
}

// The elements: a grid of 10 columns by 20 rows, each 64 x 24 units.
struct Screen
{
    std::deque<zUITextAsset> assets;
    std::deque<zUIText> texts;
    std::vector<u8> motion;

    Screen()
    {
        zUIMotionAsset m = {};
        m.head.id = 0x55;
        m.cmdCount = 1;
        m.cmdSize = sizeof(zUIMotionCmdOpacity);
        m.totalTime = 1.0f;
        zUIMotionCmdOpacity op = {};
        op.head.type = eUIMotionCmd_Opacity;
        op.head.endTime = 1.0f;
        op.head.enabled = 1;
        op.startOpacity = 255;
        op.endOpacity = 128;
        motion.resize(sizeof(m) + sizeof(op));
        std::memcpy(motion.data(), &m, sizeof(m));
        std::memcpy(motion.data() + sizeof(m), &op, sizeof(op));
        zUIMgrClearForTests();
        for (int i = 0; i < kElements; i++)
        {
            zUITextAsset& a = assets.emplace_back();
            a = {};
            a.ui.head.base.id = 0x1000u + (u32)i;
            a.ui.head.base.baseType = eBaseTypeUIText;
            a.ui.head.base.baseFlags = 1;
            a.ui.x = 4.0f + (f32)(i % kColumns) * 63.0f;
            a.ui.y = 4.0f + (f32)(i / kColumns) * 23.5f;
            a.ui.width = 62.0f;
            a.ui.height = 22.0f;
            a.ui.flags = 0x1;
            const u8 c[4] = {255, 255, 255, 255};
            std::memcpy(&a.ui.color, c, 4);
            a.textID = (u32)i;
            a.font = 1;
            a.fontSizeW = kGlyphW / 2;
            a.fontSizeH = kGlyphH;
            a.fontSpacingX = kGlyphW / 2;
            a.justifyX = 0;
            a.justifyY = 0;
            zUIText& t = texts.emplace_back();
            zUIText_Init(&t, &a);
            t.SetText(kText);
            t.RunMotion(reinterpret_cast<zUIMotionAsset*>(motion.data()), true, false);
            zUIMgrAddForTests(&t);
        }
        zUIMgrUpdateOrder();
    }
};

// The same count of pixels as the elements' glyph cells, as plain quads.
void FillCells()
{
    const f32 cw = (f32)kGlyphW / 2.0f, ch = (f32)kGlyphH;
    const f32 z = RwIm2DGetNearScreenZ();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    static RwIm2DVertex v[6 * kChars];
    for (int e = 0; e < kElements; e++)
    {
        const f32 x0 = 4.0f + (f32)(e % kColumns) * 63.0f, y = 4.0f + (f32)(e / kColumns) * 23.5f;
        for (int c = 0; c < kChars; c++)
        {
            const f32 x = x0 + (f32)c * cw;
            const f32 p[6][2] = {{x, y}, {x, y + ch}, {x + cw, y}, {x + cw, y}, {x, y + ch}, {x + cw, y + ch}};
            for (int k = 0; k < 6; k++)
            {
                v[c * 6 + k] = RwIm2DVertex{p[k][0], p[k][1], z, 255, 255, 255, 255, 0.0f, 0.0f};
            }
        }
        RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 6 * kChars);
    }
}

void BM_UIText200Elements(benchmark::State& state)
{
    RwCamera* camera = Camera();
    static Screen screen;
    RwCameraBeginUpdate(camera);
    double fill = 1e9;
    for (int i = 0; i < 10; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        FillCells();
        RwCameraEndUpdate(camera); // the pixels are drawn when read or the update ends
        RwCameraBeginUpdate(camera);
        fill = std::min(fill, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        zUIMgrUpdate(1.0f / 60.0f);
        zUIMgrRender();
        RwCameraEndUpdate(camera);
        RwCameraBeginUpdate(camera);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    RwCameraEndUpdate(camera);
    state.counters["ratio_to_fill"] = fill > 0.0 ? best / fill : 0.0;
    state.SetItemsProcessed(state.iterations() * kElements);
}
} // namespace

BENCHMARK(BM_UIText200Elements)->Unit(benchmark::kMicrosecond);
