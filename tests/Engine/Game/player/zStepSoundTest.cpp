// The step sound: a surface's on-surface footstep data name a sound group,
// which plays once for each foot that stepped.

#include "SndMgrFixture.h"
#include "zCommonPlayer.h"

using namespace sndtest;

TEST_F(SndMgrTest, EachSteppingFootPlaysTheFootstepDataSoundGroup)
{
    StartWithTable();
    // The surface's on_surface data: its sound is the group's asset id.
    const u32 onSurfaceSound = 0xF007;
    xSndGroup* g = xSndMgr_GetGroup(Group(kShort));
    ASSERT_NE(nullptr, g);
    g->header.id = onSurfaceSound;
    struct Case
    {
        bool a, b;
        s32 plays;
    } cases[] = {{true, false, 1}, {false, true, 1}, {true, true, 2}, {false, false, 0}};
    for (const Case& c : cases)
    {
        xSndMgrStopSounds(-3, false, false);
        EXPECT_EQ(c.plays, StepFX::PlayStepSounds(onSurfaceSound, c.a, c.b)) << c.a << c.b;
        s32 active = 0;
        for (const xSndVoiceInfo& v : gSnd.voice)
        {
            active += (v.flags & xSnd_ACTIVE) && v.assetID == kShort && !(v.flags & xSnd_CALC3D);
        }
        EXPECT_EQ(c.plays, active);
    }
    // No data, or data whose group the scene does not hold: nothing plays.
    EXPECT_EQ(0, StepFX::PlayStepSounds(0, true, true));
    EXPECT_EQ(0, StepFX::PlayStepSounds(0xBAD, true, true));
}
