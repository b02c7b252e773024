// An attack's timed rumble: fired when its start time is crossed, into the
// first controller's rumble manager and on to the pad's motor, once; a
// rumble at start time 0 is never crossed.

#include "PadFixture.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xModel.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCombatAttack.h"
#include "zCombatEffectsLocal.h"
#include "zCommonPlayer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace zCombatEffects_internal;

namespace
{
xRumble::effect* sEmitter = nullptr;

struct AttackRumble : PadFixture
{
    xEnt ent{};
    xEntFrame frame{};
    xModelInstance model{};
    xMat4x3 mats[2]{};
    xAnimPlay play{};
    xAnimSingle single{};
    xAnimState idle{}, attack{};
    zCombat combat{};
    zCombatAttack atk{};
    xRumble::effectAsset asset{};
    xRumble::effect emitter{};
    Hooks hooks{};
    zCommonPlayer player{};
    zCombat playerCombat{};

    void SetUp() override
    {
        PadFixture::SetUp();
        Send(0, 0);
        xPadUpdate(0, 1.0f / 60.0f);
        xPadEnable(0);
        xPadRumbleEnable(0, 1);
        xTRCPadSetStatePadPort(0, TRC_PadActive);
        PlatformTest_PADClearMotorLog();
        // The manager rumbles only while a player lives.
        playerCombat.currentHitPoints = playerCombat.maximumHitPoints = 100;
        player.combat = &playerCombat;
        globals.players.PushBack(&player);

        asset.time = 0.2f;
        asset.intensity = 0.8f;
        asset.id = xFourCC("ATK ");
        emitter.pEffectAsset = &asset;
        emitter.baseType = eBaseTypeRumbleEffect;
        emitter.id = 0x1234;
        sEmitter = &emitter;
        hooks = GetHooks();
        hooks.find_object = [](u32 id) -> xBase* {
            return sEmitter != nullptr && id == sEmitter->id ? sEmitter : nullptr;
        };
        SetHooks(&hooks);

        idle.ID = 1;
        attack.ID = 2;
        attack.UserFlags = k_ZCOMBAT_STATE_STARTS_ATTACK;
        for (xMat4x3* m : {&mats[0], &mats[1], static_cast<xMat4x3*>(&frame.mat)})
        {
            m->right = {1, 0, 0};
            m->up = {0, 1, 0};
            m->at = {0, 0, 1};
        }
        ent.baseType = eBaseTypeNPC;
        ent.frame = &frame;
        ent.model = &model;
        model.Mat = mats;
        model.BoneCount = 1;
        model.Anim = &play;
        play.Single = &single;
        single.State = &idle;
        single.CurrentSpeed = 1.0f;
        atk.state = 2;
        atk.damage = -1; // no sweeps
        atk.hitBones[0].bone = 0;
        // No body: the record needs no heap here.
        combat.ent = &ent;
        combat.attacks = &atk;
        combat.attackCount = 1;
        ent.user_data = &combat;
    }
    void TearDown() override
    {
        SetHooks(nullptr);
        sEmitter = nullptr;
        xRumble::Manager::Get()->Reset();
        globals.players.empty();
        player.combat = nullptr;
        PadFixture::TearDown();
    }
    // Runs the attack for `frames` frames of 1/30 s; the first and last
    // frames with the motor on (-1 for none).
    std::pair<s32, s32> Run(s32 frames)
    {
        combat.runningAttack = nullptr;
        combat.animationState = nullptr;
        single.State = &idle;
        combat.PostUpdate(&ent, 1.0f / 30.0f);
        std::pair<s32, s32> on{-1, -1};
        for (s32 i = 0; i < frames; i++)
        {
            single.State = &attack;
            single.Time = f32(i) / 30.0f;
            combat.PostUpdate(&ent, 1.0f / 30.0f);
            xPadUpdate(0, 1.0f / 30.0f);
            xRumble::Manager::Get()->Update(&mPad[0], frame.mat.pos, 1.0f / 30.0f, false);
            if (PlatformTest_PADMotorOn(0))
            {
                on.first = on.first < 0 ? i : on.first;
                on.second = i;
            }
        }
        return on;
    }
};
} // namespace

TEST_F(AttackRumble, ALaterStartTimeRumblesOnceAndStartTimeZeroNever)
{
    // 0.3 s is crossed on the tenth frame; the 0.2 s rumble is over long
    // before the attack's 1 s (it is not fired again).
    atk.rumbleEffect = {0x1234, 0.3f};
    const std::pair<s32, s32> on = Run(30);
    EXPECT_EQ(on.first, 9);
    EXPECT_GE(on.second, 9);
    EXPECT_LE(on.second, 9 + 8);
    EXPECT_FALSE(PlatformTest_PADMotorLog().empty());

    xRumble::Manager::Get()->Reset();
    PlatformTest_PADClearMotorLog();
    atk.rumbleEffect = {0x1234, 0.0f};
    EXPECT_EQ(Run(30).first, -1);

    // An emitter id the scene does not have does nothing.
    atk.rumbleEffect = {0x9999, 0.3f};
    EXPECT_EQ(Run(30).first, -1);
}
