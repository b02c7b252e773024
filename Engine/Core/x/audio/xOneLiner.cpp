/*
 * Decides whether a remark may be spoken at this moment, and keeps the latest requests for a debug
 * page. PlaySoundCore applies the tests in order: inhibitions, waiting time, pending remark, then
 * chance. On success it starts the conversation and sets the next permitted time. UpdateSounds
 * drops old requests and hands a due pending remark to PlaySoundCore. The pending remark and the
 * history are shared by all one-liners, so SceneInit has to clear them before a scene uses either.
 */
#include "xOneLiner.h"

#include "iTime.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "zGameCalls.h"

xOneLiner* xOneLiner::sDelayedSound = nullptr;
bool xOneLiner::sDebugIgnoreTime = false;
bool xOneLiner::sDebugIgnoreProb = false;

namespace
{
xSoundHistory sSndHistory = {};
// SceneInit runs per scene, but the page and the tweaks are to be added once.
bool sRegistered = false;

s32 (*sProgress)() = nullptr;

constexpr f32 kHistoryAge = 10.0f;
constexpr f32 kProgressWait = 45.0f; // seconds per percent of progress
} // namespace

void xOneLiner::SceneInit()
{
    SceneReset();
    sSndHistory.mNumSounds = 0;
    sSndHistory.mTotalRequests = 0;
    if (!sRegistered)
    {
        sRegistered = true;
        xDebugModeAdd("DM_ONE_LINERS", xOneLinerHistoryRender);
        xDebugAddTweak("Player|OneLiners|Ignore cycle time", &sDebugIgnoreTime, nullptr, nullptr, 0);
        xDebugAddTweak("Player|OneLiners|Ignore probability", &sDebugIgnoreProb, nullptr, nullptr, 0);
    }
}

void xOneLiner::SceneReset()
{
    sDelayedSound = nullptr;
}

void xOneLiner::UpdateSounds()
{
    const f32 now = iTimeGetGame();
    // Requests are stored in the order they came, so testing the head is enough.
    while (sSndHistory.mNumSounds > 0 && now - sSndHistory.mHistory[0].mRequestTime > kHistoryAge)
    {
        for (s32 i = 1; i < sSndHistory.mNumSounds; i++)
        {
            sSndHistory.mHistory[i - 1] = sSndHistory.mHistory[i];
        }
        sSndHistory.mNumSounds--;
    }
    if (sDelayedSound != nullptr && now >= sDelayedSound->mSoonestTimeToPlay)
    {
        xOneLiner* s = sDelayedSound;
        // Cleared before the call because PlaySoundCore refuses while a remark is pending. A
        // refusal here is final, as the remark is not put back.
        sDelayedSound = nullptr;
        s->PlaySoundCore();
    }
}

void xOneLiner::NoteRequest(xOneLiner* sound)
{
    if (sSndHistory.mNumSounds == xSoundHistory::kMax)
    {
        for (s32 i = 1; i < xSoundHistory::kMax; i++)
        {
            sSndHistory.mHistory[i - 1] = sSndHistory.mHistory[i];
        }
        sSndHistory.mNumSounds--;
    }
    xRequestedSound& r = sSndHistory.mHistory[sSndHistory.mNumSounds++];
    r.mSound = sound;
    r.mRequestTime = iTimeGetGame();
    r.mRequestID = ++sSndHistory.mTotalRequests;
}

bool xOneLiner::NoInhibitions() const
{
    return HasValidHandle() && (mFlags & kSaid) == 0 && !xSndMgrIsDialogPlaying() && !zConversationIsConversing();
}

bool xOneLiner::IsProbable() const
{
    // Flags 0x1900 give 0x1900 >> 7 = 50 percent, which passes when the draw is below 0.5.
    const u32 percent = (mFlags & kProbabilityMask) >> kProbabilityShift;
    if (sDebugIgnoreProb || percent == 0)
    {
        return true;
    }
    return 0.01f * f32(percent) > xrand_RandomFloat();
}

bool xOneLiner::PlaySoundCore()
{
    if (!NoInhibitions())
    {
        return false;
    }
    const f32 now = iTimeGetGame();
    f32 earliest = mSoonestTimeToPlay;
    if ((mFlags & kNoProgress) == 0)
    {
        // Added to a local on each test, so the wait follows current progress: a stored time of
        // 100 s at progress 10 becomes 100 + 450 = 550 s.
        earliest += kProgressWait * f32(sProgress ? sProgress() : zUIQuorvaliansGetGameProgress());
    }
    if (now < earliest && !sDebugIgnoreTime)
    {
        if (mFlags & kEarlyRestartsWait)
        {
            // Asking too early restarts the wait: at 50 s with a 30 s cycle the stored time
            // becomes 80 s.
            mSoonestTimeToPlay = now + CalcTimeToWait();
        }
        return false;
    }
    if (sDelayedSound != nullptr)
    {
        return false;
    }
    // Drawn last; a lost draw leaves the timer alone, so the next request may draw again.
    if (!IsProbable())
    {
        return false;
    }
    zConversationPlay(mSoundGroupHdl, nullptr);
    mSoonestTimeToPlay = now + CalcTimeToWait();
    if (mFlags & kPlayOnce)
    {
        mFlags |= kSaid;
    }
    return true;
}

const xSoundHistory& xOneLinerHistory()
{
    return sSndHistory;
}

void xOneLinerHistoryRender()
{
    for (s32 i = 0; i < sSndHistory.mNumSounds; i++)
    {
        const xRequestedSound& r = sSndHistory.mHistory[i];
        xprintf("%s %.4d: %s\n", "REQUESTED", int(r.mRequestID),
                r.mSound && r.mSound->mAssetName ? r.mSound->mAssetName : "");
    }
}

void xOneLinerSetProgressForTests(s32 (*progress)())
{
    sProgress = progress;
}
