// Emitter ('PARE') and emitter properties ('PARP') assets checked against
// their format at init: each damage is said with the asset's id and played
// as a safe value.

#include "PrintCapture.h"
#include "xParEmitter.h"
#include "zBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// An emitter that passes the check unchanged. Each case damages a fresh copy of it, so whatever
// the check reports comes from that one change.
xParEmitterAsset GoodEmitter()
{
    xParEmitterAsset a{};
    a.base.id = 0xE1;
    a.base.baseType = eBaseTypeParticleEmitter;
    a.emit_flags = k_XPAREMITTER_ACTIVE | k_XPAREMITTER_CULL | k_XPAREMITTER_YAW_ONLY;
    a.emit_type = 2; // a circle: radius, deflection, direction
    const f32 circle[5] = {1.5f, 0.25f, 0.0f, 1.0f, 0.0f};
    // The region is raw bytes whose meaning depends on emit_type, so the floats are copied in
    // rather than assigned through a cast.
    std::memcpy(a.region, circle, sizeof(circle));
    a.pos = xVec3{1, 2, 3};
    a.vel = xVec3{0, 1, 0};
    a.vel_angle_variation = 0.5f;
    a.cull_dist_sqr = 100.0f;
    return a;
}

// Properties that pass the check. The modes are given in both accepted forms, as a name's hash and
// as a plain number, so a check that took only one form would fail the quiet case. Fields left at
// zero are valid too.
xParEmitterPropsAsset GoodProps()
{
    xParEmitterPropsAsset p{};
    p.base.id = 0xF1;
    p.parSysID = 0xA1;
    p.rate = {{10.0f, 20.0f}, 0x0FE111BF, 1.0f, 1.0f}; // Random, by its name
    p.life = {{1.0f, 1.0f}, 0, 0.0f, 0.0f};
    p.color_birth[3] = {{0.0f, 255.0f}, 3, 2.0f, 0.5f}; // Linear, by its number
    return p;
}

// Reads the region as a row of 4-byte floats: word 0 is a circle's radius, word 1 its deflection.
// Copying the bytes avoids any demand on alignment.
f32 RegionFloat(const xParEmitterAsset& a, u32 word)
{
    f32 v;
    std::memcpy(&v, a.region + 4 * word, 4);
    return v;
}
} // namespace

// Runs one kind of damage at a time through the check and expects three things: a false result, a
// message naming the asset and the damage, and a repaired field. Sound assets must pass without a
// word.
TEST(ParEmitterAsset, DamagedFieldsAreSaidAndPlayedAsSafeValues)
{
    const f32 nan = std::nanf("");
    struct Case
    {
        // Label added to a failed expectation, so that the case can be found in the output.
        const char* what;
        std::function<void(xParEmitterAsset&)> damage;
        std::function<void(const xParEmitterAsset&)> check;
        // Only a part of the message is compared, so the wording around it may change.
        const char* said;
    };
    // The flag message prints the whole value and not just the unknown bit: 0x23 from the good
    // emitter with 0x80 added reads 0xA3. After the repair the known bits are all still set.
    const Case cases[] = {
        {"an unknown flag", [](xParEmitterAsset& a) { a.emit_flags |= 0x80; },
         [](const xParEmitterAsset& a) { EXPECT_EQ(a.emit_flags, GoodEmitter().emit_flags); },
         "flags 0xA3 the format does not have: cleared"},
        {"shape 17", [](xParEmitterAsset& a) { a.emit_type = 17; },
         [](const xParEmitterAsset& a) { EXPECT_EQ(a.emit_type, 0); }, "shape 17 out of range: a point"},
        {"a radius NaN", [&](xParEmitterAsset& a) { std::memcpy(a.region, &nan, 4); },
         [](const xParEmitterAsset& a) {
             // Only the bad number becomes 0. The deflection beside it keeps 0.25, so the region
             // is not wiped as a whole.
             EXPECT_EQ(RegionFloat(a, 0), 0.0f);
             EXPECT_EQ(RegionFloat(a, 1), 0.25f);
         },
         "1 numbers are not numbers"},
        {"position and velocity infinite",
         [](xParEmitterAsset& a) {
             // Two bad numbers in different fields are counted together in one message, hence the
             // 2. The sound x of the position survives.
             a.pos.y = INFINITY;
             a.vel.z = -INFINITY;
         },
         [](const xParEmitterAsset& a) {
             EXPECT_EQ(a.pos.x, 1.0f);
             EXPECT_EQ(a.pos.y, 0.0f);
             EXPECT_EQ(a.vel.z, 0.0f);
         },
         "2 numbers are not numbers"},
        {"a cull distance below 0", [](xParEmitterAsset& a) { a.cull_dist_sqr = -4.0f; },
         [](const xParEmitterAsset& a) { EXPECT_EQ(a.cull_dist_sqr, 0.0f); }, "(or a distance below 0)"},
        {"an entity bone's offset kind 11",
         [](xParEmitterAsset& a) {
             a.emit_type = 15;
             // The circle's floats are cleared first, because under this shape the same bytes mean
             // something else. Byte 1 then holds the kind, the only damage left.
             std::memset(a.region, 0, sizeof(a.region));
             a.region[1] = 11;
         },
         [](const xParEmitterAsset& a) { EXPECT_EQ(a.region[1], 0); }, "shape 15 kind 11 out of range: kind 0"},
        {"an entity bound's kind 2",
         [](xParEmitterAsset& a) {
             a.emit_type = 16;
             std::memset(a.region, 0, sizeof(a.region));
             a.region[1] = 2;
         },
         [](const xParEmitterAsset& a) { EXPECT_EQ(a.region[1], 0); }, "shape 16 kind 2 out of range: kind 0"},
    };
    for (const Case& c : cases)
    {
        xParEmitterAsset a = GoodEmitter();
        c.damage(a);
        // Starts as true, so a check that never ran cannot pass for one that found the damage.
        bool ok = true;
        const std::string out = CapturePrinted([&] { ok = xParEmitterAssetCheck(&a); });
        EXPECT_FALSE(ok) << c.what;
        // The id is printed with eight hex digits, so 0xE1 appears as 0x000000E1. The search stops
        // at the opening quote and leaves the name after it open.
        EXPECT_NE(out.find("particle emitter 0x000000E1 '"), std::string::npos) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.what << "\n" << out;
        c.check(a);
    }
    // A volume's region holds an id, not numbers; a sound asset says nothing.
    xParEmitterAsset volume = GoodEmitter();
    volume.emit_type = 6;
    // Tested as a float this id would count as a bad number and be replaced by 0. The check
    // therefore has to look at the shape before it judges the region.
    const u32 volumeId = 0x7FC00001; // a NaN's bits
    std::memcpy(volume.region, &volumeId, 4);
    xParEmitterAsset good = GoodEmitter();
    const std::string quiet = CapturePrinted([&] {
        EXPECT_TRUE(xParEmitterAssetCheck(&good));
        EXPECT_TRUE(xParEmitterAssetCheck(&volume));
    });
    // Capturing the output of both sound assets together means that a single stray message from
    // either one fails here.
    EXPECT_EQ(quiet, "");
    u32 kept;
    std::memcpy(&kept, volume.region, 4);
    EXPECT_EQ(kept, volumeId);
}

// The same scheme for the properties. Messages refer to a value by its position, 0 for the rate
// and 1 for the life. The two mode cases compare the message only; the others also look at the
// repaired number.
TEST(ParEmitterProps, DamagedModesAndNumbersAreSaid)
{
    const f32 nan = std::nanf("");
    struct Case
    {
        const char* what;
        std::function<void(xParEmitterPropsAsset&)> damage;
        std::function<void(const xParEmitterPropsAsset&)> check;
        const char* said;
    };
    const Case cases[] = {
        {"a mode that is neither", [](xParEmitterPropsAsset& p) { p.life.interp = 0x12345678; },
         [](const xParEmitterPropsAsset&) {}, "value 1 has mode 0x12345678, neither a mode nor a mode's name: it is 0"},
        {"mode 8", [](xParEmitterPropsAsset& p) { p.rate.interp = 8; }, [](const xParEmitterPropsAsset&) {},
         "value 0 has mode 0x00000008"},
        {"a value NaN", [&](xParEmitterPropsAsset& p) { p.size_death.val[1] = nan; },
         [](const xParEmitterPropsAsset& p) { EXPECT_EQ(p.size_death.val[1], 0.0f); }, "1 numbers are not numbers: 0"},
        {"a frequency infinite", [](xParEmitterPropsAsset& p) { p.color_birth[3].oofreq = INFINITY; },
         [](const xParEmitterPropsAsset& p) {
             // The infinite field alone becomes 0; the frequency of 2 next to it stays.
             EXPECT_EQ(p.color_birth[3].oofreq, 0.0f);
             EXPECT_EQ(p.color_birth[3].freq, 2.0f);
         },
         "1 numbers are not numbers"},
        {"the velocity and reset time",
         [&](xParEmitterPropsAsset& p) {
             // The velocity and the reset time are not among the interpolated values, yet they go
             // into the same count.
             p.vel.x = nan;
             p.emit_limit_reset_time = -INFINITY;
         },
         [](const xParEmitterPropsAsset& p) {
             EXPECT_EQ(p.vel.x, 0.0f);
             EXPECT_EQ(p.emit_limit_reset_time, 0.0f);
         },
         "2 numbers are not numbers"},
        {"a negative life", [](xParEmitterPropsAsset& p) { p.life.val[0] = -1.0f; },
         [](const xParEmitterPropsAsset& p) { EXPECT_EQ(p.life.val[0], 0.0f); }, "1 values out of range"},
        {"a colour past 255", [](xParEmitterPropsAsset& p) { p.color_death[2].val[1] = 4096.0f; },
         [](const xParEmitterPropsAsset& p) { EXPECT_EQ(p.color_death[2].val[1], 255.0f); }, "1 values out of range"},
        {"a negative period", [](xParEmitterPropsAsset& p) { p.vel_angle.freq = -2.0f; },
         [](const xParEmitterPropsAsset& p) { EXPECT_EQ(p.vel_angle.freq, 0.0f); }, "1 values out of range"},
    };
    // The out-of-range cases end on the nearest bound: a life of -1 and a period of -2 become 0,
    // and a colour of 4096 becomes 255. They are counted in a message of their own, apart from
    // values that are not numbers.
    for (const Case& c : cases)
    {
        xParEmitterPropsAsset p = GoodProps();
        c.damage(p);
        bool ok = true;
        const std::string out = CapturePrinted([&] { ok = xParEmitterPropsCheck(&p); });
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(out.find("emitter properties 0x000000F1 '"), std::string::npos) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.what << "\n" << out;
        c.check(p);
    }
    // Covers both forms of the mode at once: neither the name's hash in rate nor the number 3 in
    // color_birth may cause a message.
    xParEmitterPropsAsset good = GoodProps();
    const std::string quiet = CapturePrinted([&] { EXPECT_TRUE(xParEmitterPropsCheck(&good)); });
    EXPECT_EQ(quiet, "");
}
