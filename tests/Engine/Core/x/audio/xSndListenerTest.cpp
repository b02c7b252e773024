// Positional sound: the two listeners and their spring, the distance-test
// position, the doppler factor, and looping sounds that leave range moving
// to virtual voices and coming back.

#include "SndMgrFixture.h"

#include <cmath>

using namespace sndtest;

namespace
{
xMat4x3 At(f32 x, f32 y, f32 z)
{
    xMat4x3 m = {};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    m.pos = {x, y, z};
    return m;
}
} // namespace

TEST_F(SndMgrTest, TheListenerFollowsItsMatrixThroughTheSpringTable)
{
    StartWithTable();
    EXPECT_EQ(8.0f, g_SndListenerSpringTable[eListenerSpringType_Soft].stiffness);
    EXPECT_EQ(40.0f, g_SndListenerSpringTable[eListenerSpringType_Hard].stiffness);
    EXPECT_EQ(xSndListener_PLAYER, gSnd.listenerMode);

    // None: the position is the matrix's every frame.
    xMat4x3 player = At(10.0f, 2.0f, -3.0f);
    const xVec3 vel = {1.0f, 0.0f, 0.0f};
    xSndSetListenerData(xSndListener_PLAYER, &player, &vel);
    xSndMgrUpdate(1.0f / 60.0f);
    EXPECT_EQ(10.0f, gSnd.pos.x);
    EXPECT_EQ(-3.0f, gSnd.pos.z);
    EXPECT_EQ(1.0f, gSnd.velocity.x);

    // Soft and hard lag behind a jump, hard less; the pre-scene snap lands.
    xSndMgrSetListenerSpringType(eListenerSpringType_Soft);
    player.pos = {20.0f, 2.0f, -3.0f};
    xSndSetListenerData(xSndListener_PLAYER, &player, nullptr);
    xSndMgrUpdate(1.0f / 60.0f);
    const f32 soft = gSnd.pos.x;
    EXPECT_GT(soft, 10.0f);
    EXPECT_LT(soft, 20.0f);
    xSndMgrUpdatePreScene();
    EXPECT_EQ(20.0f, gSnd.pos.x);
    xSndMgrSetListenerSpringType(eListenerSpringType_Hard);
    player.pos = {30.0f, 2.0f, -3.0f};
    xSndSetListenerData(xSndListener_PLAYER, &player, nullptr);
    xSndMgrUpdate(1.0f / 60.0f);
    EXPECT_GT(gSnd.pos.x - 20.0f, soft - 10.0f);
    EXPECT_LT(gSnd.pos.x, 30.0f);

    // A velocity as fast as sound is stored as zero; the camera mode uses
    // listener 0.
    const xVec3 fast = {0.0f, 0.0f, xSndGlobals::speedOfSound};
    xSndSetListenerData(xSndListener_PLAYER, &player, &fast);
    EXPECT_EQ(0.0f, gSnd.listenerVel[1].z);
    xSndMgrSetListenerSpringType(eListenerSpringType_None);
    const xMat4x3 camera = At(-5.0f, 0.0f, 0.0f);
    xSndSetListenerData(xSndListener_CAMERA, &camera, nullptr);
    xSndMgrSelectListenerMode(xSndListener_CAMERA);
    xSndMgrUpdate(1.0f / 60.0f);
    EXPECT_EQ(-5.0f, gSnd.pos.x);
}

TEST_F(SndMgrTest, TheDistanceTestPositionOfPlayerModePullsSoundsNearTheCamera)
{
    StartWithTable();
    const xMat4x3 player = At(0.0f, 0.0f, 0.0f);
    const xMat4x3 camera = At(6.0f, 0.0f, 0.0f);
    xSndSetListenerData(xSndListener_PLAYER, &player, nullptr);
    xSndSetListenerData(xSndListener_CAMERA, &camera, nullptr);
    struct Case
    {
        xSndListener mode;
        xVec3 in;
        xVec3 out;
    } cases[] = {
        // 10 from the player, 4 from the camera: 7 from the player.
        {xSndListener_PLAYER, {10.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 0.0f}},
        // Nearer the player: unchanged.
        {xSndListener_PLAYER, {-3.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}},
        // Straight above the player: a quarter unit away from the camera.
        {xSndListener_PLAYER, {0.0f, 8.0f, 0.0f}, {-0.15f, 8.2f, 0.0f}},
        {xSndListener_CAMERA, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        xSndMgrSelectListenerMode(c.mode);
        xVec3 out = {};
        xSndMgrProcessSoundPosition(&c.in, &out);
        EXPECT_NEAR(c.out.x, out.x, 1e-4f) << c.in.x << " " << c.in.y;
        EXPECT_NEAR(c.out.y, out.y, 1e-4f) << c.in.x << " " << c.in.y;
        EXPECT_NEAR(c.out.z, out.z, 1e-4f);
    }
}

TEST_F(SndMgrTest, DopplerFactorOfAnApproachingSourceAndOfOneAtTheListener)
{
    StartWithTable();
    const iSndGroupHandle g = Group(kLoop, xSndCat_GAME_3D);
    xSndMgr_GetGroup(g)->header.fOuterRadius = 1000.0f;
    const f32 c = xSndGlobals::speedOfSound;
    struct Case
    {
        xVec3 pos;
        xVec3 vel;
        f32 factor;
    } cases[] = {
        {{100.0f, 0.0f, 0.0f}, {-c / 2.0f, 0.0f, 0.0f}, 2.0f},       // approaching at half the speed of sound
        {{100.0f, 0.0f, 0.0f}, {c / 2.0f, 0.0f, 0.0f}, 2.0f / 3.0f}, // going away
        {{0.0f, 0.0f, 0.0f}, {-c / 2.0f, 0.0f, 0.0f}, 1.0f},         // at the listener: unchanged
    };
    for (const Case& k : cases)
    {
        xSndHandle h = xSndMgrPlay(g, xSnd_FOLLOW | xSnd_DOPPLER, &k.pos, &k.vel);
        ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
        xSndMgrUpdate(1.0f / 60.0f);
        EXPECT_NEAR(k.factor, xSndMgrGetVoice(h)->dopplerFreqCoef, 1e-4f) << k.pos.x << " " << k.vel.x;
        // The channel's frequency carries the factor.
        EXPECT_NEAR(32000.0f * k.factor, f32(Channel(VoiceOf(h)).frequency), 2.0f);
        xSndMgrStop(h);
    }
}

TEST_F(SndMgrTest, ALoopOutOfRangeGoesVirtualAndRestartsWhenTheListenerComesBack)
{
    StartWithTable();
    // The camera listener (in player mode a sound near the camera would be
    // measured half-way to the player).
    xSndMgrSelectListenerMode(xSndListener_CAMERA);
    const iSndGroupHandle loopGroup = Group(kLoop, xSndCat_GAME_3D);
    xSndMgr_GetGroup(loopGroup)->header.fOuterRadius = 100.0f;
    const xVec3 origin = {0.0f, 0.0f, 0.0f};
    xSndHandle loop = xSndMgrPlay(loopGroup, 0, &origin);
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, loop);
    const s32 raw = VoiceOf(loop);
    ASSERT_LT(raw, XSND_HARDWARE_VOICES);

    xMat4x3 listener = At(50.0f, 0.0f, 0.0f);
    std::vector<s32> voices;
    std::vector<bool> rawPlaying;
    for (f32 x : {50.0f, 150.0f, 50.0f})
    {
        listener.pos.x = x;
        xSndSetListenerData(xSndListener_CAMERA, &listener, nullptr);
        xSndMgrUpdate(1.0f / 60.0f);
        ASSERT_TRUE(xSndMgrIsPlaying(loop)) << "the handle stays valid at " << x;
        voices.push_back(VoiceOf(loop));
        rawPlaying.push_back(Channel(raw).playing);
    }
    EXPECT_LT(voices[0], XSND_HARDWARE_VOICES);
    EXPECT_GE(voices[1], XSND_HARDWARE_VOICES) << "out of range: a virtual voice";
    EXPECT_NE(0u, xSndMgrGetVoice(loop)->flags & xSnd_CALC3D);
    EXPECT_FALSE(rawPlaying[1]) << "its channel was stopped";
    EXPECT_LT(voices[2], XSND_HARDWARE_VOICES) << "back on a hardware voice";
    EXPECT_TRUE(Channel(voices[2]).playing);
    EXPECT_EQ(0u, gSnd.voice[voices[1]].flags) << "the virtual voice is free again";

    // A looping sound started out of range is accepted and waits; a
    // one-shot beyond 1.2 times the radius is refused; one just beyond the
    // radius plays on.
    listener.pos.x = 500.0f;
    xSndSetListenerData(xSndListener_CAMERA, &listener, nullptr);
    xSndMgrUpdate(1.0f / 60.0f);
    xSndHandle waiting = xSndMgrPlay(loopGroup, 0, &origin);
    ASSERT_NE(XSNDMGR_INVALID_SND_HANDLE, waiting);
    EXPECT_GE(VoiceOf(waiting), XSND_HARDWARE_VOICES);
    const iSndGroupHandle shot = Group(kTone, xSndCat_GAME_3D);
    xSndMgr_GetGroup(shot)->header.fOuterRadius = 100.0f;
    const xVec3 far = {500.0f - 121.0f, 0.0f, 0.0f};
    EXPECT_EQ(XSNDMGR_INVALID_SND_HANDLE, xSndMgrPlay(shot, 0, &far));
    const xVec3 edge = {500.0f - 110.0f, 0.0f, 0.0f};
    xSndHandle h = xSndMgrPlay(shot, 0, &edge);
    EXPECT_NE(XSNDMGR_INVALID_SND_HANDLE, h);
    EXPECT_LT(VoiceOf(h), XSND_HARDWARE_VOICES);

    // With every virtual voice taken, an out-of-range loop keeps its
    // hardware voice.
    listener.pos.x = 0.0f;
    xSndSetListenerData(xSndListener_CAMERA, &listener, nullptr);
    xSndMgrUpdate(1.0f / 60.0f);
    ASSERT_LT(VoiceOf(waiting), XSND_HARDWARE_VOICES);
    for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
    {
        ASSERT_EQ(0u, gSnd.voice[i].flags);
        gSnd.voice[i].flags = xSnd_INAUDIBLE | xSnd_PAUSED;
    }
    listener.pos.x = 500.0f;
    xSndSetListenerData(xSndListener_CAMERA, &listener, nullptr);
    xSndMgrUpdate(1.0f / 60.0f);
    EXPECT_LT(VoiceOf(waiting), XSND_HARDWARE_VOICES);
    for (s32 i = XSND_HARDWARE_VOICES; i < XSND_TOTAL_VOICES; i++)
    {
        gSnd.voice[i].flags = 0;
    }
}
