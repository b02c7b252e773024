// The effect core and UV animation: the material effects each surface asks
// for at scene enter, the main light's part in them, the captured default
// render callback, the hit-ring pool, and the shared UV matrices, their
// set-up refusals and what they change on screen.

#include "KitScreenCamera.h"
#include "ObjectsFixture.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "RpMatFX.h"
#include "RpWorld.h"
#include "RwRaster.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "xEnt.h"
#include "xFX.h"
#include "xFXanimUV.h"
#include "xModel.h"
#include "xSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
// Surfaces are looked up by a material's index in the world, so the order of AddMaterial calls
// decides which surfaceTable entry a material gets.
struct Fixture : ObjectsTest, KitScreenCamera
{
    // The finders installed in SetUp capture nothing, so they reach the tables through these
    // statics, which SetUp points at the running test's own maps.
    static inline std::map<s32, zSurfaceAsset>* surfaces = nullptr;
    static inline std::map<u32, RwTexture*>* textures = nullptr;
    std::map<s32, zSurfaceAsset> surfaceTable;
    std::map<u32, RwTexture*> textureTable;
    RpWorld* world = nullptr;
    RwTexture* base = nullptr;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        StartKitCamera(100.0f);
        surfaces = &surfaceTable;
        textures = &textureTable;
        // An index with no entry gives nullptr, which is how a test leaves a material without a
        // surface.
        xFX_internal::SetSurfaceFinder([](RpWorld*, s32 i) -> const zSurfaceAsset* {
            auto it = surfaces->find(i);
            return it != surfaces->end() ? &it->second : nullptr;
        });
        xFX_internal::SetTextureFinder([](u32 id) -> RwTexture* {
            auto it = textures->find(id);
            return it != textures->end() ? it->second : nullptr;
        });
        // The UV settings are shared by the whole program, so they are reset here and one test's
        // scale, angle or translation cannot leak into the next.
        xFXInit();
        xFXanimUVReset();
        // RwBBox takes its upper corner first, so this box spans -100 to 100 on each axis.
        RwBBox box{{100, 100, 100}, {-100, -100, -100}};
        world = RpWorldCreate(&box);
        base = Texture({200, 200, 200, 255}, {200, 200, 200, 255});
        textureTable[0xE1] = Texture({0, 128, 0, 255}, {0, 128, 0, 255});
        textureTable[0xB1] = Texture({100, 100, 100, 255}, {100, 100, 100, 255});
    }
    void TearDown() override
    {
        // The finders go first: they read through the statics, which point at maps that die with
        // this fixture.
        xFX_internal::SetSurfaceFinder(nullptr);
        xFX_internal::SetTextureFinder(nullptr);
        // The world gives back its materials (and their effects' data); the
        // textures are the fixture's own.
        RpWorldDestroy(world);
        world = nullptr;
        // The base texture is in no table, so it needs its own destroy. Whatever a test adds to
        // textureTable is destroyed by the loop below and must not be destroyed by the test as
        // well.
        RwTextureDestroy(base);
        for (auto& [id, t] : textureTable)
        {
            RwTextureDestroy(t);
        }
        textureTable.clear();
        xFXExit();
        StopKitCamera();
        ObjectsTest::TearDown();
    }

    // A 2 x 1 texture, nearest sampling.
    static RwTexture* Texture(RwRGBA left, RwRGBA right)
    {
        RwRaster* r = RwRasterCreate(2, 1, 32, RwInt32(rwRASTERTYPETEXTURE) | RwInt32(rwRASTERFORMAT8888));
        RwUInt8* p = RwRasterLock(r, 0, 0);
        const RwRGBA px[2] = {left, right};
        for (int i = 0; i < 2; i++)
        {
            // With a single row the raster's stride plays no part: texel i starts at byte 4 * i,
            // so the right texel fills bytes 4 to 7.
            p[4 * i] = px[i].red;
            p[4 * i + 1] = px[i].green;
            p[4 * i + 2] = px[i].blue;
            p[4 * i + 3] = px[i].alpha;
        }
        RwRasterUnlock(r);
        RwTexture* t = RwTextureCreate(r);
        // Nearest sampling keeps the two texel colours unmixed, so pixels can be compared exactly.
        // Wrapping makes u = 1.25 read the same texel as u = 0.25, which the scrolling test relies
        // on.
        RwTextureSetFilterMode(t, rwFILTERNEAREST);
        RwTextureSetAddressing(t, rwTEXTUREADDRESSWRAP);
        return t;
    }

    // The creator's reference is dropped once the world holds the material, so the returned
    // pointer is borrowed and lasts only as long as the world. A null texture gives an untextured
    // material.
    RpMaterial* AddMaterial(RwTexture* tex)
    {
        RpMaterial* m = RpMaterialCreate();
        RpMaterialSetTexture(m, tex);
        RpWorldAddMaterial(world, m);
        RpMaterialDestroy(m);
        return m;
    }

    // Everything outside matfx stays zero. The default shininess and bumpiness are the numbers the
    // effect table below is worked out from, so changing them means changing its expected
    // coefficients and messages.
    static zSurfaceAsset Surface(u32 flags, u32 env, u32 bump, f32 shininess = 0.8f, f32 bumpiness = 0.3f)
    {
        zSurfaceAsset a{};
        a.matfx.flags = flags;
        a.matfx.envmapID = env;
        a.matfx.bumpmapID = bump;
        a.matfx.shininess = shininess;
        a.matfx.bumpiness = bumpiness;
        return a;
    }

    // Needs a main light, so it may be called only between xFXInit and xFXExit.
    RwFrame* LightFrame() const { return RpLightGetFrame(MainLight); }
};

using EffectCoreTest = Fixture;

TEST_F(EffectCoreTest, EachSurfaceGivesItsMaterialTheEffectItAsksFor)
{
    struct Case
    {
        const char* what;
        u32 flags;
        RpMatFXMaterialFlags effect;
        bool cameraFrame;
        f32 envCoeff; // of shininess 0.8
        bool fbAlpha;
        // A fragment searched for in the printed output. The message shows the shininess as given,
        // 0.800, even where the material ends up with half of it, 0.4.
        const char* said;
    };
    const Case cases[] = {
        {"env map in the main light's frame, half the shininess", 0x1, rpMATFXEFFECTENVMAP, false, 0.4f, false,
         "Env mapping material 00000000 with map 000000E1, coeff  0.800"},
        {"16 alone reads as a specular env map in the camera's frame", 0x10, rpMATFXEFFECTENVMAP, true, 0.4f, false,
         "Specular mapping material"},
        {"env then bump: the bump map's type wins, the env map stays", 0x3, rpMATFXEFFECTBUMPMAP, false, 0.4f, false,
         "Bump mapping material 00000000 with map 000000B1, coeff  0.300"},
        {"bump plus env: the whole shininess, frame-buffer alpha", 0x4, rpMATFXEFFECTBUMPENVMAP, false, 0.8f, true,
         "Bump mapping material"},
        {"unknown bits are ignored", 0x101, rpMATFXEFFECTENVMAP, false, 0.4f, false, "Env mapping material"},
    };
    for (const Case& c : cases)
    {
        // A fresh world for each case drops the previous material with its effect, and makes the
        // new material index 0 again so that it reads surfaceTable[0].
        RpWorldDestroy(world);
        RwBBox box{{100, 100, 100}, {-100, -100, -100}};
        world = RpWorldCreate(&box);
        RpMaterial* m = AddMaterial(base);
        // Both map ids are filled in for every case, so the flags alone decide which maps are
        // used.
        surfaceTable[0] = Surface(c.flags, 0xE1, 0xB1);
        const std::string said = Printed([&] { xFX_SceneEnter(world); });
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(RpMatFXMaterialGetEffects(m), c.effect) << c.what;
        EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(m), textureTable[0xE1]) << c.what;
        EXPECT_EQ(RpMatFXMaterialGetEnvMapFrame(m), c.cameraFrame ? frame : LightFrame()) << c.what;
        EXPECT_FLOAT_EQ(RpMatFXMaterialGetEnvMapCoefficient(m), c.envCoeff) << c.what;
        EXPECT_EQ(RpMatFXMaterialGetEnvMapFrameBufferAlpha(m) != 0, c.fbAlpha) << c.what;
        if (c.effect != rpMATFXEFFECTENVMAP)
        {
            EXPECT_EQ(RpMatFXMaterialGetBumpMapTexture(m), textureTable[0xB1]) << c.what;
            EXPECT_FLOAT_EQ(RpMatFXMaterialGetBumpMapCoefficient(m), 0.3f) << c.what;
        }
    }
}

TEST_F(EffectCoreTest, UntexturedAndMissingTexturesSkipTheirMaterialWithTheirMessage)
{
    RpMaterial* bare = AddMaterial(nullptr);
    RpMaterial* lost = AddMaterial(base);
    RpMaterial* lostBump = AddMaterial(base);
    RpMaterial* plain = AddMaterial(base); // no surface
    RpMaterial* fine = AddMaterial(base);
    // The entries follow the order of the materials above: 0 is bare, 1 lost, 2 lostBump and 4
    // fine. Index 3, plain, is left out on purpose.
    surfaceTable[0] = Surface(0x1, 0xE1, 0);
    surfaceTable[1] = Surface(0x1, 0x99, 0);
    // The env map here exists and only the bump map is missing, yet the material must end with no
    // effect at all: the combined effect is not applied by halves.
    surfaceTable[2] = Surface(0x4, 0xE1, 0x98);
    surfaceTable[4] = Surface(0x1, 0xE1, 0);
    const std::string said = Printed([&] { xFX_SceneEnter(world); });
    EXPECT_NE(said.find("ERROR:  can't apply matFX to an untextured material!"), std::string::npos);
    EXPECT_NE(said.find("ERROR:  env map 00000099 not found!"), std::string::npos);
    EXPECT_NE(said.find("ERROR:  bump map 00000098 not found!"), std::string::npos);
    for (RpMaterial* m : {bare, lost, lostBump, plain})
    {
        EXPECT_EQ(RpMatFXMaterialGetEffects(m), rpMATFXEFFECTNULL);
    }
    EXPECT_EQ(RpMatFXMaterialGetEffects(fine), rpMATFXEFFECTENVMAP); // the walk went on
}

TEST_F(EffectCoreTest, WithoutAMainLightEnvAndBumpMapsAreSkippedWithAReport)
{
    // TearDown calls xFXExit again, so that call has to cope with nothing being left to release.
    xFXExit(); // as if the light could not be made
    RpMaterial* m = AddMaterial(base);
    // Flags 0x3 ask for both maps, so one scene enter must print both reports.
    surfaceTable[0] = Surface(0x3, 0xE1, 0xB1);
    const std::string said = Printed([&] { xFX_SceneEnter(world); });
    EXPECT_EQ(RpMatFXMaterialGetEffects(m), rpMATFXEFFECTNULL);
    EXPECT_EQ(RpMatFXMaterialGetEnvMapTexture(m), nullptr);
    EXPECT_NE(said.find("MaterialSetEnvMap: no main light"), std::string::npos) << said;
    EXPECT_NE(said.find("MaterialSetBumpMap: no main light"), std::string::npos) << said;
    EXPECT_EQ(MaterialSetBumpEnvMap(m, textureTable[0xE1], 1.0f, textureTable[0xB1], 1.0f), nullptr);
}

TEST_F(EffectCoreTest, TheMainLightLooksDownFortyFiveDegreesTurnedFortyFiveAboutY)
{
    // Stops the test here if there is no light, since the next line reads through its frame.
    ASSERT_NE(MainLight, nullptr);
    const RwMatrix* m = RwFrameGetMatrix(LightFrame());
    // x turned 45 degrees about y; at = (sin 45 sin 45, -sin 45, cos 45 cos 45) up to the kit's signs.
    EXPECT_NEAR(std::fabs(m->at.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(m->at.x), 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(m->at.z), 0.5f, 1e-5f);
    // Neither the tilt about x nor the turn about y lifts the right axis, so a non-zero y here
    // would mean the light had been rolled or the turns applied in another order.
    EXPECT_NEAR(m->right.y, 0.0f, 1e-5f);
    xFXInit(); // again: nothing new is made
    EXPECT_EQ(xFXInitDone(), 1);
}

TEST_F(EffectCoreTest, SceneEnterCapturesTheDefaultRenderCallbackAndPutsTheOwnBack)
{
    RpAtomic* atomic = RpAtomicCreate();
    // A callback different from the default one, so that putting it back can be told apart from
    // leaving the default in place.
    RpAtomicCallBackRender own = [](RpAtomic* a) { return a; };
    RpAtomicSetRenderCallBack(atomic, own);
    xModelInstance model{};
    model.Data = atomic;
    xEnt bare{}, modelled{};
    modelled.model = &model;
    // The entity without a model comes first, so the search has to step over it to reach the
    // atomic.
    xEnt* ents[2] = {&bare, &modelled};
    xScene* sc = zSceneGetBase(&scene);
    sc->actEnts = ents;
    sc->numActEnts = 2;
    xFX_SceneEnter(world);
    EXPECT_EQ(gAtomicRenderCallBack, AtomicDefaultRenderCallBack);
    EXPECT_EQ(RpAtomicGetRenderCallBack(atomic), own);
    // The entity array lives on this function's stack, so the scene's count goes back to zero
    // before the fixture's tear-down can walk it.
    sc->numActEnts = 0;
    RpAtomicDestroy(atomic);
}

TEST_F(EffectCoreTest, AtomicDisableMatFXKeepsThePipelineAndTurnsEveryEffectOff)
{
    RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
    RpMaterial* a = RpMaterialCreate();
    RpMaterial* b = RpMaterialCreate();
    RpGeometryAddMaterial(g, a);
    RpGeometryAddMaterial(g, b);
    // Two different effects, so that clearing just one kind would fail the test.
    RpMatFXMaterialSetEffects(a, rpMATFXEFFECTENVMAP);
    RpMatFXMaterialSetEffects(b, rpMATFXEFFECTDUAL);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, g, 0);
    EXPECT_EQ(AtomicDisableMatFX(atomic), atomic);
    EXPECT_TRUE(RpMatFXAtomicQueryEffects(atomic));
    EXPECT_EQ(RpMatFXMaterialGetEffects(a), rpMATFXEFFECTNULL);
    EXPECT_EQ(RpMatFXMaterialGetEffects(b), rpMATFXEFFECTNULL);
    EXPECT_EQ(AtomicDisableMatFX(nullptr), nullptr);
    // The atomic and the geometry hold references of their own, so each object created here still
    // needs its own destroy call.
    RpAtomicDestroy(atomic);
    RpGeometryDestroy(g);
    RpMaterialDestroy(a);
    RpMaterialDestroy(b);
}

TEST_F(EffectCoreTest, DebugEntriesSetAMapFromAnIdOrReportTheMissingOne)
{
    RpMaterial* m = AddMaterial(base);
    xFXDebugSetSurfaceFlags(17);
    EXPECT_EQ(xFXDebugGetSurfaceFlags(), 17u);
    EXPECT_TRUE(xFXEnvMap(m, 0xE1, 0.25f));
    EXPECT_EQ(RpMatFXMaterialGetEnvMapFrame(m), frame); // specular: the camera's
    EXPECT_FLOAT_EQ(RpMatFXMaterialGetEnvMapCoefficient(m), 0.25f);
    // The env map set above is still on the material; adding the bump map changes the effect type
    // to bump map.
    EXPECT_TRUE(xFXBumpMap(m, 0xB1, 0.5f));
    EXPECT_EQ(RpMatFXMaterialGetEffects(m), rpMATFXEFFECTBUMPMAP);
    EXPECT_FALSE(xFXEnvMap(nullptr, 0xE1, 1.0f));
    const std::string said = Printed([&] { EXPECT_FALSE(xFXEnvMap(m, 0x77, 1.0f)); });
    EXPECT_NE(said.find("xFXEnvMap:  envmapID 00000077"), std::string::npos) << said;
    EXPECT_EQ(MaterialSetEnvMap(m, nullptr), nullptr);
}

TEST_F(EffectCoreTest, RingsFillEightSlotsGrowPerSecondAndExpireClearingTheirParent)
{
    xFXRingInit();
    xFXRing tmpl{};
    // The template's deltas are totals over the whole life, and creation turns them into rates per
    // second: 6 / 2 = 3 for the radius, -1 / 2 = -0.5 for the height and 4 / 2 = 2 for the tilt.
    tmpl.lifetime = 2.0f;
    tmpl.ring_radius_delta = 6.0f;
    tmpl.ring_height_delta = -1.0f;
    tmpl.ring_tilt_delta = 4.0f;
    const xVec3 at{1, 2, 3};
    xFXRing* slots[k_XFX_RING_COUNT] = {};
    for (s32 i = 0; i < k_XFX_RING_COUNT; i++)
    {
        slots[i] = xFXRingCreate(&at, &tmpl);
        ASSERT_NE(slots[i], nullptr);
    }
    EXPECT_EQ(xFXRingCreate(&at, &tmpl), nullptr); // the ninth
    EXPECT_EQ(xFXRingCreate(nullptr, &tmpl), nullptr);
    EXPECT_FLOAT_EQ(slots[0]->ring_radius_delta, 3.0f);
    EXPECT_FLOAT_EQ(slots[0]->ring_height_delta, -0.5f);
    EXPECT_FLOAT_EQ(slots[0]->ring_tilt_delta, 2.0f);
    EXPECT_FLOAT_EQ(slots[0]->pos.z, 3.0f);

    xFXRing* holder = slots[3];
    // The ring keeps the address of its owner's pointer and writes null through it on expiry, so
    // the owner is not left with a pointer to a reused slot. That pointer must therefore stay
    // alive as long as the ring does.
    slots[3]->parent = &holder;
    xFXRingUpdate(0.0005f); // too short a step: nothing ages
    // A new ring starts at 0.001 and not at 0, because a time of 0 is what an expired ring is left
    // with.
    EXPECT_FLOAT_EQ(slots[3]->time, 0.001f);
    // About 1.5 of the 2 seconds have passed, so the ring is still alive; the 0.6 after it takes
    // the total to about 2.1 and ends it.
    xFXRingUpdate(1.5f);
    EXPECT_GT(slots[3]->time, 0.0f);
    xFXRingUpdate(0.6f);
    EXPECT_EQ(slots[3]->time, 0.0f);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(slots[3]->parent, nullptr);
    EXPECT_NE(xFXRingCreate(&at, &tmpl), nullptr); // a slot came free

    // A ring that lives less than a frame is gone after its first update.
    xFXRingInit();
    // One frame at 1/60 is about 0.0167 seconds, already longer than this lifetime.
    tmpl.lifetime = 0.01f;
    xFXRing* brief = xFXRingCreate(&at, &tmpl);
    ASSERT_NE(brief, nullptr);
    xFXRingUpdate(1.0f / 60.0f);
    EXPECT_LE(brief->time, 0.0f);
}

// ---- UV animation ---------------------------------------------------------------

struct UVAnimTest : Fixture
{
    // These stay null until Make runs. TearDown takes a non-null atomic as the sign that all three
    // need destroying, so a test that destroys them itself must set atomic back to null.
    RpGeometry* geometry = nullptr;
    RpAtomic* atomic = nullptr;
    RwFrame* atomicFrame = nullptr;
    // Borrowed pointers: Make drops its own references, so these are valid only while the geometry
    // lives.
    RpMaterial* mats[2] = {};

    // A quad at z = 5 across x, y in [-1, 1] with u running 0..1 across it,
    // one or two materials (the second on no triangle).
    void Make(RpMatFXMaterialFlags first, RpMatFXMaterialFlags second)
    {
        geometry = RpGeometryCreate(4, 2, rpGEOMETRYPOSITIONS | rpGEOMETRYTEXTURED);
        const RwV3d p[4] = {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}};
        const RwTexCoords uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; i++)
        {
            geometry->morphTarget->verts[i] = p[i];
            geometry->texCoords[0][i] = uv[i];
        }
        geometry->triangles[0] = RpTriangle{{0, 1, 2}, 0};
        geometry->triangles[1] = RpTriangle{{0, 2, 3}, 0};
        for (int i = 0; i < 2; i++)
        {
            mats[i] = RpMaterialCreate();
            RpMaterialSetTexture(mats[i], textureTable[0x5]);
            // The effect has to be on the material before xFXanimUVAtomicSetup runs, because the
            // set-up refuses an unprepared material and does not change its effect type.
            RpMatFXMaterialSetEffects(mats[i], i == 0 ? first : second);
            RpGeometryAddMaterial(geometry, mats[i]);
            RpMaterialDestroy(mats[i]);
        }
        atomic = RpAtomicCreate();
        atomicFrame = RwFrameCreate();
        RpAtomicSetFrame(atomic, atomicFrame);
        RpAtomicSetGeometry(atomic, geometry, 0);
        // Effects on the materials alone are not drawn; the atomic must also be switched to the
        // effect pipeline.
        RpMatFXAtomicEnableEffects(atomic);
    }
    void SetUp() override
    {
        Fixture::SetUp();
        // Red for u below 0.5 and blue above it, so the red channel alone tells the two halves
        // apart.
        textureTable[0x5] = Texture({255, 0, 0, 255}, {0, 0, 255, 255});
    }
    void TearDown() override
    {
        if (atomic)
        {
            RpAtomicDestroy(atomic);
            RpGeometryDestroy(geometry);
            RwFrameDestroy(atomicFrame);
        }
        Fixture::TearDown();
    }
    RwRGBA Pixel(int x, int y)
    {
        RwRGBA out{};
        PlatformTest_RwReadRaster(raster, x, y, out);
        return out;
    }
    void Draw()
    {
        // The depth buffer is cleared too, because a second draw puts the quad at the same depth
        // as the first.
        RwCameraClear(camera, nullptr, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
        // With culling off the quad shows whichever way its triangles wind.
        RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(std::uintptr_t(rwCULLMODECULLNONE)));
        RpAtomicRender(atomic);
    }
};

TEST_F(UVAnimTest, TheMatricesTakeRotationScaleAndTranslation)
{
    Make(rpMATFXEFFECTUVTRANSFORM, rpMATFXEFFECTUVTRANSFORM);
    // The scales differ so that the order of the steps shows, and the 9s in z must have no effect
    // on the matrix.
    const xVec3 scale{2, 1, 9}, trans{0.25f, 0.5f, 9};
    xFXanimUVSetScale(&scale);
    xFXanimUVSetAngle(1.5707964f);
    xFXanimUVSetTranslation(&trans);
    ASSERT_EQ(xFXanimUVAtomicSetup(atomic, false), atomic);
    // Rotation comes first, then scale, then translation. A quarter turn takes (u, v) to (v, -u),
    // the scale makes it (2v, -u), and the translation gives (2v + 0.25, -u + 0.5), so (1, 1)
    // lands on (2.25, -0.5). Scaling first would give right.y = -2 and up.x = 1.
    const RwMatrix& m = xFXanimUVMatrices()[0];
    EXPECT_NEAR(m.right.x, 0.0f, 1e-6f);
    EXPECT_NEAR(m.right.y, -1.0f, 1e-6f);
    EXPECT_NEAR(m.up.x, 2.0f, 1e-6f);
    EXPECT_NEAR(m.up.y, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.pos.x, 0.25f);
    EXPECT_FLOAT_EQ(m.pos.y, 0.5f);
    EXPECT_FLOAT_EQ(m.at.z, 1.0f);
    RwMatrix *b = nullptr, *d = nullptr;
    RpMatFXMaterialGetUVTransformMatrices(mats[1], &b, &d);
    // Materials are given the address of the shared matrix, not a copy of their own, and a single
    // pass leaves the second matrix unset.
    EXPECT_EQ(b, &xFXanimUVMatrices()[0]);
    EXPECT_EQ(d, nullptr);
}

TEST_F(UVAnimTest, AnUnpreparedMaterialStopsTheSetUpAndReportsOncePerRun)
{
    struct Case
    {
        const char* what;
        RpMatFXMaterialFlags first, second;
        bool twoPasses;
        // The set-up takes the materials in order and stops at the first unprepared one without
        // undoing earlier work, so mats[0] can keep its matrix although the call returns null.
        bool firstChanged;
    };
    const Case cases[] = {
        {"first not prepared: nothing changes", rpMATFXEFFECTNULL, rpMATFXEFFECTUVTRANSFORM, false, false},
        {"second not prepared: the first keeps its set-up", rpMATFXEFFECTUVTRANSFORM, rpMATFXEFFECTENVMAP, false, true},
        {"two passes need the dual UV effect", rpMATFXEFFECTUVTRANSFORM, rpMATFXEFFECTUVTRANSFORM, true, false},
    };
    // Gathered over all the cases, because the count below is about the whole run and not about
    // one call.
    std::string said;
    for (const Case& c : cases)
    {
        Make(c.first, c.second);
        said += Printed([&] { EXPECT_EQ(xFXanimUVAtomicSetup(atomic, c.twoPasses), nullptr) << c.what; });
        RwMatrix *b0 = nullptr, *b1 = nullptr;
        RpMatFXMaterialGetUVTransformMatrices(mats[0], &b0, nullptr);
        RpMatFXMaterialGetUVTransformMatrices(mats[1], &b1, nullptr);
        EXPECT_EQ(b0 != nullptr, c.firstChanged) << c.what;
        EXPECT_EQ(b1, nullptr) << c.what;
        EXPECT_EQ(RpMatFXMaterialGetEffects(mats[0]), c.first) << c.what;
        RpAtomicDestroy(atomic);
        RpGeometryDestroy(geometry);
        RwFrameDestroy(atomicFrame);
        // Keeps TearDown from destroying the last case's objects a second time.
        atomic = nullptr;
    }
    EXPECT_EQ(xFXanimUVAtomicSetup(nullptr, false), nullptr);
    // Two single-pass refusals, one report; the dual one is not raised
    // outside launcher starts.
    EXPECT_EQ(Count(said, "has single pass UV animation info"), 1u) << said;
    EXPECT_EQ(Count(said, "dual pass UV animation info"), 0u) << said;
}

TEST_F(UVAnimTest, TwoPassesGiveTheDualTextureItsBlendAndBothMatrices)
{
    Make(rpMATFXEFFECTDUALUVTRANSFORM, rpMATFXEFFECTDUALUVTRANSFORM);
    // The 2P setters feed the second pass: its texture becomes the dual texture and its
    // translation goes into matrix 1, while matrix 0 stays with the first pass.
    xFXanimUV2PSetTexture(textureTable[0xE1]);
    const xVec3 trans{0.5f, 0, 0};
    xFXanimUV2PSetTranslation(&trans);
    ASSERT_EQ(xFXanimUVAtomicSetup(atomic, true), atomic);
    EXPECT_EQ(RpMatFXMaterialGetDualTexture(mats[0]), textureTable[0xE1]);
    // This pair lays the second texture over the first according to its alpha.
    EXPECT_EQ(mats[0]->matFX->dualSrcBlend, rwBLENDSRCALPHA);
    EXPECT_EQ(mats[0]->matFX->dualDstBlend, rwBLENDINVSRCALPHA);
    RwMatrix *b = nullptr, *d = nullptr;
    RpMatFXMaterialGetUVTransformMatrices(mats[1], &b, &d);
    EXPECT_EQ(b, &xFXanimUVMatrices()[0]);
    EXPECT_EQ(d, &xFXanimUVMatrices()[1]);
    EXPECT_FLOAT_EQ(d->pos.x, 0.5f);
}

TEST_F(UVAnimTest, AScrolledTranslationMovesTheTextureOnScreen)
{
    Make(rpMATFXEFFECTUVTRANSFORM, rpMATFXEFFECTUVTRANSFORM);
    Draw();
    // The two points lie 64 pixels either side of x = 320, one on each half of the quad.
    const RwRGBA left = Pixel(256, 240), right = Pixel(384, 240);
    ASSERT_NE(left.red, right.red); // the two texels show
    // Half of u is one texel of a two-texel texture. The half that covered u from 0 to 0.5 now
    // reads 0.5 to 1, and the other reads 1 to 1.5, which wraps to 0 to 0.5, so the two colours
    // trade places.
    const xVec3 trans{0.5f, 0, 0};
    xFXanimUVSetTranslation(&trans);
    ASSERT_EQ(xFXanimUVAtomicSetup(atomic, false), atomic);
    Draw();
    EXPECT_EQ(Pixel(256, 240).red, right.red);
    EXPECT_EQ(Pixel(384, 240).red, left.red);
}
} // namespace
