#ifndef IANIM_H
#define IANIM_H

// The console layer of skinned animation: SKB files (compressed per-bone
// rotation and translation keys at 30 frames a second), their evaluation
// into bone poses, pose mixing and root motion.
//
// An SKB asset is swapped to host order by the package reader and then
// checked and decoded once, at load (`iAnimSKBLoad`), into a native record
// kept in a side table keyed by the asset's address: the keys (each with
// its own translation, so root-motion extraction can rewrite one key
// without touching another), the times, the key offsets and the root-motion
// tables once computed. Every function below that takes a raw animation
// looks it up there; the asset's bytes are never written and never hold a
// pointer. A raw animation without a record (not an SKB, or refused at
// load) has no bones and evaluates to nothing.

#include "xMath3.h"
#include "xTypes.h"

constexpr u32 iAnimSKBMagic = 0x31424B53;

// Fixed head of an SKB asset, host order after the package reader's swap.
struct iAnimSKBHeader
{
    u32 Magic;
    u32 ExtractedData; // 0 on disc; root-motion tables live in the side table
    u16 BoneCount;
    u16 TimeCount; // distinct key frame times
    u16 KeyCount;
    u16 TranCount; // stored translations
    f32 Scale[3];  // translation scale per axis
};
static_assert(sizeof(iAnimSKBHeader) == 28);

// A key as stored in the asset.
struct iAnimSKBKey
{
    u16 Frame;     // bits 0-14 frame number; bit 15 set when the rotation's w is negative
    u16 TranIndex; // into the translations
    s16 Quat[3];   // rotation x, y, z * 32767
};
static_assert(sizeof(iAnimSKBKey) == 10);

constexpr u16 iAnimSKBKeyNegW = 0x8000;
constexpr u16 iAnimSKBKeyFrameMask = 0x7FFF;

// Root-motion tables, one allocation: the record, `tranCount`
// translations, then `tranCount` yaws when yaw is extracted. Frame k is at
// k / 30 s; values are relative to the first frame.
struct xAnimPhysicsData
{
    xVec3* tranTable;
    f32* yawTable; // null when yaw is not extracted
    s32 tranCount;
};

// Evaluation flags.
constexpr u32 iAnimEvalFirstBone = 0x1; // only the first bone
constexpr u32 iAnimEvalSkipRoot = 0x2;  // skip bone 0: the outputs receive bones 1 onwards

// Root-motion extraction flags (the animation file's flags).
constexpr u32 iAnimExtractX = 0x10000;
constexpr u32 iAnimExtractY = 0x20000;
constexpr u32 iAnimExtractZ = 0x40000;
constexpr u32 iAnimExtractYaw = 0x80000;
constexpr u32 iAnimExtractMask = 0xF0000;

void iAnimInit();

// Checks an SKB asset of `size` bytes (host order) against its counts and
// size and builds its native record. False, with a report naming `aid`,
// when the data is refused; the asset then has no bones.
bool iAnimSKBLoad(void* raw, u32 size, u32 aid);
// Forgets the native record of an asset (its memory goes with its heap
// level). Nothing for an asset without one.
void iAnimSKBUnload(void* raw);
// Forgets every native record (scene exit, tests).
void iAnimSKBUnloadAll();
// True when `raw` is an SKB asset with a native record.
bool iAnimSKBLoaded(const void* raw);

// Evaluates a raw animation at `time` seconds into per-bone translations
// and rotations (flags above).
void iAnimEval(void* raw, f32 time, u32 flags, xVec3* tran, xQuat* quat);
void iAnimEvalSKB(void* data, f32 time, u32 flags, xVec3* tran, xQuat* quat);
// The last key time in seconds.
f32 iAnimDuration(void* raw);
f32 iAnimDurationSKB(void* data);
// The bone count of an SKB asset, else 0.
u32 iAnimBoneCount(void* raw);

// Mixes two poses of `boneCount` bones. `tran2`/`quat2` null stand for
// the identity pose, towards which the mix is inverted; a negative factor
// inverts the weights too. `offsetTable` holds {offset, rate} u16 pairs
// per bone (/1024); `boneWeights` scales each bone's weight. Inputs and
// outputs may be the same arrays; null `quat1` or `tran1` skips that half.
void iAnimBlend(f32 factor, f32 recip, const u16* offsetTable, const f32* boneWeights, u32 boneCount,
                const xVec3* tran1, const xQuat* quat1, const xVec3* tran2, const xQuat* quat2, xVec3* tranOut,
                xQuat* quatOut);

// Root-motion extraction over the raw animations of one animation file
// (`rawCount` of them, the file's grid), with `nextRaw` the first raw
// animation of the file that follows (null: the file itself) and
// `extractFlags` the file's flags (iAnimExtract*). When the first raw
// animation already has tables they are returned and nothing changes;
// otherwise the tables are built from the active heap (its growing end
// when `growAlloc`), bone 1's extracted motion is taken out of every raw
// animation's native keys and each records the tables. Null when nothing
// can be extracted (no record, no bone 1, no memory).
xAnimPhysicsData* iAnimSKBCalcPhysics(void* const* raws, s32 rawCount, void* nextRaw, u32 extractFlags, bool growAlloc);
// The tables recorded for a raw animation, or null.
xAnimPhysicsData* iAnimSKBPhysicsData(const void* raw);

// Root motion at `time`: translation (and yaw, 0 without a yaw table).
void xAnimPhysicsEval(const xAnimPhysicsData* physics, f32 time, xVec3* tranOut, f32* yawOut);

// Extraction helpers over a native record, bone `bone`.
// Frames from the bone's first to last key frame, inclusive.
s32 _iAnimSKBNumExtract(void* data, s32 bone);
// Writes the bone's translation (axes in `axes`, iAnimExtract* bits; the
// others 0) per frame into `table` (at most `count` entries), zeroes those
// components in the keys and returns the frames written.
s32 _iAnimSKBExtractTranslateAxis(void* data, s32 bone, xVec3* table, s32 count, u32 axes);
// Adds the glide from `start` to `end` over the bone's keys, growing the
// axis scale and requantising where needed.
void _iAnimSKBAdjustTranslate(void* data, s32 bone, const xVec3* start, const xVec3* end);
// Writes the bone's yaw per frame into `table` and removes it from the
// keys; returns the frames written.
s32 _iAnimSKBExtractYaw(void* data, s32 bone, f32* table, s32 count);
// Puts the ramp from yaw `start` to `end` back onto the bone's keys.
void _iAnimSKBAdjustYaw(void* data, s32 bone, f32 start, f32 end);

f32 QuatToYaw(const xQuat* q);
void YawToQuat(xQuat* q, f32 yaw);
// The Hamilton product a * b (not normalised).
void QuatMul(xQuat* out, const xQuat* a, const xQuat* b);

#endif
