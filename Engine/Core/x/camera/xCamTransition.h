#ifndef XCAMTRANSITION_H
#define XCAMTRANSITION_H

// Camera transitions as the camera group sees them: whether the switch is
// a cut, the blend's time or its own bias, and the word that the blend has
// finished. Transition objects (time and path transitions, their events
// and volumes) come with the transitions themselves; this is only the part
// the group calls.

#include "xTypes.h"

class xCamBias;

class xCamTransition
{
public:
    s32 mType = 0;                      // 0 time, 1 path
    bool mActive = false;
    xCamBias* mCamBlendBias = nullptr;  // a path bias, null for time transitions
    f32 mTime = 0.0f;                   // a time transition's blend time

    // The blend it asked for has stopped.
    void Completed(bool completed)
    {
        (void)completed;
        mActive = false;
    }
    bool IsCut() const { return mType == 0 && mTime <= 0.0f; }
    f32 BlendTime() const { return mTime; }
    xCamBias* BlendBias() const { return mCamBlendBias; }
    bool IsActive() const { return mActive; }
};

#endif
