/*
 * Draws a string in a HUD widget through a text box of its own, whose font and colours come from a
 * text box object in the scene. setup binds the two and picks the string, update passes the
 * current string and rectangle to the box, and render draws it. The character buffer links these
 * steps: set_text rewrites it and the next update hands it over. setup has to come before the
 * drawing, as render skips a box whose font has no width or height.
 */
#include "xHudText.h"

#include "xDebug.h"
#include "xSettings.h"
#include "xString.h"
#include "xText.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cstring>

namespace xhud
{
text_widget::text_widget(const text_asset& as) : widget(as.hud), text{}, tb(xtextbox::create())
{
}

void text_widget::load(void* record, xDynAsset* a, u32 asset_size)
{
    load_widget<text_widget>(record, a, asset_size);
}

void text_widget::destroy()
{
    destruct();
}

u32 text_widget::type() const
{
    static const u32 t = xStrHash(type_name());
    return t;
}

bool text_widget::is(u32 t) const
{
    return t == text_widget::type() || widget::is(t);
}

const char* text_widget::category() const
{
    return "Text";
}

void text_widget::set_text(const char* s)
{
    xASSERTMSG(s != nullptr, "String is not set !");
    if (s == nullptr)
    {
        return;
    }
    // strncpy writes no terminator for 127 bytes or more, so the last byte is set by hand.
    std::strncpy(text, s, MAX_TEXT - 1);
    text[MAX_TEXT - 1] = '\0';
    // A two-byte character cut in half at the end goes.
    u32 i = 0;
    while (text[i] != '\0')
    {
        // A set top bit marks the first byte of a pair. The scan steps over both, as the second
        // may have that bit too: 41 82 A0 00 stays whole, 41 82 00 becomes 41 00.
        if ((text[i] & 0x80) != 0)
        {
            if (text[i + 1] == '\0')
            {
                text[i] = '\0';
                break;
            }
            i++;
        }
        i++;
    }
}

void text_widget::setup()
{
    presetup();
    const text_asset& as = *reinterpret_cast<const text_asset*>(a);
    xBase* box = as.text_box != 0 ? zSceneFindObject(as.text_box) : nullptr;
    if (box == nullptr || !ztextbox_bind_widget(box, tb, text, MAX_TEXT))
    {
        xFAIL("HUD Text %s: Cannot find text-box %s", xSTAssetNameOrID(as.hud.head.base.id),
              xSTAssetNameOrID(as.text_box));
        tb = xtextbox::create();
        text[0] = '\0';
        return;
    }
    if (as.text != 0)
    {
        const char* s = xTextFindString(as.text, nullptr);
        xASSERTMSG(s != nullptr, "HUD Text %s: Cannot find text %s", xSTAssetNameOrID(as.hud.head.base.id),
                   xSTAssetNameOrID(as.text));
        if (s != nullptr)
        {
            set_text(s);
        }
    }
    rc.r = start_rc.r = tb.font.color.r / 255.0f;
    rc.g = start_rc.g = tb.font.color.g / 255.0f;
    rc.b = start_rc.b = tb.font.color.b / 255.0f;
    rc.a = start_rc.a = tb.font.color.a / 255.0f;
}

void text_widget::update(f32 dt)
{
    updater(dt);
    tb.set_text(text);
    tb.bounds = basic_rect<f32>{rc.loc.x, rc.loc.y, rc.size.x, rc.size.y};
    if (rc.size.x < 1.0f)
    {
        tb.bounds.w = 640.0f * rc.size.x / (f32)FB_XRES;
    }
    if (rc.size.y < 1.0f)
    {
        tb.bounds.h = 480.0f * rc.size.y / (f32)FB_YRES;
    }
    // Copied after the scaling, so the clip matches the final bounds.
    tb.font.clip = tb.bounds;
}

void text_widget::render()
{
    if (debug_area)
    {
        render_debug_area(rc);
        return;
    }
    xASSERTMSG(tb.font.width != 0.0f, "tb.font.width");
    xASSERTMSG(tb.font.height != 0.0f, "tb.font.height");
    // Not bound to a text box yet: there is no font to draw with.
    if (tb.font.width == 0.0f || tb.font.height == 0.0f)
    {
        return;
    }
    tb.render(true);
}
} // namespace xhud
