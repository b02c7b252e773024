/*
 * Keeps the scene's registry of throwable models: which models can be thrown, how fast, and which
 * callbacks and splash go with them. For each scene the calls have to run in order:
 * StartScenePrepare, AddBasicTypes, any number of Register calls, then FinishScenePrepare. Add
 * stores one property and several map keys that lead to it; finishing sorts the map, and only then
 * do lookups by model succeed. The slots of running throws are separate from the registry and can
 * be cleared without touching it.
 */
#include "zThrowable.h"

#include "zSplash.h"

#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "OSReport.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The table's head is converted to host order by its layout; its rows
// stay big-endian and are read field by field, only as many as the asset
// holds before its links.
const xPKRSchemaStep s_trwtSchema[] = {xPKRS_BaseHead(), xPKRS_U32(2), xPKRS_LinksAtEnd(), xPKRS_End()};

// Four full turns in radians; the debug tweak shows it as 1440 degrees.
constexpr f32 kRotationRate = 25.132741f; // 8 pi

// The carry codes start at 0 and are filled in by zThrowableSizeClass, so code outside it should
// take a class from there rather than read this array for its code.
StaticThrowableProperty s_sizes[ezThrowableSize_Count] = {
    {0, 50.0f, 100.0f, 3.0f, 0.5f, kRotationRate, zThrowableSystemSmallCollideCB, zThrowableSystemDefaultDestroyCB,
     "Small Thrown Object Splash", 0},
    {0, 50.0f, 100.0f, 3.0f, 0.5f, kRotationRate, zThrowableSystemMediumCollideCB, zThrowableSystemDefaultDestroyCB,
     "Medium Thrown Object Splash", 0},
    {0, 50.0f, 100.0f, 3.0f, 0.5f, kRotationRate, zThrowableSystemLargeCollideCB, zThrowableSystemDefaultDestroyCB,
     "Large Thrown Object Splash", 0},
};

// Keys with indices into s_props; several keys share one property. Sorted by key once s_sorted is
// true.
ThrowableModelMap* s_map = nullptr;
u32 s_mapCount = 0;
u32 s_mapMax = 0;
zThrowableProperty* s_props = nullptr;
u32 s_propCount = 0;
u32 s_propMax = 0;
// The properties' callback data points into this array, so it is allocated once at full size and
// never moved.
ThrowableTableAssetRow* s_rows = nullptr; // the tables' rows in host order
// Add clears it, and Find gives null while it is false.
bool s_sorted = false;
bool s_basicAdded = false;
// The slots are few and fixed, so they live here rather than in the
// scene's memory: a slot never outlives its scene unseen.
RunningThrow s_running[k_THROWABLE_RUNNING_MAX];
// True from the end of one scene's preparation to the start of the next.
bool s_slotsReady = false;
// Each size class's splash type in this scene (-1 for none).
s32 s_sizeSplash[ezThrowableSize_Count] = {-1, -1, -1};

void* Alloc(u32 size)
{
    // Zero bytes give null just as a failure does, so a caller that may ask for nothing has to
    // tell the two apart itself.
    if (size == 0)
    {
        return nullptr;
    }
    void* p = xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_ThrowableSystem, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    return p == XMEM_ZERO_SIZE_PTR ? nullptr : p;
}

u32 LoadBE32(const u8* p)
{
    // Built from single bytes, so neither the host's byte order nor the alignment of p matters: 00
    // 00 01 02 gives 258.
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

const char* AssetLabel(const u8* data)
{
    u32 id;
    // The id is the first word of the head and is already in host order, unlike the rows. The data
    // has to hold at least these four bytes.
    std::memcpy(&id, data, 4);
    return xSTAssetNameOrID(id);
}

// The rows a table holds: what numRows says, but never past the links.
u32 HeldRows(const u8* data, u32 size)
{
    if (data == nullptr || size < k_THROWABLE_TABLE_HEAD_SIZE)
    {
        return 0;
    }
    u32 numRows;
    std::memcpy(&numRows, data + offsetof(xTableAsset, numRows), 4);
    const u64 links = u64(data[offsetof(xTableAsset, base.linkCount)]) * k_THROWABLE_LINK_SIZE;
    // Links that do not fit behind the head leave no room at all instead of wrapping below zero.
    const u64 room = size >= k_THROWABLE_TABLE_HEAD_SIZE + links ? size - k_THROWABLE_TABLE_HEAD_SIZE - links : 0;
    // Whole rows only: if 10 are claimed and there is room for three and a half, 3 are held.
    return u32(std::min<u64>(numRows, room / k_THROWABLE_TABLE_ROW_SIZE));
}

ThrowableTableAssetRow ReadRow(const u8* p)
{
    ThrowableTableAssetRow r;
    r.model = LoadBE32(p);
    r.type = LoadBE32(p + 4);
    r.shrapnel = LoadBE32(p + 8);
    r.damage = s32(LoadBE32(p + 12));
    const u32 bits = LoadBE32(p + 16);
    // The bits are copied unchanged; an assignment would convert the integer's value to a float
    // instead.
    std::memcpy(&r.damageRadius, &bits, 4);
    return r;
}

// The splash type of that name, -1 for none.
s32 FindSplashType(const char* name)
{
    return zSplashFindType(name);
}

// Appends a property and its three keys; false (with a report) when
// either array is full.
bool Add(u32 model, u32 animCode, const zThrowableProperty& prop)
{
    xASSERTMSG(s_propCount < s_propMax, "throwPropertiesCount < throwPropertiesMaxCount");
    xASSERTMSG(s_mapCount + k_THROWABLE_KEYS_PER_MODEL <= s_mapMax, "throwModelMapCount < throwModelMapMaxCount");
    // Tested for all the keys at once and before anything is written, so a refused model leaves no
    // property without keys.
    if (s_propCount >= s_propMax || s_mapCount + k_THROWABLE_KEYS_PER_MODEL > s_mapMax)
    {
        OSReport("Throwable %s refused: the registry is full (%u of %u properties, %u of %u map entries)\n",
                 xSTAssetNameOrID(model), s_propCount, s_propMax, s_mapCount, s_mapMax);
        return false;
    }
    const u32 index = s_propCount++;
    s_props[index] = prop;
    // The plain id and the ids with both endings lead to the same property, so a lookup works with
    // whichever of the three the caller has.
    const u32 keys[k_THROWABLE_KEYS_PER_MODEL] = {model, xStrHashCat(model, ".DFF"), xStrHashCat(model, ".MINF")};
    for (u32 key : keys)
    {
        s_map[s_mapCount++] = {key, index, animCode};
    }
    // A model added after the sort makes every lookup fail until
    // zThrowableSystemFinishScenePrepare runs again.
    s_sorted = false;
    return true;
}

const ThrowableModelMap* Find(u32 model)
{
    // A binary search in an unsorted map could miss keys that are there, so the answer is null
    // until the sort; the id with all bits set is never looked up.
    if (!s_sorted || s_map == nullptr || model == 0xFFFFFFFFu)
    {
        return nullptr;
    }
    const ThrowableModelMap* begin = s_map;
    const ThrowableModelMap* end = s_map + s_mapCount;
    // Gives the first of equal keys, which after the stable sort is the one registered first.
    const ThrowableModelMap* it =
        std::lower_bound(begin, end, model, [](const ThrowableModelMap& e, u32 key) { return e.model < key; });
    return it != end && it->model == model ? it : nullptr;
}

#ifdef X_DEBUG
void DebugModeThrow()
{
}

const char* const kSizeNames[ezThrowableSize_Count] = {"Small", "Medium", "Large"};

// A size class's values changed: the scene's throwables of that class
// (the tables' rows, found by the class's carry code) take them.
void OnSizeChange(const tweak_info& ti)
{
    const StaticThrowableProperty* size = static_cast<const StaticThrowableProperty*>(ti.context);
    // Goes through the keys, not the properties, because the carry code is kept in the map. A
    // property is therefore visited once for each of its keys, and the repeated writes do no harm.
    for (u32 i = 0; size != nullptr && s_map != nullptr && i < s_mapCount; i++)
    {
        if (s_map[i].animCode != size->animCode || s_map[i].property >= s_propCount)
        {
            continue;
        }
        zThrowableProperty& p = s_props[s_map[i].property];
        if (p.collideCB != size->collideCB)
        {
            continue; // another module's registration under the same code
        }
        p.minThrowSpeed = size->minThrowSpeed;
        p.maxThrowSpeed = size->maxThrowSpeed;
        p.dropSpeed = size->dropSpeed;
        p.maxThrowTime = size->maxThrowTime;
        p.rotationRate = size->rotationRate;
    }
}
const tweak_callback kSizeCB = tweak_callback::create_change(OnSizeChange);
// Shows the value in degrees while the field stays in radians.
const tweak_callback kSizeDegreesCB = tweak_callback::create(OnSizeChange, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, tweak_rtod, tweak_dtor);

void AddTweaks()
{
    char name[96];
    for (u32 i = 0; i < ezThrowableSize_Count; i++)
    {
        StaticThrowableProperty& size = s_sizes[i];
        // Each call writes into the same buffer, so a name lasts only until the next one is made.
        auto at = [&](const char* leaf) -> const char* {
            std::snprintf(name, sizeof(name), "Throwables|%s|%s", kSizeNames[i], leaf);
            return name;
        };
        xDebugAddTweak(at("minThrowSpeed"), &size.minThrowSpeed, 0.0f, 1000.0f, &kSizeCB, &size, DTF_BUFFER);
        xDebugAddTweak(at("maxThrowSpeed"), &size.maxThrowSpeed, 0.0f, 1000.0f, &kSizeCB, &size, DTF_BUFFER);
        xDebugAddTweak(at("dropSpeed"), &size.dropSpeed, 0.0f, 1000.0f, &kSizeCB, &size, DTF_BUFFER);
        xDebugAddTweak(at("maxThrowTime"), &size.maxThrowTime, 0.0f, 100.0f, &kSizeCB, &size, DTF_BUFFER);
        xDebugAddTweak(at("rotationRate"), &size.rotationRate, -100000.0f, 100000.0f, &kSizeDegreesCB, &size,
                       DTF_BUFFER);
        xDebugAddTweak(at("splashID"), &s_sizeSplash[i], -1, 0x7FFFFFFF, nullptr, nullptr, DTF_BUFFER | DTF_READ_ONLY);
    }
}
#endif
} // namespace

// Hashes the class names on first use, with the first class standing for all three. A size out of
// range gives the small class, so the reference is usable for any argument.
const StaticThrowableProperty& zThrowableSizeClass(u32 size)
{
    if (s_sizes[0].animCode == 0)
    {
        s_sizes[ezThrowableSize_Small].animCode = xStrHash("Small");
        s_sizes[ezThrowableSize_Medium].animCode = xStrHash("Medium");
        s_sizes[ezThrowableSize_Large].animCode = xStrHash("Large");
    }
    return s_sizes[size < ezThrowableSize_Count ? size : u32(ezThrowableSize_Small)];
}

void zThrowableRegisterSchemas()
{
    xPKRSchemaRegister(k_THROWABLE_TABLE_TYPE, s_trwtSchema);
}

void zThrowableSystemStartScenePrepare()
{
    // The memory went with the previous scene.
    s_map = nullptr;
    s_mapCount = s_mapMax = 0;
    s_props = nullptr;
    s_propCount = s_propMax = 0;
    s_rows = nullptr;
    s_sorted = false;
    s_basicAdded = false;
    std::memset(s_running, 0, sizeof(s_running));
    s_slotsReady = false;
    for (s32& id : s_sizeSplash)
    {
        id = -1;
    }
#ifdef X_DEBUG
    static bool modeAdded = false;
    if (!modeAdded)
    {
        // The mode is added once for the whole run; after a failure, a negative result, the next
        // scene tries again.
        modeAdded = xDebugModeAdd("DM_THROW", DebugModeThrow) >= 0;
    }
#endif
}

namespace
{
const void* SceneTable(s32 index, u32* size)
{
    return xSTFindAssetByType(k_THROWABLE_TABLE_TYPE, index, size);
}
} // namespace

void zThrowableSystemAddBasicTypes()
{
    zThrowableSystemAddBasicTypesFrom(xSTAssetCountByType(k_THROWABLE_TABLE_TYPE), SceneTable);
}

// Makes two passes over the tables, one to count the rows and one to read them, so tableAt has to
// return the same data for an index both times. Everything is allocated in between at its final
// size.
void zThrowableSystemAddBasicTypesFrom(s32 tables, const void* (*tableAt)(s32 index, u32* size))
{
    xASSERTMSG(!s_basicAdded, "AddBasicTypes must be called after scene prepare");
    if (s_basicAdded)
    {
        return;
    }
    s_basicAdded = true;
    for (u32 i = 0; i < ezThrowableSize_Count; i++)
    {
        // Has to come before the rows are read, because their properties copy these ids.
        s_sizeSplash[i] = FindSplashType(zThrowableSizeClass(i).splashName);
    }

    u64 rows = 0;
    for (s32 i = 0; i < tables; i++)
    {
        u32 size = 0;
        const u8* data = static_cast<const u8*>(tableAt(i, &size));
        if (data == nullptr || size < k_THROWABLE_TABLE_HEAD_SIZE)
        {
            continue;
        }
        u32 version, numRows;
        std::memcpy(&version, data + offsetof(xTableAsset, version), 4);
        std::memcpy(&numRows, data + offsetof(xTableAsset, numRows), 4);
        // A wrong version is only reported; the table's rows are still counted and read.
        if (version != k_THROWABLE_TABLE_VERSION)
        {
            OSReport("%s %s - Wrong version: %d (expected %d).  Get latest and repack.\n", "Throwable Table",
                     AssetLabel(data), int(version), int(k_THROWABLE_TABLE_VERSION));
        }
        const u64 expected = k_THROWABLE_TABLE_HEAD_SIZE + u64(k_THROWABLE_TABLE_ROW_SIZE) * numRows +
                             u64(k_THROWABLE_LINK_SIZE) * data[offsetof(xTableAsset, base.linkCount)];
        // A wrong size is reported as well, while HeldRows keeps the reading within the bytes that
        // are there.
        if (expected != size)
        {
            OSReport("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.\n", "Throwable Table",
                     AssetLabel(data), int(size), int(expected));
        }
        rows += HeldRows(data, size);
    }

    if (rows > k_THROWABLE_MAX_ROWS)
    {
        OSReport("Throwable Tables: %llu rows in all; only the first %u are read\n", (unsigned long long)rows,
                 k_THROWABLE_MAX_ROWS);
        rows = k_THROWABLE_MAX_ROWS;
    }
    // Every property has its three keys, so the map holds three times the
    // properties (a registration never finds the map full before the
    // property array).
    s_propMax = k_THROWABLE_BASE_PROPERTIES + u32(rows);
    s_mapMax = k_THROWABLE_KEYS_PER_MODEL * s_propMax;
    s_map = static_cast<ThrowableModelMap*>(Alloc(u32(s_mapMax * sizeof(ThrowableModelMap))));
    s_props = static_cast<zThrowableProperty*>(Alloc(u32(s_propMax * sizeof(zThrowableProperty))));
    s_rows = static_cast<ThrowableTableAssetRow*>(Alloc(u32(rows * sizeof(ThrowableTableAssetRow))));
    // A null s_rows is a failure only if there were rows to store.
    if (s_map == nullptr || s_props == nullptr || (rows != 0 && s_rows == nullptr))
    {
        OSReport("Throwable registry: no room for %u properties\n", s_propMax);
        // All three are dropped even if one allocation succeeded: with s_map null, Register
        // refuses, finishing returns early and Find gives null.
        s_map = nullptr;
        s_props = nullptr;
        s_rows = nullptr;
        s_propMax = s_mapMax = 0;
        return;
    }
    std::memset(s_props, 0, s_propMax * sizeof(zThrowableProperty));

    u32 row = 0;
    for (s32 i = 0; i < tables; i++)
    {
        u32 size = 0;
        const u8* data = static_cast<const u8*>(tableAt(i, &size));
        const u32 held = HeldRows(data, size);
        // row counts through all tables and r within one; the second test stops at the limit set
        // above, even in the middle of a table.
        for (u32 r = 0; r < held && row < rows; r++, row++)
        {
            ThrowableTableAssetRow& native = s_rows[row];
            native = ReadRow(data + k_THROWABLE_TABLE_HEAD_SIZE + k_THROWABLE_TABLE_ROW_SIZE * r);
            if (native.type >= ezThrowableSize_Count)
            {
                OSReport("Throwable Table %s row %u: size class %u is none of 0 to 2; small is used\n",
                         AssetLabel(data), r, native.type);
            }
            // Inside this loop, size now names the class and hides the table's byte count.
            const StaticThrowableProperty& size = zThrowableSizeClass(native.type);
            zThrowableProperty prop = {};
            prop.minThrowSpeed = size.minThrowSpeed;
            prop.maxThrowSpeed = size.maxThrowSpeed;
            prop.dropSpeed = size.dropSpeed;
            prop.maxThrowTime = size.maxThrowTime;
            prop.rotationRate = size.rotationRate;
            prop.collideCB = size.collideCB;
            // The callbacks get the row itself, which still holds the type as the asset gave it,
            // even if out of range.
            prop.collideCBData = &native;
            prop.destroyCB = size.destroyCB;
            prop.destroyCBData = &native;
            prop.flags = size.flags;
            // The same fallback as in zThrowableSizeClass, so splash and speeds come from one
            // class.
            prop.splashID = s_sizeSplash[native.type < ezThrowableSize_Count ? native.type : 0u];
            prop.shrapnel =
                native.shrapnel != 0 ? static_cast<zShrapnelAsset*>(xSTFindAsset(native.shrapnel)) : nullptr;
            // The result can be ignored: nothing can be registered before the arrays exist, and
            // they have room for all the rows.
            Add(native.model, size.animCode, prop);
        }
    }
}

bool zThrowableSystemModelAddedBeforeSort(u32 model)
{
    xASSERTMSG(!s_sorted, "Only call this when the model map is unsorted. If it's sorted, then you have a fastest "
                          "alternative \"zThrowableSystemModelAdded\"");
    // A plain walk through all keys, since Find needs the sorted map.
    for (u32 i = 0; s_map != nullptr && i < s_mapCount; i++)
    {
        if (s_map[i].model == model)
        {
            return true;
        }
    }
    return false;
}

bool zThrowableSystemRegister(u32 model, u32 animCode, f32 minThrowSpeed, f32 maxThrowSpeed, f32 dropSpeed,
                              f32 maxThrowTime, f32 rotationRate, zThrowableCollideCB collideCB, void* collideCBData,
                              zThrowableDestroyCB destroyCB, void* destroyCBData, zShrapnelAsset* shrapnel,
                              const char* splashName, u32 flags, const xVec3* preferOffset, const xVec3* preferUp)
{
    // Refuses calls made before the basic types were added or after their allocation failed.
    if (s_map == nullptr)
    {
        return false;
    }
    zThrowableProperty prop = {};
    prop.minThrowSpeed = minThrowSpeed;
    prop.maxThrowSpeed = maxThrowSpeed;
    prop.dropSpeed = dropSpeed;
    prop.maxThrowTime = maxThrowTime;
    prop.rotationRate = rotationRate;
    prop.collideCB = collideCB;
    // Only the pointer is kept, here and for destroyCBData, so the data has to live as long as the
    // registry.
    prop.collideCBData = collideCBData;
    prop.destroyCB = destroyCB;
    prop.destroyCBData = destroyCBData;
    prop.shrapnel = shrapnel;
    prop.splashID = splashName != nullptr ? FindSplashType(splashName) : -1;
    prop.flags = flags;
    // The vectors are copied, so the caller's may go after the call; null stands for no offset
    // and, below, for straight up.
    prop.preferOffset = preferOffset != nullptr ? *preferOffset : xVec3{0.0f, 0.0f, 0.0f};
    prop.preferUp = preferUp != nullptr ? *preferUp : xVec3{0.0f, 1.0f, 0.0f};
    return Add(model, animCode, prop);
}

void zThrowableSystemFinishScenePrepare()
{
    if (s_map == nullptr)
    {
        return;
    }
    // Equal keys keep their registration order: the first one is found.
    std::stable_sort(s_map, s_map + s_mapCount,
                     [](const ThrowableModelMap& a, const ThrowableModelMap& b) { return a.model < b.model; });
    s_sorted = true;

    const zScene* s = globals.sceneCur;
    for (s32 i = 0; s != nullptr && s->base != nullptr && i < s->num_base; i++)
    {
        // An object refused at creation leaves its entry empty.
        xBase* b = s->base[i];
        if (b == nullptr || !(b->baseFlags & k_XBASE_IS_ENTITY))
        {
            continue;
        }
        if (b->baseType != eBaseTypeStatic && b->baseType != eBaseTypeBoulder && b->baseType != eBaseTypePlatform)
        {
            continue;
        }
        xEnt* ent = static_cast<xEnt*>(b);
        // Needs the sort above, as Find gives null before it.
        if (ent->asset != nullptr && Find(ent->asset->modelInfoID) != nullptr)
        {
            ent->moreFlags |= XENT_MORE_FLAGS_MOVES;
            // The asset is marked along with the entity, so code that reads the flag from the
            // asset sees it too.
            ent->asset->moreFlags |= u8(XENT_MORE_FLAGS_MOVES);
        }
    }

    // Slots open empty, and only after the registry is ready.
    std::memset(s_running, 0, sizeof(s_running));
    s_slotsReady = true;
#ifdef X_DEBUG
    AddTweaks();
#endif
}

s32 zThrowableSizeSplashType(u32 size)
{
    return size < ezThrowableSize_Count ? s_sizeSplash[size] : -1;
}

void zThrowableSystemReset()
{
    if (s_slotsReady)
    {
        // Forgets the running throws but keeps the registry, so a reset needs no new preparation.
        std::memset(s_running, 0, sizeof(s_running));
    }
}

void zThrowableSystemUpdate(f32)
{
    if (!s_slotsReady)
    {
        return;
    }
    for (RunningThrow& r : s_running)
    {
        if (r.ent == nullptr)
        {
            continue;
        }
        // The update only visits the slots: a taken slot is kept as it
        // is.
    }
}

s32 zThrowableSystemFindRunningThrow(const xEnt* ent)
{
    // Null has to be refused here, since an empty slot holds null too and would be taken for a
    // match.
    if (!s_slotsReady || ent == nullptr)
    {
        return -1;
    }
    for (s32 i = 0; i < k_THROWABLE_RUNNING_MAX; i++)
    {
        if (s_running[i].ent == ent)
        {
            return i;
        }
    }
    return -1;
}

// The pointer leads into scene memory and must not be kept past the next StartScenePrepare. When
// the model is not found, animCode is left untouched.
const zThrowableProperty* zThrowableSystemFindProperty(u32 model, u32* animCode)
{
    const ThrowableModelMap* e = Find(model);
    if (e == nullptr || e->property >= s_propCount)
    {
        return nullptr;
    }
    if (animCode != nullptr)
    {
        *animCode = e->animCode;
    }
    return &s_props[e->property];
}

bool zThrowableSystemModelAdded(u32 model)
{
    return zThrowableSystemFindProperty(model) != nullptr;
}

zThrowableSystemState zThrowableSystemGetState()
{
    // The values follow the order of the struct's members, so a change there has to be made here
    // too.
    return {s_propCount, s_propMax, s_mapCount, s_mapMax, s_sorted, s_slotsReady};
}

const RunningThrow* zThrowableSystemRunningThrows()
{
    // The array has k_THROWABLE_RUNNING_MAX slots; one with a null ent is free.
    return s_running;
}

// The size classes' collide callbacks have equal bodies but have to stay separate functions:
// OnSizeChange compares their addresses to tell a class's own rows from other registrations under
// the same code.
u32 zThrowableSystemSmallCollideCB(f32*, xEnt*, xEnt*, const xVec3*, const xVec3*, f32, f32, void*)
{
    return 0;
}

u32 zThrowableSystemMediumCollideCB(f32*, xEnt*, xEnt*, const xVec3*, const xVec3*, f32, f32, void*)
{
    return 0;
}

u32 zThrowableSystemLargeCollideCB(f32*, xEnt*, xEnt*, const xVec3*, const xVec3*, f32, f32, void*)
{
    return 0;
}

u32 zThrowableSystemDefaultDestroyCB(xEnt*, void*, u32)
{
    return 0;
}
