#ifndef ZTEXTBOX_H
#define ZTEXTBOX_H

// Text boxes of the level ("game_object:text_box"): one text, assembled
// from up to 16 pieces, in a fixed screen rectangle with its own font,
// colours, justification and margins, growing up to a maximum height when
// the text needs it, over an optional backdrop (a colour fill, a stretched
// texture or a nine-piece bordered texture). Shown boxes sit in one active
// list that the scene updates and draws every frame; the layout is rebuilt
// lazily when the text changes.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xTextBox.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xScene;
struct RwRaster;

struct ztextbox : xBase
{
    enum
    {
        EX_UP = 0,
        EX_CENTER = 1,
        EX_DOWN = 2,
        MAX_EX = 3
    };
    enum
    {
        XJ_LEFT = 0,
        XJ_CENTER = 1,
        XJ_RIGHT = 2
    };
    enum
    {
        YJ_TOP = 0,
        YJ_CENTER = 1,
        YJ_BOTTOM = 2
    };
    enum
    {
        BK_FILL = 0,
        BK_TEX_SCALE = 1,
        BK_TEX_WRAP = 2,
        BK_BY_PIECES = 3
    };
    static constexpr u32 MAX_SEGMENTS = 16;

    struct asset_type
    {
        xDynAsset head;
        u32 text;
        struct
        {
            f32 x, y, w, h;
        } bounds;
        u8 yAsBottom;
        u8 autoCenterOnScreen;
        u8 pad[2];
        u32 font;
        struct
        {
            f32 width, height;
        } size;
        struct
        {
            f32 x, y;
        } space;
        xColor_tag color;
        struct
        {
            f32 left, top, right, bottom;
        } inset;
        u32 xjustify;
        u32 yjustify;
        u32 expand;
        f32 max_height;
        struct
        {
            u32 type;
            xColor_tag color;
            u32 texture;
            f32 borderU;
            f32 borderV;
            f32 borderWidth;
            f32 borderHeight;
        } backdrop;
        xColor_tag shadowColor;
        f32 shadowOffsetX;
        f32 shadowOffsetY;

        static constexpr u16 VERSION = 4;
        static const char* type_name() { return "game_object:text_box"; }
    };

    struct
    {
        u8 active : 1;
        u8 dirty : 1;
        u8 show_backdrop : 1;
    } flag;
    const asset_type* asset;
    xtextbox tb;
    const char* segments[MAX_SEGMENTS];
    u32 segments_size;
    ztextbox* next;
    ztextbox* prev;
    RwRaster* bgtex;

    static void init();
    static void load(void* record, xDynAsset* asset, u32 asset_size);
    static void load(xBase& data, xDynAsset& asset, unsigned long asset_size);
    static void update_all(xScene& sc, f32 dt);
    static void render_all();
    static void RegisterSchemas();
    // The first box of the active list (drawn first).
    static ztextbox* first_active();

    void load(const asset_type& a);
    void update(xScene& sc, f32 dt);
    void reset();
    void render();
    void render_backdrop();
    void activate();
    void deactivate();
    void set_text(const char* s);
    void set_text(u32 id);
    void add_text(const char* s);
    void add_text(u32 id);
    void clear_text();
    void refresh();
    void get_text(char* buffer, unsigned long buffer_size) const;

    // The backdrop's rectangle (the text area grown by the margins), in
    // screen fractions, as of the last layout.
    basic_rect<f32> backdrop_rect() const { return tb.font.clip; }

    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};
static_assert(std::is_standard_layout_v<ztextbox::asset_type> && sizeof(ztextbox::asset_type) == 136);
static_assert(offsetof(ztextbox::asset_type, text) == 16 && offsetof(ztextbox::asset_type, bounds) == 20);
static_assert(offsetof(ztextbox::asset_type, yAsBottom) == 36 && offsetof(ztextbox::asset_type, font) == 40);
static_assert(offsetof(ztextbox::asset_type, size) == 44 && offsetof(ztextbox::asset_type, space) == 52);
static_assert(offsetof(ztextbox::asset_type, color) == 60 && offsetof(ztextbox::asset_type, inset) == 64);
static_assert(offsetof(ztextbox::asset_type, xjustify) == 80 && offsetof(ztextbox::asset_type, expand) == 88);
static_assert(offsetof(ztextbox::asset_type, max_height) == 92 && offsetof(ztextbox::asset_type, backdrop) == 96);
static_assert(offsetof(ztextbox::asset_type, shadowColor) == 124);
static_assert(offsetof(ztextbox::asset_type, shadowOffsetY) == 132);

#endif
