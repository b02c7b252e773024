#ifndef COOKANIM_H
#define COOKANIM_H

// Writers of generated animation data: SKB animations (per-bone rotation
// and translation keys at 30 frames a second), morph sequences ('MPSQ',
// stored as animation assets) and morph target files ('MPHT'). The level
// cooker generates its ANIM, MPSQ and MPHT assets with these from a few
// parameters; tests build their fixtures with the same writers.

#include "xTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
// One key of a bone: its frame, rotation (x, y, z, w; unit length) and
// translation.
struct SkbKeyDesc
{
    u16 frame = 0;
    f32 quat[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    f32 tran[3] = {0.0f, 0.0f, 0.0f};
};

// The keys of every bone, each bone's in ascending frames. The times are
// every distinct key frame; a file of one time needs two keys per bone.
struct SkbDesc
{
    std::vector<std::vector<SkbKeyDesc>> bones;
};

// The SKB bytes, big-endian as on disc (or in host order). Identical
// translations are stored once and shared by their keys.
std::vector<u8> BuildSkb(const SkbDesc& desc, bool bigEndian = true);

// Byte offsets of the parts of an SKB built from `desc`.
struct SkbLayout
{
    u32 keys;
    u32 times;
    u32 translations;
    u32 offsets;
    u32 size;
    u16 keyCount;
    u16 timeCount;
    u16 tranCount;
};
SkbLayout SkbLayoutOf(const SkbDesc& desc);

// One frame of a morph sequence: the model-table entry, the span's
// reciprocal length, the position scale, the four target numbers
// (0xFFFFFFFF for none) and the weights at the span's start and end.
struct MorphFrameDesc
{
    u32 model = 0;
    f32 recipTime = 0.0f;
    f32 scale = 1.0f;
    u32 targets[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    s16 weightStart[4] = {};
    s16 weightEnd[4] = {};
};

struct MorphSeqDesc
{
    std::vector<f32> times;
    std::vector<MorphFrameDesc> frames; // as many as times
    std::vector<u32> models;            // {model id, target file id} pairs, flattened
    std::vector<std::string> names;     // empty, or one per models entry
};
std::vector<u8> BuildMorphSeq(const MorphSeqDesc& desc, bool bigEndian = true);

// A morph target file: targets of `numVerts` vertices, positions (3 per
// vertex) quantised by one scale for the file, normals (when given, 3 per
// vertex each, unit length) stored * 16384.
struct MorphTargetDesc
{
    u32 numVerts = 0;
    std::vector<std::vector<f32>> positions;
    std::vector<std::vector<f32>> normals; // empty, or one per target
};
std::vector<u8> BuildMorphTargets(const MorphTargetDesc& desc, bool bigEndian = true);
// The scale BuildMorphTargets stores for these positions.
f32 MorphTargetScale(const MorphTargetDesc& desc);

// The corners the level cooker's box model is made of, in vertex order.
std::vector<f32> BoxModelVertices(f32 x, f32 y, f32 z);

// Generators behind the cooker's kinds. Each reads its parameters from the
// asset's source fields (`written` holds the fields the cooker wrote, ids
// of named assets included) and returns the asset's bytes; on a fault it
// names the field in `field` and says what is wrong in `error`.
std::vector<u8> CookSkbAnimation(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                 std::string& error);
std::vector<u8> CookMorphTargets(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                 std::string& error);
std::vector<u8> CookMorphSequence(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                  std::string& error);
} // namespace pkgtool

#endif
