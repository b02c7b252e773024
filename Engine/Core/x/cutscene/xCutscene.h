#ifndef XCUTSCENE_H
#define XCUTSCENE_H

// In-engine cutscenes: the tables of contents that scene setup reads, the
// one active cutscene record, its load steps, the double-buffered streaming
// of its time chunks, the audio feed, and the drawing of its models.
//
// Calling order: scene setup calls xCutscene_InitBegin, xCutscene_InitTOC
// for every CTOC asset, then xCutscene_InitEnd. A cutscene manager calls
// xCutscene_Create, xCutscene_LoadStart, iCSLoadStep until it answers 1,
// then xCutscene_Update once a frame (xCutscene_Render from the renderer)
// until it answers 0 or the cutscene is stopped, then xCutscene_Destroy.

#include "xFile.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct RpAtomic;
struct RwMatrixTag;
struct xModelInstance;

// A playing voice of the sound manager; k_XCUTSCENE_NO_SOUND for none.
typedef u32 xSndHandle;
constexpr xSndHandle k_XCUTSCENE_NO_SOUND = 0xFFFFFFFF;

// Asset types.
constexpr u32 k_XCUTSCENE_TOC_TYPE = 0x43544F43; // 'CTOC'
constexpr u32 k_XCUTSCENE_CSN_TYPE = 0x43534E20; // 'CSN '

// Data-table item kinds (low 28 bits of DataType) and flags (top four).
enum
{
    XCSN_DATA_MODEL = 1,
    XCSN_DATA_DELTAMODEL = 6,
    XCSN_DATA_KIND_MASK = 0x0FFFFFFF,
    XCSN_DATA_LOADED = (s32)0x80000000,
    XCSN_DATA_ROOTFIX = 0x20000000,
    XCSN_DATA_NOSHADOW = 0x10000000,
    XCSN_DATA_FLAGS_MASK = (s32)0xF0000000
};

// Time-chunk record types.
enum
{
    XCSN_REC_ANIM = 2,
    XCSN_REC_CAMERA = 3,
    XCSN_REC_MORPH = 4,
    XCSN_REC_SOUND = 5,
    XCSN_REC_DELTA = 7
};

constexpr u32 k_XCUTSCENE_MAX_TABLES = 16;
constexpr u32 k_XCUTSCENE_NUM_REGIONS = 21;
constexpr u32 k_XCUTSCENE_AUDIO_SLOTS = 32;
constexpr u32 k_XCUTSCENE_INFO_SIZE = 4144;
constexpr u32 k_XCUTSCENE_SECTOR = 2048;
// Spare model instances for bucketed atomics, per frame.
constexpr u32 FAKE_MAX = 64;
// Bone matrices of one pose: the root, then up to 100 skin bones.
constexpr u32 k_XCUTSCENE_POSE_MATS = 101;

struct xCutsceneAudioTrack
{
    u32 uLeftSoundId;
    u32 uRightSoundId;
    char szLeftSound[60];
    char szRightSound[60];
};
static_assert(sizeof(xCutsceneAudioTrack) == 128);

// Header of one cutscene in a table of contents (native order after the
// package reader's swap), followed by its data table, chunk offsets,
// visibility block and breaks.
struct xCutsceneInfo
{
    u32 Magic;
    u32 AssetID;
    u32 NumData;
    u32 NumTime;
    u32 MaxModel;
    u32 MaxBufEven;
    u32 MaxBufOdd;
    u32 HeaderSize;
    u32 VisCount;
    u32 VisSize;
    u32 BreakCount;
    u32 pad;
    xCutsceneAudioTrack AudioTracks[k_XCUTSCENE_AUDIO_SLOTS];
};
static_assert(sizeof(xCutsceneInfo) == k_XCUTSCENE_INFO_SIZE);

// One data-table entry as stored in the asset (16 bytes). The loaded
// object and the loader's flags are kept in the native data table
// (xCutsceneData), never in the asset.
struct xCutsceneDataFile
{
    u32 DataType;
    u32 AssetID;
    u32 ChunkSize;
    u32 FileOffset;
};
static_assert(sizeof(xCutsceneDataFile) == 16);

// Native data-table entry: the asset's entry with the loaded object.
struct xCutsceneData
{
    u32 DataType;
    u32 AssetID;
    u32 ChunkSize;
    void* DataPtr;
};

struct xCutsceneBreak
{
    f32 Time;
    s32 Index;
};
static_assert(sizeof(xCutsceneBreak) == 8);

// Head of a time chunk (read from the stream, big-endian there; swapped to
// native order in place once it arrives).
struct xCutsceneTime
{
    f32 StartTime;
    f32 EndTime;
    u32 NumData;
    u32 ChunkIndex;
};
static_assert(sizeof(xCutsceneTime) == 16);

struct xCutsceneAnimHdr
{
    u32 RootIndex;
    f32 Translate[3];
};
static_assert(sizeof(xCutsceneAnimHdr) == 16);

struct xCutsceneMphFrame
{
    f32 Time;
    u32 Flags;
};

struct xCutsceneMphRun
{
    s32 VertIdx;
    s32 VertCt;
};

// One camera key (64 bytes in the stream).
struct xCutsceneCamKey
{
    s32 frame;
    f32 mat[4][3]; // right, up, at, position
    f32 aperture[2];
    f32 focal;
};
static_assert(sizeof(xCutsceneCamKey) == 64);

// Observer of the rendering: bit 0 of flg_nosey asks for CanRenderNow at
// the end of the frame's cutscene drawing, bit 1 for UpdatedAnimated for
// every posed model.
class XCSNNosey
{
public:
    void* userdata = nullptr;
    s32 flg_nosey = 0;

    virtual ~XCSNNosey() = default;
    virtual void CanRenderNow() {}
    virtual void UpdatedAnimated(RpAtomic* model, RwMatrixTag* matrices, u32 modelIndex, u32 recordIndex,
                                 u32& visibleAtomics)
    {
        (void)model;
        (void)matrices;
        (void)modelIndex;
        (void)recordIndex;
        (void)visibleAtomics;
    }
};

// Render settings of one data-table entry from a cutscene's fix-up table
// (filled by the cutscene managers).
struct xCutsceneModelHack;

// The active cutscene (one static instance).
struct xCutscene
{
    xCutsceneInfo* Info; // null when no cutscene exists
    xCutsceneData* Data;
    u32* TimeChunkOffs;
    u32* Visibility;
    xCutsceneBreak* BreakList;
    xCutsceneTime* Play;
    xCutsceneTime* Stream;
    u32 Waiting;
    u32 BadReadPause;
    f32 BadReadSpeed;
    void* RawBuf;
    void* AlignBuf;
    f32 Time;
    f32 CamTime;
    u32 PlayIndex;
    u32 Ready;
    s32 DataLoading;
    u32 GotData;
    u32 ShutDownWait;
    f32 PlaybackSpeed;
    u32 Opened;
    tag_xFile File;
    s32 AsyncID;
    void* MemBuf;
    void* MemCurr;
    u32 SndStarted;
    u32 SndNumChannel;
    u32 SndChannelReq[2];
    u32 SndAssetID[2];
    xSndHandle SndHandle[2];
    u32 SubTitlesID;
    XCSNNosey* cb_nosey;
    xCutsceneModelHack** ModelHack;
    u8 started;
    u8 useDefaultTrack;
    u32 useDefaultTrackID;

    // Sizes of the two buffer halves (the even chunks go to the first, the
    // odd ones to the second) and of the whole aligned buffer.
    u32 BufEven;
    u32 BufOdd;
    u32 BufSize;
    // A read failed or could not be queued: the cutscene ends at the next
    // update (and loading reports ready so that its manager sees the end).
    u32 Failed;
    // The read in flight: where it goes, its size, and for a time chunk
    // its number (checked and put in host order when it arrives).
    void* PendingBuf;
    u32 PendingSize;
    u32 PendingIsChunk;
    u32 PendingChunk;

    static void NoseySet(XCSNNosey* nosey);
    static void NoseyClear();
};

// Scene setup.
void xCutscene_InitBegin();
void xCutscene_InitTOC(void* toc, u32 size);
void xCutscene_InitEnd();

xCutscene* xCutscene_Create(u32 id, u32 subtitles);
u32 xCutscene_Destroy(xCutscene* csn);
u32 xCutscene_LoadStart(xCutscene* csn);
u32 xCutscene_Update(xCutscene* csn, f32 dt);
void xCutscene_SetSpeed(xCutscene* csn, f32 speed);
xCutscene* xCutscene_CurrentCutscene();
f32 xCutsceneConvertBreak(f32 time, const xCutsceneBreak* breaks, u32 count, s32 index);

// Drawing (once per frame by the scene renderer while a cutscene exists).
void xCutscene_Render(xCutscene* csn, xEnt** ents, s32* entCount, f32* time);
// The subtitles of the cutscene drawn last, at its time (xSubTitlesRender),
// once: the post-effects pass calls it after the letterbox bars. True when
// a line was drawn.
bool xCutscene_RenderSubTitles();

// Poses of one model: out holds 101 matrices.
void xcsCalcAnimMatrices(xMat4x3* out, RpAtomic* atomic, const xCutsceneAnimHdr* hdr, u32 hdrSize, f32 time,
                         u32 rootFix);

// Console streaming and audio feed.
u32 iCSLoadStep(xCutscene* csn);
u32 iCSFileOpen(xCutscene* csn);
void iCSFileAsyncRead(xCutscene* csn, void* buffer, u32 size);
void iCSFileAsyncSkip(xCutscene* csn, u32 size);
void iCSFileClose(xCutscene* csn);
void iCSAsyncReadCB(tag_xFile* file);
void iCSSoundSetup(xCutscene* csn);
void* iCSSoundGetData(u32 soundID, u32* size);

// The number of tables of contents in use (tests).
u32 xCutscene_TableCount();

#endif
