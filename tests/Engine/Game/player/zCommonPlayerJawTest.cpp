// The player's jaw while a conversation has it speak: lowered by the jaw
// openness along the player's up axis, more with the camera far (4 and 10
// away bound the range), left alone when the jaw is shut or another
// speaker talks, and turned open with the big-mouth cheat.

#include "SndMgrFixture.h"

#include "xJaw.h"
#include "xModel.h"
#include "xQuat.h"
#include "zCamera.h"
#include "zCheats.h"
#include "zCommonPlayer.h"
#include "zConversation.h"
#include "zLightweight.h"

#include <cmath>
#include <vector>

using namespace sndtest;

namespace
{
std::vector<u8> sJaw;

const xJawData* Jaw(u32 sound)
{
    return xJawData::FindIn(sJaw.data(), u32(sJaw.size()), sound);
}

void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

struct PlayerJaw : SndMgrTest
{
    zCommonPlayer p{};
    xModelInstance inst{};
    xMat4x3 mat{};
    xMat4x3 savedCam{};

    void SetUp() override
    {
        SndMgrTest::SetUp();
        StartWithTable();
        zLightweightManager::Setup();
        zConversationInit();
        zConversationSetJawLookupForTests(Jaw);
        mat.right = {1, 0, 0};
        mat.up = {0, 1, 0};
        mat.at = {0, 0, 1};
        mat.pos = {0, 0, 0};
        inst.Mat = &mat;
        p.model = &inst;
        savedCam = *zCamGetMatrix();
        gCheats = zCheats{};
    }
    void TearDown() override
    {
        Cam() = savedCam;
        gCheats = zCheats{};
        zLightweightManager::Reset();
        zLightweightManager::Setup();
        zConversationSetJawLookupForTests(nullptr);
        p.model = nullptr;
        SndMgrTest::TearDown();
    }
    static xMat4x3& Cam() { return *const_cast<xMat4x3*>(zCamGetMatrix()); }

    // The tone's jaw data: every sample speaker `speaker`, openness `open`.
    void Speak(u32 speaker, u32 open)
    {
        sJaw.clear();
        Put32(sJaw, 1);
        Put32(sJaw, kTone);
        Put32(sJaw, 0);
        Put32(sJaw, 8 + 120);
        Put32(sJaw, 120);
        Put32(sJaw, 0);
        for (int i = 0; i < 120; i++)
        {
            sJaw.push_back(u8(speaker << 6 | open));
        }
        ASSERT_TRUE(zConversationPlay(Group(kTone, xSndCat_DIALOG_3D), nullptr));
    }
};
} // namespace

TEST_F(PlayerJaw, TheJawIsLoweredMoreWithTheCameraFar)
{
    Speak(2, 63);
    ASSERT_NEAR(zConversationGetJaw(exJawSpeaker_Nilo), 1.0f, 1e-5f);
    const struct
    {
        f32 distance;
        f32 down;
    } cases[] = {{2.0f, 0.05f}, {4.0f, 0.05f}, {7.0f, 0.125f}, {10.0f, 0.2f}, {30.0f, 0.2f}};
    for (const auto& c : cases)
    {
        Cam().pos = {0.0f, 0.0f, -c.distance};
        xVec3 t = {1.0f, 2.0f, 3.0f};
        xQuat q[2] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}};
        p.MoveJaw(exJawSpeaker_Nilo, &t, &q[1]);
        EXPECT_NEAR(t.y, 2.0f - c.down, 1e-5f) << c.distance;
        EXPECT_EQ(t.x, 1.0f);
        EXPECT_EQ(t.z, 3.0f);
        EXPECT_EQ(q[1].s, 1.0f) << "no turn without the cheat";
    }
    // Along the player's own up axis.
    mat.up = {1, 0, 0};
    Cam().pos = {0.0f, 0.0f, -4.0f};
    xVec3 t = {0, 0, 0};
    xQuat q[2] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}};
    p.MoveJaw(exJawSpeaker_Nilo, &t, &q[1]);
    EXPECT_NEAR(t.x, -0.05f, 1e-5f);
    EXPECT_EQ(t.y, 0.0f);
}

TEST_F(PlayerJaw, AShutJawOrAnotherSpeakerLeavesTheBone)
{
    for (u32 speaker : {2u, 3u})
    {
        Speak(speaker, speaker == 2 ? 0 : 63);
        xVec3 t = {0, 1, 0};
        xQuat q[2] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}};
        p.MoveJaw(exJawSpeaker_Nilo, &t, &q[1]);
        EXPECT_EQ(t.y, 1.0f) << speaker;
        EXPECT_EQ(q[1].s, 1.0f) << speaker;
        zLightweightManager::Reset();
    }
    // No conversation at all.
    xVec3 t = {0, 1, 0};
    xQuat q[2] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}};
    p.MoveJaw(exJawSpeaker_Nilo, &t, &q[1]);
    EXPECT_EQ(t.y, 1.0f);
}

TEST_F(PlayerJaw, TheBigMouthCheatTurnsTheJawAndTheBoneBeforeItBack)
{
    gCheats.bigMouth = 1;
    Speak(2, 63);
    xVec3 t = {0, 1, 0};
    xQuat q[2] = {{{0, 0, 0}, 1}, {{0, 0, 0}, 1}};
    p.MoveJaw(exJawSpeaker_Nilo, &t, &q[1]);
    EXPECT_EQ(t.y, 1.0f) << "turned, not lowered";
    // A quarter turn about x: (sin 45, 0, 0), cos 45; the bone before the
    // other way.
    EXPECT_NEAR(q[1].v.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q[1].s, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q[0].v.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q[0].s, std::sqrt(0.5f), 1e-5f);
}
