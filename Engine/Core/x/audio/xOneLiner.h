#ifndef XONELINER_H
#define XONELINER_H

// One-liners: short remarks a character may say when something happens.
// A record holds the rule that decides whether it may be said now: its
// wait after being said (longer as the game progresses, unless flag 0x40),
// its probability, play-once, and never over other dialogue. A per-frame
// service says the one delayed one-liner when its time comes; a short
// history of the requests (the last 5, each kept 10 s) is shown by the
// development page "DM_ONE_LINERS".

#include "xSnd.h"
#include "xTypes.h"

class xOneLiner
{
public:
    // Flag bits.
    static constexpr u32 kPlayOnce = 0x10;
    static constexpr u32 kEarlyRestartsWait = 0x20;
    static constexpr u32 kNoProgress = 0x40;
    static constexpr u32 kProbabilityShift = 7;
    static constexpr u32 kProbabilityMask = 0x3F80; // percent, 0 meaning always
    static constexpr u32 kSaid = 0x4000;

    const char* mAssetName = "";
    f32 mCycleTime = 0.0f;
    u32 mFlags = 0;
    f32 mSoonestTimeToPlay = 0.0f;
    iSndGroupHandle mSoundGroupHdl = XSND_INVALID_GROUP_HANDLE;

    static xOneLiner* sDelayedSound;
    static bool sDebugIgnoreTime;
    static bool sDebugIgnoreProb;

    // Scene init: SceneReset, the history emptied, the page and the tweaks.
    static void SceneInit();
    // Scene init and reset: no delayed one-liner.
    static void SceneReset();
    // Once a frame: ages the history, says the delayed one-liner when due.
    static void UpdateSounds();
    // Notes a request for `sound` in the history (the oldest goes when 5
    // are held).
    static void NoteRequest(xOneLiner* sound);

    // The decision rule; true when the one-liner was said.
    bool PlaySoundCore();
    bool IsProbable() const;
    bool NoInhibitions() const;
    f32 CalcTimeToWait() const { return mCycleTime; }
    bool HasValidHandle() const { return mSoundGroupHdl != XSND_INVALID_GROUP_HANDLE; }
};

struct xOneLinerList
{
    u32 mNumSounds;
    xOneLiner* mSounds;
};

struct xRequestedSound
{
    xOneLiner* mSound;
    f32 mRequestTime;
    s32 mRequestID;
};

struct xSoundHistory
{
    static constexpr s32 kMax = 5;
    s32 mNumSounds;
    s32 mTotalRequests;
    xRequestedSound mHistory[kMax]; // oldest first
};

// The history, for tests and the page.
const xSoundHistory& xOneLinerHistory();
// The page's text, as it prints it.
void xOneLinerHistoryRender();
// Tests only: the game's progress comes from `progress` (null: the game's).
void xOneLinerSetProgressForTests(s32 (*progress)());

#endif
