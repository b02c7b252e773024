#ifndef ZCOMPSOUND_H
#define ZCOMPSOUND_H

// The sound component: keeps the parameters' looping sound group playing
// while the NPC is active, switching or silencing it the frame after the
// parameters change.

#include "xMath3.h"
#include "xSnd.h"
#include "zNPCComponent.h"

class zCompSoundParams : public zCompParameters
{
public:
    zCompSoundParams() { SetDefaults(); }
    virtual ~zCompSoundParams() = default;
    virtual void SetDefaults();

    iSndGroupHandle loopingSoundGroup;
    iSndGroupHandle oneShotSoundGroup; // carried for the kinds; no sound here
    f32 oneShotMinTime;
    f32 oneShotMaxTime;
    const xVec3* loopingSoundPosition;
    const xVec3* oneShotSoundPosition;
};

extern zCompSoundParams gDefaultSoundParams;

class zCompSound : public zICompSound
{
public:
    void SetParameters(const zCompParameters* p) override;
    void Attached() override;
    void AllAttached() override {}
    void Detached() override;
    void Update(xScene*, f32) override {}
    void PreUpdate(xScene* scene, f32 dt) override;
    static void AddStaticTweaks() {}

    const zCompSoundParams* Params() const { return parameters; }
    iSndGroupHandle LoopingGroup() const { return loopingSoundGroupPlaying; }
    xSndHandle LoopingSound() const { return loopingSoundPlaying; }

private:
    void StopLoop();

    const zCompSoundParams* parameters = nullptr;
    iSndGroupHandle loopingSoundGroupPlaying = iSndGroupHandle(-1);
    xSndHandle loopingSoundPlaying = XSNDMGR_INVALID_SND_HANDLE;
};

#endif
