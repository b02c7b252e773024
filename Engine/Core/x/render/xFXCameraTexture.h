#ifndef XFXCAMERATEXTURE_H
#define XFXCAMERATEXTURE_H

// Render-to-texture cameras. A camera texture owns a camera with its own
// camera-texture raster, a texture over that raster and a private empty
// world; between begin_render and end_render it is the current camera and
// its world the light world, so what is drawn there is unlit by the scene's
// light kit. The camera renders into the frame buffer's top-left corner;
// the raster receives the pixels from a texture copy of that corner.
//
// A sub-view reproduces one rectangle of a source camera's picture inside
// one rectangle of the texture.
//
// xFXFastRaster only clips rectangles here; its copies are empty.

#include "xColor.h"
#include "xDraw.h"
#include "xTypes.h"

struct RwCamera;
struct RwRaster;
struct RwTexture;
struct RpWorld;
struct xMat4x3;
struct xVec2;

// The smallest k with 2^k >= n (0 for n <= 1).
s32 log2ceil(s32 n);

struct xFXCameraTexture
{
    RwCamera* cam;
    RwRaster* raster;
    RwRaster* bgraster; // drawn over the image at the start of a render when set
    RpWorld* world;
    RwTexture* texture;
    unsigned long vert_buffer_used;
    xColor_tag bgcolor; // clear colour
    RwCamera* oldcam;
    RpWorld* oldworld;
    f32 rcz;
    f32 w, h;
    RwRaster* zraster;
    s32 max_tw, max_th; // log2ceil of the raster size
    f32 old_near_plane, old_far_plane;

    // False (and everything released) when any part cannot be made.
    bool create(s32 width, s32 height, bool with_second_raster, s32 depth, s32 second_depth);
    void destroy();
    bool valid() const { return cam != nullptr; }

    // Makes this the current camera. clear_flags are the camera clear
    // bits (1 image, 2 depth); near/far above 0 replace the clip planes
    // for this render; fbmsk becomes the frame-buffer write mask.
    void begin_render(s32 clear_flags, u32 fbmsk, u32 unused, f32 near_plane, f32 far_plane);
    // Back to the camera and light world current at begin_render.
    void end_render();
    void render_background();

    void setup_subview(RwCamera* source, const xFRect& source_rect, const xFRect& dest_rect);
    void get_subview(xMat4x3& frame, xVec2& view_window, xVec2& view_offset, RwCamera* source,
                     const xFRect& source_rect, const xFRect& dest_rect) const;
};

struct xFXFastRaster
{
    RwRaster* src;
    RwRaster* dst;
    u32 fbmsk;
    u32 test;
    u32 old_alpha_1;

    // Clips rect to the raster (in sixteenths of a texel); false, with rect
    // unchanged, when nothing of it lies on the raster.
    static bool clip_rect(xFRect& rect, RwRaster* raster);
    // The same, moving other's edges in proportion to rect's.
    static bool clip_rect(xFRect& rect, RwRaster* raster, xFRect& other);

    void set_destination(RwRaster* d, u32 mask);
    void set_source(RwRaster*, u32, u32) {}
    void begin_render() {}
    void end_render() {}
};

#endif
