// Cutscene managers playing cutscenes streamed from a scene package.

#include "CookCutscene.h"
#include "FmvFixture.h"
#include "iFile.h"
#include "PlatformTest_dvd.h"
#include "xCutscene.h"
#include "xEvent.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCutsceneMgr.h"
#include "zEvent.h"
#include "zGlobals.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace pkgtool;
using namespace pkrtest;

namespace
{
// The same ID names the package asset, the first table-of-contents entry and the manager's
// cutscene, so a preload can follow it from the manager to the stream.
constexpr u32 kCsnID = 0xC5C50001;
constexpr u32 kMissingID = 0xC5C50002; // in the table of contents, not in the package
constexpr u32 kSound = 0x50000001;
constexpr f32 kDt = 1.0f / 30.0f;

// Event names in the order the manager received them; SetUp empties the list.
std::vector<std::string> gLog;

// Logs before forwarding, so an event that zCutsceneMgrEventCB sends on to the manager lands after
// the one that caused it: "Preload" comes before "Play".
s32 RecordingCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    gLog.push_back(zEventName(event));
    return zCutsceneMgrEventCB(from, to, event, params, widget, widgetID);
}

// Describes two chunks, 0.0 to 0.2 and 0.2 to 0.4 seconds, each with one 96-byte sound. Package,
// table of contents and offset calculations all call this, so they agree on the layout.
CsnDesc Cutscene(u32 id)
{
    CsnDesc d;
    d.assetID = id;
    for (f32 start : {0.0f, 0.2f})
    {
        CsnChunkDesc c;
        c.start = start;
        c.end = start + 0.2f;
        c.records.push_back(CsnSoundRecord(kSound, std::vector<u8>(96, 0x11)));
        d.chunks.push_back(c);
    }
    return d;
}

// Reads that hold every slot of the file layer's queue (the drive delays
// them) until they are drained.
struct QueueBlockers
{
    tag_xFile files[IFILE_QUEUE_SIZE]{};
    alignas(32) u8 bufs[IFILE_QUEUE_SIZE][64]{};
    u32 done = 0;
    // Set only once every slot is taken. Drain waits for completions only while it is true.
    bool held = false;

    // The callback is handed only the file, so completions are counted in a static; Hold sets it
    // back to zero for each use.
    static void Done(tag_xFile*) { sDone++; }
    static u32 sDone;

    // Fills the queue; false when a slot could not be taken.
    bool Hold()
    {
        // The fault covers bytes 0 to 64, exactly what each blocking read asks for, and adds a
        // second to it, so the slots stay taken while the cutscene asks for its own read.
        PlatformTest_DVDFault slow;
        slow.path = "AB/AB01.VEP";
        slow.from = 0;
        slow.to = 64;
        slow.extraLatency = OSSecondsToTicks(OSTime(1));
        PlatformTest_DVDAddFault(slow);
        sDone = 0;
        for (tag_xFile& f : files)
        {
            if (iFileOpen("AB/AB01.VEP", IFILE_READ, &f) != 0)
            {
                return false;
            }
        }
        for (u32 i = 0; i < IFILE_QUEUE_SIZE; i++)
        {
            if (iFileReadAsync(&files[i], bufs[i], 64, Done, 0) == -1)
            {
                return false;
            }
        }
        held = true;
        return true;
    }

    // Calls tick until every blocking read has reported back, then closes the files. It has to run
    // before the object goes out of scope, because the pending reads write into bufs. The loop
    // bound keeps a lost completion from hanging the test.
    template <typename TickFn>
    void Drain(TickFn tick)
    {
        for (u32 i = 0; held && i < 1000000 && sDone < IFILE_QUEUE_SIZE; i++)
        {
            tick();
        }
        for (tag_xFile& f : files)
        {
            iFileClose(&f);
        }
        held = false;
    }
};
u32 QueueBlockers::sDone = 0;

struct CutsceneMgrStreamTest : FmvTest
{
    std::vector<u8> toc;
    xCutsceneMgrAsset asset{};
    zCutsceneMgr mgr{};
    // Byte position of the cutscene's stream in the package. The tests add chunk offsets to it to
    // place read faults and to recognise the cutscene's transfers.
    u32 streamAt = 0;

    // The order matters: the package has to be loaded before the asset's position can be looked
    // up, and the table of contents is registered before a manager preloads from it.
    void SetUp() override
    {
        FmvTest::SetUp();
        gLog.clear();
        globals.cmgr = nullptr;
        globals.NoCutscenes = 0;
        globals.PlaybackMode = 0;
        PkgDesc s;
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {}));
        s.assets.push_back(Asset(kCsnID, T_DATA, BuildCutsceneStream(Cutscene(kCsnID))));
        s.layers[0].assets.push_back(0);
        PutScene(s);
        Start();
        LoadScene();
        PKRAssetTOCInfo info{};
        ASSERT_EQ(1, xSTGetAssetInfo(kCsnID, &info));
        // Sectors here count 32 bytes; sector 10 with a plus_offset of 16 gives byte 336.
        streamAt = info.sector * 32 + info.plus_offset;
        toc = BuildCutsceneToc({Cutscene(kCsnID), Cutscene(kMissingID)});
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
        asset.base.id = xStrHash("STREAM CSNM");
        asset.base.baseType = eBaseTypeCutsceneMgr;
        asset.base.baseFlags = k_XBASE_ENABLED;
        asset.cutsceneAssetID = kCsnID;
        zCutsceneMgrInit(&mgr, &asset);
        // Replaced after zCutsceneMgrInit, so the recording callback is the one left in place.
        mgr.eventFunc = RecordingCB;
    }
    void TearDown() override
    {
        // A test may end with its cutscene still playing, so that is finished while the scene and
        // the file layer are still up.
        if (globals.cmgr)
        {
            zCutsceneMgrFinishExit(globals.cmgr);
        }
        xCutscene_InitBegin();
        globals.cmgr = nullptr;
        FmvTest::TearDown();
    }

    // Frames until the manager is no longer current (bounded); the number
    // of frames it took.
    u32 PlayOut()
    {
        u32 frames = 0;
        // A result of 2000 means the cutscene did not end, which is why callers expect fewer. The
        // 0.4 seconds of cutscene need about 12 frames plus loading.
        while (globals.cmgr && frames < 2000)
        {
            Tick();
            zCutsceneMgrUpdate(globals.cmgr, nullptr, kDt);
            frames++;
        }
        return frames;
    }
};

TEST_F(CutsceneMgrStreamTest, AStreamedCutscenePlaysThroughBothChunksAndSendsDone)
{
    zEntEvent(&mgr, eEventPreload);
    ASSERT_EQ(globals.cmgr, &mgr);
    ASSERT_NE(mgr.csn, nullptr);
    const u32 frames = PlayOut();
    EXPECT_LT(frames, 2000u);
    EXPECT_EQ(gLog, (std::vector<std::string>{"Preload", "Play", "Done"}));
    EXPECT_EQ(mgr.csn, nullptr);
    EXPECT_EQ(xCutscene_CurrentCutscene()->Info, nullptr); // destroyed
}

TEST_F(CutsceneMgrStreamTest, AStreamThatDoesNotOpenLeavesTheManagerIdle)
{
    // Changing the asset after init is enough, since the manager takes the cutscene ID from it at
    // preload.
    asset.cutsceneAssetID = kMissingID;
    CapturePrinted([&] { zEntEvent(&mgr, eEventPreload); });
    EXPECT_EQ(globals.cmgr, nullptr);
    EXPECT_EQ(mgr.csn, nullptr);
    EXPECT_EQ(xCutscene_CurrentCutscene()->Info, nullptr);
    // The preload pauses these sounds, so a failed open has to release them again.
    EXPECT_FALSE(xSndMgrIsPaused(4));
    // Another cutscene can play afterwards.
    asset.cutsceneAssetID = kCsnID;
    zEntEvent(&mgr, eEventPreload);
    EXPECT_EQ(globals.cmgr, &mgr);
}

TEST_F(CutsceneMgrStreamTest, AFailedReadEndsTheCutsceneWithItsDoneEvent)
{
    PlatformTest_DVDFault bad;
    // The fault sits on the first byte of chunk 1. Chunk 0 still loads, so the failure comes after
    // the cutscene has begun.
    bad.from = streamAt + CutsceneChunkOffset(Cutscene(kCsnID), 1);
    bad.to = bad.from + 1;
    bad.result = -5;
    PlatformTest_DVDAddFault(bad);
    zEntEvent(&mgr, eEventPreload);
    u32 frames = 0;
    CapturePrinted([&] { frames = PlayOut(); });
    EXPECT_LT(frames, 2000u);
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ(gLog.back(), "Done");
    EXPECT_EQ(globals.cmgr, nullptr);
}
TEST_F(CutsceneMgrStreamTest, AChunkThatCannotBeReadEndsTheCutsceneWithItsDoneEvent)
{
    // A chunk larger than the buffer half it goes into (a header whose
    // largest-chunk sizes are too small), or a read the file layer has no
    // queue slot for: the read is not made and the cutscene ends.
    enum Fault
    {
        kEvenHalf,
        kOddHalf,
        kNoSlot
    };
    struct Case
    {
        const char* what;
        Fault fault;
        u32 chunk;
    } cases[] = {
        {"chunk 0 larger than the even half", kEvenHalf, 0},
        {"chunk 1 larger than the odd half", kOddHalf, 1},
        {"no queue slot for chunk 0", kNoSlot, 0},
        {"no queue slot for chunk 1", kNoSlot, 1},
    };
    const CsnDesc d = Cutscene(kCsnID);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.fault != kNoSlot)
        {
            // MaxBufEven / MaxBufOdd of the first header: 64 bytes is less
            // than either sound chunk.
            const u32 at = 4 + (c.fault == kEvenHalf ? 20 : 24);
            const u32 chunkSize = CutsceneChunkOffset(d, c.chunk + 1) - CutsceneChunkOffset(d, c.chunk);
            ASSERT_GT(chunkSize, 64u);
            // Writes 64 in big-endian order, bytes 00 00 00 40, at offset 24 for the even half or
            // 28 for the odd half, then registers the altered table again.
            toc[at] = toc[at + 1] = toc[at + 2] = 0;
            toc[at + 3] = 64;
            xCutscene_InitBegin();
            xCutscene_InitTOC(toc.data(), u32(toc.size()));
            xCutscene_InitEnd();
        }
        // Drops the transfers made by loading the scene, leaving only this case's reads for the
        // checks below.
        PlatformTest_DVDClearTransfers();
        zEntEvent(&mgr, eEventPreload);
        ASSERT_EQ(globals.cmgr, &mgr);
        // Kept separately because mgr.csn becomes null when the cutscene ends.
        xCutscene* csn = mgr.csn;
        ASSERT_NE(csn, nullptr);
        QueueBlockers blockers;
        u32 frames = 0;
        std::string out = CapturePrinted([&] {
            while (globals.cmgr && frames < 2000)
            {
                Tick();
                // Chunk 0 is read on the first update; chunk 1 on the update
                // after chunk 0 is in.
                const bool chunk1Next = csn->Info && csn->DataLoading == -1 && csn->GotData && !csn->Waiting;
                // The queue is filled after Tick and directly before the update, so the read that
                // update requests finds no slot. The held flag makes this happen once per case.
                if (c.fault == kNoSlot && !blockers.held && (c.chunk == 0 ? frames == 0 : chunk1Next))
                {
                    // Inside the lambda a failed ASSERT returns from the lambda only; the checks
                    // after it still run.
                    ASSERT_TRUE(blockers.Hold());
                }
                zCutsceneMgrUpdate(globals.cmgr, nullptr, kDt);
                frames++;
            }
        });
        EXPECT_LT(frames, 2000u);
        if (c.fault != kNoSlot)
        {
            EXPECT_NE(out.find("does not fit its buffer"), std::string::npos) << out;
        }
        ASSERT_FALSE(gLog.empty());
        EXPECT_EQ(gLog.front(), "Preload");
        EXPECT_EQ(gLog.back(), "Done");
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "Done"), 1);
        EXPECT_EQ(globals.cmgr, nullptr);
        EXPECT_EQ(mgr.csn, nullptr);
        EXPECT_EQ(xCutscene_CurrentCutscene()->Info, nullptr);
        EXPECT_EQ(blockers.held, c.fault == kNoSlot);
        blockers.Drain([&] { Tick(); });
        // The chunk that could not be read never reached the drive; the one
        // before it did.
        const u32 from = streamAt + CutsceneChunkOffset(d, c.chunk);
        const u32 to = streamAt + CutsceneChunkOffset(d, c.chunk + 1);
        // Chunk 0 has no earlier chunk to look for, so its case starts out satisfied.
        bool before = c.chunk == 0;
        for (const PlatformTest_DVDTransfer& t : PlatformTest_DVDTransfers())
        {
            // A negative offset is no package position, and the casts below would turn it into a
            // huge one.
            if (t.offset < 0)
            {
                continue;
            }
            // Both ranges exclude their end: with from at 1000, a transfer at 900 of length 100
            // touches the chunk without overlapping it.
            EXPECT_FALSE(u32(t.offset) < to && u32(t.offset + t.length) > from) << t.offset;
            before = before || (u32(t.offset) >= streamAt && u32(t.offset) < from);
        }
        EXPECT_TRUE(before);
        // Each case gets a new fixture: SetUp rebuilds the altered table and empties the log. The
        // last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}
} // namespace
