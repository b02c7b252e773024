/*
 * Three scrolling behaviours for interface elements: a description that types itself out with a
 * faded tail, a map image that glides to a target offset, and a line of numbers that shifts along
 * a fixed table. Reset puts each into its starting state and PreUpdate advances it by the frame
 * time. The description text goes through Unit, which splits it into tags, two-byte characters and
 * single bytes, so that descstrlen and descstrncpy cut at the same boundaries. The map only
 * changes its current offset in PreUpdate; PreApplyMotionFrame later copies that offset into the
 * motion frame.
 */
#include "zUICustomScrollers.h"

#include "iMath.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMath.h"
#include "xMathInlines.h"
#include "xRegion.h"
#include "xString.h"
#include "xText.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCounter.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zUI.h"
#include "zUIMotion.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Characters per second.
f32 DESCRIPTION_SCROLLER_SPEED = 200.0f;
// Length of the faded tail; zero or less turns the tail off.
s32 DESCRIPTION_SCROLLER_FADE_CHARS = 6;
f32 MAP_SCROLLER_ACCELERATION = 0.75f;
f32 MAP_SCROLLER_MAX_SPEED = 3.0f;
f32 MAP_SCROLLER_SLOW_SPEED = 0.5f;
f32 MAP_SCROLLER_SLOW_DISTANCE = 0.055f;
// Seconds that a line of numbers stays before it shifts by one entry.
f32 NUMBER_SCROLLER_SWITCH_TIME = 0.4f;
s32 NUMBER_SCROLLER_ELEMENTS_PER_LINE = 12;

namespace
{
// PreUpdate repeats the length 19 in both of its modulo operations; change them together with the
// table.
const s32 k_Numbers[19] = {120970, 111073, 70573, 12676, 10780, 10303, 11804, 30647, 72446, 91076,
                           210779, 111473, 11234, 71336, 50278, 40881, 62282, 42879, 100579};

void CheckText(const zUI* ui)
{
    xASSERTMSG(ui != nullptr && ui->asset != nullptr && ui->asset->head.type == xStrHash("ui:text"),
               "ui->asset->type == xStrHash(\"ui:text\")");
}

void CheckImage(const zUI* ui)
{
    xASSERTMSG(ui != nullptr && ui->asset != nullptr && ui->asset->head.type == xStrHash("ui:image"),
               "ui->asset->type == xStrHash(\"ui:image\")");
}

// The element as a text element (user strings are text elements too), or
// null for another kind.
zUIText* Text(zUI* ui)
{
    return ui != nullptr && (ui->baseType == eBaseTypeUIText || ui->baseType == eBaseTypeUIUserString)
               ? static_cast<zUIText*>(ui)
               : nullptr;
}

// Null for a zero id, a missing object or an object of another type, so callers need only a null
// test before using the count.
_xCounter* CounterNamed(u32 id)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    return b != nullptr && b->baseType == eBaseTypeCounter ? static_cast<_xCounter*>(b) : nullptr;
}

// leaf is a format string with one %s, which receives the path. Without X_DEBUG nothing is
// registered and the casts merely silence unused parameter warnings.
template <class T>
void Tweak(const char* path, const char* leaf, T* v, T lo, T hi)
{
#ifdef X_DEBUG
    char name[160];
    std::snprintf(name, sizeof(name), leaf, path ? path : "");
    xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, 0);
#else
    (void)path;
    (void)leaf;
    (void)v;
    (void)lo;
    (void)hi;
#endif
}

// Appends `text` whole when it fits in what is left of the buffer.
bool Append(char* buffer, u32 size, char*& end, const char* text)
{
    const size_t used = (size_t)(end - buffer);
    const size_t n = std::strlen(text);
    // The extra byte is for the terminator: with 10 bytes and 4 used, 5 characters fit and 6 do
    // not. On failure neither the buffer nor end changes.
    if (used + n + 1 > size)
    {
        return false;
    }
    std::memcpy(end, text, n + 1);
    end += n;
    return true;
}

// The bytes of the unit that starts at `s`: a whole tag, a two-byte
// character or one byte; 0 at the end. A tag without its closing brace
// runs to the end of the text.
size_t Unit(const char* s, bool& visible, bool& dropped)
{
    visible = false;
    dropped = false;
    // Read as unsigned, since plain char may be signed and the 0x80 test would then never succeed.
    const u8 c = (u8)s[0];
    if (c == 0)
    {
        return 0;
    }
    if (c == '{')
    {
        size_t n = 1;
        while (s[n] != '\0' && s[n] != '}')
        {
            n++;
        }
        return s[n] == '}' ? n + 1 : n;
    }
    if (c >= 0x80)
    {
        if (s[1] == '\0')
        {
            // A lone lead byte at the end: copied as it is.
            visible = true;
            return 1;
        }
        // Joins the low seven bits of both bytes into a 14-bit code; the bytes FF FF give 0x3FFF,
        // the joining mark, which is reported as dropped.
        const u32 code = ((u32)(c & 0x7F) << 7) | ((u32)(u8)s[1] & 0x7F);
        dropped = code == 0x3FFF;
        visible = !dropped;
        return 2;
    }
    visible = true;
    return 1;
}
} // namespace

// Counts characters and passes over tags: "{a=1}Hi" gives 2. Null counts as empty.
s32 descstrlen(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    s32 n = 0;
    bool visible;
    bool dropped;
    for (size_t len; (len = Unit(text, visible, dropped)) != 0; text += len)
    {
        // The joining mark counts as the two-byte character it is.
        if (visible || dropped)
        {
            n++;
        }
    }
    return n;
}

// Copies up to count visible characters; tags come along without being counted. The two end
// pointers let the caller continue where this call stopped: with a count of 1, "{b}Hi" yields
// "{b}H" and leaves the source at "i".
void descstrncpy(char* dst, const char* src, s32 count, char** dstEnd, const char** srcEnd, u32 room)
{
    char* d = dst;
    const char* s = src != nullptr ? src : "";
    // One byte is held back for the terminator. With no room at all nothing is written and dstEnd
    // comes back as dst.
    char* const limit = room > 0 ? dst + room - 1 : dst;
    s32 copied = 0;
    bool visible;
    bool dropped;
    size_t len;
    // The count is tested first, so tags behind the last counted character stay in the source for
    // the next call.
    while (copied < count && (len = Unit(s, visible, dropped)) != 0)
    {
        if (dropped)
        {
            s += len;
            continue;
        }
        // A unit is copied whole or not at all, so no tag or two-byte character is split.
        if ((size_t)(limit - d) < len)
        {
            break;
        }
        std::memcpy(d, s, len);
        d += len;
        s += len;
        if (visible)
        {
            copied++;
        }
    }
    if (room > 0)
    {
        *d = '\0';
    }
    if (dstEnd)
    {
        *dstEnd = d;
    }
    if (srcEnd)
    {
        *srcEnd = s;
    }
}

// ---- description scroller -------------------------------------------------------

zUICustomDescriptionScroller::zUICustomDescriptionScroller(zUI* owner) : zUICustom(owner)
{
    CheckText(owner);
}

void zUICustomDescriptionScroller::Reset()
{
    currentTime = 0.0f;
    counter = CounterNamed(ui != nullptr && ui->asset != nullptr ? ui->asset->customWidget : 0);
    zUIText* text = Text(ui);
    // Must be read before SetText below puts the empty buffer in its place.
    baseText = text != nullptr ? text->GetText() : nullptr;
    // Until it is first drawn a text element has not looked its text up:
    // what it shows then is its asset's text.
    if (text != nullptr && baseText == nullptr && text->TextAsset()->textID != 0)
    {
        baseText = xTextFindString(text->TextAsset()->textID, nullptr);
    }
    buffer[0] = '\0';
    if (text != nullptr)
    {
        // PreUpdate rewrites this same buffer on later frames and makes no SetText call of its
        // own.
        text->SetText(buffer);
    }
    running = baseText != nullptr;
}

bool zUICustomDescriptionScroller::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    if (event != eEventSetText)
    {
        return true;
    }
    currentTime = 0.0f;
    buffer[0] = '\0';
    // A counter takes precedence; without one the current scene number is used.
    s32 n = counter != nullptr ? counter->count : (s32)zUIQuorvaliansGetSceneCurrent();
    // Any number out of range falls back to scene 0. If that yields no scene, baseText becomes
    // null and the scroller stops.
    if (n < 0 || n >= zUIQuorvaliansGetNumScenes())
    {
        n = 0;
    }
    const Scene* scene = zUIQuorvaliansGetScene((u32)n);
    baseText = scene != nullptr ? scene->levelDescription : nullptr;
    running = baseText != nullptr;
    return false;
}

void zUICustomDescriptionScroller::PreUpdate(f32 dt)
{
    if (!running)
    {
        return;
    }
    const f32 t = currentTime * DESCRIPTION_SCROLLER_SPEED;
    // Clamped first, because converting a float too large for an s32 is undefined.
    const s32 shown = t >= (f32)INT_MAX ? INT_MAX : (s32)t;
    const s32 total = descstrlen(baseText);
    const s32 fade = DESCRIPTION_SCROLLER_FADE_CHARS > 0 ? DESCRIPTION_SCROLLER_FADE_CHARS : 0;

    char* end = buffer;
    buffer[0] = '\0';
    const xRegion region = xSTGetLocalizationEnum();
    if ((region == eRegionJP || region == eRegionKR) && globals.demoType == zDT_NONE)
    {
        Append(buffer, sizeof(buffer), end, "{w*1.3}{h*1.3}");
    }

    // A description longer than the buffer is cut at a whole character or
    // tag, keeping room for the tag that ends the tail.
    static const char k_Closer[] = "{a=0}{sa=0}";
    // The comparison is done in 64 bits so that total plus fade cannot overflow. A text of 50
    // characters with fade 6 finishes at 56, once the tail has run past its end; the plain text is
    // then written one last time and updates stop.
    if ((s64)shown >= (s64)total + fade)
    {
        descstrncpy(end, baseText, INT_MAX, &end, nullptr, (u32)(sizeof(buffer) - (size_t)(end - buffer)));
        running = false;
    }
    else
    {
        // The closing tags take 11 bytes, set aside throughout so that the final Append has space.
        const u32 reserve = (u32)sizeof(k_Closer) - 1;
        const char* src = baseText;
        auto roomLeft = [&]() {
            const size_t left = sizeof(buffer) - (size_t)(end - buffer);
            return left > reserve ? (u32)(left - reserve) : 0u;
        };
        // Characters ahead of the tail are copied plain. With shown 10 and fade 6, these are the
        // first 4, and the next 6 form the tail.
        if (shown > fade)
        {
            descstrncpy(end, src, shown - fade, &end, &src, roomLeft());
        }
        const s32 tail = shown < fade ? shown : fade;
        char tag[40];
        // Every tail character gets this same tag; fade 6 gives 1 - 1/6, printed as 0.83. The
        // divisor of 1 for a zero fade only avoids dividing by zero, as the tail is then empty.
        std::snprintf(tag, sizeof(tag), "{a=%.2f}{sa=%.2f}", 1.0 - 1.0 / (double)(fade > 0 ? fade : 1),
                      1.0 - 1.0 / (double)(fade > 0 ? fade : 1));
        const size_t tagLength = std::strlen(tag);
        for (s32 i = 0; i < tail && *src != '\0'; i++)
        {
            // The tag must leave at least one byte over for its terminator, within the space not
            // set aside.
            if (roomLeft() <= tagLength)
            {
                break;
            }
            char* before = end;
            Append(buffer, (u32)(sizeof(buffer) - reserve), end, tag);
            char* after = end;
            descstrncpy(end, src, 1, &end, &src, roomLeft());
            if (end == after)
            {
                // The character did not fit: its tag goes too.
                end = before;
                *end = '\0';
                break;
            }
        }
        Append(buffer, sizeof(buffer), end, k_Closer);
    }
    xASSERTMSG(std::strlen(buffer) < sizeof(buffer), "strlen(buffer) < sizeof(buffer)");
    // Advanced after the text is built, so the first update after a reset works with time zero.
    currentTime += dt;
}

void zUICustomDescriptionScroller::AddTweaks(const char* path)
{
    Tweak(path, "%s|Text Scroll Speed", &DESCRIPTION_SCROLLER_SPEED, 0.0f, 1000.0f);
    Tweak(path, "%s|Text Scroll Extra Chars", &DESCRIPTION_SCROLLER_FADE_CHARS, 0, 50);
}

// ---- map scroller ---------------------------------------------------------------

zUICustomMapScroller::zUICustomMapScroller(zUI* owner) : zUICustom(owner)
{
    CheckImage(owner);
}

void zUICustomMapScroller::Reset()
{
    counter = CounterNamed(ui != nullptr && ui->asset != nullptr ? ui->asset->customWidget : 0);
    // Has to come before the copies below: the map then starts at its destination instead of
    // gliding there.
    SignalEffect();
    currentX = destX;
    currentY = destY;
    currentSpeed = 0.0f;
    lastRunning = false;
}

bool zUICustomMapScroller::HandleEvent(xBase*, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventUISignalEffect)
    {
        SignalEffect();
    }
    return true;
}

void zUICustomMapScroller::PreUpdate(f32 dt)
{
    // The exact comparison works because the last step assigns the destination itself. The end
    // signal therefore goes out on the update after arrival.
    if (currentX == destX && currentY == destY)
    {
        if (lastRunning)
        {
            ui->Signal(eEventUISignalMapEnd);
            lastRunning = false;
        }
        currentSpeed = 0.0f;
        return;
    }
    // Sent once per glide; a destination that changes on the way does not signal a second start.
    if (!lastRunning)
    {
        ui->Signal(eEventUISignalMapStart);
        lastRunning = true;
    }
    const f32 dx = destX - currentX;
    const f32 dy = destY - currentY;
    const f32 dist = xsqrt(dx * dx + dy * dy);
    if (dist < MAP_SCROLLER_SLOW_DISTANCE)
    {
        // Brakes near the target but never below the slow speed, so the map cannot stall short of
        // it. From 3.0, a frame of 0.02 seconds takes off 0.75 * 0.02 = 0.015.
        currentSpeed -= MAP_SCROLLER_ACCELERATION * dt;
        if (currentSpeed < MAP_SCROLLER_SLOW_SPEED)
        {
            currentSpeed = MAP_SCROLLER_SLOW_SPEED;
        }
    }
    else
    {
        currentSpeed += MAP_SCROLLER_ACCELERATION * dt;
        if (currentSpeed > MAP_SCROLLER_MAX_SPEED)
        {
            currentSpeed = MAP_SCROLLER_MAX_SPEED;
        }
    }
    const f32 step = currentSpeed * dt;
    // Snaps to the target when the step would pass it; otherwise the offset could swing back and
    // forth around it. At speed 0.5 and 0.02 seconds the step is 0.01.
    if (dist < step)
    {
        currentX = destX;
        currentY = destY;
        return;
    }
    const f32 a = xatan2(dy, dx);
    currentX += step * icos(a);
    currentY += step * isin(a);
    xASSERTMSG(currentX >= -5.0f && currentX <= 5.0f, "currentX >= -5.0f && currentX <= 5.0f");
    xASSERTMSG(currentY >= -5.0f && currentY <= 5.0f, "currentY >= -5.0f && currentY <= 5.0f");
}

void zUICustomMapScroller::AddTweaks(const char* path)
{
    Tweak(path, "%s|Scroll Acceleration", &MAP_SCROLLER_ACCELERATION, 0.0f, 1000.0f);
    Tweak(path, "%s|Max Scroll Speed", &MAP_SCROLLER_MAX_SPEED, 0.0f, 1000.0f);
    Tweak(path, "%s|Slow Scroll Speed", &MAP_SCROLLER_SLOW_SPEED, 0.0f, 1000.0f);
    Tweak(path, "%s|Slow Distance", &MAP_SCROLLER_SLOW_DISTANCE, 0.0f, 1.0f);
}

void zUICustomMapScroller::PreApplyMotionFrame(zUIMotionFrame* frame)
{
    // Replaces whatever texture offset the frame carried.
    frame->offsetU = currentX;
    frame->offsetV = currentY;
}

// ---- number scroller ------------------------------------------------------------

zUICustomNumberScroller::zUICustomNumberScroller(zUI* owner) : zUICustom(owner)
{
    CheckText(owner);
}

void zUICustomNumberScroller::Reset()
{
    current = 0;
    // Zero makes the next PreUpdate build a line at once.
    timeLeft = 0.0f;
}

void zUICustomNumberScroller::PreUpdate(f32 dt)
{
    if (timeLeft <= 0.0f)
    {
        buffer[0] = '\0';
        size_t used = 0;
        for (s32 i = 0; i < NUMBER_SCROLLER_ELEMENTS_PER_LINE; i++)
        {
            // Wraps around the table: with current at 17, the entries are 17, 18, 0, 1 and so on.
            const s32 entry = k_Numbers[(u32)(current + i) % 19u];
            const int n = std::snprintf(buffer + used, sizeof(buffer) - used, "%s%06d", i == 0 ? "" : " ", entry);
            // snprintf returns the length it needed, so a result that reaches the space left means
            // a cut number; it is removed and the line ends at the previous entry.
            if (n < 0 || used + (size_t)n >= sizeof(buffer))
            {
                buffer[used] = '\0';
                break;
            }
            used += (size_t)n;
        }
        // Moving by one entry makes the line appear to scroll: the second number becomes the
        // first.
        current = (current + 1) % 19;
        timeLeft = NUMBER_SCROLLER_SWITCH_TIME;
    }
    else
    {
        timeLeft -= dt;
    }
    if (zUIText* text = Text(ui))
    {
        text->SetText(buffer);
    }
}

void zUICustomNumberScroller::AddTweaks(const char* path)
{
    // The lower limit is above zero, so a tweaked time still holds each line for at least one more
    // update.
    Tweak(path, "%s|Scroll Switch Time", &NUMBER_SCROLLER_SWITCH_TIME, 0.0001f, 1000.0f);
}
