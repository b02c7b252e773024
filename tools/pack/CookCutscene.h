#ifndef COOKCUTSCENE_H
#define COOKCUTSCENE_H

// Writers of cutscene data: the table of contents ('CTOC') and the
// cutscene stream ('CSN '): the header copy, the data-table items and the
// time chunks with their records, all big-endian as on disc. The level
// cooker writes its cutscenes with these; tests build their fixtures with
// the same writers.

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
// One record of a time chunk: its type, id word and payload (big-endian).
struct CsnRecordDesc
{
    u32 type = 0;
    u32 id = 0;
    std::vector<u8> payload;
};

struct CsnChunkDesc
{
    f32 start = 0.0f;
    f32 end = 0.0f;
    std::vector<CsnRecordDesc> records;
};

// One data-table item. `bytes` go into the stream (padded to 2048 bytes);
// `chunkSize` is the size written to the table (the size of `bytes` unless
// set, so that a resident or missing item can say 0).
struct CsnItemDesc
{
    u32 dataType = 1;
    u32 assetID = 0;
    std::vector<u8> bytes;
    s64 chunkSize = -1;
};

struct CsnTrackDesc
{
    u32 left = 0;
    u32 right = 0;
    std::string leftName;
    std::string rightName;
};

struct CsnBreakDesc
{
    f32 time = 0.0f;
    s32 index = -1;
};

struct CsnDesc
{
    u32 assetID = 0;
    std::vector<CsnItemDesc> items;
    std::vector<CsnChunkDesc> chunks;
    u32 visCount = 0;
    std::vector<u32> visibility; // the visibility block's words
    std::vector<CsnBreakDesc> breaks;
    CsnTrackDesc tracks[32];
};

// Camera key: absolute frame, rows right, up, at, position, aperture
// (inches) and focal length (millimetres).
struct CsnCamKeyDesc
{
    s32 frame = 0;
    f32 mat[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    f32 aperture = 1.0f;
    f32 focal = 12.7f;
};

CsnRecordDesc CsnCameraRecord(const std::vector<CsnCamKeyDesc>& keys);
// Model animation: root index, translation and an SKB (big-endian bytes).
CsnRecordDesc CsnAnimRecord(u32 modelID, u32 rootIndex, const f32 translate[3], const std::vector<u8>& skb);
CsnRecordDesc CsnSoundRecord(u32 soundID, const std::vector<u8>& data);

// The header with its arrays (one entry of a table of contents).
std::vector<u8> BuildCutsceneHeader(const CsnDesc& desc);
std::vector<u8> BuildCutsceneToc(const std::vector<CsnDesc>& descs);
std::vector<u8> BuildCutsceneStream(const CsnDesc& desc);
// Byte offset of chunk i in the stream, and the chunk's size.
u32 CutsceneChunkOffset(const CsnDesc& desc, u32 chunk);

// The level cooker's cutscene ('CSN ' in a source): two time chunks of a
// box model (read from the stream) whose SKB per chunk lifts it, camera
// keys one per frame, and a silent sound record. Fields: `seconds` (the
// length, default 2), `modelSize` (half sizes), `modelPos`, `color`
// (0-255), `cameraPos` and `fov` (degrees across the width; the camera
// looks along +z). The stream asset is `name`, its table of contents
// `name` + " TOC", the model `name` + " MODEL" and the sound `name` +
// " SOUND".
struct CookedCutscene
{
    CsnDesc desc;
    std::vector<u8> stream;
    std::vector<u8> toc;
};
// A stereo sound track: a tone on each side as 4-bit ADPCM at `rate`,
// split between the chunks; its sounds are `name` + " LEFT" and `name` +
// " RIGHT", whose headers a sound-info table gives ("cutscene:RATE:MS").
struct CsnSoundTrack
{
    f32 hz[2] = {0.0f, 0.0f}; // 0: no track
    u32 rate = 28672;
};
bool CookCutsceneSource(const std::string& name, const f32 seconds, const f32 modelSize[3], const f32 modelPos[3],
                        const u8 color[3], const f32 cameraPos[3], f32 fov, CookedCutscene& out, std::string& error,
                        const CsnSoundTrack& track = {});
} // namespace pkgtool

#endif
