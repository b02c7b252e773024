// UI motions: the trapezoid speed curve (and its mended edges), moves that
// add and scales that replace, the end signals and their order, loops and
// their overflow, the clock of an invisible element, stopping, the walk of
// damaged command blocks, the read step from disc bytes and the Korean
// colour patch.

#include "UIFixture.h"

#include "xDebugTweak.h"
#include "xstransvc.h"

#include "xEvent.h"

#include <bit>
#include <cmath>

using namespace uitest;

namespace
{
// A native motion record: the head, then the commands.
struct Motion
{
    // The head sits at the front and the commands follow it with no gaps, so a command's place is
    // the head size plus the sizes of the commands before it.
    std::vector<u8> bytes;
    // The pointer is a view into bytes and goes stale when a later Add makes the vector move. Take
    // it again after the last Add, and keep the Motion alive while an element runs it.
    zUIMotionAsset* Get() { return reinterpret_cast<zUIMotionAsset*>(bytes.data()); }
};

// Appends a command byte for byte and keeps the head's count and size in step with it. The head
// must already be there, so m has to come from MakeMotion.
template <class C>
void Add(Motion& m, const C& cmd)
{
    const size_t at = m.bytes.size();
    m.bytes.resize(at + sizeof(C));
    std::memcpy(m.bytes.data() + at, &cmd, sizeof(C));
    // Fetched only after the resize, which may have moved the storage.
    zUIMotionAsset* h = m.Get();
    h->cmdCount++;
    h->cmdSize += (u32)sizeof(C);
}

// With the default loop of 0 a looping run would restart at the beginning. The in flag picks which
// signal follows the general finished one: FinishedIn or FinishedOut.
Motion MakeMotion(u32 id, f32 total, f32 loop = 0.0f, bool in = true)
{
    Motion m;
    m.bytes.resize(sizeof(zUIMotionAsset));
    zUIMotionAsset h = {};
    h.head.id = id;
    h.head.baseType = eBaseTypeUIMotion;
    h.totalTime = total;
    h.loopTime = loop;
    h.in = in ? 1 : 0;
    std::memcpy(m.bytes.data(), &h, sizeof(h));
    return m;
}

// Times are seconds from the start of the motion, not of the command. Without accelTime and
// decelTime the command runs at constant speed.
zUIMotionCmdAsset Cmd(u32 type, f32 start, f32 end, f32 accel = 0.0f, f32 decel = 0.0f)
{
    zUIMotionCmdAsset c = {};
    c.type = type;
    c.startTime = start;
    c.endTime = end;
    c.accelTime = accel;
    c.decelTime = decel;
    c.enabled = 1;
    return c;
}

zUIMotionCmdMove Move(f32 start, f32 end, f32 dx, f32 dy, f32 accel = 0.0f, f32 decel = 0.0f)
{
    zUIMotionCmdMove c = {};
    c.head = Cmd(eUIMotionCmd_Move, start, end, accel, decel);
    c.distX = dx;
    c.distY = dy;
    return c;
}

zUIMotionCmdScale Scale(f32 start, f32 end, f32 ax, f32 ay)
{
    zUIMotionCmdScale c = {};
    c.head = Cmd(eUIMotionCmd_Scale, start, end);
    c.amountX = ax;
    c.amountY = ay;
    return c;
}

zUIMotionCmdOpacity Opacity(f32 start, f32 end, u8 from, u8 to)
{
    zUIMotionCmdOpacity c = {};
    c.head = Cmd(eUIMotionCmd_Opacity, start, end);
    c.startOpacity = from;
    c.endOpacity = to;
    return c;
}

// Writes the most significant byte first whatever the host's order: 0xABCD becomes 00 00 AB CD.
void PutBE(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

// Passes on the float's bit pattern, not its rounded value: 2.0f goes out as 40 00 00 00.
void PutBEF(std::vector<u8>& b, f32 v)
{
    PutBE(b, std::bit_cast<u32>(v));
}

// A motion on disc: head, then commands given as (type, size in bytes).
std::vector<u8> Disc(u8 count, const std::vector<std::pair<u32, u32>>& cmds)
{
    // The head comes to 24 bytes, and so does the fixed part of each command. count is written as
    // given, not taken from cmds, so a test can claim more commands than the bytes hold.
    std::vector<u8> b;
    PutBE(b, 0xABCD);
    b.insert(b.end(), {83, 0, 0, 0, count, 1, 0, 0});
    PutBE(b, 0);
    PutBEF(b, 2.0f);
    PutBEF(b, 0.5f);
    for (auto [type, size] : cmds)
    {
        PutBE(b, type);
        PutBEF(b, 0.0f);
        PutBEF(b, 1.0f);
        PutBEF(b, 0.0f);
        PutBEF(b, 0.0f);
        b.insert(b.end(), {1, 0, 0, 0});
        // Fills the rest of the command with 3.0f. A size of 32 gives two such values and 44 gives
        // five; sizes should be multiples of 4, or the command comes out longer than asked.
        for (u32 i = 24; i < size; i += 4)
        {
            PutBEF(b, 3.0f);
        }
    }
    return b;
}
} // namespace

TEST_F(UITest, AcceleratedDistanceFollowsTheTrapezoid)
{
    TestUI& ui = Make(Head(0x600, 0x1));
    struct Row
    {
        f32 t, D, start, end, a, d, want;
    };
    // The top speed is v = D / (T - a/2 - d/2). In the symmetric row v = 10 / 0.5 = 20, and half a
    // second in, the distance is 0.5 * 20 * 0.25 / 0.5 = 5. With a and d both 1 the divisor would
    // be 0; the expected 5 is what halving both to 0.5 gives.
    const std::vector<Row> rows = {
        {0.5f, 10.0f, 0.0f, 1.0f, 0.0f, 0.0f, 5.0f},     // constant speed D / T
        {0.25f, 10.0f, 0.0f, 1.0f, 0.5f, 0.0f, 0.8333f}, // v = 10 / 0.75; 0.5 v t^2 / a
        {0.75f, 10.0f, 0.0f, 1.0f, 0.5f, 0.0f, 6.6667f}, // v (t - a / 2)
        {0.9f, 10.0f, 0.0f, 1.0f, 0.0f, 0.5f, 9.8667f},  // D - 0.5 v (T - t)^2 / d
        {1.5f, 10.0f, 1.0f, 2.0f, 0.5f, 0.5f, 5.0f},     // half way on a symmetric curve
        // Acceleration and deceleration longer than the command: cut to it.
        {0.5f, 10.0f, 0.0f, 1.0f, 1.0f, 1.0f, 5.0f},
        // No length: the full distance, no division by zero.
        {1.0f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 10.0f},
    };
    for (const Row& r : rows)
    {
        const f32 got = ui.CalcAcceleratedDistance(r.t, r.D, r.start, r.end, r.a, r.d);
        EXPECT_NEAR(got, r.want, 1e-3f) << r.t << " " << r.a << " " << r.d;
        EXPECT_TRUE(std::isfinite(got));
    }
}

TEST_F(UITest, MovesAddScalesReplaceAndAFinishedCommandStaysApplied)
{
    // The order of the commands matters for the scales: the later one wins, so 2 and 1.5 count and
    // 3 does not. The first two moves sum to 50 across and 20 down.
    Motion m = MakeMotion(0x601, 2.0f);
    Add(m, Move(0.0f, 1.0f, 40.0f, 0.0f));
    Add(m, Move(0.0f, 1.0f, 10.0f, 20.0f));
    Add(m, Scale(0.0f, 1.0f, 3.0f, 3.0f));
    Add(m, Scale(0.0f, 1.0f, 2.0f, 1.5f));
    Add(m, Move(1.5f, 2.0f, 1000.0f, 0.0f)); // not started yet
    TestUI& ui = Make(Head(0x602, 0x1));
    // The second argument asks for looping, the third for a reset to the asset state before the
    // motion starts.
    ui.RunMotion(m.Get(), false, false);
    // Setting the clock by hand and calling ApplyMotion evaluates one moment without Update, so no
    // end or loop handling gets in the way.
    ui.motionTime = 1.2f;
    ui.ApplyMotion();
    EXPECT_FLOAT_EQ(ui.current.x, 10.0f + 50.0f);
    EXPECT_FLOAT_EQ(ui.current.y, 20.0f + 20.0f);
    EXPECT_FLOAT_EQ(ui.current.width, 100.0f * 2.0f);
    EXPECT_FLOAT_EQ(ui.current.height, 50.0f * 1.5f);
    // Half way through the first second the moves are half done.
    ui.motionTime = 0.5f;
    ui.ApplyMotion();
    // (40 + 10) * 0.5 = 25. Going back in time gives a smaller offset, so each evaluation starts
    // from the base state and does not build on the last result.
    EXPECT_FLOAT_EQ(ui.current.x, 10.0f + 25.0f);
}

TEST_F(UITest, AMotionEndsWithItsSignalsInOrder)
{
    // The loop event is listed although this motion does not loop, so a stray one would raise the
    // count of two below.
    const auto echo =
        Echo({eEventUIMotionFinished, eEventUIMotionFinishedIn, eEventUIMotionFinishedOut, eEventUIMotionLoop});
    for (bool in : {true, false})
    {
        // The log is shared by both passes; without this the second would count the first one's
        // signals too.
        rec.log.clear();
        Motion m = MakeMotion(0x610, 1.0f, 0.0f, in);
        Add(m, Opacity(0.0f, 1.0f, 255, 0));
        TestUI& ui = Make(Head(0x611 + (u32)in, 0x1), echo);
        ui.RunMotion(m.Get(), false, false);
        ui.Update(0.5f);
        // Half of 255 is 127.5, and the fraction is dropped.
        EXPECT_EQ(ui.current.color.a, 127);
        // The clock would reach 1.1, past the length of 1.0, yet the end state is still applied
        // before the motion is let go.
        ui.Update(0.6f);
        EXPECT_EQ(ui.current.color.a, 0);
        EXPECT_EQ(ui.GetMotion(), nullptr);
        ASSERT_EQ(rec.log.size(), 2u);
        EXPECT_EQ(rec.log[0].event, (u32)eEventUIMotionFinished);
        EXPECT_EQ(rec.log[1].event, (u32)(in ? eEventUIMotionFinishedIn : eEventUIMotionFinishedOut));
        // Sent by an object standing for the motion.
        EXPECT_EQ(rec.log[0].from, 0x610u);
        // With no motion left, further updates must not signal the end a second time.
        ui.Update(1.0f);
        EXPECT_EQ(rec.log.size(), 2u);
    }
}

TEST_F(UITest, LoopsWrapAndOverflowRestartsAtTheLoopTime)
{
    Motion m = MakeMotion(0x620, 1.0f, 0.25f);
    Add(m, Move(0.0f, 1.0f, 100.0f, 0.0f));
    TestUI& ui = Make(Head(0x621, 0x1), Echo({eEventUIMotionLoop, eEventUIMotionFinished}));
    ui.RunMotion(m.Get(), true, false);
    struct Row
    {
        f32 dt;
        f32 time; // motionTime after the frame
        size_t loops;
    };
    // Each row goes on from the time the row before left, and the loop counts add up. The 2.5
    // second step runs past the end more than once but still sends a single loop signal.
    const std::vector<Row> rows = {
        {0.5f, 0.5f, 0},
        {0.6f, 0.35f, 1}, // 0.1 over: loop time plus the overflow
        {2.5f, 0.0f, 2},  // 1.85 over the end: 0.85 left; 0.25 + 0.85 passes the end: restart at 0
        {1.05f, 0.3f, 3}, // 0.05 over: 0.25 + 0.05
    };
    for (const Row& r : rows)
    {
        ui.Update(r.dt);
        EXPECT_NEAR(ui.motionTime, r.time, 1e-4f) << r.dt;
        EXPECT_EQ(rec.log.size(), r.loops);
    }
    // Finished is recorded as well, so this also shows that a looping motion never reports its
    // end.
    for (const Delivery& d : rec.log)
    {
        EXPECT_EQ(d.event, (u32)eEventUIMotionLoop);
    }
    EXPECT_NEAR(ui.current.x, 10.0f + 30.0f, 1e-3f);
}

TEST_F(UITest, AnInvisibleElementsMotionStandsStill)
{
    Motion m = MakeMotion(0x630, 1.0f);
    Add(m, Move(0.0f, 1.0f, 100.0f, 0.0f));
    TestUI& ui = Make(Head(0x631, 0x0));
    ui.RunMotion(m.Get(), false, false);
    ui.Update(0.5f);
    EXPECT_EQ(ui.motionTime, 0.0f);
    EXPECT_FLOAT_EQ(ui.current.x, 10.0f);
    ui.Visible();
    ui.Update(0.5f);
    // Only the half second after Visible counts: 10 + 100 * 0.5 = 60. The hidden time is not
    // caught up.
    EXPECT_FLOAT_EQ(ui.current.x, 60.0f);
}

TEST_F(UITest, StoppingOrReplacingShowsTheEndWithoutSignals)
{
    Motion m = MakeMotion(0x640, 1.0f);
    Add(m, Move(0.0f, 1.0f, 100.0f, 0.0f));
    Motion n = MakeMotion(0x641, 1.0f);
    Add(n, Move(0.0f, 1.0f, 0.0f, 10.0f));
    TestUI& ui = Make(Head(0x642, 0x1), Echo({eEventUIMotionFinished, eEventUIMotionFinishedIn}));
    ui.RunMotion(m.Get(), false, false);
    ui.Update(0.2f);
    // Without a widget the motion stops at its end.
    ui.HandleEvent(nullptr, eEventUISetMotion, nullptr, nullptr, 0);
    EXPECT_EQ(ui.GetMotion(), nullptr);
    // Only 0.2 seconds had run, which is x = 30; stopping jumps to the full distance, 10 + 100.
    EXPECT_FLOAT_EQ(ui.current.x, 110.0f);
    // A new motion without reset starts from the old one's end.
    ui.RunMotion(m.Get(), false, false);
    ui.Update(0.5f);
    ui.RunMotion(n.Get(), false, false);
    // Longer than n's one second, so n finishes by itself and sends Finished and then FinishedIn.
    ui.Update(1.5f);
    // The stop left x at 110. Replacing m half way adds its whole 100, not the 50 covered so far,
    // and n then moves only y, from 20 to 30.
    EXPECT_FLOAT_EQ(ui.current.x, 210.0f);
    EXPECT_FLOAT_EQ(ui.current.y, 30.0f);
    // Only the second motion's own end was signalled.
    EXPECT_EQ(rec.log.size(), 2u);
    // With reset it starts from the asset state.
    ui.RunMotion(m.Get(), false, true);
    // The clock is at 0, so the move adds nothing yet and the bare asset position shows.
    EXPECT_FLOAT_EQ(ui.current.x, 10.0f);
}

TEST_F(UITest, AMotionWithoutLengthEndsAtOnce)
{
    Motion m = MakeMotion(0x650, 0.0f);
    Add(m, Move(0.0f, 0.0f, 5.0f, 0.0f));
    TestUI& ui = Make(Head(0x651, 0x1), Echo({eEventUIMotionFinished, eEventUIMotionLoop}));
    // Looping is asked for, but a motion of no length has nothing to repeat: it ends inside
    // RunMotion, before any Update, with its zero-length move fully applied.
    ui.RunMotion(m.Get(), true, false);
    EXPECT_EQ(ui.GetMotion(), nullptr);
    EXPECT_EQ(rec.Events(), std::vector<u32>{eEventUIMotionFinished});
    EXPECT_FLOAT_EQ(ui.current.x, 15.0f);
}

TEST_F(UITest, ALockedElementsMotionNeitherAdvancesNorEnds)
{
    Motion m = MakeMotion(0x660, 1.0f);
    Add(m, Move(0.0f, 1.0f, 100.0f, 0.0f));
    TestUI& ui = Make(Head(0x661, 0x1), Echo({eEventUIMotionFinished}));
    ui.RunMotion(m.Get(), false, false);
    // The update below is twice the motion's length, so only the lock can keep the motion from
    // ending.
    ui.locked = 1;
    ui.Update(2.0f);
    EXPECT_FLOAT_EQ(ui.current.x, 10.0f);
    EXPECT_NE(ui.GetMotion(), nullptr);
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(UITest, TheReadStepKeepsOnlyWholeKnownCommands)
{
    struct Row
    {
        const char* name;
        std::vector<u8> disc;
        u32 want; // command bytes kept
    };
    // The file is 24 + 32 + 44 = 100 bytes. Cutting 8 leaves 36 of the scale's 44, so only the
    // 32-byte move is kept.
    std::vector<u8> cut = Disc(2, {{0, 32}, {1, 44}});
    cut.resize(cut.size() - 8); // the scale runs past the end
    // Reading stops at the first command that is unknown or incomplete. A good command after an
    // unknown type is dropped too, as the 32 bytes kept out of 96 show.
    const std::vector<Row> rows = {
        {"whole", Disc(2, {{0, 32}, {6, 32}}), 64},  {"count beyond the bytes", Disc(5, {{0, 32}}), 32},
        {"a command running past the end", cut, 32}, {"an unknown type", Disc(3, {{0, 32}, {9, 32}, {0, 32}}), 32},
        {"only the head", Disc(0, {}), 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        std::vector<u8> out(sizeof(zUIMotionAsset) + r.disc.size());
        const u32 n = zUIMotionBuild(r.disc.data(), (u32)r.disc.size(), out.data(), (u32)out.size());
        // The result is the number of bytes written, native head included; 0 means the data was
        // refused.
        ASSERT_EQ(n, sizeof(zUIMotionAsset) + r.want);
        zUIMotionAsset head;
        std::memcpy(&head, out.data(), sizeof(head));
        EXPECT_EQ(head.cmdSize, r.want);
        EXPECT_EQ(head.head.id, 0xABCDu);
        EXPECT_FLOAT_EQ(head.totalTime, 2.0f);
        EXPECT_FLOAT_EQ(head.loopTime, 0.5f);
        // Evaluating it stays inside the kept bytes.
        TestUI& ui = Make(Head(0x670 + (u32)elements.size(), 0x1));
        ui.RunMotion(reinterpret_cast<zUIMotionAsset*>(out.data()), false, false);
        ui.Update(1.0f);
    }
    // A move read into host order.
    const std::vector<u8> d = Disc(1, {{0, 32}});
    std::vector<u8> out(sizeof(zUIMotionAsset) + 32);
    ASSERT_NE(zUIMotionBuild(d.data(), (u32)d.size(), out.data(), (u32)out.size()), 0u);
    zUIMotionCmdMove mv;
    std::memcpy(&mv, out.data() + sizeof(zUIMotionAsset), sizeof(mv));
    EXPECT_EQ(mv.head.type, 0u);
    EXPECT_FLOAT_EQ(mv.head.endTime, 1.0f);
    EXPECT_EQ(mv.head.enabled, 1);
    EXPECT_FLOAT_EQ(mv.distX, 3.0f);
    // Shorter than its head: refused.
    EXPECT_EQ(zUIMotionBuild(d.data(), 20, out.data(), (u32)out.size()), 0u);
}

TEST_F(UITest, KoreanPatchRecoloursTheLightBlueOnly)
{
    Motion m = MakeMotion(0x680, 1.0f);
    zUIMotionCmdColor c = {};
    c.head = Cmd(eUIMotionCmd_Color, 0.0f, 1.0f);
    c.startRed = 97;
    c.startGreen = 197;
    c.startBlue = 255;
    Add(m, c);
    c.startRed = 96; // not the colour
    c.endRed = 95;
    c.endGreen = 197;
    c.endBlue = 255;
    Add(m, c);
    // Patches the commands in place. Start and end colours are judged separately: red 97 in a
    // start colour and 95 in an end colour match here, while a start red of 96 does not.
    zUIMotionPatchKorean(m.Get());
    zUIMotionCmdColor a, b;
    std::memcpy(&a, m.bytes.data() + sizeof(zUIMotionAsset), sizeof(a));
    std::memcpy(&b, m.bytes.data() + sizeof(zUIMotionAsset) + sizeof(a), sizeof(b));
    EXPECT_EQ((int)a.startRed, 223);
    EXPECT_EQ((int)a.startGreen, 223);
    EXPECT_EQ((int)a.startBlue, 223);
    // The first command's end colour was left black and must stay so although its start colour was
    // changed.
    EXPECT_EQ((int)a.endRed, 0);
    EXPECT_EQ((int)b.startRed, 96);
    EXPECT_EQ((int)b.endRed, 223);
    EXPECT_EQ((int)b.endBlue, 223);
}

TEST_F(UITest, TheTweaksEditAMotionsCommandsAndShowAndStopAnElementsMotion)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: release builds register no tweaks";
#else
    Motion m = MakeMotion(0x690, 2.0f);
    Add(m, Move(0.0f, 1.0f, 40.0f, 5.0f));
    zUIMotionCmdColor c = {};
    c.head = Cmd(eUIMotionCmd_Color, 0.5f, 1.0f);
    c.endBlue = 200;
    Add(m, c);
    zUIMotionAddTweaks("Widgets|UI Motion|Probe", m.Get());
    // Taken after the last Add, so the addresses compared below are those of the final storage.
    const u8* cmds = zUIMotionCommands(m.Get());
    const tweak_info* dist = xDebugGetTweak("Widgets|UI Motion|Probe|Cmd 0|Distance X");
    ASSERT_NE(dist, nullptr);
    // The tweak points straight at the field inside the motion, so editing it changes the data the
    // motion is evaluated from.
    EXPECT_EQ(dist->value, cmds + offsetof(zUIMotionCmdMove, distX));
    const tweak_info* blue = xDebugGetTweak("Widgets|UI Motion|Probe|Cmd 1|End Blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->value, cmds + sizeof(zUIMotionCmdMove) + offsetof(zUIMotionCmdColor, endBlue));
    EXPECT_NE(xDebugGetTweak("Widgets|UI Motion|Probe|Cmd 1|Start Time"), nullptr);
    // The entries depend on the command's type: a colour command has the common times but no
    // distance.
    EXPECT_EQ(xDebugGetTweak("Widgets|UI Motion|Probe|Cmd 1|Distance X"), nullptr);
    // These tweaks point into m's bytes, which go away with this test, so they must be removed
    // first.
    xDebugRemoveTweak("Widgets|UI Motion");

    // An element's tweaks: its colour, the running motion's name kept up
    // to date, and a button that stops it.
    TestUI& ui = Make(Head(0x691, 0x1));
    ui.AddTweaks("Widgets|UI|Probe");
    // The leading \x01 is part of the name and the lookup needs it. The escape ends at R, which is
    // no hex digit.
    const tweak_info* red = xDebugGetTweak("Widgets|UI|Probe|Color|\x01Red");
    const tweak_info* alpha = xDebugGetTweak("Widgets|UI|Probe|Color|Alpha");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(red->value, &ui.current.color.r);
    EXPECT_EQ(alpha->value, &ui.current.color.a);
    const tweak_info* current = xDebugGetTweak("Widgets|UI|Probe|Current Motion");
    const tweak_info* stop = xDebugGetTweak("Widgets|UI|Probe|Stop Motion");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_STREQ(static_cast<const char*>(current->value), "< none >");
    ui.RunMotion(m.Get(), false, false);
    // The text is refreshed by this callback, not by RunMotion, so the test calls it before each
    // comparison.
    current->cb->on_update(*current);
    EXPECT_STREQ(static_cast<const char*>(current->value), xSTAssetNameOrID(0x690));
    // Calling the callback by hand stands for pressing the button.
    stop->cb->on_change(*stop);
    EXPECT_EQ(ui.GetMotion(), nullptr);
    current->cb->on_update(*current);
    EXPECT_STREQ(static_cast<const char*>(current->value), "< none >");
    xDebugRemoveTweak("Widgets|UI");
#endif
}
