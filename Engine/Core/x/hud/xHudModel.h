#ifndef XHUDMODEL_H
#define XHUDMODEL_H

// The model widget ("hud:model"): an animated 3-D model drawn into its
// screen rectangle. The image widget ("hud:image"): a texture drawn in
// layers (pinned, centred, filling bars, clock wipes, rotated quads, strobe
// bands and scrolling strips, each with its blending); the layers come
// from a list behind the asset's links or from add_layer.

#include "RwIm2D.h"
#include "RwTexture.h"
#include "xHud.h"
#include "zBase.h"

struct RwRaster;
struct xModelInstance;

namespace xhud
{
struct model_asset
{
    asset hud;
    u32 model;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "hud:model"; }
};
static_assert(std::is_standard_layout_v<model_asset> && sizeof(model_asset) == 44);

class model_widget : public widget
{
public:
    typedef model_asset asset_type;
    static constexpr s32 BASE_TYPE = eBaseTypeHUD_model;

    u32 mid;
    xModelInstance* model;
    f32 x_scale;
    f32 y_scale;

    explicit model_widget(const model_asset& a);

    void destroy() override;
    u32 type() const override;
    bool is(u32 t) const override;
    void update(f32 dt) override;
    void render() override;
    const char* category() const override;
    virtual void set_params(xModelInstance*& m, render_context& r, f32 xs, f32 ys, f32 x, f32 y);

    static const char* type_name() { return model_asset::type_name(); }
    static void load(void* record, xDynAsset* asset, u32 asset_size);
};

struct image_asset
{
    asset hud;
    u32 image;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "hud:image"; }
};
static_assert(std::is_standard_layout_v<image_asset> && sizeof(image_asset) == 44);

class image_widget : public widget
{
public:
    typedef image_asset asset_type;
    static constexpr s32 BASE_TYPE = eBaseTypeHUD_image;

    // How a layer is drawn.
    enum RENDERTYPE : u32
    {
        TOPLEFT = 0,
        BOTTOMLEFT = 1,
        BOTTOMRIGHT = 2,
        TOPRIGHT = 3,
        OFFSET_CENTERPT = 4,
        OFFSET_PIE = 5,
        STROBE_EFFECT = 6,
        ROTATE_CCW = 7,
        OFFSET_ROTATE_CCW = 8,
        VARIABLE_TOP = 9,
        VARIABLE_RIGHT = 10,
        COUNTER_CLOCKWISE = 11,
        HALF_CCW = 12,
        RANDOM_V = 13,
        SPECIAL_STROBE = 14,
        RENDERTYPE_COUNT = 15
    };

    // One layer: a rectangle of the texture drawn one of the ways above.
    // Also the record of the layer list an image asset may carry after its
    // links (19 big-endian words each, in this order).
    struct LayerInfo
    {
        u32 eType;  // RENDERTYPE
        u32 uFlags; // low four bits: blend mode 1, 2, 4 or 8
        RwTexCoords upperLeft;
        RwTexCoords lowerRight;
        f32 fCurPercent;              // fill, sweep or turn fraction
        f32 fMinPercent, fMaxPercent; // the strobe band's travel
        f32 fClampTopPercent;         // HALF_CCW: nothing above this fraction from the bottom
        f32 fOffsetX, fOffsetY;       // pixels
        f32 fScaleX, fScaleY;
        f32 fAlpha;
        f32 fStrobe;       // strobe phase 0 to 1
        f32 fStrobeFreq;   // larger sweeps more slowly; 0 skips the layer
        f32 fStrobeHeight; // pixels
        s32 nStrobeCount;  // sweeps left; 0 stopped, negative for ever
    };
    static_assert(sizeof(LayerInfo) == 76);

    static constexpr u32 k_MAX_LAYERS = 8;
    // Room in the shared 2-D vertex buffer and the index memory: twelve
    // vertices and twenty-four indices a layer.
    static constexpr u16 k_VERTEX_MAX = 12 * k_MAX_LAYERS;
    static constexpr u16 k_INDEX_MAX = 24 * k_MAX_LAYERS;

    RwRaster* m_pRaster;
    LayerInfo* m_pLayers;
    u32 m_uLayerCount;
    u32 m_uRenderLayerCount;
    rwGameCube2DVertex* m_pVertices;
    rwGameCube2DVertex* m_paVertices;
    u16* m_paIndices;
    u16 m_uVertexCount;
    u16 m_uIndexCount;
    f32 m_fRecipZ;
    u16 m_VertexMax;
    u16 m_IndexMax;
    LayerInfo m_layerStore[k_MAX_LAYERS];

    explicit image_widget(const image_asset& a);

    void destroy() override;
    u32 type() const override;
    bool is(u32 t) const override;
    void update(f32 dt) override;
    void render() override;
    const char* category() const override;

    // Adds a layer over the others (drawn after them); false when the
    // widget has all it can hold.
    bool add_layer(const LayerInfo& layer);

    bool render_one_to_one(u32 layer, RENDERTYPE type);
    bool render_variable_top(u32 layer);
    bool render_variable_right(u32 layer);
    bool render_counter_clockwise(u32 layer);
    bool render_half_ccw(u32 layer);
    bool render_rotate_ccw(u32 layer);
    bool render_offset_rotate_ccw(u32 layer);
    bool render_offset_pie(u32 layer);
    bool render_strobe_effect(u32 layer);
    bool render_special_strobe(u32 layer);
    bool render_random_v(u32 layer);
    void update_strobe_effect(u32 layer, f32 dt);
    void set_buffer_to_layer(RENDERTYPE type);
    void flush();
    f32 get_texture_width() const;
    f32 get_texture_height() const;

    static const char* type_name() { return image_asset::type_name(); }
    // The widget, and the layer list behind the asset's links when there is
    // one (a list that is not whole records is reported and left out).
    static void load(void* record, xDynAsset* asset, u32 asset_size);

private:
    // Whether the layer exists and draws: not at alpha 0 unless it writes
    // the frame buffer's alpha.
    bool drawable(u32 layer) const;
    bool render_wipe(u32 layer, f32 cx, f32 cy, f32 hw, f32 hh);
    bool render_rotated(u32 layer, f32 px, f32 py, f32 x0, f32 y0, f32 x1, f32 y1, f32 mx, f32 my);
    bool render_strobe_band(u32 layer, bool clip_to_fill);
    void quad(u32 layer, f32 x0, f32 y0, f32 x1, f32 y1, f32 u0, f32 v0, f32 u1, f32 v1);
};
} // namespace xhud

#endif
