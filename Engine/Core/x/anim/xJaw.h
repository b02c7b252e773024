#ifndef XJAW_H
#define XJAW_H

// Jaw sync data: per voice sound, a stream of jaw-openness samples at 60 a
// second, from "JAW " assets. An asset is a count, a table of {sound id,
// stream offset from the end of the table, stream length} and the streams,
// each a header {numSamples, flags} followed by one byte per sample (bits
// 0-5 the openness 0..63, bits 6-7 an index constant within one mouth
// movement).
//
// The assets stay big-endian in memory and are read field by field; every
// entry is checked against its asset before a stream is handed out.

#include "xTypes.h"

enum xJawFlags
{
    exJawFlags_None = 0,
    exJawFlags_Nilo = 1
};

struct xJawHeader
{
    u32 numSamples;
    u32 flags;
};

struct xJawDataTable
{
    u32 soundHashID;
    u32 dataStart;
    u32 dataLength;
};

constexpr u32 XJAW_TYPE = 0x4A415720; // 'JAW '
constexpr u32 XJAW_RATE = 60;         // samples a second
constexpr u32 XJAW_ENTRY_SIZE = 12;
constexpr u32 XJAW_HEADER_SIZE = 8;

// One stream, in place in its asset: `header` (big-endian), then
// `numSamples` sample bytes. Only Find hands these out, after checking that
// the stream lies inside its asset.
struct xJawData
{
    u8 header[XJAW_HEADER_SIZE];
    // the samples follow

    // The stream of a sound from the loaded "JAW " assets, in package order,
    // or null (reported) when none has it.
    static const xJawData* Find(u32 soundID);
    // The same over one asset's bytes. A damaged entry for the sound (its
    // stream outside the asset or shorter than its samples) gives null.
    static const xJawData* FindIn(const void* asset, u32 size, u32 soundID);

    u32 NumSamples() const;
    // Index of the sample at `time` (seconds); `openness` gets 0 to 1,
    // blended toward the next sample unless that one starts a new movement.
    u32 Eval(f32 time, f32& openness) const;
    // Bits 6-7 of sample `position` and its openness (0 for a position past
    // the end).
    u32 GetIndex(u32 position, f32& openness) const;
};

#endif
