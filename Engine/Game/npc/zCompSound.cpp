/*
 * Keeps the looping sound in step with the parameters: PreUpdate compares the group recorded as
 * playing with the group now asked for and, when they differ, stops the old loop and starts the
 * new one. Attached clears that record, so the next PreUpdate starts the loop afresh, and Detached
 * silences it.
 */
#include "zCompSound.h"

#include "xDebug.h"
#include "xSndMgr.h"

namespace
{
constexpr iSndGroupHandle k_NO_GROUP = iSndGroupHandle(-1);
} // namespace

zCompSoundParams gDefaultSoundParams;

void zCompSoundParams::SetDefaults()
{
    loopingSoundGroup = k_NO_GROUP;
    oneShotSoundGroup = k_NO_GROUP;
    oneShotMinTime = 0.0f;
    oneShotMaxTime = 1.0f;
    loopingSoundPosition = nullptr;
    oneShotSoundPosition = nullptr;
}

void zCompSound::SetParameters(const zCompParameters* p)
{
    parameters = static_cast<const zCompSoundParams*>(p);
}

void zCompSound::Attached()
{
    if (parameters == nullptr)
    {
        parameters = &gDefaultSoundParams;
    }
    loopingSoundGroupPlaying = k_NO_GROUP;
    loopingSoundPlaying = XSNDMGR_INVALID_SND_HANDLE;
}

void zCompSound::StopLoop()
{
    // The recorded group and handle are left as they are; PreUpdate and Attached overwrite them.
    if (loopingSoundGroupPlaying != k_NO_GROUP && xSndMgrIsPlaying(loopingSoundPlaying))
    {
        xSndMgrStop(loopingSoundPlaying);
    }
}

void zCompSound::Detached()
{
    StopLoop();
}

void zCompSound::PreUpdate(xScene*, f32)
{
    // Parameters set to null after attaching fall back to the defaults, whose group is none, so a
    // running loop is stopped.
    const zCompSoundParams* p = parameters != nullptr ? parameters : &gDefaultSoundParams;
    if (loopingSoundGroupPlaying == p->loopingSoundGroup)
    {
        return;
    }
    StopLoop();
    loopingSoundGroupPlaying = k_NO_GROUP;
    loopingSoundPlaying = XSNDMGR_INVALID_SND_HANDLE;
    if (p->loopingSoundGroup != k_NO_GROUP)
    {
        loopingSoundPlaying = xSndMgrPlay(p->loopingSoundGroup, 0, p->loopingSoundPosition);
        xASSERT(loopingSoundPlaying != XSNDMGR_INVALID_SND_HANDLE);
        // A failed play is not retried while the group stays the same.
        loopingSoundGroupPlaying = p->loopingSoundGroup;
    }
}
