// Particle systems and emitters as level objects: command slots, the
// parent chain and its cycles, the sprite tank fill (modes, pivots, the
// bright floor, culling), the 'PARS' read hook, and emission (rate clock,
// limits, targets, birth times, culling, the Emit event, custom emission).

#include "HeapRwMemory.h"
#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "RpPTank.h"
#include "RwCamera.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "RwRaster.h"
#include "VIRenderModes.h"
#include "xCam.h"
#include "zCamera.h"
#include "xCamScreen.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xMovePoint.h"
#include "xPTankPool.h"
#include "xPar.h"
#include "xParCmd.h"
#include "xParCmdRecords.h"
#include "xParEmitter.h"
#include "xParGroup.h"
#include "xParSys.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zParCmd.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A 'PARS' in host order: the head, then the command records.
struct ParsBuilder
{
    // Starts as a zeroed head; add() appends records behind it, so the buffer has the layout
    // xParSysInit expects.
    std::vector<u8> bytes = std::vector<u8>(sizeof(xParSysAsset), 0);

    // Looked up anew on each call because add() may move the buffer. A reference kept across an
    // add() would dangle, and so would the record reference an earlier add() returned.
    xParSysAsset& head() { return *reinterpret_cast<xParSysAsset*>(bytes.data()); }
    template <class T>
    T& add(u32 type)
    {
        const size_t at = bytes.size();
        // The size comes from the command type and not from T, so a test can add a type through
        // the plain xParCmdAsset header and still get a full, zeroed record.
        bytes.resize(at + xParCmdAssetSize(type), 0);
        T* r = reinterpret_cast<T*>(bytes.data() + at);
        r->type = type;
        r->enabled = 1;
        // Count and byte size grow together with the records; xParSysAssetValidate and the read
        // hook compare them.
        head().cmdCount++;
        head().cmdSize += xParCmdAssetSize(type);
        return *r;
    }
};

std::vector<std::string> gCalls;
// Command functions get no context of their own, so the systems to be recognised are named here:
// index 0 is written as "A", 1 as "B", 2 as "C". TearDown clears them, since the systems die with
// the fixture.
xParSys* gOwner[3] = {};

// A stand-in command behaviour that records which system's slot ran it.
void RecordCmd(xParCmd* cmd, xParGroup*, f32)
{
    for (s32 i = 0; i < 3; i++)
    {
        // A slot belongs to a system when its address falls within that system's array of eight
        // commands.
        if (gOwner[i] && cmd >= gOwner[i]->cmd && cmd < gOwner[i]->cmd + 8)
        {
            gCalls.push_back(std::string(1, char('A' + i)));
        }
    }
}

// Kills every particle it sees.
void KillCmd(xParCmd*, xParGroup* g, f32)
{
    // Only marks the particles with a life below zero and leaves the list alone, so following
    // m_next stays valid; taking them out is left to the code that ran the command.
    for (xPar* p = g->m_root; p; p = p->m_next)
    {
        p->m_lifetime = -1.0f;
    }
}

// Gives each test a running RenderWare engine on the test platform, a camera at the origin, a
// scene table to look ids up in and fresh particle registries. System() and Emitter() build
// objects from assets that the fixture owns, and TearDown exits the systems before it takes down
// what they rely on. Tests may replace rows of the command table; both SetUp and TearDown fill it
// again.
class ParSysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        PlatformTest_RwReset();
        PlatformTest_GXReset();
        xFXHighDynamicRangeInit();
        mode = GXNtsc480IntDf;
        config = RwGameCubeDeviceConfig{&mode, 1, 131072};
        const RwMemoryFunctions f = HeapRwMemory::Functions();
        // RenderWare has to be initialised, opened and started in this order before the camera,
        // frame and rasters can be created.
        ASSERT_TRUE(RwEngineInit(&f, rwENGINEINITNOFREELISTS, 1048576));
        RwEngineOpenParams p{&config};
        ASSERT_TRUE(RwEngineOpen(&p));
        ASSERT_TRUE(RwEngineStart());
        camera = RwCameraCreate();
        frame = RwFrameCreate();
        raster = RwRasterCreate(640, 480, 0, rwRASTERTYPECAMERA);
        zraster = RwRasterCreate(640, 480, 0, rwRASTERTYPEZBUFFER);
        RwCameraSetFrame(camera, frame);
        RwCameraSetRaster(camera, raster);
        RwCameraSetZRaster(camera, zraster);
        // Half the view's width and height at distance 1, in the 4:3 shape of the raster. At depth
        // 5 the view is 5 units wide, so 640 pixels make 128 pixels per unit.
        const RwV2d window{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &window);
        RwCameraSetNearClipPlane(camera, 0.5f);
        RwCameraSetFarClipPlane(camera, 100.0f);
        // The update stays open for the whole test, so tank rendering has a current camera;
        // TearDown ends it before destroying the camera.
        ASSERT_NE(RwCameraBeginUpdate(camera), nullptr);
        screen = xCamScreen{};
        screen.icam = camera;
        globals.screen = &screen;
        // The previous pointer is kept and put back in TearDown, so that the globals do not stay
        // switched for later tests.
        savedGlobals = xglobals;
        xglobals = &zGlobalsGet();
        // The camera the particles face and measure from: at the origin,
        // looking along z, as the screen camera.
        xMat4x3* cam = const_cast<xMat4x3*>(zCamGetMatrix());
        // Clearing also sets the position to zero, so a particle's squared distance to the camera
        // is just the square of its position: 25 for one at (0, 0, 5).
        std::memset(cam, 0, sizeof(*cam));
        cam->right = xVec3{1, 0, 0};
        cam->up = xVec3{0, 1, 0};
        cam->at = xVec3{0, 0, 1};
        zSceneObjHashtableInit(64);
        xParMemInit();
        xParGroupRegisterInit();
        // Clearing first drops rows that a test replaced with RecordCmd or KillCmd.
        xParCmdRegistryClear();
        zParCmdInit();
        xParSysSetPTankRenderMode(2);
        xPTankPoolSceneEnter();
        gCalls.clear();
    }
    void TearDown() override
    {
        // The systems go first, while the tank pool, the registries and the memory manager they
        // use are still up.
        for (xParSys* s : systems)
        {
            xParSysExit(s);
        }
        xPTankPoolSceneExit();
        xParCmdRegistryClear();
        zParCmdInit();
        xParSysSetPTankRenderMode(2);
        zSceneObjHashtableExit();
        globals.screen = nullptr;
        xglobals = savedGlobals;
        RwCameraEndUpdate(camera);
        RwCameraDestroy(camera);
        RwFrameDestroy(frame);
        RwRasterDestroy(raster);
        RwRasterDestroy(zraster);
        PlatformTest_GXSetDrawLog(false);
        PlatformTest_RwReset();
        xMemExit();
        std::memset(gOwner, 0, sizeof(gOwner));
    }

    // Initialises the system and enters it in the scene table, but does not run xParSysSetup.
    // Parents and textures are found by id at set-up, so a test creates the systems it needs first
    // and then calls it.
    xParSys* System(ParsBuilder& b, u32 id)
    {
        b.head().base.id = id;
        b.head().base.baseType = eBaseTypeParticleSystem;
        // A private copy on the heap: the builder may be changed or go out of scope while the
        // system still points into these bytes.
        assets.push_back(std::make_unique<std::vector<u8>>(b.bytes));
        store.push_back(std::make_unique<xParSys>());
        xParSys* s = store.back().get();
        *s = xParSys{};
        xParSysInit(s, assets.back()->data());
        zSceneObjHashtableAdd(id, s);
        systems.push_back(s);
        return s;
    }
    // An emitter feeding `sys` with `rate` particles a second of life
    // `life`, at (0, 0, 5).
    xParEmitter* Emitter(xParSys* sys, u32 id, f32 rate, f32 life, u32 attachTo = 0)
    {
        props.push_back(std::make_unique<xParEmitterPropsAsset>());
        xParEmitterPropsAsset& pr = *props.back();
        pr = xParEmitterPropsAsset{};
        pr.parSysID = sys->id;
        // Both ends of each value are equal here, so what the emitter draws does not depend on the
        // interpolation or on chance.
        pr.rate.val[0] = pr.rate.val[1] = rate;
        pr.life.val[0] = pr.life.val[1] = life;
        pr.size_birth.val[0] = pr.size_birth.val[1] = 0.5f;
        pr.size_death.val[0] = pr.size_death.val[1] = 0.5f;
        // Birth and death colours match, so the particles have no colour change over their life
        // unless a test sets one.
        for (s32 c = 0; c < 4; c++)
        {
            pr.color_birth[c].val[0] = pr.color_birth[c].val[1] = 200.0f;
            pr.color_death[c].val[0] = pr.color_death[c].val[1] = 200.0f;
        }
        pares.push_back(std::make_unique<xParEmitterAsset>());
        xParEmitterAsset& a = *pares.back();
        a = xParEmitterAsset{};
        a.base.id = id;
        a.base.baseType = eBaseTypeParticleEmitter;
        a.emit_flags = k_XPAREMITTER_ACTIVE;
        a.attachToID = attachTo;
        a.pos = xVec3{0, 0, 5};
        emitters.push_back(std::make_unique<xParEmitter>());
        xParEmitter* pe = emitters.back().get();
        *pe = xParEmitter{};
        xParEmitterInit(pe, &a);
        // Init runs first, then the properties, then set-up, which works on both. An object named
        // by attachTo must already be in the scene table when this helper is called.
        xParEmitterSetProps(pe, &pr); // no package: the properties by hand
        pe->parSys = sys;
        xParEmitterSetup(pe);
        zSceneObjHashtableAdd(id, pe);
        return pe;
    }
    // Empties the group but leaves the system as it is, so one test can measure several emissions
    // from a clean count.
    static void Drain(xParSys* s) { xParGroupKillAllParticles(s->group); }

    RwCamera* camera = nullptr;
    RwFrame* frame = nullptr;
    RwRaster* raster = nullptr;
    RwRaster* zraster = nullptr;
    xCamScreen screen{};
    xGlobals* savedGlobals = nullptr;
    _GXRenderModeObj mode{};
    RwGameCubeDeviceConfig config{};
    // Each object sits in its own heap block, so the pointers that systems, emitters and the scene
    // table hold stay good when these vectors grow.
    std::vector<std::unique_ptr<std::vector<u8>>> assets;
    std::vector<std::unique_ptr<xParSys>> store;
    std::vector<xParSys*> systems;
    std::vector<std::unique_ptr<xParEmitterPropsAsset>> props;
    std::vector<std::unique_ptr<xParEmitterAsset>> pares;
    std::vector<std::unique_ptr<xParEmitter>> emitters;
};

TEST_F(ParSysTest, ThreeCommandsGetEightSlotsAndTheFirstTexBindsToTheGroup)
{
    ParsBuilder b;
    b.add<xParCmdAsset>(3);
    xParCmdTex& tex = b.add<xParCmdTex>(12);
    tex.x2 = 1.0f;
    tex.y2 = 0.5f;
    // Two rows and four columns make 8 units. Each is 1.0 / 4 = 0.25 wide and 0.5 / 2 = 0.25 high,
    // the numbers checked at the end.
    tex.rows = 2;
    tex.cols = 4;
    b.add<xParCmdTex>(12).rows = 9; // a second sheet is not bound
    xParSys* s = System(b, 0x51);
    ASSERT_EQ(s->cmdCount, 3u);
    for (u32 i = 0; i < 8; i++)
    {
        ASSERT_NE(s->cmd[i].tasset, nullptr);
        EXPECT_EQ(s->cmd[i].flag, i < 3 ? 1u : 0u);
    }
    // The five unused slots are not null but hold an enabled command of type 0 with zero values;
    // only their flag of 0 marks them as filler.
    for (u32 i = 3; i < 8; i++)
    {
        EXPECT_EQ(s->cmd[i].tasset->type, 0u);
        EXPECT_EQ(s->cmd[i].tasset->enabled, 1);
        const f32* v = reinterpret_cast<const f32*>(s->cmd[i].tasset + 1);
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[2], 0.0f);
    }
    // Slots are private copies of the asset's records.
    EXPECT_NE(reinterpret_cast<u8*>(s->cmd[1].tasset), assets.back()->data() + 36 + 8);
    // The group has to point at the slot's copy, not at the record in the asset, or changes to the
    // slot would not reach the group.
    ASSERT_EQ(s->group->m_cmdTex, reinterpret_cast<xParCmdTex*>(s->cmd[1].tasset));
    EXPECT_EQ(s->group->m_cmdTex->unit_count, 8);
    EXPECT_FLOAT_EQ(s->group->m_cmdTex->unit_width, 0.25f);
    EXPECT_FLOAT_EQ(s->group->m_cmdTex->unit_height, 0.25f);
}

TEST_F(ParSysTest, TexGridsAreHeldToOneToSixteen)
{
    struct Case
    {
        u8 rows, cols, wantRows, wantCols;
    };
    // Each row is the stored grid and the grid expected: 0 is raised to 1, 20 and 17 are lowered
    // to 16, and values in between stay.
    for (Case c : {Case{0, 4, 1, 4}, Case{3, 0, 3, 1}, Case{20, 17, 16, 16}, Case{16, 16, 16, 16}})
    {
        xParCmdTex t{};
        t.x2 = t.y2 = 1.0f;
        t.rows = c.rows;
        t.cols = c.cols;
        CapturePrinted([&] { xParCmdTexInit(&t); });
        EXPECT_EQ(t.rows, c.wantRows);
        EXPECT_EQ(t.cols, c.wantCols);
        // The count is kept in a byte, so a full 16 x 16 grid, 256 units, is expected as 0; the
        // unit height still follows from the rows, 1 / 16.
        EXPECT_EQ(t.unit_count, u8(c.wantRows * c.wantCols));
        EXPECT_FLOAT_EQ(t.unit_height, 1.0f / f32(c.wantRows));
    }
}

TEST_F(ParSysTest, ParentsCommandsRunOldestFirstAndAnInactiveParentAddsNothing)
{
    // Swaps the update function of type 3 for the recorder, so each system's single command leaves
    // its letter in gCalls.
    xParCmdRegister(3, 8, RecordCmd);
    ParsBuilder ga, pa, ch;
    ga.add<xParCmdAsset>(3);
    pa.add<xParCmdAsset>(3);
    ch.add<xParCmdAsset>(3);
    pa.head().parentParSysID = 0xA0;
    ch.head().parentParSysID = 0xB0;
    gOwner[0] = System(ga, 0xA0);
    gOwner[1] = System(pa, 0xB0);
    gOwner[2] = System(ch, 0xC0);
    // Set-up comes after the last system is in the scene table, because a parent is looked up by
    // id and would not be found earlier.
    for (xParSys* s : systems)
    {
        xParSysSetup(s);
    }
    ASSERT_EQ(gOwner[2]->parent, gOwner[1]);
    // A life of 10 outlasts the two updates of 0.1 seconds, so both see the same particle.
    xParGroupAddPar(gOwner[2]->group)->m_lifetime = 10.0f;
    xParSysUpdate(gOwner[2], nullptr, 0.1f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A", "B", "C"}));

    gCalls.clear();
    // Switching the middle system off drops only its own commands. The walk still goes through it
    // to the grandparent, so A runs and B does not.
    xParGroupSetActive(gOwner[1]->group, 0);
    xParSysUpdate(gOwner[2], nullptr, 0.1f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A", "C"}));
}

TEST_F(ParSysTest, AParentCycleIsCutAtSetupAndReported)
{
    xParCmdRegister(3, 8, RecordCmd);
    ParsBuilder a, b;
    a.add<xParCmdAsset>(3);
    b.add<xParCmdAsset>(3);
    a.head().parentParSysID = 0xB1;
    b.head().parentParSysID = 0xA1;
    gOwner[0] = System(a, 0xA1);
    gOwner[1] = System(b, 0xB1);
    // The order decides where the cycle is cut: the first set-up links A to B, and the second
    // finds that A already leads back to B, so B is left without a parent. Updating A then runs B
    // and A once each.
    const std::string out = CapturePrinted([&] {
        xParSysSetup(gOwner[0]);
        xParSysSetup(gOwner[1]);
    });
    EXPECT_NE(out.find("parent cycle cut"), std::string::npos);
    EXPECT_EQ(gOwner[0]->parent, gOwner[1]);
    EXPECT_EQ(gOwner[1]->parent, nullptr);
    xParGroupAddPar(gOwner[0]->group)->m_lifetime = 10.0f;
    xParSysUpdate(gOwner[0], nullptr, 0.1f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"B", "A"}));
}

struct Filled
{
    s32 count = 0; // blocks grabbed by one update
};

TEST_F(ParSysTest, SpriteTanksFollowTheModePivotsBrightFloorAndCulling)
{
    ParsBuilder b;
    b.head().renderSrcBlendMode = 4;
    b.head().renderDstBlendMode = 5;
    xParSys* s = System(b, 0x61);
    // Without aging the update does not use up the particle's life, so what is drawn depends only
    // on the values set here.
    xParGroupSetAging(s->group, 0);
    auto run = [&](xVec3 pos, u8 alpha) {
        Drain(s);
        xPar* p = xParGroupAddPar(s->group);
        p->m_pos = pos;
        p->m_size = 2.0f;
        p->m_c[3] = alpha;
        p->m_cfl[3] = alpha;
        p->m_lifetime = 5.0f;
        // Read again in each run, so blocks still held from before are not counted; the difference
        // is what this one update took.
        const s32 before = xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE_UV2);
        xParSysUpdate(s, nullptr, 0.0f);
        Filled f;
        f.count = xPTankPoolGroupUsed(PGT_POS_COLOR_SIZE_UV2) - before;
        xPTankPoolRender();
        return f;
    };
    // Draw one particle of this alpha over black and measure it: the
    // centre of the pixels it covers and the red there.
    struct Drawn
    {
        // Stays at -1 when nothing was drawn, which the check on the first measurement catches
        // before any distances are compared.
        f32 x = -1, y = -1;
        u32 red = 0;
    };
    auto drawn = [&](u8 alpha) {
        Drain(s);
        xPar* p = xParGroupAddPar(s->group);
        p->m_pos = xVec3{0, 0, 5};
        p->m_size = 1.0f;
        p->m_c[3] = alpha;
        p->m_cfl[3] = alpha;
        p->m_lifetime = 5.0f;
        xParSysUpdate(s, nullptr, 0.0f);
        // Opaque black at the farthest depth: the particle passes the depth test, and any pixel
        // that is not black must be its own.
        PlatformTest_GXFillEfb(0xFF000000, 0xFFFFFF);
        xPTankPoolRender();
        Drawn d;
        f32 sx = 0, sy = 0, n = 0;
        // Reads every second pixel of every second line. That shifts the measured centre by about
        // a pixel at most, well within the tolerances below.
        for (u32 y = 0; y < 480; y += 2)
        {
            for (u32 x = 0; x < 640; x += 2)
            {
                // The mask leaves out alpha, which is 0xFF in the background too.
                if (PlatformTest_GXReadEfb(x, y) & 0xFFFFFF)
                {
                    sx += f32(x);
                    sy += f32(y);
                    n++;
                }
            }
        }
        if (n > 0)
        {
            d.x = sx / n;
            d.y = sy / n;
            // Red lies in bits 16 to 23 of the ARGB pixel, here taken at the centre, away from the
            // quad's edges.
            d.red = (PlatformTest_GXReadEfb(u32(d.x), u32(d.y)) >> 16) & 0xFF;
        }
        return d;
    };

    EXPECT_EQ(run(xVec3{0, 0, 5}, 255).count, 1);  // "All"
    EXPECT_EQ(run(xVec3{0, 0, -5}, 255).count, 0); // behind the camera: culled
    EXPECT_EQ(run(xVec3{40, 0, 5}, 255).count, 0); // beside the view: culled
    xParSysSetPTankRenderMode(0);                  // "Default": only with the PTank flag
    EXPECT_EQ(run(xVec3{0, 0, 5}, 255).count, 0);
    // Written straight into the asset the live system uses; the next update reads it from there,
    // so no new set-up is needed.
    s->tasset->parFlags |= k_XPARSYS_PTANK;
    EXPECT_EQ(run(xVec3{0, 0, 5}, 255).count, 1);
    xParSysSetPTankRenderMode(1); // "None"
    EXPECT_EQ(run(xVec3{0, 0, 5}, 255).count, 0);
    xParSysSetPTankRenderMode(2);

    // Pivots: the left one moves the quad half its size (64 pixels at this
    // distance) along the camera's right, the right one the other way;
    // bottom and top likewise along its up.
    const Drawn centre = drawn(255);
    ASSERT_GT(centre.x, 0.0f);
    s->tasset->parFlags = k_XPARSYS_PIVOT_LEFT | k_XPARSYS_PIVOT_BOTTOM;
    const Drawn lb = drawn(255);
    s->tasset->parFlags = k_XPARSYS_PIVOT_RIGHT | k_XPARSYS_PIVOT_TOP;
    const Drawn rt = drawn(255);
    // At depth 5 a unit is 128 pixels, so half of a quad of size 1 is 64. Only the amount is
    // checked here; the next line has the opposite pivot move just as far the other way.
    EXPECT_NEAR(std::fabs(lb.x - centre.x), 64.0f, 3.0f);
    EXPECT_NEAR(lb.x - centre.x, centre.x - rt.x, 2.0f);
    // Vertically the scale is the same: 2 * 0.375 * 5 = 3.75 units over 480 lines is again 128
    // pixels per unit.
    EXPECT_NEAR(std::fabs(lb.y - centre.y), 64.0f, 3.0f);
    EXPECT_NEAR(lb.y - centre.y, centre.y - rt.y, 2.0f);

    // "Bright": alpha is raised to the background glow level.
    s->tasset->renderDstBlendMode = 0; // ZERO: the pixel shows colour x alpha
    s->tasset->parFlags = 0;
    // White times an alpha of 40 over 255 leaves a red of about 40, since nothing of the
    // background is added.
    const u32 dim = drawn(40).red;
    s->tasset->parFlags = k_XPARSYS_BRIGHT;
    xFXHighDynamicRangeSetBackground(128, -1, 0.0f);
    // The background level set above is read back through the glow, and the update lets it take
    // effect; without it the floor would not be known to be 128.
    xFXHighDynamicRangeUpdate(0.1f);
    ASSERT_EQ(xFXHighDynamicRangeGetBackgroundGlow(), 128);
    s->tasset->parFlags = k_XPARSYS_BRIGHT;
    // Alpha 40 is lifted to the glow of 128, above dim + 60 = 100. Alpha 200 is already over the
    // floor and keeps its own value, above 128 + 40 = 168.
    const u32 floored = drawn(40).red;
    const u32 own = drawn(200).red;
    EXPECT_NEAR(f32(dim), 40.0f, 3.0f);
    EXPECT_GT(floored, dim + 60);
    EXPECT_GT(own, floored + 40);
}

TEST_F(ParSysTest, EventsSwitchVisibilityActivityAndResetKillsTheParticles)
{
    ParsBuilder b;
    b.head().parFlags = k_XPARSYS_VISIBLE;
    xParSys* s = System(b, 0x71);
    xParGroupAddPar(s->group);
    s->eventFunc(nullptr, s, eEventInvisible, nullptr, nullptr, 0);
    EXPECT_EQ(s->visible, 0);
    EXPECT_EQ(s->group->m_visible, 0);
    s->eventFunc(nullptr, s, eEventOff, nullptr, nullptr, 0);
    EXPECT_EQ(s->group->m_active, 0);
    s->eventFunc(nullptr, s, eEventOn, nullptr, nullptr, 0);
    EXPECT_EQ(s->group->m_active, 1);
    // Reset undoes the earlier Invisible as well: the asset carries the visible flag, and the
    // system is visible again along with losing its particles.
    s->eventFunc(nullptr, s, eEventReset, nullptr, nullptr, 0);
    EXPECT_EQ(s->group->m_num_of_particles, 0);
    EXPECT_EQ(s->visible, 1);
}

// The read hook, from big-endian bytes as the cooker writes them.
std::vector<u8> BigEndianPars(u8 cmdCount, u32 cmdSize, const std::vector<std::pair<u32, u32>>& records,
                              u8 renderFunc = 0, u8 links = 0)
{
    // A 36-byte head, filled by offset below: id at 0, base type at 4, link count at 5, render
    // type at 24, the two blend modes at 25 and 26, command count at 27 and command size at 28.
    std::vector<u8> v(36, 0);
    // Highest byte first whatever the host's order is, so 0x1234 is stored as 00 00 12 34.
    auto put32 = [&](size_t at, u32 x) {
        v[at] = u8(x >> 24);
        v[at + 1] = u8(x >> 16);
        v[at + 2] = u8(x >> 8);
        v[at + 3] = u8(x);
    };
    put32(0, 0x1234);
    v[4] = eBaseTypeParticleSystem;
    v[5] = links;
    v[24] = renderFunc;
    v[25] = 4;
    v[26] = 5;
    v[27] = cmdCount;
    // Count and size come from the caller and are not computed from the records, which lets a test
    // write a head that disagrees with them.
    put32(28, cmdSize);
    for (auto [type, size] : records)
    {
        // A record has its type at 0, the enabled byte at 4 and values from 8 on. Records long
        // enough get 1.0f as first value, so a missed byte swap shows up.
        const size_t at = v.size();
        v.resize(at + size, 0);
        put32(at, type);
        v[at + 4] = 1;
        if (size >= 12)
        {
            put32(at + 8, 0x3F800000); // 1.0f
        }
    }
    // Links take 32 bytes each and follow the last command record.
    v.resize(v.size() + size_t(links) * 32, 0);
    return v;
}

TEST_F(ParSysTest, TheReadHookSwapsByRecordAndDropsDamagedCommandLists)
{
    std::vector<u8> ok = BigEndianPars(3, 20 + 36 + 12, {{0, 20}, {12, 36}, {18, 12}}, 0, 1);
    // Past the 36-byte head and the 20-byte first record, this is byte 25 of the Tex record.
    // Swapping the record as whole words would move it.
    ok[36 + 20 + 25] = 2; // Tex rows: a byte, left as it is
    u32 outsize = 0;
    xParSysAsset* a = static_cast<xParSysAsset*>(xParSysAssetRead(nullptr, 1, ok.data(), u32(ok.size()), &outsize));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(outsize, ok.size());
    EXPECT_EQ(a->base.id, 0x1234u);
    EXPECT_EQ(a->cmdCount, 3);
    // The records begin at 0, 20 and 56 (20 + 36) from here. The third is not a Tex; it is read as
    // one only to reach the float at its byte 8.
    const u8* rec = xParSysAssetCommands(a);
    EXPECT_EQ(reinterpret_cast<const xParCmdAsset*>(rec + 20)->type, 12u);
    EXPECT_EQ(reinterpret_cast<const xParCmdTex*>(rec + 20)->x1, 1.0f);
    EXPECT_EQ(reinterpret_cast<const xParCmdTex*>(rec + 20)->rows, 2);
    EXPECT_EQ(reinterpret_cast<const xParCmdTex*>(rec + 56)->x1, 1.0f);

    struct Bad
    {
        std::vector<u8> bytes;
        const char* report;
    };
    // In the first case the count says one record, which takes 20 bytes, but the size says 40. In
    // the last the second record would end at 40 while the size stops at 30.
    std::vector<Bad> bad = {
        {BigEndianPars(1, 40, {{0, 20}, {0, 20}}), "take 20 bytes, not 40"}, // sizes miss cmdSize
        {BigEndianPars(1, 400, {{0, 20}}), "past the asset's end"},          // cmdSize past the end
        {BigEndianPars(1, 20, {{77, 20}}), "unknown type 77"},               // unknown type
        {BigEndianPars(2, 30, {{0, 20}, {0, 20}}), "runs past the command size"},
    };
    for (Bad& c : bad)
    {
        xParSysAsset* r = nullptr;
        const std::string out = CapturePrinted([&] {
            r = static_cast<xParSysAsset*>(xParSysAssetRead(nullptr, 2, c.bytes.data(), u32(c.bytes.size()), &outsize));
        });
        // A damaged command list does not cost the asset: it still loads, only with a command
        // count of 0.
        ASSERT_NE(r, nullptr) << c.report;
        EXPECT_EQ(r->cmdCount, 0) << c.report;
        EXPECT_NE(out.find(c.report), std::string::npos) << out;
    }

    // Render type 9 and blend mode 11 are outside their ranges and come back as 3 and 4. Three
    // links are announced but only two fit in the bytes, so the link count becomes 0.
    std::vector<u8> ranges = BigEndianPars(0, 0, {}, 9, 3);
    ranges[25] = 11;
    ranges.resize(ranges.size() - 32); // one link short
    const std::string out = CapturePrinted([&] {
        a = static_cast<xParSysAsset*>(xParSysAssetRead(nullptr, 3, ranges.data(), u32(ranges.size()), &outsize));
    });
    EXPECT_EQ(a->renderFunc, 3);
    EXPECT_EQ(a->renderSrcBlendMode, 4);
    EXPECT_EQ(a->base.linkCount, 0);
    EXPECT_NE(out.find("render type 9"), std::string::npos);

    // Shorter than the 36-byte head, so there is nothing to repair and the hook returns null.
    std::vector<u8> tiny(20, 0);
    const std::string refused =
        CapturePrinted([&] { EXPECT_EQ(xParSysAssetRead(nullptr, 4, tiny.data(), 20, &outsize), nullptr); });
    EXPECT_NE(refused.find("too short"), std::string::npos);
}

TEST_F(ParSysTest, TenASecondAtThirtyFramesEmitsOnEveryThirdFrame)
{
    ParsBuilder b;
    xParSys* s = System(b, 0x81);
    // Ten a second over 1/30 second is a third of a particle per frame. The rate clock carries the
    // fraction on, so a whole particle is due on each third frame.
    xParEmitter* pe = Emitter(s, 0x82, 10.0f, 5.0f);
    std::string pattern;
    for (s32 f = 0; f < 9; f++)
    {
        const s32 before = s->group->m_num_of_particles;
        xParEmitterUpdate(pe, nullptr, 1.0f / 30.0f);
        // Writes the number born in this frame as one digit, so the string shows in which frames
        // the emission fell.
        pattern += char('0' + s->group->m_num_of_particles - before);
    }
    EXPECT_EQ(pattern, "001001001");
    // Off: nothing; the Emit event still emits a 1/30 s share.
    pe->eventFunc(nullptr, pe, eEventOff, nullptr, nullptr, 0);
    const s32 before = s->group->m_num_of_particles;
    for (s32 f = 0; f < 6; f++)
    {
        xParEmitterUpdate(pe, nullptr, 1.0f / 30.0f);
    }
    EXPECT_EQ(s->group->m_num_of_particles, before);
    // Three events of 1/30 second each add up to one particle at ten a second, even though the
    // emitter is switched off.
    for (s32 f = 0; f < 3; f++)
    {
        pe->eventFunc(nullptr, pe, eEventEmit, nullptr, nullptr, 0);
    }
    EXPECT_EQ(s->group->m_num_of_particles, before + 1);
}

TEST_F(ParSysTest, AFullGroupTakesOnlyUpToItsLimit)
{
    ParsBuilder b;
    b.head().maxPar = 50;
    xParSys* s = System(b, 0x91);
    // Leaves room for two below the limit of 50. The emission asks for 50 * 0.1 = 5 and gets those
    // two; the next finds no room and returns null.
    for (s32 i = 0; i < 48; i++)
    {
        xParGroupAddPar(s->group)->m_lifetime = 9.0f;
    }
    xParEmitter* pe = Emitter(s, 0x92, 50.0f, 5.0f);
    xParEmitterEmit(pe, 0.1f); // a count of 5
    EXPECT_EQ(s->group->m_num_of_particles, 50);
    EXPECT_EQ(xParEmitterEmit(pe, 0.1f), nullptr);
    EXPECT_EQ(s->group->m_num_of_particles, 50);
}

TEST_F(ParSysTest, FiveParticlesInATenthAreBornEvenlyBeforeTheFramesEnd)
{
    xParCmdRegister(3, 8, RecordCmd);
    ParsBuilder b;
    b.add<xParCmdAsset>(3);
    xParSys* s = System(b, 0xA1);
    gOwner[0] = s;
    // Five particles in 0.1 seconds are born 0.02 apart, at 0.02, 0.04 and so on up to 0.1. The
    // first has already lived 0.08 by the end of the frame, so 0.92 of its life is left.
    xParEmitter* pe = Emitter(s, 0xA2, 50.0f, 1.0f);
    xParEmitterEmit(pe, 0.1f);
    ASSERT_EQ(s->group->m_num_of_particles, 5);
    std::vector<f32> lives;
    for (const xPar* p = s->group->m_root; p; p = p->m_next)
    {
        lives.push_back(p->m_lifetime);
        // Only the remaining life is shortened by the birth time; totalLifespan keeps the full
        // value drawn.
        EXPECT_EQ(p->totalLifespan, 1.0f);
        EXPECT_EQ(p->m_c[0], 200);
    }
    // Pushed at the front: the newest (born at the frame's end) first.
    const f32 want[] = {1.0f, 0.98f, 0.96f, 0.94f, 0.92f};
    for (s32 i = 0; i < 5; i++)
    {
        EXPECT_NEAR(lives[i], want[i], 1e-5f) << i;
    }
    // Each ran the system's commands for its share of the frame (the one
    // born at the end for no time).
    EXPECT_EQ(gCalls.size(), 5u);

    // A command that kills at birth sends the particle back to the pool.
    Drain(s);
    // Replaces the row while the system is alive, and the next emission uses the new function. No
    // particle survives it, so the emitter returns null and the free count stays.
    xParCmdRegister(3, 8, KillCmd);
    const s32 free = xParPoolFreeCount();
    EXPECT_EQ(xParEmitterEmit(pe, 0.1f), nullptr);
    EXPECT_EQ(s->group->m_num_of_particles, 0);
    EXPECT_EQ(xParPoolFreeCount(), free);
}

TEST_F(ParSysTest, LifelessParticlesAndNegativePeriodsAreSafe)
{
    ParsBuilder b;
    xParSys* s = System(b, 0xB1);
    xParEmitter* pe = Emitter(s, 0xB2, 30.0f, 0.0f);
    pe->prop->rate.freq = -2.0f;
    // Death size and colour differ from those at birth, so their rates would be a difference
    // divided by a life of 0; the checks expect 0 for both instead.
    pe->prop->size_death.val[0] = pe->prop->size_death.val[1] = 3.0f;
    pe->prop->color_death[0].val[0] = pe->prop->color_death[0].val[1] = 0.0f;
    // Birth life 0: every particle but the last dies in its own frame; the
    // last keeps life 0 and no rates.
    CapturePrinted([&] { xParEmitterEmit(pe, 0.1f); });
    // With a negative frequency the rate clock must not run backwards or drift; it is back at 0
    // after the emission.
    EXPECT_EQ(pe->rate_time, 0.0f);
    ASSERT_EQ(s->group->m_num_of_particles, 1);
    EXPECT_EQ(s->group->m_root->m_sizeVel, 0.0f);
    EXPECT_EQ(s->group->m_root->m_cvel[0], 0.0f);
}

TEST_F(ParSysTest, ALinearValueWithoutAFrequencyStaysAtAAndIsReportedOnce)
{
    ParsBuilder b;
    xParSys* s = System(b, 0xB5);
    xParEmitter* pe = Emitter(s, 0xB6, 30.0f, 2.0f);
    xParEmitterPropsAsset& pr = *pe->prop;
    // The two values are followed by the mode, the frequency and its inverse. Here the frequency
    // is 0, so the ramp from 1 to 4 cannot advance; the life below has frequency 2 and inverse 0.5
    // and is usable.
    pr.size_birth = xParInterp{{1.0f, 4.0f}, k_XPARINTERP_LINEAR, 0.0f, 0.0f};
    pr.life = xParInterp{{1.0f, 3.0f}, k_XPARINTERP_LINEAR, 2.0f, 0.5f};
    const std::string out = CapturePrinted([&] { xParEmitterSetProps(pe, &pr); });
    EXPECT_NE(out.find("has no 'Freq'"), std::string::npos);
    // The mode is corrected in the properties themselves, so later emissions read a constant and
    // need no check for the missing frequency.
    EXPECT_EQ(pr.size_birth.interp, u32(k_XPARINTERP_CONST_A));
    EXPECT_EQ(pr.life.interp, u32(k_XPARINTERP_LINEAR)); // a usable ramp is kept
    // Emitting asserts nothing and gives A.
    EXPECT_EQ(CapturePrinted([&] { xParEmitterEmit(pe, 0.1f); }).find("ASSERTION"), std::string::npos);
    ASSERT_GT(s->group->m_num_of_particles, 0);
    EXPECT_FLOAT_EQ(s->group->m_root->m_size, 1.0f);
}

// Every interpolated value of the properties, the velocity scale and angle
// included, has its mode converted from the name hash at init; a value whose
// A equals B becomes constant.
TEST_F(ParSysTest, EveryInterpolatedPropertyHasItsModeConvertedAtInit)
{
    ParsBuilder b;
    xParSys* s = System(b, 0xB7);
    xParEmitter* pe = Emitter(s, 0xB8, 30.0f, 2.0f);
    xParEmitterPropsAsset& pr = *pe->prop;
    const xParInterp sine{{1.0f, 2.0f}, 0x0B326F01u, 1.0f, 1.0f};
    // vel_angle is last on purpose: it gets a different value below, and the checking loop stops
    // one short of the end to leave it out.
    xParInterp* all[] = {&pr.rate,           &pr.life,           &pr.size_birth,     &pr.size_death,
                         &pr.color_birth[0], &pr.color_birth[1], &pr.color_birth[2], &pr.color_birth[3],
                         &pr.color_death[0], &pr.color_death[1], &pr.color_death[2], &pr.color_death[3],
                         &pr.vel_scale,      &pr.vel_angle};
    for (xParInterp* v : all)
    {
        *v = sine;
    }
    pr.vel_angle = xParInterp{{3.0f, 3.0f}, 0x0B354BD4u, 1.0f, 1.0f}; // Step, but A equals B
    xParEmitterSetProps(pe, &pr);
    for (size_t i = 0; i + 1 < std::size(all); i++)
    {
        EXPECT_EQ(all[i]->interp, u32(k_XPARINTERP_SINE)) << "value " << i;
    }
    EXPECT_EQ(pr.vel_angle.interp, 0u);
}

TEST_F(ParSysTest, CullModesDropParticlesBornTooFarOrTooNear)
{
    ParsBuilder b;
    xParSys* s = System(b, 0xC1);
    xParEmitter* pe = Emitter(s, 0xC2, 10.0f, 5.0f);
    pe->emit_flags |= k_XPAREMITTER_CULL;
    // The limit is a square, so 16 means a distance of 4. The emitter sits at z = 5 before a
    // camera at the origin, hence the 25.
    pe->tasset->cull_dist_sqr = 16.0f; // the particles are born 25 away
    pe->tasset->cull_mode = 3;         // farther than 4: dropped
    xParEmitterEmit(pe, 0.1f);
    EXPECT_EQ(s->group->m_num_of_particles, 0);
    // The distance is recorded even though the particle was dropped.
    EXPECT_FLOAT_EQ(pe->distance_to_cull_sqr, 25.0f);
    pe->tasset->cull_mode = 0; // nearer than 4: dropped; these are not
    xParEmitterEmit(pe, 0.1f);
    EXPECT_EQ(s->group->m_num_of_particles, 1);
    // Raises the limit to a distance of 6: at 5 the particle is now too near for mode 0, so the
    // count stays 1.
    pe->tasset->cull_dist_sqr = 36.0f;
    xParEmitterEmit(pe, 0.1f);
    EXPECT_EQ(s->group->m_num_of_particles, 1);
}

TEST_F(ParSysTest, GroupTargetsGetTheCountAtEveryMemberOrAtOneChosenAtRandom)
{
    ParsBuilder b;
    xParSys* s = System(b, 0xD1);
    xVec3 spots[3] = {{1, 0, 5}, {2, 0, 5}, {3, 0, 5}};
    xMovePoint points[3] = {};
    // The member ids, 4 bytes each, lie directly behind the group's asset header.
    std::vector<u8> grp(sizeof(xGroupAsset) + 3 * 4, 0);
    xGroupAsset* ga = reinterpret_cast<xGroupAsset*>(grp.data());
    ga->base.id = 0xD0;
    ga->base.baseType = eBaseTypeGroup;
    ga->itemCount = 3;
    u32* ids = reinterpret_cast<u32*>(ga + 1);
    for (s32 i = 0; i < 3; i++)
    {
        points[i].id = 0xE0 + u32(i);
        points[i].baseType = eBaseTypeMovePoint;
        // A move point refers to its position by pointer, so `spots` has to outlive the points.
        points[i].pos = &spots[i];
        ids[i] = points[i].id;
        zSceneObjHashtableAdd(points[i].id, &points[i]);
    }
    xGroup group{};
    xGroupInit(&group, ga);
    // Has to come before the emitter is created, or its attachTo id would not be found.
    zSceneObjHashtableAdd(0xD0, &group);
    xParEmitter* pe = Emitter(s, 0xD2, 20.0f, 5.0f, 0xD0);
    ASSERT_EQ(pe->attachTo, &group);
    // Twenty a second over 0.1 seconds is 2, and three members make 6. The last emission is at the
    // third point, so the recorded x is 3.
    xParEmitterEmit(pe, 0.1f); // a count of 2 at each member
    EXPECT_EQ(s->group->m_num_of_particles, 6);
    EXPECT_FLOAT_EQ(pe->last_emit_position.x, 3.0f);

    Drain(s);
    // Changed in the asset of the live group; the next emission already follows it.
    ga->groupFlags = k_XGROUP_RANDOM;
    for (s32 f = 0; f < 5; f++)
    {
        Drain(s);
        xParEmitterEmit(pe, 0.1f);
        ASSERT_EQ(s->group->m_num_of_particles, 2);
        // The three points have different x, so equal x means that both particles came from the
        // same member. Which member it is may change from run to run.
        EXPECT_EQ(s->group->m_root->m_pos.x, s->group->m_root->m_next->m_pos.x);
    }
}

TEST_F(ParSysTest, CustomEmissionOverridesForOneCallOrForGood)
{
    ParsBuilder b;
    xParSys* s = System(b, 0xF1);
    xParEmitter* pe = Emitter(s, 0xF2, 10.0f, 5.0f);
    xParEmitterCustomSettings c{};
    // The flags say which fields of the settings apply; fields without a flag are ignored and the
    // emitter's own values used.
    c.custom_flags = k_XPAREMITTER_CUSTOM_RESTORE | k_XPAREMITTER_CUSTOM_POS | k_XPAREMITTER_CUSTOM_LIFE;
    c.pos = xVec3{1, 2, 5};
    c.life.val[0] = c.life.val[1] = 2.0f;
    xPar* p = xParEmitterEmitCustom(pe, 0.1f, &c);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_pos.y, 2.0f);
    EXPECT_EQ(p->totalLifespan, 2.0f);
    EXPECT_EQ(pe->tasset->pos.y, 0.0f); // restored
    // The override is written into the emitter's own asset. Without the restore flag nothing puts
    // the old position back, so it also holds for later emissions.
    c.custom_flags = k_XPAREMITTER_CUSTOM_POS;
    xParEmitterEmitCustom(pe, 0.1f, &c);
    EXPECT_EQ(pe->tasset->pos.y, 2.0f); // kept
}

TEST_F(ParSysTest, ACutsceneWindowSwitchesARealEmitter)
{
    ParsBuilder b;
    xParSys* s = System(b, 0x101);
    xParEmitter* pe = Emitter(s, 0x102, 30.0f, 5.0f);
    pe->emit_flags &= u8(~k_XPAREMITTER_ACTIVE);
    xParEmitterUpdate(pe, nullptr, 0.1f);
    EXPECT_EQ(s->group->m_num_of_particles, 0);
    pe->emit_flags |= 0x1; // what the cutscene manager does over a window
    xParEmitterUpdate(pe, nullptr, 0.1f);
    // Thirty a second over 0.1 seconds gives 3. The flag is read on each update, so setting the
    // bit is enough and no event is needed.
    EXPECT_EQ(s->group->m_num_of_particles, 3);
    pe->emit_flags &= u8(~0x1);
    xParEmitterUpdate(pe, nullptr, 0.1f);
    EXPECT_EQ(s->group->m_num_of_particles, 3);
}
} // namespace

// Damage inside the command records and the flags: each is said with the
// system's id and played as a safe value (0, the first choice, no flag).
TEST_F(ParSysTest, DamagedCommandValuesAndFlagsAreSaidAndPlayedAsSafeValues)
{
    const f32 nan = std::nanf("");
    // One kind of damage: `build` puts it into a fresh asset, `check` reads the repaired values
    // and `said` is the text the report must contain.
    struct Case
    {
        const char* what;
        std::function<void(ParsBuilder&)> build;
        std::function<void(const xParSysAsset&)> check;
        const char* said;
    };
    const Case cases[] = {
        {"an orbit's gravity NaN", [&](ParsBuilder& b) { b.add<xParCmdOrbitPoint>(8).gravity = nan; },
         [](const xParSysAsset& a) {
             EXPECT_EQ(reinterpret_cast<const xParCmdOrbitPoint*>(xParSysAssetCommands(&a))->gravity, 0.0f);
         },
         "1 command values are not numbers or not a choice of theirs: 0"},
        {"an orbit's centre infinite, after a good command",
         [&](ParsBuilder& b) {
             // The first command is sound and must keep its 2.0. In the second only y and z are
             // infinite, so the report counts 2 and x stays 1.
             b.add<xParCmdOrbitPoint>(8).gravity = 2.0f;
             b.add<xParCmdOrbitPoint>(8).center = xVec3{1.0f, INFINITY, -INFINITY};
         },
         [](const xParSysAsset& a) {
             const auto* first = reinterpret_cast<const xParCmdOrbitPoint*>(xParSysAssetCommands(&a));
             EXPECT_EQ(first->gravity, 2.0f);
             // The two orbit records lie back to back, so stepping one whole record on reaches the
             // second.
             const xVec3 c = (first + 1)->center;
             EXPECT_EQ(c.x, 1.0f);
             EXPECT_EQ(c.y, 0.0f);
             EXPECT_EQ(c.z, 0.0f);
         },
         "2 command values are not numbers"},
        {"a texture animation mode past its six", [&](ParsBuilder& b) { b.add<xParCmdTexAnim>(13).anim_mode = 6; },
         [](const xParSysAsset& a) {
             EXPECT_EQ(reinterpret_cast<const xParCmdTexAnim*>(xParSysAssetCommands(&a))->anim_mode, 0);
         },
         "1 command values are not numbers or not a choice of theirs"},
        {"flags past the format's", [&](ParsBuilder& b) { b.head().parFlags = 0x201; },
         [](const xParSysAsset& a) { EXPECT_EQ(a.parFlags, 0x001u); },
         "flags 0x00000201 the format does not have: cleared"},
    };
    for (const Case& c : cases)
    {
        ParsBuilder b;
        b.head().base.id = 0x5A5;
        c.build(b);
        xParSysAsset* a = reinterpret_cast<xParSysAsset*>(b.bytes.data());
        bool ok = true;
        const std::string out = CapturePrinted([&] { ok = xParSysAssetValidate(a, u32(b.bytes.size())); });
        // False means that something had to be repaired, not that the asset is unusable; the
        // values are read back right after.
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(out.find(std::string("particle system 0x000005A5 '")), std::string::npos) << c.what << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(a->cmdCount, b.head().cmdCount) << c.what; // the commands stay
        c.check(*a);
    }
    // Sound values say nothing.
    ParsBuilder good;
    good.add<xParCmdOrbitPoint>(8).gravity = 3.0f;
    good.add<xParCmdTexAnim>(13).anim_mode = 5;
    // The nine flag bits the format has. In the damaged case 0x201 loses bit 9 and keeps bit 0,
    // which gives 0x001.
    good.head().parFlags = 0x1FF;
    const std::string quiet =
        CapturePrinted([&] { EXPECT_TRUE(xParSysAssetValidate(&good.head(), u32(good.bytes.size()))); });
    EXPECT_EQ(quiet.find("particle system"), std::string::npos) << quiet;
}

// A parent or texture that the scene does not hold is said at set-up.
TEST_F(ParSysTest, AMissingParentOrTextureIsSaidAtSetup)
{
    ParsBuilder b;
    b.head().parentParSysID = 0xDEAD;
    b.head().textureID = 0xBEEF;
    xParSys* s = System(b, 0x5B5);
    // The system was created without set-up, so both ids are first looked up here. Neither is in
    // the scene, and both pointers end as null with one report each.
    const std::string out = CapturePrinted([&] { xParSysSetup(s); });
    EXPECT_EQ(s->parent, nullptr);
    EXPECT_EQ(s->txtr_particle, nullptr);
    EXPECT_NE(out.find("particle system 0x000005B5: parent 0x0000DEAD not found: none"), std::string::npos) << out;
    EXPECT_NE(out.find("particle system 0x000005B5: texture 0x0000BEEF not found: drawn without"), std::string::npos)
        << out;
}

// Properties the package does not hold, and properties naming no particle
// system: the emitter emits nothing and says why.
TEST_F(ParSysTest, AnEmitterWithoutItsPropertiesOrSystemSaysSo)
{
    // Built by hand, since the fixture's Emitter() would supply the properties and the system
    // whose absence is wanted here.
    xParEmitterAsset a{};
    a.base.id = 0x5C5;
    a.base.baseType = eBaseTypeParticleEmitter;
    a.propID = 0x999;
    xParEmitter pe{};
    std::string out = CapturePrinted([&] { xParEmitterInit(&pe, &a); });
    EXPECT_NE(out.find("particle emitter 0x000005C5 '': properties 0x00000999 not found: it emits nothing"),
              std::string::npos)
        << out;

    xParEmitterPropsAsset props{};
    props.base.id = 0x998;
    props.parSysID = 0x777;
    // Now the emitter has properties, so the fault that remains is the system id 0x777, and that
    // one is only looked up at set-up.
    xParEmitterSetProps(&pe, &props);
    out = CapturePrinted([&] { xParEmitterSetup(&pe); });
    EXPECT_EQ(pe.parSys, nullptr);
    EXPECT_NE(out.find("properties 0x00000998 name 0x00000777, no particle system: it emits nothing"),
              std::string::npos)
        << out;
}
