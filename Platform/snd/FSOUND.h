#ifndef FSOUND_H
#define FSOUND_H

// The sound kit: start-up, shutdown and the console's disc-status
// callbacks. The kit runs a stream thread of its own (priority 16) that
// refills streams when FSOUND_Update signals it; when one of its disc
// reads fails it calls the disc-status callback on that thread, and a
// failure met inside FSOUND_Update calls the update-time callback on the
// caller's thread.
//
// Over the mixer (AX.h): sample banks (docs/formats.md, "Sound banks")
// loaded from a file range into the ARAM block without blocking; 48 raw
// channels, each a mixer voice, handed out as handles that carry a
// generation (raw index | generation << 8), so that the handle of a
// channel given to another sound reads as gone; stereo samples take two
// raw channels (two sub-channels); 3-D pan from the listener-relative
// direction; file streams that open over several updates and callback
// streams whose data is pulled on the stream thread; a real 4-bit ADPCM
// decoder. All bookkeeping lives in the block given to
// FSOUND_SetMemorySystem (or, without one, in a block of the kit's own of
// the same size); sample data lives in the ARAM block.
//
// Names marked † are the project's own.

#include "SDKTypes.h"

typedef void (*FSOUND_DVDSTATUSCALLBACK)(s32 error);

void FSOUND_GC_SetDvdStatusCallback(FSOUND_DVDSTATUSCALLBACK callback);
void FSOUND_GC_SetUpdateDvdStatusCallback(FSOUND_DVDSTATUSCALLBACK callback);

// Version of the kit's interface.
constexpr f32 FSOUND_VERSION = 3.74f;
f32 FSOUND_GetVersion();

// The ARAM area for sample data; refused after FSOUND_Init.
bool FSOUND_SetAramBlock(u32 address, u32 size);
bool FSOUND_SetMixer(s32 mixer);
// All kit bookkeeping lives in `pool` (len bytes); the allocation hooks
// are used only without a pool. Refused after FSOUND_Init.
typedef void* (*FSOUND_ALLOCCALLBACK)(u32 size);
typedef void* (*FSOUND_REALLOCCALLBACK)(void* ptr, u32 size);
typedef void (*FSOUND_FREECALLBACK)(void* ptr);
bool FSOUND_SetMemorySystem(void* pool, s32 len, FSOUND_ALLOCCALLBACK useralloc, FSOUND_REALLOCCALLBACK userrealloc,
                            FSOUND_FREECALLBACK userfree);
bool FSOUND_SetMaxHardwareChannels(s32 max);
// Starts the kit and its stream thread.
bool FSOUND_Init(s32 mixrate, s32 maxsoftwarechannels, u32 flags);
void FSOUND_Close();
void FSOUND_3D_SetRolloffFactor(f32 rolloff);
void FSOUND_SetSpeakerMode(u32 speakermode);
// Bytes of the pool in use now, and the most ever in use.
void FSOUND_GetMemoryStats(u32* currentalloced, u32* maxalloced);
// Runs the kit once a frame: reports a pending update-time disc failure
// and wakes the stream thread.
void FSOUND_Update();

// Opaque kit objects.
struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;
struct FSOUND_STREAM;

// Mode bits of samples and streams.
enum : u32
{
    FSOUND_LOOP_OFF = 0x00000001,
    FSOUND_LOOP_NORMAL = 0x00000002,
    FSOUND_GCADPCM = 0x00000020, // † callback stream data is 4-bit ADPCM frames (else 16-bit big-endian PCM)
    FSOUND_HW3D = 0x00001000,
    FSOUND_2D = 0x00080000,
    FSOUND_NONBLOCKING = 0x01000000, // † open without blocking
    FSOUND_STREAMED = 0x02000000     // † a streamed sound
};

// Channel numbers with a meaning of their own.
constexpr s32 FSOUND_FREE = -1;         // play: pick a free channel (or steal)
constexpr s32 FSOUND_ALL = -3;          // every channel
constexpr s32 FSOUND_MAX_CHANNELS = 48; // † raw channels

// Open states of banks and streams.
constexpr s32 FSOUND_OPEN_READY = 0;    // †
constexpr s32 FSOUND_OPEN_INVALID = -1; // † not a kit object
constexpr s32 FSOUND_OPEN_LOADING = -2; // †
constexpr s32 FSOUND_OPEN_FAILED = -3;  // †

// Banks.
FMUSIC_MODULE* FMUSIC_LoadSongEx(const char* path, s32 offset, s32 length, u32 mode, const s32* samplelist,
                                 s32 samplelistnum);
s32 FMUSIC_GetOpenState(FMUSIC_MODULE* mod);
s32 FMUSIC_GetNumSamples(FMUSIC_MODULE* mod);
FSOUND_SAMPLE* FMUSIC_GetSample(FMUSIC_MODULE* mod, s32 index);
bool FMUSIC_FreeSong(FMUSIC_MODULE* mod);

// Samples.
bool FSOUND_Sample_SetMode(FSOUND_SAMPLE* sample, u32 mode);
u32 FSOUND_Sample_GetMode(FSOUND_SAMPLE* sample);
bool FSOUND_Sample_GetDefaults(FSOUND_SAMPLE* sample, s32* frequency, s32* volume, s32* pan, s32* priority);
u32 FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);

// Channels: handles from FSOUND_PlaySoundEx; -1 for none.
s32 FSOUND_PlaySoundEx(s32 channel, FSOUND_SAMPLE* sample, void* dsp, bool paused);
s32 FSOUND_GetSubChannel(s32 channel, s32 subchannel); // raw 0..47, -1 gone
s32 FSOUND_GetNumSubChannels(s32 channel);             // 1 mono, 2 stereo, 0 gone
bool FSOUND_SetPriority(s32 channel, s32 priority);    // 0..255, 255 is never stolen from
s32 FSOUND_GetPriority(s32 channel);
bool FSOUND_SetPaused(s32 channel, bool paused);
bool FSOUND_GetPaused(s32 channel);
bool FSOUND_IsPlaying(s32 channel);
u32 FSOUND_GetLoopMode(s32 channel); // † FSOUND_LOOP_OFF or FSOUND_LOOP_NORMAL; 0 gone
bool FSOUND_StopSound(s32 channel);
bool FSOUND_SetVolume(s32 channel, s32 volume); // 0..255
bool FSOUND_SetPan(s32 channel, s32 pan);       // 0 left .. 128 centre .. 255 right
FSOUND_SAMPLE* FSOUND_GetCurrentSample(s32 channel);
bool FSOUND_SetFrequency(s32 channel, s32 frequency);

// 3-D: positions in the kit's left-handed space (x right, y up, z ahead).
bool FSOUND_3D_SetMinMaxDistance(s32 channel, f32 mindistance, f32 maxdistance);
bool FSOUND_3D_SetAttributes(s32 channel, const f32* pos, const f32* vel);
void FSOUND_3D_Listener_SetAttributes(const f32* pos, const f32* vel, f32 fx, f32 fy, f32 fz, f32 tx, f32 ty, f32 tz);

// Effects: a channel's (or FSOUND_ALL's) two send levels (0..255) feed the
// mixer's aux buses; a reverb set on unit 0 or 1 turns what bus A or B
// receives into a decaying tail (its time, pre-delay, damping and the mix
// level it returns; coloration and crosstalk are taken and not used).
// Shutting a unit down silences its bus.
bool FSOUND_AUXFX_SetLevels(s32 channel, s32 level0, s32 level1);
bool FSOUND_AUXFX_SetReverbHi(s32 unit, f32 time, f32 preDelay, f32 damping, f32 coloration, f32 crosstalk, f32 mix);
bool FSOUND_AUXFX_SetReverbHiDpl2(f32 time, f32 preDelay, f32 damping, f32 coloration, f32 mix);
bool FSOUND_AUXFX_ShutdownEffect(s32 unit);

// Streams.
typedef bool (*FSOUND_STREAMCALLBACK)(FSOUND_STREAM* stream, void* buffer, s32 length, void* userdata);
bool FSOUND_Stream_SetBufferSize(s32 ms);
// A stream of the first sample of the bank in the file range; it opens
// over the next updates (open state -2 until then).
FSOUND_STREAM* FSOUND_Stream_Open(const char* path, u32 mode, s32 offset, s32 length);
s32 FSOUND_Stream_GetOpenState(FSOUND_STREAM* stream);
u32 FSOUND_Stream_GetMode(FSOUND_STREAM* stream); // 0 for a broken stream
s32 FSOUND_Stream_PlayEx(s32 channel, FSOUND_STREAM* stream, void* dsp, bool paused);
bool FSOUND_Stream_Close(FSOUND_STREAM* stream); // refused while opening
// A stream whose data `callback` hands over `lenbytes` at a time, on the
// stream thread; false ends the stream.
FSOUND_STREAM* FSOUND_Stream_Create(FSOUND_STREAMCALLBACK callback, s32 lenbytes, u32 mode, s32 samplerate,
                                    void* userdata);
FSOUND_SAMPLE* FSOUND_Stream_GetSample(FSOUND_STREAM* stream);

// ADPCM: the decoder's coefficients and states.
struct FSOUND_GCADPCMINFO
{
    s16 coef[16];
    u16 gain;
    u16 pred_scale;
    s16 yn1;
    s16 yn2;
    u16 loop_pred_scale;
    s16 loop_yn1;
    s16 loop_yn2;
};
static_assert(sizeof(FSOUND_GCADPCMINFO) == 46, "the coefficient block is 46 bytes");

// The console's standard ADPCM header (96 bytes).
struct FSOUND_GCADPCM_HDR
{
    u32 num_samples;
    u32 num_adpcm_nibbles;
    u32 sample_rate;
    u16 loop_flag;
    u16 format;
    u32 sa;
    u32 ea;
    u32 ca;
    s16 coef[16];
    u16 gain;
    u16 pred_scale;
    s16 yn1;
    s16 yn2;
    u16 loop_pred_scale;
    s16 loop_yn1;
    s16 loop_yn2;
    u16 pad[11];
};
static_assert(sizeof(FSOUND_GCADPCM_HDR) == 96, "the ADPCM header is 96 bytes");
static_assert(offsetof(FSOUND_GCADPCM_HDR, coef) == 28, "the coefficient block starts at 28");

bool FSOUND_GC_Sample_SetGCADPCMInfo(FSOUND_SAMPLE* sample, const FSOUND_GCADPCMINFO* info);
// A callback stream's decoder takes its state now as its loop context.
bool FSOUND_GC_Stream_SetGCADPCMLoopContext(FSOUND_STREAM* stream);

#endif
