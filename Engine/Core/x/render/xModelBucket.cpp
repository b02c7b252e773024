/*
 * Gathers the frame's model instances, then draws them sorted by layer. Setup sizes the tables
 * with PreCountReset, PreCountBucket and PreCountAlloc, fills them with InsertBucket, and sorts
 * and indexes them in Init; the insert pass has to match the count pass. Each frame, Begin empties
 * the buckets and Add culls and fades an instance, then either links it to the opaque bucket of
 * its atomic or appends it to the alpha list. RenderOpaqueBegin and RenderAlphaBegin rewind the
 * two cursors, RenderAlphaLayer interleaves opaque and alpha drawing up to a layer, and
 * RenderAlphaEnd empties the alpha list. The cursors are shared state, so layers have to be
 * requested in rising order.
 */
#include "xModelBucket.h"

#include "iGX.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpMatFX.h"
#include "RpSkin.h"
#include "RwFrame.h"
#include "iAsync.h"
#include "iCamera.h"
#include "iDraw.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntRender.h"
#include "xFXHighDynamicRange.h"
#include "xMath3.h"
#include "xModelBucketModel.h"
#include "xModelRender.h"
#include "xRenderState.h"
#include "iModel.h"
#include "xScreenDump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Cleared by RenderAlphaBegin and set again by RenderAlphaEnd, so it is 0 while the alpha list is
// being drawn.
s32 xModelAlphaBucketEnabled = 1;

namespace
{
using xmodelbucket_internal::kOpaqueQueueMax;

// Bit layout of Pipe.Flags. The blend factors are four-bit RenderWare blend values, source in bits
// 8 to 11 and destination in bits 12 to 15, where 0 means that none was given.
constexpr u32 PIPE_KIND_MASK = 0x7;
constexpr u32 PIPE_KIND_CLONE = 4;
constexpr u32 PIPE_FOG_OFF = 0x8;
constexpr u32 PIPE_CULL_MASK = 0x30;
constexpr u32 PIPE_SRCBLEND_MASK = 0xF00;
constexpr u32 PIPE_DESTBLEND_MASK = 0xF000;
constexpr u32 PIPE_BLEND_MASK = 0xFF00;
constexpr u32 PIPE_ZMODE_MASK = 0x30000;
constexpr u32 PIPE_ZMODE_NOWRITE = 0x10000;
constexpr u32 PIPE_ZMODE_PREPASS = 0x20000;
constexpr u32 PIPE_ALPHA_NOBLEND = 0x100000;
constexpr u32 PIPE_ALPHA_OPAQUE = 0x200000;
constexpr u32 PIPE_BRIGHTEN = 0x400000;
constexpr u32 PIPE_OPAQUE_LAYERED = 0x2000000;
constexpr u32 PIPE_ZBIAS = 0x4000000;
// The state alpha drawing starts from and has to return to: source 5 (source alpha), destination 6
// (inverse source alpha), no culling, fog on, depth writes on.
constexpr u32 kAlphaDefaultState = 0x6500;
constexpr u32 kLayerLast = 31;

// One entry in a bucket's singly linked list. Entries come from a fixed pool and link by index; -1
// ends a list.
struct OpaqueLink
{
    xModelInstance* minst;
    s32 next;
};

// Lookup record from an atomic's address to its pair number; pair n owns slots 2n and 2n + 1 of
// sBucketClipCullList.
struct AtomicPair
{
    std::uintptr_t atomic;
    s32 pair;
};

struct BadSetModel
{
    u32 id;
    bool reported;
    s32 layer;
    s32 last;
};
constexpr s32 MAX_MISSING_MODELS = 16;

std::vector<xModelBucket> sBucketList;
s32 sBucketCount = 0;
s32 sBucketCurr = 0;
// Two adjacent slots per bucket, pointing into sBucketList. Resizing or reordering that vector
// invalidates them, which is why Init rebuilds them after sorting.
std::vector<xModelBucket*> sBucketClipCullList;
s32 sBucketClipCullCount = 0;
s32 sBucketClipCullCurr = 0;
std::vector<AtomicPair> sPairLookup;
std::vector<xModelAlphaBucket> sAlphaList;
// Capacity, fill count and draw cursor of sAlphaList: entries from sAlphaStart up to sAlphaCurr
// are still to be drawn.
s32 sAlphaCount = 0;
s32 sAlphaCurr = 0;
s32 sAlphaStart = 0;
// First opaque bucket not yet drawn this frame; it lets successive RenderOpaque calls resume where
// the last one stopped.
s32 sBucketOpaqueRenderStart = 0;
OpaqueLink sOpaqueLinks[kOpaqueQueueMax];
u32 sOpaqueLinkCount = 0;

BadSetModel xModelBucket_BadSetModels[MAX_MISSING_MODELS];
s32 currentCountBadSetModels = 0;

bool sRenderModels = true;
bool sRenderAlpha = true;
// Gates the whole of RenderOpaque, not just the buckets of the clone kind.
bool sRenderClones = true;
bool sTweaksAdded = false;

template <typename T>
void Release(std::vector<T>& v)
{
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<T>().swap(v);
}

// Moves the atomic's bounding sphere centre to world space with its frame's matrix, or leaves it
// local if there is no frame. The radius is handed out as stored, without any matrix scale.
xVec3 WorldSphereCentre(RpAtomic* atomic, f32& radius)
{
    const RwSphere* local = RpAtomicGetBoundingSphere(atomic);
    xVec3 c = {local->center.x, local->center.y, local->center.z};
    radius = local->radius;
    RwFrame* frame = RpAtomicGetFrame(atomic);
    const RwMatrix* m = frame ? RwFrameGetLTM(frame) : nullptr;
    if (m)
    {
        const xVec3 w = {m->right.x * c.x + m->up.x * c.y + m->at.x * c.z + m->pos.x,
                         m->right.y * c.x + m->up.y * c.y + m->at.y * c.z + m->pos.y,
                         m->right.z * c.x + m->up.z * c.y + m->at.z * c.z + m->pos.z};
        c = w;
    }
    return c;
}

// Binary search, valid only once Init has sorted sPairLookup. Returns -1 for an atomic that has no
// bucket.
s32 PairOf(RpAtomic* atomic)
{
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(atomic);
    auto it = std::lower_bound(sPairLookup.begin(), sPairLookup.end(), key,
                               [](const AtomicPair& p, std::uintptr_t k) { return p.atomic < k; });
    return it != sPairLookup.end() && it->atomic == key ? it->pair : -1;
}

// Address order of the atomics: the kit allocates in a fixed order, so the
// table comes out the same every run.
bool OpaqueBucketBefore(const xModelBucket& a, const xModelBucket& b)
{
    // Unlayered buckets come first, and layered ones follow by rising layer. RenderOpaque depends
    // on this: it stops at the first layered bucket above its limit and assumes that nothing
    // drawable lies behind it.
    const u32 la = a.Pipe.Flags & PIPE_OPAQUE_LAYERED;
    const u32 lb = b.Pipe.Flags & PIPE_OPAQUE_LAYERED;
    if (la != lb)
    {
        return la < lb;
    }
    if (a.Pipe.Layer != b.Pipe.Layer)
    {
        return a.Pipe.Layer < b.Pipe.Layer;
    }
    if (a.Pipe.Flags != b.Pipe.Flags)
    {
        return a.Pipe.Flags < b.Pipe.Flags;
    }
    if (a.Pipe.AlphaDiscard != b.Pipe.AlphaDiscard)
    {
        return a.Pipe.AlphaDiscard < b.Pipe.AlphaDiscard;
    }
    const std::uintptr_t oa = reinterpret_cast<std::uintptr_t>(a.OriginalData);
    const std::uintptr_t ob = reinterpret_cast<std::uintptr_t>(b.OriginalData);
    if (oa != ob)
    {
        return oa < ob;
    }
    return a.ClipFlags > b.ClipFlags;
}

// Lower layers first and, within a layer, larger sort values first, so that blended models are
// drawn from far to near.
bool AlphaBefore(const xModelAlphaBucket& a, const xModelAlphaBucket& b)
{
    if (a.Layer != b.Layer)
    {
        return a.Layer < b.Layer;
    }
    return a.SortValue > b.SortValue;
}

void SetFog(bool on)
{
    iCameraSetFog(on);
}

void SetCull(s32 mode)
{
    RwRenderStateSetWrapper(rwRENDERSTATECULLMODE, mode);
}

// Records a model that stalled the alpha list at layer 0, once per id and up to 16 ids. When both
// layers are nonzero the stop was the normal end of a layer and nothing is recorded.
void CheckModel(u32 modelID, s32 layer, s32 last)
{
    if (last != 0 && layer != 0)
    {
        return;
    }
    for (s32 i = 0; i < currentCountBadSetModels; i++)
    {
        if (xModelBucket_BadSetModels[i].id == modelID)
        {
            return;
        }
    }
    if (currentCountBadSetModels < MAX_MISSING_MODELS)
    {
        xModelBucket_BadSetModels[currentCountBadSetModels++] = {modelID, false, layer, last};
    }
}

// Lets every pixel pass (alpha >= 0) and moves the depth test back ahead of texturing. Both the
// RenderWare state and the GX register are written so that the two agree.
void AlphaCompareDefault()
{
    RwGameCubeSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0);
    _rwDlRenderStateSetZCompLoc(1);
    GXSetZCompLoc(GX_TRUE);
}

constexpr u32 PIPE_UVANIM = 0x800000;
constexpr u32 PIPE_UVANIM_DUAL = 0x1000000;

// Pipes that animate texture coordinates draw every atomic of the model
// through material effects.
void SetMaterialFX(RpAtomic* atomic, const xModelPipe& pipe)
{
    if (!(pipe.Flags & (PIPE_UVANIM | PIPE_UVANIM_DUAL)))
    {
        return;
    }
    iAsyncLockRWSentry lock;
    const RpMatFXMaterialFlags effect =
        (pipe.Flags & PIPE_UVANIM_DUAL) ? rpMATFXEFFECTDUALUVTRANSFORM : rpMATFXEFFECTUVTRANSFORM;
    for (RpAtomic* a = atomic; a; a = iModelFile_RWMultiAtomic(a))
    {
        RpMatFXAtomicEnableEffects(a);
        RpGeometry* geometry = RpAtomicGetGeometry(a);
        if (!geometry)
        {
            continue;
        }
        // A skinned atomic draws through the skin pipeline, so it has to be switched to the
        // variant that also applies material effects.
        if (RpSkinGeometryGetSkin(geometry))
        {
            RpSkinAtomicSetType(a, rpSKINTYPEMATFX);
        }
        const RwInt32 n = RpGeometryGetNumMaterials(geometry);
        for (RwInt32 i = 0; i < n; i++)
        {
            if (RpMaterial* material = RpGeometryGetMaterial(geometry, i))
            {
                RpMatFXMaterialSetEffects(material, effect);
            }
        }
    }
}

// Draws the sorted alpha entries from sAlphaStart up to and including the given layer. The render
// state last set is tracked in cur, so neighbours with equal flags cost no state changes.
void RenderAlphaLayerInternal(s32 layer)
{
    u32 cur = kAlphaDefaultState;
    // Bits that select no render state here; masking them out keeps them from causing needless
    // changes.
    const u32 ignored = 0x7 | 0xC0 | 0xC0000;
    while (sAlphaStart < sAlphaCurr && sAlphaList[sAlphaStart].Layer <= static_cast<u32>(layer))
    {
        const xModelAlphaBucket& entry = sAlphaList[sAlphaStart];
        xModelInstance* minst = entry.MInst;
        RpAtomic* saved = minst->Data;
        // The instance borrows the bucket's atomic for the draw and gets its own back at the end
        // of the pass.
        minst->Data = entry.Data;
        if (minst->Surf)
        {
            xEntSetupPipeline(minst->Surf, entry.Data);
        }
        // Missing factors become one and zero, a plain overwrite: flags with no blend bits turn
        // into 0x1200. SetBlendAndZModes fills gaps differently, with the source alpha pair.
        u32 f = minst->Pipe.Flags & ~ignored;
        if ((f & PIPE_SRCBLEND_MASK) == 0)
        {
            f |= rwBLENDONE << 8;
        }
        if ((f & PIPE_DESTBLEND_MASK) == 0)
        {
            f |= rwBLENDZERO << 12;
        }
        const f32 savedAlpha = minst->Alpha;
        // The fade scales the instance's own alpha for this draw only. Without the restore below,
        // the alpha would shrink further every frame.
        minst->Alpha *= entry.AlphaFade;

        if (f != cur)
        {
            const u32 changed = f ^ cur;
            const s32 src = static_cast<s32>((f >> 8) & 0xF);
            const s32 dest = static_cast<s32>((f >> 12) & 0xF);
            // Only the no-write mode turns depth writes off; the prepass mode keeps them on.
            const bool noWrite = (f & PIPE_ZMODE_MASK) == PIPE_ZMODE_NOWRITE;
            if (changed & PIPE_BLEND_MASK)
            {
                xASSERTMSG(src != rwBLENDSRCCOLOR, "Model %s: SRCBLEND=SRCCOLOR not supported.  Use SRCBLEND=SRCALPHA.",
                           "?");
                xASSERTMSG(dest != rwBLENDSRCCOLOR,
                           "Model %s: DESTBLEND=SRCCOLOR not supported.  Use DESTBLEND=SRCALPHA.", "?");
                if (changed & PIPE_ZMODE_MASK)
                {
                    xRenderStateBlendAndZModesSet(src, dest, noWrite ? 0 : 1, 1);
                }
                else
                {
                    xRenderStateBlendModesSet(src, dest);
                }
            }
            else if (changed & PIPE_ZMODE_MASK)
            {
                xRenderStateZModesSet(noWrite ? 0 : 1, 1);
            }
            if (changed & PIPE_CULL_MASK)
            {
                // Mode 0x30 ends up as no culling here, because its two passes below set the cull
                // mode themselves.
                SetCull((f & PIPE_CULL_MASK) == 0x20 ? rwCULLMODECULLBACK : rwCULLMODECULLNONE);
            }
            if (changed & PIPE_FOG_OFF)
            {
                SetFog(!(f & PIPE_FOG_OFF));
            }
            if (changed & PIPE_BRIGHTEN)
            {
                xFXHighDynamicRangeBrighten((f & PIPE_BRIGHTEN) != 0, false);
            }
            cur = f;
        }

        // Pixels with alpha below the reference are dropped. The depth test then has to follow
        // texturing, otherwise dropped pixels would still write depth. The reference is not part
        // of f, so this is set for every entry.
        if (minst->Pipe.AlphaDiscard > 0)
        {
            const u8 ref = minst->Pipe.AlphaDiscard;
            RwGameCubeSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_GEQUAL, ref);
            GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_GEQUAL, ref);
            _rwDlRenderStateSetZCompLoc(0);
            GXSetZCompLoc(GX_FALSE);
        }
        else
        {
            AlphaCompareDefault();
        }
        if (f & PIPE_BRIGHTEN)
        {
            xRenderFixUntexturedBegin(minst->Data);
        }
        if (f & PIPE_ZBIAS)
        {
            xRenderStateSetZBias(1.0f);
        }

        if ((f & PIPE_CULL_MASK) == PIPE_CULL_MASK)
        {
            // Back faces first.
            SetCull(rwCULLMODECULLFRONT);
            xModelRenderSingle(minst);
            SetCull(rwCULLMODECULLBACK);
            xModelRenderSingle(minst);
        }
        else if ((f & PIPE_ZMODE_MASK) == PIPE_ZMODE_PREPASS)
        {
            // The first pass runs with the colour mask fully set and lays down depth; the second,
            // with the mask cleared, adds colour. Hidden surfaces of the model then do not blend
            // through its nearer ones.
            iDrawSetFBMSK(0xFFFFFFFF, 0x00FFFFFF, true);
            xModelRenderSingle(minst);
            iDrawSetFBMSK(0, 0x00FFFFFF, true);
            xModelRenderSingle(minst);
        }
        else
        {
            xModelRenderSingle(minst);
        }

        if (f & PIPE_ZBIAS)
        {
            xRenderStateResetZBias();
        }
        // Has to come before Data is restored, since it must receive the same atomic as the
        // matching begin call.
        if (f & PIPE_BRIGHTEN)
        {
            xRenderFixUntexturedEnd(minst->Data);
        }
        minst->Alpha = savedAlpha;
        if (minst->Surf)
        {
            xEntRestorePipeline(minst->Surf, entry.Data);
        }
        minst->Data = saved;
        // The cursor outlives the call, so the next layer continues with the following entry.
        sAlphaStart++;
    }

    // Undoes only what the last entry left changed. The next call starts with cur at the default
    // state and would skip needed changes if the device differed from it.
    if (cur != kAlphaDefaultState)
    {
        if (cur & PIPE_ZMODE_NOWRITE)
        {
            xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 1, 1);
        }
        else
        {
            xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
        }
        // Mode 0x30 is included because its second pass leaves back-face culling on.
        if ((cur & PIPE_CULL_MASK) == 0x20 || (cur & PIPE_CULL_MASK) == 0x30)
        {
            SetCull(rwCULLMODECULLNONE);
        }
        if (cur & PIPE_FOG_OFF)
        {
            SetFog(true);
        }
        if (cur & PIPE_BRIGHTEN)
        {
            xFXHighDynamicRangeBrighten(false, false);
        }
    }
    // Not tied to cur, because the alpha compare is set per entry outside the tracked flags.
    AlphaCompareDefault();
}
} // namespace

// Forgetting the recorded ids allows each model to be reported again.
void xModelBucket_InitBadSetModelsCheck()
{
    currentCountBadSetModels = 0;
}

void xModelBucket_PreCountReset()
{
    sBucketCount = sBucketCurr = 0;
    sBucketClipCullCount = sBucketClipCullCurr = 0;
    sAlphaCount = sAlphaCurr = sAlphaStart = 0;
    sBucketOpaqueRenderStart = 0;
    sOpaqueLinkCount = 0;
    Release(sBucketList);
    Release(sBucketClipCullList);
    Release(sPairLookup);
    Release(sAlphaList);
}

// Bit i of subObjects selects the i-th atomic in the model's chain. With subObjects 5 and three
// atomics, the first and third count: two buckets and four slots.
void xModelBucket_PreCountBucket(RpAtomic* atomic, xModelPipe&, u32 subObjects)
{
    u32 bit = 1;
    for (RpAtomic* a = atomic; a; a = iModelFile_RWMultiAtomic(a), bit <<= 1)
    {
        if (subObjects & bit)
        {
            sBucketCount++;
            sBucketClipCullCount += 2;
        }
        // Bit 31 is the last one the mask can hold; another shift would give 0 and select nothing
        // more.
        if (bit == 0x80000000)
        {
            break;
        }
    }
}

void xModelBucket_PreCountAlloc(s32 alphaCount)
{
    sAlphaCount = alphaCount > 0 ? alphaCount : 0;
    // The bucket vector gets its final size here, because InsertBucket stores pointers to its
    // elements and growth would leave them dangling. A negative alpha count has already been
    // clamped to 0.
    sBucketList.assign(static_cast<size_t>(sBucketCount), xModelBucket{});
    sBucketClipCullList.assign(static_cast<size_t>(sBucketClipCullCount), nullptr);
    sAlphaList.assign(static_cast<size_t>(sAlphaCount), xModelAlphaBucket{});
    sPairLookup.reserve(static_cast<size_t>(sBucketClipCullCount / 2));
}

// Walks the chain just as PreCountBucket does, so the same atomic and subObjects use exactly the
// room that was counted.
void xModelBucket_InsertBucket(RpAtomic* atomic, xModelPipe& pipe, u32 subObjects)
{
    SetMaterialFX(atomic, pipe);
    u32 bit = 1;
    for (RpAtomic* a = atomic; a; a = iModelFile_RWMultiAtomic(a), bit <<= 1)
    {
        if (subObjects & bit)
        {
            // Running out of counted room asserts and then drops the remaining atomics instead of
            // writing past the tables.
            if (sBucketCurr + 1 > sBucketCount || sBucketClipCullCurr + 2 > sBucketClipCullCount)
            {
                xASSERTMSG(sBucketCurr + 1 <= sBucketCount, "%s", "sBucketCurr + numbuckets <= sBucketCount");
                xASSERTMSG(sBucketClipCullCurr + 2 <= sBucketClipCullCount, "%s",
                           "sBucketClipCullCurr + 2 <= sBucketClipCullCount");
                return;
            }
            xModelBucket& b = sBucketList[static_cast<size_t>(sBucketCurr)];
            b.Data = b.OriginalData = a;
            b.ClipFlags = 2;
            b.Pipe = pipe;
            b.List = -1;
            // The pair number travels with the bucket through the sort and is what lets Init find
            // its two slots again.
            b.BackRef = sBucketClipCullCurr / 2;
            sBucketClipCullList[static_cast<size_t>(sBucketClipCullCurr)] = &b;
            sBucketClipCullList[static_cast<size_t>(sBucketClipCullCurr + 1)] = &b;
            sBucketCurr++;
            sBucketClipCullCurr += 2;
        }
        if (bit == 0x80000000)
        {
            break;
        }
    }
}

// Run once, after all inserts. Sorting moves the buckets, so the slot pointers are rebuilt from
// BackRef: the third bucket inserted has BackRef 2, and if it sorts to the front, slots 4 and 5
// both point to sBucketList[0].
void xModelBucket_Init()
{
    xASSERTMSG(sBucketCurr == sBucketCount, "%s", "sBucketCurr == sBucketCount");
    xASSERTMSG(sBucketClipCullCurr == sBucketClipCullCount, "%s", "sBucketClipCullCurr == sBucketClipCullCount");
    std::stable_sort(sBucketList.begin(), sBucketList.begin() + sBucketCurr, OpaqueBucketBefore);
    sPairLookup.clear();
    for (s32 i = 0; i < sBucketCurr; i++)
    {
        xModelBucket& b = sBucketList[static_cast<size_t>(i)];
        const s32 pair = b.BackRef;
        sBucketClipCullList[static_cast<size_t>(pair * 2)] = &b;
        sBucketClipCullList[static_cast<size_t>(pair * 2 + 1)] = &b;
        sPairLookup.push_back({reinterpret_cast<std::uintptr_t>(b.OriginalData), pair});
        b.List = -1;
    }
    std::sort(sPairLookup.begin(), sPairLookup.end(),
              [](const AtomicPair& a, const AtomicPair& b) { return a.atomic < b.atomic; });
    // Init can run again for new tables, but the tweaks point at static flags and need registering
    // only once.
    if (!sTweaksAdded)
    {
        sTweaksAdded = true;
        xDebugAddTweak("Debugging Options|Performance|Render Models", &sRenderModels, nullptr, nullptr, 0);
        xDebugAddTweak("Debugging Options|Performance|Render Alpha", &sRenderAlpha, nullptr, nullptr, 0);
        xDebugAddTweak("Debugging Options|Performance|Render Clones", &sRenderClones, nullptr, nullptr, 0);
    }
}

void xModelBucket_Deinit()
{
    // Every bucket draws its model file's own atomic in this build: there
    // is no bucket copy to unload.
    xModelBucket_PreCountReset();
    // A frame that began collecting and never drew must not send the next
    // draws to buckets that are gone.
    xModelBucketEnabled = 0;
}

// Skinned models and those with material effects may not be clones. Their kind is changed from 4
// to 3 and the other bits are kept, so 0x6504 becomes 0x6503.
u32 xModelBucket_HackPipeFlags(RpAtomic* atomic, u32 flags, u32 assetID)
{
    if ((flags & PIPE_KIND_MASK) != PIPE_KIND_CLONE || !atomic)
    {
        return flags;
    }
    const RpGeometry* geometry = RpAtomicGetGeometry(atomic);
    const bool skinned = geometry && RpSkinGeometryGetSkin(geometry);
    const bool effects = RpMatFXAtomicQueryEffects(atomic);
    if (effects || skinned)
    {
        DBprintf(DBML_ERR, "ART BUG:  Model 0x%08x set to CLONE, but has %s!\n", assetID,
                 effects ? "env map" : "skinning");
        flags = (flags & ~PIPE_KIND_MASK) | 3;
    }
    return flags;
}

// Returns the first of the atomic's two slots, or null if it has no bucket. The result points into
// the table and is good until the table is rebuilt or released.
xModelBucket** xModelBucket_GetBuckets(RpAtomic* atomic)
{
    const s32 pair = PairOf(atomic);
    return pair < 0 ? nullptr : &sBucketClipCullList[static_cast<size_t>(pair * 2)];
}

// Drops every opaque list and makes the whole link pool available again. The alpha list is not
// touched here; RenderAlphaEnd empties it.
void xModelBucket_Begin()
{
    for (s32 i = 0; i < sBucketCurr; i++)
    {
        sBucketList[static_cast<size_t>(i)].List = -1;
    }
    sOpaqueLinkCount = 0;
    xModelBucketEnabled = 1;
}

void xmodelbucket_internal::Add(xModelInstance* minst, const AddParams& params)
{
    const f32 fadeStart = params.fadeStart;
    const f32 fadeEnd = params.fadeEnd;
    const f32 explicitFade = params.explicitFade;
    if (!minst || !minst->Data || (minst->Flags & XMODEL_FLAG_NO_RENDER))
    {
        return;
    }
    // Flag 4 is RenderWare's render flag; atomics without it are not drawn.
    if (!sRenderModels || !(RpAtomicGetFlags(minst->Data) & 4))
    {
        return;
    }
    xModelBucket** pair = xModelBucket_GetBuckets(minst->Data);
    if (!pair)
    {
        return;
    }
    if (gScreenDump != 2 && xModelCullSingle(minst))
    {
        return;
    }
    const xVec3& p = params.viewPos;
    const xVec3& a = params.viewAt;
    f32 r = 0.0f;
    const xVec3 c = WorldSphereCentre(minst->Data, r);
    const xVec3 d = {c.x - p.x, c.y - p.y, c.z - p.z};
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Comparing squares avoids a square root for models past the fade end. This cutoff applies
    // even when the caller supplies a fade.
    if (d2 >= fadeEnd * fadeEnd)
    {
        return;
    }
    const f32 depth = d.x * a.x + d.y * a.y + d.z * a.z;
    // Slot 1 serves models close to or behind the view plane: with radius 2, any depth under 3.
    // Init points both slots at the same bucket, so the choice currently leads to the same atomic.
    xModelBucket* bucket = depth < 1.5f * r ? pair[1] : pair[0];

    f32 fade = 1.0f;
    // A fade of 0 or more from the caller replaces the distance fade; a negative one means that
    // none was given.
    if (explicitFade >= 0.0f)
    {
        fade = explicitFade;
    }
    else if (d2 > fadeStart * fadeStart)
    {
        // Linear falloff: with start 20, end 30 and distance 25 the fade is 0.5. Equal start and
        // end never reach this division, since the cutoff above has already returned.
        fade = (fadeEnd - std::sqrt(d2)) / (fadeEnd - fadeStart);
    }
    if (fade <= 0.0f)
    {
        return;
    }
    fade = std::min(fade, 1.0f);

    const u32 flags = minst->Pipe.Flags;
    bool blended = (flags & PIPE_BLEND_MASK) != 0;
    bool fading = fade != 1.0f;
    bool translucent = minst->Alpha != 1.0f;
    // Layered opaque models go to the alpha list only while fading, opaque-flagged ones never do,
    // and no-blend ones do when fading or when their own alpha is not 1.
    if (flags & PIPE_OPAQUE_LAYERED)
    {
        blended = translucent = false;
    }
    else if (flags & PIPE_ALPHA_OPAQUE)
    {
        blended = fading = translucent = false;
    }
    else if (flags & PIPE_ALPHA_NOBLEND)
    {
        blended = false;
    }

    if (blended || fading || translucent)
    {
        if (sAlphaCurr >= sAlphaCount)
        {
            DBprintf(DBML_ERR, "ALPHA BUFFER OVERFLOWED...\n");
            return;
        }
        // The bias is in thirty-seconds of a world unit: 32 counts as one unit deeper and so draws
        // earlier within the layer.
        sAlphaList[static_cast<size_t>(sAlphaCurr++)] = {bucket->Data, minst, fade, depth + params.sortBias * 0.03125f,
                                                         minst->Pipe.Layer};
        return;
    }

    // An instance may be queued in a bucket only once per frame. The check walks the whole list,
    // so its cost grows with the bucket's length.
    for (s32 i = bucket->List; i >= 0; i = sOpaqueLinks[i].next)
    {
        if (sOpaqueLinks[i].minst == minst)
        {
            xFAIL("%s", "minst != bucket->List");
            return;
        }
    }
    if (sOpaqueLinkCount >= kOpaqueQueueMax)
    {
        DBprintf(DBML_ERR, "OPAQUE BUCKET QUEUE OVERFLOWED...\n");
        return;
    }
    const s32 link = static_cast<s32>(sOpaqueLinkCount++);
    // New entries go to the head of the list, so a bucket draws its instances in reverse order of
    // adding.
    sOpaqueLinks[link] = {minst, bucket->List};
    bucket->List = link;
}

u32 xmodelbucket_internal::AlphaCount()
{
    return static_cast<u32>(sAlphaCurr);
}

namespace
{
// Looks up the instance's fade distances and the current view, then queues it; a negative fade
// asks for the distance fade.
void AddWithFade(xModelInstance* minst, f32 fade)
{
    const xModelBucketFadeInfo info = xModelBucketInstanceFade(minst);
    xmodelbucket_internal::AddParams params = {info.FadeStart, info.FadeEnd, info.sortBias, fade, {}, {}};
    xModelBucketViewMatrix(params.viewPos, params.viewAt);
    xmodelbucket_internal::Add(minst, params);
}
} // namespace

void xModelBucket_Add(xModelInstance* minst, s32)
{
    AddWithFade(minst, -1.0f);
}

void xModelBucket_AddAlphaFade(xModelInstance* minst, f32 fade, s32)
{
    // Filtering here matters beyond skipping invisible models: a negative value passed on would be
    // taken as no explicit fade and draw the model by distance.
    if (fade > 0.0f)
    {
        AddWithFade(minst, fade);
    }
}

// Changes only the states the flags ask for. A missing factor takes its half of the source alpha
// pair, so 0x500 blends with 5 and 6. Pass the same flags to ResetBlendAndZModes afterwards, which
// uses them to decide what to put back.
void xModelBucket_SetBlendAndZModes(u32 f)
{
    const bool noWrite = (f & PIPE_ZMODE_MASK) == PIPE_ZMODE_NOWRITE;
    if (f & PIPE_BLEND_MASK)
    {
        s32 src = static_cast<s32>((f >> 8) & 0xF);
        s32 dest = static_cast<s32>((f >> 12) & 0xF);
        src = src ? src : rwBLENDSRCALPHA;
        dest = dest ? dest : rwBLENDINVSRCALPHA;
        if (noWrite)
        {
            xRenderStateBlendAndZModesSet(src, dest, 0, 1);
        }
        else
        {
            xRenderStateBlendModesSet(src, dest);
        }
    }
    else if (noWrite)
    {
        xRenderStateZModesSet(0, 1);
    }
}

void xModelBucket_ResetBlendAndZModes(u32 f)
{
    const bool noWrite = (f & PIPE_ZMODE_MASK) == PIPE_ZMODE_NOWRITE;
    if (f & PIPE_BLEND_MASK)
    {
        if (noWrite)
        {
            xRenderStateBlendAndZModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 1, 1);
        }
        else
        {
            xRenderStateBlendModesSet(rwBLENDSRCALPHA, rwBLENDINVSRCALPHA);
        }
    }
    else if (noWrite)
    {
        xRenderStateZModesSet(1, 1);
    }
}

void xModelBucket_RenderOpaqueBegin()
{
    sBucketOpaqueRenderStart = 0;
}

// Draws the buckets from the cursor on. Unlayered buckets go out on the first call whatever
// maxLayer is; layered ones wait until their layer is reached.
void xModelBucket_RenderOpaque(s32 maxLayer)
{
    // Collecting ends before the first draw, so that these draws are not sent back into the
    // buckets.
    xModelBucketEnabled = 0;
    if (!sRenderClones)
    {
        return;
    }
    for (s32 i = sBucketOpaqueRenderStart; i < sBucketCurr; i++)
    {
        xModelBucket& bucket = sBucketList[static_cast<size_t>(i)];
        if ((bucket.Pipe.Flags & PIPE_OPAQUE_LAYERED) && static_cast<s32>(bucket.Pipe.Layer) > maxLayer)
        {
            // The blocked bucket becomes the start of the next call. With maxLayer 3 and a next
            // layered bucket on 5, drawing resumes there once 5 or more is asked for.
            sBucketOpaqueRenderStart = i;
            return;
        }
        for (s32 link = bucket.List; link >= 0 && sRenderModels; link = sOpaqueLinks[link].next)
        {
            xModelInstance* minst = sOpaqueLinks[link].minst;
            if (minst->Surf)
            {
                xEntSetupPipeline(minst->Surf, bucket.Data);
            }
            RpAtomic* saved = minst->Data;
            minst->Data = bucket.Data;
            const u32 f = minst->Pipe.Flags;
            if ((f & PIPE_CULL_MASK) == 0x20)
            {
                SetCull(rwCULLMODECULLBACK);
            }
            if (f & PIPE_FOG_OFF)
            {
                SetFog(false);
            }
            xModelBucket_SetBlendAndZModes(f);
            if (f & PIPE_BRIGHTEN)
            {
                xFXHighDynamicRangeBrighten(true, false);
            }
            if (f & PIPE_ZBIAS)
            {
                xRenderStateSetZBias(1.0f);
            }
            xModelRenderSingle(minst);
            // Fog and culling go back to their defaults after each instance, because the next one
            // sets them only where its flags differ from those.
            SetFog(true);
            SetCull(rwCULLMODECULLNONE);
            xModelBucket_ResetBlendAndZModes(f);
            if (f & PIPE_BRIGHTEN)
            {
                xFXHighDynamicRangeBrighten(false, false);
            }
            if (f & PIPE_ZBIAS)
            {
                xRenderStateResetZBias();
            }
            minst->Data = saved;
        }
        // An emptied list cannot be drawn twice in the frame, even if the cursor is rewound.
        bucket.List = -1;
    }
    sBucketOpaqueRenderStart = sBucketCurr;
}

void xModelBucket_RenderAlphaBegin()
{
    xModelBucketEnabled = 0;
    xModelAlphaBucketEnabled = 0;
    sAlphaStart = 0;
    if (!sRenderAlpha)
    {
        // With alpha drawing switched off, all entries count as already drawn, so the layer calls
        // find nothing to do.
        sAlphaStart = sAlphaCurr;
        return;
    }
    // The stable sort keeps entries with equal layer and depth in the order they were added, which
    // avoids flicker between them.
    std::stable_sort(sAlphaList.begin(), sAlphaList.begin() + sAlphaCurr, AlphaBefore);
}

// Looks only at the next alpha entry and the next bucket, which is enough because both tables are
// sorted. A bucket counts even with no instances queued.
bool xModelBucket_RenderAny(s32 layer)
{
    if (sAlphaStart < sAlphaCurr && static_cast<s32>(sAlphaList[static_cast<size_t>(sAlphaStart)].Layer) <= layer)
    {
        return true;
    }
    return sBucketOpaqueRenderStart < sBucketCurr &&
           static_cast<s32>(sBucketList[static_cast<size_t>(sBucketOpaqueRenderStart)].Pipe.Layer) <= layer;
}

// Steps through the layers that hold alpha entries, drawing the opaque models of each step before
// its alpha ones. For layer 10 with entries on 3, 7 and 12, the steps are 3, 7 and 10; the entry
// on 12 stays for a later call.
void xModelBucket_RenderAlphaLayer(s32 layer)
{
    s32 last = 0;
    while (sAlphaStart < sAlphaCurr)
    {
        const xModelAlphaBucket& next = sAlphaList[static_cast<size_t>(sAlphaStart)];
        const s32 L = std::min(static_cast<s32>(next.Layer), layer);
        // No progress since the last step ends the loop. An entry on layer 0 stops it at once,
        // since last starts at 0, and is recorded by CheckModel; such entries are drawn only by
        // the call for layer 31, which skips this exit.
        if (L == last && layer != static_cast<s32>(kLayerLast))
        {
            CheckModel(next.MInst->modelID, layer, L);
            break;
        }
        xModelBucket_RenderOpaque(L);
        RenderAlphaLayerInternal(L);
        last = L;
    }
    // Opaque layers above the last alpha step, or all of them if there was no step, still have to
    // be drawn.
    if (last < layer)
    {
        xModelBucket_RenderOpaque(layer);
    }
}

void xModelBucket_RenderAlphaEnd()
{
    // Empties the list for the next frame's Add calls while keeping its storage.
    sAlphaCurr = 0;
    xModelAlphaBucketEnabled = 1;
}

void xModelBucket_DoGCAsserts()
{
    if (currentCountBadSetModels >= MAX_MISSING_MODELS)
    {
        // A static flag, so the message about the full table appears once per run, while the
        // per-model reports return after InitBadSetModelsCheck.
        static bool sLimitReported = false;
        if (!sLimitReported)
        {
            sLimitReported = true;
            xFAIL("You've just reached the limit(%d) for badly set models ! \nFix the pipespec file !",
                  MAX_MISSING_MODELS);
        }
    }
    for (s32 i = 0; i < currentCountBadSetModels; i++)
    {
        BadSetModel& m = xModelBucket_BadSetModels[i];
        if (!m.reported)
        {
            // Marked before the failure is raised, so a model is reported once however often this
            // runs.
            m.reported = true;
            xFAIL("Model 0x%08X just broke the alpha bucket list, \nmost likely because is not in any pipespec file or "
                  "is missing a LAYER setting (but should have it). \nIf you see only 0s in the id then ask programmer "
                  "for help !\nYou will see the assert for this model only once in this scene.",
                  m.id);
        }
    }
}
