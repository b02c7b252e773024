#ifndef ZGLACIVOICERECORD_H
#define ZGLACIVOICERECORD_H

// Recorded paths of the ice bridge: evaluating a path at two times on one
// unbroken stretch, checking a compiled-in path table, and the development
// recorder that samples a point during a cutscene, thins the samples,
// splits them at jumps and dumps them as table source lines.

#include "xMath3.h"
#include "xTypes.h"

// One sample of a recorded path: cutscene time (negative: a break, whose
// position means nothing) and the lead point.
struct zGlacivoIceRecordEntry
{
    f32 time;
    xVec3 loc;
};
static_assert(sizeof(zGlacivoIceRecordEntry) == 16);

constexpr f32 GLACIVO_RECORD_BREAK = -1.0f;
constexpr s32 GLACIVO_RECORD_MAX = 1024;

// Positions of the path at t0 and t1 (t0 <= t1) on one unbroken stretch:
// true when both come from a stretch of at least two entries, false when
// both were set to one entry's position.
bool zGlacivoIceEvalRecord(xVec3& p0, xVec3& p1, f32 t0, f32 t1, const zGlacivoIceRecordEntry* record, s32 size);

// A compiled-in table is sound when it is not empty, its times ascend and
// no break stands first or last; false (and a report naming `name`) when
// not.
bool zGlacivoIceCheckRecord(const char* name, const zGlacivoIceRecordEntry* record, s32 size);

// The recorder.
struct zGlacivoIceRecorder
{
    zGlacivoIceRecordEntry record[GLACIVO_RECORD_MAX];
    s32 record_size;
    f32 dist_min;  // "record::dist_min"
    f32 vel_break; // "record::vel_break"

    // One point at cutscene time `time`.
    void add(f32 time, const xVec3& p);
    // The dump's lines, each ending in CR LF; empty for an empty buffer.
    // `out` holds at least `max` bytes; returns the length written (the
    // text is cut at a line's end when it does not fit).
    u32 dump_text(char* out, u32 max) const;
};

zGlacivoIceRecorder& zGlacivoIceGetRecorder();

// "record::active": record instead of playing back; the buffer is kept
// only while it is on.
bool& zGlacivoIceRecording();
// The recorder's frame step (first thing in the bridge's update): empties
// the buffer while recording is off.
void zGlacivoIceRecorderStep();

// Whether `name` may be written on the host: a plain relative name inside
// the host folder (no "..", no absolute path, no drive).
bool zGlacivoIceDumpNameOk(const char* name);

// Writes the recorder's buffer to the host file `name` (nothing for an
// empty buffer, a refused name, or a file that cannot be opened).
void zGlacivoIceDump(const char* name);

#endif
