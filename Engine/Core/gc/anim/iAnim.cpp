/*
 * Checks animation assets once at load, copies them into heap records found by asset address, and
 * then samples, mixes and rewrites those records. Sampling turns seconds into a frame clamped to
 * the key times, finds the time interval, and blends the two keys that the offset table names for
 * each bone. Root-motion extraction edits the same keys that sampling reads: it records bone 1's
 * motion in tables, strips it from the keys, then adds back a smooth ramp between start poses.
 * That order matters, because the start poses must be read before any key changes and each record
 * may be processed only once. The pose mixer and the quaternion helpers work on plain arrays and
 * need no record.
 */
#include "iAnim.h"

#include "RtQuat.h"
#include "xAnimAssetMap.h"
#include "xDebug.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"

#include <cmath>
#include <cstring>

namespace
{
// A key of the native record: the asset's key with its own copy of the
// translation it indexes, so that rewriting one key's translation leaves
// every other key alone.
struct SKBKey
{
    u16 Frame; // bit 15: negative w
    s16 Quat[3];
    s16 Tran[3];
};

struct SKBRecord
{
    const void* Asset;
    u16 BoneCount;
    u16 TimeCount;
    u16 KeyCount;
    // One scale per axis serves the keys of every bone, so changing it means requantising that
    // axis in every key of the record.
    f32 Scale[3];
    const u16* Times;   // copied from the asset, as is all the record holds
    // Entry [i * BoneCount + b] is the index of the key that starts bone b's interval at time i;
    // the key right after it ends the interval.
    const u16* Offsets; // TimeCount rows of BoneCount
    SKBKey* Keys;
    // Null until root motion is computed. It is a separate allocation, and several records may
    // point to the same one.
    xAnimPhysicsData* Physics;
};

constexpr u32 kMaxRecords = 8192;
xAnimAssetMap<SKBRecord, kMaxRecords> sRecords;

constexpr f32 kQuatScale = 32767.0f;

f32 Clamp01(f32 v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

u32 Pad4(u32 n)
{
    return (n + 3) & ~3u;
}

SKBRecord* Rec(const void* raw)
{
    return sRecords.Find(raw);
}

// Only x, y and z are stored, so w is rebuilt from unit length and takes its sign from bit 15 of
// Frame. Quat {0, 23170, 0} gives y = 0.7071 and w = sqrt(1 - 0.5) = 0.7071, or -0.7071 with the
// bit set. The fabs keeps sqrt from returning NaN when rounding pushes the squared sum slightly
// above 1.
xQuat DecodeQuat(const SKBKey& k)
{
    const f32 x = k.Quat[0];
    const f32 y = k.Quat[1];
    const f32 z = k.Quat[2];
    xQuat q;
    q.v.x = x / kQuatScale;
    q.v.y = y / kQuatScale;
    q.v.z = z / kQuatScale;
    f32 w = std::sqrt(std::fabs(1.0f - (x * x + y * y + z * z) / (kQuatScale * kQuatScale)));
    q.s = (k.Frame & iAnimSKBKeyNegW) ? -w : w;
    return q;
}

xVec3 DecodeTran(const SKBRecord& r, const SKBKey& k)
{
    return {k.Tran[0] * r.Scale[0], k.Tran[1] * r.Scale[1], k.Tran[2] * r.Scale[2]};
}

s16 Quantise(f32 v)
{
    // Truncated toward zero, clamped to the 16-bit range.
    if (!(v == v))
    {
        return 0;
    }
    if (v >= 32767.0f)
    {
        return 32767;
    }
    if (v <= -32767.0f)
    {
        return -32767;
    }
    return s16(v);
}

// Drops the size of w and keeps its sign, so q must be of unit length to survive a round trip
// through DecodeQuat. The key's frame number is preserved.
void EncodeQuat(SKBKey& k, const xQuat& q)
{
    k.Quat[0] = Quantise(q.v.x * kQuatScale);
    k.Quat[1] = Quantise(q.v.y * kQuatScale);
    k.Quat[2] = Quantise(q.v.z * kQuatScale);
    k.Frame = u16((k.Frame & iAnimSKBKeyFrameMask) | (q.s < 0.0f ? iAnimSKBKeyNegW : 0));
}

u16 KeyFrame(const SKBKey& k)
{
    return u16(k.Frame & iAnimSKBKeyFrameMask);
}

RtQuat ToRt(const xQuat& q)
{
    RtQuat r;
    r.imag.x = q.v.x;
    r.imag.y = q.v.y;
    r.imag.z = q.v.z;
    r.real = q.s;
    return r;
}

xQuat Slerp(const xQuat& a, const xQuat& b, f32 t)
{
    const RtQuat ra = ToRt(a);
    const RtQuat rb = ToRt(b);
    RtQuatSlerpCache cache;
    RtQuatSetupSlerpCache(&ra, &rb, &cache);
    RtQuat out;
    RtQuatSlerp(&out, &ra, &rb, t, &cache);
    return {{out.imag.x, out.imag.y, out.imag.z}, out.real};
}

// The keys of `bone`: [first, end). A single-time file holds two keys per
// bone; otherwise a bone's keys start at its row-0 key offset and run up to
// the next bone's first key.
bool BoneKeys(const SKBRecord& r, s32 bone, u32& first, u32& end)
{
    if (bone < 0 || bone >= r.BoneCount)
    {
        return false;
    }
    // The load check that KeyCount is twice BoneCount keeps this range inside the keys.
    if (r.TimeCount == 1)
    {
        first = 2u * u32(bone);
        end = first + 2;
        return true;
    }
    // All of row 0 is searched for the nearest larger start, so bones need not store their keys in
    // bone order. With row 0 = {0, 5, 9} and 12 keys, bone 1 owns [5, 9) and bone 2 owns [9, 12).
    first = r.Offsets[bone];
    end = r.KeyCount;
    for (u32 b = 0; b < r.BoneCount; b++)
    {
        const u32 o = r.Offsets[b];
        if (o > first && o < end)
        {
            end = o;
        }
    }
    return first < end;
}

// The time index of `frame`: the last index whose time is below it (or 0).
u32 TimeIndex(const SKBRecord& r, f32 frame)
{
    // TimeCount must be at least 1, which loading ensures; otherwise this would wrap around.
    const u32 last = r.TimeCount - 1u;
    // Starting at last % 4 lets steps of four land exactly on the last index. With times {0, 3, 6,
    // 10, 15, 20} and frame 7, i goes from 1 to 5, then walks back to 2, where time 6 is below 7.
    // A frame equal to a key time picks the interval that ends there: frame 6 gives index 1.
    u32 i = last % 4u;
    while (i + 4 <= last && r.Times[i] < frame)
    {
        i += 4;
    }
    while (i > 0 && frame <= r.Times[i])
    {
        i--;
    }
    // The last row of key offsets is never used: an interval starts there
    // only when the frame lies past every time.
    if (r.TimeCount > 1 && i > last - 1)
    {
        i = last - 1;
    }
    return i;
}

f32 ClampedFrame(const SKBRecord& r, f32 time)
{
    f32 frame = 30.0f * time;
    // Written as a negated test so that a NaN time also becomes frame 0.
    if (!(frame > 0.0f))
    {
        frame = 0.0f;
    }
    // Holding the last key time stops the blend from running past the final keys: with a last time
    // of 20, one second becomes frame 20 instead of 30.
    const f32 lastTime = r.Times[r.TimeCount - 1];
    return frame > lastTime ? lastTime : frame;
}

// Bone `b` at frame index `i` and frame `frame`.
void EvalBone(const SKBRecord& r, u32 i, f32 frame, u32 b, xVec3* tran, xQuat* quat)
{
    // Here the offset table is not consulted; the first of the bone's two keys is the whole pose.
    if (r.TimeCount == 1)
    {
        const SKBKey& k = r.Keys[2 * b];
        *tran = DecodeTran(r, k);
        *quat = DecodeQuat(k);
        return;
    }
    // Loading has checked that k + 1 is a valid key for each row TimeIndex can return.
    const u32 k = r.Offsets[i * r.BoneCount + b];
    const SKBKey& ka = r.Keys[k];
    const SKBKey& kb = r.Keys[k + 1];
    // The blend uses the keys' own frames, not Times[i] and Times[i + 1], because a bone may have
    // no key at some of the shared times. Keys at frames 0 and 10 give u = 0.4 at frame 4,
    // whichever row led to them.
    const f32 fa = KeyFrame(ka);
    const f32 span = f32(KeyFrame(kb)) - fa;
    // A zero-length interval has only its start.
    const f32 u = span != 0.0f ? (frame - fa) / span : 0.0f;
    *quat = Slerp(DecodeQuat(ka), DecodeQuat(kb), u);
    const xVec3 ta = DecodeTran(r, ka);
    const xVec3 tb = DecodeTran(r, kb);
    tran->x = ta.x + u * (tb.x - ta.x);
    tran->y = ta.y + u * (tb.y - ta.y);
    tran->z = ta.z + u * (tb.z - ta.z);
}

void BoneAtTime(const SKBRecord& r, f32 time, u32 b, xVec3* tran, xQuat* quat)
{
    const f32 frame = ClampedFrame(r, time);
    EvalBone(r, TimeIndex(r, frame), frame, b, tran, quat);
}

f32 Axis(const xVec3& v, u32 a)
{
    return a == 0 ? v.x : (a == 1 ? v.y : v.z);
}

// Relies on the X, Y and Z flags being consecutive bits: 0x10000 shifted by 1 is 0x20000 and by 2
// is 0x40000.
u32 AxisFlag(u32 a)
{
    return iAnimExtractX << a;
}

xVec3 Masked(const xVec3& v, u32 axes)
{
    return {(axes & iAnimExtractX) ? v.x : 0.0f, (axes & iAnimExtractY) ? v.y : 0.0f,
            (axes & iAnimExtractZ) ? v.z : 0.0f};
}

// The ramp from `own` to `next` at key frame `f` of a bone whose keys run
// from `f0` to `fl`.
f32 Ramp(f32 own, f32 next, f32 f, f32 f0, f32 fl)
{
    // A bone with a single distinct frame gets `own`, which also avoids dividing by zero. From 2
    // to 4 over frames 0 to 10, frame 5 gives 3.
    return fl > f0 ? own + (next - own) * (f - f0) / (fl - f0) : own;
}

void* Allocate(u32 size, bool grow)
{
    if (grow)
    {
        void* p = xMemGrowAlloc(gActiveHeap, size, eMemMgrTag_Anim);
        if (p)
        {
            std::memset(p, 0, size);
        }
        return p;
    }
    return xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
}
} // namespace

void iAnimInit()
{
    // Nothing to set up on this platform.
}

bool iAnimSKBLoad(void* raw, u32 size, u32 aid)
{
    if (raw == nullptr || size < sizeof(iAnimSKBHeader))
    {
        xFAIL("SKB 0x%08X: %u bytes is too small for an animation; not used", aid, size);
        return false;
    }
    const u8* base = static_cast<const u8*>(raw);
    iAnimSKBHeader h;
    // Fields are copied out with memcpy here and below, so the asset's address needs no particular
    // alignment.
    std::memcpy(&h, base, sizeof(h));
    if (h.Magic != iAnimSKBMagic)
    {
        xFAIL("SKB 0x%08X: not an SKB animation; not used", aid);
        return false;
    }
    const u32 keysAt = sizeof(iAnimSKBHeader);
    // Sections follow one another: keys, times, translations, offsets, with times and translations
    // padded to four bytes. For 2 bones, 1 time, 4 keys and 3 translations they start at 28, 68,
    // 72 and 92, and the asset needs 96 bytes.
    const u32 timesAt = keysAt + 10u * h.KeyCount;
    const u32 transAt = timesAt + Pad4(2u * h.TimeCount);
    const u32 offsAt = transAt + Pad4(6u * h.TranCount);
    // The offset table alone can exceed 32 bits (65535 bones by 65535 times), so the total is
    // formed in 64 bits before it is compared with the size.
    const u64 need = u64(offsAt) + 2ull * h.BoneCount * h.TimeCount;
    if (need > size)
    {
        xFAIL("SKB 0x%08X: counts need %llu bytes but the asset has %u; not used", aid, (unsigned long long)need, size);
        return false;
    }
    // Duration, clamping and the interval search all read Times[TimeCount - 1], so at least one
    // time must exist.
    if (h.TimeCount == 0)
    {
        xFAIL("SKB 0x%08X: no key times; not used", aid);
        return false;
    }
    if (h.TimeCount == 1 && h.KeyCount != 2u * h.BoneCount)
    {
        xFAIL("SKB 0x%08X: data->KeyCount==data->BoneCount*2 (%u keys, %u bones); not used", aid, h.KeyCount,
              h.BoneCount);
        return false;
    }
    iAnimSKBKey key;
    for (u32 k = 0; k < h.KeyCount; k++)
    {
        std::memcpy(&key, base + keysAt + 10u * k, sizeof(key));
        // Checked for every key up front, because the copy loop further down uses TranIndex
        // without testing it.
        if (key.TranIndex >= h.TranCount)
        {
            xFAIL("SKB 0x%08X: key %u uses translation %u of %u; not used", aid, k, key.TranIndex, h.TranCount);
            return false;
        }
    }
    // Every row that evaluation reads (all but the last) names a key that
    // has a successor.
    if (h.TimeCount > 1)
    {
        const u32 used = u32(h.TimeCount - 1) * h.BoneCount;
        for (u32 e = 0; e < used; e++)
        {
            u16 o;
            std::memcpy(&o, base + offsAt + 2u * e, 2);
            // Evaluation reads the named key and the one after it, so with 12 keys offset 10 is
            // accepted and 11 is refused.
            if (u32(o) + 1u >= h.KeyCount)
            {
                xFAIL("SKB 0x%08X: key offset %u names key %u of %u; not used", aid, e, o, h.KeyCount);
                return false;
            }
        }
    }
    const u32 offsetCount = u32(h.BoneCount) * h.TimeCount;
    // Record, keys, times and offsets share one block, so a single allocation holds all that
    // sampling needs.
    const u64 recSize = sizeof(SKBRecord) + u64(sizeof(SKBKey)) * h.KeyCount + 2ull * (h.TimeCount + offsetCount);
    if (recSize > 0x7FFFFFFF)
    {
        xFAIL("SKB 0x%08X: too large; not used", aid);
        return false;
    }
    SKBRecord* r = static_cast<SKBRecord*>(
        xMemAlloc(gActiveHeap, u32(recSize), 0, eMemMgrTag_Anim, aid, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (r == nullptr)
    {
        xFAIL("SKB 0x%08X: no memory for its keys; not used", aid);
        return false;
    }
    r->Asset = raw;
    r->BoneCount = h.BoneCount;
    r->TimeCount = h.TimeCount;
    r->KeyCount = h.KeyCount;
    r->Scale[0] = h.Scale[0];
    r->Scale[1] = h.Scale[1];
    r->Scale[2] = h.Scale[2];
    // The arrays are packed without padding: keys, times and offsets all hold 16-bit fields, so
    // each may start right where the previous one ends. The pointer steps here must match the
    // sizes summed in recSize.
    r->Keys = reinterpret_cast<SKBKey*>(r + 1);
    u16* times = reinterpret_cast<u16*>(r->Keys + h.KeyCount);
    u16* offsets = times + h.TimeCount;
    std::memcpy(times, base + timesAt, 2u * h.TimeCount);
    std::memcpy(offsets, base + offsAt, 2u * offsetCount);
    r->Times = times;
    r->Offsets = offsets;
    r->Physics = nullptr;
    for (u32 k = 0; k < h.KeyCount; k++)
    {
        std::memcpy(&key, base + keysAt + 10u * k, sizeof(key));
        SKBKey& nk = r->Keys[k];
        nk.Frame = key.Frame;
        nk.Quat[0] = key.Quat[0];
        nk.Quat[1] = key.Quat[1];
        nk.Quat[2] = key.Quat[2];
        // Each key gets its own copy of the translation, even where several keys share one index
        // in the asset.
        std::memcpy(nk.Tran, base + transAt + 6u * key.TranIndex, 6);
    }
    if (!sRecords.Put(raw, r))
    {
        xFAIL("SKB 0x%08X: too many animations loaded (%u); not used", aid, kMaxRecords);
        return false;
    }
    return true;
}

// Call this before the record's heap memory is released or reused, since the table holds only a
// pointer to it.
void iAnimSKBUnload(void* raw)
{
    sRecords.Remove(raw);
}

void iAnimSKBUnloadAll()
{
    sRecords.Clear();
}

bool iAnimSKBLoaded(const void* raw)
{
    return Rec(raw) != nullptr;
}

void iAnimEvalSKB(void* data, f32 time, u32 flags, xVec3* tran, xQuat* quat)
{
    xASSERTMSG(tran != nullptr, "tran");
    xASSERTMSG(quat != nullptr, "quat");
    const SKBRecord* r = Rec(data);
    if (r == nullptr || tran == nullptr || quat == nullptr)
    {
        return;
    }
    // For 5 bones, no flags write 5 entries, the first-bone flag 1, and skip-root 4, with bone 1
    // in entry 0. Both flags together leave a count of 0 and write nothing.
    s32 n = (flags & iAnimEvalFirstBone) ? 1 : r->BoneCount;
    u32 skip = 0;
    if (flags & iAnimEvalSkipRoot)
    {
        n--;
        skip = 1;
    }
    // Covers a record without bones. The arithmetic is signed, so a negative count simply runs the
    // loop zero times.
    if (n > s32(r->BoneCount) - s32(skip))
    {
        n = s32(r->BoneCount) - s32(skip);
    }
    // Frame and interval depend only on the shared times, so they are found once and reused for
    // every bone.
    const f32 frame = ClampedFrame(*r, time);
    const u32 i = TimeIndex(*r, frame);
    for (s32 j = 0; j < n; j++)
    {
        EvalBone(*r, i, frame, u32(j) + skip, &tran[j], &quat[j]);
    }
}

void iAnimEval(void* raw, f32 time, u32 flags, xVec3* tran, xQuat* quat)
{
    iAnimEvalSKB(raw, time, flags, tran, quat);
}

f32 iAnimDurationSKB(void* data)
{
    const SKBRecord* r = Rec(data);
    // Key times are in 30ths of a second: a last time of 45 is 1.5 seconds.
    return r ? r->Times[r->TimeCount - 1] / 30.0f : 0.0f;
}

f32 iAnimDuration(void* raw)
{
    return iAnimDurationSKB(raw);
}

u32 iAnimBoneCount(void* raw)
{
    const SKBRecord* r = Rec(raw);
    return r ? r->BoneCount : 0;
}

void iAnimBlend(f32 factor, f32 recip, const u16* offsetTable, const f32* boneWeights, u32 boneCount,
                const xVec3* tran1, const xQuat* quat1, const xVec3* tran2, const xQuat* quat2, xVec3* tranOut,
                xQuat* quatOut)
{
    // Mixing towards the identity is inverted so that weight 1 keeps the
    // first pose; fading out (a negative factor) inverts once more.
    bool invert = quat2 == nullptr && tran2 == nullptr;
    if (factor < 0.0f)
    {
        factor = -factor;
        invert = !invert;
    }
    // `recip` affects only this whole-pose weight. Bones with a table pair are timed from the raw
    // factor instead.
    const f32 whole = Clamp01(factor * recip);
    const u16* pair = offsetTable;
    for (u32 i = 0; i < boneCount; i++)
    {
        f32 w = whole;
        // Bones past the table's end marker blend as a whole.
        if (pair != nullptr && pair[0] != 0xFFFF)
        {
            // Offset and rate are in 1/1024 units. The pair {512, 2048} means start 0.5 and rate
            // 2, so a factor of 0.75 gives weight 0.5 and a factor of 1 gives weight 1. A rate of
            // 0 switches the bone from 0 to 1 at its start.
            const f32 start = pair[0] / 1024.0f;
            if (pair[1] == 0)
            {
                w = factor >= start ? 1.0f : 0.0f;
            }
            else
            {
                w = Clamp01((factor - start) * (pair[1] / 1024.0f));
            }
            // Pairs are consumed in bone order, one for each bone until the end marker.
            pair += 2;
        }
        else
        {
            pair = nullptr;
        }
        if (invert)
        {
            // Without a second pose, factor 0.25 (recip 1) becomes weight 0.75 towards the
            // identity, so a quarter of the first pose remains; factor -0.25 gives weight 0.25.
            w = 1.0f - w;
        }
        if (boneWeights != nullptr)
        {
            // Applied after the inversion, so a bone weight of 0 leaves the first pose unchanged
            // in either direction.
            w *= boneWeights[i];
        }
        if (quat1 != nullptr && quatOut != nullptr)
        {
            const xQuat to = quat2 ? quat2[i] : xQuat{{0.0f, 0.0f, 0.0f}, 1.0f};
            quatOut[i] = Slerp(quat1[i], to, w);
        }
        if (tran1 != nullptr && tranOut != nullptr)
        {
            // Copied before writing, because tranOut may be the same array as tran1 or tran2.
            const xVec3 from = tran1[i];
            const xVec3 to = tran2 ? tran2[i] : xVec3{0.0f, 0.0f, 0.0f};
            tranOut[i].x = from.x + w * (to.x - from.x);
            tranOut[i].y = from.y + w * (to.y - from.y);
            tranOut[i].z = from.z + w * (to.z - from.z);
        }
    }
}

// For a pure turn about y the two arguments reduce to the sine and cosine of the full angle,
// making this the inverse of YawToQuat up to whole turns. Both are quadratic in q, so q and -q
// give the same yaw and the length of q does not matter.
f32 QuatToYaw(const xQuat* q)
{
    const f32 x = q->v.x;
    const f32 y = q->v.y;
    const f32 z = q->v.z;
    const f32 w = q->s;
    return xatan2(2.0f * (w * y - x * z), w * w + x * x - y * y - z * z);
}

// A quaternion holds half the angle, so adding a full turn to `yaw` negates the result while
// describing the same rotation.
void YawToQuat(xQuat* q, f32 yaw)
{
    q->v.x = 0.0f;
    q->v.y = std::sin(0.5f * yaw);
    q->v.z = 0.0f;
    q->s = std::cos(0.5f * yaw);
}

void QuatMul(xQuat* out, const xQuat* a, const xQuat* b)
{
    // Both inputs are copied first, so `out` may be the same object as `a` or `b`.
    const xQuat p = *a;
    const xQuat q = *b;
    out->s = p.s * q.s - p.v.x * q.v.x - p.v.y * q.v.y - p.v.z * q.v.z;
    out->v.x = p.s * q.v.x + p.v.x * q.s + p.v.y * q.v.z - p.v.z * q.v.y;
    out->v.y = p.s * q.v.y - p.v.x * q.v.z + p.v.y * q.s + p.v.z * q.v.x;
    out->v.z = p.s * q.v.z + p.v.x * q.v.y - p.v.y * q.v.x + p.v.z * q.s;
}

// Keys at frames 0, 3 and 10 give 1 + 3 + 7 = 11. A key whose frame does not increase adds
// nothing. The two extractors advance by the same rule, and the tables are sized from this count,
// so all three must change together.
s32 _iAnimSKBNumExtract(void* data, s32 bone)
{
    const SKBRecord* r = Rec(data);
    u32 first = 0;
    u32 end = 0;
    if (r == nullptr || !BoneKeys(*r, bone, first, end))
    {
        return 0;
    }
    s32 n = 1;
    u32 prev = KeyFrame(r->Keys[first]);
    for (u32 k = first + 1; k < end; k++)
    {
        const u32 f = KeyFrame(r->Keys[k]);
        if (f > prev)
        {
            n += s32(f - prev);
            prev = f;
        }
    }
    return n;
}

s32 _iAnimSKBExtractTranslateAxis(void* data, s32 bone, xVec3* table, s32 count, u32 axes)
{
    SKBRecord* r = Rec(data);
    u32 first = 0;
    u32 end = 0;
    if (r == nullptr || !BoneKeys(*r, bone, first, end))
    {
        return 0;
    }
    s32 written = 0;
    auto put = [&](const xVec3& v) {
        if (table != nullptr && written < count)
        {
            table[written] = v;
        }
        // Counts entries even when they are not stored, so a call with a null table still strips
        // the keys and returns the frame count.
        written++;
    };
    u32 prevFrame = 0;
    xVec3 prev = {0.0f, 0.0f, 0.0f};
    for (u32 k = first; k < end; k++)
    {
        SKBKey& key = r->Keys[k];
        const u32 f = KeyFrame(key);
        // Read before the components are zeroed below; the interpolation then works from `prev`,
        // not from the already stripped key.
        const xVec3 v = Masked(DecodeTran(*r, key), axes);
        if (k == first)
        {
            put(v);
        }
        else if (f > prevFrame)
        {
            const u32 gap = f - prevFrame;
            // Starts at 1 and includes the gap itself, so each key frame is written once. Keys at
            // frames 0 and 4 with x 0 and 8 produce 0, 2, 4, 6, 8.
            for (u32 j = 1; j <= gap; j++)
            {
                const f32 u = f32(j) / f32(gap);
                put({prev.x + (v.x - prev.x) * u, prev.y + (v.y - prev.y) * u, prev.z + (v.z - prev.z) * u});
            }
        }
        if (k == first || f > prevFrame)
        {
            prevFrame = f;
            prev = v;
        }
        // Runs for a key that repeats a frame too: such a key gives no table entry but must still
        // lose its motion.
        for (u32 a = 0; a < 3; a++)
        {
            if (axes & AxisFlag(a))
            {
                key.Tran[a] = 0;
            }
        }
    }
    xASSERTMSG(table == nullptr || written <= count, "tranCount");
    return written;
}

void _iAnimSKBAdjustTranslate(void* data, s32 bone, const xVec3* start, const xVec3* end)
{
    SKBRecord* r = Rec(data);
    u32 first = 0;
    u32 stop = 0;
    if (r == nullptr || start == nullptr || end == nullptr || !BoneKeys(*r, bone, first, stop))
    {
        return;
    }
    const f32 f0 = KeyFrame(r->Keys[first]);
    const f32 fl = KeyFrame(r->Keys[stop - 1]);
    for (u32 a = 0; a < 3; a++)
    {
        const f32 own = Axis(*start, a);
        const f32 next = Axis(*end, a);
        // Axes that were not extracted arrive here as zero at both ends, and their keys and scale
        // stay untouched.
        if (own == 0.0f && next == 0.0f)
        {
            continue;
        }
        f32& scale = r->Scale[a];
        // Largest value on this axis over all bones, as they share the scale; newMax covers only
        // the adjusted bone with its ramp added.
        f32 oldMax = 0.0f;
        for (u32 k = 0; k < r->KeyCount; k++)
        {
            const f32 m = std::fabs(r->Keys[k].Tran[a] * scale);
            oldMax = m > oldMax ? m : oldMax;
        }
        f32 newMax = 0.0f;
        for (u32 k = first; k < stop; k++)
        {
            const SKBKey& key = r->Keys[k];
            const f32 v = key.Tran[a] * scale + Ramp(own, next, KeyFrame(key), f0, fl);
            newMax = std::fabs(v) > newMax ? std::fabs(v) : newMax;
        }
        f32 newScale = scale;
        if (newMax > oldMax)
        {
            // Grows the scale in proportion, so the new largest value quantises to about the old
            // largest integer: maxima of 10 and 20 turn scale 0.001 into 0.002, and both peaks
            // store as 10000. If the whole axis was zero, the scale is chosen so that the peak
            // uses the full 16-bit range.
            newScale = (oldMax > 0.0f && scale > 0.0f) ? scale * (newMax / oldMax) : newMax / 32767.0f;
        }
        for (u32 k = 0; k < r->KeyCount; k++)
        {
            SKBKey& key = r->Keys[k];
            f32 v = key.Tran[a] * scale;
            if (k >= first && k < stop)
            {
                v += Ramp(own, next, KeyFrame(key), f0, fl);
            }
            else if (newScale == scale)
            {
                // With the scale unchanged, the other bones' stored values are already right, and
                // skipping them avoids further rounding.
                continue;
            }
            key.Tran[a] = newScale > 0.0f ? Quantise(v / newScale) : 0;
        }
        // Stored only after the loop, which still needs the old scale to decode each key.
        scale = newScale;
    }
}

s32 _iAnimSKBExtractYaw(void* data, s32 bone, f32* table, s32 count)
{
    SKBRecord* r = Rec(data);
    xASSERTMSG(r == nullptr || (bone >= 0 && bone < r->BoneCount), "bone < bcount");
    u32 first = 0;
    u32 end = 0;
    if (r == nullptr || !BoneKeys(*r, bone, first, end))
    {
        return 0;
    }
    s32 written = 0;
    bool overrun = false;
    auto put = [&](f32 v) {
        if (table != nullptr && written < count)
        {
            table[written] = v;
        }
        else if (table != nullptr)
        {
            overrun = true;
        }
        written++;
    };
    u32 prevFrame = 0;
    f32 prev = 0.0f;
    for (u32 k = first; k < end; k++)
    {
        SKBKey& key = r->Keys[k];
        const u32 f = KeyFrame(key);
        xQuat q = DecodeQuat(key);
        f32 yaw = QuatToYaw(&q);
        if (k == first)
        {
            put(yaw);
        }
        else
        {
            // Brings each yaw within half a turn of the previous one. After 6.2, a yaw of 0.1
            // becomes about 6.38, so the table moves by 0.18 instead of sweeping back through
            // almost a full turn.
            while (yaw - prev > xPI)
            {
                yaw -= 2.0f * xPI;
            }
            while (yaw - prev < -xPI)
            {
                yaw += 2.0f * xPI;
            }
            if (f > prevFrame)
            {
                const u32 gap = f - prevFrame;
                for (u32 j = 1; j <= gap; j++)
                {
                    put(prev + (yaw - prev) * (f32(j) / f32(gap)));
                }
            }
        }
        if (k == first || f > prevFrame)
        {
            prevFrame = f;
        }
        // Updated for a repeated frame as well, so the next key is unwrapped against the key just
        // before it.
        prev = yaw;
        xQuat unyaw;
        YawToQuat(&unyaw, -yaw);
        xQuat out;
        // The inverse yaw is multiplied on the right, the same side on which _iAnimSKBAdjustYaw
        // puts its ramp, so the two combine into one turn by the difference.
        QuatMul(&out, &q, &unyaw);
        EncodeQuat(key, out);
    }
    xASSERTMSG(!overrun, "yawCount");
    return written;
}

void _iAnimSKBAdjustYaw(void* data, s32 bone, f32 start, f32 end)
{
    SKBRecord* r = Rec(data);
    u32 first = 0;
    u32 stop = 0;
    if (r == nullptr || !BoneKeys(*r, bone, first, stop))
    {
        return;
    }
    const f32 f0 = KeyFrame(r->Keys[first]);
    const f32 fl = KeyFrame(r->Keys[stop - 1]);
    for (u32 k = first; k < stop; k++)
    {
        SKBKey& key = r->Keys[k];
        const xQuat q = DecodeQuat(key);
        xQuat ramp;
        YawToQuat(&ramp, Ramp(start, end, KeyFrame(key), f0, fl));
        xQuat out;
        QuatMul(&out, &q, &ramp);
        EncodeQuat(key, out);
    }
}

xAnimPhysicsData* iAnimSKBPhysicsData(const void* raw)
{
    const SKBRecord* r = Rec(raw);
    return r ? r->Physics : nullptr;
}

xAnimPhysicsData* iAnimSKBCalcPhysics(void* const* raws, s32 rawCount, void* nextRaw, u32 extractFlags, bool growAlloc)
{
    if (raws == nullptr || rawCount <= 0)
    {
        return nullptr;
    }
    SKBRecord* own = Rec(raws[0]);
    if (own == nullptr)
    {
        return nullptr;
    }
    // Makes extraction happen once: a second pass would measure keys that hold only the ramp and
    // lose the real motion.
    if (own->Physics != nullptr)
    {
        return own->Physics;
    }
    if (own->BoneCount < 2)
    {
        return nullptr;
    }
    const s32 n = _iAnimSKBNumExtract(raws[0], 1);
    if (n <= 0)
    {
        return nullptr;
    }
    const bool yaw = (extractFlags & iAnimExtractYaw) != 0;
    const u32 axes = extractFlags & (iAnimExtractX | iAnimExtractY | iAnimExtractZ);
    const u32 size = u32(sizeof(xAnimPhysicsData) + sizeof(xVec3) * u32(n) + (yaw ? sizeof(f32) * u32(n) : 0));
    xAnimPhysicsData* phys = static_cast<xAnimPhysicsData*>(Allocate(size, growAlloc));
    if (phys == nullptr)
    {
        return nullptr;
    }
    phys->tranTable = reinterpret_cast<xVec3*>(phys + 1);
    phys->yawTable = yaw ? reinterpret_cast<f32*>(phys->tranTable + n) : nullptr;
    phys->tranCount = n;

    // Start poses before anything changes.
    SKBRecord* next = Rec(nextRaw);
    if (next == nullptr || next->BoneCount < 2)
    {
        // Without a usable following animation, start and end poses are the same, so the ramp is
        // constant and the animation leads back into itself.
        next = own;
    }
    xVec3 ownTran;
    xQuat ownQuat;
    xVec3 nextTran;
    xQuat nextQuat;
    // Sampled now because extraction clears these components from the keys.
    BoneAtTime(*own, 0.0f, 1, &ownTran, &ownQuat);
    BoneAtTime(*next, 0.0f, 1, &nextTran, &nextQuat);
    ownTran = Masked(ownTran, axes);
    nextTran = Masked(nextTran, axes);

    const s32 got = _iAnimSKBExtractTranslateAxis(raws[0], 1, phys->tranTable, n, axes);
    xASSERTMSG(got == n, "Somethings wrong with _iAnimSKBNumExtract");
    for (s32 i = 1; i < rawCount; i++)
    {
        if (raws[i] != raws[0] && Rec(raws[i]) != nullptr)
        {
            // Only the first animation fills the table; the others are stripped with a null table,
            // and the shared table then moves them all.
            const s32 other = _iAnimSKBExtractTranslateAxis(raws[i], 1, nullptr, 0, axes);
            xASSERTMSG(other == n, "Bilinear Interpolated animations all MUST have the same translation");
        }
    }
    // Keeps the division below valid when there is only one frame.
    const f32 steps = n > 1 ? f32(n - 1) : 1.0f;
    const xVec3 first = phys->tranTable[0];
    for (s32 k = 1; k < n; k++)
    {
        const f32 u = f32(k) / steps;
        xVec3& t = phys->tranTable[k];
        // Subtracts the first entry and the part of the motion that the ramp puts back into the
        // keys, so keys and table together give the original movement. With first x 1, a
        // start-to-start change of 0.5 and a last entry of 6, the last entry becomes 6 - 1.5 =
        // 4.5.
        t.x -= first.x + (nextTran.x - ownTran.x) * u;
        t.y -= first.y + (nextTran.y - ownTran.y) * u;
        t.z -= first.z + (nextTran.z - ownTran.z) * u;
    }
    phys->tranTable[0] = {0.0f, 0.0f, 0.0f};
    for (s32 i = 0; i < rawCount; i++)
    {
        // Repeats of the first animation are skipped, or its ramp would be added twice.
        if (i == 0 || raws[i] != raws[0])
        {
            _iAnimSKBAdjustTranslate(raws[i], 1, &ownTran, &nextTran);
        }
    }

    if (yaw)
    {
        const f32 ownYaw = QuatToYaw(&ownQuat);
        f32 nextYaw = QuatToYaw(&nextQuat);
        // Yaws come in [0, 2 pi): take the next start the short way round,
        // or start yaws on either side of 0 would ramp through a whole turn.
        while (nextYaw - ownYaw > xPI)
        {
            nextYaw -= 2.0f * xPI;
        }
        while (nextYaw - ownYaw < -xPI)
        {
            nextYaw += 2.0f * xPI;
        }
        const s32 gotYaw = _iAnimSKBExtractYaw(raws[0], 1, phys->yawTable, n);
        xASSERTMSG(gotYaw == n, "Somethings wrong with _iAnimSKBNumExtract");
        for (s32 i = 1; i < rawCount; i++)
        {
            if (raws[i] != raws[0] && Rec(raws[i]) != nullptr)
            {
                const s32 other = _iAnimSKBExtractYaw(raws[i], 1, nullptr, 0);
                xASSERTMSG(other == n, "Bilinear Interpolated animations all MUST have the same yaw");
            }
        }
        const f32 y0 = phys->yawTable[0];
        for (s32 k = 1; k < n; k++)
        {
            // Same split as for translation: the ramp from ownYaw to nextYaw goes back into the
            // keys, and the table keeps the rest relative to its first entry.
            phys->yawTable[k] -= y0 + (nextYaw - ownYaw) * (f32(k) / steps);
        }
        phys->yawTable[0] = 0.0f;
        for (s32 i = 0; i < rawCount; i++)
        {
            if (i == 0 || raws[i] != raws[0])
            {
                _iAnimSKBAdjustYaw(raws[i], 1, ownYaw, nextYaw);
            }
        }
    }

    // Every animation in the set records the same block, so a later call that starts with any of
    // them returns it at once.
    for (s32 i = 0; i < rawCount; i++)
    {
        if (SKBRecord* r = Rec(raws[i]))
        {
            r->Physics = phys;
        }
    }
    return phys;
}

void xAnimPhysicsEval(const xAnimPhysicsData* physics, f32 time, xVec3* tranOut, f32* yawOut)
{
    if (physics == nullptr || physics->tranTable == nullptr || physics->tranCount <= 0)
    {
        xFAIL("trying to evaluate Physics but there is no physics data");
        if (tranOut)
        {
            *tranOut = {0.0f, 0.0f, 0.0f};
        }
        if (yawOut)
        {
            *yawOut = 0.0f;
        }
        return;
    }
    const s32 n = physics->tranCount;
    // Negative and NaN times both become frame 0.
    const f32 f = time > 0.0f ? 30.0f * time : 0.0f;
    xVec3 t;
    f32 y;
    // This bound keeps entry i + 1 inside the table. With 11 entries, 0.25 s is frame 7.5 and
    // mixes entries 7 and 8 equally; from frame 10 on, the last entry is held.
    if (f < f32(n - 1))
    {
        const s32 i = s32(f);
        const f32 u = f - f32(i);
        const xVec3& a = physics->tranTable[i];
        const xVec3& b = physics->tranTable[i + 1];
        t = {a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
        // Plain interpolation is enough because the yaws were unwrapped during extraction and do
        // not jump by a full turn between entries.
        y = physics->yawTable ? physics->yawTable[i] + u * (physics->yawTable[i + 1] - physics->yawTable[i]) : 0.0f;
    }
    else
    {
        t = physics->tranTable[n - 1];
        y = physics->yawTable ? physics->yawTable[n - 1] : 0.0f;
    }
    if (tranOut)
    {
        *tranOut = t;
    }
    if (yawOut)
    {
        *yawOut = y;
    }
}
