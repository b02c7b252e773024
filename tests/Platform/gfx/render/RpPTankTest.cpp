// Particle tanks: strides of both layouts, quads drawn at the expected
// pixels with size, rotation, mirrored width, colour and blend visible.

#include "PlatformTest_gfx.h"
#include "PlatformTest_gx.h"
#include "RpPTank.h"
#include "RwImage.h"
#include "RwRaster.h"
#include "SceneFixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Draws particle tanks into a 64 x 64 frame and reads pixels back to prove where, how large and in
// which colours the particles land. A test creates a tank with a set of property flags, passes its
// particles through Fill or writes them through locks, then calls Draw and probes the frame that
// is left. Fill works through the strides the locks report, so the same particle data serves tanks
// with interleaved and with separate arrays. StartTanks has to run before a tank is created or
// drawn, and each Draw clears what the previous one left.
constexpr RwUInt32 kPosColSize = rpPTANK_POSITION | rpPTANK_COLOR | rpPTANK_SIZE;

// At depth 5 the 64-pixel view spans 5 units: 12.8 pixels a unit.
constexpr RwReal kDepth = 5.0f;

// Plain source record for one particle. Fill copies it field by field, so its own layout and
// padding need not match the tank's.
struct Slot
{
    RwV3d pos;
    RwRGBA col;
    RwV2d size;
    // Angle in radians. Fill uses it only if the tank was created with rpPTANK_2DROTATE.
    RwReal rot;
};

// Copies n slots into the tank and makes exactly those n active. The tank must hold position,
// colour and size, and n must not exceed its capacity. It returns void because ASSERT_NE can only
// be used in such functions.
void Fill(RpAtomic* tank, const Slot* slots, RwInt32 n)
{
    RpPTankLockStruct p, c, s, r;
    ASSERT_NE(RpPTankAtomicLock(tank, &p, rpPTANK_POSITION, rpPTANK_LOCKWRITE), nullptr);
    ASSERT_NE(RpPTankAtomicLock(tank, &c, rpPTANK_COLOR, rpPTANK_LOCKWRITE), nullptr);
    ASSERT_NE(RpPTankAtomicLock(tank, &s, rpPTANK_SIZE, rpPTANK_LOCKWRITE), nullptr);
    // Rotation is optional: a tank created without it refuses this lock, and r is then never read.
    const bool rotates = RpPTankAtomicLock(tank, &r, rpPTANK_2DROTATE, rpPTANK_LOCKWRITE) != nullptr;
    for (RwInt32 i = 0; i < n; i++)
    {
        // Strides count bytes from one particle to the next. Particle 2's position is 2 x 28 = 56
        // bytes in when position, colour, size and rotation are interleaved, but 2 x 12 = 24 bytes
        // in with separate arrays. memcpy also avoids any alignment demand on the tank's memory.
        std::memcpy(p.data + i * p.stride, &slots[i].pos, sizeof(RwV3d));
        std::memcpy(c.data + i * c.stride, &slots[i].col, sizeof(RwRGBA));
        std::memcpy(s.data + i * s.stride, &slots[i].size, sizeof(RwV2d));
        if (rotates)
        {
            std::memcpy(r.data + i * r.stride, &slots[i].rot, sizeof(RwReal));
        }
    }
    // One unlock ends all the locks above, so it has to follow the last write.
    RpPTankAtomicUnlock(tank);
    RpPTankAtomicSetActiveParticlesCount(tank, n);
}

class PTankTest : public SceneTest
{
protected:
    void StartTanks() { StartScene(); }
    // Draws one tank in a cleared frame.
    void Draw(RpAtomic* tank)
    {
        BeginFrame();
        // With depth test and depth writes off, quads at equal depth cannot hide one another, and
        // the last one drawn stays on top.
        RwRenderStateSet(rwRENDERSTATEZTESTENABLE, V(0));
        RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, V(0));
        EXPECT_EQ(RpAtomicRender(tank), tank);
        EndFrame();
    }
};
} // namespace

TEST_F(PTankTest, LocksGiveTheStridesOfBothLayouts)
{
    StartTanks();
    // A stride is looked up by creation flags and the one property locked. Interleaved colour,
    // matrix and corner coordinates give 4 + 64 + 16 = 84 bytes, whichever of them is locked.
    struct Case
    {
        RwUInt32 flags;
        RwUInt32 lock;
        RwInt32 stride; // 0: the property is missing
    } cases[] = {
        // Together: every stride is one particle's bytes (12 + 4 + 8 + 4).
        {kPosColSize | rpPTANK_2DROTATE, rpPTANK_POSITION, 28},
        {kPosColSize | rpPTANK_2DROTATE, rpPTANK_2DROTATE, 28},
        {kPosColSize | rpPTANK_2DROTATE, rpPTANK_MATRIX, 0},
        // Separate arrays: each stride is its element.
        {kPosColSize | rpPTANK_2DROTATE | rpPTANK_SEPARATE_ARRAYS, rpPTANK_POSITION, 12},
        {kPosColSize | rpPTANK_2DROTATE | rpPTANK_SEPARATE_ARRAYS, rpPTANK_COLOR, 4},
        {kPosColSize | rpPTANK_2DROTATE | rpPTANK_SEPARATE_ARRAYS, rpPTANK_SIZE, 8},
        {kPosColSize | rpPTANK_2DROTATE | rpPTANK_SEPARATE_ARRAYS, rpPTANK_2DROTATE, 4},
        {rpPTANK_COLOR | rpPTANK_MATRIX | rpPTANK_VTX2TEXCOORDS | rpPTANK_SEPARATE_ARRAYS, rpPTANK_MATRIX, 64},
        {rpPTANK_COLOR | rpPTANK_MATRIX | rpPTANK_VTX2TEXCOORDS | rpPTANK_SEPARATE_ARRAYS, rpPTANK_VTX2TEXCOORDS, 16},
        {rpPTANK_COLOR | rpPTANK_MATRIX | rpPTANK_VTX2TEXCOORDS, rpPTANK_COLOR, 84},
    };
    for (const Case& c : cases)
    {
        RpAtomic* tank = RpPTankAtomicCreate(80, c.flags);
        ASSERT_NE(tank, nullptr);
        // Zeroed first, so a refused lock that leaves the struct untouched still compares equal to
        // the expected stride 0.
        RpPTankLockStruct lock{};
        const bool locked = RpPTankAtomicLock(tank, &lock, c.lock, rpPTANK_LOCKWRITE) != nullptr;
        EXPECT_EQ(locked, c.stride != 0) << std::hex << c.flags << " " << c.lock;
        EXPECT_EQ(lock.stride, c.stride) << std::hex << c.flags << " " << c.lock;
        if (locked)
        {
            // The last particle's element lies inside the tank: write it.
            std::memset(lock.data + 79 * lock.stride, 0xAB, 4);
        }
        RpPTankAtomicUnlock(tank);
        EXPECT_EQ(RpPTankAtomicGetMaximumParticlesCount(tank), 80);
        EXPECT_TRUE(RpPTankAtomicDestroy(tank));
    }
    // A tank for zero particles is refused.
    EXPECT_EQ(RpPTankAtomicCreate(0, kPosColSize), nullptr);
    EXPECT_EQ(RpPTankAtomicCreate(80, rpPTANK_COLOR), nullptr); // nowhere to draw
    RpAtomic* plain = RpAtomicCreate();
    EXPECT_FALSE(RpPTankAtomicDestroy(plain)); // no tank
    EXPECT_FALSE(RpPTankAtomicIsTank(plain));
    RpAtomicDestroy(plain);
    // Each tank of the loop was destroyed and the refused creations left nothing counted.
    EXPECT_EQ(rpPTankLiveCount(), 0);
}

TEST_F(PTankTest, ActiveParticlesDrawAsQuadsAtTheirPlaces)
{
    StartTanks();
    RpAtomic* tank = RpPTankAtomicCreate(80, kPosColSize | rpPTANK_SEPARATE_ARRAYS);
    ASSERT_NE(tank, nullptr);
    // One and zero replace the frame's pixel outright, so a probe can expect the exact particle
    // colour.
    RpPTankAtomicSetBlendModes(tank, rwBLENDONE, rwBLENDZERO);
    // 40 small red squares along a row, then 40 unused slots.
    Slot slots[80];
    for (int i = 0; i < 80; i++)
    {
        // Centres run from x = -2.0 to 1.9 in steps of 0.1. Each square is 0.05 x 12.8 = 0.64
        // pixels wide, too small for a probe of its own.
        slots[i] = Slot{{-2.0f + 0.1f * RwReal(i % 40), 0.0f, kDepth}, {255, 0, 0, 255}, {0.05f, 0.05f}, 0};
    }
    // Slot 0 becomes the one square large enough to measure, placed on the centre of the view.
    slots[0] = Slot{{0.0f, 0.0f, kDepth}, {255, 0, 0, 255}, {1.0f, 1.0f}, 0};
    for (int i = 40; i < 80; i++)
    {
        slots[i].pos = RwV3d{0.0f, 1.5f, kDepth}; // would show if drawn
        slots[i].size = RwV2d{1.0f, 1.0f};
    }
    Fill(tank, slots, 80);
    // This must come after Fill, which has just made all 80 slots active.
    RpPTankAtomicSetActiveParticlesCount(tank, 40);
    EXPECT_EQ(RpPTankAtomicGetActiveParticlesCount(tank), 40);
    PlatformTest_GXSetDrawLog(true);
    // Cleared right before the draw, so the single entry expected below shows that all 40 quads
    // went out in one batch.
    PlatformTest_GXClearDrawLog();
    Draw(tank);
    const auto& log = PlatformTest_GXDrawLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].vertexCount, 40u * 6u); // 40 quads of two triangles
    PlatformTest_GXSetDrawLog(false);

    // The 1 x 1 square covers 12.8 x 12.8 pixels about the centre.
    EXPECT_EQ(PlatformTest_GXReadEfb(32, 32), 0xFFFF0000u);
    // The square's half width is 6.4 pixels, so 8 pixels from the centre is already outside it.
    EXPECT_EQ(PlatformTest_GXReadEfb(32 + 8, 32), kBackground);
    const u32 centre = Covered(24, 24, 16, 16);
    // The full square is 12.8 x 12.8 = 164 pixels. The bounds leave room for edge rounding and for
    // the small squares that reach into the box.
    EXPECT_GE(centre, 140u);
    EXPECT_LE(centre, 190u);
    // Nothing of the unused slots above the centre (screen y 32 - 19).
    EXPECT_EQ(Covered(24, 8, 16, 10), 0u);
    // No active count, nothing drawn.
    RpPTankAtomicSetActiveParticlesCount(tank, -3);
    EXPECT_EQ(RpPTankAtomicGetActiveParticlesCount(tank), 0);
    Draw(tank);
    EXPECT_EQ(Covered(0, 0, 64, 64), 0u);
    RpPTankAtomicDestroy(tank);
}

TEST_F(PTankTest, SizeRotationMirrorAndBlendShowAtProbes)
{
    StartTanks();
    // A 2 x 1 texture: red on the left, green on the right.
    RwRaster* r = RwRasterCreate(2, 1, 32, 0x504); // 8888 texture
    RwImage* im = RwImageCreate(2, 1, 32);
    ASSERT_NE(RwImageAllocatePixels(im), nullptr);
    const RwRGBA texels[2] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    std::memcpy(RwImageGetPixels(im), texels, sizeof(texels));
    ASSERT_NE(RwRasterSetFromImage(r, im), nullptr);
    RwImageDestroy(im);
    RwTexture* tex = RwTextureCreate(r);
    // Nearest filtering keeps each half of the bar one pure texel colour, where linear filtering
    // would mix red and green between them.
    RwTextureSetFilterMode(tex, rwFILTERNEAREST);
    RwTextureSetAddressing(tex, rwTEXTUREADDRESSCLAMP);

    RpAtomic* tank =
        RpPTankAtomicCreate(80, kPosColSize | rpPTANK_2DROTATE | rpPTANK_CONSTVTX2TEXCOORDS | rpPTANK_SEPARATE_ARRAYS);
    ASSERT_NE(tank, nullptr);
    RpPTankAtomicSetTexture(tank, tex);
    RwTextureDestroy(tex); // the tank holds it now
    EXPECT_EQ(RpPTankAtomicGetTexture(tank), tex);
    RpPTankAtomicSetBlendModes(tank, rwBLENDONE, rwBLENDZERO);

    // A bar 4 wide, 0.4 high: its ends reach 1.5 units (19 pixels) out.
    const RwRGBA white{255, 255, 255, 255};
    Slot bar{{0, 0, kDepth}, white, {4.0f, 0.4f}, 0.0f};
    Fill(tank, &bar, 1);
    Draw(tank);
    EXPECT_EQ(PlatformTest_GXReadEfb(32 - 19, 32), 0xFFFF0000u); // left: red texel
    EXPECT_EQ(PlatformTest_GXReadEfb(32 + 19, 32), 0xFF00FF00u); // right: green texel
    // The bar's half height is 0.2 units, about 2.6 pixels, so 19 pixels up is background until
    // the bar is turned.
    EXPECT_EQ(PlatformTest_GXReadEfb(32, 32 - 19), kBackground);

    // Mirrored width swaps the texels.
    bar.size.x = -4.0f;
    // The tank holds a copy of the slot, so each change to bar needs another Fill before it can
    // show.
    Fill(tank, &bar, 1);
    Draw(tank);
    EXPECT_EQ(PlatformTest_GXReadEfb(32 - 19, 32), 0xFF00FF00u);
    EXPECT_EQ(PlatformTest_GXReadEfb(32 + 19, 32), 0xFFFF0000u);

    // A quarter turn stands it upright.
    bar.size.x = 4.0f;
    bar.rot = 3.14159265f / 2.0f;
    Fill(tank, &bar, 1);
    Draw(tank);
    EXPECT_EQ(PlatformTest_GXReadEfb(32 - 19, 32), kBackground);
    // Only the presence of the bar is asked for here, so the test does not fix which end points
    // up.
    EXPECT_NE(PlatformTest_GXReadEfb(32, 32 - 19), kBackground);
    EXPECT_NE(PlatformTest_GXReadEfb(32, 32 + 19), kBackground);

    // Additive blend adds to the dark blue background; the particle's
    // colour tints the texel.
    bar.rot = 0.0f;
    bar.col = RwRGBA{128, 128, 128, 255};
    Fill(tank, &bar, 1);
    RpPTankAtomicSetBlendModes(tank, rwBLENDONE, rwBLENDONE);
    Draw(tank);
    const RwRGBA left = Pixel(32 - 19, 32);
    // Red is 255 x 128 / 255 = 128 over a background without red. Blue is 0 from the texel plus
    // the background's 0x80.
    EXPECT_NEAR(left.red, 128, 2);
    EXPECT_EQ(left.green, 0);
    EXPECT_NEAR(left.blue, 0x80, 2);

    // Constant coordinates picking the right texel only.
    RwTexCoords uv[2] = {{0.75f, 0.0f}, {1.0f, 1.0f}};
    RpPTankAtomicSetConstantVtx2TexCoords(tank, uv);
    RpPTankAtomicSetBlendModes(tank, rwBLENDONE, rwBLENDZERO);
    bar.col = white;
    Fill(tank, &bar, 1);
    Draw(tank);
    EXPECT_EQ(PlatformTest_GXReadEfb(32 - 19, 32), 0xFF00FF00u);
    // The render states are as they were.
    EXPECT_EQ(rwRenderStateCurrent().textureRaster, nullptr);

    RpPTankAtomicDestroy(tank);
    // The test gave up its own reference earlier, so destroying the tank must free the last one.
    EXPECT_EQ(PlatformTest_RwObjectCount(rwKITTEXTURE), 0u);
}

TEST_F(PTankTest, MatrixFormSpansItsRows)
{
    StartTanks();
    RpAtomic* tank =
        RpPTankAtomicCreate(80, rpPTANK_COLOR | rpPTANK_MATRIX | rpPTANK_CONSTVTX2TEXCOORDS | rpPTANK_SEPARATE_ARRAYS);
    ASSERT_NE(tank, nullptr);
    RpPTankAtomicSetBlendModes(tank, rwBLENDONE, rwBLENDZERO);
    RpPTankLockStruct c, m;
    ASSERT_NE(RpPTankAtomicLock(tank, &c, rpPTANK_COLOR, rpPTANK_LOCKWRITE), nullptr);
    ASSERT_NE(RpPTankAtomicLock(tank, &m, rpPTANK_MATRIX, rpPTANK_LOCKWRITE), nullptr);
    const RwRGBA yellow{255, 255, 0, 255};
    std::memcpy(c.data, &yellow, 4);
    // Right row 3 long, up row 1: the quad is 3 x 1 units about (0, 0, 5).
    RwMatrix mat;
    // Identity first gives defined values to the parts of the matrix that are not assigned below.
    RwMatrixSetIdentity(&mat);
    mat.right = RwV3d{3.0f, 0, 0};
    mat.up = RwV3d{0, 1.0f, 0};
    mat.pos = RwV3d{0, 0, kDepth};
    // Copies the whole 64-byte RwMatrix, the stride that separate matrix arrays report. Particle 0
    // sits at the start of its array, so no stride is needed.
    std::memcpy(m.data, &mat, sizeof(mat));
    RpPTankAtomicUnlock(tank);
    RpPTankAtomicSetActiveParticlesCount(tank, 1);
    Draw(tank);
    const u32 n = Covered(0, 0, 64, 64);
    EXPECT_GE(n, 440u); // 38.4 x 12.8 = 491
    EXPECT_LE(n, 540u);
    // The half width is 1.5 x 12.8 = 19.2 pixels: 17 lies inside the quad and 22 outside.
    EXPECT_EQ(PlatformTest_GXReadEfb(32 + 17, 32), 0xFFFFFF00u);
    EXPECT_EQ(PlatformTest_GXReadEfb(32 + 22, 32), kBackground);
    RpPTankAtomicDestroy(tank);
}

TEST_F(PTankTest, TheSameParticlesDrawTheSamePixelsFromEitherLayout)
{
    StartTanks();
    const RwUInt32 flags = kPosColSize | rpPTANK_2DROTATE;
    RpAtomic* together = RpPTankAtomicCreate(80, flags);
    RpAtomic* apart = RpPTankAtomicCreate(80, flags | rpPTANK_SEPARATE_ARRAYS);
    ASSERT_NE(together, nullptr);
    ASSERT_NE(apart, nullptr);
    Slot slots[20];
    for (int i = 0; i < 20; i++)
    {
        // The slots differ in place, colour, width and angle, so a wrong stride or offset in one
        // layout would change the picture. The largest colour value is 40 + 10 x 19 = 230 and the
        // smallest green is 255 - 9 x 19 = 84, so no cast wraps.
        slots[i] = Slot{{-2.0f + 0.2f * RwReal(i), 0.1f * RwReal(i % 5) - 0.2f, kDepth},
                        {RwUInt8(40 + 10 * i), RwUInt8(255 - 9 * i), RwUInt8(7 * i), 255},
                        {0.15f + 0.01f * RwReal(i), 0.1f},
                        0.15f * RwReal(i) - 1.5f};
    }
    std::vector<u32> pictures[2];
    RpAtomic* tanks[2] = {together, apart};
    for (int t = 0; t < 2; t++)
    {
        RpPTankAtomicSetBlendModes(tanks[t], rwBLENDONE, rwBLENDZERO);
        Fill(tanks[t], slots, 20);
        Draw(tanks[t]);
        for (u32 y = 0; y < 64; y++)
        {
            for (u32 x = 0; x < 64; x++)
            {
                // The pixels are saved now because the next Draw clears the frame.
                pictures[t].push_back(PlatformTest_GXReadEfb(x, y));
            }
        }
    }
    // Guards the comparison below, since two empty frames would also be equal.
    EXPECT_GT(Covered(0, 0, 64, 64), 50u); // the apart tank drew its sprites
    EXPECT_EQ(pictures[0], pictures[1]);
    RpPTankAtomicDestroy(together);
    RpPTankAtomicDestroy(apart);
}
