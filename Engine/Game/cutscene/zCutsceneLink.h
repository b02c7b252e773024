#ifndef ZCUTSCENELINK_H
#define ZCUTSCENELINK_H

// The cutscene as the managers and the cinematic effects drive it: create,
// load, step and destroy the one active cutscene, read its clock and hang
// the effects' observer on it. The calls go through one table so that a
// test can put a recording cutscene of its own in place of the streamed
// one (zCutsceneLinkSet); the program uses the default table.

#include "xTypes.h"

struct xCutscene;
class NCINBeNosey;
struct xModelPipe;

struct zCutsceneLink
{
    // The cutscene of a stream id made active (null: no table of contents
    // holds it), and its subtitles.
    xCutscene* (*Create)(u32 id, u32 subtitles);
    // Opens the stream: 1 on success.
    u32 (*LoadStart)(xCutscene* csn);
    // One non-blocking load step: 1 once the cutscene is ready.
    u32 (*LoadStep)(xCutscene* csn);
    // Advances time: 0 once the last chunk has played out.
    u32 (*Update)(xCutscene* csn, f32 dt);
    u32 (*Destroy)(xCutscene* csn);
    u32 (*Ready)(const xCutscene* csn);
    // Playback has started (the cutscene camera took over).
    u32 (*Started)(const xCutscene* csn);
    // A read of the stream is outstanding.
    u32 (*Waiting)(const xCutscene* csn);
    // Cutscene time in seconds.
    f32 (*Time)(const xCutscene* csn);
    // The stream id of the cutscene's header (0 without one).
    u32 (*AssetID)(const xCutscene* csn);
    // The observer of the cutscene's rendering (at most one).
    void (*NoseySet)(xCutscene* csn, NCINBeNosey* nosey);
    void (*NoseyClear)(xCutscene* csn);
    // The data table: its entry count, entry i's asset id, type word
    // (kind and flag bits) and loaded object (null when none).
    u32 (*DataCount)(const xCutscene* csn);
    u32 (*DataAssetID)(const xCutscene* csn, u32 i);
    u32 (*DataType)(const xCutscene* csn, u32 i);
    void* (*DataPtr)(const xCutscene* csn, u32 i);
    // Sets flag bits of entry i's type word.
    void (*DataSetFlags)(xCutscene* csn, u32 i, u32 bits);
    // The render settings entry i is drawn with (null: its own).
    void (*SetModelHack)(xCutscene* csn, u32 i, const xModelPipe* pipe);
};

// Data-table kinds and flags.
constexpr u32 k_CSN_DATA_KIND_MASK = 0x0FFFFFFF;
constexpr u32 k_CSN_DATA_MODEL = 1;
constexpr u32 k_CSN_DATA_DELTA_MODEL = 6;
constexpr u32 k_CSN_DATA_NOSHADOW = 0x10000000;

// The calls in force.
const zCutsceneLink& zCutsceneLinkGet();
// Replaces the calls (null: back to the program's own); the table must
// outlive its use.
void zCutsceneLinkSet(const zCutsceneLink* link);

#endif
