/*
 * Draws text elements through a text box and lets user strings edit a small buffer by events. A
 * loader constructs the object in its reserved record, checks the asset and hands both to
 * zUI_Init; the overridden init, reset, event and motion methods then keep the state that DoRender
 * reads. DoRender resolves the string when none is set, builds a text box in screen fractions,
 * scales it for CJK or shrinks it to fit, and draws it. User strings reuse that drawing by
 * pointing the text at their own buffer. The CJK state is shared by all elements, so
 * zUITextInitSystem has to run before they draw.
 */
#include "zUIText.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDynAsset.h"
#include "xEvent.h"
#include "xFont.h"
#include "xRegion.h"
#include "xSndMgr.h"
#include "xText.h"
#include "xTextBox.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCheats.h"
#include "zEvent.h"
#include "zUIMotion.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace
{
bool isCJK = false;
f32 HSCALE = 1.2f;
f32 VSCALE = 1.2f;

// Assets give positions and sizes in a 640 by 480 space, while the text box works in fractions of
// the screen, so every length is divided by one of these.
constexpr f32 k_UnitsX = 640.0f;
constexpr f32 k_UnitsY = 480.0f;

// Text box flags of the layout engine.
constexpr u32 k_TB_JUSTIFY_CENTER = 0x2;
constexpr u32 k_TB_JUSTIFY_RIGHT = 0x1;
constexpr u32 k_TB_VCENTER = 0x8;
constexpr u32 k_TB_VBOTTOM = 0x4;

void (*sRenderHook)(const xtextbox&) = nullptr;
void (*sMeasureHook)(const xtextbox&, f32&, f32&) = nullptr;

// The element an asset too short or of another version makes: nothing
// shows and nothing is linked.
zUIUserStringAsset sBlank = {};

template <class A>
A* Checked(xDynAsset* asset, u32 assetSize)
{
    if (xDynAssetCheck<A>(asset, assetSize))
    {
        return reinterpret_cast<A*>(asset);
    }
    std::memset(&sBlank, 0, sizeof(sBlank));
    sBlank.text.ui.head = *asset;
    sBlank.text.ui.head.base.linkCount = 0;
    return reinterpret_cast<A*>(&sBlank);
}

void KoreanColour(zUITextAsset* asset)
{
    // The colour is compared as bytes in memory, so the tests do not depend on the byte order of
    // the host.
    u8 c[4];
    std::memcpy(c, &asset->ui.color, 4);
    // The word 0xFFFFC55F read big-endian, and the light blue the Korean
    // motion rule also replaces.
    if (c[0] == 0xFF && c[1] == 0xFF && c[2] == 0xC5 && c[3] == 0x5F)
    {
        const u8 to[4] = {0xFF, 0xDF, 0xDF, 0xDF};
        std::memcpy(&asset->ui.color, to, 4);
    }
    else if ((c[0] == 95 || c[0] == 97) && c[1] == 197 && c[2] == 255)
    {
        // These are the components 5F C5 FF in the opposite order to the first test, with 61 also
        // accepted for the first. The fourth byte keeps its value here.
        c[0] = c[1] = c[2] = 223;
        std::memcpy(&asset->ui.color, c, 4);
    }
}

// Id 0 stands for no string and is never looked up. Callers must handle a null result, which also
// comes back for an id that is not found.
const char* FindText(u32 id, u32* len = nullptr)
{
    return id != 0 ? xTextFindString(id, len) : nullptr;
}
} // namespace

// ---- the system ---------------------------------------------------------------

void zUITextInitSystem()
{
    switch (xSTGetLocalizationEnum())
    {
    case eRegionCH:
    case eRegionKR:
    case eRegionTW:
        isCJK = true;
        HSCALE = VSCALE = 1.2f;
        break;
    case eRegionJP:
        isCJK = true;
        HSCALE = VSCALE = 1.15f;
        break;
    default:
        // The scales are left as they were, since DoRender reads them only while isCJK is set.
        isCJK = false;
        break;
    }
#ifdef X_DEBUG
    xDebugAddTweak("Widgets|UI|HSCALE", &HSCALE, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Widgets|UI|VSCALE", &VSCALE, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Widgets|UI|Is CJK", &isCJK, nullptr, nullptr, 0);
#endif
}

void zUITextSetHooksForTests(void (*render)(const xtextbox& tb),
                             void (*measure)(const xtextbox& tb, f32& width, f32& height))
{
    sRenderHook = render;
    sMeasureHook = measure;
}

bool zUITextIsCJK()
{
    return isCJK;
}

f32 zUITextHScale()
{
    return HSCALE;
}

f32 zUITextVScale()
{
    return VSCALE;
}

// The steps must match the field order and sizes of the asset structs. From offset 80, one word is
// textID (to 84), sixteen bytes are the twelve byte-sized fields and the shadow colour (to 100),
// and four words are the shadow offsets and text scales (to 116).
void zUITextRegisterSchemas()
{
    // The head's geometry and flags are words; the colour stays four
    // bytes; the three motion ids, the brightness with its padding, the
    // links of the menus and the behaviour's words follow.
    static const xPKRSchemaStep text[] = {xPKRS_U32(6),  xPKRS_U8(4),  xPKRS_U32(2),
                                          xPKRS_U8(4),   xPKRS_U32(6),               // head to 80
                                          xPKRS_U32(1),  xPKRS_U8(16), xPKRS_U32(4), // text fields to 116
                                          xPKRS_Links(), xPKRS_End()};
    // The same layout with four more bytes, the two character limits and their padding, before the
    // links start at 120.
    static const xPKRSchemaStep user[] = {xPKRS_U32(6),  xPKRS_U8(4),  xPKRS_U32(2), xPKRS_U8(4), xPKRS_U32(6),
                                          xPKRS_U32(1),  xPKRS_U8(16), xPKRS_U32(4), xPKRS_U8(4), // to 120
                                          xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zUITextAsset::type_name()), text);
    xPKRSchemaRegisterDyn(xStrHash(zUIUserStringAsset::type_name()), user);
}

// ---- text elements -------------------------------------------------------------------

void zUIText_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    // The record is raw memory, so the object is constructed in place first; the virtual calls and
    // member defaults depend on it.
    zUIText* ui = new (record) zUIText();
    zUIText_Init(ui, Checked<zUITextAsset>(asset, assetSize));
}

void zUIText_Init(zUIText* ui, zUITextAsset* asset)
{
    if (xSTGetLocalizationEnum() == eRegionKR)
    {
        // The asset is changed in memory before zUI_Init receives it, so whatever is set up from
        // it starts with the replaced colour.
        KoreanColour(asset);
    }
    zUI_Init(ui, &asset->ui);
}

u32 zUIText::GetSortKey() const
{
    return TextAsset()->textID;
}

void zUIText::DoInit()
{
    zUI::DoInit();
    // The links lie directly behind the asset, so their place depends on the size of the concrete
    // asset type.
    SetLinks(sizeof(zUITextAsset));
    shadowColor = TextAsset()->shadowColor;
    cached = true;
    clearLayoutCache = false;
}

void zUIText::DoReset()
{
    zUI::DoReset();
    // Null means "not looked up yet": the next DoRender fetches the asset's own string again,
    // which undoes an earlier eEventSetText.
    text = nullptr;
    cached = true;
    clearLayoutCache = false;
    shadowColor = TextAsset()->shadowColor;
}

void zUIText::DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (event == eEventSetText)
    {
        const char* t = FindText(widgetID);
        // A missing string becomes an empty one and not null, because null would make DoRender
        // fall back to the asset's textID.
        text = t != nullptr ? t : "";
        return;
    }
    zUI::DoHandleEvent(from, event, params, widget, widgetID);
}

void zUIText::DoAddTweaks(const char* path)
{
    zUI::DoAddTweaks(path);
#ifdef X_DEBUG
    // They edit the asset in memory.
    zUITextAsset* a = const_cast<zUITextAsset*>(TextAsset());
    char name[128];
    // Each call overwrites the one buffer, so a returned name holds only until the next call.
    // Names longer than 127 characters are cut.
    auto at = [&](const char* leaf) {
        std::snprintf(name, sizeof(name), "%s|%s", path, leaf);
        return name;
    };
    struct Field
    {
        const char* leaf;
        u8* v;
    };
    const Field fields[] = {{"Font", &a->font},
                            {"FontSizeW", &a->fontSizeW},
                            {"FontSizeH", &a->fontSizeH},
                            {"FontSpacingX", &a->fontSpacingX},
                            {"FontSpacingY", &a->fontSpacingY},
                            {"TextBoxInsetTop", &a->textBoxInsetTop},
                            {"TextBoxInsetLeft", &a->textBoxInsetLeft},
                            {"TextBoxInsetRight", &a->textBoxInsetRight},
                            {"TextBoxInsetBottom", &a->textBoxInsetBottom},
                            {"Horizontal Justification", &a->justifyX},
                            {"Vertical Justification", &a->justifyY}};
    for (const Field& f : fields)
    {
        xDebugAddTweak(at(f.leaf), f.v, (u8)0, (u8)255, nullptr, nullptr, DTF_BUFFER);
    }
    xDebugAddFlagTweak(at("CJK Scale"), &a->textFlags, k_ZUITEXT_FLAG_CJK_SCALE, nullptr, nullptr, DTF_BUFFER);
#else
    (void)path;
#endif
}

void zUIText::DoApplyMotionFrame(const zUIMotionFrame* frame)
{
    zUI::DoApplyMotionFrame(frame);
    // The frame's alpha scales the asset's shadow alpha and not the current one, so repeated
    // frames do not fade it further. With 128 from the frame and 200 in the asset, 128 * 200 / 255
    // gives 100.
    shadowColor.a = (u8)((u32)frame->color.a * TextAsset()->shadowColor.a / 255u);
}

void zUIText::SetupTextbox(xtextbox& tb) const
{
    const zUITextAsset* a = TextAsset();
    tb.line_space = 0.0f;
    tb.tab_stop = 0.0f;
    tb.left_indent = 0.0f;
    tb.right_indent = 0.0f;
    tb.font.id = a->font;
    tb.font.width = a->fontSizeW / k_UnitsX;
    tb.font.height = a->fontSizeH / k_UnitsY;
    // fontSpacingX is the advance from one glyph to the next, glyph included, while the text box
    // wants only the gap. A width of 20 with a spacing of 22 leaves 2 / 640; a spacing below the
    // width gives a negative gap.
    tb.font.space = a->fontSpacingX / k_UnitsX - tb.font.width;
    tb.font.color = current.color;
    tb.font.shadowColor = shadowColor;
    tb.font.shadowOffsetX = a->shadowOffsetX;
    tb.font.shadowOffsetY = a->shadowOffsetY;
    tb.font.clip.assign(current.x / k_UnitsX, current.y / k_UnitsY, current.width / k_UnitsX,
                        current.height / k_UnitsY);
    // Clipping uses the element's whole rectangle, while layout uses the same rectangle less the
    // insets, so glyphs may reach into the insets without being cut.
    tb.bounds = tb.font.clip;
    tb.bounds.contract(a->textBoxInsetLeft / k_UnitsX, a->textBoxInsetTop / k_UnitsY, a->textBoxInsetRight / k_UnitsX,
                       a->textBoxInsetBottom / k_UnitsY);
    // Left and top have no flag of their own: they are what remains when no bit is set.
    u32 flags = 0;
    switch (a->justifyX)
    {
    case 0:
        break;
    case 2:
        flags |= k_TB_JUSTIFY_RIGHT;
        break;
    default:
        flags |= k_TB_JUSTIFY_CENTER;
        break;
    }
    switch (a->justifyY)
    {
    case 0:
        break;
    case 2:
        flags |= k_TB_VBOTTOM;
        break;
    default:
        flags |= k_TB_VCENTER;
        break;
    }
    tb.flags = flags;
}

void zUIText::DoRender() const
{
    if (current.width < 1.0f || current.height < 1.0f)
    {
        return;
    }
    // The lookup is put off until the first draw and its result kept, which is why text is
    // mutable. An unknown id is stored as an empty string, so it is not searched for again on each
    // frame.
    if (text == nullptr)
    {
        const char* t = FindText(TextAsset()->textID);
        text = t != nullptr ? t : "";
    }
    if (text[0] == '\0')
    {
        return;
    }
    const zUITextAsset* a = TextAsset();
    xtextbox tb = xtextbox::create();
    SetupTextbox(tb);
    tb.set_text(text);

    f32 sx = 1.0f;
    f32 sy = 1.0f;
    if (isCJK)
    {
        if (a->textFlags & k_ZUITEXT_FLAG_CJK_SCALE)
        {
            sx = HSCALE;
            sy = VSCALE;
        }
    }
    else if (a->textFlags & k_ZUITEXT_FLAG_SHRINK)
    {
        const basic_rect<f32> keep = tb.bounds;
        // Bounds this large keep lines from wrapping, so the measurement gives the natural size of
        // the text. The real bounds are put back before the comparison.
        tb.bounds.w = 1.0e8f;
        tb.bounds.h = 1.0e8f;
        f32 w = 0.0f;
        f32 h = 0.0f;
        if (sMeasureHook)
        {
            sMeasureHook(tb, w, h);
        }
        else
        {
            tb.temp_layout(false).get_max_bounds(w, h);
        }
        tb.bounds = keep;
        // The text may fill 95 percent of the box before it shrinks. In a box 0.5 wide the limit
        // is 0.475, so text measuring 0.6 gets sx = 0.475 / 0.6, about 0.79. Width and height are
        // scaled independently, and the test for 0 avoids a division by zero.
        if (w != 0.0f && w > 0.95f * tb.bounds.w)
        {
            sx = 0.95f * tb.bounds.w / w;
        }
        if (h != 0.0f && h > 0.95f * tb.bounds.h)
        {
            sy = 0.95f * tb.bounds.h / h;
        }
    }
    tb.font.width *= sx;
    if (sx < 1.0f)
    {
        // The gap set by SetupTextbox belongs to the unscaled width. Working it out again from the
        // scaled spacing and width shrinks it by the same factor.
        tb.font.space = a->fontSpacingX * sx / k_UnitsX - tb.font.width;
    }
    tb.font.height *= sy;
    if (sy != 1.0f)
    {
        // Half of the height change is taken off y, so enlarged text moves up and shrunk text
        // moves down. For sy = 1.2 and a scaled height of 0.06, the shift is 0.5 * 0.2 * 0.06 =
        // 0.006. The clip moves along to stay aligned with the bounds.
        const f32 up = 0.5f * (sy - 1.0f) * tb.font.height;
        tb.bounds.y -= up;
        tb.font.clip.y -= up;
    }
    if (isCJK)
    {
        // This has to follow the scaling above, which may have set a gap of its own.
        tb.font.space = 0.0f;
    }
    if (tb.font.width <= 0.0f || tb.font.height <= 0.0f)
    {
        return;
    }
    if (clearLayoutCache)
    {
        // The request is good for one draw. It is served before rendering, so that this text is
        // laid out afresh.
        clearLayoutCache = false;
        xtextbox::clear_layout_cache();
    }
    if (sRenderHook)
    {
        sRenderHook(tb);
    }
    else
    {
        tb.render(cached);
    }
    // Setting cached to false therefore affects a single draw, after which the layout cache is
    // used again.
    cached = true;
}

// ---- user strings ------------------------------------------------------------------

void zUIUserString_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zUIUserString* ui = new (record) zUIUserString();
    zUIUserString_Init(ui, Checked<zUIUserStringAsset>(asset, assetSize));
}

void zUIUserString_Init(zUIUserString* ui, zUIUserStringAsset* asset)
{
    zUI_Init(ui, &asset->text.ui);
}

u32 zUIUserString::GetSortKey() const
{
    return id;
}

void zUIUserString::DoInit()
{
    zUIText::DoInit();
    // The base DoInit has just set the links for the shorter text asset, so they must be set again
    // for this one.
    SetLinks(sizeof(zUIUserStringAsset));
    // One byte more than the hard limit leaves room for the terminator. maxLength is still 0 at
    // this point, so no character is accepted until DoReset sets the limit.
    textBuffer = static_cast<char*>(zUIAllocStaticMemory((u32)UserAsset()->hardMaxChars + 1));
    if (textBuffer)
    {
        textBuffer[0] = '\0';
    }
    SetText(textBuffer);
}

void zUIUserString::DoReset()
{
    zUIText::DoReset();
    // The base reset cleared the text pointer; without this line DoRender would look up the
    // asset's textID and no longer show the buffer.
    SetText(textBuffer);
    maxLength = UserAsset()->softMaxChars;
    // The soft limit may not exceed what was allocated: soft 12 with hard 8 gives 8.
    if (maxLength > UserAsset()->hardMaxChars)
    {
        maxLength = UserAsset()->hardMaxChars;
    }
    length = 0;
    if (textBuffer)
    {
        textBuffer[0] = '\0';
    }
}

void zUIUserString::DoHandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (textBuffer == nullptr)
    {
        // No buffer could be had: only the base events.
        zUI::DoHandleEvent(from, event, params, widget, widgetID);
        return;
    }
    switch (event)
    {
    case eEventUIAddChar:
    {
        const f32 code = params != nullptr ? params[0] : 0.0f;
        // The range test keeps the conversion from float defined; NaN fails it too and gives '\0'.
        // Codes 128 to 255 wrap to the same byte as their negative forms, so 233 and -23 store the
        // same character.
        const char c = code > -129.0f && code < 256.0f ? (char)(s8)(s32)code : '\0';
        if (length < maxLength)
        {
            textBuffer[length++] = c;
            textBuffer[length] = '\0';
            // The event goes out only when a character fills the last place, not for later
            // characters that are dropped. The buffer is already terminated when it is sent.
            if (length == maxLength)
            {
                zEntEvent(this, this, eEventUIStringFull);
            }
        }
        break;
    }
    case eEventUIDelChar:
        if (length > 0)
        {
            textBuffer[--length] = '\0';
            if (length == 0)
            {
                zEntEvent(this, this, eEventUIStringEmpty);
            }
        }
        break;
    case eEventUISetMaxChars:
    {
        // The limit is read from the second parameter, unlike the character code above. Values too
        // large for an integer, and NaN, count as 0. The result is clamped, so with a hard limit
        // of 8, 20 becomes 8.
        const f32 v = params != nullptr ? params[1] : 0.0f;
        s32 m = v > -1.0e9f && v < 1.0e9f ? (s32)v : 0;
        xASSERTMSG(m >= 0, "maxLength >= 0");
        const s32 hard = UserAsset()->hardMaxChars;
        m = m < 0 ? 0 : (m > hard ? hard : m);
        maxLength = m;
        // A lower limit cuts text that is already entered, without sending an event.
        if (length > maxLength)
        {
            length = maxLength;
            textBuffer[length] = '\0';
        }
        break;
    }
    case eEventUISendStringAsCheat:
        // The credits word is compared first, ignoring case, so it never reaches zCheatProcess.
        if (strcasecmp(textBuffer, k_ZUI_CREDITS_CODE) == 0)
        {
            zEntEvent(this, this, eEventUISignalCreditCode);
            break;
        }
        switch (zCheatProcess(textBuffer))
        {
        case 0:
            zEntEvent(this, this, eEventUICheatBad);
            break;
        case 1:
            zEntEvent(this, this, eEventUICheatOK);
            break;
        case 2:
            zEntEvent(this, this, eEventUISignalCreditCode);
            break;
        case 3:
            // The two pause calls bracket the event and differ only in their second argument, so
            // their order around it matters.
            xSndMgrPauseSounds(4, true, true);
            zEntEvent(this, this, eEventUISignalQMLogo);
            xSndMgrPauseSounds(4, false, true);
            break;
        default:
            break;
        }
        break;
    case eEventSetText:
    {
        const char* t = FindText(widgetID);
        if (t == nullptr)
        {
            length = 0;
            textBuffer[0] = '\0';
            zEntEvent(this, this, eEventUIStringEmpty);
            break;
        }
        // The whole text, as far as the current limit allows.
        s32 n = (s32)std::strlen(t);
        if (n > maxLength)
        {
            n = maxLength;
        }
        // The string is copied, so later edits change the element's own buffer and not the text
        // table. With a limit of 8, a string of 12 bytes keeps its first 8 and reports full.
        std::memcpy(textBuffer, t, (size_t)n);
        textBuffer[n] = '\0';
        length = n;
        xASSERTMSG(length <= maxLength, "length <= maxLength");
        if (length >= maxLength)
        {
            zEntEvent(this, this, eEventUIStringFull);
        }
        break;
    }
    default:
        zUI::DoHandleEvent(from, event, params, widget, widgetID);
        break;
    }
}
