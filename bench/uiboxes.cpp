// The UI manager drawing 40 box elements (nine textured parts each, the
// sides and centre tiled) and 40 image elements over a 640 x 480 frame,
// against the same quads drawn as prepared textured strips with one
// render-state set-up, counter ratio_to_strips. Lower is better.

#include "BenchKit.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm2D.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xRenderState.h"
#include "xSettings.h"
#include "zBase.h"
#include "zUIBox.h"
#include "zUIImage.h"
#include "zUIMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
constexpr int kElements = 40;
constexpr int kColumns = 8;
constexpr f32 kW = 76.0f, kH = 40.0f, kBorder = 6.0f;

RwTexture* sTexture = nullptr;

RwTexture* Solid()
{
    RwRaster* r = RwRasterCreate(32, 32, 32, (RwInt32)rwRASTERTYPETEXTURE | (RwInt32)rwRASTERFORMAT8888);
    RwImage* img = RwImageCreate(32, 32, 32);
    RwImageAllocatePixels(img);
    for (int y = 0; y < 32; y++)
    {
        for (int x = 0; x < 32; x++)
        {
            RwUInt8* p = RwImageGetPixels(img) + y * RwImageGetStride(img) + x * 4;
            p[0] = (RwUInt8)(x * 8);
            p[1] = (RwUInt8)(y * 8);
            p[2] = 128;
            p[3] = 255;
        }
    }
    RwRasterSetFromImage(r, img);
    RwImageDestroy(img);
    return RwTextureCreate(r);
}

RwCamera* Camera()
{
    static RwCamera* camera = nullptr;
    if (camera)
    {
        return camera;
    }
    bench::StartKit();
    FB_XRES = 640;
    FB_YRES = 480;
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA));
    sTexture = Solid();
    return camera;
}

f32 X(int i)
{
    return 2.0f + (f32)(i % kColumns) * (kW + 3.0f);
}
f32 Y(int i)
{
    return 2.0f + (f32)(i / kColumns) * (kH + 3.0f);
}

struct Screen
{
    std::deque<zUIBoxAsset> boxAssets;
    std::deque<zUIImageAsset> imageAssets;
    std::deque<zUIBox> boxes;
    std::deque<zUIImage> images;

    Screen()
    {
        zUIMgrClearForTests();
        for (int i = 0; i < kElements; i++)
        {
            zUIBoxAsset& a = boxAssets.emplace_back();
            a = {};
            a.ui.head.base.id = 0x1000u + (u32)i;
            a.ui.head.base.baseType = eBaseTypeUIBox;
            a.ui.head.base.baseFlags = 1;
            a.ui.x = X(i);
            a.ui.y = Y(i);
            a.ui.z = 2.0f;
            a.ui.width = kW;
            a.ui.height = kH;
            a.ui.flags = 0x1;
            const u8 c[4] = {255, 255, 255, 255};
            std::memcpy(&a.ui.color, c, 4);
            for (zUIBoxAsset::Part& p : a.parts)
            {
                p.color = {200, 220, 255, 255};
                const f32 uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
                std::memcpy(&p.u1, uv, sizeof(uv));
                p.enabled = 1;
            }
            a.borderWidth = a.borderHeight = kBorder;
            a.widthPerUV = a.heightPerUV = a.centerWidthPerUV = a.centerHeightPerUV = 16.0f;
            a.scaleHSide = a.scaleVSide = a.scaleCenter = 1;
            zUIBox& b = boxes.emplace_back();
            zUIBox_Init(&b, &a);
            for (xTextureHandle& h : b.textures)
            {
                h.Reference(sTexture);
            }
            zUIMgrAddForTests(&b);

            zUIImageAsset& m = imageAssets.emplace_back();
            m = {};
            m.ui = a.ui;
            m.ui.head.base.id = 0x2000u + (u32)i;
            m.ui.head.base.baseType = eBaseTypeUIImage;
            m.ui.x += kBorder;
            m.ui.y += kBorder;
            m.ui.width -= 2.0f * kBorder;
            m.ui.height -= 2.0f * kBorder;
            m.ui.z = 1.0f;
            const f32 uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
            std::memcpy(&m.u1, uv, sizeof(uv));
            m.color1 = m.color2 = m.color3 = m.color4 = {255, 255, 255, 255};
            m.iflags = k_ZUIIMAGE_FLAG_BLEND;
            zUIImage& im = images.emplace_back();
            zUIImage_Init(&im, &m);
            im.texture.Reference(sTexture);
            zUIMgrAddForTests(&im);
        }
        zUIMgrUpdateOrder();
    }
};

// The same quads (nine per box, one per image) as prepared strips.
void Strips()
{
    static std::vector<RwIm2DVertex> v;
    static std::vector<RwImVertexIndex> idx;
    if (v.empty())
    {
        const f32 z = RwIm2DGetNearScreenZ() + 0.00001f;
        auto quad = [&](f32 x0, f32 y0, f32 x1, f32 y1) {
            const RwImVertexIndex base = (RwImVertexIndex)v.size();
            v.push_back({x0, y0, z, 200, 220, 255, 255, 0.0f, 0.0f});
            v.push_back({x1, y0, z, 200, 220, 255, 255, 1.0f, 0.0f});
            v.push_back({x0, y1, z, 200, 220, 255, 255, 0.0f, 1.0f});
            v.push_back({x1, y1, z, 200, 220, 255, 255, 1.0f, 1.0f});
            for (int k : {0, 2, 1, 1, 2, 3})
            {
                idx.push_back((RwImVertexIndex)(base + k));
            }
        };
        for (int i = 0; i < kElements; i++)
        {
            const f32 xs[4] = {X(i), X(i) + kBorder, X(i) + kW - kBorder, X(i) + kW};
            const f32 ys[4] = {Y(i), Y(i) + kBorder, Y(i) + kH - kBorder, Y(i) + kH};
            for (int r = 0; r < 3; r++)
            {
                for (int c = 0; c < 3; c++)
                {
                    quad(xs[c], ys[r], xs[c + 1], ys[r + 1]);
                }
            }
            quad(xs[1], ys[1], xs[2], ys[2]);
        }
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(sTexture));
    xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, v.data(), (RwInt32)v.size(), idx.data(), (RwInt32)idx.size());
}

void BM_UIBoxesAndImages(benchmark::State& state)
{
    RwCamera* camera = Camera();
    static Screen screen;
    RwCameraBeginUpdate(camera);
    double strips = 1e9;
    for (int i = 0; i < 10; i++)
    {
        const auto t0 = std::chrono::steady_clock::now();
        Strips();
        RwCameraEndUpdate(camera);
        RwCameraBeginUpdate(camera);
        strips = std::min(strips, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    double best = 1e9;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        zUIMgrRender();
        RwCameraEndUpdate(camera);
        RwCameraBeginUpdate(camera);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    RwCameraEndUpdate(camera);
    state.counters["ratio_to_strips"] = strips > 0.0 ? best / strips : 0.0;
    state.SetItemsProcessed(state.iterations() * kElements * 2);
}
} // namespace

BENCHMARK(BM_UIBoxesAndImages)->Unit(benchmark::kMicrosecond);
