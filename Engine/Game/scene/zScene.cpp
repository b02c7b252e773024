/*
 * Finds the current scene's objects by id, by base type or by walking the object array, and hands
 * reloaded asset data to the object that uses it. The id lookup is an open-addressed hash table
 * kept in file-level state: it must be set up before objects are added and is dropped as a whole,
 * never entry by entry. The other lookups read globals.sceneCur and give an empty result while no
 * scene is current. Names come from the asset system, with an empty string in place of null.
 */
#include "zScene.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zGlobals.h"

#include <cstdio>

namespace
{
// A slot counts as free when its id is 0, so adding and finding both depend on the table's memory
// starting out zeroed.
struct zSceneObjHashEntry
{
    u32 id; // 0: free slot
    xBase* base;
};

zSceneObjHashEntry* scobj_idbps = nullptr;
s32 scobj_size = -1;
// Number of filled slots; -1 means there is no table, which differs from the 0 of an empty one.
s32 nidbps = -1;

// Byte order of the scene parameter record after its dynamic head: four
// words, four bytes, six words, four bytes, seven words and twelve
// reserved bytes; then the two extra-idle id lists, which the package
// writer places right after the record in that order; the links end the
// asset.
const xPKRSchemaStep s_animIdSchema[] = {xPKRS_U32(1), xPKRS_End()};
// Pipe tables: the entry count, then 16-byte entries of three words, two
// bytes and a 16-bit pad.
const xPKRSchemaStep s_pipeEntrySchema[] = {xPKRS_U32(3), xPKRS_U8(2), xPKRS_U16(1), xPKRS_End()};
const xPKRSchemaStep s_pipeTableSchema[] = {xPKRS_U32(1), xPKRS_Tail(0, 4, s_pipeEntrySchema), xPKRS_End()};
// The fixed steps cover 16 + 4 + 24 + 4 + 28 + 12 = 88 bytes, which with the 16-byte head make the
// 104 bytes of zSceneParameters. The tail offsets 16 and 24 are those of idle03ExtraCount and
// idle04ExtraCount, so a change to the struct's layout must be repeated here.
const xPKRSchemaStep s_sceneParametersSchema[] = {xPKRS_U32(4),
                                                  xPKRS_U8(4),
                                                  xPKRS_U32(6),
                                                  xPKRS_U8(4),
                                                  xPKRS_U32(7),
                                                  xPKRS_U8(12),
                                                  xPKRS_Tail(16, 4, s_animIdSchema),
                                                  xPKRS_Tail(24, 4, s_animIdSchema),
                                                  xPKRS_LinksAtEnd(),
                                                  xPKRS_End()};

} // namespace

void zSceneObjHashtableInit(s32 nobj)
{
    xASSERT(nobj > 0);
    // The state is cleared first, so that after a bad size or a failed allocation adds are ignored
    // and lookups return null.
    scobj_idbps = nullptr;
    scobj_size = -1;
    nidbps = -1;
    // The home slot is the id masked by size - 1, so the size must be a
    // power of two.
    xASSERT(nobj > 0 && (nobj & (nobj - 1)) == 0);
    if (nobj <= 0 || (nobj & (nobj - 1)) != 0)
    {
        return;
    }
    void* mem = xMemAlloc(gActiveHeap, (u32)nobj * (u32)sizeof(zSceneObjHashEntry), 0, eMemMgrTag_Scene, 0,
                          __FILE_NAME__, __FUNCTION__, __LINE__);
    xASSERT(mem && mem != XMEM_ZERO_SIZE_PTR);
    if (!mem || mem == XMEM_ZERO_SIZE_PTR)
    {
        return;
    }
    scobj_idbps = static_cast<zSceneObjHashEntry*>(mem);
    scobj_size = nobj;
    nidbps = 0;
}

// Only the pointer is dropped; the block stays with the heap it was allocated from.
void zSceneObjHashtableExit()
{
    xASSERT(scobj_size > 0);
    xASSERT(scobj_idbps);
    scobj_idbps = nullptr;
    scobj_size = -1;
    nidbps = -1;
}

// Linear probing from the home slot, wrapping at the end: with 4096 slots, id 0x12345FFF starts at
// slot 4095 and tries slot 0 next. Ids are not compared, so a second object with the same id takes
// a later slot and lookups keep returning the first.
void zSceneObjHashtableAdd(u32 id, xBase* base)
{
    xASSERTMSG(id != 0, "0 is an invalid ID. Did you set up your game object correctly?");
    if (id == 0 || !scobj_idbps || scobj_size <= 0)
    {
        return;
    }
    const u32 mask = (u32)scobj_size - 1;
    u32 slot = id & mask;
    for (s32 i = 0; i < scobj_size; i++)
    {
        if (scobj_idbps[slot].id == 0)
        {
            scobj_idbps[slot].id = id;
            scobj_idbps[slot].base = base;
            nidbps++;
            return;
        }
        slot = (slot + 1) & mask;
    }
    // After scobj_size probes every slot has been tried; the object stays out of the table and
    // cannot be found by id.
    OSReport("zSceneObjHashtableAdd: hash table full!\n");
}

xBase* zSceneObjHashtableGet(u32 id)
{
    if (id == 0 || !scobj_idbps || scobj_size <= 0)
    {
        return nullptr;
    }
    const u32 mask = (u32)scobj_size - 1;
    u32 slot = id & mask;
    for (s32 i = 0; i < scobj_size; i++)
    {
        if (scobj_idbps[slot].id == id)
        {
            return scobj_idbps[slot].base;
        }
        // A free slot ends the search, because an add would have used it before going further.
        // This holds only as long as single entries are never removed.
        if (scobj_idbps[slot].id == 0)
        {
            return nullptr;
        }
        slot = (slot + 1) & mask;
    }
    return nullptr;
}

s32 zSceneObjHashtableUsage()
{
    return nidbps;
}

xBase* zSceneFindObject(u32 gameID)
{
    return zSceneObjHashtableGet(gameID);
}

bool zSceneDrawingEnabled()
{
    return globals.sceneCur != nullptr && globals.sceneCur->enableDrawing != 0;
}

// Returns the start of the type's block, so callers must step by the size of the real record, not
// by sizeof(xBase). The count is written on every path, 0 when there is no block.
xBase* zSceneGetObjects(u32 baseType, u32* count)
{
    zScene* sc = globals.sceneCur;
    const bool have = sc && baseType < eBaseTypeCount && sc->baseList[baseType];
    *count = have ? sc->baseCount[baseType] : 0;
    return have ? static_cast<xBase*>(sc->baseList[baseType]) : nullptr;
}

// The index must be below num_base, so the objects have to be counted before they are stored.
void zSceneSet(xBase* b, s32 idx)
{
    zScene* s = globals.sceneCur;
    const bool ok = b != nullptr && idx >= 0 && s && idx < s->num_base;
    xASSERTMSG(ok, "b != NULL && idx >= 0 && idx < globals.sceneCur->num_base");
    if (ok && s->base)
    {
        s->base[idx] = b;
    }
}

const char* zSceneGetName(xBase* b)
{
    xASSERT(b);
    if (!b)
    {
        return "";
    }
    const char* name = xSTAssetName(b->id);
    return name ? name : "";
}

const char* zSceneGetName(u32 gameID)
{
    // An id with no object in the scene can still name an asset, so it is looked up directly.
    if (xBase* b = zSceneFindObject(gameID))
    {
        return zSceneGetName(b);
    }
    const char* name = xSTAssetName(gameID);
    return name ? name : "";
}

// Visits the objects in creation order until the callback returns null; the returned pointer is
// only tested, not used.
void zSceneForAllBase(xBase* (*func)(xBase*, zScene*, void*), void* data)
{
    xASSERT(func);
    zScene* s = globals.sceneCur;
    if (!func || !s || !s->base)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        xASSERTMSG(b, "s->base[i]");
        if (!b)
        {
            continue;
        }
        if (!func(b, s, data))
        {
            break;
        }
    }
}

void zSceneForAllBase(xBase* (*func)(xBase*, zScene*, void*), s32 baseType, void* data)
{
    xASSERT(func);
    zScene* s = globals.sceneCur;
    if (!func || !s || !s->base)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        xASSERTMSG(b, "s->base[i]");
        // Empty entries and other types are passed over without calling the callback, so they
        // cannot end the walk.
        if (!b || b->baseType != baseType)
        {
            continue;
        }
        if (!func(b, s, data))
        {
            break;
        }
    }
}

// Runs the first initialiser found for the object's base type, trying sInitTable before
// dynamic_types; false means neither table has one.
bool zSceneUpdateAsset(xBase& sceneObject, void* asset, u32 assetSize)
{
    for (s32 i = 0; sInitTable[i].name; i++)
    {
        const zSceneObjectInstanceDesc& row = sInitTable[i];
        if (row.baseType == sceneObject.baseType && row.objectInitFunc)
        {
            // The initialiser expects the start of the record, which may differ from the address
            // of its xBase head, so the row's converter is applied when there is one.
            row.objectInitFunc(row.record ? row.record(&sceneObject) : &sceneObject, asset);
            return true;
        }
    }
    for (const dynamic_type_data& d : dynamic_types)
    {
        if (d.type == sceneObject.baseType && d.load)
        {
            d.load(d.record ? d.record(&sceneObject) : &sceneObject, static_cast<xDynAsset*>(asset), assetSize);
            return true;
        }
    }
    return false;
}

void zSceneRegisterSchemas()
{
    xPKRSchemaRegisterDyn(k_ZSCENE_PARAMETERS_TYPE, s_sceneParametersSchema);
    xPKRSchemaRegister(xFourCC("PIPT"), s_pipeTableSchema);
}

xScene* zSceneGetBase(zScene* scene)
{
    return scene;
}

// The count is forced to 0 when the array is null, whatever the scene's own counter says.
xEnt** zSceneGetSpecialTriggers(const zScene* scene, u16* count)
{
    *count = scene->specialTriggers ? scene->numSpecialTriggers : 0;
    return scene->specialTriggers;
}
