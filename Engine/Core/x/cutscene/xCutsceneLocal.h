#ifndef XCUTSCENELOCAL_H
#define XCUTSCENELOCAL_H

// What the cutscene module's files share: chunk records, the checks that
// put a chunk in host order, the drawing's scene setup, the camera's
// playback start and stop, and the sound calls of the cutscene.

#include "xCutscene.h"

// Fill of a buffer before a read, so that unread data is recognisable.
constexpr u32 k_XCUTSCENE_UNREAD_FILL = 0xDEADBEEF;

// Head of one record of a time chunk (host order once the chunk arrived).
struct xCutsceneRecord
{
    u32 Type;
    u32 ID;
    u32 Size; // payload bytes after this head
    u32 pad;
};
static_assert(sizeof(xCutsceneRecord) == 16);

// Walks the records of a checked chunk.
class xCutsceneRecordIter
{
public:
    explicit xCutsceneRecordIter(const xCutsceneTime* chunk) : mChunk(chunk), mAt(sizeof(xCutsceneTime)), mIndex(0) {}
    const xCutsceneRecord* Next()
    {
        if (mChunk == nullptr || mIndex >= mChunk->NumData || mChunk->ChunkIndex == 0xFFFFFFFF)
        {
            return nullptr;
        }
        const xCutsceneRecord* r = reinterpret_cast<const xCutsceneRecord*>(reinterpret_cast<const u8*>(mChunk) + mAt);
        mAt += ((r->Size + 15) & ~15u) + 16;
        mIndex++;
        return r;
    }
    u32 Index() const { return mIndex; } // records returned so far

private:
    const xCutsceneTime* mChunk;
    u32 mAt;
    u32 mIndex;
};

// Checks a chunk that has just been read (big-endian) against its size and
// puts its heads and payloads in host order. False when it does not hold
// together.
bool xCutsceneChunkPrepare(xCutsceneTime* chunk, u32 size, u32 index);
// Forgets what was built for the chunk's animations.
void xCutsceneChunkRelease(xCutsceneTime* chunk);
// The same for a delta-morph model ('JDTM') in its own allocation.
bool xCutsceneDeltaModelPrepare(void* block, u32 size);

// Drawing: scene setup of the spare model instances.
void xCutsceneRenderInitBegin();
void xCutsceneRenderInitEnd();

// The cutscene camera: created at scene setup; playback start and stop.
void xCutsceneCameraCreate();
void xCutsceneCameraStartPlayback(xCutscene* csn);
void xCutsceneCameraStopPlayback(xCutscene* csn);

// Sound for the cutscene's voices: started while loading, started together
// at the first frame, their readiness, the stops at destroy.
void xCutsceneStartVoices(xCutscene* csn);
bool xCutsceneVoiceReady(xSndHandle handle);
void xCutsceneStartStereo(xCutscene* csn);
void xCutsceneStopVoice(xSndHandle& handle);
void xCutsceneSetExternalCallback(bool on);
void xCutsceneSoundsOver();
// The diagnostics' soak switch; off until diagnostics have one.
bool xCutsceneSoakTesting();

// Drawing pieces (tests and benchmarks).
void CutsceneShadowRender(void* model);
void JDeltaEval(RpAtomic* atomic, const void* jdtm, const void* jdta, f32 t);
bool xCutsceneVertexMorph(RpAtomic* atomic, const u8* payload, u32 size, f32 t);
u32 xCutsceneVisibleMask(const xCutscene* csn, u32 modelIndex, f32 t);
// Spare instances handed to the buckets in the last frame.
u32 xCutsceneFakeUsed();

#endif
