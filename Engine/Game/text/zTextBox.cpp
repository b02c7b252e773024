/*
 * Turns text box records into laid-out text and draws the boxes that are shown. Text changes only
 * collect string pointers in segments and set the dirty flag; the next refresh(), called from
 * render() or ztextbox_bind_widget, has init_textbox rebuild the layout. That layout also fixes
 * font.clip, the rectangle the backdrop functions draw into, so refresh() must come before them.
 * Events reach a box through cb_dispatch, and activate() and deactivate() link it into and out of
 * the list behind head_active that update_all and render_all walk.
 */
#include "zTextBox.h"

#include "RwIm2D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xFont.h"
#include "xSettings.h"
#include "xString.h"
#include "xText.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
ztextbox* head_active = nullptr;

void parse_blahblah(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
}

// The 8 is the length of the tag name and must change with it. The parser is empty, so it leaves
// the jot as it is.
const xtextbox::tag_type new_tags[] = {
    {substr::create("blahblah", 8), parse_blahblah, nullptr, nullptr},
};

// Translate the record's justification into layout flag bits, whose order differs: centre is 1 in
// the record but bit 2 (x) or 8 (y) here, while right or bottom is 2 but bit 1 or 4.
const u32 xjlookup[3] = {0, 2, 1};
const u32 yjlookup[3] = {0, 8, 4};

// Rebuilds the layout text box from the asset and the segments.
void init_textbox(ztextbox& e)
{
    const ztextbox::asset_type& a = *e.asset;
    xtextbox& tb = e.tb;
    // Cleared first, because the justification bits below are only ORed in and old ones would
    // remain.
    tb.flags = 0;
    tb.font.id = a.font;
    tb.font.width = a.size.width;
    tb.font.height = a.size.height;
    tb.font.space = a.space.x;
    tb.line_space = a.space.y;
    tb.font.color = a.color;
    // The record's bounds include the margins; the text area is what remains inside them.
    tb.bounds.w = a.bounds.w - a.inset.left - a.inset.right;
    tb.bounds.h = a.bounds.h - a.inset.top - a.inset.bottom;
    tb.bounds.x = a.bounds.x + a.inset.left;
    // With yAsBottom the record's y is the lower edge. For y 0.9, height 0.2 and a top margin of
    // 0.05 the text starts at 0.05 + (0.9 - 0.2) = 0.75.
    tb.bounds.y = a.yAsBottom ? a.inset.top + (a.bounds.y - a.bounds.h) : a.bounds.y + a.inset.top;
    // A justification outside 0 to 2 falls back to entry 0, left or top, instead of reading past
    // the table.
    tb.flags |= xjlookup[a.xjustify < 3 ? a.xjustify : 0];
    tb.flags |= yjlookup[a.yjustify < 3 ? a.yjustify : 0];
    tb.set_text(e.segments, e.segments_size);
    // Growth needs a known direction and a maximum above the normal height; otherwise the box
    // keeps its fixed size.
    if (a.expand < ztextbox::MAX_EX && a.max_height > a.bounds.h)
    {
        const f32 old = tb.bounds.h;
        const f32 avail = a.max_height - a.inset.top - a.inset.bottom;
        // The area is opened to its full allowance before measuring, then set to the final height
        // below.
        tb.bounds.h = avail;
        s32 count = 0;
        const f32 measured = tb.yextent(avail, count, true);
        const f32 need = a.inset.top + measured + a.inset.bottom + 2.0f * a.backdrop.borderHeight;
        const f32 h = std::min(avail, need);
        if (h > old)
        {
            // Growing from 0.16 to 0.36 gives g = 0.2: EX_UP raises the top by 0.2 so the lower
            // edge stays, EX_CENTER raises it by 0.1, and EX_DOWN leaves it where it is.
            const f32 g = h - old;
            tb.bounds.h = h;
            if (a.expand == ztextbox::EX_UP)
            {
                tb.bounds.y -= g;
            }
            else if (a.expand == ztextbox::EX_CENTER)
            {
                tb.bounds.y -= 0.5f * g;
            }
        }
        else
        {
            tb.bounds.h = old;
        }
    }
    // Runs after the growth, since it needs the final height, and replaces any position set above.
    // A width of 0.6 gives x = 0.5 * (1 - 0.6) = 0.2.
    if (a.autoCenterOnScreen)
    {
        tb.bounds.x = 0.5f * (1.0f - tb.bounds.w);
        tb.bounds.y = 0.5f * (1.0f - tb.bounds.h);
    }
    // Adds the margins back around the final text area, so the backdrop follows growth and
    // centring.
    tb.font.clip.x = tb.bounds.x - a.inset.left;
    tb.font.clip.y = tb.bounds.y - a.inset.top;
    tb.font.clip.w = tb.bounds.w + a.inset.left + a.inset.right;
    tb.font.clip.h = tb.bounds.h + a.inset.top + a.inset.bottom;
}

void set_vertex(RwIm2DVertex& v, f32 x, f32 y, f32 u, f32 t, xColor_tag c, f32 z)
{
    v.x = x;
    v.y = y;
    v.z = z;
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
    v.u = u;
    v.v = t;
}

// One quad as two triangles: (l, t), (l, b), (r, t) and (r, t), (l, b), (r, b).
void quad(RwIm2DVertex* v, f32 x, f32 y, f32 w, f32 h, f32 u0, f32 u1, f32 v0, f32 v1, xColor_tag c, f32 z)
{
    set_vertex(v[0], x, y, u0, v0, c, z);
    set_vertex(v[1], x, y + h, u0, v1, c, z);
    set_vertex(v[2], x + w, y, u1, v0, c, z);
    set_vertex(v[3], x + w, y, u1, v0, c, z);
    set_vertex(v[4], x, y + h, u0, v1, c, z);
    set_vertex(v[5], x + w, y + h, u1, v1, c, z);
}

// Layout coordinates are fractions of the screen, while the 2D vertices need pixels.
basic_rect<f32> pixel_rect(const ztextbox& e)
{
    const basic_rect<f32>& r = e.tb.font.clip;
    return basic_rect<f32>{r.x * (f32)FB_XRES, r.y * (f32)FB_YRES, r.w * (f32)FB_XRES, r.h * (f32)FB_YRES};
}

void draw_tris(ztextbox& e, RwIm2DVertex* v, s32 n)
{
    xfont::set_render_state(e.bgtex);
    // Set after set_render_state(), so these two values hold for the draw; without culling the
    // winding of the triangles does not matter.
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, (void*)(uintptr_t)1);
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    RwIm2DRenderPrimitive(rwPRIMTYPETRILIST, v, n);
    xfont::restore_render_state();
}

void render_bk_fill(ztextbox& e)
{
    render_fill_rect(e.tb.font.clip, e.asset->backdrop.color);
}

void render_bk_tex_scale(ztextbox& e)
{
    const basic_rect<f32> r = pixel_rect(e);
    RwIm2DVertex v[6];
    quad(v, r.x, r.y, r.w, r.h, 0.0f, 1.0f, 0.0f, 1.0f, e.asset->backdrop.color, RwIm2DGetNearScreenZ());
    draw_tris(e, v, 6);
}

void render_bk_tex_wrap(ztextbox&)
{
}

// Draws a 3 by 3 grid: the corners keep the border size, the edges stretch one way and the centre
// both ways. With a width of 320 and a border of 16 pixels, the columns start at 0, 16 and 304 and
// are 16, 288 and 16 wide.
void render_bk_by_pieces(ztextbox& e)
{
    const ztextbox::asset_type& a = *e.asset;
    const basic_rect<f32> r = pixel_rect(e);
    const f32 bx = a.backdrop.borderWidth * (f32)FB_XRES;
    const f32 by = a.backdrop.borderHeight * (f32)FB_YRES;
    const f32 bu = a.backdrop.borderU;
    const f32 bv = a.backdrop.borderV;
    const f32 xs[3] = {r.x, r.x + bx, r.x + r.w - bx};
    const f32 ws[3] = {bx, r.w - 2.0f * bx, bx};
    const f32 ys[3] = {r.y, r.y + by, r.y + r.h - by};
    const f32 hs[3] = {by, r.h - 2.0f * by, by};
    // Each piece uses two neighbouring entries, hence four values for three columns.
    const f32 us[4] = {0.0f, bu, 1.0f - bu, 1.0f};
    const f32 vs[4] = {0.0f, bv, 1.0f - bv, 1.0f};
    const f32 z = RwIm2DGetNearScreenZ();
    // Nine pieces of six vertices each.
    RwIm2DVertex v[54];
    RwIm2DVertex* p = v;
    for (s32 row = 0; row < 3; row++)
    {
        for (s32 col = 0; col < 3; col++, p += 6)
        {
            quad(p, xs[col], ys[row], ws[col], hs[row], us[col], us[col + 1], vs[row], vs[row + 1], a.backdrop.color,
                 z);
        }
    }
    draw_tris(e, v, 54);
}

// Indexed by backdrop.type, so the order must follow BK_FILL to BK_BY_PIECES; render_backdrop()
// checks the range.
void (*const render_bk_table[4])(ztextbox&) = {render_bk_fill, render_bk_tex_scale, render_bk_tex_wrap,
                                               render_bk_by_pieces};

// The asset id carried by an event's first parameter word.
u32 param_id(const f32* params)
{
    u32 id = 0;
    // The slot is typed as a float but holds the bits of an id, so the bytes are copied; a numeric
    // conversion would change them.
    std::memcpy(&id, params, sizeof(id));
    return id;
}

// An asset too short for its record: a box that never shows.
const ztextbox::asset_type& empty_asset()
{
    static ztextbox::asset_type a{};
    return a;
}
} // namespace

void ztextbox::init()
{
    xtextbox::register_tags(new_tags, sizeof(new_tags) / sizeof(new_tags[0]));
    head_active = nullptr;
}

ztextbox* ztextbox::first_active()
{
    return head_active;
}

void ztextbox::RegisterSchemas()
{
    // Has to follow asset_type in order. Colours count as four single bytes, like the flag bytes,
    // not as one word. The steps add up to 120 bytes, which with the 16-byte head give the 136
    // asserted in the header.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(1),  xPKRS_F32(4), xPKRS_U8(4),  xPKRS_U32(1), xPKRS_F32(4),
                                            xPKRS_U8(4),   xPKRS_F32(4), xPKRS_U32(3), xPKRS_F32(1), xPKRS_U32(1),
                                            xPKRS_U8(4),   xPKRS_U32(1), xPKRS_F32(4), xPKRS_U8(4),  xPKRS_F32(2),
                                            xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void ztextbox::load(void* record, xDynAsset* a, u32 asset_size)
{
    ztextbox* obj = new (record) ztextbox();
    load(*obj, *a, asset_size);
}

void ztextbox::load(xBase& data, xDynAsset& a, unsigned long asset_size)
{
    ztextbox& obj = static_cast<ztextbox&>(data);
    const bool whole = xDynAssetCheck<asset_type>(&a, (u32)asset_size);
    if (!whole)
    {
        // Too short for its record or links: the head only, no links, no text.
        obj.load(empty_asset());
        // Base data comes from the box's own record again after the zeroed one was loaded, so the
        // links have to be cleared and the type and handler set once more.
        xBaseInit(&obj, &a.base);
        obj.baseType = eBaseTypeTextBox;
        obj.linkCount = 0;
        obj.link = nullptr;
        obj.eventFunc = cb_dispatch;
        return;
    }
    obj.load(reinterpret_cast<const asset_type&>(a));
}

void ztextbox::load(const asset_type& a)
{
    *static_cast<xBase*>(this) = xBase{};
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeTextBox;
    eventFunc = cb_dispatch;
    // Links start right behind the 136-byte record.
    link = a.head.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    // Kept by pointer and read again at every layout and reset, so the record must outlive the
    // box.
    asset = &a;
    tb = xtextbox::create();
    tb.context = this;
    // Must be 0 before reset() below, whose deactivate() would otherwise unlink a box that is in
    // no list.
    flag.active = 0;
    flag.dirty = 0;
    flag.show_backdrop = 0;
    segments_size = 0;
    next = prev = nullptr;
    bgtex = nullptr;
    if (a.backdrop.texture != 0)
    {
        RwTexture* tex = static_cast<RwTexture*>(xSTFindAssetOfType(a.backdrop.texture, xFourCC("RWTX")));
        xASSERTMSG(tex != nullptr, "Text Box %s: Cannot find texture %08X (%s)", xSTAssetNameOrID(a.head.base.id),
                   a.backdrop.texture, xSTAssetNameOrID(a.backdrop.texture));
        bgtex = tex ? RwTextureGetRaster(tex) : nullptr;
        xASSERTMSG(bgtex != nullptr || tex == nullptr, "bgtex != 0");
    }
    // Comes last, because it needs asset and the new tb.
    reset();
}

// Returns the box to its loaded state: hidden, with backdrop, and with the record's text.
void ztextbox::reset()
{
    deactivate();
    // Needed because set_text() ignores id 0; without it a box with no text of its own would keep
    // the text set during play.
    segments_size = 0;
    flag.dirty = 1;
    flag.show_backdrop = 1;
    set_text(asset->text);
    // Written here and not in init_textbox(), so a rebuild of the layout leaves the shadow as it
    // is.
    tb.font.shadowColor = asset->shadowColor;
    tb.font.shadowOffsetX = asset->shadowOffsetX;
    tb.font.shadowOffsetY = asset->shadowOffsetY;
}

void ztextbox::update_all(xScene& sc, f32 dt)
{
    for (ztextbox* e = head_active; e != nullptr;)
    {
        // Fetched before the call, because deactivate() clears next and a box leaving the list
        // would end the walk early; render_all() does the same.
        ztextbox* n = e->next;
        e->update(sc, dt);
        e = n;
    }
}

void ztextbox::render_all()
{
    for (ztextbox* e = head_active; e != nullptr;)
    {
        ztextbox* n = e->next;
        e->render();
        e = n;
    }
}

void ztextbox::update(xScene&, f32)
{
}

void ztextbox::refresh()
{
    if (flag.dirty)
    {
        init_textbox(*this);
        flag.dirty = 0;
    }
}

void ztextbox::render()
{
    refresh();
    if (flag.show_backdrop)
    {
        render_backdrop();
    }
    tb.render(true);
}

void ztextbox::render_backdrop()
{
    if (asset->backdrop.type < 4)
    {
        render_bk_table[asset->backdrop.type](*this);
    }
}

// Puts the box at the head of the list, so the box shown last is drawn first. A box already shown
// keeps its place, since linking it twice would corrupt the list.
void ztextbox::activate()
{
    if (flag.active)
    {
        return;
    }
    flag.active = 1;
    prev = nullptr;
    next = head_active;
    if (head_active)
    {
        head_active->prev = this;
    }
    head_active = this;
}

void ztextbox::deactivate()
{
    if (!flag.active)
    {
        return;
    }
    flag.active = 0;
    // An active box without a predecessor is the head, so the head has to move on.
    if (prev)
    {
        prev->next = next;
    }
    else
    {
        head_active = next;
    }
    if (next)
    {
        next->prev = prev;
    }
    next = prev = nullptr;
}

void ztextbox::set_text(const char* s)
{
    clear_text();
    add_text(s);
}

// Id 0 means no change, while an id whose text cannot be found empties the box.
void ztextbox::set_text(u32 id)
{
    if (id == 0)
    {
        return;
    }
    if (const char* s = xTextFindString(id, nullptr))
    {
        set_text(s);
    }
    else
    {
        clear_text();
    }
}

void ztextbox::add_text(const char* s)
{
    if (s == nullptr)
    {
        return;
    }
    xASSERTMSG(segments_size < MAX_SEGMENTS, "segments_size < ztextbox::MAX_SEGMENTS");
    // A full box keeps its 16 pieces and drops the new one.
    if (segments_size >= MAX_SEGMENTS)
    {
        return;
    }
    // Only the pointer is stored, so the string must stay valid until the text is replaced or
    // cleared.
    segments[segments_size++] = s;
    flag.dirty = 1;
}

void ztextbox::add_text(u32 id)
{
    if (id == 0)
    {
        return;
    }
    add_text(xTextFindString(id, nullptr));
}

void ztextbox::clear_text()
{
    segments_size = 0;
    flag.dirty = 1;
}

// Joins the pieces into the buffer, cuts off what does not fit and always ends a non-empty buffer
// with a zero byte.
void ztextbox::get_text(char* buffer, unsigned long buffer_size) const
{
    if (buffer == nullptr || buffer_size == 0)
    {
        return;
    }
    unsigned long used = 0;
    for (u32 i = 0; i < segments_size; i++)
    {
        const unsigned long n = std::strlen(segments[i]);
        // Using >= keeps room for the zero byte. With 8 bytes, "abcde" and "fgh", 5 + 3 reaches 8,
        // so 8 - 1 - 5 = 2 characters are copied and the result is "abcdefg".
        if (used + n >= buffer_size)
        {
            std::memcpy(buffer + used, segments[i], buffer_size - 1 - used);
            buffer[buffer_size - 1] = '\0';
            return;
        }
        std::memcpy(buffer + used, segments[i], n);
        used += n;
    }
    buffer[used] = '\0';
}

s32 ztextbox::cb_dispatch(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeTextBox, "to && to->baseType == eBaseTypeTextBox");
    if (to == nullptr || to->baseType != eBaseTypeTextBox)
    {
        return 0;
    }
    ztextbox& e = *static_cast<ztextbox*>(to);
    switch (event)
    {
    case eEventVisible:
        // An id in the event replaces the text before the box appears; without one it shows the
        // text it already has.
        if (params != nullptr && param_id(params) != 0)
        {
            e.set_text(param_id(params));
        }
        e.activate();
        break;
    case eEventInvisible:
        e.deactivate();
        break;
    case eEventReset:
    // The end of the scene also takes the box out of the active list.
    case eEventSceneEnd:
        e.reset();
        break;
    case eEventFontBackdropOn:
        // Read at each render and not part of the layout, so dirty is not set.
        e.flag.show_backdrop = 1;
        break;
    case eEventFontBackdropOff:
        e.flag.show_backdrop = 0;
        break;
    case eEventSetText:
        if (params != nullptr)
        {
            e.set_text(param_id(params));
        }
        break;
    case eEventAddText:
        if (params != nullptr)
        {
            e.add_text(param_id(params));
        }
        break;
    case eEventClearText:
        e.clear_text();
        break;
    default:
        DBprintf(DBML_VDBG, "ztextbox: Unknown event %d\n", (s32)event);
        break;
    }
    return 0;
}

// Gives the caller a copy of the box's layout and its joined text. For null or another type it
// returns false and leaves both outputs untouched.
bool ztextbox_bind_widget(xBase* box, xtextbox& tb, char* text, u32 text_size)
{
    if (box == nullptr || box->baseType != eBaseTypeTextBox)
    {
        return false;
    }
    ztextbox& e = *static_cast<ztextbox*>(box);
    // Brings a pending text change into the layout first; otherwise the copy could show the
    // previous text's size.
    e.refresh();
    tb = e.tb;
    e.get_text(text, text_size);
    return true;
}
