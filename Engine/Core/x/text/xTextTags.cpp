// Markup tags: the tag syntax, the global tag table with its built-in rows,
// the reader of multi-argument tags and the built-in tags themselves.

#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xBase.h"
#include "xDebug.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xRenderState.h"
#include "xText.h"
#include "xTextTagsLocal.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The table buffer has two halves of this many rows. One half is live while register_tags merges
// into the other, so a merge that does not fit leaves the live table untouched.
constexpr u32 HALF = 128;
xtextbox::tag_type format_tags_buffer[2 * HALF];
// Start of the live half. Rows handed out by find_format_tag, and kept in a jot's tag field, point
// into it; after a switch the old half stays readable until the next merge writes over it.
xtextbox::tag_type* format_tags = format_tags_buffer;
u32 format_tags_size = 0;

constexpr u32 MAX_ENTRIES = 16;
constexpr u32 MAX_ARGS = 32;
// Shared result storage of read_tag: every call starts again at the first slot, so a returned list
// is valid only until the next call. A tag callback must finish with its list before anything else
// reads a tag.
xtextbox::tag_entry sEntries[MAX_ENTRIES];
substr sArgs[MAX_ARGS];

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Narrows the range from both ends without copying, so the result points into the caller's text
// and lives no longer than it. A blank range gives size zero.
substr Trim(const char* b, const char* e)
{
    while (b < e && IsWhite(*b))
    {
        b++;
    }
    while (e > b && IsWhite(e[-1]))
    {
        e--;
    }
    return substr{b, (u32)(e - b)};
}

bool Is(const substr& s, const char* word)
{
    const size_t n = std::strlen(word);
    // The sizes must agree before the bytes are compared, so "font" does not match "font_width".
    return s.size == n && xMemicmp(s.text, word, n) == 0;
}

// The value as a NUL-terminated number text.
f32 ParseNumber(const substr& v)
{
    char buf[64];
    // A substr has no terminator of its own; the bytes after it are the rest of the tag. Hence the
    // copy, cut to 63 characters to leave room for the NUL.
    const u32 n = v.size < sizeof(buf) - 1 ? v.size : (u32)sizeof(buf) - 1;
    std::memcpy(buf, v.text, n);
    buf[n] = 0;
    return xStrParseFloat(buf);
}

// ---- the tag syntax

bool parse_split_tag(const char* text, u32 size, xtextbox::split_tag& ti)
{
    // Cuts "{w = 0.5}" into name "w", action "=", value "0.5" and the whole tag including both
    // braces. The parts point into the source text, and on false some of them may not have been
    // set.
    const char* end = text + size;
    if (size == 0 || *text != '{')
    {
        return false;
    }
    const char* p = text + 1;
    while (p < end && *p && IsWhite(*p))
    {
        p++;
    }
    const char* name = p;
    // The test of *p must come before strchr, which would also find the terminating NUL in its
    // list of characters.
    while (p < end && *p && !std::strchr(" \t\n{}=*+:;,", *p))
    {
        p++;
    }
    ti.name = substr{name, (u32)(p - name)};
    while (p < end && *p && IsWhite(*p))
    {
        p++;
    }
    // A second opening brace or the end of the text before any closing brace means this is no tag.
    // The caller then draws the first brace as an ordinary character.
    if (p >= end || *p == 0 || *p == '{')
    {
        return false;
    }
    // A tag without an action, such as {n}, succeeds with an empty action and value. Both still
    // point at the closing brace, so their text pointers are never null.
    if (*p == '}')
    {
        ti.action = substr{p, 0};
        ti.value = substr{p, 0};
        ti.tag = substr{text, (u32)(p + 1 - text)};
        return true;
    }
    // Whatever character follows the name is taken as the action, unchecked: "{a b}" gives action
    // "b" and an empty value. Each tag callback therefore has to test for the actions it accepts.
    ti.action = substr{p, 1};
    p++;
    const char* v = p;
    // The value runs to the first closing brace, commas and semicolons included. Tags with several
    // arguments are cut up again from ti.tag by read_tag.
    while (p < end && *p && *p != '}')
    {
        p++;
    }
    if (p >= end || *p != '}')
    {
        return false;
    }
    ti.value = Trim(v, p);
    ti.tag = substr{text, (u32)(p + 1 - text)};
    return true;
}

// Gives 0 for a tag without an action, which matches none of the operators that callbacks compare
// with.
char Action(const xtextbox::split_tag& ti)
{
    return ti.action.size == 1 ? ti.action.text[0] : 0;
}

// ---- value storage in the jot's context pointer

template <class T>
void Store(xtextbox::jot& j, T v)
{
    // The value is kept in the bits of the context pointer itself, so small values need no buffer.
    // Such a pointer must never be followed, and the size of zero goes with that.
    static_assert(sizeof(T) <= sizeof(uintptr_t));
    uintptr_t bits = 0;
    std::memcpy(&bits, &v, sizeof(v));
    j.context = reinterpret_cast<const void*>(bits);
    j.context_size = 0;
}

// Must be used with the same type that Store was given, since nothing in the jot records it. The
// parse functions ensure this by setting the callback that belongs to the value they stored.
template <class T>
T Load(const xtextbox::jot& j)
{
    const uintptr_t bits = reinterpret_cast<uintptr_t>(j.context);
    T v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

// ---- numeric fields

enum Field
{
    F_A,
    F_R,
    F_G,
    F_B,
    F_SA,
    F_SR,
    F_SG,
    F_SB,
    F_W,
    F_H,
    F_XS,
    F_YS,
    F_LI,
    F_RI,
    F_TS,
    F_COUNT
};

// A field is either a colour byte, found here, or a float, found by Number. Null means "ask
// Number", so a new field must be added to exactly one of the two switches.
u8* Channel(xtextbox& tb, int f)
{
    switch (f)
    {
    case F_A:
        return &tb.font.color.a;
    case F_R:
        return &tb.font.color.r;
    case F_G:
        return &tb.font.color.g;
    case F_B:
        return &tb.font.color.b;
    case F_SA:
        return &tb.font.shadowColor.a;
    case F_SR:
        return &tb.font.shadowColor.r;
    case F_SG:
        return &tb.font.shadowColor.g;
    case F_SB:
        return &tb.font.shadowColor.b;
    default:
        return nullptr;
    }
}

f32* Number(xtextbox& tb, int f)
{
    switch (f)
    {
    case F_W:
        return &tb.font.width;
    case F_H:
        return &tb.font.height;
    case F_XS:
        return &tb.font.space;
    case F_YS:
        return &tb.line_space;
    case F_LI:
        return &tb.left_indent;
    case F_RI:
        return &tb.right_indent;
    case F_TS:
        return &tb.tab_stop;
    default:
        return nullptr;
    }
}

// Colour bytes are given as 0 to 1, the scale tags are written in, so 51 reads as 0.2. The
// const_cast only lets the lookups be shared; nothing is written through it.
f32 Current(const xtextbox& tb, int f)
{
    xtextbox& t = const_cast<xtextbox&>(tb);
    if (u8* c = Channel(t, f))
    {
        return (f32)*c / 255.0f;
    }
    return *Number(t, f);
}

template <int F>
void num_apply(const xtextbox::jot& j, xtextbox& tb, const xtextbox&)
{
    // The stored value is already the final one, so applying it twice does no harm. parse_num has
    // limited it to 0 to 1 for colour bytes, which keeps the rounding in range: 0.5 becomes 128.
    const f32 v = Load<f32>(j);
    if (u8* c = Channel(tb, F))
    {
        *c = (u8)(255.0f * v + 0.5f);
    }
    else
    {
        *Number(tb, F) = v;
    }
}

// Goes back to the value in the caller's box, not to the one before the latest tag. After
// {w=0.1}{w=0.2}, a reset of w skips 0.1 as well.
template <int F>
void num_restore(const xtextbox::jot&, xtextbox& tb, const xtextbox& caller)
{
    if (u8* c = Channel(tb, F))
    {
        *c = *Channel(const_cast<xtextbox&>(caller), F);
    }
    else
    {
        *Number(tb, F) = *Number(const_cast<xtextbox&>(caller), F);
    }
}

// Fields that matter only while lines are being formed. Their callbacks get no render_update, so
// replaying the jots leaves these fields alone.
constexpr bool LayoutOnly(int f)
{
    return f == F_YS || f == F_LI || f == F_RI || f == F_TS;
}

// One static callback exists for each field, so the address put into a jot stays valid for as long
// as a layout is cached.
template <int F>
const xtextbox::callback* NumCallback()
{
    static const xtextbox::callback cb = {nullptr, num_apply<F>, LayoutOnly(F) ? nullptr : num_apply<F>};
    return &cb;
}

template <int F>
const xtextbox::callback* NumResetCallback()
{
    static const xtextbox::callback cb = {nullptr, num_restore<F>, LayoutOnly(F) ? nullptr : num_restore<F>};
    return &cb;
}

template <int F>
void parse_num(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag& ti)
{
    const char op = Action(ti);
    // Leaving without a callback makes the tag a piece of invisible markup with no effect. The
    // same holds for the other early returns of the parse functions.
    if (ti.value.size == 0 || (op != '=' && op != '*' && op != '+'))
    {
        return;
    }
    f32 v = ParseNumber(ti.value);
    // The first box argument is the working box, with the tags before this one already applied, so
    // relative tags build on each other: at width 0.04, {w*2} gives 0.08 and a second one 0.16.
    const f32 cur = Current(ctb, F);
    if (op == '*')
    {
        v *= cur;
    }
    else if (op == '+')
    {
        v += cur;
    }
    // Spacing and indents may be negative, down to -1; all other fields start at 0. The upper
    // limit is 1 for each field: at an alpha of 204, {a+0.5} comes to 1.3 and is cut to 1.
    const f32 lo = (F == F_XS || F == F_YS || F == F_LI || F == F_RI) ? -1.0f : 0.0f;
    v = v < lo ? lo : v > 1.0f ? 1.0f : v;
    // Both comparisons of the clamp are false for a value that is not a number, so it would come
    // through unchanged. It is caught here, before it can reach the box.
    if (!(v == v))
    {
        return;
    }
    Store(j, v);
    j.cb = NumCallback<F>();
}

// Nothing is stored, because num_restore reads the value from the caller's box when the jot is
// replayed.
template <int F>
void reset_num(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = NumResetCallback<F>();
}

// ---- colour, font, wrapping, justification

void color_apply(const xtextbox::jot& j, xtextbox& tb, const xtextbox&)
{
    // Alpha is left alone, so a colour tag keeps the opacity set by an earlier {a=...}.
    const xColor_tag c = Load<xColor_tag>(j);
    tb.font.color.r = c.r;
    tb.font.color.g = c.g;
    tb.font.color.b = c.b;
}

// Unlike color_apply this copies the whole colour, so {~:c} also brings back the caller's alpha.
void color_restore(const xtextbox::jot&, xtextbox& tb, const xtextbox& caller)
{
    tb.font.color = caller.font.color;
}

const xtextbox::callback color_cb = {nullptr, color_apply, color_apply};
const xtextbox::callback color_reset_cb = {nullptr, color_restore, color_restore};

void parse_tag_color(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag& ti)
{
    const char op = Action(ti);
    size_t digits = 0;
    const u32 v = atox(ti.value, digits);
    // The value needs at least six hexadecimal digits, red first: "FF8000" gives 255, 128 and 0.
    // Shorter values are ignored, not padded.
    if (digits < 6 || (op != '=' && op != '*' && op != '+'))
    {
        return;
    }
    xColor_tag c = ctb.font.color;
    u8* ch[3] = {&c.r, &c.g, &c.b};
    const u32 in[3] = {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
    for (int i = 0; i < 3; i++)
    {
        const u32 cur = *ch[i];
        // Addition stops at 255 and multiplication treats 255 as one: a channel of 200 becomes 255
        // with +100 and 100 with *128.
        const u32 out = op == '=' ? in[i] : op == '+' ? std::min<u32>(255, cur + in[i]) : cur * in[i] / 255;
        *ch[i] = (u8)out;
    }
    // What is stored is the finished colour, not the operator and its operand, so layout and
    // rendering arrive at the same result when each replays the jot.
    Store(j, c);
    j.cb = &color_cb;
}

void reset_tag_color(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = &color_reset_cb;
}

void font_apply(const xtextbox::jot& j, xtextbox& tb, const xtextbox&)
{
    tb.font.id = Load<u32>(j);
}

void font_restore(const xtextbox::jot&, xtextbox& tb, const xtextbox& caller)
{
    tb.font.id = caller.font.id;
}

const xtextbox::callback font_cb = {nullptr, font_apply, font_apply};
const xtextbox::callback font_reset_cb = {nullptr, font_restore, font_restore};

void parse_tag_font(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    // Only plain assignment of a decimal index is accepted. The limit of three digits keeps the
    // sum below 1000, so it cannot overflow.
    if (Action(ti) != '=' || ti.value.size == 0 || ti.value.size > 3)
    {
        return;
    }
    u32 n = 0;
    for (u32 i = 0; i < ti.value.size; i++)
    {
        if (ti.value.text[i] < '0' || ti.value.text[i] > '9')
        {
            return;
        }
        n = n * 10 + (u32)(ti.value.text[i] - '0');
    }
    // Checked while parsing because font_apply hands the index to the box without another test.
    if (n >= xfont_active_count())
    {
        return;
    }
    Store(j, n);
    j.cb = &font_cb;
}

void reset_tag_font(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = &font_reset_cb;
}

// Replaces only the bits of the mask. With mask 0x30 and flags 0x21, {wrap=char} stores 0x10 and
// gives 0x11, so the justification in the low bits survives.
template <u32 MASK>
void bits_apply(const xtextbox::jot& j, xtextbox& tb, const xtextbox&)
{
    tb.flags = (tb.flags & ~MASK) | (Load<u32>(j) & MASK);
}

template <u32 MASK>
void bits_restore(const xtextbox::jot&, xtextbox& tb, const xtextbox& caller)
{
    tb.flags = (tb.flags & ~MASK) | (caller.flags & MASK);
}

// Wrapping changes how lines are broken and acts during layout only; the justification bits act
// during rendering only. The masks must cover every value in the keyword tables below, or
// bits_apply would drop part of it.
const xtextbox::callback wrap_cb = {nullptr, bits_apply<0x30>, nullptr};
const xtextbox::callback wrap_reset_cb = {nullptr, bits_restore<0x30>, nullptr};
const xtextbox::callback xj_cb = {nullptr, nullptr, bits_apply<0x03>};
const xtextbox::callback xj_reset_cb = {nullptr, nullptr, bits_restore<0x03>};
const xtextbox::callback yj_cb = {nullptr, nullptr, bits_apply<0x0C>};
const xtextbox::callback yj_reset_cb = {nullptr, nullptr, bits_restore<0x0C>};

struct Keyword
{
    const char* word;
    u32 bits;
};

void parse_keyword(xtextbox::jot& j, const xtextbox::split_tag& ti, const Keyword* words, u32 n,
                   const xtextbox::callback* cb)
{
    if (Action(ti) != '=')
    {
        return;
    }
    // A word that is not in the table leaves the jot without a callback, so {xj=middle} changes
    // nothing.
    for (u32 i = 0; i < n; i++)
    {
        if (Is(ti.value, words[i].word))
        {
            Store(j, words[i].bits);
            j.cb = cb;
            return;
        }
    }
}

void parse_tag_wrap(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    static const Keyword w[] = {{"word", 0}, {"char", 0x10}, {"none", 0x20}};
    parse_keyword(j, ti, w, 3, &wrap_cb);
}

void parse_tag_xjustify(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    static const Keyword w[] = {{"left", 0}, {"center", 2}, {"right", 1}};
    parse_keyword(j, ti, w, 3, &xj_cb);
}

void parse_tag_yjustify(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    static const Keyword w[] = {{"top", 0}, {"center", 8}, {"bottom", 4}};
    parse_keyword(j, ti, w, 3, &yj_cb);
}

void reset_tag_wrap(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = &wrap_reset_cb;
}

void reset_tag_xjustify(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = &xj_reset_cb;
}

void reset_tag_yjustify(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = &yj_reset_cb;
}

// Copies the entire box, not just the fields that tags can change. Only {~:all} reaches this; the
// table row for "all" has no parse function, so {all} alone does nothing.
void all_restore(const xtextbox::jot&, xtextbox& tb, const xtextbox& caller)
{
    tb = caller;
}

const xtextbox::callback all_reset_cb = {nullptr, all_restore, all_restore};

void reset_tag_all(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.cb = &all_reset_cb;
}

// ---- breaks and literal characters

void parse_tag_open_curly(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag& ti)
{
    // Clears the ethereal and invisible marks that every tag jot starts with, since this one is
    // drawn. The empty name in "{}" leads here: both bytes are consumed, but the jot covers only
    // the first and shows one brace.
    j.reset_flags();
    j.s = substr{ti.tag.text, 1};
    j.flag.merge = 1;
    j.bounds = ctb.font.bounds('{');
    j.cb = ctb.cb ? ctb.cb : &xtextbox::text_cb;
    j.context = nullptr;
    j.context_size = 0;
}

void parse_tag_newline(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag&)
{
    // The jot stays invisible but is no longer ethereal. It keeps the height the font reports for
    // a line feed and gives up the width.
    j.flag.line_break = 1;
    j.flag.invisible = 1;
    j.flag.ethereal = 0;
    j.bounds = ctb.font.bounds('\n');
    j.bounds.w = 0.0f;
}

void parse_tag_nbsp(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag&)
{
    j.reset_flags();
    // Points at a literal, since the tag text holds no space to show. Unlike a typed space the jot
    // gets no word_break mark, which is what keeps the words on both sides together.
    j.s = substr{" ", 1};
    j.flag.merge = 1;
    j.bounds = ctb.font.bounds(' ');
    j.cb = ctb.cb ? ctb.cb : &xtextbox::text_cb;
    j.context = nullptr;
    j.context_size = 0;
}

// Like the two break tags below, this only adds its mark. The jot remains ethereal and invisible
// markup.
void parse_tag_tab(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.flag.tab = 1;
}

void parse_tag_word_break(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.flag.word_break = 1;
}

void parse_tag_page_break(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    j.flag.page_break = 1;
}

void parse_tag_pop(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
}

// ---- inserts and live values

void Insert(xtextbox::jot& j, u32 id)
{
    u32 len = 0;
    const char* text = xTextFindString(id, &len);
    if (text == nullptr)
    {
        return;
    }
    // The jot now refers to the table's own text instead of a copy, so that text has to outlive
    // the layout.
    j.context = text;
    // The size field has 16 bits, so a longer text is cut at 65535 bytes instead of wrapping round
    // to a small number.
    j.context_size = (u16)(len < 0xFFFF ? len : 0xFFFF);
    j.flag.insert = 1;
}

void parse_tag_insert(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    if (Action(ti) == ':' && ti.value.size > 0)
    {
        Insert(j, xStrHash(ti.value.text, ti.value.size));
    }
}

// Takes the id itself in hexadecimal, where parse_tag_insert hashes a name to get it.
void parse_tag_insert_hash(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    if (Action(ti) == ':' && ti.value.size > 0)
    {
        Insert(j, atox(ti.value));
    }
}

xBase* LiveObject(const xtextbox::jot& j, const xtextbox::split_tag& ti)
{
    if (Action(ti) != ':' || ti.value.size == 0 || j.context == nullptr)
    {
        return nullptr;
    }
    return zSceneFindObject(xStrHash(ti.value.text, ti.value.size));
}

} // namespace

void xtextbox_format_timer(char (&out)[16], f32 secondsLeft)
{
    // The added second means a running timer never shows zero: 0.4 left gives "01", 59.0 gives
    // "1:00" and 75.4 gives "1:16". Negative input counts as zero.
    const u32 s = (secondsLeft > 0.0f ? (u32)secondsLeft : 0u) + 1;
    if (s >= 60)
    {
        std::snprintf(out, sizeof(out), "%u:%02u", s / 60, s % 60);
    }
    else
    {
        std::snprintf(out, sizeof(out), "%02u", s);
    }
}

namespace
{
void parse_tag_timer(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    xBase* b = LiveObject(j, ti);
    if (b == nullptr)
    {
        return;
    }
    xASSERTMSG(b->baseType == 14, "ta->baseType == eBaseTypeTimer");
    if (b->baseType != 14)
    {
        return; // shows nothing
    }
    // The buffer in j.context must hold at least 16 bytes, because the formatter is given the full
    // array.
    xtextbox_format_timer(*static_cast<char(*)[16]>(const_cast<void*>(j.context)), zTimerSecondsLeft(b));
    // Counts the whole buffer, the NUL and what follows it included, while the counter tag sets
    // the length of its text.
    j.context_size = 16;
    j.flag.dynamic = 1;
    j.flag.insert = 1;
}

void parse_tag_counter(xtextbox::jot& j, const xtextbox&, const xtextbox&, const xtextbox::split_tag& ti)
{
    xBase* b = LiveObject(j, ti);
    if (b == nullptr || b->baseType != 22)
    {
        return;
    }
    char* out = (char*)const_cast<void*>(j.context);
    // A 32-bit number takes at most 11 characters, as in -2147483648, so 16 bytes are enough and n
    // is the true length.
    const int n = std::snprintf(out, 16, "%d", (int)zCounterGetCount(b));
    j.context_size = (u16)(n > 0 ? n : 0);
    j.flag.dynamic = 1;
    j.flag.insert = 1;
}

// ---- inline images and models

enum
{
    SCALE_FONT,
    SCALE_SCREEN,
    SCALE_SIZE,
    SCALE_FONT_WIDTH,
    SCALE_FONT_HEIGHT,
    SCALE_SCREEN_WIDTH,
    SCALE_SCREEN_HEIGHT
};

// Settings of the {tex} tag, gathered over successive tags: an entry that a tag leaves out keeps
// its last value. After {tex:A;scale=screen}, a plain {tex:B} is scaled to the screen too.
struct tex_args
{
    RwRaster* raster;
    f32 rot;
    basic_rect<f32> src;
    basic_rect<f32> dst;
    f32 off[2];
    u32 scale;
};
const tex_args kDefTexArgs = {nullptr, 0.0f, {0, 0, 1, 1}, {0, 0, 1, 1}, {1, 1}, SCALE_FONT};
tex_args def_tex_args = kDefTexArgs;

// What one image jot needs for drawing, copied as bytes into its context buffer. It must stay
// plain data and fit one context block, which the assertion below checks.
struct tex_tag_context
{
    RwRaster* raster;
    f32 rot;
    basic_rect<f32> src;
    basic_rect<f32> dst;
};
static_assert(sizeof(tex_tag_context) <= XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE);

// The model tag's settings persist in the same way. Rotation is kept here in degrees, as written
// in the tag, and turned into radians only for the jot's context.
struct model_args
{
    xModelInstance* model;
    f32 rot[3];
    basic_rect<f32> dst;
    f32 off[2];
    u32 scale;
};
const model_args kDefModelArgs = {nullptr, {0, 0, 0}, {0, 0, 1, 1}, {1, 1}, SCALE_FONT};
model_args def_model_args = kDefModelArgs;

struct model_tag_context
{
    xModelInstance* model;
    xVec3 rot;
    basic_rect<f32> dst;
    xSphere o;
};
static_assert(sizeof(model_tag_context) <= XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE);

void render_tag_tex(const xtextbox::jot& j, const xtextbox& tb, f32 x, f32 y)
{
    xASSERTMSG(j.context_size == sizeof(tex_tag_context), "j.context_size == sizeof(tex_tag_context)");
    // The size doubles as a check that the buffer really holds this structure, since the context
    // pointer has no type.
    if (j.context_size != sizeof(tex_tag_context) || j.context == nullptr)
    {
        return;
    }
    tex_tag_context c;
    std::memcpy(&c, j.context, sizeof(c));
    set_tex_raster(c.raster);
    basic_rect<f32> d = c.dst;
    // The stored rectangle is relative to the jot, so one cached layout can be drawn at any
    // position.
    d.move(x, y);
    tex_render(c.src, d, tb.font.clip, tb.font.color);
}

void render_tag_model(const xtextbox::jot& j, const xtextbox& tb, f32 x, f32 y)
{
    xASSERTMSG(j.context_size == sizeof(model_tag_context), "j.context_size == sizeof(model_tag_context)");
    if (j.context_size != sizeof(model_tag_context) || j.context == nullptr)
    {
        return;
    }
    model_tag_context c;
    std::memcpy(&c, j.context, sizeof(c));
    xASSERTMSG(c.model != nullptr, "mtc.model != 0");
    if (c.model == nullptr || c.model->Mat == nullptr)
    {
        return;
    }
    basic_rect<f32> d = c.dst;
    d.move(x, y);
    xMat4x3 m;
    std::memset(&m, 0, sizeof(m));
    xMat3x3Euler(&m, c.rot.x, c.rot.y, c.rot.z);
    // Scales the bounding sphere to a diameter of about one, whatever the model's size: a radius
    // of 2 gives 0.25025. A radius of zero falls back to a factor of 1.001 instead of dividing.
    const f32 s = (c.o.r > 0.0f ? 0.5f / c.o.r : 1.0f) * 1.001f;
    for (xVec3* row : {&m.right, &m.up, &m.at})
    {
        row->x *= s;
        row->y *= s;
        row->z *= s;
    }
    m.pos = c.o.center;
    xModelSetFrame(c.model, &m);
    // The model takes its opacity from the working box, so {a=...} tags fade it together with the
    // text.
    xModelSetMaterialAlpha(c.model, tb.font.color.a);
    // Has to come before the state changes, so that anything it still sends out is drawn with the
    // states meant for text.
    tex_flush();
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLBACK);
    xRenderStateZModesSet(1, 1);
    xModelRender2D(*c.model, xVec4{d.x, d.y, d.w, d.h}, xVec3{0.0f, 0.0f, 1.0f}, xVec3{0.0f, 0.0f, -0.001f});
    // Culling and depth are set to the fixed values used for text, not to whatever was active
    // before the model was drawn.
    RwRenderStateSet(rwRENDERSTATECULLMODE, (void*)(uintptr_t)rwCULLMODECULLNONE);
    xRenderStateZModesSet(0, 0);
}

const xtextbox::callback tex_cb = {render_tag_tex, nullptr, nullptr};
const xtextbox::callback model_cb = {render_tag_model, nullptr, nullptr};

u32 ScaleKeyword(const substr& s)
{
    // The position of a word is its enum value, so this list and the SCALE_ constants must keep
    // the same order. An unknown word counts as "font".
    static const char* const words[] = {"font",        "screen",       "size",         "font_width",
                                        "font_height", "screen_width", "screen_height"};
    for (u32 i = 0; i < 7; i++)
    {
        if (Is(s, words[i]))
        {
            return i;
        }
    }
    return SCALE_FONT;
}

void ReadRect(const xtextbox::tag_entry& e, basic_rect<f32>& r)
{
    f32 v[4];
    // Exactly four arguments are needed; otherwise the rectangle keeps its earlier value in full,
    // never a mix of old and new numbers.
    if (e.args_size == 4 && xtextbox::read_list(e, v, 4) == 4)
    {
        r = {v[0], v[1], v[2], v[3]};
    }
}

// Reads the tag `ti` whose first entry must be `name`: false when it cannot
// be used (an overflowing tag also stops the jot).
bool ReadNamedTag(xtextbox::jot& j, const xtextbox::split_tag& ti, const char* name, xtextbox::tag_entry_list& list)
{
    // Parses the complete tag again: {tex:NAME;dst=0,0,1,1} gives the entry "tex" with one
    // argument, then "dst" with four. That is why the callers start their loops at entry 1.
    list = xtextbox::read_tag(ti.tag);
    if (list.overflow)
    {
        j.flag.stop = 1;
        return false;
    }
    xASSERTMSG(list.size > 0 && Is(list.entries[0].name, name), "the tag's own entry first");
    return list.size > 0 && Is(list.entries[0].name, name);
}

void parse_tag_tex(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag& ti)
{
    xtextbox::tag_entry_list list;
    if (!ReadNamedTag(j, ti, "tex", list))
    {
        return;
    }
    const xtextbox::tag_entry& first = list.entries[0];
    if (first.args_size > 0)
    {
        const substr name = first.args[0];
        // A name of exactly ten characters starting with 0x is read as an asset id in hexadecimal;
        // every other name is hashed.
        const u32 id = (name.size == 10 && name.text[0] == '0' && (name.text[1] == 'x' || name.text[1] == 'X'))
                           ? atox(substr{name.text + 2, 8})
                           : xStrHash(name.text, name.size);
        RwTexture* tex = id ? static_cast<RwTexture*>(xSTFindAsset(id, nullptr)) : nullptr;
        RwRaster* raster = tex ? RwTextureGetRaster(tex) : nullptr;
        if (raster)
        {
            const s32 w = RwRasterGetWidth(raster), h = RwRasterGetHeight(raster);
            // The scale modes below divide by width and height, so a raster without a size must
            // not get through. When the lookup or this test fails, the raster of an earlier tag
            // stays in use.
            if (w >= 1 && w <= 4096 && h >= 1 && h <= 4096)
            {
                def_tex_args.raster = raster;
            }
        }
    }
    for (u32 i = 1; i < list.size; i++)
    {
        const xtextbox::tag_entry& e = list.entries[i];
        // Settings are taken only with an equals sign; "rot:5" or "rot+5" is passed over.
        if (e.op != '=')
        {
            continue;
        }
        f32 v[4];
        if (Is(e.name, "rot") && e.args_size == 1 && xtextbox::read_list(e, v, 1) == 1)
        {
            def_tex_args.rot = v[0];
        }
        else if (Is(e.name, "src"))
        {
            ReadRect(e, def_tex_args.src);
        }
        else if (Is(e.name, "dst"))
        {
            ReadRect(e, def_tex_args.dst);
        }
        else if (Is(e.name, "off") && e.args_size == 2 && xtextbox::read_list(e, v, 2) == 2)
        {
            def_tex_args.off[0] = v[0];
            def_tex_args.off[1] = v[1];
        }
        else if (Is(e.name, "scale") && e.args_size == 1)
        {
            def_tex_args.scale = ScaleKeyword(e.args[0]);
        }
    }
    // The raster may come from an earlier tag, so a {tex} without a name can repeat the last image
    // with other settings.
    if (def_tex_args.raster == nullptr || j.context == nullptr)
    {
        return;
    }
    tex_tag_context c = {def_tex_args.raster, def_tex_args.rot, def_tex_args.src, def_tex_args.dst};
    // The image and its layout box are both raised by the second "off" value. The first is the
    // width the jot takes up in the line, the second its height, independent of the size of the
    // drawn image.
    c.dst.y -= def_tex_args.off[1];
    basic_rect<f32> b = {0.0f, -def_tex_args.off[1], def_tex_args.off[0], def_tex_args.off[1]};
    // Pixel size as a fraction of a 640 by 480 screen: a 64 by 32 image gives 0.1 by 0.0667.
    const f32 tw = (f32)RwRasterGetWidth(c.raster) / 640.0f, th = (f32)RwRasterGetHeight(c.raster) / 480.0f;
    const f32 fw = ctb.font.width, fh = ctb.font.height;
    f32 sx = fw, sy = fh;
    switch (def_tex_args.scale)
    {
    case SCALE_SCREEN:
        sx = 1.0f;
        sy = 1.0f;
        break;
    case SCALE_SIZE:
        sx = tw;
        sy = th;
        break;
    case SCALE_FONT_WIDTH:
        sx = fw;
        // Keeps the image's proportions while its width follows the font. For 64 by 32 pixels and
        // a font width of 0.03 the height is 0.02, which is 19.2 by 9.6 pixels on a 640 by 480
        // screen. The three modes below work alike.
        sy = th * fw / tw;
        break;
    case SCALE_FONT_HEIGHT:
        sx = tw * fh / th;
        sy = fh;
        break;
    case SCALE_SCREEN_WIDTH:
        sx = 1.0f;
        sy = th / tw;
        break;
    case SCALE_SCREEN_HEIGHT:
        sx = tw / th;
        sy = 1.0f;
        break;
    default:
        break;
    }
    c.dst.scale(sx, sy);
    b.scale(sx, sy);
    std::memcpy(const_cast<void*>(j.context), &c, sizeof(c));
    // The marks for invisible markup are dropped only here, where nothing can fail any more. Each
    // earlier return leaves a tag that shows nothing.
    j.reset_flags();
    j.bounds = b;
    j.context_size = sizeof(tex_tag_context);
    j.cb = &tex_cb;
}

// Acts at once, while the text is being parsed, and gives the jot no callback. The settings are
// needed by later {tex} tags, not when the jots are replayed.
void reset_tag_tex(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    def_tex_args = kDefTexArgs;
}

void parse_tag_model(xtextbox::jot& j, const xtextbox& ctb, const xtextbox&, const xtextbox::split_tag& ti)
{
    xtextbox::tag_entry_list list;
    if (!ReadNamedTag(j, ti, "model", list))
    {
        return;
    }
    if (list.entries[0].args_size > 0)
    {
        const substr name = list.entries[0].args[0];
        // The result replaces the remembered model even when it is null, so a name that fails to
        // load shows nothing; {tex} would fall back to its earlier image.
        def_model_args.model = load_model(xStrHash(name.text, name.size));
    }
    for (u32 i = 1; i < list.size; i++)
    {
        const xtextbox::tag_entry& e = list.entries[i];
        if (e.op != '=')
        {
            continue;
        }
        f32 v[4];
        if (Is(e.name, "rot") && e.args_size == 3 && xtextbox::read_list(e, v, 3) == 3)
        {
            std::memcpy(def_model_args.rot, v, sizeof(def_model_args.rot));
        }
        else if (Is(e.name, "dst"))
        {
            ReadRect(e, def_model_args.dst);
        }
        else if (Is(e.name, "off") && e.args_size == 2 && xtextbox::read_list(e, v, 2) == 2)
        {
            def_model_args.off[0] = v[0];
            def_model_args.off[1] = v[1];
        }
        else if (Is(e.name, "scale") && e.args_size == 1)
        {
            // Only "screen" and "font" exist for models, and every other word means "font".
            def_model_args.scale = Is(e.args[0], "screen") ? SCALE_SCREEN : SCALE_FONT;
        }
    }
    if (def_model_args.model == nullptr || j.context == nullptr)
    {
        return;
    }
    const f32 k = 3.14159265f / 180.0f;
    model_tag_context c;
    c.model = def_model_args.model;
    c.rot = xVec3{def_model_args.rot[0] * k, def_model_args.rot[1] * k, def_model_args.rot[2] * k};
    c.dst = def_model_args.dst;
    c.dst.y -= def_model_args.off[1];
    const xSphere* o = xModelGetLocalSBound(c.model);
    xASSERTMSG(o != nullptr, "o != 0");
    // Without a bounding sphere an empty one is stored, and render_tag_model then uses its
    // fallback for a zero radius.
    c.o = o ? *o : xSphere{};
    basic_rect<f32> b = {0.0f, -def_model_args.off[1], def_model_args.off[0], def_model_args.off[1]};
    // In screen scale the rectangles stay as written, as fractions of the screen.
    if (def_model_args.scale == SCALE_FONT)
    {
        c.dst.scale(ctb.font.width, ctb.font.height);
        b.scale(ctb.font.width, ctb.font.height);
    }
    std::memcpy(const_cast<void*>(j.context), &c, sizeof(c));
    j.reset_flags();
    j.bounds = b;
    j.context_size = sizeof(model_tag_context);
    j.cb = &model_cb;
}

void reset_tag_model(xtextbox::jot&, const xtextbox&, const xtextbox&, const xtextbox::split_tag&)
{
    def_model_args = kDefModelArgs;
}

// ---- the table

#define S(x)                                                                                                           \
    substr                                                                                                             \
    {                                                                                                                  \
        x, sizeof(x) - 1                                                                                               \
    }
// Makes two rows, a short and a long name, that share one pair of functions for the field.
#define NUM(a, b, F)                                                                                                   \
    {S(a), parse_num<F>, reset_num<F>, nullptr},                                                                       \
    {                                                                                                                  \
        S(b), parse_num<F>, reset_num<F>, nullptr                                                                      \
    }

// Rows may stand here in any order, because LoadBuiltIns sorts its copy. A null function is
// allowed and makes that use of the tag do nothing.
const xtextbox::tag_type kBuiltIn[] = {
    {S(""), parse_tag_open_curly, nullptr, nullptr},
    NUM("a", "alpha", F_A),
    NUM("r", "red", F_R),
    NUM("g", "green", F_G),
    NUM("b", "blue", F_B),
    NUM("sa", "salpha", F_SA),
    NUM("sr", "sred", F_SR),
    NUM("sg", "sgreen", F_SG),
    NUM("sb", "sblue", F_SB),
    {S("c"), parse_tag_color, reset_tag_color, nullptr},
    {S("color"), parse_tag_color, reset_tag_color, nullptr},
    NUM("w", "width", F_W),
    NUM("h", "height", F_H),
    NUM("xs", "xspace", F_XS),
    NUM("ys", "yspace", F_YS),
    NUM("li", "left_indent", F_LI),
    NUM("ri", "right_indent", F_RI),
    NUM("ts", "tab_stop", F_TS),
    {S("f"), parse_tag_font, reset_tag_font, nullptr},
    {S("font"), parse_tag_font, reset_tag_font, nullptr},
    {S("wrap"), parse_tag_wrap, reset_tag_wrap, nullptr},
    {S("xj"), parse_tag_xjustify, reset_tag_xjustify, nullptr},
    {S("xjustify"), parse_tag_xjustify, reset_tag_xjustify, nullptr},
    {S("yj"), parse_tag_yjustify, reset_tag_yjustify, nullptr},
    {S("yjustify"), parse_tag_yjustify, reset_tag_yjustify, nullptr},
    {S("all"), nullptr, reset_tag_all, nullptr},
    {S("n"), parse_tag_newline, nullptr, nullptr},
    {S("newline"), parse_tag_newline, nullptr, nullptr},
    {S("nbsp"), parse_tag_nbsp, nullptr, nullptr},
    {S("t"), parse_tag_tab, nullptr, nullptr},
    {S("tab"), parse_tag_tab, nullptr, nullptr},
    {S("wb"), parse_tag_word_break, nullptr, nullptr},
    {S("word_break"), parse_tag_word_break, nullptr, nullptr},
    {S("pb"), parse_tag_page_break, nullptr, nullptr},
    {S("page_break"), parse_tag_page_break, nullptr, nullptr},
    {S("i"), parse_tag_insert, nullptr, nullptr},
    {S("insert"), parse_tag_insert, nullptr, nullptr},
    {S("ih"), parse_tag_insert_hash, nullptr, nullptr},
    {S("pop"), parse_tag_pop, nullptr, nullptr},
    {S("timer"), parse_tag_timer, nullptr, nullptr},
    {S("counter"), parse_tag_counter, nullptr, nullptr},
    {S("tex"), parse_tag_tex, reset_tag_tex, nullptr},
    {S("model"), parse_tag_model, reset_tag_model, nullptr},
};
#undef NUM
#undef S
constexpr u32 kBuiltInCount = sizeof(kBuiltIn) / sizeof(kBuiltIn[0]);
// Has to be changed along with the rows above. The total must also leave room in a half of the
// buffer for the tags that modules register.
static_assert(kBuiltInCount == 58);

bool Less(const xtextbox::tag_type& a, const xtextbox::tag_type& b)
{
    return icompare(a.name, b.name) < 0;
}

// Strict order is demanded, so two equal names count as out of order as well.
bool ordered(const xtextbox::tag_type* t, u32 size)
{
    for (u32 i = 1; i < size; i++)
    {
        if (!Less(t[i - 1], t[i]))
        {
            return false;
        }
    }
    return true;
}

u32 count_format_tags()
{
    u32 n = 0;
    // The first row with a null name ends the table. The row for "{}" has an empty name but a
    // valid pointer, so it is counted like any other.
    while (n < HALF && format_tags[n].name.text != nullptr)
    {
        n++;
    }
    return n;
}

void LoadBuiltIns()
{
    // Clearing both halves sets that end mark behind the copied rows and also drops tags
    // registered earlier.
    std::memset(static_cast<void*>(format_tags_buffer), 0, sizeof(format_tags_buffer));
    format_tags = format_tags_buffer;
    std::copy(kBuiltIn, kBuiltIn + kBuiltInCount, format_tags);
    std::sort(format_tags, format_tags + kBuiltInCount, Less);
    format_tags_size = kBuiltInCount;
}

// Runs the load on the first call only, so the entry points can be called in any order.
void EnsureTable()
{
    static const bool loaded = (LoadBuiltIns(), true);
    (void)loaded;
}

// The tag jot: covers the tag; markup is ethereal and invisible.
void parse_next_tag_jot(xtextbox::jot& j, const xtextbox& tb, const xtextbox& caller, const xtextbox::split_tag& ti)
{
    // Everything set here is a default that the tag's function may override, which is why that
    // function is called last.
    j.s = ti.tag;
    j.flag.ethereal = 1;
    j.flag.invisible = 1;
    // For a reset, the tag to look up stands in the value: {~:w} and {reset:w} both find the row
    // "w" and call its reset function.
    const bool reset = Is(ti.name, "~") || Is(ti.name, "reset");
    const xtextbox::tag_type* row = xtextbox::find_format_tag(reset ? ti.value : ti.name);
    j.tag = row;
    // An unknown tag keeps the marks set above, so it is swallowed and shows nothing, instead of
    // appearing as text.
    if (row == nullptr)
    {
        return;
    }
    const xtextbox::tag_callback op = reset ? row->reset_tag : row->parse_tag;
    if (op)
    {
        // The working box goes in first and the caller's box second, matching the parameters ctb
        // and tb of the tag functions. Swapped, relative tags would ignore the tags before them.
        op(j, tb, caller, ti);
    }
}
} // namespace

u32 xtext_parse_next_jot(xtextbox::jot& j, const xtextbox& tb, const xtextbox& caller, const char* text, u32 size)
{
    xtextbox::split_tag ti;
    // Produces one jot from the start of the text and returns the bytes it used up, by which the
    // caller moves on. A brace that starts no valid tag falls through and is treated as a plain
    // character.
    if (size > 0 && *text == '{' && parse_split_tag(text, size, ti))
    {
        parse_next_tag_jot(j, tb, caller, ti);
        return ti.tag.size;
    }
    const char* p = text;
    const u32 code = nextCharacter(p, text + size);
    u32 bytes = (u32)(p - text);
    // A multi-byte character cut off by the end of the text must not count more bytes than there
    // are, or the caller would step past the end.
    if (bytes > size)
    {
        bytes = size;
    }
    j.s = substr{text, bytes};
    bool glued = false;
    if (xtextbox::get_japanese_word_breaking() && code >= 256)
    {
        const char* q = p;
        // Looks for a character, a join mark and another character, and makes one jot of all three
        // so that no line break can fall between them. The length tests stand before each read so
        // that q stays inside the text.
        if (size >= 5 && (u32)(q - text) + 2 <= size && nextCharacter(q) == XFONT_JOIN_MARK && (u32)(q - text) < size &&
            *q != 0)
        {
            nextCharacter(q);
            const u32 n = (u32)(q - text);
            if (n <= size)
            {
                j.s = substr{text, n};
                j.bounds = tb.font.bounds(text, n);
                glued = true;
            }
        }
        if (!glued)
        {
            // Any other wide character carries the mark that a line may be broken at it, as such
            // text has no spaces between words.
            j.flag.japanese_break = 1;
        }
    }
    if (!glued)
    {
        j.bounds = tb.font.bounds(code);
    }
    j.flag.merge = 1;
    j.cb = tb.cb ? tb.cb : &xtextbox::text_cb;
    j.context = nullptr;
    j.context_size = 0;
    // Spaces, line feeds and tabs get their break marks and are not drawn. A hyphen ends a word
    // but remains visible.
    if (code == ' ')
    {
        j.flag.word_break = 1;
        j.flag.invisible = 1;
    }
    else if (code == '\n')
    {
        j.flag.line_break = 1;
        j.flag.word_break = 1;
        j.flag.invisible = 1;
    }
    else if (code == '\t')
    {
        j.flag.tab = 1;
        j.flag.word_break = 1;
        j.flag.invisible = 1;
    }
    else if (code == '-')
    {
        j.flag.word_end = 1;
    }
    // With this flag, plain characters lose the merge mark set above, so each one stays a jot of
    // its own.
    if (tb.flags & 0x80)
    {
        j.flag.merge = 0;
    }
    return j.s.size;
}

// The settings live in globals and outlast a layout. Without this call, the {tex} and {model}
// settings of one text would carry over into the next one parsed.
void xtext_reset_tag_args()
{
    def_tex_args = kDefTexArgs;
    def_model_args = kDefModelArgs;
}

void xtextbox::register_tags(const tag_type* t, unsigned long size)
{
    EnsureTable();
    xASSERTMSG((size > 0) && (t != 0), "(size > 0) && (t != 0)");
    if (size == 0 || t == nullptr)
    {
        return;
    }
    xASSERTMSG(ordered(t, (u32)size), "ordered(t, size)");
    xASSERTMSG(ordered(format_tags, format_tags_size), "ordered(format_tags, format_tags_size)");
    xASSERTMSG(format_tags_size == count_format_tags(), "format_tags_size == count_format_tags()");
    // A table out of order is sorted here, so the search stays sound.
    tag_type incoming[HALF];
    const u32 n = size < HALF ? (u32)size : HALF;
    std::copy(t, t + n, incoming);
    // The sort must be stable: rows with equal names keep their given order, which the
    // later-row-wins rule in the merge depends on.
    std::stable_sort(incoming, incoming + n, Less);
    tag_type* out = format_tags == format_tags_buffer ? format_tags_buffer + HALF : format_tags_buffer;
    std::memset(static_cast<void*>(out), 0, sizeof(tag_type) * HALF);
    u32 a = 0, b = 0, k = 0;
    // Stops one row short of the half, so at most 127 rows are used and the last stays zero as the
    // end mark for count_format_tags.
    while ((a < format_tags_size || b < n) && k < HALF - 1)
    {
        // Merges two sorted tables. With a and c live and b and c coming in, the result is a, b
        // and the new c; on equal names both sides move on and only the new row is written.
        if (b >= n || (a < format_tags_size && Less(format_tags[a], incoming[b])))
        {
            out[k++] = format_tags[a++];
        }
        else if (a >= format_tags_size || Less(incoming[b], format_tags[a]))
        {
            out[k++] = incoming[b++];
        }
        else
        {
            out[k++] = incoming[b++];
            a++;
        }
        // Equal names inside the new table: the later row wins.
        while (b < n && k > 0 && icompare(out[k - 1].name, incoming[b].name) == 0)
        {
            out[k - 1] = incoming[b++];
        }
    }
    // Rows left over on either side mean the result did not fit. The live table was only read, so
    // returning here keeps all the old tags and adds none of the new ones.
    if (a < format_tags_size || b < n)
    {
        DBprintf(DBML_ERR, "xtextbox::register_tags: the tag table is full\n");
        return;
    }
    // The switch comes after the complete merge, so a search never sees a half-filled table.
    format_tags = out;
    format_tags_size = k;
}

// Binary search, sound only while the table is sorted by the same icompare. The 58 built-in rows
// take at most six comparisons; on a miss the index is -1 and the result null.
const xtextbox::tag_type* xtextbox::find_format_tag(const substr& name, s32& index)
{
    EnsureTable();
    s32 lo = 0, hi = (s32)format_tags_size - 1;
    while (lo <= hi)
    {
        const s32 mid = (lo + hi) / 2;
        const int c = icompare(format_tags[mid].name, name);
        if (c == 0)
        {
            index = mid;
            return &format_tags[mid];
        }
        if (c < 0)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    index = -1;
    return nullptr;
}

const xtextbox::tag_type* xtextbox::find_format_tag(const substr& name)
{
    s32 index;
    return find_format_tag(name, index);
}

xtextbox::tag_entry_list xtextbox::read_tag(const substr& tag)
{
    tag_entry_list list = {sEntries, 0, false};
    u32 args_used = 0;
    const char* p = tag.text;
    const char* end = tag.text + tag.size;
    if (p < end && *p == '{')
    {
        p++;
    }
    while (p < end && *p)
    {
        const char* name = p;
        // Names end only at an operator, a semicolon or the closing brace, so blanks around them
        // are allowed and are trimmed off afterwards.
        while (p < end && *p && !std::strchr("=:+*;}", *p))
        {
            p++;
        }
        const substr n = Trim(name, p);
        const char c = (p < end) ? *p : 0;
        // The entry's arguments start at the next free slot. They stay contiguous because one
        // entry is finished before the next begins.
        tag_entry e = {n, 0, sArgs + args_used, 0};
        const bool counts = n.size > 0;
        if (c == ';' || c == '}' || c == 0)
        {
            if (counts)
            {
                if (list.size >= MAX_ENTRIES)
                {
                    xFAIL("entries_used < MAX_ENTRIES");
                    // The list returned here is incomplete. ReadNamedTag rejects such a list, and
                    // any other caller has to look at the overflow mark before using the entries.
                    list.overflow = true;
                    return list;
                }
                sEntries[list.size++] = e;
            }
            if (c != ';')
            {
                break;
            }
            p++;
            continue;
        }
        e.op = c;
        p++;
        char stop = 0;
        while (p < end && *p)
        {
            const char* a = p;
            while (p < end && *p && !std::strchr(",;}", *p))
            {
                p++;
            }
            const substr arg = Trim(a, p);
            stop = (p < end) ? *p : 0;
            // Empty arguments are dropped, not stored as zero: "dst=0,,1,1" has three arguments,
            // and ReadRect then refuses it.
            if (arg.size > 0)
            {
                if (args_used >= MAX_ARGS)
                {
                    xFAIL("args_used < MAX_ARGS");
                    list.overflow = true;
                    return list;
                }
                sArgs[args_used++] = arg;
                e.args_size++;
            }
            if (stop == ',')
            {
                p++;
                continue;
            }
            break;
        }
        // An entry without a name is left out of the list, but its arguments have already taken
        // slots and still count towards the limit.
        if (counts)
        {
            if (list.size >= MAX_ENTRIES)
            {
                xFAIL("entries_used < MAX_ENTRIES");
                list.overflow = true;
                return list;
            }
            sEntries[list.size++] = e;
        }
        if (stop == ';')
        {
            p++;
            continue;
        }
        break;
    }
    return list;
}

// Returns the first of several entries with the same name. The pointer leads into the shared
// storage and becomes stale with the next read_tag.
xtextbox::tag_entry* xtextbox::find_entry(const tag_entry_list& list, const substr& name)
{
    for (u32 i = 0; i < list.size; i++)
    {
        if (icompare(list.entries[i].name, name) == 0)
        {
            return &list.entries[i];
        }
    }
    return nullptr;
}

// Returns how many numbers were written and leaves the rest of v untouched, so a caller must
// compare the count with what it needs before using the values.
u32 xtextbox::read_list(const tag_entry& e, f32* v, u32 max)
{
    const u32 n = e.args_size < max ? e.args_size : max;
    for (u32 i = 0; i < n; i++)
    {
        v[i] = ParseNumber(e.args[i]);
    }
    return n;
}

u32 xtextbox::read_list(const tag_entry& e, s32* v, u32 max)
{
    const u32 n = e.args_size < max ? e.args_size : max;
    for (u32 i = 0; i < n; i++)
    {
        char buf[32];
        const u32 k = e.args[i].size < sizeof(buf) - 1 ? e.args[i].size : (u32)sizeof(buf) - 1;
        std::memcpy(buf, e.args[i].text, k);
        buf[k] = 0;
        // Conversion stops at the first character that is no digit, so "12px" gives 12, and text
        // without a leading number gives 0.
        v[i] = std::atoi(buf);
    }
    return n;
}

u32 xtextbox_tag_count()
{
    EnsureTable();
    return format_tags_size;
}

void xtextbox_reset_tags_for_tests()
{
    LoadBuiltIns();
}
