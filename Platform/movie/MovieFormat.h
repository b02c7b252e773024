#ifndef MOVIEFORMAT_H
#define MOVIEFORMAT_H

// The movie file format of the movie kit (docs/formats.md, "Movies"): the
// header and frame table parser and the frame decoder. Every length, count
// and offset read from a file is checked against the bytes that hold it;
// a damaged file is refused with a reason, never read outside its buffer.
// The movie writer (tools/moviewriter) shares these constants.

#include "SDKTypes.h"

#include <cstddef>

namespace movie_format
{
constexpr u32 kMagic = 0x4D4F5631; // 'MOV1'
constexpr u32 kVersion = 1;
constexpr u32 kHeaderFixedBytes = 48; // header without the track ids
constexpr u32 kMaxTracks = 8;
constexpr u32 kMaxDimension = 1024;
constexpr u32 kMaxFrames = 100000;
constexpr u32 kFrameTableEntryBytes = 8;
constexpr u32 kFrameHeaderBytes = 8;

// Frame kinds.
constexpr u8 kFrameKey = 0;   // drawn over a black transparent picture
constexpr u8 kFrameDelta = 1; // drawn over the previous frame's picture

// Opcodes of the picture coding: the operation in the top two bits, the
// count minus one in the low six bits; 63 there is followed by a big-endian
// u16, and the count minus one is 63 plus that.
constexpr u8 kOpRun = 0x00;     // one RGBA pixel repeated
constexpr u8 kOpLiteral = 0x40; // count RGBA pixels
constexpr u8 kOpSkip = 0x80;    // keep count pixels of the picture underneath
constexpr u8 kOpMask = 0xC0;
constexpr u32 kShortCountMax = 63;

struct Header
{
    u32 width = 0;
    u32 height = 0;
    u32 frames = 0;
    u32 frameRate = 0;
    u32 frameRateDiv = 0;
    u32 trackCount = 0;
    u32 trackIds[kMaxTracks] = {};
    u32 audioRate = 0;
    u32 frameTableOffset = 0;
    u32 fileSize = 0;
};

// Bytes of the header including its track ids (the header's first 36
// bytes give the track count).
u32 HeaderBytes(u32 trackCount);

// Parses the header from the first bytes of a file; false (with a reason)
// when it is not a movie of this version or its values are out of range.
bool ParseHeader(const void* data, std::size_t size, Header& out, const char** reason);

struct FrameEntry
{
    u32 offset = 0;
    u32 size = 0;
};

// Reads and checks one frame table entry (8 bytes) against the header.
bool ParseFrameEntry(const Header& header, const void* data, std::size_t size, FrameEntry& out, const char** reason);

// One frame's parts: its kind, the picture coding and each track's samples.
struct FrameParts
{
    u8 kind = 0;
    const u8* picture = nullptr;
    u32 pictureBytes = 0;
    const u8* samples[kMaxTracks] = {}; // big-endian s16
    u32 sampleCounts[kMaxTracks] = {};
};

bool SplitFrame(const Header& header, const void* data, std::size_t size, FrameParts& out, const char** reason);

// Decodes a picture coding into `pixels` (width x height RGBA bytes, the
// previous picture for a delta frame). False with a reason when the coding
// does not cover the picture exactly.
bool DecodePicture(const FrameParts& parts, u32 width, u32 height, u8* pixels, const char** reason);
} // namespace movie_format

#endif
