#ifndef AX_H
#define AX_H

// The audio mixer of the substitute console: voices that play 16-bit
// big-endian PCM or 4-bit ADPCM from ARAM, or samples pulled from a
// callback, each at its own rate (linear interpolation), with a left and
// a right volume, looping and pause; mixed to 32 kHz 16-bit stereo.
//
// Mixing follows the OS clock: every call that changes a voice, each
// FSOUND_Update and each retrace first mixes the frames due since the last
// mix, so a sound of n samples at rate r ends n / r seconds of (virtual)
// time after it started. Each mixed block goes to the outputs (a WAV file,
// the window's audio device, tests) and to the run digest's "sound"
// stream.
//
// The whole interface is the project's own.

#include "DspAdpcm.h"
#include "SDKTypes.h"

constexpr u32 AX_MIX_RATE = 32000;
constexpr u32 AX_MAX_VOICES = 64;
// Frames of one mixed block (5 ms); a mix of fewer frames makes a shorter
// block.
constexpr u32 AX_BLOCK_FRAMES = 160;

enum AXSourceType
{
    AX_SRC_PCM16 = 0, // big-endian 16-bit samples in ARAM
    AX_SRC_ADPCM = 1, // 8-byte ADPCM frames in ARAM
    AX_SRC_PULL = 2   // samples handed over by a callback
};

// Fills up to `max` mono samples at `out`; answers how many it wrote. 0
// ends the voice; a source without data yet writes silence.
typedef u32 (*AXPullFunc)(void* user, s16* out, u32 max);

struct AXSource
{
    u32 type = AX_SRC_PCM16;
    u32 aram = 0;      // ARAM address of the data (PCM16, ADPCM)
    u32 length = 0;    // samples (PCM16, ADPCM)
    bool loop = false; // play [loopStart, loopEnd) again and again after the start
    u32 loopStart = 0;
    u32 loopEnd = 0; // one past the last looped sample; 0 = length
    AdpcmInfo adpcm; // ADPCM
    AXPullFunc pull = nullptr;
    void* user = nullptr;
};

// Starts the mixer (its clock starts now); idempotent.
void AXInit();
bool AXIsRunning();

// Voices: -1 when all are taken.
s32 AXAcquireVoice();
void AXFreeVoice(s32 voice);
// A new source, from its start (the voice stops).
bool AXSetVoiceSource(s32 voice, const AXSource& source);
void AXSetVoiceRate(s32 voice, u32 hz);
void AXSetVoiceVolume(s32 voice, f32 left, f32 right);
void AXSetVoicePaused(s32 voice, bool paused);
void AXStartVoice(s32 voice);
void AXStopVoice(s32 voice);
// Started, not stopped, not at its end (paused voices play).
bool AXVoiceIsPlaying(s32 voice);
// Samples of the source passed so far (loops counted again).
u64 AXVoicePosition(s32 voice);
// The decoder state of an ADPCM voice, for a new loop context; null
// otherwise.
AdpcmState* AXVoiceAdpcmState(s32 voice);

// Output: both sides get the sum of both (mono), or stereo.
void AXSetMono(bool mono);

// Aux buses: every voice sends to bus A and bus B (levels 0..1, applied to
// the sound after the voice's own volume, the louder side's gain). A bus
// with a reverb returns the reverb's output to both sides of the mix; a
// bus without one is silent.
constexpr u32 AX_AUX_BUSES = 2;
void AXSetVoiceAuxSend(s32 voice, f32 busA, f32 busB);
// The bus's reverb: a pre-delay, then one feedback comb whose tail falls
// by 60 dB in `time` seconds, a low-pass of `damping` (0 none, towards 1
// darker) in its loop, and `mix` the level of what it returns. The
// pre-delay is held to AX_REVERB_MAX_PREDELAY seconds.
struct AXReverb
{
    f32 time = 1.0f;
    f32 preDelay = 0.0f;
    f32 damping = 0.0f;
    f32 mix = 1.0f;
};
constexpr f32 AX_REVERB_MAX_PREDELAY = 0.25f;
// Sets (or with null removes) the reverb of a bus; its tail starts empty.
// False for a bus out of range or a time that is not positive.
bool AXSetReverb(u32 bus, const AXReverb* reverb);

// Mixes the frames due by the OS clock.
void AXMixNow();

// Outputs: each mixed block of `frames` stereo frames (left, right).
typedef void (*AXOutputFunc)(void* user, const s16* stereo, u32 frames);
bool AXAddOutput(AXOutputFunc func, void* user);
void AXRemoveOutput(AXOutputFunc func, void* user);

namespace ax_internal
{
// Stops the mixer and forgets voices and outputs.
void Reset();
u64 FramesMixed();
// Mixes `frames` frames now, whatever the clock (benchmarks, tests).
void MixFrames(u32 frames);
u32 VoicesInUse();
} // namespace ax_internal

#endif
