// Text on screen, two hot paths against their plain bounds in the same run:
// drawing about 2,000 glyphs (50 lines of 40 characters, shadowed) through
// the font batch against a plain fill of their pixels (one untextured quad
// per glyph cell, the same count of pixels), counter ratio_to_fill; and an
// uncached layout of the same text against copying its bytes, counter
// ratio_to_copy. Lower is better.

#include "BenchBound.h"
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
#include "xTextBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kLines = 50, kColumns = 40;
constexpr f32 kW = 12.0f / 640.0f, kH = 9.0f / 480.0f;

RwCamera* Camera()
{
    return bench::TextCamera();
}

const std::string& Text()
{
    static std::string text;
    if (text.empty())
    {
        for (int l = 0; l < kLines; l++)
        {
            for (int c = 0; c < kColumns; c++)
            {
                text += char('A' + (l * 7 + c) % 26);
            }
            text += '\n';
        }
    }
    return text;
}

xfont Font()
{
    return xfont::create(1, kW, kH, 0.0f, xColor_tag{255, 255, 255, 255}, screen_bounds, xColor_tag{0, 0, 0, 255}, 1.0f,
                         1.0f);
}

void DrawGlyphs()
{
    const xfont f = Font();
    f.start_render();
    const char* line = Text().c_str();
    for (int l = 0; l < kLines; l++)
    {
        f.irender(line, kColumns, 0.02f, 0.03f + (f32)l * kH);
        line += kColumns + 1;
    }
    f.stop_render();
}

// The same count of pixels as the glyph cells, as plain untextured quads.
void FillCells()
{
    const f32 cw = kW * 640.0f * 10.0f / 18.0f, ch = kH * 480.0f;
    const f32 z = RwIm2DGetNearScreenZ();
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    static RwIm2DVertex v[6 * kColumns];
    for (int l = 0; l < kLines; l++)
    {
        for (int c = 0; c < kColumns; c++)
        {
            const f32 x = 12.0f + (f32)c * cw, y = 14.0f + (f32)l * ch;
            const f32 p[6][2] = {{x, y}, {x, y + ch}, {x + cw, y}, {x + cw, y}, {x, y + ch}, {x + cw, y + ch}};
            for (int k = 0; k < 6; k++)
            {
                v[c * 6 + k] = RwIm2DVertex{p[k][0], p[k][1], z, 255, 255, 255, 255, 0.0f, 0.0f};
            }
        }
        RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, 6 * kColumns);
    }
}

template <class F>
double Best(F work, int reps)
{
    double best = 1e9;
    for (int i = 0; i < reps; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_TextDraw2000Glyphs(benchmark::State& state)
{
    RwCamera* camera = Camera();
    RwCameraBeginUpdate(camera);
    const double fill = Best(
        [] {
            FillCells();
            RwCameraEndUpdate(Camera()); // the pixels are drawn when read or the update ends
            RwCameraBeginUpdate(Camera());
        },
        10);
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        DrawGlyphs();
        RwCameraEndUpdate(camera);
        RwCameraBeginUpdate(camera);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    RwCameraEndUpdate(camera);
    state.counters["ratio_to_fill"] = fill > 0.0 ? best / fill : 0.0;
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}

void BM_TextLayoutUncached(benchmark::State& state)
{
    Camera();
    xtextbox tb = xtextbox::create(Font(), basic_rect<f32>{0.0f, 0.0f, 0.9f, 1.0f}, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    const std::string& text = Text();
    tb.set_text(text.c_str(), (u32)text.size());
    std::vector<char> copy(text.size());
    const double plain = Best(
        [&] {
            std::memcpy(copy.data(), text.data(), text.size());
            benchmark::ClobberMemory();
        },
        200);
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        xtextbox::layout& l = tb.temp_layout(false);
        benchmark::DoNotOptimize(l._jots_size);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["ratio_to_copy"] = plain > 0.0 ? best / plain : 0.0;
}
} // namespace

BENCHMARK(BM_TextDraw2000Glyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLayoutUncached)->Unit(benchmark::kMicrosecond);
