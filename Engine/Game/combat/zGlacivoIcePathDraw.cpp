/*
 * Draws the ice bridge's recorded and playback paths as coloured lines and registers the tweaks
 * that control recording, drawing and dumping. The drawing colour is state shared with other users
 * of xDraw, so each drawing function puts back the one it found.
 */
#include "zGlacivoIcePathDraw.h"

#include "xDebugTweak.h"
#include "xDraw.h"

#include <cmath>

// A single static instance, so the addresses handed to the tweak system stay valid.
zGlacivoIceRecordTweaks& zGlacivoIceGetRecordTweaks()
{
    static zGlacivoIceRecordTweaks tweaks{false, 1.0f, false, "UZODUMP.TXT"};
    return tweaks;
}

xColor_tag zGlacivoIcePathColor(f32 t, f32 color_speed)
{
    // The floor keeps fmod and the division below away from a zero period.
    const f32 period = color_speed > 0.01f ? color_speed : 0.01f;
    f32 phase = std::fmod(t, period);
    if (phase < 0.0f)
    {
        // fmod keeps the sign of t, so a negative time is shifted into the period.
        phase += period;
    }
    // With a period of 1, t = 2.5 leaves a phase of 0.5 and a green of 127. At the end of a period
    // the colour snaps from yellow back to red.
    const s32 g = s32(255.9f / period * phase);
    return xColor_tag{255, u8(g < 0 ? 0 : (g > 255 ? 255 : g)), 0, 255};
}

s32 zGlacivoIceDrawPath(const zGlacivoIceRecordEntry* record, s32 size)
{
    if (record == nullptr)
    {
        return 0;
    }
    const f32 speed = zGlacivoIceGetRecordTweaks().color_speed;
    const xColor_tag before = xDrawGetColor();
    s32 lines = 0;
    for (s32 i = 1; i < size; i++)
    {
        const zGlacivoIceRecordEntry& a = record[i - 1];
        const zGlacivoIceRecordEntry& b = record[i];
        // A break spoils the pair on either side of it, so the path shows a gap there.
        if (a.time < 0.0f || b.time < 0.0f)
        {
            continue;
        }
        xDrawSetColor(zGlacivoIcePathColor(b.time, speed));
        xDrawLine(&a.loc, &b.loc);
        lines++;
    }
    xDrawSetColor(before);
    return lines;
}

void zGlacivoIceDrawPlayback(const xVec3& lead, const xVec3& foot, const zGlacivoIceRecordEntry* record, s32 size)
{
    const xColor_tag before = xDrawGetColor();
    xDrawSetColor(255, 0, 0, 255);
    xDrawSphere(&lead, 0.5f, 0);
    xDrawSetColor(0, 255, 0, 255);
    xDrawSphere(&foot, 0.5f, 0);
    xDrawSetColor(before);
    zGlacivoIceDrawPath(record, size);
}

#ifdef X_DEBUG
namespace
{
void DumpCB(const tweak_info&)
{
    // The name is read when the callback runs, so it is the one set at that moment.
    zGlacivoIceDump(zGlacivoIceGetRecordTweaks().dump_to);
}
const tweak_callback sDump = tweak_callback::create(nullptr, DumpCB);
} // namespace
#endif

void zGlacivoIceRecordAddTweaks()
{
#ifdef X_DEBUG
    // The tweaks point straight at the live settings and recorder, so a change applies without a
    // callback.
    zGlacivoIceRecordTweaks& t = zGlacivoIceGetRecordTweaks();
    zGlacivoIceRecorder& r = zGlacivoIceGetRecorder();
    xDebugAddTweak("FX|Glacivo Ice|record::active", &zGlacivoIceRecording(), nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|record::render", &t.render, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|record::dist_min", &r.dist_min, 0.01f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|record::vel_break", &r.vel_break, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|record::color_speed", &t.color_speed, 0.01f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|record|Dump To", t.dump_to, &sDump, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|record|size", &r.record_size, 0, 0, nullptr, nullptr, 0);
    xDebugAddTweak("FX|Glacivo Ice|debug::render_cinepath", &t.render_cinepath, nullptr, nullptr, 0);
#endif
}
