#ifndef ZUIIMAGE_H
#define ZUIIMAGE_H

// Image elements ("ui:image"): one textured quad in the element's
// rectangle with per-corner texture coordinates and colours, rotation and
// texture scrolling driven by motions. The texture is a texture asset of
// the scene or a movie ('BINK' asset) played as a looping texture.

#include "RwIm2D.h"
#include "xColor.h"
#include "xTextureManager.h"
#include "xTypes.h"
#include "zUI.h"

#include <cstddef>
#include <type_traits>

struct RwRaster;

struct zUIImageAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "ui:image"; }

    zUIAsset ui;
    u32 image;       // texture or movie asset id, 0 for none; also the sort key
    f32 u1, v1;      // upper left
    f32 u2, v2;      // upper right
    f32 u3, v3;      // lower left
    f32 u4, v4;      // lower right
    f32 rotation;    // degrees
    u16 iflags;      // k_ZUIIMAGE_FLAG_*
    u8 addressModeU; // 0 wrap, 1 clamp, 2 mirror
    u8 addressModeV;
    xColor_tag color1; // upper left, upper right, lower left, lower right
    xColor_tag color2;
    xColor_tag color3;
    xColor_tag color4;
    u8 forceAlphaWrite; // not read
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<zUIImageAsset> && sizeof(zUIImageAsset) == 144);
static_assert(offsetof(zUIImageAsset, image) == 80 && offsetof(zUIImageAsset, u1) == 84);
static_assert(offsetof(zUIImageAsset, u4) == 108 && offsetof(zUIImageAsset, rotation) == 116);
static_assert(offsetof(zUIImageAsset, iflags) == 120 && offsetof(zUIImageAsset, addressModeV) == 123);
static_assert(offsetof(zUIImageAsset, color1) == 124 && offsetof(zUIImageAsset, forceAlphaWrite) == 140);

constexpr u16 k_ZUIIMAGE_FLAG_TEXEL = 0x1; // one texel per UI unit
constexpr u16 k_ZUIIMAGE_FLAG_BLEND = 0x2;

// Texture coordinates set by a mapping event (u1, v1 .. u4, v4): all
// elements of one asset share one record; the package's bytes are never
// written.
struct zUIImageMapping
{
    const zUIImageAsset* asset;
    f32 uv[8];
};

class zUIImage : public zUI
{
public:
    struct ImageState
    {
        f32 rotation;
        f32 offsetU;
        f32 offsetV;
    };

    u32 GetSortKey() const override;
    bool Blends() const override;
    void Invisible() override;

    void SetTexture(u32 id, bool dropPrevious);
    void PlayMovie(u32 id, bool loop, bool freeze, u32 startFrame, u32 endFrame);
    void StopMovie();

    const zUIImageAsset* ImageAsset() const { return reinterpret_cast<const zUIImageAsset*>(asset); }
    // The coordinates drawn: the shared mapping record, else the asset's.
    const f32* UVs() const;

    ImageState currentImage = {};
    ImageState startMovementImage = {};
    mutable xTextureHandle texture;
    u32 currentID = 0;
    zUIImageMapping* mapping = nullptr;

protected:
    void DoInit() override;
    void DoReset() override;
    void DoExit() override;
    void DoResetMotion() override;
    void DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void DoRender() const override;
    void DoInitMotion() override;
    void DoApplyMotionFrame(const zUIMotionFrame* frame) override;

private:
    void SetMapping(const f32* params);
    // True when the handle's movie is open; else lets go of its node.
    bool MovieOpen();
};

void zUIImage_Init(void* record, xDynAsset* asset, u32 assetSize);
void zUIImage_Init(zUIImage* ui, zUIImageAsset* asset);

// Layout schema of the asset kind.
void zUIImageRegisterSchema();

// Shared by the image and box elements.

// The radians a quad's corners turn by for a rotation in degrees, brought
// into 0 to 360 first as motions do.
f32 zUIQuadTurn(f32 degrees);
// Turns (x, y) about (cx, cy) by r radians.
void zUIQuadRotate(f32& x, f32& y, f32 cx, f32 cy, f32 r);
// The near screen depth kept away from 0.
f32 zUIQuadDepth();
// Tests and benchmarks: when set, `draw` receives every quad (its vertices,
// its index list or null, and the texture raster) in place of drawing it.
typedef void (*zUIQuadHook)(const RwIm2DVertex* v, s32 count, const RwImVertexIndex* idx, s32 icount,
                            const RwRaster* raster);
void zUIQuadSetHookForTests(zUIQuadHook draw);
// False for an id naming an asset of the scene that is not a texture
// (binding it would draw its bytes as one).
bool zUITextureIdUsable(u32 id);
// Draws a strip through the hook or the kit.
void zUIQuadDraw(RwIm2DVertex* v, s32 count, RwImVertexIndex* idx, s32 icount, RwRaster* raster);

#endif
