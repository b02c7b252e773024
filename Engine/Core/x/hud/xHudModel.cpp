/*
 * Draws an animated model in a widget's rectangle, and a two-tone box for viewing such a
 * rectangle. The constructor loads the model, update animates it while it can be seen, and render
 * applies the stored scales before drawing. A widget without a model still updates but draws
 * nothing.
 */
#include "xHudModel.h"

#include "RwTexture.h"
#include "xDebug.h"
#include "xModel.h"
#include "xScrFx.h"
#include "xSettings.h"
#include "xString.h"
#include "xstransvc.h"

namespace xhud
{
// Model widget

model_widget::model_widget(const model_asset& as)
    : widget(as.hud), mid(as.model), model(nullptr), x_scale(1.0f), y_scale(1.0f)
{
    model = mid != 0 ? load_model(mid) : nullptr;
    xASSERTMSG(model != nullptr || mid == 0, "Could not load hud model: %s", xSTAssetNameOrID(mid));
}

void model_widget::load(void* record, xDynAsset* a, u32 asset_size)
{
    load_widget<model_widget>(record, a, asset_size);
}

void model_widget::destroy()
{
    destruct();
}

u32 model_widget::type() const
{
    static const u32 t = xStrHash(type_name());
    return t;
}

bool model_widget::is(u32 t) const
{
    return t == model_widget::type() || widget::is(t);
}

const char* model_widget::category() const
{
    return "Model";
}

void model_widget::update(f32 dt)
{
    updater(dt);
    // updater runs first because visible() and rc.a should reflect this frame.
    if (model != nullptr && visible() && rc.a > 1.0f / 510.0f)
    {
        xModelUpdate(model, dt);
        xModelEval(model);
    }
}

void model_widget::render()
{
    if (model == nullptr || (rc.a >= -0.00001f && rc.a <= 0.00001f))
    {
        return;
    }
    model->Scale[0] = x_scale;
    model->Scale[1] = y_scale;
    model->Scale[2] = 1.0f;
    render_model(*model, rc);
}

// The scales are stored as well as written to the model, because render overwrites Scale from
// x_scale and y_scale. With a null model the scales and position are still taken.
void model_widget::set_params(xModelInstance*& m, render_context& r, f32 xs, f32 ys, f32 x, f32 y)
{
    x_scale = xs;
    y_scale = ys;
    if (m != nullptr)
    {
        m->Scale[0] = xs;
        m->Scale[1] = ys;
    }
    r.loc.x = x;
    r.loc.y = y;
}

void render_debug_area(const render_context& rc)
{
    // Turns normalised coordinates into pixels: on a 640-wide screen, x 0.25 with width 0.5 spans
    // 160 to 480, split at 320.
    const f32 x1 = rc.loc.x * (f32)FB_XRES;
    const f32 y1 = rc.loc.y * (f32)FB_YRES;
    const f32 x2 = (rc.loc.x + rc.size.x) * (f32)FB_XRES;
    const f32 y2 = (rc.loc.y + rc.size.y) * (f32)FB_YRES;
    const f32 mx = 0.5f * (x1 + x2);
    xScrFxDrawBox(x1, y1, mx, y2, 192, 128, 128, 200, false);
    xScrFxDrawBox(mx, y1, x2, y2, 144, 144, 192, 200, false);
}
} // namespace xhud
