#ifndef ISND_H
#define ISND_H

// Console sound layer: the only code that calls the sound kit. It starts
// the kit, loads the scene's sound-info tables ("SNDI") and their sample
// banks straight from the package file, looks sounds up by id, starts
// voices on kit channels with voice slot i always the kit's raw channel
// i, applies volume, pitch, pan, reverb send and output mode, and each
// frame reconciles the voice table with what the kit plays.

#include "FSOUND.h"
#include "xSnd.h"
#include "xTypes.h"

// One sound of a table (gcWavInfo).
struct iSndFileInfo
{
    u32 uAssetID;
    u8 uFlags;            // bit 0 loops, bit 1 streamed
    u8 uAudioSampleIndex; // sample in the table's first bank
    u8 uFSBIndex;         // bank of a streamed sound
    u8 uSoundInfoIndex;   // the table's slot
};
static_assert(sizeof(iSndFileInfo) == 8, "a sound-info entry is 8 bytes");

inline bool iSndFileInfoLoops(const iSndFileInfo* info)
{
    return info && (info->uFlags & 0x1);
}
inline bool iSndFileInfoIsStreamed(const iSndFileInfo* info)
{
    return info && (info->uFlags & 0x2);
}

constexpr u32 MAX_SND_TABLES = 12;
constexpr u32 ISND_STATIC_BUFFER_SIZE = 0xD2000;
// Polls of the bank load before the table is failed.
constexpr u32 ISND_BANK_LOAD_MAX_POLLS = 600;

void iSndInit();
void iSndExit();
void iSndKill();
void iSndSuspend();
void iSndResume();
bool iSndIsOpen();

// Loads the tables of the packages just opened (duplicates by id skipped).
void iSndInitSceneLoaded();
struct PKRAssetTOCInfo;
bool loadSoundInfoAsset(u32 slot, PKRAssetTOCInfo& toc);
// The same from a file path and the table's position in it.
bool iSndLoadSoundInfoFile(u32 slot, const char* path, u32 position);
// Loads the table at `position` of a file into the next slot (tools and
// tests; the scene start goes through the package's table of contents).
// A table whose id is loaded already is skipped (false).
bool iSndAddSoundInfoFile(const char* path, u32 position);
bool unloadSoundInfoAsset(u32 slot);
void iSndSceneExit();
u32 iSndTablesLoaded();
u32 iSndTableId(u32 slot);

const iSndFileInfo* iSndLookup(u32 soundId);

// A cutscene sound's ADPCM header and the sound it belongs to.
struct sDSPADPCM
{
    FSOUND_GCADPCM_HDR hdr;
    u32 uAssetID;
};
const sDSPADPCM* iSndFindCutsceneHeader(u32 soundId);

bool iSndPlay(xSndVoiceInfo* voice);
bool iSndPlayDone(xSndVoiceInfo* voice);
void iSndStop(xSndVoiceInfo* voice, bool freeRef);
void iSndPause(xSndVoiceInfo* voice, u32 pause);
void iSndSetVol(xSndVoiceInfo* voice, f32 vol);
void iSndSetPitch(xSndVoiceInfo* voice, f32 semitones);
s32 iSndVolFromX(f32 x);
f32 xSndFreqFromXPitch(f32 semitones, u32 baseFrequency);
bool iSndIsReady(xSndHandle handle);
void iSndStartStereo(xSndHandle left, xSndHandle right);
void iSndSuspendCD(u32 suspend);

// A hardware voice for a new sound of priority `priority`, or null.
xSndVoiceInfo* iSndGetFreeVoiceInfo(u32 priority, s32 flags);
// Whether one more stream may start (at most four at once).
bool iSndGetFreeStreamInfo(u32 priority);
// Closes a voice's stream. A file stream that is still opening cannot be
// closed yet: the voice is marked stopped (its handle goes stale) and the
// stream is closed when it lands.
void iSndCloseStream(s32 voiceIndex, bool freeRef);
// File streams still opening: at most four, each held by a virtual voice.
constexpr s32 ISND_MAX_TEMP_STREAMS = 4;
// Updates the full stop gives streams that are still opening.
constexpr u32 ISND_STOP_MAX_UPDATES = 600;
s32 iSndOpeningStreams();
// The kit's fill callback of cutscene streams: hands over the cutscene
// streamer's data chunk by chunk; false ends the stream.
bool iSndExternalCB(FSOUND_STREAM* stream, void* buffer, int length, void* userdata);
void iSndSetExternalCallback(void* callback);
// Feed slots of the callback streams (two at once).
bool initBytesToConsume(FSOUND_STREAM* stream);
bool releaseBytesToConsume(FSOUND_STREAM* stream);
int getBytesToConsume(FSOUND_STREAM* stream);
int getFrontBuffer(FSOUND_STREAM* stream);
const u8* getDataPtr(FSOUND_STREAM* stream);
bool setBytesToConsume(FSOUND_STREAM* stream, int bytes);
bool setFrontBuffer(FSOUND_STREAM* stream, int parity);
bool setDataPtr(FSOUND_STREAM* stream, const u8* data);
// The development leak check of streams.
void DetectLeakStreamOpen(u32 id, const char* name);
void DetectLeakStreamClose(u32 id);
extern u32 gNumStreamsOpened;
extern u32 gNumStreamsClosed;

void iSndUpdate();
void iSndSetMode(xSndMode mode);
void iSndSetEnvironmentalEffect(int effect);
// Shuts the reverb unit down (full stops); it is not set up again before
// the scene ends.
void iSndShutdownEffect();

#endif
