#ifndef BINK_H
#define BINK_H

// Movie kit of the substitute console. Movies are files in the project's
// own format (docs/formats.md, "Movies"): run-length coded RGBA key frames
// and delta frames, with optional 16-bit PCM sound tracks. A movie is
// opened from a disc path, or from an open disc file starting at the byte
// offset held in its command block's user word; frames are read from the
// disc one at a time as they are decoded, and decoded into memory that
// comes from the allocator installed with BinkSetMemory.
//
// Frame numbers count from 1. A movie opens on frame 1 with no frame
// decoded (LastFrameNum -1). BinkDoFrame decodes the current frame,
// BinkNextFrame moves on by one (after the last frame it starts again at
// frame 1), and BinkWait answers non-zero while the current frame is not
// yet due by the OS clock (frame n is due (n - first) x FrameRateDiv /
// FrameRate seconds after the last open, go-to or resume).
//
// Sound: the selected track's samples of every decoded frame are read and
// scaled by the track's volume, then put into a ring buffer in ARAM that
// comes from the hooks installed with BinkSetSoundSystem; a mixer voice
// plays the ring at the movie's sound rate (silence while the decoder has
// put nothing new there), paused with the movie.
//
// Names marked "project" are this substitute's own.

#include "SDKTypes.h"

struct DVDFileInfo;

// Open flags.
enum
{
    BINKSNDTRACK = 0x00004000,     // play the sound tracks chosen by BinkSetSoundTrack
    BINKOPENSTREAMED = 0x00200000, // read frames from the disc as they are needed (project; always so)
    BINKFROMFILEINFO = 0x00800000  // the path argument is an open DVDFileInfo (project)
};

// Copy flags: the destination surface in the low four bits, and extra bits.
enum
{
    BINKSURFACE32 = 0x3,   // 32-bit pixels as R, G, B, A bytes (the raster layout)
    BINKSURFACEYUY2 = 0xD, // YUY2: Y0 U Y1 V per pixel pair
    BINKSURFACEMASK = 0xF,
    BINKCOPYNEXTHALF = 0x00080000, // second half of a split copy (accepted, no effect here; project)
    BINKCOPYALL = 0x80000000       // copy even a frame that was decoded late
};

// One open movie. The kit reads and writes the fields; callers read them.
struct BINK
{
    u32 Width;
    u32 Height;
    u32 Frames;       // number of frames
    u32 FrameNum;     // the current frame, from 1
    s32 LastFrameNum; // the last decoded frame, -1 before the first decode
    u32 FrameRate;    // frames per FrameRateDiv seconds
    u32 FrameRateDiv;
    s32 Paused;
    u32 NumTracks;           // sound tracks in the file
    u32 SkippedFrames;       // frames decoded later than one frame past their time (project)
    u32 PlayingTrack;        // index of the track that plays, or NumTracks for none (project)
    s32 Volume;              // 0..32768 of the playing track (project)
    struct BinkMovie* movie; // the kit's own state (project)
};
typedef BINK* HBINK;

// Memory for all decoder data (the handle, the frame and the read buffers).
typedef void* (*BINKMEMALLOC)(u32 bytes);
typedef void (*BINKMEMFREE)(void* ptr);
void BinkSetMemory(BINKMEMALLOC alloc, BINKMEMFREE free);

// Sound output. BinkOpenAX is the console audio mixer's output; its memory
// hooks allocate the sound buffers in ARAM (0 = no memory).
struct BINKAXMEMORY
{
    u32 (*alloc)(u32 bytes);
    void (*free)(u32 aramAddress);
};
typedef s32 (*BINKSNDSYSOPEN)(const BINKAXMEMORY* memory);
s32 BinkOpenAX(const BINKAXMEMORY* memory);
s32 BinkSetSoundSystem(BINKSNDSYSOPEN open, const BINKAXMEMORY* memory);
// The sound-track ids the next BinkOpen with BINKSNDTRACK plays.
void BinkSetSoundTrack(u32 count, const u32* ids);

// Opens a movie file by disc path; null on failure (BinkGetError says why).
HBINK BinkOpen(const char* path, u32 flags);
// Opens a movie inside an open disc file at the byte offset in
// file->cb.userData (flags must hold BINKFROMFILEINFO).
HBINK BinkOpen(DVDFileInfo* file, u32 flags);
const char* BinkGetError();
void BinkClose(HBINK bink);

u32 BinkGetTrackID(HBINK bink, u32 index);
void BinkSetVolume(HBINK bink, u32 trackID, s32 volume);

// Decodes the current frame; 0 on success.
s32 BinkDoFrame(HBINK bink);
void BinkNextFrame(HBINK bink);
s32 BinkWait(HBINK bink);
// Makes `frame` (clamped to the movie) the current frame and decodes it.
void BinkGoto(HBINK bink, u32 frame, s32 flags);
s32 BinkPause(HBINK bink, s32 pause);

// Copies the last decoded frame to a buffer of `destHeight` rows of
// `destPitch` bytes at pixel (destX, destY), clipped to the buffer. 0 on
// success; non-zero when nothing could be copied (no decoded frame, an
// unknown surface, a late frame without BINKCOPYALL).
s32 BinkCopyToBuffer(HBINK bink, void* dest, s32 destPitch, u32 destHeight, u32 destX, u32 destY, u32 flags);
// The same for the source rectangle (srcX, srcY, srcW, srcH).
s32 BinkCopyToBufferRect(HBINK bink, void* dest, s32 destPitch, u32 destHeight, u32 destX, u32 destY, u32 srcX,
                         u32 srcY, u32 srcW, u32 srcH, u32 flags);

#endif
