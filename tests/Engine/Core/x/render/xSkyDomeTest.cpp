// Sky dome: layers registered on entities (order, indices, the entity taken
// out of the normal world) and drawn first each frame (order, render states,
// camera-following positions, far clip, depth and stencil cleared).

#include "ModelFixture.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xSkyDome.h"
#include "zBase.h"
#include "zRenderState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// What was in force at the moment a layer's atomic was drawn. It has to be captured then, because
// the positions and the far clip are put back once the sky is done.
struct Draw
{
    RpAtomic* atomic;
    _SDRenderState state;
    RwV3d pos;
    RwReal farClip;
};
std::vector<Draw> sDraws;
// The render callback an atomic has after loading, taken from the first one loaded and kept for
// the whole run. RecordDraw passes every draw on to it.
RpAtomicCallBackRender sDefaultRender = nullptr;

// Stands in for the atomic's own render callback: it notes the draw, then lets the real drawing
// happen, so tests that read pixels still see the layer.
RpAtomic* RecordDraw(RpAtomic* atomic)
{
    const RwCamera* cam = RwCameraGetCurrentCamera();
    const RwMatrix* ltm = RwFrameGetLTM(RpAtomicGetFrame(atomic));
    // A far clip of -1 marks a draw made with no current camera, a value that no test expects.
    sDraws.push_back(Draw{atomic, zRenderStateCurrent(), ltm->pos, cam ? RwCameraGetFarClipPlane(cam) : -1.0f});
    return sDefaultRender ? sDefaultRender(atomic) : atomic;
}

std::vector<u32> sEvents;
s32 RecordEvent(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    sEvents.push_back(event);
    return 1;
}

// An empty callback whose address serves as a marker: comparing an entity's render with it tells
// whether registration has replaced it.
void OwnRender(xEnt*)
{
}
} // namespace

class SkyDomeTest : public ModelTest
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        ModelTest::SetUp();
        xModelInit();
        xModelPoolInit(32, 1);
        xModelInstStaticAlloc = 0;
        zRenderStateInit();
        xSkyDome_Setup();
        sDraws.clear();
        sEvents.clear();
        // Ent returns pointers into this vector, and the sky list keeps them. The reserve prevents
        // a reallocation from moving the entities, so a test may make at most 32, which is also
        // the number given to the model pool.
        ents.reserve(32);
    }
    void TearDown() override
    {
        // Emptying the list first means that it holds no pointers to entities once the models and
        // memory are released.
        xSkyDome_Setup();
        ModelTest::TearDown();
        xMemExit();
    }

    // An entity with a quad model at `pos` (world units; the camera is at the
    // origin looking along +z).
    xEnt* Ent(xVec3 pos, u8 baseType = eBaseTypeStatic, RwV3d local = RwV3d{0, 0, 0})
    {
        RwClumpBuilder b;
        b.AddFrame(-1);
        b.AddAtomic(0, b.AddGeometry(SceneTest::Quad(local, 1.0f, 0)));
        RpAtomic* atomic = Load(b);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, hence EXPECT here.
        EXPECT_NE(atomic, nullptr) << messages;
        if (!sDefaultRender)
        {
            sDefaultRender = RpAtomicGetRenderCallBack(atomic);
        }
        RpAtomicSetRenderCallBack(atomic, RecordDraw);
        xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
        EXPECT_NE(m, nullptr);
        m->Mat[0] = Translation(pos.x, pos.y, pos.z);
        m->Flags |= ModelInstance_Render;
        ents.push_back(xEnt{});
        xEnt* e = &ents.back();
        e->baseType = baseType;
        e->baseFlags = k_XBASE_ENABLED | k_XBASE_RECEIVES_SHADOWS | k_XBASE_IS_ENTITY;
        e->flags = XENT_FLAG_VISIBLE;
        e->model = m;
        e->render = OwnRender;
        e->eventFunc = RecordEvent;
        return e;
    }

    // The entity's user_data field holds the layer's index itself, not an address, so it is
    // converted through an integer of pointer size.
    static s32 Index(const xEnt* e) { return s32(reinterpret_cast<std::intptr_t>(e->user_data)); }

    // One frame: the camera's update begins, the sky draws, the update ends.
    void Frame()
    {
        // If the camera fails to begin, the ASSERT below leaves only this function. The cleared
        // list then makes the caller's check on the number of draws fail too.
        sDraws.clear();
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        xSkyDome_Render();
        EndFrame();
    }

    std::vector<xEnt> ents;
};

TEST_F(SkyDomeTest, LayersAreKeptInSortOrderWithEqualOnesInRegistrationOrder)
{
    xEnt* a = Ent({0, 0, 5});
    xEnt* b = Ent({0, 0, 5});
    xEnt* c = Ent({0, 0, 5});
    xEnt* d = Ent({0, 0, 5});
    xSkyDome_AddEntity(a, 5, 0, 0, 0);
    xSkyDome_AddEntity(b, 1, 0, 0, 0);
    xSkyDome_AddEntity(c, 5, 0, 0, 0);
    xSkyDome_AddEntity(d, 1, 0, 0, 0);
    // The list grows as a; b a; b a c; b d a c. An insertion goes after the entries of equal
    // order, and a's index moves from 0 to 1 to 2, so the stored indices must be rewritten each
    // time.
    const xEnt* order[] = {b, d, a, c};
    ASSERT_EQ(xSkyDome_Count(), 4);
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_EQ(xSkyDome_Get(i)->ent, order[i]) << i;
        EXPECT_EQ(Index(order[i]), i) << "every moved entity knows its new index";
    }
    Frame();
    ASSERT_EQ(sDraws.size(), 4u);
    for (s32 i = 0; i < 4; i++)
    {
        EXPECT_EQ(sDraws[i].atomic, order[i]->model->Data) << i;
    }
}

TEST_F(SkyDomeTest, RegistrationTakesTheEntityOutOfTheNormalWorld)
{
    xEnt* simple = Ent({0, 0, 5});
    xEnt* platform = Ent({0, 0, 5}, eBaseTypePlatform);
    EXPECT_FALSE(xSkyDome_EntityIsSkyDome(simple));
    // The static entity and the platform are given different settings, because only the platform
    // is to gain the flag that keeps it updating while culled.
    xSkyDome_AddEntity(simple, 0, 1, 0, 1);
    xSkyDome_AddEntity(platform, 1, 0, 1, 0);
    for (const xEnt* e : {simple, platform})
    {
        EXPECT_TRUE(xSkyDome_EntityIsSkyDome(e));
        EXPECT_EQ(e->render, xSkyDome_EmptyRender);
        EXPECT_FALSE(e->model->Flags & ModelInstance_Render);
        EXPECT_FALSE(e->baseFlags & k_XBASE_RECEIVES_SHADOWS);
    }
    EXPECT_FALSE(simple->baseFlags & k_XBASE_NEVER_UPDATE_CULLED);
    EXPECT_TRUE(platform->baseFlags & k_XBASE_NEVER_UPDATE_CULLED);
    const std::vector<u32> sent = {eEventCollisionOff, eEventCameraCollideOff, eEventCollisionOff,
                                   eEventCameraCollideOff};
    EXPECT_EQ(sEvents, sent);
    // Note the argument order: lockY, then lockXZ.
    const SkyDomeInfo* info = xSkyDome_Get(0);
    EXPECT_EQ(info->lockY, 1);
    EXPECT_EQ(info->lockXZ, 0);
    EXPECT_EQ(info->zReadWrite, 1);

    // A second event changes nothing: no new entry, no re-sorting, no events.
    sEvents.clear();
    // The flag is set again as a trace: had the second call repeated the registration, it would
    // have been cleared. Likewise the order -10 would have moved the platform to the front.
    platform->baseFlags |= k_XBASE_RECEIVES_SHADOWS;
    xSkyDome_AddEntity(platform, -10, 1, 1, 1);
    EXPECT_EQ(xSkyDome_Count(), 2);
    EXPECT_EQ(xSkyDome_Get(1)->ent, platform);
    EXPECT_EQ(xSkyDome_Get(1)->sortorder, 1);
    EXPECT_EQ(xSkyDome_Get(1)->zReadWrite, 0);
    EXPECT_TRUE(platform->baseFlags & k_XBASE_RECEIVES_SHADOWS);
    EXPECT_TRUE(sEvents.empty());

    // Registered but given its own render callback back: found in the list
    // and made a sky dome again, without a second entry.
    simple->render = OwnRender;
    xSkyDome_AddEntity(simple, 3, 0, 0, 0);
    EXPECT_EQ(xSkyDome_Count(), 2);
    EXPECT_TRUE(xSkyDome_EntityIsSkyDome(simple));

    // A scene's set-up empties the list.
    xSkyDome_Setup();
    EXPECT_EQ(xSkyDome_Count(), 0);
}

TEST_F(SkyDomeTest, SeventeenthLayerIsRefused)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    for (s32 i = 0; i < MAX_SKYDOME_OBJECTS; i++)
    {
        xSkyDome_AddEntity(Ent({0, 0, 5}), i, 0, 0, 0);
    }
    // The extra layer has order -1, which would put it first if it were let in. The order 0 still
    // found at index 0 shows that the refusal left the list alone.
    xEnt* extra = Ent({0, 0, 5});
    const std::string out = CapturePrinted([&] { xSkyDome_AddEntity(extra, -1, 0, 0, 0); });
    EXPECT_NE(out.find("sSkyCount < MAX_SKYDOME_OBJECTS"), std::string::npos) << out;
    EXPECT_EQ(xSkyDome_Count(), MAX_SKYDOME_OBJECTS);
    EXPECT_FALSE(xSkyDome_EntityIsSkyDome(extra));
    // A refused entity stays in the normal world and keeps its own render callback.
    EXPECT_EQ(extra->render, OwnRender);
    EXPECT_EQ(xSkyDome_Get(0)->sortorder, 0);
}

TEST_F(SkyDomeTest, LayersFollowTheCameraAsLockedAndKeepTheirOwnMatrix)
{
    const RwV3d camPos{3, 4, -2};
    RwFrameTranslate(cameraFrame, &camPos, rwCOMBINEREPLACE);
    // The quads lie 5 in front of their models' positions, so that each stays
    // in view wherever it is moved.
    xEnt* xz = Ent({1, 7, 9}, eBaseTypeStatic, RwV3d{0, -3, 5});
    // Locking y leaves this model at (1, 4, 9), so a quad 6 back from it is at z = 3, which is 5
    // in front of the camera at z = -2.
    xEnt* y = Ent({1, 7, 9}, eBaseTypeStatic, RwV3d{0, 0, -6});
    xEnt* both = Ent({1, 7, 9}, eBaseTypeStatic, RwV3d{0, 0, 5});
    xSkyDome_AddEntity(xz, 0, 0, 1, 0);
    xSkyDome_AddEntity(y, 1, 1, 0, 0);
    xSkyDome_AddEntity(both, 2, 1, 1, 0);
    const RwReal farBefore = RwCameraGetFarClipPlane(camera);
    Frame();
    ASSERT_EQ(sDraws.size(), 3u);
    // With the camera at (3, 4, -2) and the models at (1, 7, 9), locking xz takes 3 and -2 from
    // the camera and keeps y = 7, locking y takes only the 4, and locking both gives the camera's
    // position.
    const RwV3d want[] = {{3, 7, -2}, {1, 4, 9}, {3, 4, -2}};
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_FLOAT_EQ(sDraws[i].pos.x, want[i].x) << i;
        EXPECT_FLOAT_EQ(sDraws[i].pos.y, want[i].y) << i;
        EXPECT_FLOAT_EQ(sDraws[i].pos.z, want[i].z) << i;
        EXPECT_FLOAT_EQ(sDraws[i].farClip, 10000.0f);
    }
    for (const xEnt* e : {xz, y, both})
    {
        // Following the camera is for the draw alone. The model's matrix must come back unchanged,
        // or the unlocked axes would lose the position they were placed at.
        EXPECT_FLOAT_EQ(e->model->Mat[0].pos.x, 1.0f);
        EXPECT_FLOAT_EQ(e->model->Mat[0].pos.y, 7.0f);
        EXPECT_FLOAT_EQ(e->model->Mat[0].pos.z, 9.0f);
    }
    // The far clip of 10000 also applies only while the sky is drawn.
    EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), farBefore);
}

TEST_F(SkyDomeTest, InvisibleModellessAndCulledLayersAreSkipped)
{
    xEnt* hidden = Ent({0, 0, 5});
    xEnt* bare = Ent({0, 0, 5});
    // The camera looks along +z from the origin, so a quad at z = -50 is behind it and gets
    // culled.
    xEnt* behind = Ent({0, 0, -50});
    xEnt* shown = Ent({0, 0, 5});
    // The model is removed before registration, so both adding and drawing have to cope with an
    // entity that has none.
    bare->model = nullptr;
    xSkyDome_AddEntity(hidden, 0, 0, 0, 0);
    xSkyDome_AddEntity(bare, 1, 0, 0, 0);
    xSkyDome_AddEntity(behind, 2, 0, 0, 0);
    xSkyDome_AddEntity(shown, 3, 0, 0, 0);
    hidden->flags = 0;
    // Something the game's model pass set again is cleared every frame.
    shown->model->Flags |= ModelInstance_Render;
    Frame();
    ASSERT_EQ(sDraws.size(), 1u);
    EXPECT_EQ(sDraws[0].atomic, shown->model->Data);
    EXPECT_FALSE(shown->model->Flags & ModelInstance_Render);
    // A culled layer also keeps its own position.
    EXPECT_FLOAT_EQ(behind->model->Mat[0].pos.z, -50.0f);
}

// The outermost layer draws with the "back" state, the flat layers after it
// with the "flat" state, and from the first 3D layer on everything with the
// "3D" state. The two art checks report once per run.
TEST_F(SkyDomeTest, RenderStatesByLayerKindAndTheArtChecks)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* what;
        std::vector<s32> zReadWrite;
        std::vector<_SDRenderState> states;
        const char* report; // expected on the first frame, null for none
    } cases[] = {
        {"flat, flat, 3D",
         {0, 0, 1},
         {eRenderStateSkyDomeBack, eRenderStateSkyDomeFlat, eRenderStateSkyDome3D},
         nullptr},
        {"flat, flat, flat",
         {0, 0, 0},
         {eRenderStateSkyDomeBack, eRenderStateSkyDomeFlat, eRenderStateSkyDomeFlat},
         nullptr},
        {"3D first",
         {1, 1, 1},
         {eRenderStateSkyDome3D, eRenderStateSkyDome3D, eRenderStateSkyDome3D},
         "ART/DESIGN: Outermost SkyDome layer must have \"Set SkyDome\" parameter 4 set to 0"},
        {"flat after 3D",
         {0, 1, 0},
         {eRenderStateSkyDomeBack, eRenderStateSkyDome3D, eRenderStateSkyDome3D},
         "ART/DESIGN: Got a flat layer (parameter 4 = 0) layer after a non-flat layer"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty list. The entities of earlier cases stay in the vector,
        // and four cases of three make 12, within the 32 reserved.
        xSkyDome_Setup();
        for (size_t i = 0; i < c.zReadWrite.size(); i++)
        {
            xSkyDome_AddEntity(Ent({0, 0, 5}), s32(i), 0, 0, c.zReadWrite[i]);
        }
        // The second frame draws the same layers with the same states but must print nothing,
        // which shows that a report is not repeated every frame.
        for (s32 frame = 0; frame < 2; frame++)
        {
            std::string out = CapturePrinted([&] { Frame(); });
            ASSERT_EQ(sDraws.size(), c.states.size()) << c.what;
            for (size_t i = 0; i < c.states.size(); i++)
            {
                // In the last case the layer after the 3D one is flat and still draws with the 3D
                // state: the state does not go back once a 3D layer has been met.
                EXPECT_EQ(sDraws[i].state, c.states[i]) << c.what << ", layer " << i;
            }
            if (c.report && frame == 0)
            {
                EXPECT_NE(out.find(c.report), std::string::npos) << c.what << out;
            }
            else
            {
                EXPECT_EQ(out.find("ART/DESIGN"), std::string::npos) << c.what << out;
            }
        }
    }
}

TEST_F(SkyDomeTest, DepthAndStencilAreClearedAndTheImageKeptWithOrWithoutLayers)
{
    for (bool withLayer : {false, true})
    {
        xSkyDome_Setup();
        if (withLayer)
        {
            // A small layer in one corner of the screen.
            xSkyDome_AddEntity(Ent({1.5f, 1.5f, 5}), 0, 0, 0, 0);
        }
        // The fill differs from what a clear would leave. A centre depth of 0xFFFFFF, the largest
        // 24-bit value, then proves that depth was cleared, and the colour 0x204060 that the image
        // was not.
        PlatformTest_GXFillEfb(0xFF204060, 0x123456);
        sDraws.clear();
        const RwReal farBefore = RwCameraGetFarClipPlane(camera);
        // The steps of Frame are written out so that the current camera can be checked between the
        // sky's drawing and the end of the update.
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        xSkyDome_Render();
        EXPECT_EQ(RwCameraGetCurrentCamera(), camera) << "the camera's update is begun again";
        EndFrame();
        EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), farBefore);
        EXPECT_EQ(PlatformTest_GXReadDepth(kSize / 2, kSize / 2), 0xFFFFFFu);
        // The mask drops the top byte and compares the three colour bytes only.
        EXPECT_EQ(PlatformTest_GXReadEfb(kSize / 2, kSize / 2) & 0xFFFFFF, 0x204060u) << withLayer;
        EXPECT_EQ(sDraws.size(), withLayer ? 1u : 0u);
    }
}
