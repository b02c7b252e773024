// Recorded ice bridge paths: evaluation at two times on one stretch, table
// checks, the recorder's thinning and breaks, the dump's lines and the
// host names the dump may use.

#include "zGlacivoIceRecord.h"
#include "zGlacivoIcePathDraw.h"

#include "PrintCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using E = zGlacivoIceRecordEntry;
// A break separates two stretches of a path and is not itself a point. The recorder test expects
// its time to be below zero, so the real entries in these tables have times of 0 or later.
const E kBreak{GLACIVO_RECORD_BREAK, {0, 0, 0}};

struct Eval
{
    xVec3 p0{}, p1{};
    bool ok = false;
};
// Hands back the positions together with the result, because the tests also check what is filled
// in when the evaluation returns false.
Eval EvalAt(f32 t0, f32 t1, const E* r, s32 n)
{
    Eval e;
    e.ok = zGlacivoIceEvalRecord(e.p0, e.p1, t0, t1, r, n);
    return e;
}

TEST(GlacivoIceRecord, EvaluationStaysOnOneStretch)
{
    // A single entry has no stretch to blend along, so the result is false, yet both positions are
    // still filled from that entry.
    const E one[] = {{0.5f, {1, 2, 3}}};
    Eval e = EvalAt(0.0f, 1.0f, one, 1);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.p0.x, 1.0f);
    EXPECT_EQ(e.p1.z, 3.0f);

    // A along x from 0 to 10 over 1 s, a break, then B from x 100 on.
    const E path[] = {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}, kBreak, {1.5f, {100, 0, 0}}, {2.5f, {110, 0, 0}}};
    // A runs at 10 units a second, so 0.25 s gives x 2.5. With the foot at 0.5 s, a lead at 1.4 s
    // is held at A's last point, x 10, instead of blending towards B. B also runs at 10 a second
    // from 1.5 s, so 1.6 s gives 101.
    struct Case
    {
        f32 t0, t1;
        bool ok;
        f32 x0, x1;
        const char* what;
    } cases[] = {
        {-1.0f, -0.5f, true, 0.0f, 0.0f, "before the first entry: the first position"},
        {0.25f, 0.5f, true, 2.5f, 5.0f, "between entries: blended"},
        {0.5f, 1.4f, true, 5.0f, 10.0f, "the lead stops before the break"},
        {1.2f, 1.4f, false, 100.0f, 100.0f, "both in the gap: the first entry after the break"},
        {1.6f, 2.0f, true, 101.0f, 105.0f, "past the break both go on after it"},
        {3.0f, 4.0f, false, 110.0f, 110.0f, "after the end: the last entry"},
    };
    for (const Case& c : cases)
    {
        e = EvalAt(c.t0, c.t1, path, 5);
        EXPECT_EQ(e.ok, c.ok) << c.what;
        EXPECT_NEAR(e.p0.x, c.x0, 1e-4f) << c.what;
        EXPECT_NEAR(e.p1.x, c.x1, 1e-4f) << c.what;
    }
}

TEST(GlacivoIceRecord, TablesAreCheckedAtStartUp)
{
    // The break's negative time lies between 1 and 2 and must not count as going back in time.
    const E good[] = {{0, {0, 0, 0}}, {1, {1, 0, 0}}, kBreak, {2, {5, 0, 0}}};
    const E first[] = {kBreak, {1, {1, 0, 0}}};
    const E last[] = {{0, {0, 0, 0}}, kBreak};
    // Entry 2 steps from time 2 back to 1. The report counts entries from 0.
    const E back[] = {{0, {0, 0, 0}}, {2, {1, 0, 0}}, {1, {2, 0, 0}}};
    std::string printed = CapturePrinted([&] {
        EXPECT_TRUE(zGlacivoIceCheckRecord("good", good, 4));
        EXPECT_FALSE(zGlacivoIceCheckRecord("first", first, 2));
        EXPECT_FALSE(zGlacivoIceCheckRecord("last", last, 2));
        EXPECT_FALSE(zGlacivoIceCheckRecord("back", back, 3));
        // A count of 0 fails even though the pointer leads to a valid table.
        EXPECT_FALSE(zGlacivoIceCheckRecord("empty", good, 0));
    });
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(printed.find("back goes back in time at entry 2"), std::string::npos) << printed;
    EXPECT_NE(printed.find("first starts or ends with a BREAK"), std::string::npos) << printed;
#endif
}

TEST(GlacivoIceRecord, TheRecorderThinsAndBreaksAtJumps)
{
    // The last two values are the thinning distance, 1 unit, and the speed from which a move
    // counts as a jump, 50 units a second.
    zGlacivoIceRecorder r{{}, 0, 1.0f, 50.0f};
    // Three points within 1: the first and the newest stay.
    r.add(0.0f, {0, 0, 0});
    r.add(0.1f, {0.3f, 0, 0});
    r.add(0.2f, {0.6f, 0, 0});
    // 0.6 is still within 1 of the first point, so the third add replaces the second entry instead
    // of appending a new one.
    ASSERT_EQ(r.record_size, 2);
    EXPECT_EQ(r.record[1].loc.x, 0.6f);
    EXPECT_EQ(r.record[1].time, 0.2f);
    // 50 units a second or more: a break before the point.
    r.add(0.3f, {6.6f, 0, 0});
    // 6 units in 0.1 s is 60 a second, so the break and the point are both appended: 2 + 2
    // entries.
    ASSERT_EQ(r.record_size, 4);
    EXPECT_LT(r.record[2].time, 0.0f);
    EXPECT_EQ(r.record[3].loc.x, 6.6f);
    // Below: none.
    r.add(0.4f, {11.5f, 0, 0});
    // 4.9 units in 0.1 s is 49 a second, just under the limit, so the point follows without a
    // break.
    EXPECT_EQ(r.record_size, 5);
    // A full buffer takes nothing more.
    r.record_size = GLACIVO_RECORD_MAX - 1;
    // One slot is still free here, but a jump needs two, one for the break and one for the point.
    r.add(9.0f, {0, 0, 0});
    EXPECT_EQ(r.record_size, GLACIVO_RECORD_MAX - 1);
}

TEST(GlacivoIceRecord, TheDumpWritesOneLinePerEntry)
{
    zGlacivoIceRecorder r{{}, 0, 1.0f, 50.0f};
    // Filling the array directly bypasses the thinning and break logic of add, so the size has to
    // be set by hand.
    r.record[0] = {0.5f, {1, 2, 3}};
    r.record[1] = kBreak;
    r.record[2] = {1.25f, {-4, 5.5f, 6}};
    r.record_size = 3;
    char text[1024];
    const std::string s(text, r.dump_text(text, sizeof(text)));
    // The entry after the break shows zero distances because nothing is measured across a break.
    // The break still uses up number 1, so that entry is 0002.
    const std::string expect = "\t{  0.500000f, {   1.00000f,   2.00000f,   3.00000f } }, // 0000, dd =  0.00, dt =  "
                               "0.0000, d =   0.00, v =   0.00\r\n"
                               "\t{ -1.0f }, // BREAK\r\n"
                               "\t{  1.250000f, {  -4.00000f,   5.50000f,   6.00000f } }, // 0002, dd =  0.00, dt =  "
                               "0.0000, d =   0.00, v =   0.00\r\n";
    EXPECT_EQ(s, expect);
    // A following entry gets its distances.
    r.record[3] = {1.75f, {-4, 5.5f, 9}};
    // From z 6 to 9 is 3 units in 0.5 s, hence a speed of 6.
    r.record_size = 4;
    const std::string s2(text, r.dump_text(text, sizeof(text)));
    EXPECT_NE(s2.find("// 0003, dd =  3.00, dt =  0.5000, d =   3.00, v =   6.00\r\n"), std::string::npos) << s2;
}

TEST(GlacivoIceRecord, TheDumpStaysInTheHostFolder)
{
    // Subfolders and single dots inside a name are accepted.
    for (const char* ok : {"UZODUMP.TXT", "paths/ut_o.txt", "a.b.txt"})
    {
        EXPECT_TRUE(zGlacivoIceDumpNameOk(ok)) << ok;
    }
    // Covers parent steps at the start, in the middle and alone, with either slash, as well as
    // rooted paths, a host share and a drive letter.
    for (const char* bad :
         {"", "../UZODUMP.TXT", "paths/../../x", "..", "/etc/passwd", "\\\\host\\x", "C:x.txt", "a/..\\b"})
    {
        EXPECT_FALSE(zGlacivoIceDumpNameOk(bad)) << bad;
    }
    EXPECT_FALSE(zGlacivoIceDumpNameOk(nullptr));
}
TEST(GlacivoIceRecord, PathsAreDrawnRedToYellowAlongTheirTimesAndNeverAcrossABreak)
{
    // The time is divided by the second field and the fraction sets the green: 3.0 / 2.0 is 1.5,
    // which leaves 0.5 and gives 127.
    struct Case
    {
        f32 t, speed;
        u8 g;
    } cases[] = {{0.0f, 1.0f, 0}, {0.5f, 1.0f, 127}, {1.25f, 1.0f, 63}, {0.999f, 1.0f, 255}, {3.0f, 2.0f, 127}};
    for (const Case& c : cases)
    {
        const xColor_tag col = zGlacivoIcePathColor(c.t, c.speed);
        EXPECT_EQ(col.r, 255) << c.t;
        EXPECT_EQ(col.g, c.g) << c.t;
        EXPECT_EQ(col.b, 0) << c.t;
        EXPECT_EQ(col.a, 255) << c.t;
    }
    const zGlacivoIceRecordEntry path[] = {{0.0f, {0, 0, 0}},          {0.1f, {1, 0, 0}}, {0.2f, {2, 0, 0}},
                                           {GLACIVO_RECORD_BREAK, {}}, {0.4f, {9, 0, 0}}, {0.5f, {10, 0, 0}}};
    // The result counts the lines drawn: two before the break and one after it. A lone entry or a
    // null table draws none.
    EXPECT_EQ(zGlacivoIceDrawPath(path, 6), 3);
    EXPECT_EQ(zGlacivoIceDrawPath(path, 1), 0);
    EXPECT_EQ(zGlacivoIceDrawPath(nullptr, 6), 0);
}

} // namespace
