/*
 * Plays a timed credits roll straight from the big-endian bytes of its asset, reading fields by
 * offset instead of turning them into host structures. xCMstart checks the header, unscrambles and
 * repairs the bytes in place and then makes the roll current; xCMupdate moves its time on at a
 * pace set by the stick and calls xCMstop at the end. Drawing, listing, counting and repairing
 * share Walk, which bounds each section and hunk before a visitor sees it, and Place, which turns
 * a hunk and a time into a position and an opacity. The current roll, its clock, the destination
 * rectangle and the picture cache are globals of the file, so one roll runs at a time.
 */
#include "xCM.h"

#include "iConsole.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xBase.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xFont.h"
#include "xGlobals.h"
#include "xPad.h"
#include "xScene.h"
#include "xSettings.h"
#include "xTRC.h"
#include "xTextBox.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

// The program's own scrambling key; the cooker's scrambled rolls use it.
const u8 xCMkey[k_XCM_KEY_SIZE] = {0x51, 0x56, 0x2D, 0x43, 0x52, 0x45, 0x44, 0x49, 0x54, 0x53, 0x9E, 0x37};

namespace
{
// Shortest span that is still divided by: a fade window this narrow switches at once, and a hunk
// whose life is this short is skipped by Walk.
constexpr f32 k_EPSILON = 1e-5f;
constexpr u32 k_MENU_SCENE = xFourCC("MNUS");
constexpr u32 k_TEXTURE_TYPE = xFourCC("RWTX");

// Non-null means that a roll is running. The pointer is kept without a copy, so the bytes must
// stay valid and writable until xCMstop or xCMsceneExit.
xCreditsData* credits_data = nullptr;
u32 credits_size = 0;
f32 credits_time = k_XCM_IDLE_TIME;
u32 credits_parentID = 0;
// Destination rectangle in fractions of the screen; 0, 0, 1, 1 covers all of it. Positions and
// sizes of the roll are mapped through it at each draw.
f32 destX = 0.0f;
f32 destY = 0.0f;
f32 destWidth = 1.0f;
f32 destHeight = 1.0f;
f32 dtscale = 1.0f;
#ifdef X_DEBUG
bool dumpit = false;
#endif

// Pictures found for the running roll, by the byte offset of their preset.
struct TextureSlot
{
    const void* data;
    u32 preset;
    RwTexture* texture;
};
// Once the slots are full, further pictures still draw but are looked up again at each draw.
// Setting textureCount to 0 empties the cache.
constexpr u32 k_TEXTURE_SLOTS = 32;
TextureSlot textures[k_TEXTURE_SLOTS];
u32 textureCount = 0;

// Puts the value together byte by byte, so it works for any host byte order and any alignment of
// `p`: 00 00 01 02 gives 258.
u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
u16 BE16(const u8* p)
{
    return u16((u32(p[0]) << 8) | u32(p[1]));
}
// Takes over the bit pattern without converting the number: the bytes 3F 80 00 00 give 1.0.
f32 BEF(const u8* p)
{
    return std::bit_cast<f32>(BE32(p));
}

// The bytes of the asset, checked once for the header.
struct Roll
{
    u8* base = nullptr;
    u32 total = 0; // total_size, at most the asset's bytes

    // Has to succeed before the other methods are used, as they read through `base` unchecked. The
    // const is cast away because SetState and xCMrepair write to the roll; xCMvisible and
    // xCMbadCount, which take const data, just read through it.
    bool Open(const void* data, u32 size)
    {
        if (xCMcheck(data, size) != nullptr)
        {
            return false;
        }
        base = static_cast<u8*>(const_cast<void*>(data));
        total = BE32(base + offsetof(xCMheader, total_size));
        return true;
    }
    f32 TotalTime() const { return BEF(base + offsetof(xCMheader, total_time)); }
    u32 State() const { return BE32(base + offsetof(xCMheader, state)); }
    // Writes into the asset itself in big-endian order, so a cleared flag is still clear when the
    // same bytes are opened again.
    void SetState(u32 s)
    {
        u8* p = base + offsetof(xCMheader, state);
        p[0] = u8(s >> 24);
        p[1] = u8(s >> 16);
        p[2] = u8(s >> 8);
        p[3] = u8(s);
    }
    // The text at `offset` up to its NUL or the end of the asset; null
    // for 0 or an offset outside the asset.
    const char* Text(u32 offset, u32 end, u32& n) const
    {
        n = 0;
        if (offset == 0 || offset >= end)
        {
            return nullptr;
        }
        const u8* p = base + offset;
        // The search stops at `end`, so a text without a NUL is cut there: offset 100 and end 110
        // give 10 bytes. The result may thus lack a terminator, and callers must go by `n`.
        const void* nul = std::memchr(p, 0, end - offset);
        n = nul != nullptr ? u32(static_cast<const u8*>(nul) - p) : end - offset;
        return reinterpret_cast<const char*>(p);
    }
};

// A section's fields in host order. The offsets count from the start of the roll; the fade limits
// are fractions of a hunk's life, not times.
struct Section
{
    u32 index;
    u32 offset;
    u32 presets; // offset of the first preset
    u32 numPresets;
    u32 end;
    f32 inY, outY;
    f32 finStart, finEnd, foutStart, foutEnd;
};

// A hunk that passed Walk's tests. t0 and t1 are on the same clock as credits_time, and `preset`
// is already a byte offset, not the index stored in the roll.
struct Hunk
{
    u32 offset;
    u32 size;
    u32 preset; // offset of its preset
    f32 t0, t1;
};

// How opaque a hunk is at u (0 .. 1 of its time): a fade-in and a
// fade-out window; a window without width switches at once.
f32 Fade(const Section& s, f32 u)
{
    // Outside both windows nothing shows. With all four limits at 0 a hunk is opaque at u = 0 and
    // gone right after.
    if (u < s.finStart || u > s.foutEnd)
    {
        return 0.0f;
    }
    const f32 inWidth = s.finEnd - s.finStart;
    // The fade-in is tested first and wins where the windows overlap. A window from 0 to 0.25
    // gives 0.1 / 0.25 = 0.4 at u = 0.1.
    if (u < s.finEnd && inWidth > k_EPSILON)
    {
        return (u - s.finStart) / inWidth;
    }
    const f32 outWidth = s.foutEnd - s.foutStart;
    // Runs down to 0 at foutEnd: with a window from 0.75 to 1, u = 0.9 gives 0.1 / 0.25 = 0.4.
    if (u > s.foutStart && outWidth > k_EPSILON)
    {
        return (s.foutEnd - u) / outWidth;
    }
    return 1.0f;
}

// Walks every section and hunk of the roll, each size checked against
// what holds it; `visit(section, hunk)` sees the hunks that can be drawn.
// Answers the number of sections and hunks skipped.
template <class Visit>
u32 Walk(const Roll& r, Visit visit)
{
    u32 bad = 0;
    u32 index = 0;
    // `off` stays at or below `total`, so the unsigned subtraction can't wrap, whereas adding a
    // size to `off` could. Trailing bytes too few for a section end the walk and are not counted
    // as bad.
    for (u32 off = k_XCM_HEADER_SIZE; r.total - off >= k_XCM_SECTION_SIZE; index++)
    {
        const u8* c = r.base + off;
        Section s;
        s.index = index;
        s.offset = off;
        const u32 csize = BE32(c + offsetof(xCMcredits, credits_size));
        s.numPresets = BE32(c + offsetof(xCMcredits, num_presets));
        // The order matters: once csize is known to hold a section record, the subtraction below
        // can't wrap. Dividing the room by the preset size avoids a product that a huge
        // num_presets would overflow.
        if (csize < k_XCM_SECTION_SIZE || csize > r.total - off ||
            s.numPresets > (csize - k_XCM_SECTION_SIZE) / k_XCM_PRESET_SIZE)
        {
            // Nothing after a section of a wrong size can be found.
            return bad + 1;
        }
        s.presets = off + k_XCM_SECTION_SIZE;
        s.end = off + csize;
        s.inY = BEF(c + offsetof(xCMcredits, in[1]));
        s.outY = BEF(c + offsetof(xCMcredits, out[1]));
        s.finStart = BEF(c + offsetof(xCMcredits, fin[0]));
        s.finEnd = BEF(c + offsetof(xCMcredits, fin[1]));
        s.foutStart = BEF(c + offsetof(xCMcredits, fout[0]));
        s.foutEnd = BEF(c + offsetof(xCMcredits, fout[1]));
        // Hunks follow directly after the preset table. The test above keeps that table inside the
        // section, so `h` starts at or below s.end.
        for (u32 h = s.presets + s.numPresets * k_XCM_PRESET_SIZE; s.end - h >= k_XCM_HUNK_SIZE;)
        {
            const u8* hp = r.base + h;
            Hunk k;
            k.offset = h;
            k.size = BE32(hp + offsetof(xCMhunk, hunk_size));
            if (k.size < k_XCM_HUNK_SIZE || k.size > s.end - h)
            {
                // A size of 0 would never move on, a large one reads past
                // the section: the rest of the section is lost.
                bad++;
                break;
            }
            // Moves on before the remaining tests, so that `continue` skips one hunk instead of
            // looping on it forever.
            h += k.size;
            const u32 preset = BE32(hp + offsetof(xCMhunk, preset));
            k.t0 = BEF(hp + offsetof(xCMhunk, t0));
            k.t1 = BEF(hp + offsetof(xCMhunk, t1));
            // Written as a negated comparison so that a time that is not a number fails too. It
            // also guarantees Place a divisor above zero.
            if (preset >= s.numPresets || !(k.t1 - k.t0 > k_EPSILON))
            {
                bad++;
                continue;
            }
            k.preset = s.presets + preset * k_XCM_PRESET_SIZE;
            if (BE16(r.base + k.preset + offsetof(xCMpreset, align)) >= CM_ALIGN_MAX)
            {
                bad++;
                continue;
            }
            visit(s, k);
        }
        // Goes by the section's own size, so a section whose hunks broke off early doesn't cost
        // the ones after it.
        off = s.end;
    }
    return bad;
}

// Where a visible hunk stands at `t`, or false when it is not visible.
bool Place(const Roll& r, const Section& s, const Hunk& k, f32 t, xCMplacement& p)
{
    // Both ends count as visible, so two hunks that meet at `t` both show. A `t` that is not a
    // number fails the test, and `p` is left unwritten on false.
    if (!(k.t0 <= t && t <= k.t1))
    {
        return false;
    }
    // Fraction of the hunk's life: t0 = 2, t1 = 6 and t = 3 give 0.25. With inY = 1 and outY = 0
    // the hunk then stands at y = 0.75.
    const f32 u = (t - k.t0) / (k.t1 - k.t0);
    p.section = s.index;
    p.hunk = k.offset;
    p.align = BE16(r.base + k.preset + offsetof(xCMpreset, align));
    p.y = s.inY + u * (s.outY - s.inY);
    const f32 fade = Fade(s, u);
    // Keeps the opacity in 0 .. 1, which the conversion to a byte in xCMcolor_scale relies on. A
    // value that is not a number fails both comparisons and becomes 0.
    p.fade = fade > 1.0f ? 1.0f : (fade > 0.0f ? fade : 0.0f);
    const u8* hp = r.base + k.offset;
    if (p.align == CM_ALIGN_TEXTURE)
    {
        // The caption is the hunk's inline data.
        p.text1 = nullptr;
        p.text1Size = 0;
        // The end passed is the hunk's own end, so a caption without a NUL can't run into the next
        // hunk. A hunk no larger than its record has no caption.
        p.text2 =
            k.size > k_XCM_HUNK_SIZE ? r.Text(k.offset + k_XCM_HUNK_SIZE, k.offset + k.size, p.text2Size) : nullptr;
        if (p.text2 == nullptr)
        {
            p.text2Size = 0;
        }
    }
    else
    {
        // These references count from the start of the roll, so the limit is the whole roll and
        // not the hunk.
        p.text1 = r.Text(BE32(hp + offsetof(xCMhunk, text1)), r.total, p.text1Size);
        p.text2 = r.Text(BE32(hp + offsetof(xCMhunk, text2)), r.total, p.text2Size);
    }
    return true;
}

struct TextRecord
{
    u32 font;
    xColor_tag color;
    f32 sizeX, sizeY;
    f32 w, h;
};

// Decodes a text box record to host order. The colour is four single bytes and needs no swapping.
TextRecord ReadText(const u8* p)
{
    TextRecord t;
    const u8* c = p + offsetof(xCMtextbox, color);
    t.font = BE32(p + offsetof(xCMtextbox, font));
    t.color = {c[0], c[1], c[2], c[3]};
    t.sizeX = BEF(p + offsetof(xCMtextbox, char_size[0]));
    t.sizeY = BEF(p + offsetof(xCMtextbox, char_size[1]));
    t.w = BEF(p + offsetof(xCMtextbox, box[0]));
    t.h = BEF(p + offsetof(xCMtextbox, box[1]));
    return t;
}

xColor_tag xCMcolor_scale(xColor_tag c, f32 fade)
{
    // Adding 0.5 rounds to the nearest step instead of cutting off: alpha 255 at fade 0.5 gives
    // 128. `fade` must lie in 0 .. 1 or the result leaves the byte's range.
    c.a = u8(f32(c.a) * fade + 0.5f);
    return c;
}

// One text column: the record's rectangle at (x, y) mapped into the
// destination, its font scaled with it.
void DrawColumn(const TextRecord& rec, f32 x, f32 y, u32 justify, const char* text, u32 size, f32 fade)
{
    if (text == nullptr || size == 0)
    {
        return;
    }
    // xCMrepair counts fonts that do not exist but leaves their numbers in the roll, so the column
    // has to be dropped here.
    if (rec.font >= xfont_active_count())
    {
        return;
    }
    const basic_rect<f32> rect = {x * destWidth + destX, y * destHeight + destY, rec.w * destWidth, rec.h * destHeight};
    const xColor_tag black = {0, 0, 0, 255};
    // Character sizes are stored for a 640 by 480 screen and become screen fractions here: a width
    // of 32 in a destination of width 0.5 gives 32 / 640 * 0.5 = 0.025.
    xfont font = xfont::create(rec.font, rec.sizeX / 640.0f * destWidth, rec.sizeY / 480.0f * destHeight, 0.0f,
                               xCMcolor_scale(rec.color, fade), screen_bounds, black, 2.0f, 2.0f);
    // The shadow takes over the faded alpha, so that it disappears together with the letters.
    font.shadowColor.a = font.color.a;
    xtextbox tb = xtextbox::create(font, rect, justify, 0.0f, 0.0f, 0.0f, 0.0f);
    tb.set_text(text, size);
    tb.render(true);
}

// The key includes the roll's address because xCMrender can be given a roll other than the running
// one, where the same offset may mean another picture.
RwTexture* FindTexture(const Roll& r, u32 preset)
{
    for (u32 i = 0; i < textureCount; i++)
    {
        if (textures[i].data == r.base && textures[i].preset == preset)
        {
            return textures[i].texture;
        }
    }
    // For a picture preset the first text box's place holds a texture record instead.
    const u32 id = BE32(r.base + preset + offsetof(xCMpreset, box) + offsetof(xCMtexture, assetID));
    RwTexture* tex = static_cast<RwTexture*>(xSTFindAssetOfType(id, k_TEXTURE_TYPE));
    // A failed lookup is not stored, so a texture that isn't found now is searched for again at
    // the next draw.
    if (tex != nullptr && textureCount < k_TEXTURE_SLOTS)
    {
        textures[textureCount++] = {r.base, preset, tex};
    }
    return tex;
}

void DrawHunk(const Roll& r, const Hunk& k, const xCMplacement& p)
{
    const u8* preset = r.base + k.preset;
    const f32 innerspace = BEF(preset + offsetof(xCMpreset, innerspace));
    const TextRecord first = ReadText(preset + offsetof(xCMpreset, box[0]));
    const TextRecord second = ReadText(preset + offsetof(xCMpreset, box[1]));

    // The blend modes are saved here and put back after the switch, so a case must leave by
    // `break` and not by `return`.
    RwUInt32 src = 0;
    RwUInt32 dst = 0;
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dst);
    RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)rwBLENDSRCALPHA);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)rwBLENDINVSRCALPHA);
    switch (p.align)
    {
    case CM_ALIGN_CENTER:
        // Equal margins on both sides: a box 0.6 wide starts at 0.2.
        DrawColumn(first, (1.0f - first.w) * 0.5f, p.y, 2, p.text1, p.text1Size, p.fade);
        break;
    case CM_ALIGN_LEFT:
    case CM_ALIGN_RIGHT:
    case CM_ALIGN_INNER:
    {
        // Centres both columns and the gap as one block: widths 0.4 and 0.3 with a gap of 0.1
        // leave 0.2, so the first starts at 0.1 and the second at 0.6.
        const f32 x = (1.0f - first.w - second.w - innerspace) * 0.5f;
        // LEFT gives both columns 0 and RIGHT gives both 1. INNER mixes them, 1 for the first and
        // 0 for the second, so that the texts meet at the gap.
        const u32 j1 = p.align == CM_ALIGN_LEFT ? 0 : 1;
        const u32 j2 = p.align == CM_ALIGN_RIGHT ? 1 : 0;
        DrawColumn(first, x, p.y, j1, p.text1, p.text1Size, p.fade);
        DrawColumn(second, x + first.w + innerspace, p.y, j2, p.text2, p.text2Size, p.fade);
        break;
    }
    case CM_ALIGN_TEXTURE:
    {
        if (RwTexture* tex = FindTexture(r, k.preset))
        {
            RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(tex));
        }
        const u8* picture = preset + offsetof(xCMpreset, box[0]);
        const f32 tx = BEF(picture + offsetof(xCMtexture, x));
        const f32 tw = BEF(picture + offsetof(xCMtexture, w));
        const f32 th = BEF(picture + offsetof(xCMtexture, h));
        // The quad wants pixels, unlike the text boxes, so the mapped fractions are multiplied by
        // the frame buffer's size. The vertical position comes from the roll's motion, not from
        // the texture record.
        const f32 x1 = (tx * destWidth + destX) * f32(FB_XRES);
        const f32 y1 = (p.y * destHeight + destY) * f32(FB_YRES);
        const f32 x2 = ((tx + tw) * destWidth + destX) * f32(FB_XRES);
        const f32 y2 = ((p.y + th) * destHeight + destY) * f32(FB_YRES);
        Im2DRenderQuadAlpha(x1, y1, x2, y2, p.fade, 0.0f, 1000000.0f, 0.0f);
        DrawColumn(second, (1.0f - second.w) * 0.5f, p.y, 2, p.text2, p.text2Size, p.fade);
        break;
    }
    default:
        break;
    }
    RwRenderStateSet(rwRENDERSTATESRCBLEND, (void*)(uintptr_t)src);
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, (void*)(uintptr_t)dst);
}

// Answers 0 while there is no current scene, which then counts as not being the menu.
u32 CurrentScene()
{
    const xScene* s = zSceneGetBase(zGlobalsGet().sceneCur);
    return s != nullptr ? s->sceneID : 0;
}

// The port whose stick steers the roll, -1 for none.
s32 SteeringPort()
{
    // Outside the menu scene the pad that opened the pause menu steers. In the menu scene, or when
    // no port is known, the first active pad takes over.
    s32 port = CurrentScene() != k_MENU_SCENE ? zUIGetPadPortInitiatedPause() : -1;
    if (port < 0)
    {
        s32 idx = 0;
        if (xTRCPadFindFirst(idx, TRC_PadActive))
        {
            port = xTRCPadGetPadPort(idx);
        }
    }
    return port;
}

#ifdef X_DEBUG
void xCMdump_header(const u8* p)
{
    OSReport("header magic: 0x%08X\n", BE32(p + offsetof(xCMheader, magic)));
    OSReport("header version: %u\n", BE32(p + offsetof(xCMheader, version)));
    OSReport("header crdID: 0x%08X\n", BE32(p + offsetof(xCMheader, crdID)));
    OSReport("header state: 0x%X\n", BE32(p + offsetof(xCMheader, state)));
    OSReport("header total_time: %f\n", BEF(p + offsetof(xCMheader, total_time)));
    OSReport("header total_size: %u\n", BE32(p + offsetof(xCMheader, total_size)));
}

void xCMdump_credits(const u8* c)
{
    OSReport("credits credits_size: %u\n", BE32(c + offsetof(xCMcredits, credits_size)));
    OSReport("credits len: %f\n", BEF(c + offsetof(xCMcredits, len)));
    OSReport("credits flags: 0x%X\n", BE32(c + offsetof(xCMcredits, flags)));
    OSReport("credits in: %f %f\n", BEF(c + offsetof(xCMcredits, in[0])), BEF(c + offsetof(xCMcredits, in[1])));
    OSReport("credits out: %f %f\n", BEF(c + offsetof(xCMcredits, out[0])), BEF(c + offsetof(xCMcredits, out[1])));
    OSReport("credits scroll_rate: %f\n", BEF(c + offsetof(xCMcredits, scroll_rate)));
    OSReport("credits lifetime: %f\n", BEF(c + offsetof(xCMcredits, lifetime)));
    OSReport("credits fin: %f %f\n", BEF(c + offsetof(xCMcredits, fin[0])), BEF(c + offsetof(xCMcredits, fin[1])));
    OSReport("credits fout: %f %f\n", BEF(c + offsetof(xCMcredits, fout[0])), BEF(c + offsetof(xCMcredits, fout[1])));
    OSReport("credits num_presets: %u\n", BE32(c + offsetof(xCMcredits, num_presets)));
}

const char* AlignName(u32 a)
{
    // Indexed by the alignment's value: an alignment added without a name here would leave a null
    // pointer for the `%s` in xCMdump_preset.
    static const char* const names[CM_ALIGN_MAX] = {"CM_ALIGN_CENTER", "CM_ALIGN_LEFT", "CM_ALIGN_RIGHT",
                                                    "CM_ALIGN_INNER", "CM_ALIGN_TEXTURE"};
    return a < CM_ALIGN_MAX ? names[a] : "?";
}

void xCMdump_textbox(const u8* p)
{
    const u8* c = p + offsetof(xCMtextbox, color);
    OSReport("textbox font: %u\n", BE32(p + offsetof(xCMtextbox, font)));
    OSReport("textbox color: %u %u %u %u\n", c[0], c[1], c[2], c[3]);
    OSReport("textbox char_size: %f %f\n", BEF(p + offsetof(xCMtextbox, char_size[0])),
             BEF(p + offsetof(xCMtextbox, char_size[1])));
    OSReport("textbox char_spacing: %f %f\n", BEF(p + offsetof(xCMtextbox, char_spacing[0])),
             BEF(p + offsetof(xCMtextbox, char_spacing[1])));
    OSReport("textbox box: %f %f\n", BEF(p + offsetof(xCMtextbox, box[0])), BEF(p + offsetof(xCMtextbox, box[1])));
}

void xCMdump_texture(const u8* p)
{
    const u8* c = p + offsetof(xCMtexture, color);
    OSReport("tex assetID: 0x%08X\n", BE32(p + offsetof(xCMtexture, assetID)));
    OSReport("tex color: %u %u %u %u\n", c[0], c[1], c[2], c[3]);
    OSReport("tex x y w h: %f %f %f %f\n", BEF(p + offsetof(xCMtexture, x)), BEF(p + offsetof(xCMtexture, y)),
             BEF(p + offsetof(xCMtexture, w)), BEF(p + offsetof(xCMtexture, h)));
}

void xCMdump_preset(const u8* p)
{
    const u16 align = BE16(p + offsetof(xCMpreset, align));
    OSReport("preset num: %u\n", BE16(p + offsetof(xCMpreset, num)));
    OSReport("preset align: %s\n", AlignName(align));
    OSReport("preset delay: %f\n", BEF(p + offsetof(xCMpreset, delay)));
    OSReport("preset innerspace: %f\n", BEF(p + offsetof(xCMpreset, innerspace)));
    if (align == CM_ALIGN_TEXTURE)
    {
        xCMdump_texture(p + offsetof(xCMpreset, box[0]));
    }
    else
    {
        xCMdump_textbox(p + offsetof(xCMpreset, box[0]));
    }
    xCMdump_textbox(p + offsetof(xCMpreset, box[1]));
}

void xCMdump_hunk(const u8* hp)
{
    OSReport("hunk hunk_size: %u\n", BE32(hp + offsetof(xCMhunk, hunk_size)));
    OSReport("hunk preset: %u\n", BE32(hp + offsetof(xCMhunk, preset)));
    OSReport("hunk t0: %f\n", BEF(hp + offsetof(xCMhunk, t0)));
    OSReport("hunk t1: %f\n", BEF(hp + offsetof(xCMhunk, t1)));
    OSReport("hunk text1: %u\n", BE32(hp + offsetof(xCMhunk, text1)));
    OSReport("hunk text2: %u\n", BE32(hp + offsetof(xCMhunk, text2)));
}

// The header, then each section with its presets before its first hunk
// that can be drawn, and those hunks.
void Dump(const Roll& r)
{
    xCMdump_header(r.base);
    // No section has this index, so the first hunk visited prints its section.
    u32 lastSection = ~0u;
    Walk(r, [&](const Section& s, const Hunk& k) {
        if (s.index != lastSection)
        {
            lastSection = s.index;
            xCMdump_credits(r.base + s.offset);
            for (u32 i = 0; i < s.numPresets; i++)
            {
                xCMdump_preset(r.base + s.presets + i * k_XCM_PRESET_SIZE);
            }
        }
        xCMdump_hunk(r.base + k.offset);
    });
}
#endif
} // namespace

// Each byte is mixed with the repeating key and with the plain byte before it. The plain value has
// to be saved before it is overwritten, because the next step needs it.
void xCMscramble(u8* bytes, u32 size)
{
    u8 prev = 0;
    for (u32 i = 0; i < size; i++)
    {
        const u8 plain = bytes[i];
        bytes[i] = u8(plain ^ xCMkey[i % k_XCM_KEY_SIZE] ^ prev);
        prev = plain;
    }
}

// Undoes xCMscramble by carrying along the plain byte just recovered. It must therefore start at
// the same byte as the scrambling and run once: a second run garbles the data again, which is what
// the state flag prevents.
void xCMunscramble(u8* bytes, u32 size)
{
    u8 prev = 0;
    for (u32 i = 0; i < size; i++)
    {
        prev = u8(bytes[i] ^ xCMkey[i % k_XCM_KEY_SIZE] ^ prev);
        bytes[i] = prev;
    }
}

// Answers null for a usable header, otherwise a constant text with the reason. The body isn't
// looked at; its sizes are left to Walk.
const char* xCMcheck(const void* data, u32 size)
{
    if (data == nullptr)
    {
        return "no credits asset";
    }
    const u8* p = static_cast<const u8*>(data);
    if (size < k_XCM_HEADER_SIZE)
    {
        return "credits asset shorter than its header";
    }
    if (BE32(p) != k_XCM_MAGIC)
    {
        return "credits asset has a wrong magic";
    }
    const u32 total = BE32(p + 20);
    // A total below `size` is accepted: the bytes behind it are then ignored, since Roll works
    // with the total.
    if (total < k_XCM_HEADER_SIZE || total > size)
    {
        return "credits asset's total size is outside the asset";
    }
    return nullptr;
}

void xCMstart(xCreditsData* data, u32 size, f32, xBase* owner)
{
    // Returns without touching a roll that is already running.
    if (data == nullptr)
    {
        return;
    }
    if (const char* why = xCMcheck(data, size))
    {
        // A roll shorter than an asset id has no name to read.
        const char* name = size >= sizeof(u32) ? xSTAssetName(static_cast<void*>(data)) : nullptr;
        OSReport("xCMstart: credits '%s': %s (%u bytes): not started\n", name ? name : "", why, size);
        return;
    }
    Roll r;
    r.Open(data, size);
    // Must come before the first Walk, whose sizes would otherwise be read from scrambled bytes.
    // The header itself is stored plain. Clearing the flag in the asset keeps a later start of the
    // same roll from unscrambling it twice.
    if (r.State() & k_XCM_STATE_SCRAMBLED)
    {
        xCMunscramble(r.base + k_XCM_HEADER_SIZE, r.total - k_XCM_HEADER_SIZE);
        r.SetState(r.State() & ~k_XCM_STATE_SCRAMBLED);
    }
    const char* name = xSTAssetName(static_cast<void*>(data));
    name = name ? name : "";
    if (const u32 bad = Walk(r, [](const Section&, const Hunk&) {}))
    {
        OSReport("xCMstart: the credits '%s' skip %u bad sections and hunks\n", name, bad);
    }
    // Done before the roll becomes current, so that updating and drawing meet repaired numbers.
    const xCMdamage d = xCMrepair(data, size);
    if (d.numbers + d.texts + d.fonts + d.flags != 0)
    {
        OSReport("xCMstart: credits '%s' are damaged: %u numbers that are not numbers (drawn as 0), %u texts outside "
                 "the roll and %u fonts that do not exist (not drawn), %u unknown state flags (cleared)\n",
                 name, d.numbers, d.texts, d.fonts, d.flags);
    }
    // A roll still running is simply replaced, and its owner gets no end event.
    credits_data = data;
    credits_size = size;
    credits_time = 0.0f;
    credits_parentID = owner != nullptr ? owner->id : 0;
    textureCount = 0;
}

void xCMstop()
{
    if (credits_data == nullptr)
    {
        return;
    }
    // The state is reset before the event goes out, so a handler sees no running roll, and one
    // that starts a new roll doesn't have it wiped afterwards.
    credits_data = nullptr;
    credits_size = 0;
    credits_time = k_XCM_IDLE_TIME;
    textureCount = 0;
    if (credits_parentID != 0)
    {
        // The menu scene has its own event. Elsewhere the owner hears of the end unless the game
        // is in pause mode, where nothing is sent.
        if (CurrentScene() == k_MENU_SCENE)
        {
            zEntEvent(credits_parentID, eEventCreditsEndedBackToMainMenu);
        }
        else if (zGameModeGet() != eGameMode_Pause)
        {
            zEntEvent(credits_parentID, eEventCreditsEnded);
        }
    }
}

// Drops the roll without an event, unlike xCMstop, and forgets the owner as well.
void xCMsceneExit()
{
    credits_data = nullptr;
    credits_size = 0;
    credits_time = k_XCM_IDLE_TIME;
    credits_parentID = 0;
    textureCount = 0;
}

void xCMsetDest(f32 x, f32 y, f32 width, f32 height)
{
    destX = x;
    destY = y;
    destWidth = width;
    destHeight = height;
}

void xCMgetDest(f32& x, f32& y, f32& width, f32& height)
{
    x = destX;
    y = destY;
    width = destWidth;
    height = destHeight;
}

bool xCMisRunning()
{
    return credits_data != nullptr;
}

f32 xCMtime()
{
    return credits_time;
}

// Maps the stick to a speed with two slopes that meet at 1: -128 gives 0, -64 gives 0.5, 0 gives
// 1, 64 gives 2 and 127 just under 3. The result is never negative, so the roll can't run
// backwards.
f32 xCMspeedFactor(s32 s)
{
    s = s < -128 ? -128 : (s > 127 ? 127 : s);
    return s < 0 ? f32(s + 128) / 128.0f : 1.0f + 2.0f * f32(s) / 128.0f;
}

void xCMupdate(f32 dt)
{
    if (credits_data == nullptr)
    {
        return;
    }
    s32 idx = 0;
    // While a pad is missing during gameplay the clock stands still, but the roll stays current
    // and can still be drawn.
    if (xTRCPadFindFirstPadState(idx, TRC_PadStateMissingDuringGameplay))
    {
        return;
    }
    const s32 port = SteeringPort();
    xASSERTMSG(port < k_XPAD_MAX, "port >= 0 && port < k_XPAD_MAX");
    // Without a controller the roll runs at its own pace. The pad's
    // vertical value grows downwards to 127, its full travel; the roll's
    // grows upwards and stops at -128.
    f32 factor = 1.0f;
    if (port >= 0 && port < k_XPAD_MAX)
    {
        const s32 down = mPad[port].analog1.y;
        // Plain negation would turn full travel into -127, and the roll would creep on at 1/128 of
        // its speed; passing -128 stops it. At the other end, -128 becomes 128 and is clamped to
        // 127.
        factor = xCMspeedFactor(down >= 127 ? -128 : -down);
    }
    credits_time += dt * dtscale * factor;
    Roll r;
    // The header is checked again at each update. A total time that xCMrepair set to 0 ends the
    // roll at its first update.
    if (!r.Open(credits_data, credits_size) || credits_time >= r.TotalTime())
    {
        xCMstop();
    }
}

// Draws the given roll at the given time, whether or not it is the running one. The answer tells
// whether `t` lies within the roll, not whether anything was drawn.
bool xCMrender(f32 t, xCreditsData* data, u32 size)
{
    Roll r;
    if (!r.Open(data, size))
    {
        return false;
    }
#ifdef X_DEBUG
    OSReport("credits time %6.2f\n", t);
    if (dumpit)
    {
        Dump(r);
        dumpit = false;
    }
#endif
    if (r.State() & k_XCM_STATE_SCRAMBLED)
    {
        // Drawn only once started: scrambled bytes are no roll.
        return false;
    }
    // Text references stay offsets: they are resolved at each use.
    if (r.State() & k_XCM_STATE_OFFSETS)
    {
        r.SetState(r.State() & ~k_XCM_STATE_OFFSETS);
    }
    Walk(r, [&](const Section& s, const Hunk& k) {
        xCMplacement p;
        if (Place(r, s, k, t, p))
        {
            DrawHunk(r, k, p);
        }
    });
    return 0.0f <= t && t <= r.TotalTime();
}

void xCMrender()
{
    if (credits_data != nullptr)
    {
        xCMrender(credits_time, credits_data, credits_size);
    }
}

// Answers the number of visible hunks even beyond `max`: with 5 visible and room for 3, it fills 3
// and returns 5. A null `out` just counts. The texts in the placements point into `data` and live
// no longer than it.
u32 xCMvisible(f32 t, const xCreditsData* data, u32 size, xCMplacement* out, u32 max)
{
    Roll r;
    if (!r.Open(data, size) || (r.State() & k_XCM_STATE_SCRAMBLED))
    {
        return 0;
    }
    u32 n = 0;
    Walk(r, [&](const Section& s, const Hunk& k) {
        xCMplacement p;
        if (Place(r, s, k, t, p))
        {
            if (n < max && out != nullptr)
            {
                out[n] = p;
            }
            n++;
        }
    });
    return n;
}

namespace
{
// A float of the roll that is not a number is made 0; true when it was.
bool ZeroIfNotNumber(u8* p)
{
    // Infinities are replaced as well. Four zero bytes read as 0.0 in either byte order, so
    // nothing needs swapping.
    if (std::isfinite(BEF(p)))
    {
        return false;
    }
    std::memset(p, 0, 4);
    return true;
}

// Offset 0 stands for no text and isn't damage. The limit matches the one Place passes to
// Roll::Text, so what is counted here is what won't be drawn.
bool TextOutside(const Roll& r, u32 offset)
{
    return offset != 0 && offset >= r.total;
}
} // namespace

xCMdamage xCMrepair(xCreditsData* data, u32 size)
{
    xCMdamage d;
    Roll r;
    // A scrambled roll is left alone with nothing counted, as writing zeros into its body would
    // spoil the later unscrambling.
    if (!r.Open(data, size) || (r.State() & k_XCM_STATE_SCRAMBLED))
    {
        return d;
    }
    d.numbers += ZeroIfNotNumber(r.base + offsetof(xCMheader, total_time));
    if (r.State() & ~(k_XCM_STATE_OFFSETS | k_XCM_STATE_SCRAMBLED))
    {
        d.flags++;
        r.SetState(r.State() & (k_XCM_STATE_OFFSETS | k_XCM_STATE_SCRAMBLED));
    }
    u32 lastSection = ~0u;
    Walk(r, [&](const Section& s, const Hunk& k) {
        // Sections are repaired at their first drawable hunk, so those without one stay untouched.
        // A preset shared by several hunks is checked for each of them: its numbers count once,
        // being zeroed by then, but a bad font counts every time.
        if (s.index != lastSection)
        {
            lastSection = s.index;
            // in, out, fin and fout: the section's numbers playback reads.
            for (u32 at : {offsetof(xCMcredits, in[0]), offsetof(xCMcredits, in[1]), offsetof(xCMcredits, out[0]),
                           offsetof(xCMcredits, out[1]), offsetof(xCMcredits, fin[0]), offsetof(xCMcredits, fin[1]),
                           offsetof(xCMcredits, fout[0]), offsetof(xCMcredits, fout[1])})
            {
                d.numbers += ZeroIfNotNumber(r.base + s.offset + at);
            }
        }
        u8* preset = r.base + k.preset;
        const u16 align = BE16(preset + offsetof(xCMpreset, align));
        d.numbers += ZeroIfNotNumber(preset + offsetof(xCMpreset, innerspace));
        // The text box records a hunk of this alignment draws with, or the
        // texture record and the caption's box.
        const bool texture = align == CM_ALIGN_TEXTURE;
        const bool two = align != CM_ALIGN_CENTER;
        for (u32 box = 0; box < 2; box++)
        {
            // The `box` inside offsetof is the preset's member, while the factor is the loop
            // variable: 0 gives the first record, 1 the one behind it.
            u8* rec = preset + offsetof(xCMpreset, box) + sizeof(xCMtextbox) * box;
            if (box == 1 && !two)
            {
                break;
            }
            if (texture && box == 0)
            {
                // The record's y isn't checked because drawing takes the height from the section's
                // motion.
                for (u32 at : {offsetof(xCMtexture, x), offsetof(xCMtexture, w), offsetof(xCMtexture, h)})
                {
                    d.numbers += ZeroIfNotNumber(rec + at);
                }
                continue;
            }
            for (u32 at : {offsetof(xCMtextbox, char_size[0]), offsetof(xCMtextbox, char_size[1]),
                           offsetof(xCMtextbox, box[0]), offsetof(xCMtextbox, box[1])})
            {
                d.numbers += ZeroIfNotNumber(rec + at);
            }
            // Counted but not changed; DrawColumn does the skipping.
            if (BE32(rec + offsetof(xCMtextbox, font)) >= xfont_default_count())
            {
                d.fonts++;
            }
        }
        const u8* hp = r.base + k.offset;
        // A picture's caption is inline data, so its text references aren't used. For a centred
        // hunk the second reference is ignored, as DrawHunk draws just the first text.
        if (!texture)
        {
            d.texts += TextOutside(r, BE32(hp + offsetof(xCMhunk, text1))) +
                       (two && TextOutside(r, BE32(hp + offsetof(xCMhunk, text2))));
        }
    });
    return d;
}

// Also answers 0 when the header fails, so xCMcheck is needed to tell that from a roll without bad
// parts. The sizes are read as they stand, which calls for an unscrambled roll.
u32 xCMbadCount(const xCreditsData* data, u32 size)
{
    Roll r;
    return r.Open(data, size) ? Walk(r, [](const Section&, const Hunk&) {}) : 0;
}

#ifdef X_DEBUG
// Asks for one dump: the next xCMrender that can open its roll prints it and clears the request.
void xCMdumpNext()
{
    dumpit = true;
}
#endif
