/*
 * Picks the model detail for entities by camera distance. Setup reads the level tables, resolves
 * their model ids to buckets and then walks the scene, giving entities whose model matches a table
 * a manager entry. Each update re-evaluates a share of those entries, swapping the root instance's
 * bucket and atomic or hiding the model chain. Distances are kept squared, so the regular
 * evaluation needs no square root. Managers point into the table list, so tables must be complete
 * before entities are registered.
 */
#include "zLOD.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCamera.h"
#include "zDestructible.h"
#include "zScene.h"

#include <cmath>
#include <cstring>

zLODTable* sLODTableList = nullptr;
u32 sLODTableCount = 0;
zLODManager* sManagerList = nullptr;
u32 sManagerCount = 0;
u32 sManagerIndex = 0;
f32 sLODFadeDistance = 4.0f;

namespace
{
// Every field is a 32-bit word: the count, then the tables. A count larger
// than the asset holds is cut at set-up rather than refusing the asset.
const xPKRSchemaStep s_lodSchema[] = {xPKRS_U32(1), xPKRS_RestU32(), xPKRS_End()};

zLODManager sManagers[MAX_MANAGED_LODS];
bool sFullReported = false;

u32 ReadU32(const u8* p)
{
    u32 v;
    // Copying the bytes avoids any demand on the alignment of the asset data.
    std::memcpy(&v, p, sizeof(v));
    return v;
}

f32 ReadF32(const u8* p)
{
    f32 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The bucket pair of the model stored under `aid`; null when there is no
// such model or it has no buckets.
xModelBucket** FindBuckets(u32 aid)
{
    st_PACKER_ATOC_NODE* node = xSTFindAssetNode(aid);
    // The type is checked first because the asset's data is about to be used as an atomic.
    if (node == nullptr || node->asstype != xFourCC("MODL"))
    {
        return nullptr;
    }
    RpAtomic* atomic = static_cast<RpAtomic*>(xSTFindAsset(aid));
    return atomic ? xModelBucket_GetBuckets(atomic) : nullptr;
}

RpAtomic* AtomicOf(xModelBucket** pair)
{
    return pair && pair[0] ? pair[0]->OriginalData : nullptr;
}

// The square of the root's scale along its right row: 1 when the table
// ignores the scale or the scale is (nearly) zero.
f32 ScaleSquared(const zLODTable& lod, const xModelInstance* model)
{
    if ((lod.flags & k_ZLOD_IGNORE_SCALE) || model->Mat == nullptr)
    {
        return 1.0f;
    }
    const xVec3& r = model->Mat->right;
    const f32 s2 = r.x * r.x + r.y * r.y + r.z * r.z;
    // A scale of 0.005 squares to 0.000025 and counts as 1, which keeps the division in
    // ProcessManager away from zero.
    return s2 < 0.0001f ? 1.0f : s2;
}

f32 AdjustedNoRender(f32 noRenderDist2)
{
    // Adds a margin of 10 units to the unsquared distance: 50 is stored as 2500, gives 60 here and
    // returns 3600. Hiding thus starts beyond the end of the fade.
    const f32 d = std::sqrt(noRenderDist2) + 10.0f;
    return d * d;
}

void ReadTables()
{
    const u32 lodt = xFourCC("LODT");
    const s32 assets = xSTAssetCountByType(lodt);
    u32 total = 0;
    // The first pass only counts, so that all tables fit in one allocation; the second pass fills
    // them.
    for (s32 k = 0; k < assets; k++)
    {
        u32 size = 0;
        const void* data = xSTFindAssetByType(lodt, k, &size);
        const u32 n = zLODAssetTables(data, size);
        if (data && size >= 4 && n != ReadU32(static_cast<const u8*>(data)))
        {
            DBprintf(DBML_WARN, "%s: level-of-detail asset %d names %u tables but holds %u\n", __FUNCTION__, k,
                     ReadU32(static_cast<const u8*>(data)), n);
        }
        total += n;
    }
    if (total == 0)
    {
        return;
    }
    sLODTableList = static_cast<zLODTable*>(xMemAlloc(gActiveHeap, total * (u32)sizeof(zLODTable), 0, eMemMgrTag_Model,
                                                      0, __FILE_NAME__, __FUNCTION__, __LINE__));
    // Either result leaves no usable memory. The list is then null and its count still 0, so no
    // entity finds a table.
    if (sLODTableList == nullptr || sLODTableList == XMEM_ZERO_SIZE_PTR)
    {
        sLODTableList = nullptr;
        return;
    }
    for (s32 k = 0; k < assets; k++)
    {
        u32 size = 0;
        const u8* data = static_cast<const u8*>(xSTFindAssetByType(lodt, k, &size));
        const u32 n = zLODAssetTables(data, size);
        for (u32 i = 0; i < n && sLODTableCount < total; i++)
        {
            // Tables follow the 4-byte count, so table 1 starts at byte 40. Within a table the
            // base id is at 0, the no-render distance at 4, flags at 8, the three model ids from
            // 12 and their distances from 24.
            const u8* t = data + 4 + i * k_ZLOD_ASSET_TABLE_SIZE;
            zLODTable& out = sLODTableList[sLODTableCount++];
            out = zLODTable{};
            const f32 noRender = ReadF32(t + 4);
            out.noRenderDist = noRender * noRender;
            out.flags = ReadU32(t + 8);
            // An id of 0 leaves baseBucket null, and such a table never matches an entity.
            if (const u32 base = ReadU32(t))
            {
                out.baseBucket = FindBuckets(base);
                xASSERTMSG(out.baseBucket, "Zero sized model perhaps - Asset 0x%x\n", base);
            }
            for (u32 l = 0; l < k_ZLOD_LEVELS; l++)
            {
                const u32 id = ReadU32(t + 12 + 4 * l);
                out.lodBucket[l] = id ? FindBuckets(id) : nullptr;
                const f32 d = ReadF32(t + 24 + 4 * l);
                out.lodDist[l] = d * d;
            }
        }
    }
}

void ProcessManager(const zLODManager& m)
{
    const zLODTable* lod = m.lod;
    xModelInstance* root = m.model;
    if (lod == nullptr || root == nullptr)
    {
        return;
    }
    // A root without a matrix keeps distance 0 and is therefore treated as nearest.
    f32 e = 0.0f;
    xASSERTMSG(root->Mat, "model->Mat");
    if (root->Mat)
    {
        const xVec3& cam = zCamGetGroupMatrix()->pos;
        const xVec3& p = root->Mat->pos;
        const f32 dx = cam.x - p.x;
        const f32 dy = cam.y - p.y;
        const f32 dz = cam.z - p.z;
        // Dividing by the squared scale lets larger models hold their detail longer: at scale 2
        // and distance 30 this is 900 / 4 = 225, the same as distance 15 unscaled.
        e = (dx * dx + dy * dy + dz * dz) / ScaleSquared(*lod, root);
    }
    if (e >= m.adjustNoRenderDist)
    {
        for (xModelInstance* i = root; i; i = i->Next)
        {
            i->Flags |= ModelInstance_Hide;
        }
        return;
    }
    root->Flags &= (u16)~ModelInstance_Hide;
    bool lower = false;
    if (lod->baseBucket && lod->lodBucket[0])
    {
        // Starts from full detail every time, so a model coming closer regains it without
        // remembering its last level.
        root->Bucket = lod->baseBucket;
        root->Data = AtomicOf(lod->baseBucket);
        // Stops at the first empty slot or the first distance not exceeded, so distances are
        // expected to rise. With 10, 20 and 30 stored as 100, 400 and 900, a value of 500 passes
        // two levels and ends on lodBucket[1].
        for (u32 k = 0; k < k_ZLOD_LEVELS && lod->lodBucket[k] && e > lod->lodDist[k]; k++)
        {
            root->Bucket = lod->lodBucket[k];
            root->Data = AtomicOf(lod->lodBucket[k]);
            lower = true;
        }
    }
    for (xModelInstance* i = root->Next; i; i = i->Next)
    {
        // A simpler model replaces the whole chain, so the extra instances are shown only at full
        // detail.
        if (lower)
        {
            i->Flags |= ModelInstance_Hide;
        }
        else
        {
            i->Flags &= (u16)~ModelInstance_Hide;
        }
    }
}
} // namespace

u32 zLODAssetTables(const void* data, u32 size)
{
    // Also keeps the unsigned subtraction below from wrapping.
    if (data == nullptr || size < 4)
    {
        return 0;
    }
    const u32 count = ReadU32(static_cast<const u8*>(data));
    // An asset of 80 bytes has room for 76 / 36 = 2 tables, so a stated count of 5 is cut to 2.
    const u32 fits = (size - 4) / k_ZLOD_ASSET_TABLE_SIZE;
    return count < fits ? count : fits;
}

void zLODRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("LODT"), s_lodSchema);
}

void zLOD_Setup(f32 fadeDistance)
{
    // Must be set before the scene walk, which derives each FadeStart from it. The counts are
    // zeroed first as well, because reading and registering append to them.
    sLODFadeDistance = fadeDistance;
    sLODTableCount = 0;
    sLODTableList = nullptr;
    sManagerCount = 0;
    sManagerIndex = 0;
    sManagerList = sManagers;
    sFullReported = false;
    ReadTables();
    zSceneForAllBase(AddToLODList, nullptr);
}

void AddToLODList(xEnt* ent)
{
    if (ent == nullptr || ent->model == nullptr || ent->model->Data == nullptr)
    {
        return;
    }
    xModelInstance* root = ent->model;
    for (u32 t = 0; t < sLODTableCount; t++)
    {
        zLODTable& lod = sLODTableList[t];
        // Matching compares atomics, so the entity has to be registered while its root still
        // carries the full-detail one.
        if (lod.baseBucket == nullptr || AtomicOf(lod.baseBucket) != root->Data)
        {
            continue;
        }
        // Further entities go unmanaged once the array is full; this is reported once per setup.
        if (sManagerCount >= MAX_MANAGED_LODS)
        {
            if (!sFullReported)
            {
                sFullReported = true;
                xASSERTMSG(sManagerCount < MAX_MANAGED_LODS, "sManagerCount < MAX_MANAGED_LODS");
            }
            return;
        }
        const f32 scale2 = ScaleSquared(lod, root);
        // The fade uses real distances, so the scale is multiplied in: 2500 at scale 2 gives the
        // root of 10000, 100, and with a fade distance of 4 the fade starts at 96.
        const f32 fadeEnd = std::sqrt(scale2 * lod.noRenderDist);
        s32 chain = 0;
        for (xModelInstance* i = root; i; i = i->Next)
        {
            i->FadeEnd = fadeEnd;
            i->FadeStart = fadeEnd - sLODFadeDistance;
            chain++;
        }
        zLODManager& m = sManagerList[sManagerCount];
        m.numextra = chain - 1;
        m.lod = &lod;
        m.model = root;
        m.adjustNoRenderDist = AdjustedNoRender(lod.noRenderDist);
        if (zDestructible* d = zDestructibleGetFromEntity(ent))
        {
            zDestructibleAsset_CopyLODDistances(ent, d);
        }
        sManagerCount++;
    }
}

xBase* AddToLODList(xBase* base, zScene*, void*)
{
    // The entity bit guards the downcast, since the walk also visits other objects.
    if (base && (base->baseFlags & k_XBASE_IS_ENTITY) && static_cast<xEnt*>(base)->model)
    {
        AddToLODList(static_cast<xEnt*>(base));
    }
    return base;
}

void zLOD_Update(u32 percent_update)
{
    if (sManagerCount == 0 || sManagerList == nullptr)
    {
        return;
    }
    // Integer division rounds down: 250 managers at 10 percent give 25, while 5 give 0 and are
    // raised to 1 so that the cursor keeps moving.
    u32 n = sManagerCount * percent_update / 100;
    if (n < 1)
    {
        n = 1;
    }
    for (u32 i = 0; i < n; i++)
    {
        if (sManagerIndex >= sManagerCount)
        {
            sManagerIndex = 0;
        }
        ProcessManager(sManagerList[sManagerIndex]);
        // The cursor outlives the call, so the next update continues with the following manager
        // and each one gets its turn.
        sManagerIndex++;
        if (sManagerIndex >= sManagerCount)
        {
            sManagerIndex = 0;
        }
    }
}

zLODTable* zLOD_Get(xEnt* ent)
{
    if (ent == nullptr || ent->model == nullptr)
    {
        return nullptr;
    }
    for (u32 t = 0; t < sLODTableCount; t++)
    {
        if (sLODTableList[t].baseBucket && AtomicOf(sLODTableList[t].baseBucket) == ent->model->Data)
        {
            // The result points into the table list and is valid only until the next setup.
            return &sLODTableList[t];
        }
    }
    return nullptr;
}
