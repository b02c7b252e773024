/*
 * Binds morph sequence assets to run-time records and draws a model from them at a given time.
 * Set-up checks the asset, resolves its models and target files through a lookup callback, and
 * enters the finished record in a map keyed by the asset's address. Duration and rendering only
 * consult that map, so they do nothing useful until set-up has succeeded. A record keeps pointers
 * into the target files, which must therefore stay loaded while it is in use.
 */
#include "xMorph.h"

#include "RpClump.h"
#include "RpGeometry.h"
#include "iModel.h"
#include "iMorph.h"
#include "xAnimAssetMap.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xpkrsvc.h"
#include "xstransvc.h"

#include <cstring>

namespace
{
constexpr u32 kMaxSequences = 1024;
xAnimAssetMap<xMorphSeq, kMaxSequences> sSeqs;

constexpr u32 kNoTarget = 0xFFFFFFFF;
constexpr u32 kTypeModel = 0x4D4F444C;  // 'MODL'
constexpr u32 kTypeTarget = 0x4D504854; // 'MPHT'

// One entry of the model table once looked up.
struct Entry
{
    RpAtomic* model;
    const u8* targets; // the target file, or null
    // Copied from the target file; meaningful only while targets is not null.
    xMorphTargetFile head;
};

// Truncated toward zero and kept in the 16-bit range (a damaged span
// length can carry a weight far outside it).
s16 WeightS16(f32 v)
{
    // Only NaN differs from itself. It has to be caught here because it would fail both range
    // tests below and reach a cast that is undefined for it.
    if (!(v == v))
    {
        return 0;
    }
    return v >= 32767.0f ? s16(32767) : (v <= -32768.0f ? s16(-32768) : s16(v));
}

// A target file of `size` bytes whose targets all lie inside it.
bool TargetFileFits(const void* data, u32 size, xMorphTargetFile& head)
{
    if (data == nullptr || size < sizeof(xMorphTargetFile))
    {
        return false;
    }
    std::memcpy(&head, data, sizeof(head));
    // The stride counts 16-bit values, hence the factor 2 to get bytes.
    const u64 need =
        u64(sizeof(xMorphTargetFile)) + u64(head.NumTargets) * xMorphTargetStride(head.NumVerts, head.Flags) * 2u;
    return need <= size;
}
} // namespace

// The type is checked before the asset is fetched, so an id that belongs to another kind of asset
// gives null rather than data that would be misread.
void* xMorphSeqFindAsset(u32 id, const char*, u32 type, u32* size)
{
    PKRAssetTOCInfo info{};
    if (!xSTGetAssetInfo(id, &info) || info.typeref == nullptr || info.typeref->typetag != type)
    {
        return nullptr;
    }
    return xSTFindAsset(id, size);
}

// Returns `data` whether or not binding worked; xMorphSeqGet tells the two apart, giving null for
// a sequence that was rejected.
void* xMorphSeqSetup(void* data, u32 size, xMorphSeqLookup lookup)
{
    if (data == nullptr)
    {
        xFAIL("data");
        return data;
    }
    xMorphSeqFile head{};
    if (size >= sizeof(head))
    {
        std::memcpy(&head, data, sizeof(head));
    }
    if (size < sizeof(head) || head.Magic != xMorphSeqMagic)
    {
        xFAIL("*((U32*)data) == xMAGIC('M','P','S','Q')");
        return data;
    }
    if (sSeqs.Find(data) != nullptr)
    {
        // Bound already: a second set-up changes nothing.
        return data;
    }
    const u8* base = static_cast<const u8*>(data);
    // The parts follow one another: header, key times, frames, pairs of model and target ids, then
    // optional names. With 2 times and 1 model, the frames start 8 bytes after the times and the
    // names 8 bytes after the id table. The namesAt test also bounds both counts, so later 32-bit
    // products of them cannot overflow.
    const u64 timesAt = sizeof(xMorphSeqFile);
    const u64 framesAt = timesAt + 4ull * head.TimeCount;
    const u64 tableAt = framesAt + u64(sizeof(xMorphFrameAsset)) * head.TimeCount;
    const u64 namesAt = tableAt + 8ull * head.ModelCount;
    if (head.TimeCount == 0 || namesAt > size)
    {
        xFAIL("MPSQ: %u times and %u models do not fit its %u bytes; not used", head.TimeCount, head.ModelCount, size);
        return data;
    }
    // Names: one per table word, each ending inside the asset.
    const bool named = (head.Flags & xMorphSeqFlagNames) != 0;
    if (named)
    {
        u64 at = namesAt;
        for (u32 j = 0; j < 2u * head.ModelCount; j++)
        {
            const void* end = at < size ? std::memchr(base + at, 0, size_t(size - at)) : nullptr;
            if (end == nullptr)
            {
                xFAIL("MPSQ: name %u runs past the end of the asset; not used", j);
                return data;
            }
            at = u64(static_cast<const u8*>(end) - base) + 1;
        }
    }
    // Checked before anything is allocated, so the later pass can index the model table freely. A
    // sequence with no models also fails here, since it has at least one frame.
    for (u32 i = 0; i < head.TimeCount; i++)
    {
        xMorphFrameAsset f;
        std::memcpy(&f, base + framesAt + sizeof(f) * i, sizeof(f));
        if (f.Model >= head.ModelCount)
        {
            xFAIL("MPSQ: frame %u uses model %u of %u; not used", i, f.Model, head.ModelCount);
            return data;
        }
    }

    // One block holds the record, its frames, the model table and the times, in that order. The
    // times come last because they need the least alignment.
    const u64 recSize = sizeof(xMorphSeq) + u64(sizeof(xMorphFrame)) * head.TimeCount +
                        u64(sizeof(Entry)) * head.ModelCount + 4ull * head.TimeCount;
    if (recSize > 0x7FFFFFFF)
    {
        xFAIL("MPSQ: %u times are too many; not used", head.TimeCount);
        return data;
    }
    xMorphSeq* seq = static_cast<xMorphSeq*>(
        xMemAlloc(gActiveHeap, u32(recSize), 0, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (seq == nullptr)
    {
        xFAIL("MPSQ: no memory to bind it; not used");
        return data;
    }
    seq->Asset = data;
    seq->TimeCount = head.TimeCount;
    seq->Frames = reinterpret_cast<xMorphFrame*>(seq + 1);
    Entry* table = reinterpret_cast<Entry*>(seq->Frames + head.TimeCount);
    f32* times = reinterpret_cast<f32*>(table + head.ModelCount);
    std::memcpy(times, base + timesAt, 4u * head.TimeCount);
    seq->Times = times;

    // Look up the models and target files.
    const char* name = named ? reinterpret_cast<const char*>(base + namesAt) : nullptr;
    // Hands out the current name and steps past its terminator, or gives null when the asset has
    // no names. Both calls are made for every table entry, even when an id is 0, to keep the names
    // in step with the ids.
    auto nextName = [&]() {
        const char* n = name;
        if (name != nullptr)
        {
            name += std::strlen(name) + 1;
        }
        return n;
    };
    for (u32 j = 0; j < head.ModelCount; j++)
    {
        u32 ids[2];
        std::memcpy(ids, base + tableAt + 8u * j, 8);
        Entry& e = table[j];
        e = Entry{};
        const char* modelName = nextName();
        const char* targetName = nextName();
        if (ids[0] != 0)
        {
            u32 sz = 0;
            e.model = lookup ? static_cast<RpAtomic*>(lookup(ids[0], modelName, kTypeModel, &sz)) : nullptr;
            xASSERTMSG(e.model != nullptr, "assetPtr");
        }
        if (ids[1] != 0)
        {
            u32 sz = 0;
            const void* t = lookup ? lookup(ids[1], targetName, kTypeTarget, &sz) : nullptr;
            xASSERTMSG(t != nullptr, "assetPtr");
            if (t != nullptr)
            {
                // A target file that is too short rejects the whole sequence, while one that was
                // not found only leaves the entry without targets.
                if (!TargetFileFits(t, sz, e.head))
                {
                    xFAIL("MPSQ: morph target file 0x%08X does not hold its targets; not used", ids[1]);
                    return data;
                }
                e.targets = static_cast<const u8*>(t);
            }
        }
        // Every target is blended over the whole geometry.
        RpGeometry* g = e.model ? RpAtomicGetGeometry(e.model) : nullptr;
        if (e.targets != nullptr && g != nullptr && u32(g->numVertices) != e.head.NumVerts)
        {
            xFAIL("MPSQ: morph targets of %u vertices for a model of %d; not used", e.head.NumVerts,
                  int(g->numVertices));
            return data;
        }
    }

    for (u32 i = 0; i < head.TimeCount; i++)
    {
        xMorphFrameAsset f;
        std::memcpy(&f, base + framesAt + sizeof(f) * i, sizeof(f));
        const Entry& e = table[f.Model];
        xMorphFrame& out = seq->Frames[i];
        out.Model = e.model;
        out.RecipTime = f.RecipTime;
        out.Scale = f.Scale;
        out.Flags = f.Flags;
        out.NumVerts = f.NumVerts;
        for (u32 k = 0; k < 4; k++)
        {
            out.WeightStart[k] = f.WeightStart[k];
            out.WeightEnd[k] = f.WeightEnd[k];
            out.Targets[k] = nullptr;
            if (f.Targets[k] == kNoTarget)
            {
                continue;
            }
            if (e.targets == nullptr)
            {
                xFAIL("mphtgt");
                continue;
            }
            if (f.Targets[k] >= e.head.NumTargets)
            {
                xFAIL("MPSQ: frame %u uses target %u of %u; not used", i, f.Targets[k], e.head.NumTargets);
                return data;
            }
            // Pointer arithmetic is in 16-bit values: with a stride of 300, target 2 starts 600
            // values, or 1200 bytes, past the file header.
            const u32 stride = xMorphTargetStride(e.head.NumVerts, e.head.Flags);
            out.Targets[k] =
                reinterpret_cast<const s16*>(e.targets + sizeof(xMorphTargetFile)) + u64(stride) * f.Targets[k];
            // When the first slot has a target, the file's flags and vertex count replace the
            // frame's, and the scales multiply: 0.5 in the frame and 2.0 in the file give 1.0.
            // This is done for one slot only, or the file's scale would be applied several times.
            if (k == 0)
            {
                out.Flags = u16(e.head.Flags);
                out.NumVerts = e.head.NumVerts;
                out.Scale *= e.head.Scale;
            }
        }
    }
    // Runs after every frame has resolved, so a sequence rejected above leaves its models
    // untouched.
    for (u32 j = 0; j < head.ModelCount; j++)
    {
        if (table[j].model != nullptr && table[j].targets != nullptr)
        {
            iMorphOptimize(table[j].model, (table[j].head.Flags & xMorphTargetNormals) != 0);
        }
    }
    // Entered last, so a lookup never finds a half-built record.
    if (!sSeqs.Put(data, seq))
    {
        xFAIL("MPSQ: too many morph sequences bound (%u); not used", kMaxSequences);
    }
    return data;
}

xMorphSeq* xMorphSeqGet(const void* data)
{
    return sSeqs.Find(data);
}

// Needed before the asset's memory is reused: set-up would take a new asset at the same address
// for one already bound and leave the old record in place.
void xMorphSeqForget(const void* data)
{
    sSeqs.Remove(data);
}

void xMorphSeqForgetAll()
{
    sSeqs.Clear();
}

f32 xMorphSeqDuration(void* data)
{
    const xMorphSeq* seq = sSeqs.Find(data);
    // Set-up rejects a sequence without times, so TimeCount - 1 cannot wrap.
    return seq ? seq->Times[seq->TimeCount - 1] : 0.0f;
}

void xMorphRender(void* data, xMat4x3* matrix, f32 time)
{
    const xMorphSeq* seq = sSeqs.Find(data);
    if (seq == nullptr)
    {
        return;
    }
    const u32 last = seq->TimeCount - 1;
    const f32* times = seq->Times;
    // Negated so that a NaN time also becomes 0.
    if (!(time > 0.0f))
    {
        time = 0.0f;
    }
    if (time > times[last])
    {
        time = times[last];
    }
    // Starting at last % 4 makes the steps of four land exactly on the last key; the second loop
    // then walks back to the latest key not after `time`. With keys at 0, 1, ... 9 and time 6.5, i
    // goes 1, 5, 9, then back to 6. This relies on the times ascending.
    u32 i = last % 4u;
    while (i + 4 <= last && time > times[i])
    {
        i += 4;
    }
    while (i > 0 && time < times[i])
    {
        i--;
    }
    const xMorphFrame& f = seq->Frames[i];
    if (f.Model == nullptr)
    {
        return;
    }
    // The first slot alone decides whether the frame morphs; without it the plain model is drawn.
    if (f.Targets[0] == nullptr)
    {
        iModelRender(f.Model, matrix);
        return;
    }
    // Fraction of the span covered so far: with RecipTime 2.0 and 0.25 s past the key, u is 0.5,
    // and a weight going from 0 to 4096 becomes 2048. Exactly on a key u is 0 and the start weight
    // is used without blending.
    const f32 u = f.RecipTime * (time - times[i]);
    s16 weights[4];
    for (u32 k = 0; k < 4; k++)
    {
        weights[k] =
            u != 0.0f ? WeightS16(f.WeightStart[k] + (f.WeightEnd[k] - f.WeightStart[k]) * u) : f.WeightStart[k];
    }
    iMorphRender(f.Model, matrix, f.Targets, weights, (f.Flags & xMorphTargetNormals) != 0, f.Scale);
}
