/*
 * Loads models from memory, poses their bones, draws them and answers questions about posed
 * vertices, tags and bounds. Loading checks the bone, skin, sphere and tag data of the collected
 * atomics and refuses the whole model on the first bad one; the per-frame functions then index
 * that data without checking it again. Matrices travel as one array: element 0 is the model's root
 * and element 1 + b is bone b in model space, which is what iModelAnimMatrices writes when given
 * the array from element 1. Bone spheres live in the geometry's QMAB user data, read from the
 * model or built from its skin at load.
 */
#include "iModel.h"

#include "RpClump.h"
#include "RpMatFX.h"
#include "RpSkin.h"
#include "RpUserData.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwMatrix.h"
#include "RwStream.h"
#include "iAsync.h"
#include "iDraw.h"
#include "xDebug.h"
#include "xMat.h"
#include "xModel.h"
#include "xQuat.h"
#include "xstransvc.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Read here only to name the model in error messages, so it should be set before a model is read.
u32 gModelReadAssetIDDebug = 0;
// The atomics of the last model read successfully. Only the first gLastAtomicCount entries count;
// the rest may be left over from earlier models.
RpAtomic* gLastAtomicList[IMODEL_MAX_ATOMICS];
s32 gLastAtomicCount = 0;

namespace
{
constexpr const char* QMAB_NAME = "QMAB";
constexpr const char* TAGS_NAME = "QM_Tags";
constexpr u32 TAG_WORDS = sizeof(xModelTag) / 4;

// A plain reinterpretation, so both matrix types must keep the same layout. iModelRender and
// iModelVertEval depend on this too.
const xMat4x3* AsX(const RwMatrix* m)
{
    return reinterpret_cast<const xMat4x3*>(m);
}

RpUserDataArray* FindUserData(const RpGeometry* geom, const char* name)
{
    const RwInt32 i = geom ? RpGeometryFindUserDataArray(geom, name) : -1;
    return i >= 0 ? RpGeometryGetUserDataArray(geom, i) : nullptr;
}

// Searches depth first, a frame before its children, and returns the first frame that carries a
// hierarchy. The depth limit bounds the recursion: frames more than 64 levels below the start are
// not looked at.
RwFrame* FindHierarchyFrame(RwFrame* frame, s32 depth)
{
    if (!frame || depth > 64)
    {
        return nullptr;
    }
    if (RpHAnimFrameGetHierarchy(frame))
    {
        return frame;
    }
    for (RwFrame* c = frame->child; c; c = c->next)
    {
        if (RwFrame* f = FindHierarchyFrame(c, depth + 1))
        {
            return f;
        }
    }
    return nullptr;
}

const char* ModelName()
{
    return xSTAssetNameOrID(gModelReadAssetIDDebug);
}

// Why the hierarchy cannot drive the model, or null.
const char* CheckHierarchy(const RpHAnimHierarchy* h)
{
    if (h->numNodes > IANIM_MAX_BONES)
    {
        return "more than 100 bones";
    }
    // Replays the pushes and pops in the order iModelAnimMatrices makes them, push before pop
    // within a node. A node with both flags at depth 0 goes to 1 and back to 0, which is allowed;
    // a lone pop at depth 0 is refused.
    s32 depth = 0;
    for (s32 i = 0; i < h->numNodes; i++)
    {
        const s32 f = h->pNodeInfo[i].flags;
        if (f & rpHANIMPUSHPARENTMATRIX)
        {
            if (++depth > HANIMMATRIXSTACKHEIGHT)
            {
                return "hierarchy nesting overflows the matrix stack";
            }
        }
        if (f & rpHANIMPOPPARENTMATRIX)
        {
            if (depth-- <= 0)
            {
                return "hierarchy pops an empty matrix stack";
            }
        }
    }
    return nullptr;
}

const char* CheckSkin(const RpSkin* skin, const RpHAnimHierarchy* h)
{
    if (skin->numBones > u32(IANIM_MAX_BONES))
    {
        return "skin with more than 100 bones";
    }
    if (h && skin->numBones > u32(h->numNodes))
    {
        return "skin bones beyond the hierarchy's bones";
    }
    // All four index bytes are checked, even those with zero weight. With 2 bones, the word
    // 0x00000201 is refused: its lowest byte names bone 1, but the next names bone 2.
    // iModelAnimBoundPrepare indexes its per-bone arrays with these bytes.
    for (u32 v = 0; v < skin->numVertices; v++)
    {
        for (u32 k = 0; k < 4; k++)
        {
            if (((skin->vertexBoneIndices[v] >> (8 * k)) & 0xFF) >= skin->numBones)
            {
                return "skin bone index beyond its bones";
            }
        }
    }
    return nullptr;
}

// The sphere table's word offset placed on a 16-byte boundary at or after
// the index words, or -1 when it would not fit in the array.
s32 AlignedTableOffset(const RpUserDataArray* a, u32 n)
{
    const uintptr_t base = reinterpret_cast<uintptr_t>(a->data);
    u32 off = 2 + n;
    // Steps a word at a time, so a word-aligned array needs at most three steps. With n = 3 and a
    // base address ending in 4, offsets 5 and 6 end in 8 and C, and offset 7 lands on the
    // boundary. The table then needs 7 + 12 = 19 words.
    while (((base + off * 4) & 0xF) != 0)
    {
        off++;
    }
    return u64(off) + u64(n) * 4 <= u64(a->numElements) ? s32(off) : -1;
}

// The array holds the sphere count in word 0, the sphere table's word offset in word 1, then one
// bone index per sphere. The table itself has four words per sphere: a centre in bone space and a
// radius.
const char* CheckAnimBound(const RpUserDataArray* a, s32 bones)
{
    if (a->numElements < 2 || !a->data)
    {
        return "QMAB array too short";
    }
    const u32* w = static_cast<const u32*>(a->data);
    const u32 n = w[0];
    // Sums are done in 64 bits so that a huge count or offset in the data cannot wrap round and
    // pass.
    if (n == 0 || n > u32(IANIM_MAX_BONES) || 2 + u64(n) > u64(a->numElements))
    {
        return "QMAB sphere count outside the array";
    }
    // The table must start after the index words and end within the array, or moving it later
    // would run over the indices or past the end.
    if (u64(w[1]) < 2 + u64(n) || u64(w[1]) + u64(n) * 4 > u64(a->numElements))
    {
        return "QMAB sphere table outside the array";
    }
    for (u32 i = 0; i < n; i++)
    {
        if (w[2 + i] >= u32(bones))
        {
            return "QMAB bone index beyond the bones";
        }
    }
    // The spheres are moved to a 16-byte boundary after the checks, so room for that is required
    // up front.
    if (AlignedTableOffset(a, n) < 0)
    {
        return "QMAB sphere table cannot be aligned";
    }
    return nullptr;
}

// The array holds a tag count in word 0, followed directly by that many tags.
const char* CheckTags(const RpUserDataArray* a, s32 bones)
{
    if (a->numElements < 1 || !a->data)
    {
        return "QM_Tags array too short";
    }
    const u32* w = static_cast<const u32*>(a->data);
    if (1 + u64(w[0]) * TAG_WORDS > u64(a->numElements))
    {
        return "QM_Tags count outside the array";
    }
    const xModelTag* tags = reinterpret_cast<const xModelTag*>(w + 1);
    for (u32 t = 0; t < w[0]; t++)
    {
        // Stops at the first zero weight, as SkinXform does, so the index bytes after it are not
        // judged. With no bones, a tag passes only if its first weight is zero, which makes it
        // follow the root.
        for (u32 k = 0; k < 4 && tags[t].wt[k] != 0.0f; k++)
        {
            if (((tags[t].matidx >> (8 * k)) & 0xFF) >= u32(bones))
            {
                return "QM_Tags bone index beyond the bones";
            }
        }
    }
    return nullptr;
}

// Carries the atomics found by Collect. Those past IMODEL_MAX_ATOMICS stay in the clump but are
// not listed, so they are neither checked nor prepared.
struct ReadState
{
    RpAtomic* atomics[IMODEL_MAX_ATOMICS];
    s32 count;
    s32 total;
};

RpAtomic* Collect(RpAtomic* atomic, void* data)
{
    ReadState* st = static_cast<ReadState*>(data);
    if (st->count < IMODEL_MAX_ATOMICS)
    {
        st->atomics[st->count++] = atomic;
    }
    st->total++;
    // Returning null would end the clump's walk early.
    return atomic;
}

// Readies one atomic's bones; returns why it cannot be used, or null.
const char* PrepareAtomic(RpAtomic* atomic)
{
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    RpSkin* skin = geom ? RpSkinGeometryGetSkin(geom) : nullptr;
    RpHAnimHierarchy* h = iModelGetHierarchy(atomic);
    if (h)
    {
        if (const char* why = CheckHierarchy(h))
        {
            return why;
        }
        // Bone matrices always come from the model instance.
        if (h->pMatrixArray)
        {
            RwFree(h->pMatrixArray);
            // Both fields can name the same block, so the owner's pointer is cleared with it to
            // keep the block from being freed twice.
            if (h->ownMatrices == h->pMatrixArray)
            {
                h->ownMatrices = nullptr;
            }
            h->pMatrixArray = nullptr;
        }
        // Poses come from iModelAnimMatrices, so the kit's own interpolator has no work here.
        if (h->currentAnim)
        {
            RtAnimInterpolatorDestroy(h->currentAnim);
            h->currentAnim = nullptr;
        }
    }
    else if (skin)
    {
        DBprintf(DBML_ERR, "ERROR:  model missing hierarchy!  Will probably be phuked in game\n");
        // A skin cannot be posed without a hierarchy, so one is made with a node for each skin
        // bone.
        h = RpHAnimHierarchyCreate(RwInt32(skin->numBones), nullptr, nullptr, rpHANIMHIERARCHYNOMATRICES, 36);
        RwFrame* frame = RpAtomicGetFrame(atomic);
        if (!h || !frame)
        {
            if (h)
            {
                // The hierarchy is not on a frame yet, so nothing else would free it.
                RpHAnimHierarchyDestroy(h);
            }
            return "missing hierarchy could not be made";
        }
        // From here iModelGetHierarchy finds it, also for another atomic that shares this frame.
        RpHAnimFrameSetHierarchy(frame, h);
        if (h->currentAnim)
        {
            RtAnimInterpolatorDestroy(h->currentAnim);
            h->currentAnim = nullptr;
        }
    }
    if (skin)
    {
        if (const char* why = CheckSkin(skin, h))
        {
            return why;
        }
    }
    const s32 bones = h ? h->numNodes : 0;
    if (RpUserDataArray* qmab = FindUserData(geom, QMAB_NAME))
    {
        // Only models with bones use their bound spheres.
        const char* why = h ? CheckAnimBound(qmab, bones) : nullptr;
        if (why)
        {
            return why;
        }
    }
    if (RpUserDataArray* tags = FindUserData(geom, TAGS_NAME))
    {
        // Tags are posed with the skin's matrices, so the limit is the skin's bone count rather
        // than the hierarchy's.
        if (const char* why = CheckTags(tags, skin ? s32(skin->numBones) : 0))
        {
            return why;
        }
    }
    if (h)
    {
        h->flags = rpHANIMHIERARCHYNOMATRICES;
        if (skin)
        {
            RpSkinAtomicSetHAnimHierarchy(atomic, h);
        }
        // The preparation needs either a sphere table to align or a skin to build one from. A
        // model with bones but neither is skipped, as it would trip the assert on the skin.
        if (skin || FindUserData(geom, QMAB_NAME))
        {
            iModelAnimBoundPrepare(atomic);
        }
    }
    return nullptr;
}

// Gives every atomic one model-space sphere that holds them all.
void CommonBounds(RpAtomic** atomics, s32 count)
{
    s32 big = 0;
    for (s32 i = 1; i < count; i++)
    {
        if (atomics[i]->boundingSphere.radius > atomics[big]->boundingSphere.radius)
        {
            big = i;
        }
    }
    // A copy, because the loop at the end overwrites the spheres, this one included.
    const RwSphere a = atomics[big]->boundingSphere;
    f32 r = a.radius;
    for (s32 i = 0; i < count; i++)
    {
        if (i == big)
        {
            continue;
        }
        const RwSphere& s = atomics[i]->boundingSphere;
        const f32 dx = s.center.x - a.center.x, dy = s.center.y - a.center.y, dz = s.center.z - a.center.z;
        // Distance between centres plus the other radius is how far that sphere reaches from the
        // shared centre. With a largest sphere of radius 2 and one of radius 1 centred 3 away, the
        // reach is 4, and the 5% margin below makes it 4.2.
        const f32 d = std::sqrt(dx * dx + dy * dy + dz * dz) + s.radius;
        if (d > r)
        {
            r = d;
        }
    }
    r *= 1.05f;
    for (s32 i = 0; i < count; i++)
    {
        atomics[i]->boundingSphere.center = a.center;
        atomics[i]->boundingSphere.radius = r;
        // The world sphere was derived from the old bounds and has to be worked out again.
        atomics[i]->worldSphereDirty = 1;
    }
}

// Changes the materials in place, so it must run once per load: a coefficient of 0.8 becomes 0.4,
// and a second run would make it 0.2.
void HalveEnvMaps(RpAtomic* atomic)
{
    RpGeometry* geom = RpAtomicGetGeometry(atomic);
    for (s32 i = 0; geom && i < RpGeometryGetNumMaterials(geom); i++)
    {
        RpMaterial* mat = RpGeometryGetMaterial(geom, i);
        const RpMatFXMaterialFlags fx = RpMatFXMaterialGetEffects(mat);
        if (fx == rpMATFXEFFECTENVMAP || fx == rpMATFXEFFECTBUMPENVMAP)
        {
            RpMatFXMaterialSetEnvMapCoefficient(mat, RpMatFXMaterialGetEnvMapCoefficient(mat) * 0.5f);
        }
    }
}

// Closes the stream whether or not a clump was found. On success it returns the first collected
// atomic, and the clump stays alive behind it until iModelUnload.
RpAtomic* iModelStreamRead(RwStream* stream)
{
    if (!stream)
    {
        return nullptr;
    }
    RpClump* clump = nullptr;
    if (RwStreamFindChunk(stream, rwID_CLUMP, nullptr, nullptr))
    {
        clump = RpClumpStreamRead(stream);
    }
    RwStreamClose(stream, nullptr);
    if (!clump)
    {
        return nullptr;
    }
    // Static storage is shared between calls, so reads must not overlap; iModelFileNew holds the
    // lock around this call. The atomics array is not cleared, only the counts.
    static ReadState st;
    st.count = 0;
    st.total = 0;
    RpClumpForAllAtomics(clump, Collect, &st);
    if (st.count == 0)
    {
        DBprintf(DBML_ERR, "Bogus model:  0x%08X (%s)\n", gModelReadAssetIDDebug, ModelName());
        RpClumpDestroy(clump);
        return nullptr;
    }
    // All atomics are checked before the list is published. If a later one fails, those already
    // prepared go with the clump, so no half-usable model gets out.
    for (s32 i = 0; i < st.count; i++)
    {
        if (const char* why = PrepareAtomic(st.atomics[i]))
        {
            DBprintf(DBML_ERR, "Model 0x%08X (%s) refused: %s\n", gModelReadAssetIDDebug, ModelName(), why);
            RpClumpDestroy(clump);
            gLastAtomicCount = 0;
            return nullptr;
        }
    }
    gLastAtomicCount = st.count;
    static_assert(sizeof(gLastAtomicList) == sizeof(ReadState::atomics), "one list size");
    std::memcpy(gLastAtomicList, st.atomics, sizeof(gLastAtomicList));
    if (st.count > 1)
    {
        CommonBounds(st.atomics, st.count);
    }
    for (s32 i = 0; i < st.count; i++)
    {
        if (RpSkinGeometryGetSkin(RpAtomicGetGeometry(st.atomics[i])))
        {
            // Splits the skinned mesh into parts limited to 10 bones each. It runs after
            // PrepareAtomic, so the bone indices it works from have been range-checked.
            RtSkinSplitAtomicSplitGeometry(st.atomics[i], 10);
        }
        HalveEnvMaps(st.atomics[i]);
    }
    return st.atomics[0];
}

// Pointers into the geometry's user data, valid only while the geometry lives and its table stays
// put. Entry i of bones names the bone that moves entry i of spheres.
struct SphereTable
{
    u32 count;
    const u32* bones;
    const xVec4* spheres;
};

bool GetSphereTable(RpAtomic* model, SphereTable& out)
{
    const RpUserDataArray* a = FindUserData(RpAtomicGetGeometry(model), QMAB_NAME);
    xASSERT(a);
    if (!a)
    {
        return false;
    }
    const u32* w = static_cast<const u32*>(a->data);
    out.count = w[0];
    out.bones = w + 2;
    // The offset in word 1 counts 32-bit words from the start of the array, not bytes.
    out.spheres = reinterpret_cast<const xVec4*>(w + w[1]);
    xASSERT(0 == (reinterpret_cast<uintptr_t>(out.spheres) & 0xf));
    return true;
}

// Gives the length of the longest axis row, so that a scaled sphere still covers its contents
// under uneven scaling. Squares are compared and one root is taken: rows of length 1, 2 and 3 give
// 1, 4 and 9, and the result is 3.
f32 MaxRowScale(const xMat4x3* m)
{
    const f32 r = xVec3Dot(&m->right, &m->right);
    const f32 u = xVec3Dot(&m->up, &m->up);
    const f32 a = xVec3Dot(&m->at, &m->at);
    return std::sqrt(r > u ? (r > a ? r : a) : (u > a ? u : a));
}

xVec3 V(f32 x, f32 y, f32 z)
{
    xVec3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
} // namespace

void iModelInit()
{
}

void iModelDeInit()
{
}

void iModelCacheAtomic(RpAtomic*)
{
}

RpAtomic* iModelFile_RWMultiAtomic(RpAtomic* model)
{
    return model ? model->clumpNext : nullptr;
}

// Holds the lock for the whole read. The memory descriptor is a local, which works because
// iModelStreamRead closes the stream before it returns.
RpAtomic* iModelFileNew(void* buffer, u32 size)
{
    if (buffer == nullptr || size == 0)
    {
        return nullptr;
    }
    iAsyncLockRWSentry lock;
    RwMemory mem{static_cast<RwUInt8*>(buffer), size};
    return iModelStreamRead(RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem));
}

// Destroys the atomic's whole clump, and the model's other atomics with it, so call it once per
// model and not once per atomic.
void iModelUnload(RpAtomic* model)
{
    if (model == nullptr)
    {
        return;
    }
    iAsyncLockRWSentry lock;
    if (RpClump* clump = RpAtomicGetClump(model))
    {
        if (!RpClumpDestroy(clump))
        {
            DBprintf(DBML_ERR, "Model_Unload::RpClumpDestroy failed\n");
        }
    }
    else
    {
        RpAtomicDestroy(model);
    }
}

RpHAnimHierarchy* iModelGetHierarchy(RpAtomic* model)
{
    RwFrame* f = model ? FindHierarchyFrame(RpAtomicGetFrame(model), 0) : nullptr;
    return f ? RpHAnimFrameGetHierarchy(f) : nullptr;
}

// Gives 0 for a model without a hierarchy, and no more than IANIM_MAX_BONES, so the result can
// size per-bone arrays of that length.
s32 iModelNumBones(RpAtomic* model)
{
    const RpHAnimHierarchy* h = iModelGetHierarchy(model);
    if (!h)
    {
        return 0;
    }
    xASSERT(h->numNodes <= IANIM_MAX_BONES);
    return h->numNodes <= IANIM_MAX_BONES ? h->numNodes : IANIM_MAX_BONES;
}

// Normalizes the caller's quaternion in place, and that change remains after the call.
void iModelQuatToMat(xQuat* quat, const xVec3* trans, xMat4x3* out)
{
    xQuatNormalize(quat, quat);
    // Negating the scalar part turns the rotation into its inverse, so the matrix comes out
    // transposed compared with a direct conversion. The sign is put back afterwards because the
    // quaternion belongs to the caller.
    quat->s = -quat->s;
    xQuatToMat(quat, out);
    quat->s = -quat->s;
    out->pos = *trans;
    // The output may be uninitialized, as it is in iModelAnimMatrices, so the flags are cleared
    // lest stray bits claim something about the matrix.
    out->flags = 0;
    out->pad3 = 0;
}

// Turns each bone's rotation and translation, given relative to its parent, into a model-space
// matrix. The root matrix is not applied. The three arrays need an entry for every node, up to
// IANIM_MAX_BONES.
void iModelAnimMatrices(RpAtomic* model, xQuat* quats, const xVec3* trans, xMat4x3* out)
{
    const RpHAnimHierarchy* h = iModelGetHierarchy(model);
    if (!h)
    {
        return;
    }
    xASSERT(h->numNodes);
    xMat4x3 stack[HANIMMATRIXSTACKHEIGHT];
    s32 top = 0;
    xMat4x3 parent;
    xMat3x3Identity(&parent);
    parent.pos = V(0, 0, 0);
    parent.pad3 = 0;
    const s32 n = h->numNodes <= IANIM_MAX_BONES ? h->numNodes : IANIM_MAX_BONES;
    // Nodes come parent before child. With node 1 pushing and node 2 popping out of four, node 1
    // saves out[0] and becomes the parent of node 2; the pop brings out[0] back, so node 3 hangs
    // from node 0 again.
    for (s32 i = 0; i < n; i++)
    {
        const s32 flags = h->pNodeInfo[i].flags;
        if (flags & rpHANIMPUSHPARENTMATRIX)
        {
            xASSERT(top < HANIMMATRIXSTACKHEIGHT);
            if (top < HANIMMATRIXSTACKHEIGHT)
            {
                stack[top++] = parent;
            }
        }
        xMat4x3 local;
        iModelQuatToMat(&quats[i], &trans[i], &local);
        xMat4x3Mul(&out[i], &local, &parent);
        if (flags & rpHANIMPOPPARENTMATRIX)
        {
            xASSERT(top > 0);
            if (top > 0)
            {
                parent = stack[--top];
            }
        }
        else
        {
            parent = out[i];
        }
    }
}

void iModelRender(RpAtomic* model, xMat4x3* mats)
{
    RwFrame* frame = RpAtomicGetFrame(model);
    if (frame)
    {
        // Settles the frame's own pending change so that the matrix
        // written here stands for the draw.
        RwFrameGetLTM(frame);
        std::memcpy(&frame->ltm, &mats[0], sizeof(RwMatrix));
        // The copy brought the source's flag bits along, so the kit is told that the matrix was
        // changed by hand.
        RwMatrixUpdate(&frame->ltm);
    }
    model->worldSphereDirty = 1;
    RpHAnimHierarchy* h = model->skinHierarchy;
    RwMatrix* saved = nullptr;
    if (h)
    {
        saved = h->pMatrixArray;
        // Lends the caller's bone matrices to the hierarchy for this draw alone. They are taken
        // back below because the array may not outlive the call.
        h->pMatrixArray = reinterpret_cast<RwMatrix*>(&mats[1]);
    }
    if (xModelRenderLogEnabled())
    {
        xModelRenderLogAdd(model, false);
    }
    iModelCacheAtomic(model);
    RpAtomicRender(model);
    if (h)
    {
        h->pMatrixArray = saved;
    }
}

// With a sphere given, the result goes there and the atomic is left alone. With null, the result
// is stored as the atomic's own world sphere and marked current. Under a matrix whose longest row
// is 3, a local radius of 2 becomes 6.
xSphere* iModelWorldBoundSphere(RpAtomic* model, const xMat4x3* mat, xSphere* sphere)
{
    xSphere* out = sphere ? sphere : reinterpret_cast<xSphere*>(&model->worldBoundingSphere);
    const RwSphere local = model->boundingSphere;
    const xVec3 c = V(local.center.x, local.center.y, local.center.z);
    xVec3 wc;
    xMat4x3ToWorld(&wc, mat, &c);
    out->center = wc;
    out->r = local.radius * MaxRowScale(mat);
    if (!sphere)
    {
        model->worldSphereDirty = 0;
    }
    return out;
}

// Uses the sphere through the box's corners: a 2 x 4 x 4 box has a diagonal of 6, so the radius is
// 3. It stands until something marks it dirty again, which iModelRender does.
void iModelSetWorldBoundFromBox(RpAtomic* model, const xBox* box)
{
    const f32 dx = box->upper.x - box->lower.x, dy = box->upper.y - box->lower.y, dz = box->upper.z - box->lower.z;
    model->worldBoundingSphere.center.x = 0.5f * (box->upper.x + box->lower.x);
    model->worldBoundingSphere.center.y = 0.5f * (box->upper.y + box->lower.y);
    model->worldBoundingSphere.center.z = 0.5f * (box->upper.z + box->lower.z);
    model->worldBoundingSphere.radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    model->worldSphereDirty = 0;
}

u32 iModelVertCount(RpAtomic* model)
{
    const RpGeometry* geom = model ? RpAtomicGetGeometry(model) : nullptr;
    return geom ? u32(geom->numVertices) : 0;
}

// Blends each vertex over up to four bones in model space, then applies the root once. Each output
// is written after its source has been read, so dest and source may be the same array.
void SkinXform(xVec3* dest, const xVec3* source, const xMat4x3* mats, const xMat4x3* skinToBone, const f32* weights,
               const u32* indices, u32 count)
{
    // Holds bone products worked out on first use, so a bone shared by many vertices is multiplied
    // once per call. An entry is uninitialized until its bit in done is set; bone 70 uses bit 6 of
    // done[1].
    alignas(16) xMat4x3 combined[IANIM_MAX_BONES];
    u64 done[2] = {0, 0};
    for (u32 v = 0; v < count; v++)
    {
        const u32 idx = indices[v];
        const f32* w = weights + 4 * v;
        const xVec3& s = source[v];
        f32 px = 0, py = 0, pz = 0;
        // The first zero weight ends the vertex, so used weights must come first. A vertex whose
        // first weight is zero ends up at the root's position.
        for (u32 k = 0; k < 4 && w[k] != 0.0f; k++)
        {
            u32 b = (idx >> (8 * k)) & 0xFF;
            // Keeps a stray index within the arrays by using the last bone instead.
            if (b >= u32(IANIM_MAX_BONES))
            {
                b = IANIM_MAX_BONES - 1;
            }
            const u64 bit = u64(1) << (b & 63);
            if (!(done[b >> 6] & bit))
            {
                // Goes from the bind pose to bone space and then to model space. The + 1 skips the
                // root in element 0.
                xMat4x3Mul(&combined[b], &skinToBone[b], &mats[b + 1]);
                done[b >> 6] |= bit;
            }
            const xMat4x3& m = combined[b];
            px += w[k] * (s.x * m.right.x + s.y * m.up.x + s.z * m.at.x + m.pos.x);
            py += w[k] * (s.x * m.right.y + s.y * m.up.y + s.z * m.at.y + m.pos.y);
            pz += w[k] * (s.x * m.right.z + s.y * m.up.z + s.z * m.at.z + m.pos.z);
        }
        const xMat4x3& r = mats[0];
        dest[v].x = px * r.right.x + py * r.up.x + pz * r.at.x + r.pos.x;
        dest[v].y = px * r.right.y + py * r.up.y + pz * r.at.y + r.pos.y;
        dest[v].z = px * r.right.z + py * r.up.z + pz * r.at.z + r.pos.z;
    }
}

// Poses count vertices starting at vertex first and returns how many were written. Null source
// means the model's own positions, with count cut to what is left: 100 vertices, first 90 and
// count 20 give 10. A given source is not cut, and its element 0 takes the bone weights of vertex
// first.
u32 iModelVertEval(RpAtomic* model, u32 first, u32 count, const xMat4x3* mats, const xVec3* source, xVec3* dest)
{
    RpGeometry* geom = model ? RpAtomicGetGeometry(model) : nullptr;
    if (!geom)
    {
        return 0;
    }
    const u32 nv = u32(geom->numVertices);
    if (!source)
    {
        const RpMorphTarget* mt = geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
        const RwV3d* verts = mt ? RpMorphTargetGetVertices(mt) : nullptr;
        if (!verts || first >= nv)
        {
            return 0;
        }
        source = reinterpret_cast<const xVec3*>(verts) + first;
        if (count > nv - first)
        {
            count = nv - first;
        }
    }
    if (count == 0)
    {
        return 0;
    }
    const RpSkin* skin = RpSkinGeometryGetSkin(geom);
    // Written as a subtraction so that first + count cannot overflow. A range the skin does not
    // fully cover is moved rigidly by the root matrix.
    if (skin && first < skin->numVertices && count <= skin->numVertices - first)
    {
        SkinXform(dest, source, mats, AsX(skin->skinToBoneMatrices), &skin->vertexBoneWeights[first].w0,
                  skin->vertexBoneIndices + first, count);
    }
    else
    {
        RwV3dTransformPoints(reinterpret_cast<RwV3d*>(dest), reinterpret_cast<const RwV3d*>(source), RwInt32(count),
                             reinterpret_cast<const RwMatrix*>(&mats[0]));
    }
    return count;
}

s32 iModelTagSetup(xModelTag* tag, RpAtomic* model, f32 x, f32 y, f32 z)
{
    // An index of -1 is outside the list, which asks for the nearest vertex.
    return iModelTagInternal(tag, model, x, y, z, -1);
}

// Binds a point to the bones of one vertex. A valid index picks that vertex and takes its
// position; any other index finds the vertex nearest to x, y, z but keeps the given point,
// borrowing only the bones and weights. Without readable vertices the stored tags are used
// instead.
s32 iModelTagInternal(xModelTag* tag, RpAtomic* model, f32 x, f32 y, f32 z, s32 index)
{
    RpGeometry* geom = RpAtomicGetGeometry(model);
    const RpMorphTarget* mt = geom && geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    const RwV3d* verts = mt ? RpMorphTargetGetVertices(mt) : nullptr;
    if (!verts)
    {
        return iModelTagUserData(tag, model, x, y, z, index);
    }
    const s32 nv = geom->numVertices;
    xVec3 v = V(x, y, z);
    if (index < 0 || index >= nv)
    {
        // Compares squared distances. If nothing is closer than about 31,600 units, vertex 0
        // stands; on a tie the lower index wins.
        f32 best = 1e9f;
        index = 0;
        for (s32 i = 0; i < nv; i++)
        {
            const f32 dx = verts[i].x - x, dy = verts[i].y - y, dz = verts[i].z - z;
            const f32 d = dx * dx + dy * dy + dz * dz;
            if (d < best)
            {
                best = d;
                index = i;
            }
        }
    }
    else
    {
        v = V(verts[index].x, verts[index].y, verts[index].z);
    }
    // A null tag asks for the index alone.
    if (!tag)
    {
        return index;
    }
    tag->v = v;
    const RpSkin* skin = RpSkinGeometryGetSkin(geom);
    if (skin && u32(index) < skin->numVertices)
    {
        tag->matidx = skin->vertexBoneIndices[index];
        const RwMatrixWeights& w = skin->vertexBoneWeights[index];
        tag->wt[0] = w.w0;
        tag->wt[1] = w.w1;
        tag->wt[2] = w.w2;
        tag->wt[3] = w.w3;
    }
    else
    {
        tag->matidx = 0;
        // A zero first weight is how iModelTagEval recognizes a tag that follows the root rather
        // than bones.
        tag->wt[0] = tag->wt[1] = tag->wt[2] = tag->wt[3] = 0.0f;
    }
    return index;
}

// Picks one of the tags stored with the model, by index or by nearness, and copies it whole,
// stored position included. With no tags it returns 0 and a zeroed tag, which evaluates to the
// root's position.
s32 iModelTagUserData(xModelTag* tag, RpAtomic* model, f32 x, f32 y, f32 z, s32 index)
{
    const RpUserDataArray* a = FindUserData(RpAtomicGetGeometry(model), TAGS_NAME);
    if (!a)
    {
        if (tag)
        {
            std::memset(tag, 0, sizeof(*tag));
        }
        return 0;
    }
    const u32* w = static_cast<const u32*>(a->data);
    const s32 n = s32(w[0]);
    const xModelTag* tags = reinterpret_cast<const xModelTag*>(w + 1);
    if (n <= 0)
    {
        if (tag)
        {
            std::memset(tag, 0, sizeof(*tag));
        }
        return 0;
    }
    if (index < 0 || index >= n)
    {
        f32 best = 1e9f;
        index = 0;
        for (s32 i = 0; i < n; i++)
        {
            const f32 dx = tags[i].v.x - x, dy = tags[i].v.y - y, dz = tags[i].v.z - z;
            const f32 d = dx * dx + dy * dy + dz * dz;
            if (d < best)
            {
                best = d;
                index = i;
            }
        }
    }
    if (tag)
    {
        std::memcpy(tag, &tags[index], sizeof(*tag));
    }
    return index;
}

// Gives the tag's world position for the pose in mats. Use it with the model the tag was set up
// from, since the tag's bone indices refer to that model's skin.
void iModelTagEval(RpAtomic* model, const xModelTag* tag, const xMat4x3* mats, xVec3* out)
{
    if (tag->wt[0] == 0.0f)
    {
        xMat4x3ToWorld(out, &mats[0], &tag->v);
        return;
    }
    const RpGeometry* geom = RpAtomicGetGeometry(model);
    xASSERT(geom != 0);
    const RpSkin* skin = geom ? RpSkinGeometryGetSkin(geom) : nullptr;
    xASSERT(skin != 0);
    const RwMatrix* skinmat = skin ? RpSkinGetSkinToBoneMatrices(skin) : nullptr;
    xASSERT(skinmat != 0);
    if (!skinmat)
    {
        xMat4x3ToWorld(out, &mats[0], &tag->v);
        return;
    }
    // The tag's weights and index word have the layout of one skinned vertex, so it is posed as an
    // array of one.
    SkinXform(out, &tag->v, mats, AsX(skinmat), tag->wt, &tag->matidx, 1);
}

void iModelAnimBoundPrepare(RpAtomic* model)
{
    RpGeometry* geom = RpAtomicGetGeometry(model);
    const RpHAnimHierarchy* h = iModelGetHierarchy(model);
    if (!geom || !h)
    {
        return;
    }
    if (RpUserDataArray* a = FindUserData(geom, QMAB_NAME))
    {
        // Only the sphere table moves, onto its 16-byte boundary.
        u32* w = static_cast<u32*>(a->data);
        const s32 off = AlignedTableOffset(a, w[0]);
        if (off >= 0 && u32(off) != w[1])
        {
            // The old and new places can overlap, since they may differ by a single word, so this
            // must be memmove. Word 1 follows the table, and a second run finds nothing to move.
            std::memmove(w + off, w + w[1], size_t(w[0]) * 16);
            w[1] = u32(off);
        }
        return;
    }
    const RpSkin* skin = RpSkinGeometryGetSkin(geom);
    xASSERT(skin);
    const RpMorphTarget* mt = geom->numMorphTargets > 0 ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
    const RwV3d* verts = mt ? RpMorphTargetGetVertices(mt) : nullptr;
    if (!skin || !verts)
    {
        return;
    }
    const u32 nb = skin->numBones;
    const u32 nv = skin->numVertices < u32(geom->numVertices) ? skin->numVertices : u32(geom->numVertices);
    // A box is uninitialized until its bone is marked used; the first vertex seen then sets both
    // corners.
    xBox boxes[IANIM_MAX_BONES];
    bool used[IANIM_MAX_BONES] = {};
    for (u32 v = 0; v < nv; v++)
    {
        const f32* wt = &skin->vertexBoneWeights[v].w0;
        for (u32 k = 0; k < 4; k++)
        {
            // Skips a zero weight but looks at the later ones, unlike SkinXform.
            if (wt[k] == 0.0f)
            {
                continue;
            }
            const u32 b = (skin->vertexBoneIndices[v] >> (8 * k)) & 0xFF;
            const xVec3 p = V(verts[v].x, verts[v].y, verts[v].z);
            if (!used[b])
            {
                used[b] = true;
                boxes[b].upper = p;
                boxes[b].lower = p;
            }
            boxes[b].upper.x = std::fmax(boxes[b].upper.x, p.x);
            boxes[b].upper.y = std::fmax(boxes[b].upper.y, p.y);
            boxes[b].upper.z = std::fmax(boxes[b].upper.z, p.z);
            boxes[b].lower.x = std::fmin(boxes[b].lower.x, p.x);
            boxes[b].lower.y = std::fmin(boxes[b].lower.y, p.y);
            boxes[b].lower.z = std::fmin(boxes[b].lower.z, p.z);
        }
    }
    xVec4 spheres[IANIM_MAX_BONES];
    u32 boneOf[IANIM_MAX_BONES];
    u32 n = 0;
    for (u32 b = 0; b < nb; b++)
    {
        // Bones that move no vertex get no sphere, which is why the table needs an index list. If
        // only bones 0 and 2 are used, boneOf holds 0 and 2, and n is 2.
        if (!used[b])
        {
            continue;
        }
        const xVec3 c = V(0.5f * (boxes[b].upper.x + boxes[b].lower.x), 0.5f * (boxes[b].upper.y + boxes[b].lower.y),
                          0.5f * (boxes[b].upper.z + boxes[b].lower.z));
        f32 r2 = 0;
        // Measures the farthest vertex instead of taking half the box's diagonal, which is often
        // larger. Points one unit out along each axis give a radius of 1, where the half diagonal
        // is about 1.73.
        for (u32 v = 0; v < nv; v++)
        {
            const f32* wt = &skin->vertexBoneWeights[v].w0;
            for (u32 k = 0; k < 4; k++)
            {
                if (wt[k] != 0.0f && ((skin->vertexBoneIndices[v] >> (8 * k)) & 0xFF) == b)
                {
                    const f32 dx = verts[v].x - c.x, dy = verts[v].y - c.y, dz = verts[v].z - c.z;
                    r2 = std::fmax(r2, dx * dx + dy * dy + dz * dz);
                }
            }
        }
        xVec3 bc;
        // The centre is stored in bone space, so the bone's current matrix alone carries it to
        // model space later.
        xMat4x3ToWorld(&bc, AsX(&skin->skinToBoneMatrices[b]), &c);
        spheres[n] = xVec4{bc.x, bc.y, bc.z, std::sqrt(r2)};
        boneOf[n] = b;
        n++;
    }
    xASSERT(n);
    if (n == 0)
    {
        return;
    }
    // Two header words, n indices, 4n sphere words and up to three words of padding make 5n + 5.
    // For n = 3 that is 20 words, so AlignedTableOffset finds room on a word-aligned array.
    const RwInt32 idx = RpGeometryAddUserDataArray(geom, QMAB_NAME, rpINTUSERDATA, RwInt32(5 * n + 5));
    RpUserDataArray* a = idx >= 0 ? RpGeometryGetUserDataArray(geom, idx) : nullptr;
    if (!a)
    {
        return;
    }
    u32* w = static_cast<u32*>(a->data);
    w[0] = n;
    std::memcpy(w + 2, boneOf, n * 4);
    const s32 off = AlignedTableOffset(a, n);
    w[1] = u32(off);
    std::memcpy(w + off, spheres, n * 16);
}

// Builds a world box around the model's posed bone spheres. Here bones has no root in front, so it
// is the usual matrix array from element 1. Without a sphere table the box stays inside out and
// combined is untouched.
void iModelAnimBoundWorld(xBox* box, xBox* combined, RpAtomic* model, const xMat4x3* root, const xMat4x3* bones)
{
    SphereTable t;
    box->upper = V(-1e38f, -1e38f, -1e38f);
    box->lower = V(1e38f, 1e38f, 1e38f);
    if (!GetSphereTable(model, t))
    {
        return;
    }
    // Only the root's scale is counted; matrices built by iModelAnimMatrices come from rotations
    // and translations and add none.
    const f32 scale = MaxRowScale(root);
    for (u32 i = 0; i < t.count; i++)
    {
        const xVec3 c = V(t.spheres[i].x, t.spheres[i].y, t.spheres[i].z);
        xVec3 q, p;
        xMat4x3ToWorld(&q, &bones[t.bones[i]], &c);
        xMat4x3ToWorld(&p, root, &q);
        const f32 r = t.spheres[i].w * scale;
        box->upper.x = std::fmax(box->upper.x, p.x + r);
        box->upper.y = std::fmax(box->upper.y, p.y + r);
        box->upper.z = std::fmax(box->upper.z, p.z + r);
        box->lower.x = std::fmin(box->lower.x, p.x - r);
        box->lower.y = std::fmin(box->lower.y, p.y - r);
        box->lower.z = std::fmin(box->lower.z, p.z - r);
    }
    if (combined)
    {
        // An upper x of exactly -1e38f marks a combined box that is still empty, so the caller
        // must reset it to that value before the first model.
        if (combined->upper.x == -1e38f)
        {
            *combined = *box;
        }
        else
        {
            combined->upper.x = std::fmax(combined->upper.x, box->upper.x);
            combined->upper.y = std::fmax(combined->upper.y, box->upper.y);
            combined->upper.z = std::fmax(combined->upper.z, box->upper.z);
            combined->lower.x = std::fmin(combined->lower.x, box->lower.x);
            combined->lower.y = std::fmin(combined->lower.y, box->lower.y);
            combined->lower.z = std::fmin(combined->lower.z, box->lower.z);
        }
    }
}

namespace
{
// These limits size static buffers shared by all wire draws, so each draw overwrites the last
// one's data.
constexpr u32 kWireVerts = 6000;
constexpr u32 kWireIndices = 40000;
xVec3 sWireVerts[kWireVerts];
u32 sWireIndices[kWireIndices];
} // namespace

void iModelDrawWire(RpAtomic* model, xMat4x3* mats, xColor_tag colour)
{
    RpGeometry* geom = model ? RpAtomicGetGeometry(model) : nullptr;
    if (!geom || !mats)
    {
        return;
    }
    const u32 nv = u32(geom->numVertices);
    const u32 nt = u32(RpGeometryGetNumTriangles(geom));
    if (nv > kWireVerts)
    {
        DBprintf(DBML_USER, "iModelDrawWire:wire vertex buffer exceeded:%d\n", int(nv));
        return;
    }
    // Each triangle takes three edges of two indices. 6,666 triangles need 39,996 entries and fit;
    // one more needs 40,002 and is turned away.
    if (nt * 6 > kWireIndices)
    {
        DBprintf(DBML_USER, "iModelDrawWire:wire index buffer exceeded:%d\n", int(nt * 6));
        return;
    }
    const RpTriangle* tris = RpGeometryGetTriangles(geom);
    const u32 posed = iModelVertEval(model, 0, nv, mats, nullptr, sWireVerts);
    // A smaller count means the vertices could not be read, so the buffer would hold an earlier
    // draw's points.
    if (!tris || posed != nv)
    {
        return;
    }
    u32 n = 0;
    for (u32 t = 0; t < nt; t++)
    {
        const u16* v = tris[t].vertIndex;
        const u32 edges[6] = {v[0], v[1], v[1], v[2], v[2], v[0]};
        for (u32 e : edges)
        {
            // An index past the vertices is replaced by 0, so the line list stays within the
            // points posed for this model.
            sWireIndices[n++] = e < nv ? e : 0;
        }
    }
    iQueueLineList(colour, reinterpret_cast<const RwV3d*>(sWireVerts), sWireIndices, nullptr, nv, n);
}
