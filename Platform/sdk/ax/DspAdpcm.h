#ifndef DSPADPCM_H
#define DSPADPCM_H

// The console's 4-bit ADPCM: data is a run of 8-byte frames, each a
// header byte (high nibble: which of the 8 coefficient pairs predicts,
// low nibble: the scale exponent) and 14 signed 4-bit samples, high
// nibble first. A sample is predicted from the two before it (the
// history); the decoder state carries the history from frame to frame,
// and a loop restarts from the loop context (its own header byte and
// history). Used by the mixer's ADPCM voices and the sound kit's streams.

#include "SDKTypes.h"

#include <cstddef>

constexpr u32 kAdpcmFrameBytes = 8;
constexpr u32 kAdpcmFrameSamples = 14;

// Bytes of ADPCM data holding `samples` samples (whole frames).
constexpr u32 AdpcmBytesForSamples(u32 samples)
{
    return (samples + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples * kAdpcmFrameBytes;
}

// The decoder's parameters: 8 coefficient pairs (s4.11), and the state
// at the start and at the loop point.
struct AdpcmInfo
{
    s16 coef[16] = {};
    u16 gain = 0;
    u16 predScale = 0;
    s16 yn1 = 0;
    s16 yn2 = 0;
    u16 loopPredScale = 0;
    s16 loopYn1 = 0;
    s16 loopYn2 = 0;
};

// The 46-byte big-endian block of the parameters above, in that order;
// false when fewer than 46 bytes are given.
constexpr u32 kAdpcmInfoBytes = 46;
bool AdpcmInfoFromBytes(const u8* bytes, size_t size, AdpcmInfo* out);
void AdpcmInfoToBytes(const AdpcmInfo& info, u8* out);

struct AdpcmState
{
    s16 hist1 = 0; // the sample before the next
    s16 hist2 = 0; // the one before that
};

// One sample from header byte `ps` and signed nibble value `nibble`
// (-8..7), advancing the history.
inline s16 AdpcmDecodeSample(const AdpcmInfo& info, u8 ps, s32 nibble, AdpcmState& st)
{
    const u32 pair = (ps >> 4) & 7;
    const s32 c1 = info.coef[pair * 2];
    const s32 c2 = info.coef[pair * 2 + 1];
    const s32 scale = 1 << (ps & 0xF);
    // In 64 bits: a damaged header's scale and coefficients overflow 32.
    s64 v = s64(nibble) * scale * 2048 + 1024 + s64(c1) * st.hist1 + s64(c2) * st.hist2;
    v >>= 11;
    v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
    st.hist2 = st.hist1;
    st.hist1 = s16(v);
    return s16(v);
}

// The signed nibble of sample `i` (0..13) of the frame at `frame`.
inline s32 AdpcmNibble(const u8* frame, u32 i)
{
    const u8 b = frame[1 + i / 2];
    s32 n = (i & 1) ? (b & 0xF) : (b >> 4);
    return n >= 8 ? n - 16 : n;
}

// Decodes `count` samples from `data` (`size` bytes of whole frames),
// starting at the beginning with the state given; answers the samples
// written (fewer when the data ends).
size_t AdpcmDecode(const AdpcmInfo& info, const u8* data, size_t size, AdpcmState& st, s16* out, size_t count);

#endif
