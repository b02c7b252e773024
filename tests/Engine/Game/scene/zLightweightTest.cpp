// Lightweight pools: ids, a full pool, reset, the passes, exit and the
// next scene's new pool.

#include "PlatformTest_mem.h"
#include "xMemMgr.h"
#include "zLightweight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gLog;

class Spark : public zLightweight<Spark, 10>
{
public:
    explicit Spark(bool isUsed = false, s32 v = 0) : zLightweight(isUsed), value(v) {}
    void Update(f32) override { gLog.push_back("update " + std::to_string(value)); }
    void Render() const override { gLog.push_back("render " + std::to_string(value)); }
    void PostRender2d() const override { gLog.push_back("post2d"); }
    void PostRender3d() const override { gLog.push_back("post3d"); }
    void Reset() override { gLog.push_back("reset " + std::to_string(value)); }
    void Destroy() override { gLog.push_back("destroy"); }
    static void Setup() { gLog.push_back("setup"); }
    static void SceneSetup() { gLog.push_back("scene setup"); }
    static void StaticUpdate(f32) { gLog.push_back("static update"); }
    static void RenderStart() { gLog.push_back("render start"); }
    static void RenderEnd() { gLog.push_back("render end"); }
    s32 value;
};

struct LightweightTest : ::testing::Test
{
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        zLightweightManager::Setup();
        gLog.clear();
    }
    void TearDown() override
    {
        zLightweightManager::Exit();
        xMemExit();
    }
};
} // namespace

TEST_F(LightweightTest, IdsSlotsAndAFullPool)
{
    EXPECT_EQ(Spark::Add(Spark(true, 1)), 10u); // slot 0 of a fresh pool of 10
    EXPECT_EQ(Spark::Add(Spark(true, 2)), 21u); // slot 1
    EXPECT_EQ(zLightweightManager::systemCount, 1);
    for (s32 i = 2; i < 10; i++)
    {
        EXPECT_NE(Spark::Add(Spark(true, i)), 0u);
    }
    EXPECT_EQ(Spark::Add(Spark(true, 11)), 0u); // the eleventh in one frame
    EXPECT_EQ(gLog.front(), "setup");

    // Reset frees every slot; the next addition reuses slot 0 with a new id.
    zLightweightManager::Reset();
    const u32 id = Spark::Add(Spark(true, 5));
    EXPECT_EQ(id % 10, 0u);
    EXPECT_GT(id, 21u);
    EXPECT_EQ(Spark::GetSystem()->object[0].value, 5);
}

TEST_F(LightweightTest, PassesVisitUsedObjectsAndExitForgetsThePool)
{
    Spark::Add(Spark(true, 1));
    Spark::Add(Spark(true, 2));
    zLightweightManager::Reset();
    Spark::Add(Spark(true, 3));
    gLog.clear();
    zLightweightManager::SceneSetup();
    zLightweightManager::Update(0.1f);
    zLightweightManager::Render();
    zLightweightManager::PostRender3d();
    zLightweightManager::PostRender2d();
    EXPECT_EQ(gLog, (std::vector<std::string>{"scene setup", "static update", "update 3", "render start", "render 3",
                                              "render end", "post3d", "post2d"}));

    gLog.clear();
    zLightweightManager::Exit();
    // Every slot is destroyed; only the used one is reset first.
    EXPECT_EQ(gLog.front(), "reset 3");
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "destroy"), 10);
    EXPECT_EQ(Spark::pool, nullptr);
    // A reset before the next scene's set-up reaches no forgotten pool.
    gLog.clear();
    zLightweightManager::Reset();
    EXPECT_TRUE(gLog.empty());

    // The next scene: a new pool registers on its first addition.
    zLightweightManager::Setup();
    EXPECT_EQ(Spark::Add(Spark(true, 7)), 10u);
    EXPECT_EQ(zLightweightManager::systemCount, 1);
}

TEST_F(LightweightTest, AnEleventhPoolIsNotRegistered)
{
    struct Dummy : zLightweightSystemBase
    {
    } pools[11];
    for (auto& p : pools)
    {
        zLightweightManager::RegisterLightweight(&p);
    }
    EXPECT_EQ(zLightweightManager::systemCount, MAX_LIGHTWEIGHT_SYSTEMS);
    zLightweightManager::Setup();
}
