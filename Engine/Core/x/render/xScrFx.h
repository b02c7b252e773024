#ifndef XSCRFX_H
#define XSCRFX_H

// Screen effects: the two-dimensional overlays drawn over the finished
// picture (one full-screen colour fade, the cinematic letterbox bars, the
// development safe-area frame, a filled screen box for other overlays),
// camera-facing glare sprites, pulse glares and the level's lens flares.
// The camera shakes live beside them in xCameraFX.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwCamera;
struct RwRaster;
struct RwTexture;
struct RwFrame;

// ---- fade, letterbox, boxes

struct _xFadeData
{
    u8 active;
    u8 hold_at_dest;
    xColor_tag src;
    xColor_tag dest;
    f32 time_passed;
    f32 time_total;
    xColor_tag current_color;
};

// The single full-screen fade (for inspection).
const _xFadeData& xScrFxFadeData();

// Start-up, reset at game set-up, the frame's update and the pre-effects
// render. The camera is not used.
void xScrFxInit();
void xScrFxReset();
void xScrFxUpdate(RwCamera* camera, f32 dt);
void xScrFxRender(RwCamera* camera);

// Fades the screen from `src` to `dest` over `seconds` (negative: 0);
// `hold` keeps drawing `dest` afterwards. A new fade replaces the running one.
void xScrFxFade(const xColor_tag* src, const xColor_tag* dest, f32 seconds, s32 hold);
void xScrFxStopFade();
void xScrFxFadeUpdate(f32 dt);
void xScrFxFadeRender();

// Size in lines of a 480-line screen; kept scaled to the frame buffer.
void xScrFxLetterBoxSetSize(f32 size);
void xScrFxLetterBoxSetAlpha(u8 alpha);
// The bar size as a fraction of the screen height.
f32 xScrFxLetterBoxGetSizeInScreenPercent();
// Shows (slides in) or hides the bars; at once before the first frame and
// during playback. Hidden while a menu runs.
void xScrFxLetterbox(s32 on);
// Current and target height 0 at once.
void xScrFxLetterboxReset();
// Moves the bars toward their target at 100 pixels a second and draws them.
void xScrFxRenderLetterBox(RwCamera* camera);
// Current and target bar height in pixels (for inspection).
f32 xScrFxLetterboxCurrent();
f32 xScrFxLetterboxTarget();

// A filled box between two screen corners in pixels; `far` draws it at the
// far depth with z write on for the draw. The caller sets texture and
// blending.
void xScrFxDrawBox(f32 x1, f32 y1, f32 x2, f32 y2, u8 r, u8 g, u8 b, u8 a, bool far);
// An opaque black box over the whole screen.
void xScrFxDrawScreenSizeRectangle();

// Development switch: frame the safe area.
extern s32 g_debugRenderSafeArea;

// ---- glare slots

struct xGlare
{
    s32 flags; // non-zero: on
    xVec3 pos;
    f32 intensity;
    f32 intensityFadeRate;
    f32 lifetime;
    f32 size;
    f32 col[4]; // r, g, b, a on a 0-255 scale
    RwRaster* raster;
};

constexpr s32 k_XSCRFX_GLARE_SLOTS = 10;

void xScrFXGlareInit();
void xScrFXGlareReset();
void xScrFXGlareDisable(s32 slot);
// Moves slot `slot`; a negative lifetime or intensity keeps the old one. A
// slot outside the slots is reported and nothing changes.
void xScrFXGlareChange(s32 slot, const xVec3* pos, f32 lifetime, f32 intensity);
void xScrFXGlareUpdate(f32 dt);
void xScrFXGlareRender(const xMat4x3& view);
void xScrFXFullScreenGlareRender();
// The slot (for owners that fill and switch one on; null outside).
xGlare* xScrFXGlareGet(s32 slot);

// ---- pulse glares

typedef void (*xPulseFn)(struct xPulse* p);

struct xPulse
{
    f32 max_amp;
    f32 elapsed;
    f32 period;
    f32 freq;
    f32 noise;
};

struct xPulseGlare
{
    f32 cfg[3];
    xPulseFn cb_update_size;
    xPulseFn cb_update_rot;
    xVec3 pos;
    xVec3 dir;
    f32 scale_dir;
    f32 elapsed;
    f32 lifetime;
    f32 size;
    f32 angle;
    xPulse p;
    s32 flags;
    RwRaster* raster;
    f32 col[4]; // r, g, b, a on a 0-1 scale
};

constexpr s32 k_XPULSEGLARE_COUNT = 128;

struct xPulseGlareMgr
{
    xPulseGlare glares[k_XPULSEGLARE_COUNT];

    void init();
    void update(f32 dt);
    void render(const xMat4x3& view);
};

extern xPulseGlareMgr glare_mgr;

void xScrFX_PulseGlaresReset();
void xScrFX_PulseGlaresUpdate(f32 dt);
void xScrFX_PulseGlaresRender(const xMat4x3& view);

// ---- lens flares

struct xDynAsset;

struct xScrFxLensFlareSourceAsset
{
    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "effect:Lens Flare Source"; }

    u8 head[16]; // xDynAsset
    u32 object;
    u32 elementID;
    u32 elementArray; // run time in the original; the element arrays live in a side table
    u32 numElements;
    f32 size;
    f32 intensity;
    f32 coneAngle;
    u32 distanceAttenuationMode;
};
static_assert(sizeof(xScrFxLensFlareSourceAsset) == 48);

struct xScrFxLensFlareElement
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "effect:Lens Flare Element"; }

    u8 head[16];
    u32 textureID;
    u32 texture; // run time in the original; kept in the side table
    f32 position;
    f32 width;
    f32 height;
    f32 uv[4];
    u32 color;
    u32 mode;
};
static_assert(sizeof(xScrFxLensFlareElement) == 60);

struct xScrFxLensFlareParams
{
    f32 near_dist;
    f32 far_dist;
    f32 near_dist2;
    f32 far_dist2;
};

// Type name hashes.
constexpr u32 k_XSCRFX_LENSFLARE_SOURCE_TYPE = 0xA072A4DA;
constexpr u32 k_XSCRFX_LENSFLARE_PARAMS_TYPE = 0xB7BA72D5;

// The elements of one source asset, built once per asset at scene entry
// (kept beside the asset, keyed by its id).
struct xScrFxLensFlareElementArray
{
    u32 sourceID;
    xScrFxLensFlareElement** elements;
    RwTexture** textures; // per element, null without texture
    u32 numElements;
};

struct xScrFxLensFlareSource
{
    u32 flags;
    const xVec3* pos;
    const xVec3* at;
    xScrFxLensFlareSourceAsset* asset;
    xScrFxLensFlareElementArray* elements;
};

struct iScrFxLensFlare
{
    xVec3 pos;
    f32 dist2;
    xVec3 at;
    xScrFxLensFlareSource* source;
    f32 intensity;
    f32 attenuatedIntensity;
    u32 flags; // bit 0: `at` is valid
};

constexpr s32 k_XSCRFX_MAX_FLARES = 128;
constexpr s32 FLARE_SIZE = 64;
// The object walk follows groups at most this deep, so a group that holds
// itself ends.
constexpr s32 k_XSCRFX_OBJRECURSE_DEPTH = 16;

extern iScrFxLensFlare sFlare[k_XSCRFX_MAX_FLARES];
extern s32 sNumFlares;
extern xScrFxLensFlareSource* sFlareSource;
extern s32 sNumFlareSources;
extern xScrFxLensFlareParams sLensFlareParams;
extern RwFrame* gxFlareFrame;
extern RwTexture* gxFlareTexture;
extern s32 gxLensFlareDebug;
extern s32 dumpFlares;

typedef void (*xScrFxObjCB)(void* object, u32 kind, void* data);
s32 ObjRecurse(u32 id, xScrFxObjCB fn, void* data);

// Checks of the flare assets against their sizes and versions, with the
// usual reports; true when the record is whole.
bool xScrFxLensFlareSourceCheck(const void* asset, u32 size);
bool xScrFxLensFlareElementCheck(const void* asset, u32 size);
bool xScrFxLensFlareParamsCheck(const void* asset, u32 size);
void xScrFxRegisterSchemas();

void xScrFxLensFlare_SceneEnter();
void xScrFxLensFlare_SceneExit();
void xScrFxLensFlare_Reset();
void xScrFxLensFlare_Add(const xVec3* pos, const xVec3* at, f32 intensity, xScrFxLensFlareSource* source);
void xScrFxLensFlare_Add(xScrFxLensFlareSource* source);
// Attenuates the listed flares (distance and cone) and draws them; the
// list is refilled from the sources afterwards.
void xScrFxLensFlare_Render(RwCamera* camera);
// The attenuation of one flare as the camera at `camPos` looking along
// `camAt` sees it: false when the flare is skipped; else `k` is its
// intensity before clamping.
bool xScrFxLensFlare_Attenuate(iScrFxLensFlare& flare, const xVec3& camPos, const xVec3& camAt, f32& k);
void xScrFxLensFlare_RenderElements(RwRaster* raster, RwFrame* frame, u8 visibility, void* flare);

#endif
