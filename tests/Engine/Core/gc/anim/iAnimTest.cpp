// SKB animations: checks at load, evaluation (time search, interpolation,
// flags, the sign of w), pose mixing and root-motion extraction.

#include "CookAnim.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "iAnim.h"
#include "xMemMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using pkgtool::SkbDesc;
using pkgtool::SkbKeyDesc;

namespace
{
constexpr f32 kPi = 3.14159265f;

SkbKeyDesc Key(u16 frame, f32 x, f32 y = 0.0f, f32 z = 0.0f, const f32 q[4] = nullptr)
{
    SkbKeyDesc k;
    k.frame = frame;
    k.tran[0] = x;
    k.tran[1] = y;
    k.tran[2] = z;
    if (q)
    {
        std::memcpy(k.quat, q, sizeof(k.quat));
    }
    return k;
}

// A still bone 0 (two keys over the whole length) and the given keys for
// bone 1.
SkbDesc WithBone1(const std::vector<SkbKeyDesc>& keys)
{
    SkbDesc s;
    s.bones.push_back({Key(0, 0), Key(keys.back().frame, 0)});
    s.bones.push_back(keys);
    return s;
}

// Rotation by `a` radians about y.
void YRot(f32 a, f32 q[4])
{
    q[0] = 0.0f;
    q[1] = std::sin(0.5f * a);
    q[2] = 0.0f;
    q[3] = std::cos(0.5f * a);
}

class SkbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        iAnimSKBUnloadAll();
    }
    void TearDown() override
    {
        iAnimSKBUnloadAll();
        xMemExit();
    }

    // Loads an SKB (host order) kept alive by the fixture.
    void* Load(const std::vector<u8>& bytes, bool* ok = nullptr)
    {
        files.push_back(bytes);
        std::vector<u8>& b = files.back();
        const bool loaded = iAnimSKBLoad(b.data(), u32(b.size()), 0x5E1);
        if (ok)
        {
            *ok = loaded;
        }
        return b.data();
    }
    void* Load(const SkbDesc& s) { return Load(pkgtool::BuildSkb(s, false)); }

    // Bone `b` of `raw` at `time`.
    static xVec3 Tran(void* raw, f32 time, u32 b = 1)
    {
        xVec3 t[8] = {};
        xQuat q[8] = {};
        iAnimEval(raw, time, 0, t, q);
        return t[b];
    }
    static xQuat Quat(void* raw, f32 time, u32 b = 1)
    {
        xVec3 t[8] = {};
        xQuat q[8] = {};
        iAnimEval(raw, time, 0, t, q);
        return q[b];
    }

    std::vector<std::vector<u8>> files;
};
} // namespace

TEST_F(SkbTest, TimeSearchFindsTheIntervalOfEveryTime)
{
    // Values that zigzag, so that a wrong interval gives a wrong value.
    void* three = Load(WithBone1({Key(0, 0.0f), Key(10, 3.0f), Key(20, 1.0f)}));
    std::vector<SkbKeyDesc> many;
    for (u16 i = 0; i <= 8; i++)
    {
        many.push_back(Key(u16(5 * i), (i % 2) ? 2.0f : 0.0f));
    }
    void* nine = Load(WithBone1(many));
    struct Case
    {
        void* raw;
        f32 time;
        f32 x;
    } cases[] = {
        {three, 0.0f, 0.0f},       {three, -1.0f, 0.0f},     {three, 5.0f / 30, 1.5f},
        {three, 10.0f / 30, 3.0f}, {three, 0.5f, 2.0f},      {three, 1.0f, 1.0f}, // capped at frame 20
        {three, 20.0f / 30, 1.0f}, {three, NAN, 0.0f},       {nine, 2.5f / 30, 1.0f},
        {nine, 12.5f / 30, 1.0f},  {nine, 15.0f / 30, 2.0f}, {nine, 37.0f / 30, 1.2f},
        {nine, 40.0f / 30, 0.0f},  {nine, 2.0f, 0.0f},       {nine, 21.0f / 30, 0.4f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(Tran(c.raw, c.time).x, c.x, 1e-3f) << c.time;
    }
    EXPECT_NEAR(iAnimDuration(three), 20.0f / 30, 1e-6f);
    EXPECT_NEAR(iAnimDuration(nine), 40.0f / 30, 1e-6f);
    EXPECT_EQ(iAnimBoneCount(three), 2u);
}

TEST_F(SkbTest, RotationsInterpolateAndBit15GivesANegativeW)
{
    f32 a[4];
    f32 b[4];
    YRot(0.0f, a);
    YRot(kPi / 2, b);
    void* raw = Load(WithBone1({Key(0, 0, 0, 0, a), Key(30, 0, 0, 0, b)}));
    const xQuat mid = Quat(raw, 0.5f);
    EXPECT_NEAR(mid.v.y, std::sin(kPi / 8), 1e-3f);
    EXPECT_NEAR(mid.s, std::cos(kPi / 8), 1e-3f);

    // One time: each bone's pose is its first key, as stored.
    const f32 neg[4] = {0.6f, 0.0f, 0.0f, -0.8f};
    SkbDesc one;
    one.bones.push_back({Key(0, 1.0f), Key(0, 9.0f)});
    one.bones.push_back({Key(0, 2.0f, 0, 0, neg), Key(0, 9.0f)});
    void* still = Load(one);
    const xQuat q = Quat(still, 0.3f);
    EXPECT_NEAR(q.v.x, 0.6f, 1e-4f);
    EXPECT_NEAR(q.s, -0.8f, 1e-3f);
    EXPECT_NEAR(Tran(still, 0.3f, 0).x, 1.0f, 1e-3f);
    EXPECT_NEAR(Tran(still, 0.3f, 1).x, 2.0f, 1e-3f);
}

TEST_F(SkbTest, FlagsChooseTheBonesWritten)
{
    SkbDesc s;
    for (u16 b = 0; b < 4; b++)
    {
        s.bones.push_back({Key(0, f32(b + 1)), Key(10, f32(b + 1))});
    }
    void* raw = Load(s);
    struct Case
    {
        u32 flags;
        s32 written;
        f32 first;
    } cases[] = {{0, 4, 1.0f}, {iAnimEvalFirstBone, 1, 1.0f}, {iAnimEvalSkipRoot, 3, 2.0f}};
    for (const Case& c : cases)
    {
        xVec3 t[6];
        xQuat q[6];
        for (xVec3& v : t)
        {
            v = {-7.0f, -7.0f, -7.0f};
        }
        iAnimEval(raw, 0.1f, c.flags, t, q);
        EXPECT_NEAR(t[0].x, c.first, 1e-3f) << c.flags;
        EXPECT_NEAR(t[c.written - 1].x, c.first + f32(c.written - 1), 1e-3f) << c.flags;
        EXPECT_EQ(t[c.written].x, -7.0f) << c.flags; // nothing past the bones asked for
    }
}

TEST_F(SkbTest, DamagedFilesAreRefusedAtLoad)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const SkbDesc desc = WithBone1({Key(0, 0.0f), Key(10, 3.0f), Key(20, 1.0f)});
    const pkgtool::SkbLayout l = pkgtool::SkbLayoutOf(desc);
    auto put16 = [](std::vector<u8>& b, u32 at, u16 v) { std::memcpy(b.data() + at, &v, 2); };
    struct Case
    {
        const char* what;
        void (*damage)(std::vector<u8>&, const pkgtool::SkbLayout&);
    } cases[] = {
        {"truncated", [](std::vector<u8>& b, const pkgtool::SkbLayout& l) { b.resize(l.size - 2); }},
        {"magic", [](std::vector<u8>& b, const pkgtool::SkbLayout&) { b[0] ^= 0xFF; }},
        {"key offset without a next key",
         [](std::vector<u8>& b, const pkgtool::SkbLayout& l) {
             const u16 last = u16(l.keyCount - 1);
             std::memcpy(b.data() + l.offsets + 2, &last, 2);
         }},
        {"key offset past the keys",
         [](std::vector<u8>& b, const pkgtool::SkbLayout& l) {
             const u16 far = 0x7000;
             std::memcpy(b.data() + l.offsets, &far, 2);
         }},
        {"translation index",
         [](std::vector<u8>& b, const pkgtool::SkbLayout& l) {
             const u16 bad = l.tranCount;
             std::memcpy(b.data() + l.keys + 10 + 2, &bad, 2);
         }},
        {"no times",
         [](std::vector<u8>& b, const pkgtool::SkbLayout&) {
             const u16 zero = 0;
             std::memcpy(b.data() + 10, &zero, 2);
         }},
        {"key count grown",
         [](std::vector<u8>& b, const pkgtool::SkbLayout& l) {
             const u16 more = u16(l.keyCount + 40);
             std::memcpy(b.data() + 12, &more, 2);
         }},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> b = pkgtool::BuildSkb(desc, false);
        c.damage(b, l);
        bool ok = true;
        void* raw = nullptr;
        const std::string printed = CapturePrinted([&] { raw = Load(b, &ok); });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(printed.find("not used"), std::string::npos) << c.what;
        EXPECT_EQ(iAnimBoneCount(raw), 0u) << c.what;
        xVec3 t[2] = {{5, 5, 5}, {5, 5, 5}};
        xQuat q[2] = {};
        iAnimEval(raw, 0.2f, 0, t, q);
        EXPECT_EQ(t[0].x, 5.0f) << c.what; // evaluates to nothing
    }

    // The last row of key offsets is never read, so whatever it holds is
    // accepted.
    std::vector<u8> b = pkgtool::BuildSkb(desc, false);
    put16(b, l.offsets + 2u * 2u * (l.timeCount - 1), 0xFFFF);
    bool ok = false;
    void* raw = Load(b, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(Tran(raw, 1.0f).x, 1.0f, 1e-3f);

    // One time needs two keys a bone.
    SkbDesc one;
    one.bones.push_back({Key(0, 1.0f), Key(0, 1.0f)});
    one.bones.push_back({Key(0, 1.0f)});
    CapturePrinted([&] { Load(pkgtool::BuildSkb(one, false), &ok); });
    EXPECT_FALSE(ok);
}

TEST_F(SkbTest, BlendWeights)
{
    // Translations 0 and 1 show the weight a bone got.
    struct Case
    {
        const char* what;
        f32 factor;
        f32 recip;
        std::vector<u16> offsets;
        std::vector<f32> boneWeights;
        f32 w[2];
    } cases[] = {
        {"fading out", -0.25f, 2.0f, {}, {}, {0.5f, 0.5f}},
        {"clamped", 0.75f, 2.0f, {}, {}, {1.0f, 1.0f}},
        {"offset pair", 0.75f, 1.0f, {256, 512, 256, 512, 0xFFFF, 0}, {}, {0.25f, 0.25f}},
        {"rate 0 switches at the offset", 0.5f, 1.0f, {256, 0, 768, 0, 0xFFFF, 0}, {}, {1.0f, 0.0f}},
        {"past the end marker", 0.3f, 1.0f, {0, 0, 0xFFFF, 0}, {}, {1.0f, 0.3f}},
        {"bone weights", 1.0f, 1.0f, {}, {0.5f, 0.0f}, {0.5f, 0.0f}},
        {"inverted then weighted", -0.25f, 1.0f, {}, {0.5f, 1.0f}, {0.375f, 0.75f}},
    };
    for (const Case& c : cases)
    {
        const xVec3 t1[2] = {{0, 0, 0}, {0, 0, 0}};
        const xVec3 t2[2] = {{1, 1, 1}, {1, 1, 1}};
        xVec3 out[2] = {};
        iAnimBlend(c.factor, c.recip, c.offsets.empty() ? nullptr : c.offsets.data(),
                   c.boneWeights.empty() ? nullptr : c.boneWeights.data(), 2, t1, nullptr, t2, nullptr, out, nullptr);
        EXPECT_NEAR(out[0].x, c.w[0], 1e-6f) << c.what;
        EXPECT_NEAR(out[1].z, c.w[1], 1e-6f) << c.what;
    }
}

TEST_F(SkbTest, BlendTowardsIdentityAndInPlace)
{
    // Mixing towards the identity pose is inverted: weight 1 keeps the
    // first pose; a negative factor inverts once more.
    xVec3 t[1] = {{4, 0, 0}};
    iAnimBlend(1.0f, 1.0f, nullptr, nullptr, 1, t, nullptr, nullptr, nullptr, t, nullptr);
    EXPECT_FLOAT_EQ(t[0].x, 4.0f);
    iAnimBlend(0.25f, 1.0f, nullptr, nullptr, 1, t, nullptr, nullptr, nullptr, t, nullptr);
    EXPECT_FLOAT_EQ(t[0].x, 1.0f);
    iAnimBlend(-0.25f, 1.0f, nullptr, nullptr, 1, t, nullptr, nullptr, nullptr, t, nullptr);
    EXPECT_FLOAT_EQ(t[0].x, 0.75f);

    // Rotations slerp, outputs over inputs; no translations skip that half.
    f32 a[4];
    YRot(kPi / 2, a);
    xQuat q[1] = {{{a[0], a[1], a[2]}, a[3]}};
    const xQuat id[1] = {{{0, 0, 0}, 1}};
    xVec3 untouched[1] = {{9, 9, 9}};
    iAnimBlend(0.5f, 1.0f, nullptr, nullptr, 1, nullptr, q, nullptr, id, untouched, q);
    EXPECT_NEAR(q[0].v.y, std::sin(kPi / 8), 1e-5f);
    EXPECT_NEAR(q[0].s, std::cos(kPi / 8), 1e-5f);
    EXPECT_EQ(untouched[0].x, 9.0f);
}

TEST_F(SkbTest, YawQuaternionsAndProducts)
{
    const f32 yaws[] = {0.0f, 0.5f, 2.0f, 4.0f, 6.0f};
    for (f32 y : yaws)
    {
        xQuat q;
        YawToQuat(&q, y);
        EXPECT_NEAR(QuatToYaw(&q), y, 1e-5f) << y;
    }
    // i * j = k; j * i = -k.
    const xQuat i = {{1, 0, 0}, 0};
    const xQuat j = {{0, 1, 0}, 0};
    xQuat k;
    QuatMul(&k, &i, &j);
    EXPECT_FLOAT_EQ(k.v.z, 1.0f);
    QuatMul(&k, &j, &i);
    EXPECT_FLOAT_EQ(k.v.z, -1.0f);
}

TEST_F(SkbTest, RootMotionTakesTheMoveOutOfTheData)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Bone 1 moves 3 units along z over 31 frames from z = 1.
    std::vector<SkbKeyDesc> keys;
    for (u16 f = 0; f <= 30; f++)
    {
        keys.push_back(Key(f, 0.5f, 0.0f, 1.0f + 0.1f * f));
    }
    void* raw = Load(WithBone1(keys));
    EXPECT_EQ(_iAnimSKBNumExtract(raw, 1), 31);
    xAnimPhysicsData* p = iAnimSKBCalcPhysics(&raw, 1, nullptr, iAnimExtractZ, false);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->tranCount, 31);
    EXPECT_EQ(p->yawTable, nullptr);
    for (s32 k = 0; k < 31; k++)
    {
        EXPECT_NEAR(p->tranTable[k].z, 0.1f * k, 1e-3f) << k;
        EXPECT_EQ(p->tranTable[k].x, 0.0f) << k; // x is not extracted
    }
    // The root stays at its start on z; x is left alone.
    for (f32 t : {0.0f, 0.4f, 1.0f})
    {
        EXPECT_NEAR(Tran(raw, t).z, 1.0f, 1e-3f) << t;
        EXPECT_NEAR(Tran(raw, t).x, 0.5f, 1e-3f) << t;
    }
    // Root motion at a time.
    struct Case
    {
        f32 time;
        f32 z;
    } cases[] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {0.5f, 1.5f}, {0.55f, 1.65f}, {1.0f, 3.0f}, {5.0f, 3.0f}};
    for (const Case& c : cases)
    {
        xVec3 t;
        f32 yaw = 7.0f;
        xAnimPhysicsEval(p, c.time, &t, &yaw);
        EXPECT_NEAR(t.z, c.z, 1e-3f) << c.time;
        EXPECT_EQ(yaw, 0.0f);
    }

    // A second file on the same data takes the same tables.
    EXPECT_EQ(iAnimSKBCalcPhysics(&raw, 1, nullptr, iAnimExtractX, false), p);
    EXPECT_EQ(iAnimSKBPhysicsData(raw), p);

    xVec3 t{1, 1, 1};
    const std::string printed = CapturePrinted([&] { xAnimPhysicsEval(nullptr, 0.5f, &t, nullptr); });
    EXPECT_NE(printed.find("no physics data"), std::string::npos);
    EXPECT_EQ(t.x, 0.0f);
}

TEST_F(SkbTest, NextFileGlideAndScaleGrowth)
{
    // Bone 1 moves 2 units along x over 31 frames; bone 0 sits at x = 0.5.
    // The next file starts `further` units along x.
    struct Case
    {
        f32 further;
    } cases[] = {{1.0f}, {5.0f}, {-3.0f}};
    for (const Case& c : cases)
    {
        iAnimSKBUnloadAll();
        std::vector<SkbKeyDesc> keys;
        for (u16 f = 0; f <= 30; f++)
        {
            keys.push_back(Key(f, 2.0f * f / 30.0f));
        }
        SkbDesc own;
        own.bones.push_back({Key(0, 0.5f), Key(30, 0.5f)});
        own.bones.push_back(keys);
        SkbDesc next;
        next.bones.push_back({Key(0, 0.0f), Key(30, 0.0f)});
        next.bones.push_back({Key(0, c.further), Key(30, c.further)});
        void* raw = Load(own);
        void* nextRaw = Load(next);
        xAnimPhysicsData* p = iAnimSKBCalcPhysics(&raw, 1, nextRaw, iAnimExtractX, false);
        ASSERT_NE(p, nullptr);
        // The table keeps what the glide does not cover.
        EXPECT_NEAR(p->tranTable[30].x, 2.0f - c.further, 1e-3f) << c.further;
        EXPECT_NEAR(p->tranTable[15].x, (2.0f - c.further) / 2, 1e-3f) << c.further;
        // The root glides from this file's start to the next one's.
        EXPECT_NEAR(Tran(raw, 0.0f).x, 0.0f, 2e-3f) << c.further;
        EXPECT_NEAR(Tran(raw, 0.5f).x, c.further / 2, 2e-3f) << c.further;
        EXPECT_NEAR(Tran(raw, 1.0f).x, c.further, 2e-3f) << c.further;
        // Other bones keep their values when the axis scale grows.
        EXPECT_NEAR(Tran(raw, 0.5f, 0).x, 0.5f, 2e-3f) << c.further;
        // The next file is left alone.
        EXPECT_NEAR(Tran(nextRaw, 0.5f).x, c.further, 1e-3f) << c.further;
    }
}

TEST_F(SkbTest, YawExtraction)
{
    // Bone 1 turns a quarter turn about y over 31 frames, tilted about x.
    std::vector<SkbKeyDesc> keys;
    for (u16 f = 0; f <= 30; f++)
    {
        f32 y[4];
        YRot(kPi / 2 * f / 30.0f, y);
        keys.push_back(Key(f, 0, 0, 0, y));
    }
    void* raw = Load(WithBone1(keys));
    xAnimPhysicsData* p = iAnimSKBCalcPhysics(&raw, 1, nullptr, iAnimExtractYaw, false);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->yawTable, nullptr);
    EXPECT_NEAR(p->yawTable[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p->yawTable[15], kPi / 4, 1e-3f);
    EXPECT_NEAR(p->yawTable[30], kPi / 2, 1e-3f);
    f32 yaw = 0.0f;
    xVec3 t;
    xAnimPhysicsEval(p, 0.5f, &t, &yaw);
    EXPECT_NEAR(yaw, kPi / 4, 1e-3f);
    // The turn is gone from the data: the root faces its start all along.
    for (f32 time : {0.0f, 0.5f, 1.0f})
    {
        const xQuat q = Quat(raw, time);
        EXPECT_NEAR(std::fabs(q.s), 1.0f, 1e-3f) << time;
        EXPECT_NEAR(q.v.y, 0.0f, 1e-3f) << time;
    }
}

TEST_F(SkbTest, YawGlideTakesTheShortWayRound)
{
    // This file faces 0.1 rad, the next one -0.1 rad: the glide turns the
    // root by -0.2 rad, not by nearly a whole turn.
    f32 own[4];
    f32 next[4];
    YRot(0.1f, own);
    YRot(-0.1f, next);
    void* raw = Load(WithBone1({Key(0, 0, 0, 0, own), Key(30, 0, 0, 0, own)}));
    void* nextRaw = Load(WithBone1({Key(0, 0, 0, 0, next), Key(30, 0, 0, 0, next)}));
    xAnimPhysicsData* p = iAnimSKBCalcPhysics(&raw, 1, nextRaw, iAnimExtractYaw, false);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->yawTable[30], 0.2f, 1e-3f); // what the glide does not cover
    for (f32 t : {0.0f, 0.5f, 1.0f})
    {
        const xQuat q = Quat(raw, t);
        const f32 yaw = 0.1f - 0.2f * t;
        EXPECT_NEAR(std::fabs(q.s), std::cos(yaw / 2), 1e-3f) << t;
        EXPECT_NEAR(q.v.y * (q.s < 0 ? -1.0f : 1.0f), std::sin(yaw / 2), 1e-3f) << t;
    }
}

TEST_F(SkbTest, GridAnimationsMustMatchTheFirst)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<SkbKeyDesc> a;
    std::vector<SkbKeyDesc> b;
    for (u16 f = 0; f <= 30; f++)
    {
        a.push_back(Key(f, 0.1f * f));
        if (f <= 20)
        {
            b.push_back(Key(f, 0.2f * f));
        }
    }
    void* raws[2] = {Load(WithBone1(a)), Load(WithBone1(b))};
    xAnimPhysicsData* p = nullptr;
    const std::string printed =
        CapturePrinted([&] { p = iAnimSKBCalcPhysics(raws, 2, nullptr, iAnimExtractX, false); });
    EXPECT_NE(printed.find("Bilinear Interpolated animations all MUST have the same translation"), std::string::npos);
    ASSERT_NE(p, nullptr);
    // Both record the tables and lose their motion.
    EXPECT_EQ(iAnimSKBPhysicsData(raws[1]), p);
    EXPECT_NEAR(Tran(raws[1], 0.5f).x, 0.0f, 1e-3f);
}
