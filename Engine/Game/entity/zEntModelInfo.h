#ifndef ZENTMODELINFO_H
#define ZENTMODELINFO_H

// Model-info assets ('MINF'): an entity's model chain assembled from model
// instances placed on parent instances and bones, with an optional
// animation table for the root, followed by a list of named text
// parameters (hit sounds, render order, tuning values) read by the player,
// NPCs and springboards.

#include "zGameCalls.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct xModelInstance;

constexpr u32 XMODELINFO_MAGIC = 0x464E494D; // "FNIM" in file byte order
constexpr u32 XMODELINFO_MAX_INST = 64;

// One instance entry of a model-info asset.
struct xModelAssetInst
{
    u32 ModelID; // model or nested model-info asset
    u16 Flags;   // instance flags of the created instance
    u8 Parent;   // entry this one is attached to (0: the root)
    u8 Bone;     // bone of the parent the instance follows
    f32 MatRight[3];
    f32 MatUp[3];
    f32 MatAt[3];
    f32 MatPos[3];
};
static_assert(std::is_standard_layout_v<xModelAssetInst> && sizeof(xModelAssetInst) == 56);
static_assert(offsetof(xModelAssetInst, MatRight) == 8 && offsetof(xModelAssetInst, MatPos) == 44);

// Head of a model-info asset; the instance entries follow, then the
// parameters up to the asset's end.
struct xModelAssetInfo
{
    u32 Magic;
    u32 NumModelInst;
    u32 AnimTableID;
    u32 CombatID;
    u32 BrainID;
};
static_assert(std::is_standard_layout_v<xModelAssetInfo> && sizeof(xModelAssetInfo) == 20);

// One named parameter: the name hash, the text length in words, then the
// zero-terminated text (4 * WordLength + 3 bytes). Parameters are packed
// back to back, each 4 * WordLength + 8 bytes long.
struct xModelAssetParam
{
    u32 HashID;
    u8 WordLength;
    u8 String[3];
};
static_assert(std::is_standard_layout_v<xModelAssetParam> && sizeof(xModelAssetParam) == 8);

// The byte length of one parameter.
inline u32 zParamLength(const xModelAssetParam* param)
{
    return 4u * param->WordLength + 8u;
}

// zEntRecurseModelInfo(info, ent) (zGameCalls.h) assembles a model-info
// asset for `ent` (which may be null) and returns the root instance, or null.

// The parameter block of model-info asset `id` and its size in bytes, or
// null (with `size` left as it is for an empty block, 0 for any other
// asset).
xModelAssetParam* zEntGetModelParams(u32 id, u16* size);
// The parameter after `param`; `size` drops by its length. Null at the end.
xModelAssetParam* zParamGetNext(xModelAssetParam* param, u16* size);

// Readers of a named parameter in a block of `size` bytes; `def` when the
// block has no parameter of that name (names compare without regard to
// case).
char* zParamGetString(xModelAssetParam* param, u32 size, char* tok, char* def);
const char* zParamGetString(xModelAssetParam* param, u32 size, const char* tok, const char* def);
// "TRUE" (in any case; the text is turned to upper case in place) gives 1,
// anything else its decimal value.
s32 zParamGetInt(xModelAssetParam* param, u32 size, char* tok, s32 def);
s32 zParamGetInt(xModelAssetParam* param, u32 size, const char* tok, s32 def);
f32 zParamGetFloat(xModelAssetParam* param, u32 size, char* tok, f32 def);
f32 zParamGetFloat(xModelAssetParam* param, u32 size, const char* tok, f32 def);

// Layout of 'MINF' assets and the read step that puts the parameters'
// name hashes into host order.
void zEntModelInfoRegisterSchemas();
void* MINF_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

#endif
