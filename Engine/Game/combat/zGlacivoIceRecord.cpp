/*
 * Records a moving point as timed entries, evaluates such a path for playback, checks it and dumps
 * it as text. An entry with a negative time is a break, which parts two stretches that must not be
 * joined. Evaluation relies on the rules the check tests: no break at either end, no two in a row,
 * and times that do not go back. The recorder is one static buffer, which the step function
 * empties whenever recording is off.
 */
#include "zGlacivoIceRecord.h"

#include "zGlacivoIcePathDraw.h"

#include "iFile.h"
#include "xDebug.h"
#include "xFile.h"
#include "iMemMgr.h"
#include "xMemMgr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Any negative time counts, not just the break constant, so real entries need times of 0 or more.
bool IsBreak(const zGlacivoIceRecordEntry& e)
{
    return e.time < 0.0f;
}

f32 Dist(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The time an entry compares with: a break takes its predecessor's.
f32 TimeOf(const zGlacivoIceRecordEntry* record, s32 i)
{
    if (IsBreak(record[i]))
    {
        xASSERTMSG(i > 0 && record[i - 1].time >= 0.0f, "(&e - 1)->time >= 0.0f");
        return i > 0 ? record[i - 1].time : 0.0f;
    }
    return record[i].time;
}

// The entry at or before t: bisection for the first entry not before t,
// then one back unless it is the first or matches exactly.
s32 Find(const zGlacivoIceRecordEntry* record, s32 size, f32 t)
{
    // Giving a break its predecessor's time keeps the keys in order for the bisection. Times 0, 1,
    // break, 2 compare as 0, 1, 1, 2: t = 1.5 first lands on index 3 and steps back to the break
    // at 2, while t = 1 matches index 1 exactly.
    s32 lo = 0, hi = size;
    while (lo < hi)
    {
        const s32 mid = lo + (hi - lo) / 2;
        if (TimeOf(record, mid) < t)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid;
        }
    }
    if (lo > 0 && (lo == size || TimeOf(record, lo) > t))
    {
        lo--;
    }
    return lo;
}

xVec3 Blend(const zGlacivoIceRecordEntry& a, const zGlacivoIceRecordEntry& b, f32 t, bool endOk)
{
    const f32 dt = b.time - a.time;
    // Two entries of nearly equal time would divide by almost zero; a break as b has a negative
    // time, so it also ends here and holds a.
    if (!endOk || dt < 0.00001f || t <= a.time)
    {
        return a.loc;
    }
    if (t >= b.time)
    {
        return b.loc;
    }
    const f32 u = (t - a.time) / dt;
    return xVec3{a.loc.x + (b.loc.x - a.loc.x) * u, a.loc.y + (b.loc.y - a.loc.y) * u,
                 a.loc.z + (b.loc.z - a.loc.z) * u};
}
} // namespace

bool zGlacivoIceEvalRecord(xVec3& p0, xVec3& p1, f32 t0, f32 t1, const zGlacivoIceRecordEntry* record, s32 size)
{
    xASSERTMSG(t1 >= t0, "t1 >= t0");
    xASSERTMSG(size > 0, "record_size > 0");
    if (record == nullptr || size <= 0)
    {
        p0 = p1 = xVec3{0.0f, 0.0f, 0.0f};
        return false;
    }
    // There is no segment to blend, so both points rest on the first entry; false says that
    // nothing moves along the path.
    if (size == 1 || IsBreak(record[0]))
    {
        p0 = p1 = record[0].loc;
        return false;
    }
    s32 e0 = Find(record, size, t0);
    s32 e1 = Find(record, size, t1);
    xASSERTMSG(e0 <= e1, "e0 <= e1");
    // The rear time has reached the last entry, so playback is over and both points stay at the
    // end.
    if (e0 >= size - 1)
    {
        p0 = p1 = record[size - 1].loc;
        return false;
    }
    // t0 lies in a gap, so the rear point moves ahead to the first entry after it; the blend holds
    // it there until that entry's time comes.
    if (IsBreak(record[e0]))
    {
        e0++;
        xASSERTMSG(e0 < size && record[e0].time >= 0.0f, "(e0 != end) && (e0->time >= 0.0f)");
    }
    // The lead point stops before the next break.
    for (s32 i = e0 + 1; i <= e1 && i < size; i++)
    {
        if (IsBreak(record[i]))
        {
            e1 = i - 1;
            break;
        }
    }
    // Both times fall in the same gap, or just the last entry is left. With times 0, 1, break, 2,
    // 3 and t0 = 1.2, t1 = 1.5, e0 becomes 3 while e1 stays 2, so both points wait at entry 3.
    if (e0 > e1 || e0 >= size - 1)
    {
        p0 = p1 = record[e0 < size ? e0 : size - 1].loc;
        return false;
    }
    p0 = Blend(record[e0], record[e0 + 1], t0, true);
    const bool last = e1 >= size - 1;
    // At the end of the path or before a break there is no next point to blend towards, so the
    // entry's own place is used.
    p1 = last ? record[e1].loc : Blend(record[e1], record[e1 + 1], t1, !IsBreak(record[e1 + 1]));
    return true;
}

bool zGlacivoIceCheckRecord(const char* name, const zGlacivoIceRecordEntry* record, s32 size)
{
    if (record == nullptr || size <= 0)
    {
        xFAIL("Ice bridge path %s is empty", name);
        return false;
    }
    if (IsBreak(record[0]) || IsBreak(record[size - 1]))
    {
        xFAIL("Ice bridge path %s starts or ends with a BREAK", name);
        return false;
    }
    // Kept across breaks, so times must not go back over a gap either: 2, break, 1 fails at entry
    // 2.
    f32 last = record[0].time;
    for (s32 i = 1; i < size; i++)
    {
        if (IsBreak(record[i]))
        {
            if (IsBreak(record[i - 1]))
            {
                xFAIL("Ice bridge path %s has two BREAKs in a row at %d", name, i);
                return false;
            }
            continue;
        }
        // Equal times pass, since the blend copes with them; the negated test also refuses a time
        // that is not a number.
        if (!(record[i].time >= last))
        {
            xFAIL("Ice bridge path %s goes back in time at entry %d", name, i);
            return false;
        }
        last = record[i].time;
    }
    return true;
}

void zGlacivoIceRecorder::add(f32 time, const xVec3& p)
{
    // One slot is held back because a single call can store two entries, a break and the point.
    // Once the buffer is this full, further points are dropped.
    if (record_size >= GLACIVO_RECORD_MAX - 1)
    {
        return;
    }
    record[record_size++] = zGlacivoIceRecordEntry{time, p};
    if (record_size > 1)
    {
        const zGlacivoIceRecordEntry& q = record[record_size - 2];
        const f32 dt = time - q.time;
        // A jump this fast is taken as a teleport. With vel_break at 50, moving 2 units in 0.02
        // seconds is a speed of 100: the break takes the new point's slot and the point goes in
        // after it.
        if (!IsBreak(q) && dt > 0.00001f && Dist(p, q.loc) / dt >= vel_break)
        {
            record[record_size - 1] = zGlacivoIceRecordEntry{GLACIVO_RECORD_BREAK, xVec3{0.0f, 0.0f, 0.0f}};
            record[record_size++] = zGlacivoIceRecordEntry{time, p};
            return;
        }
    }
    if (record_size > 2)
    {
        const zGlacivoIceRecordEntry& a = record[record_size - 3];
        const zGlacivoIceRecordEntry& b = record[record_size - 2];
        // The middle entry goes when the new point is near both neighbours. With dist_min 1 and
        // points at 0, 0.4, 0.8 and 1.2, the 0.8 replaces 0.4, then 1.2 is too far from 0 and is
        // added. The newest sample stays last, so speeds are measured from the previous sample.
        if (!IsBreak(a) && !IsBreak(b) && Dist(p, a.loc) < dist_min && Dist(p, b.loc) < dist_min)
        {
            record[record_size - 2] = record[record_size - 1];
            record_size--;
        }
    }
}

// Writes no terminating zero: the returned length is what tells the caller where the text ends.
u32 zGlacivoIceRecorder::dump_text(char* out, u32 max) const
{
    u32 used = 0;
    f32 d = 0.0f;
    bool fresh = true; // the first entry, or one right after a break
    for (s32 i = 0; i < record_size; i++)
    {
        char line[256];
        const zGlacivoIceRecordEntry& e = record[i];
        s32 n;
        if (IsBreak(e))
        {
            n = std::snprintf(line, sizeof(line), "\t{ -1.0f }, // BREAK\r\n");
            fresh = true;
            d = 0.0f;
        }
        else
        {
            f32 dd = 0.0f, dt = 0.0f, v = 0.0f;
            // Right after a break there is no previous point to measure from, so the deltas stay 0
            // and the running distance starts again.
            if (!fresh)
            {
                const zGlacivoIceRecordEntry& q = record[i - 1];
                dd = Dist(e.loc, q.loc);
                dt = e.time - q.time;
                v = dt > 0.0f ? dd / dt : 0.0f;
                d += dd;
            }
            fresh = false;
            char ts[32], xs[32], ys[32], zs[32], dds[32], dts[32], ds[32], vs[32];
            std::snprintf(ts, sizeof(ts), "%.6f", e.time);
            std::snprintf(xs, sizeof(xs), "%.5f", e.loc.x);
            std::snprintf(ys, sizeof(ys), "%.5f", e.loc.y);
            std::snprintf(zs, sizeof(zs), "%.5f", e.loc.z);
            std::snprintf(dds, sizeof(dds), "%.2f", dd);
            std::snprintf(dts, sizeof(dts), "%.4f", dt);
            std::snprintf(ds, sizeof(ds), "%.2f", d);
            std::snprintf(vs, sizeof(vs), "%.2f", v);
            n = std::snprintf(line, sizeof(line),
                              "\t{ %9sf, { %9sf, %9sf, %9sf } }, // %04d, dd = %5s, dt = %7s, d = %6s, v = %6s\r\n", ts,
                              xs, ys, zs, i, dds, dts, ds, vs);
        }
        // snprintf returns the length it wanted, so a value of the buffer's size or more means a
        // cut line. Output stops before a line that does not fit, leaving whole lines only.
        if (n <= 0 || u32(n) >= sizeof(line) || used + u32(n) > max)
        {
            break;
        }
        std::memcpy(out + used, line, u32(n));
        used += u32(n);
    }
    return used;
}

zGlacivoIceRecorder& zGlacivoIceGetRecorder()
{
    static zGlacivoIceRecorder recorder{{}, 0, 1.0f, 50.0f};
    return recorder;
}

bool& zGlacivoIceRecording()
{
    static bool active = false;
    return active;
}

void zGlacivoIceRecorderStep()
{
    zGlacivoIceRecorder& r = zGlacivoIceGetRecorder();
    if (!zGlacivoIceRecording())
    {
        // Switching recording off discards the path at the next step, so a dump has to come before
        // that.
        r.record_size = 0;
    }
    if (zGlacivoIceGetRecordTweaks().render)
    {
        zGlacivoIceDrawPath(r.record, r.record_size);
    }
}

bool zGlacivoIceDumpNameOk(const char* name)
{
    // Accepts relative names only; a subfolder is allowed, a drive or device prefix with a colon
    // is not.
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':') != nullptr)
    {
        return false;
    }
    // Refuses two dots anywhere, so a name such as a..b is turned down too.
    if (std::strstr(name, "..") != nullptr)
    {
        return false;
    }
    return std::strlen(name) < 128;
}

void zGlacivoIceDump(const char* name)
{
#ifndef X_DEBUG
    // Host files exist only in development builds.
    (void)name;
#else
    const zGlacivoIceRecorder& r = zGlacivoIceGetRecorder();
    if (r.record_size == 0 || !zGlacivoIceDumpNameOk(name))
    {
        return;
    }
    // Matches the 256 byte line buffer of dump_text, so there is room for every entry.
    const u32 max = u32(r.record_size) * 256u;
    char* text = static_cast<char*>(xMemPushTemp(max, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (text == nullptr)
    {
        return;
    }
    const u32 n = r.dump_text(text, max);
    tag_xFile file;
    std::memset(&file, 0, sizeof(file));
    if (iFileOpen(name, 0x8E, &file) != 0)
    {
        iFileWrite(&file, text, n);
        iFileClose(&file);
    }
    // Reached whether or not the file opened, so the temporary block is given back either way.
    iMemPopTemp(text);
#endif
}
