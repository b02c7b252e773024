/*
 * Loads UI motions, which are a head followed by packed commands of varying size, and plays them
 * on elements. Loading turns big-endian data into native records and cuts the list at the first
 * incomplete or unknown command. Starting a motion records the element's current state; from then
 * on each step builds a fresh frame from the commands and the current time and applies it to that
 * recorded state, so errors do not add up. The end of a motion sends signals or loops back. The
 * walks over the commands rely on one size table, and a size of 0 tells them to stop.
 */
#include "zUIMotion.h"

#include "OSReport.h"
#include "iMath.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xRegion.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zUI.h"
#include "zUICustom.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr u32 k_UIM = 0x55494D20; // 'UIM '

// Puts the value together byte by byte, so it works at any address and on a host of either byte
// order.
u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

u16 BE16(const u8* p)
{
    return u16((u32(p[0]) << 8) | u32(p[1]));
}

// Stores in the host's own byte order; memcpy allows an unaligned destination.
void Put32(u8* p, u32 v)
{
    std::memcpy(p, &v, 4);
}

// Bytes of whole, known commands among the first `count` in `n` bytes,
// from the big-endian command block `cmds`; `unknown` receives the index
// of a command of unknown type (-1 for none).
u32 WalkBE(const u8* cmds, u32 n, u32 count, s32& unknown)
{
    unknown = -1;
    u32 off = 0;
    for (u32 i = 0; i < count; i++)
    {
        // The offset never passes n, so the unsigned subtraction cannot wrap. The command's type
        // may be read only once a whole command head is known to fit.
        if (n - off < sizeof(zUIMotionCmdAsset))
        {
            break;
        }
        const u32 size = zUIMotionCmdSize(BE32(cmds + off));
        if (size == 0)
        {
            unknown = (s32)i;
            break;
        }
        // The head fits but the body may not. With 56 bytes holding a 32-byte command and the
        // start of a 28-byte one, 24 bytes remain and the walk returns 32.
        if (n - off < size)
        {
            break;
        }
        off += size;
    }
    return off;
}

// Whether the 4-byte word at `at` of a command of `type` holds bytes.
bool ByteWord(u32 type, u32 at)
{
    // Single bytes must keep their order: on a little-endian host, swapping such a word would move
    // its first byte to the last place. Word 20, with the enable byte, is the same for all types
    // and is handled by the caller.
    switch (type)
    {
    case eUIMotionCmd_Scale:
        return at == 32;
    case eUIMotionCmd_Opacity:
    case eUIMotionCmd_Brightness:
        return at == 24;
    case eUIMotionCmd_AbsoluteScale:
        return at == 40;
    case eUIMotionCmd_Color:
        return at == 24 || at == 28;
    default:
        return false;
    }
}

// The byte of trunc(from + partial); values no integer holds give 0.
u8 Lerp8(u8 from, f32 partial)
{
    const f32 v = (f32)from + partial;
    // Going through s32 makes a value outside 0 to 255 wrap, where a direct conversion from float
    // to a byte would be undefined. 200 with a partial of -50.5 gives 149.5 and so 149. NaN fails
    // both comparisons and gives 0.
    return v > -2.0e9f && v < 2.0e9f ? (u8)(s32)v : 0;
}
} // namespace

// The total size of a command, head included. An unknown type gives 0, which a walker must treat
// as the end; adding it to an offset would loop on the same command.
u32 zUIMotionCmdSize(u32 type)
{
    static const u32 sizes[eUIMotionCmd_Count] = {32, 44, 36, 28, 44, 28, 32, 32};
    return type < eUIMotionCmd_Count ? sizes[type] : 0;
}

// The commands start directly behind the head in the same block. Null means there are none.
const u8* zUIMotionCommands(const zUIMotionAsset* m)
{
    return m != nullptr && m->cmdSize != 0 ? reinterpret_cast<const u8*>(m + 1) : nullptr;
}

// The tweaks point into the loaded motion itself, so an edit shows the next time the motion is
// applied, on any element that plays it.
void zUIMotionAddTweaks(const char* path, zUIMotionAsset* m)
{
#ifdef X_DEBUG
    u8* cmds = const_cast<u8*>(zUIMotionCommands(m));
    if (cmds == nullptr)
    {
        return;
    }
    char name[192];
    s32 index = 0;
    // Each call overwrites the one shared buffer, so the returned name holds until the next call.
    auto leaf = [&](const char* field) {
        std::snprintf(name, sizeof(name), "%s|Cmd %d|%s", path, int(index), field);
        return name;
    };
    auto f32Tweak = [&](const char* field, f32* v, f32 lo, f32 hi) {
        xDebugAddTweak(leaf(field), v, lo, hi, nullptr, nullptr, DTF_BUFFER);
    };
    auto u8Tweak = [&](const char* field, u8* v, u8 hi) {
        xDebugAddTweak(leaf(field), v, u8(0), hi, nullptr, nullptr, DTF_BUFFER);
    };
    // Steps through the commands by byte offset, while the index serves only to number them in the
    // names.
    for (u32 at = 0; at + sizeof(zUIMotionCmdAsset) <= m->cmdSize; index++)
    {
        zUIMotionCmdAsset* h = reinterpret_cast<zUIMotionCmdAsset*>(cmds + at);
        const u32 size = zUIMotionCmdSize(h->type);
        xASSERTMSG(size != 0, "unknown motion type");
        if (size == 0 || at + size > m->cmdSize)
        {
            break;
        }
        // Read-only, because the type decides the command's size and layout; changing it would
        // throw off the walk over the commands behind it.
        xDebugAddTweak(leaf("Type"), &h->type, 0u, u32(eUIMotionCmd_Count - 1), nullptr, nullptr,
                       DTF_BUFFER | DTF_READ_ONLY);
        f32Tweak("Start Time", &h->startTime, 0.0f, 60.0f);
        f32Tweak("End Time", &h->endTime, 0.0f, 60.0f);
        f32Tweak("Accel Time", &h->accelTime, 0.0f, 60.0f);
        f32Tweak("Decel Time", &h->decelTime, 0.0f, 60.0f);
        u8Tweak("Enable", &h->enabled, 1);
        switch (h->type)
        {
        case eUIMotionCmd_Move:
        {
            auto* c = reinterpret_cast<zUIMotionCmdMove*>(h);
            f32Tweak("Distance X", &c->distX, -640.0f, 640.0f);
            f32Tweak("Distance Y", &c->distY, -480.0f, 480.0f);
            break;
        }
        case eUIMotionCmd_Scale:
        {
            auto* c = reinterpret_cast<zUIMotionCmdScale*>(h);
            f32Tweak("Amount X", &c->amountX, -100.0f, 100.0f);
            f32Tweak("Amount Y", &c->amountY, -100.0f, 100.0f);
            u8Tweak("Center Pivot", &c->centerPivot, 1);
            f32Tweak("Center Pivot Offset X", &c->centerOffsetX, -640.0f, 640.0f);
            f32Tweak("Center Pivot Offset Y", &c->centerOffsetY, -480.0f, 480.0f);
            break;
        }
        case eUIMotionCmd_Rotate:
        {
            auto* c = reinterpret_cast<zUIMotionCmdRotate*>(h);
            f32Tweak("Rotation", &c->rotation, -3600.0f, 3600.0f);
            f32Tweak("Center Pivot Offset X", &c->centerOffsetX, -640.0f, 640.0f);
            f32Tweak("Center Pivot Offset Y", &c->centerOffsetY, -480.0f, 480.0f);
            break;
        }
        case eUIMotionCmd_Opacity:
        {
            auto* c = reinterpret_cast<zUIMotionCmdOpacity*>(h);
            u8Tweak("Start Opacity", &c->startOpacity, 255);
            u8Tweak("End Opacity", &c->endOpacity, 255);
            break;
        }
        case eUIMotionCmd_AbsoluteScale:
        {
            auto* c = reinterpret_cast<zUIMotionCmdAbsoluteScale*>(h);
            f32Tweak("Start X", &c->startX, -100.0f, 100.0f);
            f32Tweak("Start Y", &c->startY, -100.0f, 100.0f);
            f32Tweak("End X", &c->endX, -100.0f, 100.0f);
            f32Tweak("End Y", &c->endY, -100.0f, 100.0f);
            u8Tweak("Center Pivot", &c->centerPivot, 1);
            break;
        }
        case eUIMotionCmd_Brightness:
        {
            auto* c = reinterpret_cast<zUIMotionCmdBrightness*>(h);
            u8Tweak("Start Brightness", &c->startBrightness, 255);
            u8Tweak("End Brightness", &c->endBrightness, 255);
            break;
        }
        case eUIMotionCmd_Color:
        {
            auto* c = reinterpret_cast<zUIMotionCmdColor*>(h);
            u8Tweak("Start Red", &c->startRed, 255);
            u8Tweak("Start Green", &c->startGreen, 255);
            u8Tweak("Start Blue", &c->startBlue, 255);
            u8Tweak("End Red", &c->endRed, 255);
            u8Tweak("End Green", &c->endGreen, 255);
            u8Tweak("End Blue", &c->endBlue, 255);
            break;
        }
        case eUIMotionCmd_UVScroll:
        {
            auto* c = reinterpret_cast<zUIMotionCmdUVScroll*>(h);
            f32Tweak("Amount U", &c->amountU, -100.0f, 100.0f);
            f32Tweak("Amount V", &c->amountV, -100.0f, 100.0f);
            break;
        }
        default:
            break;
        }
        at += size;
    }
#else
    (void)path;
    (void)m;
#endif
}

// ---- reading ------------------------------------------------------------------

u32 zUIMotionBuild(const void* data, u32 size, void* out, u32 cap)
{
    // Returns the number of bytes written, or 0 when the head is incomplete or the output is
    // missing or too small; in those cases nothing is written.
    const u8* p = static_cast<const u8*>(data);
    if (p == nullptr || size < sizeof(zUIMotionAsset))
    {
        return 0;
    }
    const u8* cmds = p + sizeof(zUIMotionAsset);
    s32 unknown = -1;
    // Byte 8 of the head holds the command count, so a motion has at most 255 commands.
    const u32 bytes = WalkBE(cmds, size - (u32)sizeof(zUIMotionAsset), p[8], unknown);
    const u32 need = (u32)sizeof(zUIMotionAsset) + bytes;
    if (out == nullptr || cap < need)
    {
        return 0;
    }
    zUIMotionAsset m = {};
    m.head.id = BE32(p);
    m.head.baseType = p[4];
    m.head.linkCount = 0; // motions fire nothing of their own
    m.head.baseFlags = BE16(p + 6);
    // The authored count is kept even if the list was cut short, so readers must respect the byte
    // size too. A count of 3 with one whole 32-byte command gives cmdCount 3 and cmdSize 32.
    m.cmdCount = p[8];
    m.in = p[9];
    // Worked out from the commands that were accepted; the size in the source data is not used.
    m.cmdSize = bytes;
    m.totalTime = std::bit_cast<f32>(BE32(p + 16));
    m.loopTime = std::bit_cast<f32>(BE32(p + 20));
    u8* o = static_cast<u8*>(out);
    std::memcpy(o, &m, sizeof(m));
    u8* oc = o + sizeof(zUIMotionAsset);
    // The accepted bytes end exactly at a command boundary, so the offset reaches the total
    // without passing it, and the types read here have a size above 0.
    for (u32 off = 0; off < bytes;)
    {
        const u32 type = BE32(cmds + off);
        const u32 csize = zUIMotionCmdSize(type);
        for (u32 at = 0; at < csize; at += 4)
        {
            // Byte fields are copied as they are; other words are swapped to native order.
            if (at == 20 || ByteWord(type, at))
            {
                std::memcpy(oc + off + at, cmds + off + at, 4);
            }
            else
            {
                Put32(oc + off + at, BE32(cmds + off + at));
            }
        }
        off += csize;
    }
    // Reported after the record is finished, so the commands before the unknown one can still be
    // used.
    if (unknown >= 0)
    {
        xFAIL("Invalid UI Motion.  Try repacking your menu files.");
    }
    return need;
}

void* zUIMotion_Read(void*, u32 aid, void* data, u32 size, u32* outsize)
{
    *outsize = 0;
    const u8* p = static_cast<const u8*>(data);
    if (p == nullptr || size < sizeof(zUIMotionAsset))
    {
        OSReport("UIM 0x%08X (%s) is shorter than its head; not used\n", aid, xSTAssetNameOrID(aid));
        return nullptr;
    }
    s32 unknown = -1;
    const u32 bytes = WalkBE(p + sizeof(zUIMotionAsset), size - (u32)sizeof(zUIMotionAsset), p[8], unknown);
    u32 whole = 0;
    // Walks the accepted bytes again to count commands, since WalkBE gives a length and not a
    // number. The count is for the report below and does not change what is loaded.
    for (s32 i = 0, off = 0; i < p[8] && (u32)off < bytes; i++)
    {
        off += (s32)zUIMotionCmdSize(BE32(p + sizeof(zUIMotionAsset) + off));
        whole++;
    }
    if (whole < p[8])
    {
        OSReport("UIM 0x%08X (%s): %u of its %u commands are whole and known; the rest is not used\n", aid,
                 xSTAssetNameOrID(aid), whole, (u32)p[8]);
    }
    const u32 need = (u32)sizeof(zUIMotionAsset) + bytes;
    void* rec = xMemAlloc(gActiveHeap, need, 0, eMemMgrTag_UI, aid, "zUIMotion.cpp", "zUIMotion_Read", __LINE__);
    // Allocates exactly what the build needs. On failure the output size is still the 0 set at the
    // top.
    if (rec == nullptr || zUIMotionBuild(data, size, rec, need) == 0)
    {
        return nullptr;
    }
    *outsize = need;
    return rec;
}

// ---- Korean colours ------------------------------------------------------------

void zUIMotionPatchKorean(zUIMotionAsset* m)
{
    if (m == nullptr)
    {
        return;
    }
    u8* cmds = reinterpret_cast<u8*>(m + 1);
    auto patch = [](u8& r, u8& g, u8& b) {
        // Matches two exact colours, (95, 197, 255) and (97, 197, 255), and turns them into the
        // grey (223, 223, 223). The grey does not match, so patching a motion twice changes
        // nothing more.
        if ((r == 95 || r == 97) && g == 197 && b == 255)
        {
            r = g = b = 223;
        }
    };
    u32 off = 0;
    for (u32 i = 0; i < m->cmdCount; i++)
    {
        if (m->cmdSize - off < sizeof(zUIMotionCmdAsset))
        {
            break;
        }
        zUIMotionCmdAsset head;
        // The head is copied out so that it can be read whatever the command's alignment.
        std::memcpy(&head, cmds + off, sizeof(head));
        const u32 size = zUIMotionCmdSize(head.type);
        if (size == 0)
        {
            xFAIL("Unsupported command type");
            break;
        }
        if (m->cmdSize - off < size)
        {
            break;
        }
        if (head.type == eUIMotionCmd_Color)
        {
            zUIMotionCmdColor* c = reinterpret_cast<zUIMotionCmdColor*>(cmds + off);
            // Start and end are tested separately, so a fade from a matching colour to another
            // changes at one end only. Disabled commands are patched as well.
            patch(c->startRed, c->startGreen, c->startBlue);
            patch(c->endRed, c->endGreen, c->endBlue);
        }
        off += size;
    }
}

// Changes the loaded motion assets in place. zUIMgrInit calls it before the elements are set up,
// so motions played later already have the replaced colours.
void zUIMotionPrepareKorean()
{
    for (s32 i = 0;; i++)
    {
        void* m = xSTFindAssetByType(k_UIM, i, nullptr);
        if (m == nullptr)
        {
            break;
        }
        zUIMotionPatchKorean(static_cast<zUIMotionAsset*>(m));
    }
}

// ---- the element's motion ---------------------------------------------------------

void zUI::DoResetMotion()
{
    // Returns to the state given in the asset and drops the running motion without sending end
    // signals.
    current.x = asset->x;
    current.y = asset->y;
    current.width = asset->width;
    current.height = asset->height;
    current.color = zUIColorOf(asset->color);
    current.brightness = asset->brightness;
    motion = nullptr;
    motionTime = 0.0f;
    motionFiredEvent = false;
}

// The starting state to which frames are applied. Because it is taken from the current state, a
// motion can carry on from where the last one left the element.
void zUI::DoInitMotion()
{
    startMovement = current;
}

void zUI::DoApplyMotionFrame(const zUIMotionFrame* f)
{
    const State& s = startMovement;
    // Starts from the recorded state each time, not from the last frame, so applying the same
    // frame twice gives the same result. The frame's rotation, text scale and texture offsets are
    // not used here.
    current.x = s.x + f->offsetX;
    current.y = s.y + f->offsetY;
    current.width = s.width * f->scaleX;
    current.height = s.height * f->scaleY;
    // Moves the left edge by half the growth so that the centre stays put, and must run before the
    // width changes. With x 50, width 100 and a centre scale of 2, x becomes 0 and the width 200:
    // the centre is still 100.
    current.x -= 0.5f * (f->centerScaleX - 1.0f) * current.width;
    current.width *= f->centerScaleX;
    current.y -= 0.5f * (f->centerScaleY - 1.0f) * current.height;
    current.height *= f->centerScaleY;
    current.color = f->color;
    current.brightness = f->brightness;
}

// The behaviour's hooks run on either side, so it can adjust the state before it is recorded and
// react afterwards.
void zUI::InitMotion()
{
    if (custom)
    {
        custom->PreInitMotion();
    }
    DoInitMotion();
    if (custom)
    {
        custom->PostInitMotion();
    }
}

void zUI::RunMotion(const zUIMotionAsset* m, bool loop, bool reset)
{
    // A null motion is ignored and leaves a running one untouched.
    if (m == nullptr)
    {
        return;
    }
    if (reset)
    {
        ResetMotion();
    }
    else if (motion)
    {
        motionLoop = false;
        motionFiredEvent = true; // shown at its end, not ended
        motionTime = motion->totalTime;
        // Puts the old motion at its final frame, so that the new one starts from there and not
        // from a half-way state.
        ApplyMotion();
    }
    // Must come after the old motion has been finished or reset and before the new one is applied,
    // since this records the state the new frames build on.
    InitMotion();
    motionTime = 0.0f;
    motion = m;
    motionFiredEvent = false;
    motionLoop = loop;
    // Shows the frame at time 0 at once. A motion without length also ends here, so its end
    // signals go out before this method returns.
    ApplyMotion();
}

void zUI::StopMotion()
{
    if (motion)
    {
        // Shown at its end, without the end signals.
        motionLoop = false;
        motionFiredEvent = true;
        motionTime = motion->totalTime;
        // The time equals the length and does not exceed it, so a motion of normal length just
        // gets its final frame here; the fields are cleared below.
        ApplyMotion();
    }
    motionTime = 0.0f;
    motion = nullptr;
}

void zUI::ApplyMotionFrame(const zUIMotionFrame* frame)
{
    if (custom == nullptr)
    {
        DoApplyMotionFrame(frame);
        return;
    }
    // The behaviour gets its own copy to alter, so the caller's frame stays as it was.
    zUIMotionFrame copy = *frame;
    custom->PreApplyMotionFrame(&copy);
    DoApplyMotionFrame(&copy);
    custom->PostApplyMotionFrame(&copy);
}

f32 zUI::CalcAcceleratedDistance(f32 time, f32 distance, f32 startTime, f32 endTime, f32 accelTime, f32 decelTime) const
{
    // The distance covered so far on a curve that speeds up, holds a steady speed and slows down.
    // For distance 90 from 0 to 4 seconds with 1 second at each end, the steady speed is 30: 15 is
    // covered at time 1, 45 at time 2, 75 at time 3 and 90 at time 4.
    const f32 T = endTime - startTime;
    const f32 t = time - startTime;
    xASSERTMSG(startTime <= endTime, "startTime <= endTime");
    xASSERTMSG(accelTime + decelTime <= T, "accelTime + decelTime <= timeLength");
    xASSERTMSG(T > 0.0f, "timeLength > 0");
    if (!(T > 0.0f))
    {
        return distance;
    }
    // A badly authored command keeps a speed curve that fits its length.
    f32 a = accelTime > 0.0f ? accelTime : 0.0f;
    f32 d = decelTime > 0.0f ? decelTime : 0.0f;
    // Shrinks both phases in proportion when they do not fit: 3 and 3 seconds in a length of 4
    // become 2 and 2, with no steady part between them.
    if (a + d > T)
    {
        const f32 k = T / (a + d);
        a *= k;
        d *= k;
    }
    // Each ramp covers half of what steady speed would in the same time, so half the ramp time is
    // taken off the length.
    const f32 v = distance / (T - 0.5f * (a + d));
    // With no acceleration phase this is false from the start time on, so the division by a cannot
    // meet zero.
    if (time < startTime + a)
    {
        return 0.5f * v * t * t / a;
    }
    if (time <= endTime - d)
    {
        return v * (t - 0.5f * a);
    }
    if (time <= endTime && d > 0.0f)
    {
        // Measured back from the end: the part still to be covered shrinks with the square of the
        // time left, so the curve arrives at exactly the full distance.
        return distance - 0.5f * v * (T - t) * (T - t) / d;
    }
    return distance;
}

void zUI::ApplyMotion()
{
    // A locked element keeps its current look and its motion neither ends nor signals.
    if (locked || motion == nullptr)
    {
        return;
    }
    const zUIMotionAsset* m = motion;
    zUIMotionFrame f = {};
    // The neutral frame: no offset and scales of 1. Colour and brightness start from the current
    // values, so a motion without commands for them leaves them alone.
    f.scaleX = f.scaleY = f.centerScaleX = f.centerScaleY = f.textScaleX = f.textScaleY = 1.0f;
    f.color = current.color;
    f.brightness = current.brightness;

    f32 overflow = 0.0f;
    bool ended = false;
    // The negated test also catches a NaN length.
    const bool timeless = !(m->totalTime > 0.0f);
    if (timeless)
    {
        // A motion without length ends at once.
        ended = true;
        motionTime = m->totalTime;
    }
    else if (motionTime > m->totalTime)
    {
        if (motionLoop)
        {
            overflow = motionTime - m->totalTime;
            if (overflow > m->totalTime)
            {
                // Drops whole extra rounds after a long step. With a length of 2 and a time of 7
                // the overflow is 5, which becomes 5 - 2 * 2 = 1.
                overflow -= m->totalTime * std::trunc(overflow / m->totalTime);
            }
        }
        ended = true;
        // The commands below are worked out at the exact end, so the final frame is shown before
        // the motion stops or loops.
        motionTime = m->totalTime;
    }

    const u8* cmds = zUIMotionCommands(m);
    u32 off = 0;
    for (u32 i = 0; cmds != nullptr && i < m->cmdCount; i++)
    {
        // Both the count and the remaining bytes limit the walk, since the count may promise more
        // commands than were loaded.
        if (m->cmdSize - off < sizeof(zUIMotionCmdAsset))
        {
            break;
        }
        zUIMotionCmdAsset h;
        std::memcpy(&h, cmds + off, sizeof(h));
        const u32 size = zUIMotionCmdSize(h.type);
        if (size == 0)
        {
            xFAIL("Invalid UI Motion.  Try repacking your menu files.");
            break;
        }
        if (m->cmdSize - off < size)
        {
            break;
        }
        const u8* c = cmds + off;
        off += size;
        // A command that has not started adds nothing, so a fade that begins at 1 second does not
        // set the opacity before then. The offset has already moved on, so continuing is enough.
        if (h.enabled == 0 || motionTime < h.startTime)
        {
            continue;
        }
        // A finished command goes on giving its exact end value for the rest of the motion. It
        // also covers commands with equal start and end times, which therefore do not reach the
        // speed curve.
        const bool full = motionTime >= h.endTime;
        auto partial = [&](f32 amount) {
            return CalcAcceleratedDistance(motionTime, amount, h.startTime, h.endTime, h.accelTime, h.decelTime);
        };
        // The difference is signed so that values can fall. Half-way from 255 to 0 at steady speed
        // gives 127.5, which is cut to 127.
        auto byte = [&](u8 from, u8 to) -> u8 { return full ? to : Lerp8(from, partial((f32)((s32)to - (s32)from))); };
        switch (h.type)
        {
        case eUIMotionCmd_Move:
        {
            zUIMotionCmdMove cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            // Offsets add up, so several moves can overlap. Scales, colours and texture offsets
            // are assigned, so the last active command for them wins.
            f.offsetX += full ? cmd.distX : partial(cmd.distX);
            f.offsetY += full ? cmd.distY : partial(cmd.distY);
            break;
        }
        case eUIMotionCmd_Scale:
        {
            zUIMotionCmdScale cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            // Interpolates from 1, not from 0: an amount of 2 at half the distance gives 1.5.
            const f32 sx = full ? cmd.amountX : 1.0f + partial(cmd.amountX - 1.0f);
            const f32 sy = full ? cmd.amountY : 1.0f + partial(cmd.amountY - 1.0f);
            if (cmd.centerPivot)
            {
                if (cmd.centerOffsetX != 0.0f || cmd.centerOffsetY != 0.0f)
                {
                    // Shifts the element in step with its growth when the pivot is not its own
                    // centre: a scale of 1.5 and a centre offset of 10 move it by 5.
                    f.offsetX += (sx - 1.0f) * cmd.centerOffsetX;
                    f.offsetY += (sy - 1.0f) * cmd.centerOffsetY;
                }
                f.centerScaleX = sx;
                f.centerScaleY = sy;
            }
            else
            {
                f.scaleX = sx;
                f.scaleY = sy;
            }
            break;
        }
        case eUIMotionCmd_Rotate:
        {
            zUIMotionCmdRotate cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            f.rotation += full ? cmd.rotation : partial(cmd.rotation);
            // The offset below is needed only for a pivot away from the centre. The size limit
            // keeps the conversion to s32 within range.
            if (f.rotation != 0.0f && (cmd.centerOffsetX != 0.0f || cmd.centerOffsetY != 0.0f) &&
                std::isfinite(f.rotation) && std::fabs(f.rotation) < 1.0e9f)
            {
                f32 a = f.rotation;
                // Whole turns are removed to bring the angle near 0 to 360 degrees: 450 becomes
                // 90, and both -90 and -450 become 270. The division truncates towards zero, so
                // negative angles need the extra 360.
                const s32 turns = (s32)a / 360;
                if (a > 0.0f)
                {
                    a -= 360.0f * (f32)turns;
                }
                else
                {
                    a += 360.0f - 360.0f * (f32)turns;
                }
                const f32 r = (360.0f - a) * 0.0174533f;
                // Adds the rotated pivot offset less the original one. For 90 degrees and an
                // offset of (10, 0), r stands for 270 degrees, so the change is about (-10, 10).
                // The angle is the running total, including earlier rotate commands.
                f.offsetX += cmd.centerOffsetX * icos(r) + cmd.centerOffsetY * isin(r) - cmd.centerOffsetX;
                f.offsetY += -cmd.centerOffsetX * isin(r) + cmd.centerOffsetY * icos(r) - cmd.centerOffsetY;
            }
            break;
        }
        case eUIMotionCmd_Opacity:
        {
            zUIMotionCmdOpacity cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            f.color.a = byte(cmd.startOpacity, cmd.endOpacity);
            break;
        }
        case eUIMotionCmd_AbsoluteScale:
        {
            zUIMotionCmdAbsoluteScale cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            f32 sx = cmd.endX;
            f32 sy = cmd.endY;
            if (!full)
            {
                const f32 span = h.endTime - h.startTime;
                // Runs linearly and does not use the acceleration times. From 0.5 to 1.5, a
                // quarter of the way gives 0.75.
                const f32 k = span > 0.0f ? (motionTime - h.startTime) / span : 1.0f;
                sx = cmd.startX + k * (cmd.endX - cmd.startX);
                sy = cmd.startY + k * (cmd.endY - cmd.startY);
            }
            // The scale goes to one target: the text if marked, otherwise about the centre if
            // marked, otherwise from the top left corner.
            if (cmd.textScale)
            {
                f.textScaleX = sx;
                f.textScaleY = sy;
            }
            else if (cmd.centerPivot)
            {
                f.centerScaleX = sx;
                f.centerScaleY = sy;
            }
            else
            {
                f.scaleX = sx;
                f.scaleY = sy;
            }
            break;
        }
        case eUIMotionCmd_Brightness:
        {
            zUIMotionCmdBrightness cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            f.brightness = byte(cmd.startBrightness, cmd.endBrightness);
            break;
        }
        case eUIMotionCmd_Color:
        {
            zUIMotionCmdColor cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            f.color.r = byte(cmd.startRed, cmd.endRed);
            f.color.g = byte(cmd.startGreen, cmd.endGreen);
            f.color.b = byte(cmd.startBlue, cmd.endBlue);
            break;
        }
        case eUIMotionCmd_UVScroll:
        {
            zUIMotionCmdUVScroll cmd;
            std::memcpy(&cmd, c, sizeof(cmd));
            f.offsetU = full ? cmd.amountU : partial(cmd.amountU);
            f.offsetV = full ? cmd.amountV : partial(cmd.amountV);
            break;
        }
        default:
            break;
        }
    }

    // Applied before any signal goes out, so a receiver finds the element in its final state.
    ApplyMotionFrame(&f);

    if (ended)
    {
        // A motion without length stops here even when asked to loop, since it has no time to loop
        // through.
        if (!motionLoop || timeless)
        {
            // StopMotion and RunMotion set the flag beforehand when they cut a motion short, which
            // keeps the end signals from going out.
            if (!motionFiredEvent)
            {
                motionFiredEvent = true;
                const bool in = m->in != 0;
                // Cleared before signalling, so that a receiver may start a new motion without
                // this one being finished a second time and without the new one being erased
                // afterwards.
                motion = nullptr;
                // The end is signalled by an object standing for the motion.
                xBase sender = {};
                // Carries the motion's id so that links can tell motions apart. The object lives
                // on the stack and is valid only while the signals are being handled.
                sender.id = m->head.id;
                sender.baseType = eBaseTypeUIMotion;
                Signal(&sender, eEventUIMotionFinished);
                Signal(&sender, in ? eEventUIMotionFinishedIn : eEventUIMotionFinishedOut);
            }
            else if (timeless)
            {
                motion = nullptr;
            }
            return;
        }
        Signal(eEventUIMotionLoop);
        // A receiver of the loop signal may have stopped or replaced the motion; the time left
        // over belongs to the old one and must not move the new one forward.
        if (motion != m)
        {
            overflow = 0.0f;
        }
    }
    if (motion != nullptr && overflow > 0.0f)
    {
        // Loops back to the loop time, not to the start. With a length of 2, a loop time of 0.5
        // and an overflow of 1, play goes on at 1.5; with a loop time of 1.5 the sum of 2.5 is too
        // long and play goes on at 0.
        motionTime = motion->loopTime + overflow;
        if (motionTime > motion->totalTime)
        {
            motionTime = 0.0f;
        }
        // Replaces the end frame with the frame at the new time in the same step. That time is no
        // longer than the motion, so the nested call does not loop again.
        ApplyMotion();
    }
}
