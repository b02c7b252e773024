/*
 * Builds the pick lists that development builds offer for the scene's textures, entities, models,
 * base types and asset types, and a map from raster to texture id. add_scene_tweaks rebuilds them
 * in file-scope arrays: assets are counted, room is taken from the tweak pool, labels are
 * collected and sorted behind a leading none entry, and ids are derived from the sorted labels or
 * sorted along with them, so a label and its id share an index. The raster map is filled from the
 * texture ids and must come after them. The getters hand out the arrays themselves with their
 * entry count. A pick list that gets no memory falls back to a single none entry.
 */
#include "zSceneTweaks.h"

#ifdef X_DEBUG

#include "RpClump.h"
#include "RwTexture.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDynAsset.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xScene.h"
#include "xString.h"
#include "xstransvc.h"
#include "xutil.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zScene.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr u32 kRWTX = xFourCC("RWTX");
constexpr u32 kMODL = xFourCC("MODL");
constexpr u32 kDYNA = xFourCC("DYNA");
// Written twice at the start of a label that holds an id instead of a name. It lets the id pass
// read the number back rather than hash the text.
constexpr unsigned char kMarker = 0xAD;
// Room for the type codes that create_asset_type_map requests; the count it gets back is clamped
// to this.
constexpr int kMaxAssetTypes = 256;

// Shared one-entry list for a type without assets or a failed allocation. Many lists can point
// here at once, so code that fills a list must first give it an array of its own.
const char* none_label[1] = {"<None>"};
u32 none_id[1] = {0};

// Texture list.
const char** all_texture_labels = nullptr;
// Parallel to the labels: index i of both arrays is the same texture, and index 0 is the none
// entry. The counts include that entry.
u32* all_texture_ids = nullptr;
int all_texture_count = 0;
// Entity list.
const char** all_entity_labels = nullptr;
u32* all_entity_ids = nullptr;
int all_entity_count = 0;
// Model list.
const char** all_models_labels = nullptr;
u32* all_models_ids = nullptr;
// Third parallel array, used by the enable, disable and toggle actions. It is null when the model
// list could not be allocated.
RpAtomic** all_models_pointers = nullptr;
int all_models_count = 0;
// Per base type lists.
const char** asset_map_labels[eBaseTypeCount];
u32* asset_map_ids[eBaseTypeCount];
// Entry count per base type, with the none entry included; 1 means that the type has nothing to
// pick.
int asset_map_size[eBaseTypeCount];
// Asset type lists.
asset_type_tweak_map* asset_type_maps = nullptr;
// Sorted by type and then dynamic type, which the binary search in zSceneGetAssetTweakMap depends
// on.
int asset_type_maps_size = 0;
// Raster map.
raster_pair* raster_map = nullptr;
// Sorted by raster address for the binary search in zSceneGetTextureIDFromRaster.
int raster_map_size = 0;

unsigned last_scene_id = 0;
bool dummy_bool = true;

void* pool(size_t bytes)
{
    // A request for zero bytes becomes one byte. The result can be null, so callers have to check
    // it.
    return xDebugTweak_StaticAlloc((u32)(bytes ? bytes : 1));
}

char* pool_copy(const char* text)
{
    // Null text is copied as an empty string; a null result means that the pool had no room.
    const size_t n = std::strlen(text ? text : "");
    char* out = static_cast<char*>(pool(n + 1));
    if (out)
    {
        std::memcpy(out, text ? text : "", n + 1);
    }
    return out;
}

// The unnamed-asset form: two marker bytes and the id in hexadecimal.
void write_marker(char* out, size_t size, u32 id)
{
    // Ten characters and a terminator: id 0x1F gives the two marker bytes and 0000001F. The marker
    // is as long as "0x", so marker_or_hash can later replace it in place.
    std::snprintf(out, size, "%c%c%08X", (char)kMarker, (char)kMarker, id);
}

// The asset's name, or "ID:0x" and its id when it has none.
const char* name_or_id(u32 aid)
{
    const char* name = xSTAssetNameOrID(aid);
    if (!name || !name[0])
    {
        // One buffer serves all calls and the next unnamed asset overwrites it, so the text has to
        // be copied before the function is called again.
        static char buf[32];
        std::snprintf(buf, sizeof(buf), "ID:0x%x", aid);
        return buf;
    }
    return name;
}

bool is_marker(const char* text)
{
    // The casts matter where char is signed: the byte would read as negative and not equal the
    // marker. An empty string fails the first test, so its second byte is not read.
    return (unsigned char)text[0] == kMarker && (unsigned char)text[1] == kMarker;
}

u32 hex8(const char* text)
{
    // Takes exactly eight characters, so text that follows the id in a longer label cannot become
    // part of the number. The caller guarantees that eight can be read.
    char digits[9];
    std::memcpy(digits, text, 8);
    digits[8] = '\0';
    return (u32)std::strtoul(digits, nullptr, 16);
}

bool all_hex(const char* text)
{
    // An empty string is refused, so a bare "0x" or "ID:0x" prefix does not count as an id.
    if (*text == '\0')
    {
        return false;
    }
    for (; *text; text++)
    {
        const char c = *text;
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
        {
            return false;
        }
    }
    return true;
}

// The id that a marker-or-name text names; the marker becomes "0x".
u32 marker_or_hash(char* text, size_t size)
{
    if (is_marker(text))
    {
        // Changes the label itself, so the menu shows a readable number. This has to wait until
        // the id pass: afterwards is_marker no longer recognises the text.
        text[0] = '0';
        text[1] = 'x';
        return hex8(text + 2);
    }
    return xStrHash(text, size);
}

void sort_labels(const char** labels, int count)
{
    if (count > 1)
    {
        // icompare_strings takes pointers to the elements, as qsort comparators do, hence the
        // addresses of the two parameters.
        std::sort(labels, labels + count, [](const char* a, const char* b) { return icompare_strings(&a, &b) < 0; });
    }
}

void sort_labels_istr(const char** labels, int count)
{
    if (count > 1)
    {
        // The elements are the string pointers themselves, so the string sits at offset 0 of each.
        quicksort_istr(labels, (u32)count, sizeof(const char*), 0);
    }
}

// The texture information lines and model switches point into scene
// memory; removed when the scene ends.
void remove_scene_entries()
{
    xDebugRemoveTweak("Assets|Textures");
    xDebugRemoveTweak("Assets|Texture Settings");
    xDebugRemoveTweak("Debugging Options|Performance|Render Individual Models");
}

// ---------------------------------------------------------------------------
// Texture list

void add_texture_tweaks()
{
    const int textures = xSTAssetCountByType(kRWTX);
    // One entry more than there are textures, for the none entry; a negative count is treated as
    // zero.
    const int count = (textures > 0 ? textures : 0) + 1;
    // 128 bytes per label is the upper bound. The strings are packed one behind the other, so the
    // ids must be read through the label pointers and not by a fixed stride.
    char* text = static_cast<char*>(pool((size_t)128 * count));
    all_texture_labels = static_cast<const char**>(pool(sizeof(const char*) * count));
    all_texture_ids = static_cast<u32*>(pool(sizeof(u32) * count));
    char* info = static_cast<char*>(pool((size_t)128 * count));
    if (!text || !all_texture_labels || !all_texture_ids || !info)
    {
        all_texture_labels = none_label;
        all_texture_ids = none_id;
        all_texture_count = 1;
        return;
    }
    all_texture_labels[0] = "<None>";
    all_texture_ids[0] = 0;

    int stored = 0;
    char* label = text;
    char* line = info;
    for (int i = 0; i < textures; i++)
    {
        PKRAssetTOCInfo ai{};
        if (!xSTGetAssetInfoByType(kRWTX, i, &ai) || ai.aid == 0)
        {
            continue;
        }
        // A null name and an empty name both lead to the marker form.
        const char* name = (ai.assetname && ai.assetname[0]) ? ai.assetname : nullptr;
        if (name)
        {
            std::snprintf(label, 128, "%s", name);
        }
        else
        {
            write_marker(label, 128, ai.aid);
        }
        RwTexture* texture = static_cast<RwTexture*>(ai.mempos);
        // A texture without a loaded raster gets no information line, since there is no size to
        // print, but it still appears in the pick list.
        if (texture && texture->raster)
        {
            RwRaster* r = texture->raster;
            std::snprintf(line, 128,
                          "{f=2}{w*.5}{h*.5}%3dx%3dx%2d\t{c=ffffffff}{tex:0x%08X;scale=screen_height;dst=0,.01,.15,"
                          ".15;off=.15,.16}",
                          (int)RwRasterGetWidth(r), (int)RwRasterGetHeight(r), (int)RwRasterGetDepth(r), ai.aid);
            char entry[256];
            // The label is still the bare name or marker here. The menu paths are made from it
            // before the wrap prefix and the texture markup are added below.
            std::snprintf(entry, sizeof(entry), "Assets|Textures|%s\x02", label);
            xDebugAddTweak(entry, line, nullptr, nullptr, DTF_BUFFER);
            std::snprintf(entry, sizeof(entry), "Assets|Texture Settings|%s\x02", label);
            xDebugAddTweak(entry, line, nullptr, nullptr, DTF_BUFFER);
            line += std::strlen(line) + 1;
        }
        // A named label is written again with the prefix in front; a marker label keeps its marker
        // at the very start, where is_marker looks for it.
        if (name)
        {
            std::snprintf(label, 128, "{wrap=char}%s", name);
        }
        // Appends behind the text already there. The remaining size is passed on, so a long name
        // shortens the markup instead of running past 128 bytes.
        const size_t used = std::strlen(label);
        std::snprintf(label + used, 128 - used,
                      "\n{c=ffffffff}{tex:0x%08X;scale=screen_height;dst=0,0,.2,.2;off=.2,.2}", ai.aid);
        all_texture_labels[1 + stored++] = label;
        label += std::strlen(label) + 1;
    }

    // Sorting starts at entry 1 to keep the none entry first. The ids are worked out afterwards
    // from the labels in their new order; filling them in earlier would pair labels with the wrong
    // ids.
    sort_labels(all_texture_labels + 1, stored);
    for (int i = 1; i <= stored; i++)
    {
        char* l = const_cast<char*>(all_texture_labels[i]);
        const char* nl = std::strchr(l, '\n');
        if (is_marker(l))
        {
            all_texture_ids[i] = marker_or_hash(l, 10);
        }
        else
        {
            // Only the name between prefix and line break is hashed: "{wrap=char}rock" followed by
            // a line break and markup gives the hash of "rock".
            const char* start = l + std::strlen("{wrap=char}");
            all_texture_ids[i] = xStrHash(start, nl ? (size_t)(nl - start) : std::strlen(start));
        }
    }
    all_texture_count = stored + 1;
}

// ---------------------------------------------------------------------------
// Entity list

const dynamic_type_data* dynamic_row_of(u32 typeHash)
{
    // An asset holds the hash of its type's name, so each row's name is hashed and compared. The
    // first match wins, and null means that no row describes the type.
    for (const dynamic_type_data& d : dynamic_types)
    {
        if (d.name && xStrHash(d.name) == typeHash)
        {
            return &d;
        }
    }
    return nullptr;
}

// The dynamic type of a 'DYNA' asset, 0 when the asset is too short.
u32 dynamic_type_of(s32 index)
{
    u32 size = 0;
    // The size is checked before the type is read, so a truncated asset is not read past its end.
    // A missing asset gives 0 as well.
    const xDynAsset* a = static_cast<const xDynAsset*>(xSTFindAssetByType(kDYNA, index, &size));
    return (a && size >= sizeof(xDynAsset)) ? a->type : 0;
}

// Writes a two-line label into a 64-byte slot: the kind in colour markup, then the asset's name or
// marker. The line break is what add_entity_tweaks searches for to find the part that gives the
// id.
void entity_label(char* out, const char* kind, const PKRAssetTOCInfo& ai)
{
    const int n = std::snprintf(out, 64, "{c*ffaaaaaa}%s{~:c}\n", kind ? kind : "");
    // snprintf returns the length the text would have had, which can exceed the buffer. In that
    // case the real length is measured, so that 64 - used stays at least 1.
    const size_t used = (n > 0 && n < 64) ? (size_t)n : std::strlen(out);
    if (ai.assetname && ai.assetname[0])
    {
        std::snprintf(out + used, 64 - used, "%s", ai.assetname);
    }
    else if (64 - used > 10)
    {
        write_marker(out + used, 64 - used, ai.aid);
    }
}

void add_entity_tweaks()
{
    // Starts at 1 for the none entry. The sum is an upper bound, since assets without information
    // or with id 0 are counted here and skipped later.
    int count = 1;
    for (const zSceneObjectInstanceDesc* row = sInitTable; row->name; row++)
    {
        if (row->assetType && xEntValidType((unsigned char)row->baseType))
        {
            count += xSTAssetCountByType(row->assetType);
        }
    }
    u32 counts[k_ZSCENE_DYNAMIC_TYPE_ROWS];
    // Dynamic assets share one asset type, so they are counted per row of the dynamic type table
    // and added for the rows that are entities.
    count_dynamic_type_rows(counts);
    for (u32 r = 0; r < k_ZSCENE_DYNAMIC_TYPE_ROWS; r++)
    {
        if (dynamic_types[r].is_ent)
        {
            count += (int)counts[r];
        }
    }
    char* text = static_cast<char*>(pool((size_t)64 * count));
    all_entity_labels = static_cast<const char**>(pool(sizeof(const char*) * count));
    all_entity_ids = static_cast<u32*>(pool(sizeof(u32) * count));
    if (!text || !all_entity_labels || !all_entity_ids)
    {
        all_entity_labels = none_label;
        all_entity_ids = none_id;
        all_entity_count = 1;
        return;
    }
    all_entity_labels[0] = "<None>";
    all_entity_ids[0] = 0;
    int stored = 0;
    char* label = text;
    auto add = [&](const char* kind, const PKRAssetTOCInfo& ai) {
        // Keeps the fill inside the arrays even if it finds more assets than were counted: with
        // count 5, four entities are stored and a fifth is dropped.
        if (1 + stored >= count)
        {
            return;
        }
        entity_label(label, kind, ai);
        all_entity_labels[1 + stored++] = label;
        // Fixed slots of 64 bytes, the same size that entity_label assumes for its output.
        label += 64;
    };
    for (const zSceneObjectInstanceDesc* row = sInitTable; row->name; row++)
    {
        if (!row->assetType || !xEntValidType((unsigned char)row->baseType))
        {
            continue;
        }
        const int n = xSTAssetCountByType(row->assetType);
        for (int i = 0; i < n; i++)
        {
            PKRAssetTOCInfo ai{};
            if (xSTGetAssetInfoByType(row->assetType, i, &ai) && ai.aid != 0)
            {
                add(row->name, ai);
            }
        }
    }
    const int dynas = xSTAssetCountByType(kDYNA);
    for (int i = 0; i < dynas; i++)
    {
        const dynamic_type_data* d = dynamic_row_of(dynamic_type_of(i));
        PKRAssetTOCInfo ai{};
        // The same is_ent condition as in the count above; the two have to stay in step for the
        // arrays to be large enough.
        if (d && d->is_ent && xSTGetAssetInfoByType(kDYNA, i, &ai) && ai.aid != 0)
        {
            add(d->name, ai);
        }
    }
    // Labels begin with the kind, so this groups the entities by kind and orders them by name
    // within it.
    sort_labels(all_entity_labels + 1, stored);
    for (int i = 1; i <= stored; i++)
    {
        char* nl = std::strchr(const_cast<char*>(all_entity_labels[i]), '\n');
        // Skips the kind line, so that the id comes from the asset's own name or marker.
        char* after = nl ? nl + 1 : const_cast<char*>(all_entity_labels[i]);
        all_entity_ids[i] = marker_or_hash(after, std::strlen(after));
    }
    all_entity_count = stored + 1;
}

// ---------------------------------------------------------------------------
// Model list

// The model switches show and change an atomic's render flag; the entry's
// own bool is never used.
void model_to_tweak(const tweak_info& ti, void* value)
{
    // The context is the atomic given at registration; for a null one the switch shows off.
    RpAtomic* atomic = static_cast<RpAtomic*>(ti.context);
    *static_cast<u8*>(value) = (atomic && (RpAtomicGetFlags(atomic) & rpATOMICRENDER)) ? 1 : 0;
}

void tweak_to_model(const tweak_info& ti, void* value)
{
    RpAtomic* atomic = static_cast<RpAtomic*>(ti.context);
    if (!atomic)
    {
        return;
    }
    const u32 flags = RpAtomicGetFlags(atomic);
    // Only the render bit changes; the atomic's other flags are written back as they were read.
    RpAtomicSetFlags(atomic, (*static_cast<const u8*>(value)) ? (flags | rpATOMICRENDER) : (flags & ~rpATOMICRENDER));
}

const tweak_callback model_visibility_cb = tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                  nullptr, nullptr, model_to_tweak, tweak_to_model);

enum class AllModels
{
    Disable,
    Enable,
    Toggle
};

void for_all_models(AllModels what)
{
    // Starts at 1 because entry 0 is the none entry and has no atomic. Without a pointer array the
    // loop does not run.
    for (int i = 1; all_models_pointers && i < all_models_count; i++)
    {
        RpAtomic* a = all_models_pointers[i];
        if (!a)
        {
            continue;
        }
        const u32 flags = RpAtomicGetFlags(a);
        u32 next = flags;
        switch (what)
        {
        case AllModels::Disable:
            next = flags & ~rpATOMICRENDER;
            break;
        case AllModels::Enable:
            next = flags | rpATOMICRENDER;
            break;
        case AllModels::Toggle:
            // Flips each model by itself, so a mixed set is inverted rather than brought to one
            // state.
            next = flags ^ rpATOMICRENDER;
            break;
        }
        RpAtomicSetFlags(a, next);
    }
}

void disable_all(const tweak_info&)
{
    for_all_models(AllModels::Disable);
}
void enable_all(const tweak_info&)
{
    for_all_models(AllModels::Enable);
}
void toggle_all(const tweak_info&)
{
    for_all_models(AllModels::Toggle);
}

const tweak_callback disable_all_cb = tweak_callback::create_change(disable_all);
const tweak_callback enable_all_cb = tweak_callback::create_change(enable_all);
const tweak_callback toggle_all_cb = tweak_callback::create_change(toggle_all);

void prepare_model_list()
{
    xDebugRemoveTweak("Debugging Options|Performance|Model Poly Counts");
    xDebugRemoveTweak("Debugging Options|Performance|Model Counts");

    const int models = xSTAssetCountByType(kMODL);
    const int n = models > 0 ? models : 0;
    // Room for one entry more than there are models. The scratch records need no such entry, as
    // they hold models only.
    all_models_labels = static_cast<const char**>(pool(sizeof(const char*) * (n + 1)));
    all_models_ids = static_cast<u32*>(pool(sizeof(u32) * (n + 1)));
    all_models_pointers = static_cast<RpAtomic**>(pool(sizeof(RpAtomic*) * (n + 1)));
    ModelTweakInit* scratch = static_cast<ModelTweakInit*>(pool(sizeof(ModelTweakInit) * (n ? n : 1)));
    if (!all_models_labels || !all_models_ids || !all_models_pointers || !scratch)
    {
        all_models_labels = none_label;
        all_models_ids = none_id;
        // With a null pointer array for_all_models does nothing, which suits a list that has no
        // models in it.
        all_models_pointers = nullptr;
        all_models_count = 1;
        return;
    }
    all_models_labels[0] = "None";
    all_models_ids[0] = 0;
    all_models_pointers[0] = nullptr;

    int stored = 0;
    for (int i = 0; i < n; i++)
    {
        PKRAssetTOCInfo ai{};
        if (!xSTGetAssetInfoByType(kMODL, i, &ai) || ai.aid == 0)
        {
            continue;
        }
        // The scene's name for the id comes first; the asset service is asked only when that is
        // null or empty.
        const char* name = xSceneID2Name(globals.sceneCur, ai.aid);
        if (!name || !name[0])
        {
            name = name_or_id(ai.aid);
        }
        ModelTweakInit& m = scratch[stored++];
        // Copied at once, since name_or_id may have returned its shared buffer, which the next
        // unnamed model would overwrite.
        m.label = pool_copy(name);
        m.id = ai.aid;
        m.pointer = static_cast<RpAtomic*>(xSTFindAssetByType(kMODL, i));
        char entry[256];
        std::snprintf(entry, sizeof(entry), "Debugging Options|Performance|Render Individual Models|%s",
                      m.label ? m.label : "");
        xDebugAddTweak(entry, &dummy_bool, &model_visibility_cb, m.pointer, DTF_BUFFER | DTF_NO_LOAD);
        // After a failed copy the label becomes an empty string, so the sort below has a string to
        // compare.
        if (!m.label)
        {
            m.label = "";
        }
    }
    // The literal is split after the escape on purpose: a hexadecimal escape takes in the hex
    // digits that follow, so "\x01Disable" would begin with \x01D.
    xDebugAddTweak("Debugging Options|Performance|Render Individual Models|\x01"
                   "Disable All",
                   "Go!", &disable_all_cb, nullptr, DTF_NO_LOAD);
    xDebugAddTweak("Debugging Options|Performance|Render Individual Models|\x01"
                   "Enable All",
                   "Go!", &enable_all_cb, nullptr, DTF_NO_LOAD);
    xDebugAddTweak("Debugging Options|Performance|Render Individual Models|\x01"
                   "Toggle All",
                   "Go!", &toggle_all_cb, nullptr, DTF_NO_LOAD);

    if (stored > 1)
    {
        // Whole records are sorted by their label, which keeps name, id and atomic together. Only
        // then are they spread over the three parallel arrays, one place further on because of the
        // none entry.
        quicksort_istr(scratch, (u32)stored, sizeof(ModelTweakInit), offsetof(ModelTweakInit, label));
    }
    for (int i = 0; i < stored; i++)
    {
        all_models_labels[1 + i] = scratch[i].label;
        all_models_ids[1 + i] = scratch[i].id;
        all_models_pointers[1 + i] = scratch[i].pointer;
    }
    all_models_count = stored + 1;
}

// ---------------------------------------------------------------------------
// Per base type lists

void make_ids(const char** labels, u32*& ids, int size)
{
    // Sets the caller's pointer through the reference, to null when there is no room, so the
    // caller must check it and fall back. The labels have to be in their final order, as ids[i] is
    // derived from labels[i].
    ids = static_cast<u32*>(pool(sizeof(u32) * (size_t)(size > 0 ? size : 1)));
    if (!ids)
    {
        return;
    }
    for (int i = 1; i < size; i++)
    {
        ids[i] = zscenetweaks_internal::LabelID(labels[i]);
    }
    labels[0] = "<None>";
    ids[0] = 0;
}

void create_widget_maps()
{
    // Gives each base type a valid one-entry list first, so the types passed over below need no
    // further handling.
    for (int t = 0; t < eBaseTypeCount; t++)
    {
        asset_map_labels[t] = none_label;
        asset_map_ids[t] = none_id;
        asset_map_size[t] = 1;
    }
    for (const zSceneObjectInstanceDesc* row = sInitTable; row->name; row++)
    {
        // The base type is used as an array index further down, so rows outside the range are
        // dropped here.
        if (row->baseType < 0 || row->baseType >= eBaseTypeCount || !row->assetType)
        {
            continue;
        }
        const int n = xSTAssetCountByType(row->assetType);
        if (n <= 0)
        {
            continue;
        }
        const char** labels = static_cast<const char**>(pool(sizeof(const char*) * (size_t)(n + 1)));
        if (!labels)
        {
            continue;
        }
        // Counts the none entry, so the first asset goes to index 1. Assets without information
        // leave no gap, and the size can end up below n + 1.
        int size = 1;
        for (int i = 0; i < n; i++)
        {
            PKRAssetTOCInfo ai{};
            if (xSTGetAssetInfoByType(row->assetType, i, &ai) && ai.aid != 0)
            {
                labels[size++] = pool_copy(name_or_id(ai.aid));
            }
        }
        labels[0] = "<None>";
        asset_map_labels[row->baseType] = labels;
        // A placeholder until the labels are sorted; make_ids replaces it in the last loop.
        asset_map_ids[row->baseType] = none_id;
        asset_map_size[row->baseType] = size;
    }
    // Dynamic kinds: room for every asset their base type will get.
    int room[eBaseTypeCount] = {};
    u32 counts[k_ZSCENE_DYNAMIC_TYPE_ROWS];
    count_dynamic_type_rows(counts);
    for (u32 r = 0; r < k_ZSCENE_DYNAMIC_TYPE_ROWS; r++)
    {
        const dynamic_type_data& d = dynamic_types[r];
        if (d.name && d.type >= 0 && d.type < eBaseTypeCount)
        {
            // Several dynamic types can share a base type, so their counts are added: rows with 3
            // and 2 assets give room 5 and an array of 6 entries.
            room[d.type] += (int)counts[r];
        }
    }
    for (int t = 0; t < eBaseTypeCount; t++)
    {
        if (room[t] > 0)
        {
            const char** labels = static_cast<const char**>(pool(sizeof(const char*) * (size_t)(room[t] + 1)));
            if (labels)
            {
                labels[0] = "<None>";
                asset_map_labels[t] = labels;
                asset_map_ids[t] = none_id;
                asset_map_size[t] = 1;
            }
            else
            {
                // With no room the fill loop below skips this type, since a list's size is at
                // least 1. Otherwise it could write into the shared none list.
                room[t] = 0;
            }
        }
    }
    const int dynas = xSTAssetCountByType(kDYNA);
    for (int i = 0; i < dynas; i++)
    {
        const dynamic_type_data* d = dynamic_row_of(dynamic_type_of(i));
        PKRAssetTOCInfo ai{};
        if (!d || d->type < 0 || d->type >= eBaseTypeCount || !xSTGetAssetInfoByType(kDYNA, i, &ai) || ai.aid == 0)
        {
            continue;
        }
        const int t = d->type;
        // The size includes the none entry: with room 5 the last label is taken at size 5, goes to
        // index 5 and fills the array of 6.
        if (asset_map_size[t] <= room[t])
        {
            asset_map_labels[t][asset_map_size[t]++] = pool_copy(name_or_id(ai.aid));
        }
    }
    for (int t = 0; t < eBaseTypeCount; t++)
    {
        // Lists of size 1 hold just the none entry and may be the shared one, so they are neither
        // sorted nor given ids.
        if (asset_map_size[t] > 1)
        {
            sort_labels_istr(asset_map_labels[t] + 1, asset_map_size[t] - 1);
            make_ids(asset_map_labels[t], asset_map_ids[t], asset_map_size[t]);
            // Labels without ids would be useless to a caller, so the whole list falls back to the
            // none entry.
            if (!asset_map_ids[t])
            {
                asset_map_labels[t] = none_label;
                asset_map_ids[t] = none_id;
                asset_map_size[t] = 1;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Raster map

void create_raster_map()
{
    // Sized by the texture list, which add_texture_tweaks must have built before.
    raster_map = static_cast<raster_pair*>(pool(sizeof(raster_pair) * (size_t)all_texture_count));
    raster_map_size = 0;
    if (!raster_map)
    {
        return;
    }
    for (int i = 0; i < all_texture_count; i++)
    {
        raster_pair& p = raster_map[raster_map_size++];
        p.id = all_texture_ids[i];
        // Stays null for the none entry and for a texture that is not found; such pairs sort to
        // the front.
        p.raster = nullptr;
        RwTexture* texture = p.id ? static_cast<RwTexture*>(xSTFindAsset(p.id)) : nullptr;
        if (texture)
        {
            p.raster = RwTextureGetRaster(texture);
        }
    }
    // Ordered by the whole address.
    std::sort(raster_map, raster_map + raster_map_size, [](const raster_pair& a, const raster_pair& b) {
        return reinterpret_cast<std::uintptr_t>(a.raster) < reinterpret_cast<std::uintptr_t>(b.raster);
    });
}

// ---------------------------------------------------------------------------
// Asset type lists

void create_asset_type_map()
{
    // Cleared first, so an early return below leaves an empty map and lookups answer with the none
    // list.
    asset_type_maps = nullptr;
    asset_type_maps_size = 0;
    u32* types =
        static_cast<u32*>(xMemPushTemp(sizeof(u32) * kMaxAssetTypes, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!types)
    {
        return;
    }
    s32 ntypes = xSTGetAssetTypes(types, kMaxAssetTypes);
    // The result is used as a loop bound over the buffer, so it is held between 0 and the buffer's
    // capacity.
    ntypes = std::clamp(ntypes, 0, kMaxAssetTypes);
    int total = 0;
    for (int t = 0; t < ntypes; t++)
    {
        total += std::max(0, (int)xSTAssetCountByType(types[t]));
    }
    temp_asset_info* assinfo_buffer = static_cast<temp_asset_info*>(xMemPushTemp(
        (u32)(sizeof(temp_asset_info) * (size_t)(total > 0 ? total : 1)), 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!assinfo_buffer)
    {
        iMemPopTemp(types);
        return;
    }
    temp_asset_info* assinfo = assinfo_buffer;
    for (int t = 0; t < ntypes; t++)
    {
        const int n = xSTAssetCountByType(types[t]);
        // The second condition stops the fill at the counted total, which is the size of the
        // buffer.
        for (int i = 0; i < n && assinfo - assinfo_buffer < total; i++)
        {
            PKRAssetTOCInfo ai{};
            if (!xSTGetAssetInfoByType(types[t], i, &ai) || ai.aid == 0)
            {
                continue;
            }
            assinfo->type = types[t];
            // Dynamic assets are told apart by their own type as well, so each dynamic type gets
            // its own list; for other assets the field is 0.
            assinfo->dyn_type = (types[t] == kDYNA) ? dynamic_type_of(i) : 0;
            assinfo->id = ai.aid;
            assinfo++;
        }
    }
    // Assets without information are left out, so the list may be shorter
    // than the counts.
    const int total_assets = (int)(assinfo - assinfo_buffer);
    xASSERT((assinfo - assinfo_buffer) == total_assets);
    // Brings assets with the same type pair next to each other. The two passes below rely on it,
    // as they start a new group wherever a neighbour differs.
    std::sort(assinfo_buffer, assinfo,
              [](const temp_asset_info& a, const temp_asset_info& b) { return compare_temp_asset_info(&a, &b) < 0; });

    // Counts the groups: sorted pairs (1,0) (1,0) (2,5) (2,7) give 3.
    int pairs = 0;
    for (int i = 0; i < total_assets; i++)
    {
        if (i == 0 || compare_temp_asset_info(&assinfo_buffer[i - 1], &assinfo_buffer[i]) != 0)
        {
            pairs++;
        }
    }
    asset_type_maps =
        static_cast<asset_type_tweak_map*>(pool(sizeof(asset_type_tweak_map) * (size_t)(pairs ? pairs : 1)));
    // For each group, the index of its first asset in the sorted buffer.
    int* temp_index = static_cast<int*>(pool(sizeof(int) * (size_t)(pairs ? pairs : 1)));
    if (asset_type_maps && temp_index)
    {
        // Set only once both arrays exist; until then the size is 0 and lookups find nothing.
        asset_type_maps_size = pairs;
        int type_index = -1;
        for (int i = 0; i < total_assets; i++)
        {
            if (i == 0 || compare_temp_asset_info(&assinfo_buffer[i - 1], &assinfo_buffer[i]) != 0)
            {
                type_index++;
                xASSERTMSG(type_index < asset_type_maps_size, "type_index < asset_type_maps_size");
                asset_type_tweak_map& m = asset_type_maps[type_index];
                m.type = assinfo_buffer[i].type;
                m.dyn_type = assinfo_buffer[i].dyn_type;
                m.size = 0;
                temp_index[type_index] = i;
            }
            asset_type_maps[type_index].size++;
        }
        for (int r = 0; r < asset_type_maps_size; r++)
        {
            asset_type_tweak_map& m = asset_type_maps[r];
            const char** labels = static_cast<const char**>(pool(sizeof(const char*) * (size_t)(m.size + 1)));
            if (!labels)
            {
                m.labels = none_label;
                m.ids = none_id;
                m.size = 1;
                continue;
            }
            for (int i = 0; i < m.size; i++)
            {
                // Group r occupies consecutive places from temp_index[r]: three assets from index
                // 5 are read at 5, 6 and 7 and become labels 1 to 3.
                labels[1 + i] = pool_copy(name_or_id(assinfo_buffer[temp_index[r] + i].id));
            }
            // Until here the size was the number of assets; from now on it includes the none
            // entry, so 3 becomes 4.
            m.size++;
            sort_labels_istr(labels + 1, m.size - 1);
            m.labels = labels;
            make_ids(labels, m.ids, m.size);
            if (!m.ids)
            {
                m.labels = none_label;
                m.ids = none_id;
                m.size = 1;
            }
        }
    }
    // The temporary blocks are released in the reverse order of their allocation.
    iMemPopTemp(assinfo_buffer);
    iMemPopTemp(types);
}
} // namespace

namespace zscenetweaks_internal
{
u32 LabelID(const char* label)
{
    if (!label)
    {
        return 0;
    }
    const size_t n = std::strlen(label);
    // The form left by marker_or_hash: "0x0000001F" gives 31. The length must be exactly 10, so
    // other names that begin with 0x are hashed.
    if (n == 10 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X') && all_hex(label + 2))
    {
        return hex8(label + 2);
    }
    // The asset service names an unnamed asset "ID:0x" and its id.
    if (n > 5 && n <= 13 && std::strncmp(label, "ID:0x", 5) == 0 && all_hex(label + 5))
    {
        // One to eight digits are accepted, hence the length limit of 13: "ID:0x1F" gives 31. More
        // digits would not fit in 32 bits and are treated as a name.
        return (u32)std::strtoul(label + 5, nullptr, 16);
    }
    return xStrHash(label);
}

RpAtomic* const* ModelPointers()
{
    return all_models_pointers;
}

unsigned LastSceneID()
{
    return last_scene_id;
}
} // namespace zscenetweaks_internal

void add_scene_tweaks()
{
    // Entries of an earlier scene go first, as their values and contexts refer to that scene's
    // memory.
    remove_scene_entries();
    create_widget_maps();
    add_texture_tweaks();
    add_entity_tweaks();
    prepare_model_list();
    // Reads the texture ids and their count, so it has to follow add_texture_tweaks.
    create_raster_map();
    create_asset_type_map();
}

void remove_scene_tweaks()
{
    remove_scene_entries();
}

int zSceneGetTextureTweakMap(const char**& labels, u32*& ids)
{
    // The caller receives the shared arrays, not copies; the next add_scene_tweaks builds new
    // ones, so the lists should be fetched again after a scene change.
    labels = all_texture_labels;
    ids = all_texture_ids;
    return all_texture_count;
}

int zSceneGetEntityTweakMap(const char**& labels, u32*& ids)
{
    labels = all_entity_labels;
    ids = all_entity_ids;
    return all_entity_count;
}

int zSceneGetModelTweakMap(const char**& labels, u32*& ids)
{
    labels = all_models_labels;
    ids = all_models_ids;
    return all_models_count;
}

int zSceneGetWidgetTweakMap(const char**& labels, u32*& ids, int type)
{
    xASSERTMSG((type >= 0) && (type < eBaseTypeCount), "(type >= 0) && (type < eBaseTypeCount)");
    // The range is tested again after the assertion, so a bad type still gives a usable none list
    // where execution continues.
    if (type < 0 || type >= eBaseTypeCount || !asset_map_labels[type])
    {
        labels = none_label;
        ids = none_id;
        return (type >= 0 && type < eBaseTypeCount) ? asset_map_size[type] : 1;
    }
    labels = asset_map_labels[type];
    ids = asset_map_ids[type];
    return asset_map_size[type];
}

int zSceneGetAssetTweakMap(const char**& labels, u32*& ids, unsigned asset_type, unsigned dyn_type)
{
    // Only the two type fields matter to the comparison; the rest of the key is filler.
    const asset_type_tweak_map key{asset_type, dyn_type, nullptr, nullptr, 0};
    const asset_type_tweak_map* first = asset_type_maps;
    const asset_type_tweak_map* last = asset_type_maps ? asset_type_maps + asset_type_maps_size : nullptr;
    const asset_type_tweak_map* found =
        first ? std::lower_bound(first, last, key,
                                 [](const asset_type_tweak_map& a, const asset_type_tweak_map& b) {
                                     return compare_asset_type_tweak_map(&a, &b) < 0;
                                 })
              : nullptr;
    // lower_bound returns the first entry not below the key, which may be a different pair or the
    // end, so equality has to be checked. A missing pair gives the none list with one entry.
    if (!found || found == last || compare_asset_type_tweak_map(found, &key) != 0)
    {
        labels = none_label;
        ids = none_id;
        return 1;
    }
    labels = found->labels;
    ids = found->ids;
    return found->size;
}

u32 zSceneGetTextureIDFromRaster(RwRaster* raster)
{
    if (!raster_map)
    {
        return 0;
    }
    const raster_pair* end = raster_map + raster_map_size;
    const raster_pair* p =
        std::lower_bound(static_cast<const raster_pair*>(raster_map), end, raster,
                         [](const raster_pair& a, RwRaster* r) { return compare_raster(&r, &a) > 0; });
    // Unknown rasters give 0, the same id as the none entry. When textures share a raster, the id
    // of the first such pair is returned.
    return (p != end && compare_raster(&raster, p) == 0) ? p->id : 0;
}

void zSceneSetLastSceneID(unsigned value)
{
    last_scene_id = value;
}

int icompare_strings(const void* a, const void* b)
{
    // The arguments point to the string pointers, not to the characters, so both are dereferenced
    // once.
    return xStricmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

int compare_temp_asset_info(const void* a, const void* b)
{
    const temp_asset_info& x = *static_cast<const temp_asset_info*>(a);
    const temp_asset_info& y = *static_cast<const temp_asset_info*>(b);
    // The id is left out on purpose: assets of the same type pair must compare equal, because
    // create_asset_type_map finds its groups that way.
    if (x.type != y.type)
    {
        return x.type < y.type ? -1 : 1;
    }
    if (x.dyn_type != y.dyn_type)
    {
        return x.dyn_type < y.dyn_type ? -1 : 1;
    }
    return 0;
}

int compare_asset_type_tweak_map(const void* a, const void* b)
{
    const asset_type_tweak_map& x = *static_cast<const asset_type_tweak_map*>(a);
    const asset_type_tweak_map& y = *static_cast<const asset_type_tweak_map*>(b);
    // Must order by the same fields in the same sequence as compare_temp_asset_info, as the map is
    // built in that order and searched with this one.
    if (x.type != y.type)
    {
        return x.type < y.type ? -1 : 1;
    }
    if (x.dyn_type != y.dyn_type)
    {
        return x.dyn_type < y.dyn_type ? -1 : 1;
    }
    return 0;
}

int compare_raster(const void* raster, const void* pair)
{
    // Compares the addresses as integers, matching the sort in create_raster_map. A difference of
    // two addresses might not fit in the int result.
    const std::uintptr_t r = reinterpret_cast<std::uintptr_t>(*static_cast<RwRaster* const*>(raster));
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(static_cast<const raster_pair*>(pair)->raster);
    return r < p ? -1 : (r > p ? 1 : 0);
}

#else // release: no pick lists

void add_scene_tweaks()
{
}
void remove_scene_tweaks()
{
}
int zSceneGetTextureTweakMap(const char**& labels, u32*& ids)
{
    // Null arrays with a count of 0, so a caller that loops up to the count reads nothing. Unlike
    // the development build, there is no none entry at index 0.
    labels = nullptr;
    ids = nullptr;
    return 0;
}
int zSceneGetEntityTweakMap(const char**& labels, u32*& ids)
{
    labels = nullptr;
    ids = nullptr;
    return 0;
}
int zSceneGetModelTweakMap(const char**& labels, u32*& ids)
{
    labels = nullptr;
    ids = nullptr;
    return 0;
}
int zSceneGetWidgetTweakMap(const char**& labels, u32*& ids, int)
{
    labels = nullptr;
    ids = nullptr;
    return 0;
}
int zSceneGetAssetTweakMap(const char**& labels, u32*& ids, unsigned, unsigned)
{
    labels = nullptr;
    ids = nullptr;
    return 0;
}
u32 zSceneGetTextureIDFromRaster(RwRaster*)
{
    return 0;
}
void zSceneSetLastSceneID(unsigned)
{
}
int icompare_strings(const void*, const void*)
{
    // The comparators report equality for whatever they are given, without reading their
    // arguments.
    return 0;
}
int compare_temp_asset_info(const void*, const void*)
{
    return 0;
}
int compare_asset_type_tweak_map(const void*, const void*)
{
    return 0;
}
int compare_raster(const void*, const void*)
{
    return 0;
}
namespace zscenetweaks_internal
{
u32 LabelID(const char*)
{
    return 0;
}
RpAtomic* const* ModelPointers()
{
    return nullptr;
}
unsigned LastSceneID()
{
    return 0;
}
} // namespace zscenetweaks_internal

#endif // X_DEBUG
