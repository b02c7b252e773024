// A whole scene from a package: init, set-up, frames and exit, in the
// lifecycle's order, with the heap level back at its base after every
// exit and across a scene switch.

#include "PrintCapture.h"
#include "GfxFixture.h"
#include "PkgDiscFixture.h"
#include "PkgWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "RwKit.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zLightweight.h"
#include "zEnv.h"
#include "zFX.h"
#include "xFX.h"
#include "zShrapnelEmitter.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Type codes are four characters packed into a u32, so the trailing space in "ENV " is part of the
// code.
constexpr u32 T_DYNA = xFourCC("DYNA");
constexpr u32 T_ENV = xFourCC("ENV ");
// Shared by all Mark objects and emptied at the end of SetUp. The first test compares the whole
// list, so an extra, missing or reordered pass fails it.
std::vector<std::string> gSteps;

// A pooled object that records the scene's passes.
class Mark : public zLightweight<Mark, 4>
{
public:
    explicit Mark(bool isUsed = false) : zLightweight(isUsed) {}
    void Update(f32) override { gSteps.push_back("update"); }
    void Render() const override { gSteps.push_back("render"); }
    void PostRender2d() const override { gSteps.push_back("post2d"); }
    void PostRender3d() const override { gSteps.push_back("post3d"); }
    // Runs for each slot, used or not: one added object in this pool of 4 still logs four
    // "destroy" entries at scene exit.
    void Destroy() override { gSteps.push_back("destroy"); }
    static void SceneSetup() { gSteps.push_back("scene setup"); }
};

// Builds 56 bytes: 16 written here (id, four bytes, type hash, four bytes), then 40 zero bytes.
// Those 40 match the effect schema registered in SetUp: 3 u32, 4 u8, 5 u32 and 4 u8 give 12 + 4 +
// 20 + 4. Changing one side means changing the other.
std::vector<u8> Rumble(u32 id)
{
    std::vector<u8> out;
    pkgtool::PkgPutU32(out, id);
    out.insert(out.end(), {0, 0, 0, 1});
    pkgtool::PkgPutU32(out, xStrHash("effect:Rumble"));
    out.insert(out.end(), {0, 3, 0, 0});
    out.resize(56, 0);
    return out;
}

// Each test starts with three packages on the disc, a fresh heap, and the package and asset
// services running, but no scene. SC01 and SC02 hold the same bytes, so a switch between them
// changes the scene id and nothing else.
struct SceneLifecycleTest : PkgDiscTest
{
    void SetUp() override
    {
        PkgDiscTest::SetUp();
        // The writer's defaults: the version the game reads.
        pkgtool::PkgDesc pkgDesc;
        pkgtool::PkgAsset a;
        a.id = 0x501;
        a.type = T_DYNA;
        a.data = Rumble(0x501);
        a.name = "rumble";
        a.source = "src/rumble";
        pkgDesc.assets.push_back(a);
        pkgtool::PkgLayer layer;
        layer.type = PKR_LTYPE_DEFAULT;
        // Entries are indices into pkgDesc.assets, not asset ids: 0 is the rumble, and SC03 later
        // uses {0, 1} to take in the environment too.
        layer.assets = {0};
        pkgDesc.layers.push_back(layer);
        std::vector<u8> bytes;
        std::string error;
        ASSERT_TRUE(pkgtool::PkgWrite(pkgDesc, bytes, error)) << error;
        Put("SC01.VEP", bytes);
        Put("SC02.VEP", bytes);
        // SC03 adds an environment with neither world asset nor sections.
        a.id = 0x601;
        // The variable is reused for the second asset. push_back stored a copy, so the rumble
        // already in pkgDesc keeps its own fields.
        a.type = T_ENV;
        // Replaces the rumble's bytes with a zeroed record. Only the id and the base type are
        // filled in below.
        a.data.assign(sizeof(xEnvAsset), 0);
        a.data[3] = 0x01; // id 0x601, big-endian
        a.data[2] = 0x06;
        a.data[4] = u8(eBaseTypeEnv);
        a.name = "env";
        a.source = "src/env";
        pkgDesc.assets.push_back(a);
        pkgDesc.layers[0].assets = {0, 1};
        bytes.clear();
        ASSERT_TRUE(pkgtool::PkgWrite(pkgDesc, bytes, error)) << error;
        Put("SC03.VEP", bytes);
        Mount();
        // 48 << 20 is 50,331,648 bytes (48 MiB). The arena has to exist before xMemInit sets up
        // the heap.
        PlatformTest_OSArenaCreate(std::size_t(48) << 20);
        xMemInit();
        PKRStartup();
        // Static because xSTStartup receives its address, and the test body and TearDown run after
        // SetUp has returned. No count is passed; the row with type 0 closes the table.
        static PKRAssetType types[] = {{T_DYNA, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                       {T_ENV, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                                       {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
        // SetUp runs once per test, so the schemas of the previous test are dropped before the
        // same types are registered again.
        xPKRSchemaClear();
        static const xPKRSchemaStep dyna[] = {xPKRS_Dynamic(), xPKRS_End()};
        static const xPKRSchemaStep effect[] = {xPKRS_U32(3), xPKRS_U8(4),   xPKRS_U32(5),
                                                xPKRS_U8(4),  xPKRS_Links(), xPKRS_End()};
        xPKRSchemaRegister(T_DYNA, dyna);
        // Keyed by the same hash that Rumble writes at byte 8. That match is what ties the asset
        // to this field list.
        xPKRSchemaRegisterDyn(xStrHash("effect:Rumble"), effect);
        zSceneRegisterSchemas();
        zEnvRegisterSchemas();
        xSTStartup(types);
        globals.asyncLoadingScreen = 1; // no loading display in a test
        gGameMode = eGameMode_Game;
        gSteps.clear();
    }

    void TearDown() override
    {
        // Startups are counted, so shutdown repeats until nothing is left. Services go down in the
        // reverse of SetUp's order, and the heap they use goes last.
        while (xSTShutdown() > 0)
        {
        }
        while (PKRShutdown() > 0)
        {
        }
        xMemExit();
        // globals outlives the fixture, so the flag set in SetUp is put back for tests that run
        // later.
        globals.asyncLoadingScreen = 0;
        PkgDiscTest::TearDown();
    }
};
} // namespace

TEST_F(SceneLifecycleTest, InitSetupFramesAndExitInOrder)
{
#ifndef X_DEBUG
    // GTEST_SKIP returns from the test body, so without X_DEBUG nothing below it runs.
    GTEST_SKIP() << "development configurations only";
#endif
    // Taken after SetUp, so the levels checked below count only what the scene pushes.
    const s32 base = xMemGetBase();
    const std::string initOut = CapturePrinted([] { zSceneInit(xFourCC("sc01"), 0); }); // lower case is upper-cased
    EXPECT_NE(initOut.find("-- ENTER --   SC01   -- ENTER --"), std::string::npos);
    EXPECT_EQ(initOut.find("Cannot load vep"), std::string::npos) << initOut;
    zScene* s = globals.sceneCur;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sceneID, xFourCC("SC01"));
    // The levels to pop back to: the player packages' level comes first,
    // then the ones before the preload package and before the scene record.
    EXPECT_EQ(sMemDepthSceneStart, base + 1);
    EXPECT_EQ(sMemDepthJustVEPStart, base + 2);
    // Init leaves three levels on the heap. With base 0 the two saved depths are 1 and 2 and the
    // current level is 3; exit has to release all three.
    EXPECT_EQ(xMemGetBase(), base + 3);
    // No scene parameter asset: the defaults.
    ASSERT_NE(s->parameters, nullptr);
    EXPECT_EQ(s->parameters->bombCount, 20);
    EXPECT_EQ(s->parameters->hdrDarken, 80);
    EXPECT_EQ(s->parameters->lodFadeDistance, 4.0f);
    // The object exists, is registered and is on the update list.
    ASSERT_EQ(s->num_base, 1);
    xBase* obj = zSceneFindObject(0x501);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(s->base[0], obj);
    ASSERT_EQ(s->num_update_base, 1u);
    EXPECT_EQ(s->update_base[0], obj);
    EXPECT_FALSE(zSceneIsLoadingPackFile());

    // An id is a running number times the pool size plus the slot, so the first object in slot 0
    // of a pool of 4 gets 1 * 4 + 0 = 4. Added before zSceneSetup so that the pool is already
    // registered when the set-up pass runs.
    EXPECT_EQ(Mark::Add(Mark(true)), 4u);
    zSceneSetup();
    EXPECT_EQ(s->gravity, -50.0f);
    EXPECT_NE(globals.updateMgr, nullptr);
    gSceneUpdateTime = 0.5f; // whatever an earlier update left
    zSceneUpdate(0.0f);      // nothing at all
    EXPECT_EQ(gSceneUpdateTime, 0.5f);
    zSceneUpdate(1.0f / 60.0f);
    zSceneRender();
    ::testing::internal::CaptureStdout();
    zSceneExit(0);
    const std::string out = ::testing::internal::GetCapturedStdout();

    // Two zSceneUpdate calls give a single "update", because the one with zero time never reaches
    // the pools.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"scene setup", "update", "render", "post3d", "post2d", "destroy",
                                                "destroy", "destroy", "destroy"}));
    EXPECT_EQ(globals.sceneCur, nullptr);
    EXPECT_EQ(globals.updateMgr, nullptr);
    EXPECT_EQ(xMemGetBase(), base);
    // -1 means no scene level is held; 0 could not say that, being a possible depth.
    EXPECT_EQ(sMemDepthSceneStart, -1);
    EXPECT_EQ(Mark::pool, nullptr);
    // A scene other than the menu saves before it goes away.
    const size_t save = out.find("zSceneExit:: save room and scene state");
    const size_t exit = out.find("-- EXIT --    SC01    -- EXIT --");
    ASSERT_NE(save, std::string::npos);
    EXPECT_LT(save, exit);
}

// Coming back to SC01 shows that a package can be loaded again after its exit. The level is
// checked inside the loop, so a leak shows in the round that caused it.
TEST_F(SceneLifecycleTest, SceneAfterSceneKeepsTheHeapLevel)
{
    const s32 base = xMemGetBase();
    for (const u32 id : {xFourCC("SC01"), xFourCC("SC02"), xFourCC("SC01")})
    {
        zSceneInit(id, 0);
        ASSERT_NE(globals.sceneCur, nullptr);
        EXPECT_NE(zSceneFindObject(0x501), nullptr);
        zSceneSetup();
        zSceneUpdate(1.0f / 60.0f);
        zSceneRender();
        zSceneExit(0);
        EXPECT_EQ(xMemGetBase(), base);
    }
    // With no current scene the lookup returns null instead of an object from the scene just left.
    EXPECT_EQ(zSceneFindObject(0x501), nullptr);
}

TEST_F(SceneLifecycleTest, MissingPackageIsRefused)
{
    EXPECT_EQ(zSceneLoadPackFile(xFourCC("ZZ99"), 1, true, nullptr), 0);
    EXPECT_FALSE(zSceneIsLoadingPackFile());
}

TEST_F(SceneLifecycleTest, AnEnvironmentWithoutWorldOrSectionsGivesItsWorldBack)
{
    PlatformTest_RwReset();
    const RwMemoryFunctions f = RecordingMemory::Functions();
    // RenderWare requires init, open and start in this order; the end of the test undoes them as
    // stop, close and term.
    ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
    _GXRenderModeObj mode = GXNtsc480IntDf;
    RwGameCubeDeviceConfig config{&mode, 1, 131072};
    RwEngineOpenParams p{&config};
    ASSERT_TRUE(RwEngineOpen(&p));
    ASSERT_TRUE(RwEngineStart());
    // Both baselines are read once the engine is running, so its own start-up does not count
    // against the scene.
    const s32 base = xMemGetBase();
    const RwUInt32 before = PlatformTest_RwObjectCount(rwKITWORLD);
    zSceneInit(xFourCC("SC03"), 0);
    ASSERT_NE(globals.sceneCur, nullptr);
    ASSERT_NE(globals.sceneCur->env->geom, nullptr);
    EXPECT_NE(globals.sceneCur->env->geom->world, nullptr);
    const RwUInt32 inScene = PlatformTest_RwObjectCount(rwKITWORLD);
    zSceneSetup();
    // A reload brings the scene up again with one environment world, not two.
    zSceneExit(1);
    zSceneInit(xFourCC("SC03"), 0);
    ASSERT_NE(globals.sceneCur, nullptr);
    // If the first exit kept its world, the count would be one higher here: with one world per
    // scene and none before, 2 instead of 1.
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITWORLD), inScene);
    zSceneSetup();
    zSceneExit(0);
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITWORLD), before);
    EXPECT_EQ(xMemGetBase(), base);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerm();
    PlatformTest_RwReset();
}

namespace
{
// Recording stand-ins for the modules the effect hooks bundle.
std::vector<std::string> gFx;
// The hooks ignore the world pointer, which lets the test pass null to zFX_SceneEnter.
void FxEnterA(RpWorld*)
{
    gFx.push_back("enter A");
}
void FxEnterB(RpWorld*)
{
    gFx.push_back("enter B");
}
void FxExitA(RpWorld*)
{
    gFx.push_back("exit A");
}
void FxExitB(RpWorld*)
{
    gFx.push_back("exit B");
}
void FxResetA()
{
    gFx.push_back("reset A");
}
void FxUpdateA(f32 dt)
{
    // Exact comparison works because the test passes the same constant expression. Another step
    // logs a different string and fails the list comparison.
    gFx.push_back(dt == 1.0f / 60.0f ? "update A" : "update A, other dt");
}
void FxUpdateB(f32)
{
    gFx.push_back("update B");
}
void FxModel()
{
    gFx.push_back("model");
}
void FxPostModel()
{
    gFx.push_back("post model");
}
void FxScreen()
{
    gFx.push_back("screen");
}
// Groups run enter, exit, reset, update, model, post model, screen. Enter, exit and update hold
// two functions each so that the order within a group is tested; exit also runs A before B.
// Unfilled entries are null.
const zFXHooks kRecording = {{FxEnterA, FxEnterB}, {FxExitA, FxExitB}, {FxResetA}, {FxUpdateA, FxUpdateB}, {FxModel},
                             {FxPostModel},        {FxScreen}};
} // namespace

TEST_F(SceneLifecycleTest, EffectHooksUpdateOnlyInRunningFramesAndDrawInEvery)
{
    // The hook table is shared by the whole program, so the previous one is kept and put back at
    // the end.
    const zFXHooks* own = zFX_UseHooks(&kRecording);
    gFx.clear();
    zSceneInit(xFourCC("SC01"), 0);
    ASSERT_NE(globals.sceneCur, nullptr);
    zSceneSetup();
    // Scene init and set-up do not enter the effects themselves: the log was cleared before them
    // and holds each enter hook just once.
    zFX_SceneEnter(nullptr);
    EXPECT_EQ(gFx, (std::vector<std::string>{"enter A", "enter B"}));

    gFx.clear();
    zSceneUpdate(0.0f); // a frame of no time updates nothing
    EXPECT_TRUE(gFx.empty());
    zSceneUpdate(1.0f / 60.0f);
    EXPECT_EQ(gFx, (std::vector<std::string>{"update A", "update B"}));

    gFx.clear();
    gGameMode = eGameMode_Pause; // paused: no updates, the effects still draw
    zSceneUpdate(1.0f / 60.0f);
    zSceneRender();
    EXPECT_EQ(gFx, (std::vector<std::string>{"model", "post model", "screen"}));
    gGameMode = eGameMode_Game;

    gFx.clear();
    // Unlike entry, the exit hooks are reached from zSceneExit itself, with no separate call.
    zSceneExit(0);
    EXPECT_EQ(gFx, (std::vector<std::string>{"exit A", "exit B"}));
    zFX_UseHooks(own);
}

TEST_F(SceneLifecycleTest, EffectExitHooksTakeAModuleNeverEntered)
{
    // The front-end menu's scene goes through scene exit without the
    // effects' scene entry: the program's own modules take that, and a
    // later scene still enters, updates and draws them.
    zSceneInit(xFourCC("SC01"), 0);
    ASSERT_NE(globals.sceneCur, nullptr);
    zSceneSetup();
    zSceneExit(0);
    zShrapnelEmitterSceneExit();
    // zSceneExit has already run the exit hooks, so this is a second exit with no entry before it,
    // and it must be harmless.
    zFX_SceneExit(nullptr);
    EXPECT_EQ(globals.sceneCur, nullptr);

    zSceneInit(xFourCC("SC02"), 0);
    ASSERT_NE(globals.sceneCur, nullptr);
    zSceneSetup();
    zFX_SceneEnter(nullptr);
    zSceneUpdate(1.0f / 60.0f);
    zSceneRender();
    zSceneExit(0);
    EXPECT_EQ(globals.sceneCur, nullptr);
}

TEST(EffectStartupTest, SecondStartupCallChangesNothing)
{
    xFXInit();
    xFXInit();
    // The result is a flag, not a count: it is 1 after two calls, not 2.
    EXPECT_EQ(xFXInitDone(), 1);
}
