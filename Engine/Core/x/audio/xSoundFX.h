#ifndef XSOUNDFX_H
#define XSOUNDFX_H

// Sound-effect objects ("SDFX"): level objects that play a sound group on
// events, at a fixed point or following an entity, and keep the handle of
// the sound they started.

#include "xBase.h"
#include "xSnd.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

// The asset, used in place in package memory; its links follow it.
struct xSoundFXAsset
{
    xBaseAsset base;
    // The sound group's asset id in the file; the group handle once the
    // object has been initialised (flag 0x8).
    u32 soundAsset;
    u32 attachID;
    xVec3 pos;
    u32 uFlags;
};
static_assert(std::is_standard_layout_v<xSoundFXAsset> && sizeof(xSoundFXAsset) == 32);
static_assert(offsetof(xSoundFXAsset, soundAsset) == 8 && offsetof(xSoundFXAsset, attachID) == 12);
static_assert(offsetof(xSoundFXAsset, pos) == 16 && offsetof(xSoundFXAsset, uFlags) == 28);

constexpr u32 k_XSOUNDFX_SENDS_DONE = 0x1;
constexpr u32 k_XSOUNDFX_PLAYING = 0x2;
constexpr u32 k_XSOUNDFX_ATTACHED = 0x4;
constexpr u32 k_XSOUNDFX_HANDLE_SET = 0x8;

struct xSoundFX : xBase
{
    xSoundFXAsset* asset;
    xSndHandle sndHandle;
    // The group's asset id (the asset's word holds the handle).
    u32 soundAssetID;
};

void xSoundFXInit(void* obj, void* asset);
void xSoundFXInit(xSoundFX* fx, xSoundFXAsset* asset);
void xSoundFXReset(xSoundFX* fx);
s32 xSoundFXEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);
void xSoundFXPlay(xSoundFX* fx);
void xSoundFXStop(xSoundFX* fx);
// The current scene's sound-effect object with this id, or null.
xSoundFX* xSoundFXGet(u32 id);

inline bool xSoundFXIsAttached(const xSoundFXAsset* a)
{
    return a->uFlags & k_XSOUNDFX_ATTACHED;
}
inline bool xSoundFXIsSoundFXPlaying(const xSoundFXAsset* a)
{
    return a->uFlags & k_XSOUNDFX_PLAYING;
}
inline void xSoundFXSetSoundFXPlaying(xSoundFXAsset* a, bool on)
{
    a->uFlags = on ? (a->uFlags | k_XSOUNDFX_PLAYING) : (a->uFlags & ~k_XSOUNDFX_PLAYING);
}
inline bool xSoundFXSendsDone(const xSoundFXAsset* a)
{
    return a->uFlags & k_XSOUNDFX_SENDS_DONE;
}
inline void xSoundFXSetSendsDone(xSoundFXAsset* a, bool on)
{
    a->uFlags = on ? (a->uFlags | k_XSOUNDFX_SENDS_DONE) : (a->uFlags & ~k_XSOUNDFX_SENDS_DONE);
}
inline bool xSoundFXIsHandleSet(const xSoundFXAsset* a)
{
    return a->uFlags & k_XSOUNDFX_HANDLE_SET;
}
inline void xSoundFXSetHandleSet(xSoundFXAsset* a, bool on)
{
    a->uFlags = on ? (a->uFlags | k_XSOUNDFX_HANDLE_SET) : (a->uFlags & ~k_XSOUNDFX_HANDLE_SET);
}
bool xSoundFXWillSendDone(const xSoundFX* fx);

// Frees a stream voice for a sound started while the game is paused:
// cancels paused dialogue, the music (when asked) and paused 3-D dialogue
// in turn; true as soon as a stream may start.
bool xSoundFXEnsureFreeAudioStream(bool killMusic);

// The byte-order layout of the asset.
void xSoundFXRegisterSchemas();

#endif
