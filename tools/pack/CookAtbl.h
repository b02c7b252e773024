#ifndef COOKATBL_H
#define COOKATBL_H

// Animation table assets ('ATBL'): the raw animations a table uses, the
// files made of them, and the file, speed and effects of each state. The
// cooker's source names raws by asset name and states by state name:
//
//   {"type": "ATBL", "name": "DE01 ATBL", "construct": "NPC_TYPE_THIEF",
//    "raws": ["DE01 SKB"],
//    "files": [{"raws": ["DE01 SKB"], "flags": 0, "duration": -1, "timeOffset": -1}],
//    "states": [{"state": "Idle", "file": 0, "speed": 1,
//                "effects": [{"start": 0.5, "end": 0.5, "type": 1, "probability": 100,
//                             "sound": "Step"}]}]}

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

namespace pkgtool
{
struct AtblEffect
{
    f32 start = 0.0f;
    f32 end = 0.0f;
    u8 flags = 1;
    u8 type = 0;
    u8 probability = 100;
    std::vector<u32> userData; // big-endian words
};
struct AtblState
{
    u32 stateID = 0;
    u32 fileIndex = 0;
    f32 speed = 1.0f;
    u32 subStateID = 0;
    u32 subStateCount = 0;
    std::vector<AtblEffect> effects;
};
struct AtblFile
{
    u32 flags = 0;
    f32 duration = -1.0f;
    f32 timeOffset = -1.0f;
    u16 width = 1;
    u16 height = 1;
    std::vector<u32> rawIndices; // width x height indices into the raw list
};
struct AtblDesc
{
    u32 construct = 0;     // name hash of the constructor or brain
    std::vector<u32> raws; // asset ids
    std::vector<AtblFile> files;
    std::vector<AtblState> states;
};

// The asset's bytes: header, raw ids, file records, state records, then
// each file's raw indices and each state's effects.
std::vector<u8> AtblBuild(const AtblDesc& desc);

// The states an NPC type's animation table is built with, as its
// `construct` names it: the type's own, which a table gives files, and
// the ones every type of its kind adds (an error state), which it may;
// `played` are the own states the type's logic asks for, which a table
// should give files.
struct AtblTypeStates
{
    std::vector<std::string> own;
    std::vector<std::string> added;
    std::vector<std::string> played;
};
// Null for a construct that is no NPC type, or whose states are not fixed
// (the animation viewer's come from its own list).
const AtblTypeStates* AtblNpcTypeStates(const std::string& construct);

// The asset from a source's fields (already checked against the kind's
// layout by the cooker): `ref` gives an asset name's id, `fail` reports a
// fault at a field path.
std::vector<u8> AtblFromSource(const nlohmann::json& fields, const std::function<u32(const std::string&)>& ref,
                               const std::function<void(const std::string&, const std::string&)>& fail);
} // namespace pkgtool

#endif
