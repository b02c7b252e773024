// Water surfaces: the scene entry's choice of water entities (missing
// bodies, id substitutions, the ninth entity), the scene presets and the
// goo-pool choice, the bump generation's scroll phase, the effect update's
// one conversion and its bump mode, and the height-field conversion itself.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RpMatFX.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "SceneFixture.h"
#include "iWater.h"
#include "iWaterFx.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xShadow.h"
#include "xString.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zWaterBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Holds the water module's global settings while a test changes them. They outlive a test, so
// values left behind would change the results of the next one.
struct Tuning
{
    f32 BumpWidth, BumpHeight, Shininess, frameCountScale, foo;
    s32 bump_mode, water_frame, override_width;
    u32 waterTexID;
};

// The values are listed in the order of the struct's members. A new setting has to be added to the
// struct, here and in RestoreTuning.
Tuning SaveTuning()
{
    return Tuning{BumpWidth, BumpHeight,  Shininess,      frameCountScale, foo,
                  bump_mode, water_frame, override_width, waterTexID};
}

void RestoreTuning(const Tuning& t)
{
    BumpWidth = t.BumpWidth;
    BumpHeight = t.BumpHeight;
    Shininess = t.Shininess;
    frameCountScale = t.frameCountScale;
    foo = t.foo;
    bump_mode = t.bump_mode;
    water_frame = t.water_frame;
    override_width = t.override_width;
    waterTexID = t.waterTexID;
}

// A water entity: a flat textured quad model at `pos`.
struct WaterEnt
{
    // The entity points to the model beside it and the model to the matrix, so a WaterEnt must
    // stay at one address once Entity has filled it.
    xEnt ent{};
    xModelInstance model{};
    xMat4x3 mat{};
};
} // namespace

// Fixture that builds a small scene by hand: Entity makes the models and registers them by id,
// Bodies makes the water bodies that name those ids, and Enter then runs the water module's scene
// entry over them.
class WaterTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        StartScene();
        // The 16 MB arena is created before xMemInit, which sets up the game heap.
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xMath3Init();
        scene.num_base = 64;
        scene.base = objects;
        globals.sceneCur = &scene;
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        // Saved before the test body can change a setting; TearDown puts the values back.
        tuning = SaveTuning();
        shadowFrame = RwFrameCreate();
        ShadowCamera = RwCameraCreate();
        RwCameraSetFrame(ShadowCamera, shadowFrame);
    }
    void TearDown() override
    {
        // The water leaves the scene first, while the entities, textures, camera and heap are all
        // still there. Some tests have already called it, so a second call must do no harm.
        iWaterSceneExit();
        gWaterConfig = iWaterConfig{nullptr, 0, nullptr, 0};
        RestoreTuning(tuning);
        // Tests point these at textures owned by the fixture, so they are cleared before those
        // textures are destroyed below.
        iWaterBumpTex = nullptr;
        iWaterEnvTex = nullptr;
        // The camera lets go of its frame before either of the two is destroyed.
        RwCameraSetFrame(ShadowCamera, nullptr);
        RwCameraDestroy(ShadowCamera);
        ShadowCamera = nullptr;
        RwFrameDestroy(shadowFrame);
        for (RpClump* c : clumps)
        {
            RpClumpDestroy(c);
        }
        for (RwTexture* t : textures)
        {
            RwTextureDestroy(t);
        }
        globals.players.numPlayers = 0;
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        // The heap goes after the object table and before the base fixture, in the reverse order
        // of SetUp.
        xMemExit();
        SceneTest::TearDown();
    }

    // The scene's water bodies, naming these ids.
    void Bodies(const std::vector<u32>& ids)
    {
        // Both arrays get their full size before the first load, so no asset moves after its body
        // has been loaded from it.
        assets.assign(ids.size(), zWaterBody::asset_type{});
        bodies.reset(new zWaterBody[ids.size()]);
        for (size_t i = 0; i < ids.size(); i++)
        {
            zWaterBody::asset_type& a = assets[i];
            a.head.base.id = 0x5000 + u32(i);
            a.head.type = xStrHash(zWaterBody::asset_type::type_name());
            a.head.version = 1;
            a.flags = zWaterBody::asset_type::FLAG_VISIBLE;
            // The id of the entity that serves as water. Nothing here checks that it exists, which
            // is how tests make bodies that name nothing.
            a.body_id = ids[i];
            bodies[i].load(a);
        }
        scene.baseList[eBaseTypeWaterBody] = bodies.get();
        scene.baseCount[eBaseTypeWaterBody] = u32(ids.size());
    }

    // Makes a visible quad entity with an unrotated matrix at the given position and registers it
    // under the id. The fixture keeps the clump and the entity until it ends.
    xEnt* Entity(u32 id, xVec3 pos = xVec3{0, 0, 5})
    {
        RwClumpBuilder::Geometry g = Quad(RwV3d{0, 0, 0}, 1.0f, rpGEOMETRYTEXTURED | rpGEOMETRYLIGHT);
        RpClump* c = ReadClump(OneAtomic(g));
        clumps.push_back(c);
        // Allocated one by one, so the pointers handed out and those inside a WaterEnt stay valid
        // when the vector grows.
        ents.emplace_back(new WaterEnt);
        WaterEnt& w = *ents.back();
        w.mat = xMat4x3{};
        w.mat.right = xVec3{1, 0, 0};
        w.mat.up = xVec3{0, 1, 0};
        w.mat.at = xVec3{0, 0, 1};
        w.mat.pos = pos;
        w.model.Data = FirstAtomic(c);
        w.model.Mat = &w.mat;
        w.model.Flags = ModelInstance_Render;
        w.ent.id = id;
        w.ent.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID | k_XBASE_IS_ENTITY;
        w.ent.baseType = eBaseTypeEGenerator;
        w.ent.flags = XENT_FLAG_VISIBLE;
        w.ent.model = &w.model;
        zSceneObjHashtableAdd(id, &w.ent);
        return &w.ent;
    }

    // Makes a square grey texture whose red, green and blue hold the height returned for a pixel,
    // with alpha at 255. The callback is a plain function pointer, so only a lambda without
    // captures fits. The fixture owns the result.
    RwTexture* Texture(s32 size, u8 (*height)(s32 x, s32 y))
    {
        RwRaster* r = RwRasterCreate(size, size, 32, s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMAT8888));
        RwImage* im = RwImageCreate(size, size, 32);
        RwImageAllocatePixels(im);
        for (s32 y = 0; y < size; y++)
        {
            for (s32 x = 0; x < size; x++)
            {
                u8* p = im->cpPixels + y * im->stride + x * 4;
                p[0] = p[1] = p[2] = height(x, y);
                p[3] = 255;
            }
        }
        RwRasterSetFromImage(r, im);
        RwImageDestroy(im);
        RwTexture* t = RwTextureCreate(r);
        textures.push_back(t);
        return t;
    }

    // Runs the scene entry and returns what it printed. Entities, bodies and gWaterConfig must be
    // in place before the call.
    std::string Enter()
    {
        return CapturePrinted([] { iWaterSceneEnter(nullptr); });
    }

    zScene scene = {};
    xBase* objects[64] = {};
    Tuning tuning{};
    RwFrame* shadowFrame = nullptr;
    std::vector<zWaterBody::asset_type> assets;
    std::unique_ptr<zWaterBody[]> bodies;
    std::vector<std::unique_ptr<WaterEnt>> ents;
    std::vector<RpClump*> clumps;
    std::vector<RwTexture*> textures;
};

TEST_F(WaterTest, BodiesThatNameNothingLeaveTheSceneWithoutWater)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    Bodies({0x1111, 0x2222});
    const std::string printed = Enter();
    EXPECT_NE(printed.find("water body 00001111"), std::string::npos) << printed;
    EXPECT_NE(printed.find("water body 00002222"), std::string::npos) << printed;
    EXPECT_EQ(1, gGCwaterDisable);
    EXPECT_EQ(0u, numWaterObjects);
    EXPECT_EQ(nullptr, bumpTex);
    EXPECT_EQ(nullptr, iWaterDirectionalLight);
    // Update, reset, bump generation and the effect update do nothing.
    foo = 0.25f;
    iWaterReset();
    iWaterUpdate(0.1f);
    iWaterBumpGen();
    EXPECT_EQ(0, iWaterUpdateEMBM(0.0f, 0));
    // Still exactly the value set above, so the bump generation has not moved the scroll phase.
    EXPECT_EQ(0.25f, foo);
    EXPECT_EQ(nullptr, waterLightKit);
    // The exit only clears the state.
    iWaterSceneExit();
    // The mark belongs to one scene: leaving clears it, so the next scene starts with water
    // allowed.
    EXPECT_EQ(0, gGCwaterDisable);
}

TEST_F(WaterTest, SubstitutedIdIsLookedUpAndPrinted)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Static, because gWaterConfig holds a pointer to it and TearDown runs the scene exit after
    // this function has returned.
    static const iWaterIDSubstitution subs[1] = {{0x7D2B9CBF, 0xB9045F94}};
    gWaterConfig = iWaterConfig{nullptr, 0, subs, 1};
    xEnt* e = Entity(0xB9045F94);
    // The body names the first id of the pair, but only the second is registered as an entity, so
    // water can be found only through the substitution.
    Bodies({0x7D2B9CBF});
    const std::string printed = Enter();
    EXPECT_NE(printed.find("water body B9045F94"), std::string::npos) << printed;
    EXPECT_EQ(0, gGCwaterDisable);
    ASSERT_EQ(1u, numWaterObjects);
    EXPECT_EQ(e, waterObjects[0]);
    // The scene's water set up: render target, light, effect.
    ASSERT_NE(nullptr, bumpTex);
    EXPECT_EQ(64, RwRasterGetWidth(bumpRaster));
    EXPECT_NE(nullptr, iWaterDirectionalLight);
    ASSERT_NE(nullptr, iWaterEMBM);
    EXPECT_STREQ("EMBM.mte", RpMTEffectGetName(iWaterEMBM->effect));
    // Without the substitution table the id is looked up as it stands.
    iWaterSceneExit();
    gWaterConfig = iWaterConfig{nullptr, 0, nullptr, 0};
    Enter();
    // The entity is still registered under the substitute id, so the lookup of the body's own id
    // finds nothing and the water is turned off.
    EXPECT_EQ(1, gGCwaterDisable);
}

TEST_F(WaterTest, NinthWaterEntityIsReportedAndNotStored)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<u32> ids;
    for (u32 i = 0; i < 9; i++)
    {
        ids.push_back(0xA000 + i);
        // All nine entities exist, so the last one can be left out only for want of room and not
        // because its lookup failed.
        Entity(0xA000 + i);
    }
    Bodies(ids);
    const std::string printed = Enter();
    EXPECT_EQ(IWATER_MAX_OBJECTS, numWaterObjects);
    EXPECT_NE(printed.find("water body 0000A008 ("), std::string::npos);
    EXPECT_NE(printed.find("left out"), std::string::npos) << printed;
    for (u32 i = 0; i < IWATER_MAX_OBJECTS; i++)
    {
        // Entities are stored in the order of the bodies, so the one dropped is the last, 0xA008.
        EXPECT_EQ(0xA000 + i, waterObjects[i]->id);
    }
}

TEST_F(WaterTest, EffectThatCannotBeMadeLeavesTheSceneWithoutWater)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Every effect slot of the kit taken: the water's effect cannot be made.
    std::vector<RpMTEffect*> taken;
    // Creates effects until the call returns null, and keeps them so that they can be given back
    // later.
    while (RpMTEffect* e = RpMTEffectCreate("taken"))
    {
        taken.push_back(e);
    }
    xEnt* e = Entity(0xF001);
    Bodies({0xF001});
    // Noted before the scene is entered, to show afterwards that the model's render callback was
    // not replaced.
    RpAtomicCallBackRender before = RpAtomicGetRenderCallBack(e->model->Data);
    const std::string printed = Enter();
    EXPECT_NE(printed.find("no water in this scene"), std::string::npos) << printed;
    EXPECT_EQ(1, gGCwaterDisable);
    EXPECT_EQ(nullptr, iWaterEMBM);
    EXPECT_EQ(nullptr, bumpTex);
    EXPECT_EQ(nullptr, iWaterDirectionalLight);
    // The updates leave the model alone.
    iWaterUpdate(0.0f);
    EXPECT_EQ(nullptr, RpGeometryGetMaterial(RpAtomicGetGeometry(e->model->Data), 0)->multiTexture);
    EXPECT_EQ(before, RpAtomicGetRenderCallBack(e->model->Data));
    iWaterSceneExit();
    EXPECT_EQ(0, gGCwaterDisable);
    // Giving the slots back lets the second entry succeed, which shows that the failure is not
    // remembered.
    for (RpMTEffect* t : taken)
    {
        RpMTEffectDestroy(t);
    }
    // With room again the same scene has its water.
    Enter();
    EXPECT_EQ(0, gGCwaterDisable);
    EXPECT_NE(nullptr, iWaterEMBM);
}

TEST_F(WaterTest, ScenePresetAndGooPoolChoice)
{
    // The goo pools around the origin; the player's position decides.
    static const iWaterScenePreset presets[1] = {
        {0x4D543031, 0.08f, 0.17f, 1.0f, 1, {"POOL 2", "POOL 3", "POOL 4", "POOL 5", "POOL 7"}}};
    gWaterConfig = iWaterConfig{presets, 1, nullptr, 0};
    scene.sceneID = 0x4D543031; // "MT01"
    Entity(0xB001);
    // In the order of the names below. Pools 2, 3 and 4 lie along x; pools 5 and 7 lie along z, at
    // 39 and 300.
    const xVec3 at[5] = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {0, 0, 39}, {0, 0, 300}};
    const char* names[5] = {"POOL 2", "POOL 3", "POOL 4", "POOL 5", "POOL 7"};
    for (int i = 0; i < 5; i++)
    {
        Entity(xStrHash(names[i]), at[i]);
    }
    std::unique_ptr<zPlayer> player(new zPlayer{});
    xModelInstance pm{};
    xMat4x3 pmat{};
    // The player's position is read through the model's matrix, so changing pmat.pos below is
    // enough to move the player.
    pm.Mat = &pmat;
    player->model = &pm;
    globals.players.PushBack(player.get());
    Bodies({0xB001});

    // With 0 the update keeps the preset's values. Setting it to 1 further down lets the nearest
    // pool choose.
    override_width = 0;
    Enter();
    ASSERT_EQ(0, gGCwaterDisable);
    // The preset, kept while the pools do not choose.
    iWaterUpdate(0.0f);
    EXPECT_FLOAT_EQ(0.08f, BumpWidth);
    EXPECT_FLOAT_EQ(0.17f, Shininess);
    EXPECT_EQ(1, water_frame);

    override_width = 1;
    // Squared distances by player position: at z -2 pool 2 is at 4 and pool 5 at 41 x 41 = 1681,
    // which is 1677 more. At x 100 pool 3 is at 0 and pool 5 at 11521. At z 260 pool 7 is at 1600
    // and pool 5 at 48841.
    struct Case
    {
        xVec3 player;
        f32 width, shininess;
        s32 frame;
    } cases[] = {
        // Nearest pool 2 (d2 = 0) but pool 5 within 1600 of it (39^2 = 1521): 5 wins.
        {{0, 0, 0}, 0.08f, 0.17f, 3},
        // Pool 5 1600 or more farther: pool 2 stays.
        {{0, 0, -2}, 0.05f, 0.13f, 1},
        // Nearest pool 3.
        {{100, 0, 0}, 0.08f, 0.17f, 2},
        // Pool 7 less than 6400 farther than the best (pool 5 at 0): 7 wins.
        {{0, 0, 260}, 0.08f, 0.17f, 1},
    };
    for (const Case& c : cases)
    {
        pmat.pos = c.player;
        // No time passes, so any change in the settings comes from the new player position.
        iWaterUpdate(0.0f);
        EXPECT_FLOAT_EQ(c.width, BumpWidth) << c.player.x << " " << c.player.z;
        EXPECT_FLOAT_EQ(c.shininess, Shininess) << c.player.x << " " << c.player.z;
        EXPECT_EQ(c.frame, water_frame) << c.player.x << " " << c.player.z;
    }
    // The list holds a plain pointer to a player that is freed when this function returns, and
    // TearDown still runs the scene exit after that.
    globals.players.numPlayers = 0;
}

TEST_F(WaterTest, BumpGenerationScrollsThePhaseAndConvertsOnlyOnce)
{
    Entity(0xC001);
    Bodies({0xC001});
    Enter();
    ASSERT_EQ(0, gGCwaterDisable);
    // The textures the effect reads (the scene has none of its own).
    iWaterBumpTex = Texture(16, [](s32 x, s32) { return u8(x * 16); });
    iWaterEnvTex = Texture(16, [](s32, s32 y) { return u8(y * 16); });

    const f32 start = foo;
    // Each call moves the phase by 0.5 x 0.2 = 0.1, so ten calls add 1.0 and the wrap into 0 to 1
    // brings it back to the start.
    sTimeElapsed = 0.5f;
    frameCountScale = 0.2f;
    // Ten frames of half a second: five seconds, the phase back where it began.
    ASSERT_NE(nullptr, iWaterBumpGen(bumpTex, iWaterBumpTex));
    EXPECT_EQ(bumpTex, saveBump) << "the first effect update converts and remembers the bump texture";
    // Starts at 1 because the checked call above was already the first of the ten.
    for (int i = 1; i < 10; i++)
    {
        iWaterBumpGen(bumpTex, iWaterBumpTex);
    }
    EXPECT_NEAR(start, foo, 1e-4f);
    EXPECT_GE(foo, 0.0f);
    EXPECT_LT(foo, 1.0f);

    // The effect carries the bump and environment textures and the tuning.
    RpMaterial* tm = iWaterEMBM->material;
    EXPECT_EQ(bumpTex, RpMaterialMTGetTexture(tm, 1));
    EXPECT_EQ(iWaterEnvTex, RpMaterialMTGetTexture(tm, 2));
    const RpGameCubeMTConfig* c = RpGameCubeMTEffectGetConfig(iWaterEMBM->effect);
    // The 64 is the width of the bump raster.
    EXPECT_FLOAT_EQ(BumpWidth * uvscale / 64.0f, c->texMatrices[0].m[0][0]);
    EXPECT_FLOAT_EQ(-0.5f * BumpHeight, c->texMatrices[1].m[1][1]);
    // The cast cuts off the fraction: a Shininess of 0.17 gives 43.35 and is stored as 43.
    EXPECT_EQ(u8(255.0f * Shininess), c->konstRegs[0].alpha);

    // Later updates use the rendered image as it stands: a raster written
    // now comes out unconverted.
    RwImage* im = RwImageCreate(64, 64, 32);
    RwImageAllocatePixels(im);
    // A flat image tells the two outcomes apart: a second conversion would turn bytes 2 and 3 into
    // 128, the value for no difference, while an untouched image still reads 77.
    std::memset(im->cpPixels, 77, size_t(im->stride) * 64);
    RwRasterSetFromImage(bumpRaster, im);
    ASSERT_EQ(1, iWaterUpdateEMBM(0.0f, 0));
    RwImageSetFromRaster(im, bumpRaster);
    EXPECT_EQ(77, im->cpPixels[2]);
    RwImageDestroy(im);

    // A missing environment texture: the update reports it and changes nothing.
    iWaterEnvTex = nullptr;
    EXPECT_EQ(0, iWaterUpdateEMBM(0.0f, 0));
}

TEST_F(WaterTest, BumpModeZeroRunsNeitherGenerationNorEffectUpdate)
{
    Entity(0xD001);
    Bodies({0xD001});
    Enter();
    iWaterBumpTex = Texture(16, [](s32 x, s32) { return u8(x * 16); });
    iWaterEnvTex = Texture(16, [](s32, s32 y) { return u8(y * 16); });
    // Changed after Enter, so the scene has its water and only the mode can stop the two steps.
    bump_mode = 0;
    const f32 start = foo;
    sTimeElapsed = 0.25f;
    iWaterBumpGen();
    EXPECT_EQ(start, foo);
    // No bump texture is remembered, so the first conversion has not taken place.
    EXPECT_EQ(nullptr, saveBump);
    EXPECT_EQ(nullptr, RpMaterialMTGetTexture(iWaterEMBM->material, 1));
}

// Setting up the scene is not enough to change a model: the failed-effect test shows iWaterUpdate
// as the step that would. One update has to reach every material of the geometry.
TEST_F(WaterTest, UpdateGivesEveryMaterialTheEffectAndTheAlpha)
{
    xEnt* e = Entity(0xE001);
    Bodies({0xE001});
    Enter();
    ASSERT_EQ(0, gGCwaterDisable);
    iWaterUpdate(0.0f);
    RpGeometry* g = RpAtomicGetGeometry(e->model->Data);
    for (s32 i = 0; i < RpGeometryGetNumMaterials(g); i++)
    {
        RpMaterial* m = RpGeometryGetMaterial(g, i);
        EXPECT_EQ(dff_alpha, m->color.alpha);
        EXPECT_EQ(3, RpMaterialMTGetNumTextures(m));
        EXPECT_EQ(iWaterEMBM->effect, RpMaterialMTGetEffect(m));
    }
    EXPECT_TRUE(e->model->Data->matFXEnabled);
}

// ---- height-field conversion ---------------------------------------------------

namespace
{
// Builds a source image from w x h heights given row by row. At 32 bits the height goes into alpha
// and the colours stay 0, so a conversion that read a colour would fail. Otherwise the pixel is
// one byte and the index itself is the height.
RwImage* Heights(s32 w, s32 h, s32 depth, const std::vector<u8>& values)
{
    RwImage* im = RwImageCreate(w, h, depth);
    RwImageAllocatePixels(im);
    for (s32 y = 0; y < h; y++)
    {
        for (s32 x = 0; x < w; x++)
        {
            const u8 v = values[size_t(y * w + x)];
            if (depth == 32)
            {
                u8* p = im->cpPixels + y * im->stride + x * 4;
                p[0] = p[1] = p[2] = 0;
                p[3] = v;
            }
            else
            {
                im->cpPixels[y * im->stride + x] = v;
            }
        }
    }
    return im;
}
} // namespace

TEST_F(WaterTest, ForwardDifferences)
{
    struct Case
    {
        const char* what;
        s32 w, h, depth;
        std::vector<u8> heights;
        f32 scale;
        s32 x, y;
        // Bytes 0 and 1 are the pixel's own height. Byte 2 is 128 plus the scaled difference to
        // the pixel above, byte 3 the same for the pixel to the left. In the 2 x 2 case pixel 0, 0
        // has height 10; above it wraps to 30 and gives 148, left wraps to 20 and gives 138. A
        // difference of 255 gives 383, stored as 127.
        u8 expect[4];
    } cases[] = {
        {"flat", 3, 3, 8, std::vector<u8>(9, 50), 1.0f, 1, 1, {50, 50, 128, 128}},
        {"one pixel wide: left is itself", 1, 2, 32, {10, 40}, 1.0f, 0, 1, {40, 40, 128 - 30, 128}},
        {"left and up wrap round", 2, 2, 8, {10, 20, 30, 40}, 1.0f, 0, 0, {10, 10, 128 + 20, 128 + 10}},
        {"half scale", 2, 1, 8, {100, 0}, 0.5f, 1, 0, {0, 0, 128, 128 + 50}},
        {"differences wrap to 8 bits", 2, 1, 8, {255, 0}, 1.0f, 1, 0, {0, 0, 128, u8(128 + 255)}},
    };
    for (const Case& c : cases)
    {
        RwImage* in = Heights(c.w, c.h, c.depth, c.heights);
        RwImage* out = ImageForwardDiff(in, c.scale);
        ASSERT_NE(nullptr, out) << c.what;
        EXPECT_EQ(32, out->depth);
        const u8* p = out->cpPixels + c.y * out->stride + c.x * 4;
        for (int b = 0; b < 4; b++)
        {
            EXPECT_EQ(c.expect[b], p[b]) << c.what << " byte " << b;
        }
        // The result is a new image that the caller must destroy, separate from the source.
        RwImageDestroy(out);
        RwImageDestroy(in);
    }
    // Flat everywhere: every pixel 128, 128.
    RwImage* flat = Heights(4, 4, 32, std::vector<u8>(16, 200));
    RwImage* out = ImageForwardDiff(flat, 1.0f);
    for (s32 i = 0; i < 16; i++)
    {
        EXPECT_EQ(128, out->cpPixels[i * 4 + 2]);
        EXPECT_EQ(128, out->cpPixels[i * 4 + 3]);
    }
    RwImageDestroy(out);
    RwImageDestroy(flat);
    RwImage* four = RwImageCreate(2, 2, 4);
    RwImageAllocatePixels(four);
    // A depth of 4 bits is refused with null, so there is no result to destroy.
    EXPECT_EQ(nullptr, ImageForwardDiff(four, 1.0f));
    RwImageDestroy(four);
}

TEST_F(WaterTest, TextureConversionRefusesShallowSourcesAndReplacesTheTarget)
{
    RwTexture* dst = Texture(8, [](s32, s32) { return u8(9); });
    RwRaster* before = RwTextureGetRaster(dst);
    RwRaster* shallow = RwRasterCreate(4, 4, 4, s32(rwRASTERTYPETEXTURE) | s32(rwRASTERFORMATPAL4));
    RwTexture* src4 = RwTextureCreate(shallow);
    // Handed to the fixture, which destroys it with the textures made by Texture.
    textures.push_back(src4);
    EXPECT_EQ(nullptr, TextureDiffBumpRGBA8(src4, dst));
    // A refusal must leave the target with the raster it had.
    EXPECT_EQ(before, RwTextureGetRaster(dst));

    // A 16 x 16 ramp: the source's red is the height.
    RwTexture* src = Texture(16, [](s32 x, s32) { return u8(x * 2); });
    // Success returns the source, while the target receives a new raster in the source's size: 16
    // wide where it was 8.
    EXPECT_EQ(src, TextureDiffBumpRGBA8(src, dst));
    RwRaster* made = RwTextureGetRaster(dst);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(16, RwRasterGetWidth(made));
    RwImage* im = RwImageCreate(16, 16, 32);
    RwImageAllocatePixels(im);
    RwImageSetFromRaster(im, made);
    // Pixel x 5, y 3 lies away from the edges, so no neighbour wraps round. Its height is 10 and
    // the one to its left is 8, which gives 128 - 2 = 126.
    const u8* p = im->cpPixels + 3 * im->stride + 5 * 4;
    EXPECT_EQ(10, p[0]);
    EXPECT_EQ(128, p[2]);     // up: same height
    EXPECT_EQ(128 - 2, p[3]); // left: 2 lower
    RwImageDestroy(im);
}
