// Screen warps: the warper pool and its lifetimes, the grid the warpers
// push about, and the warped redraw of the frame through a 640 x 480
// screen camera.

#include "DebugRenderFixture.h"
#include "RwMatrix.h"
#include "xScreenWarp.h"
#include "xString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace xScreenWarp;

// Points along one side of the grid. Indexes run from 0 to 16, and point (i, j) is stored at i * N
// + j, column first.
constexpr s32 N = UVMAP_SIZE;

class ScreenWarpTest : public DebugRenderTest
{
protected:
    // 17 x 17 points take 289 entries, which leaves one to spare.
    xVec2 grid[290];

    void SetUp() override
    {
        DebugRenderTest::SetUp();
        // Some tests change the global tweaks, so they are set to their defaults here and again in
        // TearDown.
        tweaks = tweak_values{};
        scene_enter();
        ResetGrid();
    }
    void TearDown() override
    {
        scene_exit();
        tweaks = tweak_values{};
        DebugRenderTest::TearDown();
    }
    // An unwarped grid holds values from 0 to 1, so a -7 that is still there proves that the grid
    // was not written at all.
    void ResetGrid()
    {
        for (xVec2& p : grid)
        {
            p = xVec2{-7.0f, -7.0f};
        }
    }
    // Compares a point with its resting place, (i / 16, j / 16). It means something only after
    // animate_uvmap has filled the grid, since the -7 of ResetGrid would count as moved too.
    bool Moved(s32 i, s32 j) const
    {
        const xVec2& p = grid[i * N + j];
        return std::fabs(p.x - (f32)i / 16.0f) > 1e-6f || std::fabs(p.y - (f32)j / 16.0f) > 1e-6f;
    }
    // A screen warper that stays until removed.
    static warper* Screen(f32 x, f32 y, f32 r, type_enum type, s32 flags = 0)
    {
        // Being infinite, the warper is handed back and never runs out, so a test that needs an
        // empty pool has to reset it.
        return emit(xVec3{x, y, 0.0f}, r, 1.0f, type, 1.0f, 1.0f, FLAG_LOC_SCREEN | FLAG_INFINITE | flags);
    }
    // The camera at the origin looking along +z.
    void PlaceCamera()
    {
        RwMatrix id;
        RwMatrixSetIdentity(&id);
        RwFrameTransform(RwCameraGetFrame(camera), &id, rwCOMBINEREPLACE);
        const RwV2d vw{0.5f, 0.375f};
        RwCameraSetViewWindow(camera, &vw);
        Draw([] {});
    }
};

TEST_F(ScreenWarpTest, PoolHolds128AndOnlyInfiniteWarpersAreHandedBack)
{
    const xVec3 at{0.5f, 0.5f, 0.0f};
    // The finite warper is in the pool, as the count shows, but no pointer comes back: it ends by
    // itself, and a kept pointer would outlive it.
    EXPECT_EQ(emit(at, 0.3f, 1.0f, TYPE_LENS, 1.0f, 1.0f, FLAG_LOC_SCREEN), nullptr);
    EXPECT_EQ(live_count(), 1);
    // Starts at 1 because the finite warper already holds a place, so 127 more fill the pool.
    for (s32 i = 1; i < MAX_WARPERS; i++)
    {
        ASSERT_NE(emit(at, 0.3f, 1.0f, (type_enum)(i % MAX_TYPE), 1.0f, 1.0f, FLAG_INFINITE), nullptr) << i;
    }
    EXPECT_EQ(live_count(), MAX_WARPERS);
    // The 129th is refused and nothing changes.
    EXPECT_EQ(emit(at, 0.3f, 1.0f, TYPE_WARBLE, 1.0f, 1.0f, FLAG_INFINITE), nullptr);
    EXPECT_EQ(live_count(), MAX_WARPERS);
    reset();
    EXPECT_EQ(live_count(), 0);
}

TEST_F(ScreenWarpTest, LifetimesOfFiniteAndInfiniteWarpers)
{
    const struct
    {
        const char* name;
        s32 flags;
        f32 dt;
        bool live;
        f32 life;
    } cases[] = {
        {"finite, half way", 0, 1.0f, true, 1.0f},
        {"finite, at its end", 0, 2.0f, false, 0.0f},
        {"infinite, half a second over", FLAG_INFINITE, 2.5f, true, 1.5f},
        {"infinite, a turn and a half over", FLAG_INFINITE, 4.5f, true, 1.5f},
        {"infinite, exactly at 0", FLAG_INFINITE, 2.0f, true, 0.0f},
    };
    // All start with 2 seconds of life. A finite warper is gone once that reaches 0. An infinite
    // one gets its duration added until the life is no longer negative: 2 - 4.5 = -2.5, then -0.5,
    // then 1.5. Exactly 0 is left as it is.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        reset();
        warper* w = emit(xVec3{}, 1.0f, 2.0f, TYPE_RIPPLE, 1.0f, 1.0f, c.flags);
        update(c.dt);
        EXPECT_EQ(live_count(), c.live ? 1 : 0);
        // Finite warpers give no pointer, so their life column is not compared. The live count
        // alone judges them.
        if (w != nullptr)
        {
            EXPECT_NEAR(w->life, c.life, 1e-5f);
        }
    }
}

TEST_F(ScreenWarpTest, ModifyMovesTheTypeAndShortensTheLife)
{
    warper* w = emit(xVec3{}, 1.0f, 2.0f, TYPE_WARBLE, 1.0f, 1.0f, FLAG_INFINITE);
    ASSERT_NE(w, nullptr);
    const struct
    {
        f32 duration;
        type_enum type;
        f32 life;
    } steps[] = {
        {5.0f, TYPE_LENS, 2.0f},          // longer: the life is kept
        {0.75f, TYPE_HEAT_SHIMMER, 0.5f}, // shorter: 2 mod 0.75
    };
    // The steps build on each other. The first keeps the 2 seconds left although the duration is
    // now 5. The second cuts them to 2 - 2 * 0.75 = 0.5, so that the life never exceeds the
    // duration.
    for (const auto& s : steps)
    {
        modify(w, xVec3{1.0f, 2.0f, 3.0f}, 3.0f, s.duration, s.type, 2.0f, 4.0f, FLAG_INFINITE);
        EXPECT_EQ(w->type, s.type);
        // The pointer has to stay valid when the warper changes type, because the owner goes on
        // using it.
        EXPECT_TRUE(warp_exists(w));
        EXPECT_NEAR(w->life, s.life, 1e-5f);
        // The reciprocal is stored, so it must follow each change of duration: 1 / 0.75 is about
        // 1.333.
        EXPECT_FLOAT_EQ(w->iduration, 1.0f / s.duration);
        EXPECT_FLOAT_EQ(w->loc3.z, 3.0f);
    }
    EXPECT_EQ(live_count(), 1);
    remove(w);
    EXPECT_FALSE(warp_exists(w));
    EXPECT_EQ(live_count(), 0);
}

TEST_F(ScreenWarpTest, FindTypeByNameHash)
{
    const struct
    {
        const char* name;
        s32 type;
    } cases[] = {
        {"Warble", 0}, {"Heat Shimmer", 4}, {"heat shimmer", 4}, {"Static Lens", 5}, {"Random", -1}, {"Heat", -1},
        {"", -1}};
    // The hash ignores case, so both spellings give 4. Part of a name, an unknown name and an
    // empty one all give -1.
    for (const auto& c : cases)
    {
        EXPECT_EQ(find_type(xStrHash(c.name)), c.type) << c.name;
    }
}

// A warper that was given the caller's vector goes with the scene and when
// its owner removes it: nothing reads the vector afterwards.
TEST_F(ScreenWarpTest, DetachingKeepsTheLastPointOfEveryWarperReadingTheVector)
{
    xVec3 loc{0.5f, 0.5f, 0.0f};
    xVec3 other{0.5f, 0.5f, 0.0f};
    // With the pointer flag the warper keeps the address of loc and reads it later, so loc must
    // live as long as the warper or be detached first.
    warper* a = emit(loc, 0.4f, 1.0f, TYPE_STATIC_LENS, 1.0f, 1.0f, FLAG_LOC_POINTER | FLAG_LOC_SCREEN | FLAG_INFINITE);
    warper* b = emit(loc, 0.4f, 1.0f, TYPE_LENS, 1.0f, 1.0f, FLAG_LOC_POINTER | FLAG_INFINITE);
    // Reads a different vector and so must not be touched when loc is detached.
    emit(other, 0.4f, 1.0f, TYPE_LENS, 1.0f, 1.0f, FLAG_LOC_POINTER);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(readers_of(&loc), 2);
    // Copies the current point into each warper that reads loc and clears its pointer flag. The
    // warpers themselves stay alive.
    detach(&loc);
    EXPECT_EQ(readers_of(&loc), 0);
    EXPECT_EQ(readers_of(&other), 1);
    EXPECT_EQ(live_count(), 3);
    // The vector goes; the screen warper stays where it last read it.
    loc = {9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(a->flags & FLAG_LOC_POINTER);
    // A screen warper keeps its point in loc2, a world warper in loc3.
    EXPECT_EQ(a->loc2.x, 0.5f);
    EXPECT_EQ(a->loc2.y, 0.5f);
    EXPECT_EQ(b->loc3.z, 0.0f);
    // The warper still shows at (0.5, 0.5), although loc has since moved far off the screen.
    EXPECT_TRUE(animate_uvmap(grid, nullptr));
    remove(a);
    remove(b);
}

TEST_F(ScreenWarpTest, PointerWarpersAreDroppedAtSceneExitAndOnRemove)
{
    xVec3 loc{0.5f, 0.5f, 0.0f};
    warper* w = emit(loc, 0.4f, 1.0f, TYPE_STATIC_LENS, 1.0f, 1.0f, FLAG_LOC_POINTER | FLAG_LOC_SCREEN | FLAG_INFINITE);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(animate_uvmap(grid, nullptr));
    // Read every frame: moving the vector moves the warp.
    loc.x = 5.0f;
    ResetGrid();
    // The screen spans 0 to 1, so at x = 5 the warper is far to the right and the grid is left
    // alone.
    EXPECT_FALSE(animate_uvmap(grid, nullptr));
    remove(w);
    EXPECT_EQ(live_count(), 0);

    // A finite warper cannot be removed by its owner, as no pointer comes back, so leaving the
    // scene has to drop it.
    emit(loc, 0.4f, 1.0f, TYPE_STATIC_LENS, 1.0f, 1.0f, FLAG_LOC_POINTER | FLAG_LOC_SCREEN);
    EXPECT_EQ(live_count(), 1);
    // TearDown calls scene_exit again, so a second call must do no harm.
    scene_exit();
    EXPECT_EQ(live_count(), 0);
    EXPECT_FALSE(animate_uvmap(grid, nullptr));
}

TEST_F(ScreenWarpTest, WarpersOffTheScreenOrTooSmallLeaveTheGridAlone)
{
    // The world cases are projected through this camera. The screen cases do not depend on it.
    PlaceCamera();
    const struct
    {
        const char* name;
        xVec3 loc;
        f32 radius;
        s32 flags;
    } cases[] = {
        {"screen, radius at the cull", {0.5f, 0.5f, 0.0f}, 0.1f, FLAG_LOC_SCREEN},
        {"screen, right of the screen", {1.5f, 0.5f, 0.0f}, 0.4f, FLAG_LOC_SCREEN},
        {"screen, above the screen", {0.5f, -0.5f, 0.0f}, 0.4f, FLAG_LOC_SCREEN},
        {"world, behind the camera", {0.0f, 0.0f, -5.0f}, 2.0f, 0},
        {"world, 0.01 in front", {0.0f, 0.0f, 0.01f}, 2.0f, 0},
        {"world, small far away", {0.0f, 0.0f, 100.0f}, 5.0f, 0},
    };
    // A warper counts while its circle touches the screen. At x = 1.5 with radius 0.4 it ends at
    // 1.1, past the right edge, and at y = -0.5 it reaches only -0.1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        reset();
        ResetGrid();
        emit(c.loc, c.radius, 1.0f, TYPE_STATIC_LENS, 1.0f, 1.0f, c.flags | FLAG_INFINITE);
        EXPECT_FALSE(animate_uvmap(grid, camera));
        // One untouched point is enough, since a grid that is written at all is written from its
        // first point.
        EXPECT_FLOAT_EQ(grid[0].x, -7.0f);
    }
    // The same world warper nearer fills the grid, centred on the screen.
    reset();
    emit(xVec3{0.0f, 0.0f, 4.0f}, 2.0f, 1.0f, TYPE_STATIC_LENS, 1.0f, 1.0f, FLAG_INFINITE);
    EXPECT_TRUE(animate_uvmap(grid, camera));
    // The screen's centre is point (8, 8) of the aspect-corrected grid.
    EXPECT_FALSE(Moved(8, 8));
    EXPECT_TRUE(Moved(5, 8));
    EXPECT_FALSE(Moved(0, 0));
}

TEST_F(ScreenWarpTest, SmallWarpersFadeBetweenCullAndFadeRadius)
{
    // The static lens pushes a point by a fixed amount times the intensity.
    auto push = [&](f32 fade) {
        // The tests above put the cull radius at 0.1. With a fade radius of 0.12 a warper of 0.15
        // works in full. With 0.2 it works at (0.15 - 0.1) / (0.2 - 0.1) = 0.5.
        tweaks.radius_fade = fade;
        reset();
        Screen(0.5f, 0.5f, 0.15f, TYPE_STATIC_LENS);
        EXPECT_TRUE(animate_uvmap(grid, nullptr));
        // The distance that point (7, 6) moved across from its resting place at 7 / 16.
        return grid[7 * N + 6].x - 7.0f / 16.0f;
    };
    const f32 whole = push(0.12f);
    const f32 faded = push(0.2f);
    // A warper that pushed nothing would make the ratio below a division by zero.
    ASSERT_NE(whole, 0.0f);
    EXPECT_NEAR(faded / whole, 0.5f, 1e-4f);
}

TEST_F(ScreenWarpTest, EveryTypeMovesPointsInsideButNeverTheLastColumnOrRow)
{
    for (s32 t = 0; t < MAX_TYPE; t++)
    {
        SCOPED_TRACE(common_warp_names[t]);
        // The centres lie on the right edge, the bottom edge and their corner, which puts points
        // of the last column or row inside the circle, where a warper would move them if nothing
        // held them.
        for (const xVec2 at : {xVec2{1.0f, 0.5f}, xVec2{0.5f, 1.0f}, xVec2{1.0f, 1.0f}})
        {
            reset();
            ResetGrid();
            Screen(at.x, at.y, 0.5f, (type_enum)t, FLAG_FIXED_PHASE);
            ASSERT_TRUE(animate_uvmap(grid, nullptr));
            s32 moved = 0;
            for (s32 i = 0; i < N; i++)
            {
                for (s32 j = 0; j < N; j++)
                {
                    moved += Moved(i, j) ? 1 : 0;
                }
                // Both indexes run from 0 to 16, so one loop covers the whole last column and the
                // whole last row.
                EXPECT_FALSE(Moved(16, i)) << "column 16, row " << i;
                EXPECT_FALSE(Moved(i, 16)) << "row 16, column " << i;
            }
            EXPECT_GT(moved, 4) << at.x << "," << at.y;
        }
    }
}

TEST_F(ScreenWarpTest, HeatShimmerMovesOnlyAcrossAndShockwaveRunsOutward)
{
    Screen(0.5f, 0.375f, 0.4f, TYPE_HEAT_SHIMMER);
    ASSERT_TRUE(animate_uvmap(grid, nullptr));
    // Every point must keep its exact height, inside the circle as well as outside it.
    for (s32 i = 0; i < N; i++)
    {
        for (s32 j = 0; j < N; j++)
        {
            EXPECT_FLOAT_EQ(grid[i * N + j].y, (f32)j / 16.0f);
        }
    }
    // At birth the wave's phase is negative inside the ring: points are
    // pulled away from the centre's side, by the same amount on both sides.
    reset();
    ResetGrid();
    emit(xVec3{0.5f, 0.5f, 0.0f}, 0.5f, 1.0f, TYPE_SHOCKWAVE, 1.0f, 1.0f, FLAG_LOC_SCREEN | FLAG_INFINITE);
    ASSERT_TRUE(animate_uvmap(grid, nullptr));
    // Columns 6 and 10 both lie two steps from the centre column 8, in the same row, so their
    // shifts must be equal and opposite.
    const f32 left = grid[6 * N + 6].x - 6.0f / 16.0f;
    const f32 right = grid[10 * N + 6].x - 10.0f / 16.0f;
    EXPECT_NE(left, 0.0f);
    EXPECT_NEAR(left, -right, 1e-6f);
}

TEST_F(ScreenWarpTest, RenderRedrawsTheFrameOnlyWhenAWarperShows)
{
    PlaceCamera();
    // Vertical stripes 8 pixels wide, drawn straight into the frame.
    auto stripes = [] {
        Mtx44 p;
        // The projection maps one unit to one pixel, with y running down from the top.
        C_MTXOrtho(p, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, 1.0f);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        Mtx id;
        C_MTXIdentity(id);
        GXLoadPosMtxImm(id, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetViewport(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
        GXSetScissor(0, 0, 640, 480);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
        GXClearVtxDesc();
        // Position and colour are both sent directly, so each vertex below needs one call of each,
        // in this order.
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        PlatformTest_GXFillEfb(0xFF000000, GX_MAX_Z24);
        // White covers pixels 8 to 15, 24 to 31 and so on, so x / 8 is odd on white and even on
        // black.
        for (u32 x = 8; x < 640; x += 16)
        {
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            const f32 x0 = (f32)x, x1 = (f32)(x + 8);
            GXPosition3f32(x0, 0.0f, 0.0f);
            GXColor1u32(0xFFFFFFFF);
            GXPosition3f32(x1, 0.0f, 0.0f);
            GXColor1u32(0xFFFFFFFF);
            GXPosition3f32(x1, 480.0f, 0.0f);
            GXColor1u32(0xFFFFFFFF);
            GXPosition3f32(x0, 480.0f, 0.0f);
            GXColor1u32(0xFFFFFFFF);
            GXEnd();
        }
        // Waits until the drawing is finished, since the frame is read back straight after.
        GXDrawDone();
        // A failure here leaves only the lambda, and the test itself goes on.
        ASSERT_EQ(PlatformTest_GXReadEfb(12, 4) & 0xFFFFFF, 0xFFFFFFu);
    };
    stripes();
    render(camera);
    // With an empty pool the frame is not redrawn, and pixel 4 in the first black stripe is still
    // black.
    EXPECT_FALSE(rendered_this_frame());
    EXPECT_EQ(PlatformTest_GXReadEfb(4, 4), 0xFF000000u);

    Screen(0.5f, 0.5f, 0.3f, TYPE_STATIC_LENS);
    tweaks.shockwave_mag = 0.2f;
    render(camera);
    EXPECT_TRUE(rendered_this_frame());
    u32 changedNear = 0, changedFar = 0;
    for (u32 y = 0; y < 480; y += 2)
    {
        for (u32 x = 0; x < 640; x += 2)
        {
            // The redraw filters the copy: stripe edges may be off by a step.
            const s32 want = ((x / 8) & 1) ? 255 : 0;
            // The stripes are pure black and white, so the lowest colour byte is enough to
            // compare.
            const bool changed = std::abs(s32(PlatformTest_GXReadEfb(x, y) & 0xFF) - want) > 16;
            // Distances are measured from the lens centre at pixel (320, 240). The radius of 0.3
            // is 192 pixels of the width, so everything beyond 300 pixels must come back as it
            // was.
            const f32 dx = (f32)x - 320.0f, dy = (f32)y - 240.0f;
            const f32 d = std::sqrt(dx * dx + dy * dy);
            changedNear += (changed && d < 150.0f) ? 1 : 0;
            changedFar += (changed && d > 300.0f) ? 1 : 0;
        }
    }
    // Every second pixel is sampled in both directions, and the bound asks only for a clear
    // change, not an exact shape.
    EXPECT_GT(changedNear, 200u);
    EXPECT_EQ(changedFar, 0u);
}
} // namespace
