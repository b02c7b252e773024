#ifndef FSOUNDKITLOCAL_H
#define FSOUNDKITLOCAL_H

// What the sound kit's files share: its records, its memory block and
// ARAM, and the calls between channels, banks and streams.

#include "AX.h"
#include "DVD.h"
#include "DspAdpcm.h"
#include "FSOUND.h"
#include "SoundBankFormat.h"

struct FSOUND_SAMPLE
{
    sound_bank::Entry entry;
    u32 aram[2] = {0, 0}; // data of each channel in ARAM (banks)
    u32 mode = FSOUND_LOOP_OFF | FSOUND_2D;
    FSOUND_STREAM* stream = nullptr; // the stream whose sample this is
};

struct FMUSIC_MODULE
{
    u32 magic;
    s32 state;
    DVDFileInfo file;
    bool fileOpen;
    u32 base;   // file offset of the bank
    u32 bytes;  // bank bytes
    u32 readAt; // bank bytes read so far
    u8* stage;  // read buffer (32-byte aligned)
    u32 stageBytes;
    u32 stageLead; // bytes before the bank's byte in the buffer (the read starts 4-aligned)
    u8* table;
    u32 tableBytes;
    u32 tableHave;
    u32 count;
    FSOUND_SAMPLE* samples;
    u32 delay;
};

struct FSOUND_STREAM
{
    u32 magic;
    bool callbackFed;
    s32 state;
    u32 mode;
    u32 delay;
    FSOUND_SAMPLE sample;
    // A file stream.
    DVDFileInfo file;
    bool fileOpen;
    bool headerRead;
    bool readPending;
    s32 readResult;
    u32 base;
    u32 bytes;
    u8* stage;
    u32 stageBytes;
    u32 dataPos[2]; // next data byte of each channel, from the sample's data offset
    // A callback stream.
    FSOUND_STREAMCALLBACK callback;
    void* user;
    u8* raw;
    s32 rawBytes;
    // Decoded samples waiting for the mixer, per channel.
    s16* fifo[2];
    u32 fifoCap;
    u64 fifoWrite;
    u64 fifoRead[2];
    bool ended;
    AdpcmState adpcm[2];
    s32 channel;
};

namespace fsound_kit
{
constexpr u32 kBankMagic = 0x42414E4B;
constexpr u32 kStreamMagic = 0x5354524D;
constexpr u32 kStageBytes = 16384;
constexpr u32 kMaxAramBlocks = 1024;
constexpr u32 kMaxStreams = 16;

// The memory block: first fit over blocks with a 32-byte head.
struct Pool
{
    u8* base = nullptr;
    u32 bytes = 0;
    u32 used = 0;
    u32 high = 0;
};
constexpr u32 kHead = 32;

struct Block
{
    u32 size; // with the head
    u32 inUse;
};

struct AramBlock
{
    u32 addr;
    u32 size;
};

struct Channel
{
    bool used = false;
    u32 gen = 0;
    s32 head = -1;
    u8 sub = 0;
    u8 subs = 0;
    s32 voice = -1;
    FSOUND_SAMPLE* sample = nullptr;
    FSOUND_STREAM* stream = nullptr;
    s32 priority = 128;
    s32 volume = 255;
    s32 pan = 128;
    s32 frequency = 32000;
    bool paused = false;
    bool started = false;
    u32 mode = 0;
    bool is3d = false;
    f32 pos[3] = {};
    f32 vel[3] = {};
    f32 minD = 1.0f;
    f32 maxD = 1000000.0f;
    s32 level0 = 0;
    s32 level1 = 0;
    f32 gainL = 0;
    f32 gainR = 0;
};

struct State
{
    Channel channels[FSOUND_MAX_CHANNELS];
    s32 channelCount = FSOUND_MAX_CHANNELS;
    AramBlock aram[kMaxAramBlocks];
    u32 aramCount = 0;
    FSOUND_STREAM* streams[kMaxStreams] = {};
    f32 listenerPos[3] = {};
    f32 listenerFwd[3] = {0, 0, 1};
    f32 listenerUp[3] = {0, 1, 0};
    s32 streamBufferMs = 1000;
    bool reverbOn[AX_AUX_BUSES] = {}; // a reverb set on the unit
    u32 speakerMode = 4;
};

struct Kit
{
    bool running = false;
    Pool pool;
    u32 aramBase = 0;
    u32 aramSize = 0;
    State* st = nullptr;
};

inline Kit& K()
{
    static Kit s_kit;
    return s_kit;
}

inline bool Running()
{
    return K().running && K().st;
}

// Memory (FSOUNDKit.cpp).
void* PoolAlloc(u32 size);
void PoolFree(void* ptr);
u32 AramAlloc(u32 size);
void AramFree(u32 addr);
void ToAram(const u8* src, u32 aram, u32 bytes);

// Channels (FSOUNDChannel.cpp).
bool ChannelSounding(const Channel& c);
void StopChannelVoice(Channel& c);
void Claim(s32 r);
void ClaimAll(const s32* raws, u32 n);
s32 StartChannel(s32 wanted, FSOUND_SAMPLE* s, FSOUND_STREAM* stream, bool paused);

// Streams (FSOUNDStream.cpp).
FSOUND_STREAM* AsStream(FSOUND_STREAM* s);
u32 StreamPull(void* user, s16* out, u32 max);
void FillCallbackStream(FSOUND_STREAM* s);
void FillFileStream(FSOUND_STREAM* s);
void StepOpen(FSOUND_STREAM* s);
} // namespace fsound_kit

#endif
