// The mini-game framework without a scene: the game state machine, the
// manager's forwarding, the scene map and the angle helpers.

#include "xMat.h"
#include "xMath.h"
#include "xMath3.h"
#include "zCounter.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "PkgAssetWriter.h"
#include "PrintCapture.h"
#include "zMiniGameCongaLine.h"
#include "zMiniGameManager.h"
#include "zMiniGameType1.h"
#include "xString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A game that logs each hook it gets.
class LogGame final : public zMiniGameBase
{
public:
    explicit LogGame(zMiniGameAsset* a) : zMiniGameBase(a) {}

    void GameStartEnter() override { log.push_back("GameStartEnter"); }
    void GameStartExit() override { log.push_back("GameStartExit"); }
    void GameStartUpdate(f32) override { log.push_back("GameStartUpdate"); }
    void StageStartEnter() override { log.push_back("StageStartEnter"); }
    void StageStartExit() override { log.push_back("StageStartExit"); }
    void GamePlayEnter() override { log.push_back("GamePlayEnter"); }
    void GamePlayExit() override { log.push_back("GamePlayExit"); }
    // std::to_string prints six decimals, so a step of 0.5 is logged as "GamePlayUpdate 0.500000".
    // The log thus shows which step reached the hook, not just that it ran.
    void GamePlayUpdate(f32 dt) override { log.push_back("GamePlayUpdate " + std::to_string(dt)); }
    void GameEndEnter() override { log.push_back("GameEndEnter"); }
    void GameEndExit() override { log.push_back("GameEndExit"); }
    bool IsPaused() override { return paused; }
    void Reset() override
    {
        // Logged before the base reset, so "Reset" stands in the log ahead of the exit and enter
        // hooks that the base reset sets off.
        log.push_back("Reset");
        zMiniGameBase::Reset();
    }
    void Render() override { log.push_back("Render"); }

    std::vector<std::string> log;
    bool paused = false;
};

using Log = std::vector<std::string>;

// The games are locals of the test bodies and are gone by the time TearDown runs. It therefore
// drops both the manager's game and currentMiniGame, so that no test starts with the game of the
// one before.
struct MiniGameFrameworkTest : ::testing::Test
{
    zMiniGameAsset asset{};

    void SetUp() override
    {
        globals.sceneCur = nullptr;
        xMath3Init();
        // Has to come before any use of globals.mgManager, which the tests and TearDown
        // dereference.
        zMiniGameManager::Startup();
        asset.head.base.id = 0x1234;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
    }
    void TearDown() override
    {
        globals.mgManager->UnregisterMiniGame();
        zMiniGameBase::currentMiniGame = nullptr;
    }
};
} // namespace

TEST_F(MiniGameFrameworkTest, SwitchingStateRunsTheOldExitThenTheNewEnter)
{
    LogGame g(&asset);
    // Constructing a game is enough to make it the current one; nothing has been registered with
    // the manager here.
    EXPECT_EQ(zMiniGameBase::GetGame(), &g);
    EXPECT_EQ(g.id, 0x1234u);
    EXPECT_EQ(g.gameState, zMiniGameBase::GAMESTATE_GAME_START);

    g.SwitchGameState(zMiniGameBase::GAMESTATE_GAME_PLAY);
    // To the state it is in: its Exit, then its Enter again.
    g.SwitchGameState(zMiniGameBase::GAMESTATE_GAME_PLAY);
    g.Update(0.5f);
    g.SwitchGameState(zMiniGameBase::GAMESTATE_GAME_END);
    // The log opens with an exit: the game is in GAME_START from construction, yet no
    // GameStartEnter was logged for it. The second switch to GAME_PLAY gives the exit and enter
    // pair in the middle.
    EXPECT_EQ(g.log, (Log{"GameStartExit", "GamePlayEnter", "GamePlayExit", "GamePlayEnter", "GamePlayUpdate 0.500000",
                          "GamePlayExit", "GameEndEnter"}));

    // A state outside the five runs no hook, leaving or updating.
    g.log.clear();
    g.SwitchGameState(zMiniGameBase::eMiniGameState(7));
    g.Update(0.1f);
    g.SwitchGameState(zMiniGameBase::GAMESTATE_STAGE_START);
    // GameEndExit comes from the switch to 7. The update in state 7 and the switch out of it add
    // nothing, so StageStartEnter follows directly.
    EXPECT_EQ(g.log, (Log{"GameEndExit", "StageStartEnter"}));

    // Scene set-up counts no players without a scene and starts over.
    g.gameDone = 1;
    g.log.clear();
    // gameDone was set to 1 beforehand, so the check below proves that the set-up clears it. The
    // game is in STAGE_START here, hence StageStartExit comes first in the log.
    g.SceneSetup();
    EXPECT_EQ(g.log, (Log{"StageStartExit", "GameStartEnter"}));
    EXPECT_FALSE(g.IsGameDone());
    EXPECT_EQ(g.playerCount, 0);
}

TEST_F(MiniGameFrameworkTest, ManagerForwardsToItsGameAndIgnoresTheHooksWithoutOne)
{
    zMiniGameManager& m = *globals.mgManager;
    EXPECT_FALSE(m.IsMiniGameRunning());
    EXPECT_FALSE(zMiniGameManager::IsMiniGamePaused());
    // These five calls have no expectation of their own: the check is that they return while no
    // game is registered.
    m.SceneSetup();
    m.Reset();
    m.Update(0.1f);
    m.Render();
    m.Exit();

    LogGame g(&asset);
    m.RegisterMiniGame(&g);
    EXPECT_TRUE(m.IsMiniGameRunning());
    EXPECT_EQ(m.GetCurrentGame(), &g);
    m.SceneSetup();
    m.Update(0.25f);
    m.Render();
    m.Reset();
    // SceneSetup and Reset each leave GAME_START and enter it again, which gives the two exit and
    // enter pairs. The state is the same in between, so Update reaches GameStartUpdate.
    EXPECT_EQ(g.log, (Log{"GameStartExit", "GameStartEnter", "GameStartUpdate", "Render", "Reset", "GameStartExit",
                          "GameStartEnter"}));
    g.paused = true;
    EXPECT_TRUE(zMiniGameManager::IsMiniGamePaused());
    EXPECT_TRUE(zMiniGameIsPaused());
    // The manager forgets the game at scene exit without calling its Exit.
    m.Exit();
    EXPECT_FALSE(m.IsMiniGameRunning());
    EXPECT_EQ(zMiniGameBase::currentMiniGame, nullptr);
    // g.paused is still true, so the false result comes from the manager having no game.
    EXPECT_FALSE(zMiniGameManager::IsMiniGamePaused());
}

TEST_F(MiniGameFrameworkTest, SceneMapByGameTypeAndUserSetPlayers)
{
    zMiniGameManager& m = *globals.mgManager;
    EXPECT_EQ(m.GetUserSetPlayerCount(), 1);
    // One lookup: the game type put in the counter, the player count asked for before it is
    // limited, and the scene id expected, where 0 means no scene.
    struct Case
    {
        s16 type;
        s32 players;
        u32 scene;
    };
    const Case cases[] = {
        {MG_GAMETYPE_RIZIDARIZI, 1, 0},
        {MG_GAMETYPE_RIZIDARIZI, 2, xFourCC("MG60")},
        {MG_GAMETYPE_DEFENDTHEBASE, 1, xFourCC("MG56")},
        {MG_GAMETYPE_DEFENDTHEBASE, 2, xFourCC("MG55")},
        {MG_GAMETYPE_DEFENDTHEBASE, 3, 0},
        {MG_GAMETYPE_MIBONBALL, 4, xFourCC("MG57")},
        {MG_GAMETYPE_GRAPESTOMPER, 2, xFourCC("MG65")},
        {MG_GAMETYPE_TYPE1, 1, 0},
        {MG_GAMETYPE_AVOIDTHESTUFF, 4, 0},
        // Outside the game types: no scene, and no read past the map.
        {MG_GAMETYPE_UNKNOWN, 1, 0},
        {MG_GAMETYPE_COUNT, 1, 0},
        {MG_GAMETYPE_COUNT, 4, 0},
        {-1, 1, 0},
        {200, 2, 0},
        // The user-set count is kept within 1..4.
        {MG_GAMETYPE_MIBONBALL, 9, xFourCC("MG57")},
        {MG_GAMETYPE_DEFENDTHEBASE, 0, xFourCC("MG56")},
        {MG_GAMETYPE_DEFENDTHEBASE, -3, xFourCC("MG56")},
    };
    // Types outside 1..7 are reported: kept off the test's output.
    PrintCapture capture;
    capture.Begin();
    for (const Case& c : cases)
    {
        _xCounter counter = {};
        counter.baseType = eBaseTypeCounter;
        counter.count = c.type;
        m.SetUserSetPlayerCount(c.players);
        // The limit is checked on the count itself as well, since a scene id of 0 would not tell a
        // limited count from an unlimited one.
        EXPECT_GE(m.GetUserSetPlayerCount(), 1);
        EXPECT_LE(m.GetUserSetPlayerCount(), 4);
        EXPECT_EQ(zMiniGameManagerGetSceneID(&counter), c.scene) << "type " << c.type << " players " << c.players;
    }
    EXPECT_EQ(zMiniGameManagerGetSceneID(nullptr), 0u);
}

TEST_F(MiniGameFrameworkTest, AngleHelpers)
{
    const xVec3 x{1.0f, 0.0f, 0.0f};
    const xVec3 z{0.0f, 0.0f, 1.0f};
    const xVec3 negZ{0.0f, 0.0f, -1.0f};
    // The sign depends on the argument order: from +z to +x is a quarter turn up, from +x to +z a
    // quarter turn down.
    EXPECT_NEAR(GetAngleDiff(&z, &x), 0.5f * xPI, 1e-5f);
    EXPECT_NEAR(GetAngleDiff(&x, &z), -0.5f * xPI, 1e-5f);
    // Half a turn is -pi, never +pi.
    const f32 half = GetAngleDiff(&z, &negZ);
    EXPECT_LT(half, xPI);
    // The magnitude alone would accept either sign; the strict bound above is what rules out +pi.
    EXPECT_NEAR(std::fabs(half), xPI, 1e-5f);
    EXPECT_EQ(GetAngleDiff(nullptr, &x), 0.0f);

    struct Case
    {
        f32 diff, rate, dt, applied;
    };
    // A step is limited to rate * dt: with 2.0 and 0.1 that is 0.2, so 1.0 is cut to 0.2 while 0.1
    // is applied whole. A rate or dt of zero means no limit, so 1.0 and -2.5 go through in full.
    const Case cases[] = {
        {1.0f, 2.0f, 0.1f, 0.2f}, {-1.0f, 2.0f, 0.1f, -0.2f}, {0.1f, 2.0f, 0.1f, 0.1f},
        {1.0f, 0.0f, 0.1f, 1.0f}, {1.0f, 2.0f, 0.0f, 1.0f},   {-2.5f, 0.0f, 0.0f, -2.5f},
    };
    for (const Case& c : cases)
    {
        xMat3x3 m;
        // Each row starts from the identity, whose forward axis is +z, so the heading measured
        // afterwards equals the angle applied.
        xMat3x3Identity(&m);
        const f32 applied = ApplyAngleDiff(&m, c.diff, c.rate, c.dt);
        EXPECT_NEAR(applied, c.applied, 1e-6f) << c.diff << " " << c.rate << " " << c.dt;
        // The matrix turned about the vertical by what was applied: its
        // forward axis now has that heading.
        const xVec3 at = m.at;
        EXPECT_NEAR(GetAngleDiff(&z, &at), c.applied, 1e-5f);
        EXPECT_NEAR(m.up.y, 1.0f, 1e-6f);
    }
}

namespace
{
// A game asset in host order: the head, the dispatcher, one word of its
// own and `links` zeroed links, of which the asset holds `size` bytes.
struct RawGame
{
    // Room for four links, the largest count in the table: 24 + 32 * 4 = 152 bytes.
    alignas(16) u8 bytes[24 + 32 * 4] = {};
    zMiniGameAssetType1* Make(const char* typeName, u8 links, u16 version = 1)
    {
        auto* a = reinterpret_cast<zMiniGameAssetType1*>(bytes);
        a->base.head.base.id = 0x4444;
        a->base.head.base.linkCount = links;
        a->base.head.type = xStrHash(typeName);
        a->base.head.version = version;
        a->num = 3;
        return a;
    }
};
alignas(16) u8 gRecord[512];
} // namespace

TEST_F(MiniGameFrameworkTest, LoadersRefuseShortAssetsAndASecondGame)
{
    // Init is handed gRecord as the memory for either class, so the buffer has to hold the larger
    // one.
    static_assert(sizeof(zMiniGameType1) <= sizeof(gRecord) && sizeof(zMiniGameCongaLine) <= sizeof(gRecord));
    struct Case
    {
        const char* type;
        u8 links;
        u32 size;
        bool made;
        const char* message;
    };
    // The expected size is 24 + 32 * links: two links need 88 bytes, so 56 is refused. The message
    // is null where the game is made.
    const Case cases[] = {
        {"MiniGame:TestConfig1", 0, 24, true, nullptr},
        {"MiniGame:TestConfig1", 2, 88, true, nullptr},
        {"MiniGame:TestConfig1", 0, 20, false, "Wrong asset size: 20 (expected 24)"},
        {"MiniGame:TestConfig1", 2, 56, false, "Wrong asset size: 56 (expected 88)"},
        {"MiniGame:TestConfig1", 0, 8, false, "Wrong asset size: 8 (expected 24)"},
        {"MiniGame:CongaLineConfig", 1, 56, true, nullptr},
        {"MiniGame:CongaLineConfig", 4, 24, false, "Wrong asset size: 24 (expected 152)"},
    };
    for (const Case& c : cases)
    {
        RawGame raw;
        zMiniGameAssetType1* a = raw.Make(c.type, c.links);
        PrintCapture capture;
        capture.Begin();
        const bool conga = std::string(c.type) == "MiniGame:CongaLineConfig";
        if (conga)
        {
            zMiniGameCongaLine::Init(gRecord, &a->base.head, c.size);
        }
        else
        {
            zMiniGameType1::Init(gRecord, &a->base.head, c.size);
        }
        const std::string out = capture.End();
        zMiniGameManager& m = *globals.mgManager;
        EXPECT_EQ(m.IsMiniGameRunning(), c.made) << c.type << " " << c.size;
        if (c.made)
        {
            EXPECT_EQ(m.GetCurrentGame()->gameType, conga ? MG_GAMETYPE_CONGALINE : MG_GAMETYPE_TYPE1);
            EXPECT_EQ(m.GetCurrentGame()->linkCount, c.links);
            // A second game in the scene is refused; the first stays.
            alignas(16) static u8 second[512];
            capture.Begin();
            // The size is right for the link count, so a wrong length cannot be the reason for the
            // refusal.
            zMiniGameType1::Init(second, &a->base.head, 24 + 32u * c.links);
            const std::string again = capture.End();
            EXPECT_EQ(m.GetCurrentGame(), zMiniGameBase::currentMiniGame);
            EXPECT_NE(m.GetCurrentGame(), static_cast<void*>(second));
#ifdef X_DEBUG
            EXPECT_NE(again.find("Currently we only support 1 mini game per scene"), std::string::npos) << again;
#endif
        }
        else
        {
            // An inert object that answers to its id and holds no links.
            xBase* b = conga ? static_cast<xBase*>(std::launder(reinterpret_cast<zMiniGameCongaLine*>(gRecord)))
                             : static_cast<xBase*>(std::launder(reinterpret_cast<zMiniGameType1*>(gRecord)));
            // The id is expected only when the size covers the whole xDynAsset head. The row with
            // 8 bytes falls short of that, so its id is 0.
            EXPECT_EQ(b->id, c.size >= sizeof(xDynAsset) ? 0x4444u : 0u);
            // The asset may claim up to four links that its size does not cover, so the object
            // must not take over that count.
            EXPECT_EQ(b->linkCount, 0);
            EXPECT_EQ(b->link, nullptr);
#ifdef X_DEBUG
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
#endif
        }
        // Without this the next row's Init would meet a game already registered and be refused as
        // the second one.
        m.UnregisterMiniGame();
    }
}
