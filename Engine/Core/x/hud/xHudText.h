#ifndef XHUDTEXT_H
#define XHUDTEXT_H

// The text widget ("hud:text"): a string laid out by the widget's own copy
// of one of the scene's text boxes, so it takes the box's font, colours and
// layout rules and draws in the widget's rectangle, clipped at its edges.

#include "xHud.h"
#include "xTextBox.h"
#include "zBase.h"

namespace xhud
{
struct text_asset
{
    asset hud;
    u32 text_box; // a text box object of the scene
    u32 text;     // a text asset; 0: the box's own text

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "hud:text"; }
};
static_assert(std::is_standard_layout_v<text_asset> && sizeof(text_asset) == 48);

class text_widget : public widget
{
public:
    typedef text_asset asset_type;
    static constexpr s32 BASE_TYPE = eBaseTypeHUD_text;
    static constexpr u32 MAX_TEXT = 128;

    char text[MAX_TEXT];
    xtextbox tb;

    explicit text_widget(const text_asset& a);

    void destroy() override;
    u32 type() const override;
    bool is(u32 t) const override;
    void setup() override;
    void update(f32 dt) override;
    void render() override;
    const char* category() const override;
    virtual void set_text(const char* s);

    static const char* type_name() { return text_asset::type_name(); }
    static void load(void* record, xDynAsset* asset, u32 asset_size);
};
} // namespace xhud

#endif
