#ifndef SOUNDBANKWRITER_H
#define SOUNDBANKWRITER_H

// Writer of the sound kit's bank container (docs/formats.md, "Sound
// banks"), a 4-bit ADPCM encoder, and the generated sounds the demo disc
// and the tests use (tones, noise bursts, an ADPCM tune).

#include "DspAdpcm.h"
#include "SoundBankFormat.h"
#include "xTypes.h"

#include <vector>

class SoundBankWriter
{
public:
    struct Sample
    {
        u8 format = sound_bank::kPcm16;
        u32 rate = 32000;
        bool loops = false;
        u32 loopStart = 0;
        u32 loopEnd = 0; // 0 = the length
        u8 volume = 255;
        u8 pan = 128;
        u8 priority = 128;
        // One or two channels of samples (all of one length).
        std::vector<std::vector<s16>> channels;
    };

    // Answers the sample's index.
    u32 Add(const Sample& sample);
    std::vector<u8> Finish() const;

private:
    std::vector<Sample> mSamples;
};

// The encoder's eight coefficient pairs.
const AdpcmInfo& AdpcmDefaultInfo();
// Encodes samples as ADPCM frames (best of the eight predictors and the
// scales for each frame); `info` gets the coefficients and the start and
// loop states (the loop at sample `loopStart`).
std::vector<u8> AdpcmEncode(const std::vector<s16>& samples, AdpcmInfo* info, u32 loopStart = 0);

// Generated sounds at `rate`: a sine tone, a noise burst (fixed seed)
// that fades out, and a short tune of notes.
std::vector<s16> MakeTone(double hz, u32 samples, u32 rate = 32000, double amplitude = 12000.0);
std::vector<s16> MakeNoiseBurst(u32 samples, u32 seed = 1, double amplitude = 10000.0);
std::vector<s16> MakeTune(u32 rate = 32000);

#endif
