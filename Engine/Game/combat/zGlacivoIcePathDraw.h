#ifndef ZGLACIVOICEPATHDRAW_H
#define ZGLACIVOICEPATHDRAW_H

// Development views and tweaks of the ice bridge's paths: the recorder's
// buffer and the playback path drawn as lines that cycle from red to
// yellow along their times, the playback's lead and foot points as
// spheres, and the "record::" and "debug::" tweaks with the dump button.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zGlacivoIceRecord.h"

struct zGlacivoIceRecordTweaks
{
    bool render;          // "record::render": draw the recorder's buffer every frame
    f32 color_speed;      // "record::color_speed": period of the colour cycle
    bool render_cinepath; // "debug::render_cinepath": draw the playback path and points
    char dump_to[32];     // "record|Dump To": the dump's host file
};
zGlacivoIceRecordTweaks& zGlacivoIceGetRecordTweaks();

// The colour of the line that ends at an entry of time `t`: (255, g, 0)
// with g rising over each `color_speed` seconds.
xColor_tag zGlacivoIcePathColor(f32 t, f32 color_speed);

// Queues a line between every two consecutive entries that are both not
// breaks; returns how many.
s32 zGlacivoIceDrawPath(const zGlacivoIceRecordEntry* record, s32 size);

// The playback's view: the lead point in red, the foot point in green
// (spheres of radius 0.5), then the whole path.
void zGlacivoIceDrawPlayback(const xVec3& lead, const xVec3& foot, const zGlacivoIceRecordEntry* record, s32 size);

// The recorder's and the debug tweaks (development builds).
void zGlacivoIceRecordAddTweaks();

#endif
