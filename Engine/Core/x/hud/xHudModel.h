#ifndef XHUDMODEL_H
#define XHUDMODEL_H

// The model widget ("hud:model"): an animated 3-D model drawn into its
// screen rectangle. The image widget ("hud:image"): a texture drawn in
// layers; a widget made from its asset has no layers, so it draws only its
// development rectangle.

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
    static const char* type_name()
    {
        return "hud:model";
    }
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

    static const char* type_name()
    {
        return model_asset::type_name();
    }
    static void load(void* record, xDynAsset* asset, u32 asset_size);
};

struct image_asset
{
    asset hud;
    u32 image;

    static constexpr u16 VERSION = 1;
    static const char* type_name()
    {
        return "hud:image";
    }
};
static_assert(std::is_standard_layout_v<image_asset> && sizeof(image_asset) == 44);

class image_widget : public widget
{
public:
    typedef image_asset asset_type;
    static constexpr s32 BASE_TYPE = eBaseTypeHUD_image;

    RwRaster* m_pRaster;
    u32 m_uLayerCount;

    explicit image_widget(const image_asset& a);

    void destroy() override;
    u32 type() const override;
    bool is(u32 t) const override;
    void render() override;
    const char* category() const override;

    static const char* type_name()
    {
        return image_asset::type_name();
    }
    static void load(void* record, xDynAsset* asset, u32 asset_size);
};
} // namespace xhud

#endif
