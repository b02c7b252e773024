/*
 * Draws the models of the chunk being played and keeps the subtitles for a separate later call.
 * For an animation record xCutscene_Render converts the time, builds a pose with
 * xcsCalcAnimMatrices, writes morphs into the geometry's vertices, and then draws an atomic
 * directly or hands it to the buckets through a spare instance. Those spares come from one block
 * that xCutsceneRenderInitEnd allocates, so without it the bucket route draws nothing. One shadow
 * per model follows, for the atomics on the direct route. Payloads are read in host order, so
 * xCutsceneChunkPrepare must have run on the chunk.
 */
#include "xCutsceneLocal.h"

#include "iAnim.h"
#include "iMemMgr.h"
#include "iModel.h"
#include "iMorph.h"
#include "iConsole.h"
#include "xDebug.h"
#include "xLightKit.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xModelRender.h"
#include "xQuat.h"
#include "xShadow.h"
#include "xSubTitles.h"
#include "xstransvc.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "RwEngine.h"

#include <cmath>
#include <cstring>

namespace
{
xModelInstance* sFake = nullptr; // FAKE_MAX spare instances
u32 sFakeUsed = 0;
bool sFakeOverflowReported = false;
// The subtitles due at the time of the cutscene drawn last.
u32 sSubTitlesID = 0;
f32 sSubTitlesTime = 0.0f;

// Scratch for vertex morphs.
xVec3 gRenderArr[2336];
// 2336 entries give 2335 here, and the test in xCutsceneVertexMorph lets at most 2334 vertices
// through.
constexpr u32 k_MAX_MORPH_VERTS = sizeof(gRenderArr) / sizeof(xVec3) - 1;

const xMat4x3 kIdentity = [] {
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    return m;
}();

// Handed as a void pointer through the shadow camera to ShadowRender. Bit i of shadowBits stands
// for the i-th atomic of the chain that starts at model.
struct CutsceneShadowModel
{
    RpAtomic* model;
    xMat4x3* animMat;
    u32 shadowBits;
};

const u8* Payload(const xCutsceneRecord* r)
{
    return reinterpret_cast<const u8*>(r + 1);
}

template <class T>
T At(const u8* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// The entry must be a model with its data present; flags receives the entire DataType, whose bits
// later control the root fix and the shadow. With fromTable false the caller looks up no pipe and
// draws directly.
RpAtomic* FindModel(xCutscene* csn, u32 id, u32* flags, bool* fromTable)
{
    *flags = 0;
    *fromTable = false;
    for (u32 i = 0; i < csn->Info->NumData; i++)
    {
        const xCutsceneData& d = csn->Data[i];
        if ((d.DataType & XCSN_DATA_KIND_MASK) == XCSN_DATA_MODEL && d.AssetID == id && d.DataPtr != nullptr)
        {
            *flags = d.DataType;
            *fromTable = true;
            return static_cast<RpAtomic*>(d.DataPtr);
        }
    }
    return nullptr;
}

void* FindDeltaModel(xCutscene* csn, u32 id)
{
    for (u32 i = 0; i < csn->Info->NumData; i++)
    {
        const xCutsceneData& d = csn->Data[i];
        if ((d.DataType & XCSN_DATA_KIND_MASK) == XCSN_DATA_DELTAMODEL && d.AssetID == id)
        {
            return d.DataPtr;
        }
    }
    return nullptr;
}

// A non-null result leaves the geometry locked, and the caller must call RpGeometryUnlock; on null
// nothing stays locked. The vertices are those of morph target 0.
RwV3d* LockVerts(RpAtomic* atomic, RpGeometry** geomOut, u32* count)
{
    RpGeometry* g = RpAtomicGetGeometry(atomic);
    *geomOut = g;
    *count = 0;
    if (g == nullptr || RpGeometryLock(g, rpGEOMETRYLOCKVERTICES) == nullptr)
    {
        return nullptr;
    }
    RpMorphTarget* mt = RpGeometryGetMorphTarget(g, 0);
    RwV3d* v = mt ? RpMorphTargetGetVertices(mt) : nullptr;
    if (v == nullptr)
    {
        RpGeometryUnlock(g);
        return nullptr;
    }
    *count = u32(RpGeometryGetNumVertices(g));
    return v;
}

void ShadowRender(void* data)
{
    CutsceneShadowModel* m = static_cast<CutsceneShadowModel*>(data);
    RpAtomic* a = m->model;
    for (u32 i = 0; a != nullptr && i < 32; i++, a = iModelFile_RWMultiAtomic(a))
    {
        if (m->shadowBits & (1u << i))
        {
            xShadowModelFileRender(a, reinterpret_cast<RwMatrix*>(m->animMat));
        }
    }
}
} // namespace

void CutsceneShadowRender(void* model)
{
    ShadowRender(model);
}

void xCutsceneRenderInitBegin()
{
    // From here until xCutsceneRenderInitEnd succeeds, atomics that need a bucket are skipped.
    sFake = nullptr;
    sFakeUsed = 0;
}

void xCutsceneRenderInitEnd()
{
    // One zeroed block holds the instances, then their pose matrices, then for each instance two
    // bucket pointers and the bucket they both point to.
    const u32 bytes = FAKE_MAX * (sizeof(xModelInstance) + k_XCUTSCENE_POSE_MATS * sizeof(xMat4x3) +
                                  2 * sizeof(xModelBucket*) + sizeof(xModelBucket));
    u8* p = static_cast<u8*>(xMemAlloc(gActiveHeap, bytes, 16, 0, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (p == nullptr)
    {
        return;
    }
    std::memset(p, 0, bytes);
    sFake = reinterpret_cast<xModelInstance*>(p);
    u8* mats = p + FAKE_MAX * sizeof(xModelInstance);
    u8* rest = mats + FAKE_MAX * k_XCUTSCENE_POSE_MATS * sizeof(xMat4x3);
    for (u32 i = 0; i < FAKE_MAX; i++)
    {
        xModelInstance& m = sFake[i];
        m.Mat = reinterpret_cast<xMat4x3*>(mats) + i * k_XCUTSCENE_POSE_MATS;
        xModelBucket** pair = reinterpret_cast<xModelBucket**>(rest);
        rest += 2 * sizeof(xModelBucket*);
        xModelBucket* b = reinterpret_cast<xModelBucket*>(rest);
        rest += sizeof(xModelBucket);
        b->List = -1;
        pair[0] = b;
        pair[1] = b;
        m.Bucket = pair;
        m.RedMultiplier = 1.0f;
        m.GreenMultiplier = 1.0f;
        m.BlueMultiplier = 1.0f;
        m.Alpha = 1.0f;
    }
}

// mats[0] receives the model's placement and mats + 1 onward the bone matrices. The time counts
// from the chunk's start, and hdrSize is the whole payload, header included.
void xcsCalcAnimMatrices(xMat4x3* mats, RpAtomic* atomic, const xCutsceneAnimHdr* hdr, u32 hdrSize, f32 time,
                         u32 rootFix)
{
    xVec3 tran[k_XCUTSCENE_POSE_MATS]{};
    xQuat quat[k_XCUTSCENE_POSE_MATS];
    for (xQuat& q : quat)
    {
        q = {{0, 0, 0}, 1.0f};
    }
    void* skb = const_cast<u8*>(reinterpret_cast<const u8*>(hdr)) + sizeof(xCutsceneAnimHdr);
    u32 animBones = hdrSize > sizeof(xCutsceneAnimHdr) ? iAnimBoneCount(skb) : 0;
    if (animBones > k_XCUTSCENE_POSE_MATS)
    {
        animBones = 0; // never write past the pose
    }
    if (animBones != 0)
    {
        iAnimEval(skb, time, 0, tran, quat);
    }
    const xVec3 translate{hdr->Translate[0], hdr->Translate[1], hdr->Translate[2]};
    const s32 modelBones = atomic ? iModelNumBones(atomic) : 0;
    if (modelBones == 0)
    {
        // Without bones the first track moves the model as a whole, and the entries after mats[0]
        // stay untouched.
        xQuatToMat(&quat[0], &mats[0]);
        mats[0].pos = {tran[0].x + translate.x, tran[0].y + translate.y, tran[0].z + translate.z};
        mats[0].pad3 = 0;
        return;
    }
    mats[0] = kIdentity;
    mats[0].pos = translate;
    if (rootFix)
    {
        // Folds bone 2 into bone 1. Negating s alone gives the inverse rotation, since (v, -s) is
        // minus the conjugate (-v, s) and q and -q rotate alike; the product is turned back the
        // same way after xQuatFromMat. Bone 2 becomes identity so that its motion is not applied
        // twice.
        quat[1].s = -quat[1].s;
        quat[2].s = -quat[2].s;
        xMat4x3 b1, b2, r;
        xQuatToMat(&quat[1], &b1);
        b1.pos = tran[1];
        xQuatToMat(&quat[2], &b2);
        b2.pos = tran[2];
        xMat4x3Mul(&r, &b2, &b1);
        tran[2] = {0, 0, 0};
        quat[2] = {{0, 0, 0}, 1.0f};
        xQuatFromMat(&quat[1], &r);
        quat[1].s = -quat[1].s;
        tran[1] = r.pos;
    }
    const u32 bones = u32(modelBones) < animBones ? u32(modelBones) : animBones;
    // Moves the translation of the leading bones, up to RootIndex, into the model's position.
    // Summing works while no parent has turned, so the loop ends after the first bone with |s|
    // below 0.9999, a rotation of more than about 1.6 degrees; that bone's own shift is still
    // taken, as its rotation acts on its children.
    for (u32 b = 0; b < bones && b <= hdr->RootIndex; b++)
    {
        mats[0].pos.x += tran[b].x;
        mats[0].pos.y += tran[b].y;
        mats[0].pos.z += tran[b].z;
        tran[b] = {0, 0, 0};
        if (std::fabs(quat[b].s) < 0.9999f)
        {
            break;
        }
    }
    iModelAnimMatrices(atomic, quat, tran, mats + 1);
}

// Weights of a 'JDTA' block at time t into w (numWeights entries).
static void DeltaWeights(const u8* jdta, f32 t, f32* w, u32 n)
{
    // After the tag and two counts come the key times, then one row of n weights per key. n has to
    // equal the block's own weight count, because it sets the row stride.
    const u32 keys = At<u32>(jdta + 4);
    const u8* times = jdta + 12;
    const u8* rows = times + 4 * keys;
    auto row = [&](u32 k, u32 j) { return At<f32>(rows + 4 * (k * n + j)); };
    if (keys == 1 || t <= At<f32>(times))
    {
        for (u32 j = 0; j < n; j++)
            w[j] = row(0, j);
        return;
    }
    if (t >= At<f32>(times + 4 * (keys - 1)))
    {
        for (u32 j = 0; j < n; j++)
            w[j] = row(keys - 1, j);
        return;
    }
    u32 k = 0;
    // Finds the segment with t above its left key and not above its right one. With keys at 0, 1
    // and 3 and t = 1.5, k is 1, e is 0.25, and a weight is 0.75 of row 1 plus 0.25 of row 2.
    while (k + 1 < keys && !(At<f32>(times + 4 * k) < t && t <= At<f32>(times + 4 * (k + 1))))
    {
        k++;
    }
    const f32 t0 = At<f32>(times + 4 * k);
    const f32 t1 = At<f32>(times + 4 * (k + 1));
    const f32 e = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
    for (u32 j = 0; j < n; j++)
    {
        w[j] = (1.0f - e) * row(k, j) + e * row(k + 1, j);
    }
}

// Applies a delta morph; a block that fails its checks leaves the
// vertices as they are.
void JDeltaEval(RpAtomic* atomic, const void* jdtmBlock, const void* jdtaBlock, f32 t)
{
    const u8* jdtm = static_cast<const u8*>(jdtmBlock);
    const u8* jdta = static_cast<const u8*>(jdtaBlock);
    xASSERTMSG(std::memcmp(jdta, "JDTA", 4) == 0, "JDTA");
    xASSERTMSG(std::memcmp(jdtm, "JDTM", 4) == 0, "JDTM");
    const u32 numWeights = At<u32>(jdta + 8);
    xASSERTMSG(numWeights < 128, "numWeights < MAX_WEIGHTS");
    // Target 0 is the base shape and has no weight, so a block with 4 weights needs 5 targets.
    const u32 numTargets = At<u32>(jdtm + 4);
    xASSERTMSG(numTargets == numWeights + 1, "numTargets==numWeights");
    if (std::memcmp(jdta, "JDTA", 4) != 0 || std::memcmp(jdtm, "JDTM", 4) != 0 || numWeights >= 128 ||
        numTargets != numWeights + 1)
    {
        return;
    }
    f32 w[128];
    DeltaWeights(jdta, t, w, numWeights);
    RpGeometry* g;
    u32 count;
    RwV3d* v = LockVerts(atomic, &g, &count);
    if (v == nullptr)
    {
        return;
    }
    // Each run must lie inside the geometry; a target that fails is skipped.
    const u8* at = jdtm + 8;
    for (u32 tg = 0; tg < numTargets; tg++)
    {
        const s32 runs = At<s32>(at + 4);
        const f32 scale = At<f32>(at + 12);
        const u8* runp = at + 16;
        const std::uintptr_t rel = std::uintptr_t(runp + 8 * runs - jdtm);
        // Rounded relative to the block's start, as in xCutsceneDeltaModelPrepare: for a target at
        // 8 with two runs, the runs end at 40 and the values start at 48.
        const u8* vals = jdtm + ((rel + 15) & ~std::uintptr_t(15));
        const f32 weight = tg == 0 ? 1.0f : w[tg - 1];
        bool fits = true;
        for (s32 r = 0; r < runs && fits; r++)
        {
            const s32 vi = At<s32>(runp + 8 * r);
            const s32 vc = At<s32>(runp + 8 * r + 4);
            fits = vi >= 0 && vc >= 0 && u64(vi) + u64(vc) <= count;
        }
        // The base needs no weight test, since it sets the vertices that the later targets add to;
        // a zero weight would add nothing and is skipped.
        if (fits && (tg == 0 || weight != 0.0f))
        {
            // n counts on through the runs, since the values are packed: with runs (5, 2) and (10,
            // 1), values 0, 1 and 2 go to vertices 5, 6 and 10.
            u32 n = 0;
            for (s32 r = 0; r < runs; r++)
            {
                const s32 vi = At<s32>(runp + 8 * r);
                const s32 vc = At<s32>(runp + 8 * r + 4);
                for (s32 k = 0; k < vc; k++, n++)
                {
                    f32 d[3];
                    for (u32 c = 0; c < 3; c++)
                    {
                        // With a scale of 0.01 a stored 250 gives 2.5; a zero scale means the
                        // value is already a float.
                        d[c] =
                            scale == 0.0f ? At<f32>(vals + 12 * n + 4 * c) : scale * f32(At<s16>(vals + 6 * n + 2 * c));
                    }
                    RwV3d& p = v[vi + k];
                    if (tg == 0)
                    {
                        // Overwriting rather than adding keeps the morph from piling up over
                        // successive drawings.
                        p = {d[0], d[1], d[2]};
                    }
                    else
                    {
                        p.x += weight * d[0];
                        p.y += weight * d[1];
                        p.z += weight * d[2];
                    }
                }
            }
        }
        if (tg + 1 < numTargets)
        {
            at += At<s32>(at);
        }
    }
    RpGeometryUnlock(g);
}

// Applies a vertex morph record's payload at model time t (within the
// chunk's absolute times); a morph that fails its checks is skipped.
bool xCutsceneVertexMorph(RpAtomic* atomic, const u8* p, u32 size, f32 t)
{
    const u32 nf = At<u32>(p);
    const u32 nr = At<u32>(p + 4);
    const u8* frames = p + 8;
    const u8* runs = frames + 8 * nf;
    const u8* vb = p + ((8 * u64(nf) + 8 * u64(nr) + 20) & ~u64(15));
    if (nf < 2 || nr == 0)
    {
        return false;
    }
    const u16 numVerts = At<u16>(vb + 6);
    const u32 flags = At<u32>(vb + 8);
    const f32 scale = At<f32>(vb + 12);
    const u32 vcount = iModelVertCount(atomic);
    const s32 lastIdx = At<s32>(runs + 8 * (nr - 1));
    const s32 lastCt = At<s32>(runs + 8 * (nr - 1) + 4);
    xASSERTMSG(s64(lastIdx) + lastCt - 1 < s64(vcount),
               "mphRun[numRun-1].VertIdx + mphRun[numRun-1].VertCt - 1 < (S32)iModelVertCount(model)");
    xASSERTMSG(numVerts < k_MAX_MORPH_VERTS, "mphFile->NumVerts < sizeof(gRenderArr)/sizeof(xVec3)-1");
    if (numVerts >= k_MAX_MORPH_VERTS)
    {
        return false;
    }
    // Every run inside the atomic, and the runs no longer than the frame.
    u64 total = 0;
    for (u32 r = 0; r < nr; r++)
    {
        const s32 vi = At<s32>(runs + 8 * r);
        const s32 vc = At<s32>(runs + 8 * r + 4);
        if (vi < 0 || vc < 0 || u64(vi) + u64(vc) > vcount)
        {
            return false;
        }
        total += u64(vc);
    }
    if (total > numVerts)
    {
        return false;
    }
    // A frame's values are padded to a multiple of 8: 5 vertices give 15 values, a stride of 16
    // and 32 bytes, or 64 bytes with flag bit 0. Just the first numVerts * 3 values of a frame are
    // blended.
    u32 stride = (u32(numVerts) * 3 + 7) & ~7u;
    if (flags & 1)
    {
        stride *= 2;
    }
    const u64 frameBytes = 2ull * stride;
    const u64 vbOff = u64(vb - p);
    if (vbOff + 32 + frameBytes * nf > size)
    {
        return false;
    }
    // j is the later frame of the pair and stays between 1 and nf - 1, so a time past the last
    // frame still has a pair, and the weight is clamped below.
    u32 j = 1;
    while (j < nf - 1 && At<f32>(frames + 8 * j) < t)
    {
        j++;
    }
    const f32 t0 = At<f32>(frames + 8 * (j - 1));
    const f32 t1 = At<f32>(frames + 8 * j);
    // Weights are fixed point with 16384 as one, and add up to it: for t0 = 1, t1 = 2 and t = 1.25
    // they are 12288 and 4096. Dividing the scale by 16384 takes this factor out again. Frames
    // with equal times give the later one.
    const f32 e = t1 > t0 ? 16384.0f * (t - t0) / (t1 - t0) : 16384.0f;
    const s32 w1 = !(e > 0.0f) ? 0 : (e >= 16384.0f ? 16384 : s32(e));
    const s16 weights[2] = {s16(16384 - w1), s16(w1)};
    const s16* data[2] = {reinterpret_cast<const s16*>(vb + 32 + frameBytes * (j - 1)),
                          reinterpret_cast<const s16*>(vb + 32 + frameBytes * j)};
    FastS16weight2(&gRenderArr[0].x, data, weights, u32(numVerts) * 3, scale / 16384.0f);
    RpGeometry* g;
    u32 count;
    RwV3d* v = LockVerts(atomic, &g, &count);
    if (v == nullptr)
    {
        return false;
    }
    u32 n = 0;
    for (u32 r = 0; r < nr; r++)
    {
        const s32 vi = At<s32>(runs + 8 * r);
        const s32 vc = At<s32>(runs + 8 * r + 4);
        for (s32 k = 0; k < vc; k++, n++)
        {
            v[vi + k] = {gRenderArr[n].x, gRenderArr[n].y, gRenderArr[n].z};
        }
    }
    RpGeometryUnlock(g);
    return true;
}

// The visible-atomic mask of model k at model time t.
u32 xCutsceneVisibleMask(const xCutscene* csn, u32 k, f32 t)
{
    // Starts with everything visible; an atomic without a record stays shown.
    u32 mask = 0xFFFFFFFF;
    const u32* vis = csn->Visibility;
    const u32 size = csn->Info->VisSize;
    u32 at = 0;
    for (u32 i = 0; i < csn->Info->VisCount && at + 2 <= size; i++)
    {
        const u32 model = vis[at] & 0xFFFF;
        const u32 atomic = vis[at] >> 16;
        const u32 first = vis[at + 1] & 0xFFFF;
        const u32 last = vis[at + 1] >> 16;
        // A record holds one bit per frame from first to last, both included: first 0 and last 40
        // give span 40 and two words. A last below first counts as one frame.
        const u32 span = last >= first ? last - first : 0;
        const u32 words = (span >> 5) + 1;
        if (at + 2 + words > size)
        {
            break; // a record past the block is not read
        }
        if (model == k && atomic < 32)
        {
            const f32 ft = 30.0f * t;
            // At 30 frames a second t = 1.5 gives 45, which is held to a span of 40, bit 8 of the
            // second word; a negative or NaN time reads frame 0.
            const u32 f = !(ft > 0.0f) ? 0 : (ft >= f32(span) ? span : u32(ft));
            if (!(vis[at + 2 + (f >> 5)] & (1u << (f & 31))))
            {
                mask &= ~(1u << atomic);
            }
        }
        at += 2 + words;
    }
    return mask;
}

u32 xCutsceneFakeUsed()
{
    return sFakeUsed;
}

void xCutscene_Render(xCutscene* csn, xEnt**, s32*, f32*)
{
    xASSERTMSG(csn, "csn");
    if (csn == nullptr || csn->Info == nullptr || csn->Play == nullptr || !csn->Ready || csn->Failed)
    {
        return;
    }
    sFakeUsed = 0;
    xCutsceneTime* chunk = csn->Play;
    u32 k = 0;
    xCutsceneRecordIter it(chunk);
    while (const xCutsceneRecord* rec = it.Next())
    {
        const u32 recIndex = it.Index() - 1;
        if (rec->Type != XCSN_REC_ANIM)
        {
            continue;
        }
        // Counts animation records only, and before the checks below, so a skipped model does not
        // shift the numbers that morph records, visibility and breaks use. recIndex counts records
        // of every type.
        const u32 modelIndex = k++;
        if (rec->Size < sizeof(xCutsceneAnimHdr))
        {
            continue;
        }
        const f32 t = xCutsceneConvertBreak(csn->CamTime, csn->BreakList, csn->Info->BreakCount, s32(modelIndex));
        u32 flags;
        bool fromTable;
        RpAtomic* first = FindModel(csn, rec->ID, &flags, &fromTable);
        if (first == nullptr)
        {
            first = static_cast<RpAtomic*>(xSTFindAssetOfType(rec->ID, xFourCC("MODL")));
        }
        if (first == nullptr)
        {
            continue;
        }
        // An upper.x of -1e38 marks a box that nothing has widened yet, and is tested again before
        // the shadow.
        xBox modelBox{{-1e38f, -1e38f, -1e38f}, {0, 0, 0}};
        u32 mask = xCutsceneVisibleMask(csn, modelIndex, t);
        xMat4x3 mats[k_XCUTSCENE_POSE_MATS];
        xcsCalcAnimMatrices(mats, first, reinterpret_cast<const xCutsceneAnimHdr*>(Payload(rec)), rec->Size,
                            t - chunk->StartTime, flags & XCSN_DATA_ROOTFIX);
        if (csn->cb_nosey != nullptr && (csn->cb_nosey->flg_nosey & 2))
        {
            // Runs before the drawing and gets the matrices themselves, so a change made there
            // shows in what is drawn.
            csn->cb_nosey->UpdatedAnimated(first, reinterpret_cast<RwMatrixTag*>(mats), modelIndex, recIndex, mask);
        }
        u32 shadowBits = 0;
        RpAtomic* a = first;
        for (u32 ai = 0; a != nullptr && ai < 32; ai++, a = iModelFile_RWMultiAtomic(a))
        {
            if (!(mask & (1u << ai)))
            {
                continue;
            }
            xModelPipe* pipe = nullptr;
            if (fromTable)
            {
                xModelGetPipe(rec->ID, s32(ai), &pipe);
            }
            bool morphed = false;
            xCutsceneRecordIter mit(chunk);
            while (const xCutsceneRecord* m = mit.Next())
            {
                // The ID packs the atomic above the model index: 0x00020001 is atomic 2 of model
                // 1. The first match ends the search, so an atomic gets at most one morph.
                if ((m->Type != XCSN_REC_MORPH && m->Type != XCSN_REC_DELTA) || (m->ID & 0xFFFF) != modelIndex ||
                    (m->ID >> 16) != ai)
                {
                    continue;
                }
                if (m->Type == XCSN_REC_MORPH)
                {
                    morphed = xCutsceneVertexMorph(a, Payload(m), m->Size, t);
                }
                else
                {
                    // The delta model is looked up by the animated model's ID, not by the morph
                    // record's.
                    void* delta = FindDeltaModel(csn, rec->ID);
                    xASSERTMSG(delta, "deltaModel");
                    if (delta != nullptr)
                    {
                        JDeltaEval(a, delta, Payload(m), t);
                        morphed = true;
                    }
                }
                break;
            }
            const bool skinned = iModelNumBones(a) != 0;
            if (pipe == nullptr || (pipe->Flags & 0xFF00) == 0)
            {
                bool culled = false;
                if (skinned)
                {
                    xBox box;
                    iModelAnimBoundWorld(&box, &modelBox, a, &mats[0], &mats[1]);
                    culled = xModelBoxCull(&box) != 0;
                    iModelSetWorldBoundFromBox(a, &box);
                }
                else
                {
                    // Never culled; its sphere widens the model's box.
                    iModelWorldBoundSphere(a, &mats[0], nullptr);
                    xSphere sph;
                    iModelWorldBoundSphere(a, &mats[0], &sph);
                    const xVec3 hi{sph.center.x + sph.r, sph.center.y + sph.r, sph.center.z + sph.r};
                    const xVec3 lo{sph.center.x - sph.r, sph.center.y - sph.r, sph.center.z - sph.r};
                    // The first sphere replaces the box instead of merging, since the lower corner
                    // starts at 0 and a minimum would stretch the box to the origin.
                    if (modelBox.upper.x == -1e38f)
                    {
                        modelBox.upper = hi;
                        modelBox.lower = lo;
                    }
                    else
                    {
                        modelBox.upper = {std::fmax(modelBox.upper.x, hi.x), std::fmax(modelBox.upper.y, hi.y),
                                          std::fmax(modelBox.upper.z, hi.z)};
                        modelBox.lower = {std::fmin(modelBox.lower.x, lo.x), std::fmin(modelBox.lower.y, lo.y),
                                          std::fmin(modelBox.lower.z, lo.z)};
                    }
                }
                if (!culled)
                {
                    iModelRender(a, mats);
                }
                // Set for a culled atomic too, as its shadow can fall in view while it is outside.
                shadowBits |= 1u << ai;
                continue;
            }
            if (sFake == nullptr || sFakeUsed >= FAKE_MAX)
            {
                if (!sFakeOverflowReported)
                {
                    sFakeOverflowReported = true;
                    OSReport("More than %d models being render.  Increase FAKE_MAX if you need to render more.\n",
                             s32(FAKE_MAX));
                }
                continue;
            }
            xModelInstance& inst = sFake[sFakeUsed++];
            inst.Data = a;
            const s32 bones = iModelNumBones(a);
            inst.BoneCount = u8(bones > 100 ? 100 : bones);
            // mats lives for one pass of the record loop, so the instance takes the whole pose
            // into its own matrices, which have room for the same k_XCUTSCENE_POSE_MATS entries.
            std::memcpy(inst.Mat, mats, sizeof(mats));
            inst.Flags = 1;
            inst.FadeStart = inst.FadeEnd = morphed ? 100.0f : 1000.0f;
            inst.Bucket[0]->Data = a;
            inst.Alpha = 1.0f;
            if (RpGeometry* g = RpAtomicGetGeometry(a))
            {
                if (RpMaterial* mat = RpGeometryGetMaterial(g, 0))
                {
                    inst.Alpha = f32(RpMaterialGetColor(mat)->alpha) / 255.0f;
                }
            }
            inst.Pipe = *pipe;
            inst.LightKit = nullptr;
            inst.modelID = rec->ID;
            if (skinned)
            {
                xBox box;
                iModelAnimBoundWorld(&box, &modelBox, a, &mats[0], &mats[1]);
            }
            xModelBucket_Add(&inst, 0);
        }
        // Atomics sent to the buckets set no bit, so a model drawn only that way gets no shadow
        // here.
        if (shadowBits != 0 && !(flags & XCSN_DATA_NOSHADOW) && modelBox.upper.x != -1e38f)
        {
            xShadowCache cache{};
            // The cache's polygons lie in temporary memory, which must stay until
            // xShadowVertical_DrawCache has run. If there is none, the shadow is skipped and the
            // models stay drawn.
            void* polys = xMemPushTemp(u32(SHADOW_CACHE_POLY_MAX) * 64, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
            if (polys != nullptr)
            {
                cache.poly = static_cast<xShadowPoly*>(polys);
                const xVec3 centre{(modelBox.upper.x + modelBox.lower.x) * 0.5f,
                                   (modelBox.upper.y + modelBox.lower.y) * 0.5f,
                                   (modelBox.upper.z + modelBox.lower.z) * 0.5f};
                const xVec3 half{(modelBox.upper.x - modelBox.lower.x) * 0.5f,
                                 (modelBox.upper.y - modelBox.lower.y) * 0.5f,
                                 (modelBox.upper.z - modelBox.lower.z) * 0.5f};
                // Half the box's diagonal, so that the radius reaches its corners: half sizes of
                // 3, 4 and 12 give 13.
                const f32 radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
                const xVec3 down{0, -1, 0};
                xShadowSetLight(&centre, &down, 1.0f);
                xShadowVertical_FillCache(&cache, &centre, radius, 6.0f, 0.0871557f, true, true);
                CutsceneShadowModel sm{first, mats, shadowBits};
                xShadowCameraUpdate(&sm, CutsceneShadowRender, &centre, &half, 0);
                xShadowVertical_DrawCache(&cache, 0.3f, 0.0f, 0, nullptr, nullptr);
                iMemPopTemp(polys);
            }
        }
    }
    if (csn->cb_nosey != nullptr && (csn->cb_nosey->flg_nosey & 1))
    {
        csn->cb_nosey->CanRenderNow();
    }
    // Drawn after the letterbox bars, which would cover the band.
    sSubTitlesID = csn->SubTitlesID;
    sSubTitlesTime = csn->Time;
}

// Draws the subtitles noted by xCutscene_Render at most once: the ID is taken and cleared first,
// so a second call with no drawing in between returns false.
bool xCutscene_RenderSubTitles()
{
    const u32 id = sSubTitlesID;
    sSubTitlesID = 0;
    return id != 0 && xSubTitlesRender(id, sSubTitlesTime);
}
