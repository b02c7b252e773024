#ifndef MOVIEWRITER_H
#define MOVIEWRITER_H

// Writer of the movie kit's files (docs/formats.md, "Movies"), and the
// generated colour-bar movie that the demo disc and the tests use.

#include "xTypes.h"

#include <vector>

class MovieWriter
{
public:
    // A movie of width x height pixels at frameRate / frameRateDiv frames a
    // second; every keyInterval-th frame (from the first) is a key frame.
    MovieWriter(u32 width, u32 height, u32 frameRate, u32 frameRateDiv, u32 keyInterval = 8);

    // Sound tracks (at most 8), all at one sample rate. Add them before the
    // first frame.
    void AddTrack(u32 id);
    void SetAudioRate(u32 rate);

    // One frame: width x height RGBA bytes and, per track, its mono 16-bit
    // samples for this frame (missing tracks get none).
    void AddFrame(const u8* rgba, const std::vector<std::vector<s16>>& samples = {});

    // The finished file.
    std::vector<u8> Finish() const;

private:
    void EncodePicture(const u8* rgba, const u8* previous, std::vector<u8>& out) const;

    u32 mWidth, mHeight, mRate, mRateDiv, mKeyInterval;
    u32 mAudioRate = 0;
    std::vector<u32> mTracks;
    std::vector<std::vector<u8>> mFrames;
    std::vector<u8> mPrevious;
};

// The generated test movie: eight vertical colour bars (white, yellow,
// cyan, green, magenta, red, blue, black) that move right by one bar width
// every two frames, over a bottom band of eight squares that show the
// frame number (from 1) in binary, most significant bit left, white for
// one and dark grey for zero.
// The colour of one pixel of frame `frame` (from 1), as RGBA.
void ColourBarsPixel(u32 width, u32 height, u32 frame, u32 x, u32 y, u8 rgba[4]);
// The colour of bar `index` (0..7) as RGBA.
void ColourBarsColour(u32 index, u8 rgba[4]);
// The whole movie at 30 frames a second; with `tracks` sound tracks (ids
// given) of a 32 kHz sine tone each, track t at (t + 1) x `toneHz`.
std::vector<u8> MakeColourBarsMovie(u32 width, u32 height, u32 frames, const std::vector<u32>& trackIds = {},
                                    double toneHz = 440.0);

#endif
