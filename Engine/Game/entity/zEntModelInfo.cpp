/*
 * Builds an entity's model from level assets and reads the named text parameters stored behind a
 * model-info asset's instance entries. zEntParseModelInfo takes an asset id and either assembles a
 * chain of instances through Recurse or loads one plain model. FindModelInfo guards the lookups by
 * id: it checks the tag, the magic and that the entries fit the asset before they are walked. The
 * parameter readers hash a name and step through the block with zParamGetNext. They rely on the
 * schema and MINF_Read having put counts and name hashes in host order at load time.
 */
#include "zEntModelInfo.h"

#include "xAnim.h"
#include "iModel.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntModel.h"
#include "xModel.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstdlib>
#include <cstddef>
#include <cstring>

namespace
{
// Nested model-info assets deeper than this are refused, so that an asset
// naming itself cannot recurse without end.
constexpr s32 kMaxNesting = 8;

// The steps must add up to one xModelAssetInst: 4 + 2 + 2 + 12 * 4 = 56 bytes. A field added to
// the struct needs its step here too.
const xPKRSchemaStep s_minfInstSchema[] = {xPKRS_U32(1), xPKRS_U16(1), xPKRS_U8(2), xPKRS_F32(12), xPKRS_End()};
// The head, the instance entries (as many as the count at byte 4), then
// the parameters, whose name hashes MINF_Read puts in host order.
const xPKRSchemaStep s_minfSchema[] = {xPKRS_U32(5), xPKRS_Tail(4, 4, s_minfInstSchema), xPKRS_RestU8(), xPKRS_End()};

// The model-info asset `id` with its size, or null when `id` is not one.
xModelAssetInfo* FindModelInfo(u32 id, u32* size)
{
    if (xSTAssetTypeTag(id) != xFourCC("MINF"))
    {
        return nullptr;
    }
    u32 asize = 0;
    auto* info = static_cast<xModelAssetInfo*>(xSTFindAsset(id, &asize));
    // The count is compared with a quotient, so a huge NumModelInst cannot wrap a multiplication.
    // An asset of 132 bytes has room for (132 - 20) / 56 = 2 entries.
    if (!info || asize < sizeof(xModelAssetInfo) || info->Magic != XMODELINFO_MAGIC ||
        info->NumModelInst > (asize - sizeof(xModelAssetInfo)) / sizeof(xModelAssetInst))
    {
        return nullptr;
    }
    *size = asize;
    return info;
}

u32 EntID(const xEnt* ent)
{
    return ent ? ent->id : 0;
}

const char* EntName(const xEnt* ent)
{
    return ent ? xSTAssetName(ent->id) : "NONENTITY";
}

// The model asset `id` (its atomic), or null when `id` names no model:
// level data may name an asset of any other kind, which must never be
// taken for an atomic.
RpAtomic* FindModel(u32 id)
{
    return static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL")));
}

// The model's name for reports.
const char* ModelName(u32 id)
{
    const char* name = xSTAssetName(id);
    return name ? name : "<unknown>";
}

// Creates the instances in list order and returns entry 0's instance as the root. tempInst
// remembers what each entry produced, so later entries can find their parent and a failed entry
// takes its dependants with it.
xModelInstance* Recurse(const xModelAssetInfo* zinfo, xEnt* ent, s32 depth)
{
    xASSERTMSG(zinfo->NumModelInst <= XMODELINFO_MAX_INST, "zinfo->NumModelInst <= 64");
    const u32 count = zinfo->NumModelInst < XMODELINFO_MAX_INST ? zinfo->NumModelInst : XMODELINFO_MAX_INST;
    const auto* inst = reinterpret_cast<const xModelAssetInst*>(zinfo + 1);
    xModelInstance* tempInst[XMODELINFO_MAX_INST] = {};

    for (u32 i = 0; i < count; i++)
    {
        const xModelAssetInst& entry = inst[i];
        // A later entry hangs on an earlier one; an entry whose parent was
        // not created (missing, failed, or not earlier in the list) is left
        // out rather than attached somewhere it was not meant to be.
        xModelInstance* parent = nullptr;
        if (i > 0)
        {
            parent = entry.Parent < i ? tempInst[entry.Parent] : nullptr;
            if (!parent)
            {
                xASSERTMSG(parent != nullptr, "model info entry %u has no parent instance (%u) for ent %08X (%s)", i,
                           entry.Parent, EntID(ent), EntName(ent));
                continue;
            }
        }

        u32 nestedSize = 0;
        const xModelAssetInfo* nested = FindModelInfo(entry.ModelID, &nestedSize);
        if (nested)
        {
            // The first asset runs at depth 0, so depth 7 is the last one accepted: eight levels
            // in all.
            if (depth + 1 >= kMaxNesting)
            {
                xASSERTMSG(depth + 1 < kMaxNesting, "model info %08X nested too deep for ent %08X (%s)", entry.ModelID,
                           EntID(ent), EntName(ent));
                continue;
            }
            tempInst[i] = Recurse(nested, ent, depth + 1);
            // A nested asset builds its own root without knowing this entry, so flags are merged
            // in and the bone is set afterwards. When entry 0 is itself nested, its root is taken
            // over unchanged.
            if (i > 0 && tempInst[i])
            {
                tempInst[i]->Flags |= entry.Flags;
                tempInst[i]->BoneIndex = entry.Bone;
                xModelInstanceAttach(tempInst[i], parent);
            }
            continue;
        }

        RpAtomic* atomic = FindModel(entry.ModelID);
        if (!atomic)
        {
            xASSERTMSG(atomic != nullptr, "imodel != NULL");
            xASSERTMSG(atomic != nullptr, "bogus modelID %08X in MINF for ent %08X (%s)!\n", entry.ModelID, EntID(ent),
                       EntName(ent));
            continue;
        }
        if (i == 0)
        {
            // The root has no parent, so the flags and bone stored in entry 0 are not used.
            tempInst[i] = xModelInstanceAlloc(atomic, ent, 0, 0, nullptr);
        }
        else
        {
            tempInst[i] = xModelInstanceAlloc(atomic, ent, entry.Flags, entry.Bone, nullptr);
        }
        xASSERTMSG(tempInst[i] || xModelPoolStressTesting(),
                   "(tempInst[i] || xModelPoolStressTesting()) xModelInstanceAlloc fn couldn't allocate pool "
                   "space for Model %s !",
                   ModelName(entry.ModelID));
        if (!tempInst[i])
        {
            continue;
        }
        if (i > 0)
        {
            xModelInstanceAttach(tempInst[i], parent);
        }
        tempInst[i]->modelID = entry.ModelID;
        // One model file can hold several atomics. The others become child instances of this
        // entry's instance, marked as extra; if one cannot be allocated, the loop still goes on to
        // the next.
        for (RpAtomic* extra = iModelFile_RWMultiAtomic(atomic); extra; extra = iModelFile_RWMultiAtomic(extra))
        {
            xModelInstance* child = xModelInstanceAlloc(extra, ent, XMODEL_FLAG_EXTRA_ATOMIC, 0, nullptr);
            if (child)
            {
                xModelInstanceAttach(child, tempInst[i]);
            }
        }
    }

    xModelInstance* root = tempInst[0];
    // The animation comes from the current scene's pool, so without a scene the root stays
    // unanimated. A nested asset does the same for its own root during its own call.
    if (root && zinfo->AnimTableID)
    {
        auto* table = xSTAssetTypeTag(zinfo->AnimTableID) == xFourCC("ATBL")
                          ? static_cast<xAnimTable*>(xSTFindAsset(zinfo->AnimTableID))
                          : nullptr;
        zScene* sc = globals.sceneCur;
        if (table && sc)
        {
            root->Anim = xAnimPoolAlloc(&sc->mempool, ent, table, root);
        }
    }
    return root;
}
} // namespace

// Unlike a lookup by id, this does not compare the entry count with the asset's size, so `info`
// must be an asset whose entries are all present.
xModelInstance* zEntRecurseModelInfo(void* info, xEnt* ent)
{
    if (!info)
    {
        return nullptr;
    }
    return Recurse(static_cast<const xModelAssetInfo*>(info), ent, 0);
}

// An id of 0, a damaged asset or an id that is no model leaves ent->model untouched. A valid
// model-info asset assigns it even when assembly yields null.
void zEntParseModelInfo(xEnt* ent, u32 id)
{
    if (id == 0)
    {
        // No model named.
        return;
    }
    u32 size = 0;
    if (xModelAssetInfo* info = FindModelInfo(id, &size))
    {
        ent->model = zEntRecurseModelInfo(info, ent);
        return;
    }
    const u32 tag = xSTAssetTypeTag(id);
    if (tag == xFourCC("MINF"))
    {
        // A model-info asset too short for its own entries.
        xASSERTMSG(false, "damaged model info %08X for ent %08X (%s)", id, EntID(ent), EntName(ent));
        return;
    }
    RpAtomic* atomic = FindModel(id);
    if (!atomic)
    {
        // A tag of 0 ends quietly; an asset of some other kind gets a warning.
        if (tag != 0)
        {
            DBprintf(DBML_WARN, "zEntParseModelInfo: asset %08X for ent %08X (%s) is no model; none loaded\n", id,
                     EntID(ent), EntName(ent));
        }
        return;
    }
    xModelInstance* root = xEntLoadModel(ent, atomic);
    if (root)
    {
        root->modelID = id;
    }
}

xModelAssetParam* zEntGetModelParams(u32 id, u16* size)
{
    u32 asize = 0;
    if (id == 0)
    {
        *size = 0;
        return nullptr;
    }
    xModelAssetInfo* info = FindModelInfo(id, &asize);
    if (!info)
    {
        *size = 0;
        return nullptr;
    }
    // What remains behind the head and entries is the parameter block: 160 bytes with 2 entries
    // leave 160 - (20 + 112) = 28.
    const u32 tempsize = asize - (u32(sizeof(xModelAssetInfo)) + info->NumModelInst * u32(sizeof(xModelAssetInst)));
    if (tempsize == 0)
    {
        return nullptr;
    }
    *size = u16(tempsize);
    xASSERTMSG((u32)(*size) == tempsize, "((U32)(*size) == tempsize) model info greater than 64k??");
    return reinterpret_cast<xModelAssetParam*>(reinterpret_cast<u8*>(info + 1) +
                                               info->NumModelInst * sizeof(xModelAssetInst));
}

// With 28 bytes left, a parameter of WordLength 2 takes 16 and leaves 12. A following one of
// WordLength 1 takes exactly those 12, and the next call returns null.
xModelAssetParam* zParamGetNext(xModelAssetParam* param, u16* size)
{
    if (!param || *size == 0)
    {
        return nullptr;
    }
    const u32 len = zParamLength(param);
    // A block that ends inside a parameter ends the walk there.
    if (len >= *size)
    {
        *size = 0;
        return nullptr;
    }
    *size = u16(*size - len);
    auto* next = reinterpret_cast<xModelAssetParam*>(reinterpret_cast<u8*>(param) + len);
    // The 8-byte minimum is tested first because zParamLength reads WordLength from the next
    // parameter.
    if (*size < sizeof(xModelAssetParam) || zParamLength(next) > *size)
    {
        *size = 0;
        return nullptr;
    }
    return next;
}

char* zParamGetString(xModelAssetParam* param, u32 size, char* tok, char* def)
{
    const u32 hash = xStrHash(tok);
    // The walk counts in 16 bits, so a larger block is searched only in its first 65535 bytes.
    u16 left = u16(size > 0xFFFF ? 0xFFFF : size);
    // Only whole parameters are read.
    if (!param || left < sizeof(xModelAssetParam) || zParamLength(param) > left)
    {
        return def;
    }
    while (param)
    {
        // The first parameter with the hash decides, even if the same name occurs again later.
        if (param->HashID == hash)
        {
            // The text must end inside its parameter.
            const u32 room = zParamLength(param) - u32(offsetof(xModelAssetParam, String));
            if (std::memchr(param->String, 0, room) == nullptr)
            {
                return def;
            }
            return reinterpret_cast<char*>(param->String);
        }
        param = zParamGetNext(param, &left);
    }
    return def;
}

const char* zParamGetString(xModelAssetParam* param, u32 size, const char* tok, const char* def)
{
    return zParamGetString(param, size, const_cast<char*>(tok), const_cast<char*>(def));
}

s32 zParamGetInt(xModelAssetParam* param, u32 size, char* tok, s32 def)
{
    // The text is upper-cased inside the asset, so later string reads see it that way. "true"
    // gives 1, "12" gives 12, and text without leading digits, such as "FALSE", gives 0.
    char* str = zParamGetString(param, size, tok, nullptr);
    if (!str)
    {
        return def;
    }
    xStrupr(str);
    if (std::strcmp(str, "TRUE") == 0)
    {
        return 1;
    }
    return s32(std::atoi(str));
}

s32 zParamGetInt(xModelAssetParam* param, u32 size, const char* tok, s32 def)
{
    return zParamGetInt(param, size, const_cast<char*>(tok), def);
}

f32 zParamGetFloat(xModelAssetParam* param, u32 size, char* tok, f32 def)
{
    const char* str = zParamGetString(param, size, tok, nullptr);
    return str ? xStrParseFloat(str) : def;
}

f32 zParamGetFloat(xModelAssetParam* param, u32 size, const char* tok, f32 def)
{
    return zParamGetFloat(param, size, const_cast<char*>(tok), def);
}

void zEntModelInfoRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("MINF"), s_minfSchema);
}

// Runs on data whose head is already in host order, since it uses NumModelInst to find the
// parameters. It must run once per load: a second pass on a little-endian host would turn the
// hashes round again.
void* MINF_Read(void*, u32, void* data, u32 size, u32* outsize)
{
    *outsize = size;
    if (!data || size < sizeof(xModelAssetInfo))
    {
        return data;
    }
    auto* info = static_cast<xModelAssetInfo*>(data);
    const u32 head = u32(sizeof(xModelAssetInfo)) + info->NumModelInst * u32(sizeof(xModelAssetInst));
    if (info->NumModelInst > (size - sizeof(xModelAssetInfo)) / sizeof(xModelAssetInst))
    {
        return data;
    }
    // Each parameter's name hash into host order; each text is made sure to
    // end inside its parameter. A trailing partial parameter is left alone
    // (the readers never reach it).
    u8* p = static_cast<u8*>(data) + head;
    u32 left = size - head;
    while (left >= sizeof(xModelAssetParam))
    {
        auto* param = reinterpret_cast<xModelAssetParam*>(p);
        const u32 len = zParamLength(param);
        if (len > left)
        {
            break;
        }
        const u8* b = p;
        // Assembling the value from single bytes gives the same result on any host: 12 34 56 78
        // becomes 0x12345678.
        param->HashID = (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
        // Overwrites the parameter's last byte, which lets the terminator search in
        // zParamGetString succeed.
        p[len - 1] = 0;
        p += len;
        left -= len;
    }
    return data;
}
