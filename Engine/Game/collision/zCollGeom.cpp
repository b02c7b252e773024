/*
 * Resolves tables of model ids into model pointers and uses them to give entities separate models
 * for collision and for the camera. The tables are built once from the loaded assets, in scene
 * memory; entity setup then searches them for the entity's visible model and makes instances of
 * what the matching entries name. It therefore has to run after the tables are built. Entities
 * without a match fall back on their visible model, and two small calls later switch camera
 * collision on or off for a single entity.
 */
#include "zCollGeom.h"

#include "iModel.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xOutput.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zBase.h"

#include <cstring>

zCollisionGeomTableEntry sCollisionGeomTable[k_ZCOLLGEOM_MAX_TABLES] = {};
u32 sCollisionGeomTableCount = 0;

namespace
{
// The count, then every whole word after it: an entry count larger than
// the asset holds is cut at init rather than refusing the whole table.
const xPKRSchemaStep s_collSchema[] = {xPKRS_U32(1), xPKRS_RestU32(), xPKRS_End()};

// The model stored under `aid`, or null when there is none or the asset is
// not a model.
RpAtomic* FindModel(u32 aid)
{
    // The type is checked before the cast: an id that belongs to another kind of asset would
    // otherwise be used as an atomic.
    st_PACKER_ATOC_NODE* node = xSTFindAssetNode(aid);
    if (node == nullptr || node->asstype != xFourCC("MODL"))
    {
        return nullptr;
    }
    return static_cast<RpAtomic*>(xSTFindAsset(aid));
}

u32 ReadU32(const u8* p)
{
    u32 v;
    // Copying the bytes lets p have any alignment, which a direct u32 read would not.
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// A model instance of `atomic` and of every further atomic of its model
// file, sharing the entity model's matrices.
xModelInstance* MakeInstance(xEnt* ent, RpAtomic* atomic)
{
    xModelInstance* inst = xModelInstanceAlloc(atomic, ent, ModelInstance_ShareParentMatrices, 0, nullptr);
    if (inst == nullptr)
    {
        return nullptr;
    }
    // Needs ent->model, which zCollGeom_EntSetup checks before calling. The matrices are borrowed,
    // so the collision model moves with the visible one.
    inst->Mat = ent->model->Mat;
    for (RpAtomic* next = iModelFile_RWMultiAtomic(atomic); next; next = iModelFile_RWMultiAtomic(next))
    {
        xModelInstance* more = xModelInstanceAlloc(next, ent, ModelInstance_ShareParentMatrices, 0, nullptr);
        // A further atomic that gets no instance is left out, and the rest of the model is still
        // used.
        if (more)
        {
            xModelInstanceAttach(more, inst);
        }
    }
    return inst;
}
} // namespace

void zCollGeomRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("COLL"), s_collSchema);
}

u32 zCollGeomAssetEntries(const void* data, u32 size)
{
    // This test must come first, since size - 4 is unsigned and would wrap to a huge number for a
    // smaller size.
    if (data == nullptr || size < 4)
    {
        return 0;
    }
    const u32 count = ReadU32(static_cast<const u8*>(data));
    // An asset of 40 bytes that claims 5 entries has room for (40 - 4) / 12 = 3, so 3 is returned.
    const u32 fits = (size - 4) / k_ZCOLLGEOM_ENTRY_SIZE;
    return count < fits ? count : fits;
}

void zCollGeom_Init()
{
    const s32 assets = xSTAssetCountByType(xFourCC("COLL"));
    sCollisionGeomTableCount = assets > 0 ? u32(assets) : 0;
    if (sCollisionGeomTableCount > k_ZCOLLGEOM_MAX_TABLES)
    {
        xFAIL("The number of collision tables is more than %d.\nIt's safe to skip this assert but not\n"
              "all collision models will work.",
              k_ZCOLLGEOM_MAX_TABLES);
        // Holds the count to the array's size, because the loop below and zCollGeom_EntSetup both
        // index the array up to it.
        sCollisionGeomTableCount = k_ZCOLLGEOM_MAX_TABLES;
    }
    for (u32 k = 0; k < sCollisionGeomTableCount; k++)
    {
        u32 size = 0;
        const u8* data = static_cast<const u8*>(xSTFindAssetByType(xFourCC("COLL"), s32(k), &size));
        if (data == nullptr)
        {
            continue;
        }
        zCollisionGeomTableEntry& table = sCollisionGeomTable[k];
        const u32 declared = size >= 4 ? ReadU32(data) : 0;
        table.sTableCount = zCollGeomAssetEntries(data, size);
        if (table.sTableCount != declared)
        {
            DBprintf(DBML_WARN, "%s: collision table %u names %u entries but holds %u\n", __FUNCTION__, k, declared,
                     table.sTableCount);
        }
        table.sTableList = nullptr;
        if (table.sTableCount == 0)
        {
            continue;
        }
        table.sTableList =
            static_cast<zCollGeomTable*>(xMemAlloc(gActiveHeap, table.sTableCount * u32(sizeof(zCollGeomTable)), 0,
                                                   eMemMgrTag_Scene, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
        if (table.sTableList == nullptr)
        {
            // The count goes to 0 with the missing list, so that no later search walks entries
            // that were never built.
            table.sTableCount = 0;
            continue;
        }
        for (u32 i = 0; i < table.sTableCount; i++)
        {
            const u8* e = data + 4 + i * k_ZCOLLGEOM_ENTRY_SIZE;
            const u32 baseId = ReadU32(e);
            const u32 colId = ReadU32(e + 4);
            const u32 camId = ReadU32(e + 8);
            zCollGeomTable& out = table.sTableList[i];
            // Cleared first because the lookups below set only what they find; a field left null
            // means "no such model".
            out = zCollGeomTable{};
            if (baseId)
            {
                out.baseModel = FindModel(baseId);
                if (out.baseModel == nullptr)
                {
                    // Named by its name without the extension.
                    out.baseModel = FindModel(xStrHashCat(baseId, ".dff"));
                }
            }
            if (colId)
            {
                out.colModel = FindModel(colId);
            }
            // The camera model is looked up only when no collision model was found, so one entry
            // never holds both.
            if (out.colModel == nullptr)
            {
                if (camId == 0)
                {
                    xOutInfo("COLLIS", "%s: who dunn what with my model?\n", __FUNCTION__);
                }
                else
                {
                    out.camcolModel = FindModel(camId);
                    xASSERTMSG(out.camcolModel, "sCollisionGeomTable[ k ].sTableList[i].camcolModel");
                    xOutInfo("COLLIS", "%s: found cam col model (for aid 0x%08X)!\n", __FUNCTION__, camId);
                }
            }
        }
    }
}

u32 zCollGeom_EntSetup(xEnt* ent)
{
    xASSERT(ent);
    if (ent == nullptr)
    {
        return 0;
    }
    ent->collModel = nullptr;
    ent->camcolModel = nullptr;
    bool isStatic = ent->baseType == eBaseTypeStatic;

    // With Data known to be non-null, an entry whose base model failed to resolve can never match.
    if (ent->model && ent->model->Data)
    {
        for (u32 k = 0; k < sCollisionGeomTableCount; k++)
        {
            const zCollisionGeomTableEntry& table = sCollisionGeomTable[k];
            // The scan does not stop at a match: one entry may supply the collision model and
            // another, for the same visible model, the camera model.
            for (u32 i = 0; i < table.sTableCount && table.sTableList; i++)
            {
                const zCollGeomTable& e = table.sTableList[i];
                if (e.baseModel != ent->model->Data)
                {
                    continue;
                }
                if (e.colModel)
                {
                    ent->collModel = MakeInstance(ent, e.colModel);
                }
                else if (e.camcolModel)
                {
                    xOutInfo("COLLIS", "%s: adding camcoll model to ent (ent->id 0x%08X).\n", __FUNCTION__, ent->id);
                    ent->camcolModel = MakeInstance(ent, e.camcolModel);
                }
                else
                {
                    // An entry that names this model but resolved neither of the others takes a
                    // static entity out of the camera fallback below.
                    isStatic = false;
                }
            }
        }
    }

    // Static entities block the camera by default, with the collision model if a table gave one
    // and otherwise with the visible model. Others get a camera model here only from a table.
    if (isStatic && ent->camcolModel == nullptr)
    {
        ent->camcolModel = ent->collModel ? ent->collModel : ent->model;
    }
    if (ent->collModel == nullptr)
    {
        // The result 0 means that the entity collides with its visible model, even if a table gave
        // it a camera model; 1 means it has a collision model of its own.
        ent->collModel = ent->model;
        return 0;
    }
    return 1;
}

void zCollGeom_CamEnable(xEnt* ent)
{
    if (ent && ent->camcolModel == nullptr)
    {
        // A camera model that is already set is kept. After setup collModel is at least the
        // visible model, so this stays null only for an entity without one.
        ent->camcolModel = ent->collModel;
    }
}

void zCollGeom_CamDisable(xEnt* ent)
{
    if (ent)
    {
        // Only the pointer is cleared; a later zCollGeom_CamEnable sets it from collModel.
        ent->camcolModel = nullptr;
    }
}
