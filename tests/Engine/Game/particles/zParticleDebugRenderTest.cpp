// The generators' debug views of the development build: the locator's
// frame and volume, the waterfall's launch direction, the snow's active
// sub-boxes, and that nothing is drawn unless the view is asked for.

#include "DebugRenderFixture.h"

#ifdef X_DEBUG

#include "iDraw.h"
#include "xDraw.h"
#include "xMemMgr.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"
#include "zParticleSystemSnow.h"
#include "zParticleSystemWaterfall.h"

#include <cstring>
#include <vector>

namespace
{
// Queued line vertices sorted by exact RGB, alpha ignored: red is (255, 0, 0), gold is (255, 215,
// 0), and the rest land in other, so the three always add up to verts.
struct Counts
{
    u32 verts = 0, red = 0, gold = 0, other = 0;
};

// Reads the line queue as it stands and leaves it alone. It counts whatever has gathered since the
// last xDrawBegin, so two measurements need an xDrawBegin between them.
Counts Queued()
{
    Counts c;
    c.verts = gNumLineVerts;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        const RwRGBA& k = gLineVerts[i].color;
        if (k.red == 255 && k.green == 0 && k.blue == 0)
        {
            c.red++;
        }
        else if (k.red == 255 && k.green == 215 && k.blue == 0)
        {
            c.gold++;
        }
        else
        {
            c.other++;
        }
    }
    return c;
}

// Gives each test an entered locator scene, a zeroed asset buffer and an empty line queue.
class ParticleDebugRenderTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        zParticleLocator::scene_enter();
        // A generator asset with a waterfall block behind its head.
        bytes.assign(sizeof(zParticleAsset) + sizeof(zParticleWaterfallAsset), 0);
        // The expected heights below follow from this y of 2: the box spans 1 to 3 and the
        // waterfall's arrow ends at 1.
        asset().location = xVec3{0.0f, 2.0f, 5.0f};
        xDrawBegin();
    }
    void TearDown() override
    {
        zParticleLocator::scene_exit();
        DebugRenderTest::TearDown();
    }
    // A view into bytes, which is sized once in SetUp; resizing it later could leave this
    // reference dangling.
    zParticleAsset& asset() { return *reinterpret_cast<zParticleAsset*>(bytes.data()); }
    zParticleWaterfallAsset& fall() { return *reinterpret_cast<zParticleWaterfallAsset*>(asset().system_block()); }

    // What one locator of `volume` type queues.
    Counts Locator(u8 volume)
    {
        // The asset is shared, so the caller must have written the volume's fields before this
        // call.
        asset().volume_type = volume;
        zParticleLocator l;
        l.create();
        xDrawBegin();
        l.debug_render(); // inactive: nothing
        EXPECT_EQ(gNumLineVerts, 0u);
        EXPECT_TRUE(l.activate(asset(), nullptr)) << int(volume);
        l.debug_render();
        // Deactivating does not take back queued lines, so the count that follows still sees them,
        // and so can the caller.
        l.deactivate();
        return Queued();
    }

    alignas(16) std::vector<u8> bytes;
};

TEST_F(ParticleDebugRenderTest, TheLocatorDrawsItsFrameAndItsVolumeInRed)
{
    // What the frame's axes alone queue.
    xMat4x3 m{};
    m.right = xVec3{1, 0, 0};
    m.up = xVec3{0, 1, 0};
    m.at = xVec3{0, 0, 1};
    // This baseline is needed because the axes may hold red of their own: a volume must add red
    // beyond it and leave the count of other colours unchanged.
    xDrawAxis(&m, 1.0f);
    const Counts axes = Queued();
    ASSERT_GT(axes.verts, 0u);
    struct Case
    {
        u8 volume;
        const char* what;
        void (*set)(zParticleAsset&);
    };
    const Case cases[] = {
        {0, "point", [](zParticleAsset&) {}},
        {1, "sphere", [](zParticleAsset& a) { a.volume.sphere.radius = 1.0f; }},
        {2, "arc",
         [](zParticleAsset& a) {
             a.volume.circle = {1.0f, 3.0f, 0.0f};
         }},
        {2, "arc and cylinder",
         [](zParticleAsset& a) {
             a.volume.circle = {1.0f, 3.0f, 2.0f};
         }},
        {3, "line", [](zParticleAsset& a) { a.volume.line = {0, 0, 0, 0, 0.0f, 2.0f}; }},
        {3, "capsule", [](zParticleAsset& a) { a.volume.line = {0, 0, 0, 0, 0.5f, 2.0f}; }},
        {3, "cylinder", [](zParticleAsset& a) { a.volume.line = {1, 0, 0, 0, 0.5f, 2.0f}; }},
        {5, "box",
         [](zParticleAsset& a) {
             a.volume.box.dimensions = xVec3{1.0f, 2.0f, 3.0f};
         }},
    };
    // Starts at 0, so the plain arc passes with any vertices; the arc with a height comes later in
    // the table and must beat the plain one's count.
    u32 arc = 0;
    for (const Case& c : cases)
    {
        c.set(asset());
        const Counts n = Locator(c.volume);
        EXPECT_GT(n.red, axes.red) << c.what;
        EXPECT_EQ(n.verts - n.red, axes.verts - axes.red) << c.what; // the volume alone is new, in red
        if (c.volume == 2)
        {
            // The circle with a height adds its cylinder.
            EXPECT_GT(n.verts, arc) << c.what;
            arc = n.verts;
        }
    }
    // The box's corners sit about the frame's position.
    asset().volume.box.dimensions = xVec3{1.0f, 2.0f, 3.0f};
    Locator(5);
    // With depth 3 about z = 5 the corners lie at z 3.5 and 6.5, so the 1.4 threshold keeps them
    // and drops red vertices near the frame's own z. Height 2 about y = 2 gives 3 and 1. If
    // nothing matched, the start values would fail both checks.
    f32 top = -1e9f, bottom = 1e9f;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        if (gLineVerts[i].color.red == 255 && gLineVerts[i].color.green == 0 && gLineVerts[i].color.blue == 0 &&
            std::fabs(gLineVerts[i].objVertex.z - 5.0f) > 1.4f)
        {
            top = std::max(top, gLineVerts[i].objVertex.y);
            bottom = std::min(bottom, gLineVerts[i].objVertex.y);
        }
    }
    EXPECT_FLOAT_EQ(top, 3.0f);
    EXPECT_FLOAT_EQ(bottom, 1.0f);
}

TEST_F(ParticleDebugRenderTest, TheWaterfallDrawsOnlyWhenAskedAnArrowOrAConeInGold)
{
    asset().volume_type = 0;
    zParticleGeneratorWaterfall g;
    g.asset = &asset();
    g.flags = 0;
    g.locator.create();
    g.vel_dir = xVec3{0.0f, -1.0f, 0.0f};
    ASSERT_TRUE(g.locator.activate(asset(), nullptr));
    // The locator is active here, so only the false argument keeps the queue empty.
    g.debug_render(false);
    EXPECT_EQ(gNumLineVerts, 0u);
    g.debug_render(true);
    const Counts arrow = Queued();
    EXPECT_GT(arrow.gold, 0u);
    EXPECT_GT(arrow.red, 0u); // the locator's part
    // The arrow runs from the locator's centre down its direction.
    f32 lowest = 1e9f;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        if (gLineVerts[i].color.green == 215)
        {
            lowest = std::min(lowest, gLineVerts[i].objVertex.y);
        }
    }
    // The centre's y of 2 plus the direction's -1 gives 1, so the arrow is one unit long.
    EXPECT_NEAR(lowest, 1.0f, 1e-4);
    // A spread draws the cone.
    fall().vel_dir_vary = 0.3f;
    xDrawBegin();
    g.debug_render(true);
    const Counts cone = Queued();
    EXPECT_GT(cone.gold, arrow.gold);
    // Inactive: nothing.
    g.locator.deactivate();
    xDrawBegin();
    g.debug_render(true);
    EXPECT_EQ(gNumLineVerts, 0u);
}

TEST_F(ParticleDebugRenderTest, TheSnowDrawsItsActiveSubBoxesOnly)
{
    zParticleGeneratorSnow g;
    std::memset(static_cast<void*>(&g.locator), 0, sizeof(g.locator));
    // The inactive box sits between two active ones, so a walk that stopped at the first inactive
    // entry would miss the last.
    zParticleSnowSubBox boxes[3] = {};
    boxes[0].active = true;
    boxes[0].translatedCenter = xVec3{0, 0, 5};
    boxes[2].active = true;
    boxes[2].translatedCenter = xVec3{3, 0, 5};
    g.subBoxList = boxes;
    g.numSubBoxes = 3;
    g.subBoxRowSize = g.subBoxColSize = g.subBoxHeight = 2.0f;
    std::memset(&g.subBoxRotMat, 0, sizeof(g.subBoxRotMat));
    g.subBoxRotMat.right = xVec3{1, 0, 0};
    g.subBoxRotMat.up = xVec3{0, 1, 0};
    g.subBoxRotMat.at = xVec3{0, 0, 1};
    g.debug_render(false);
    EXPECT_EQ(gNumLineVerts, 0u);
    g.debug_render(true);
    const u32 two = gNumLineVerts;
    ASSERT_GT(two, 0u);
    boxes[2].active = false;
    xDrawBegin();
    g.debug_render(true);
    // Exactly half remains only if all vertices come from the boxes; any fixed part drawn besides
    // them would break the equality.
    EXPECT_EQ(gNumLineVerts * 2, two);
    f32 maxX = -1e9f;
    for (u32 i = 0; i < gNumLineVerts; i++)
    {
        maxX = std::max(maxX, gLineVerts[i].objVertex.x);
    }
    // Centre x 0 plus half of 2 gives 1. The box switched off, centred at x 3, would have reached
    // 4.
    EXPECT_FLOAT_EQ(maxX, 1.0f); // about the first box's centre, half a row each way
}

TEST_F(ParticleDebugRenderTest, TheDrawAllSwitchStartsOff)
{
    EXPECT_FALSE(zParticleDebugDrawAll());
    zParticleSetDebugDrawAll(true);
    EXPECT_TRUE(zParticleDebugDrawAll());
    // The switch is global and outlives the test, so it is put back to off for whatever runs next.
    zParticleSetDebugDrawAll(false);
}
} // namespace

#endif
