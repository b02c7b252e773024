/*
 * Runs cutscene playback end to end over a simulated disc. The fixture turns a CsnDesc into a
 * stream inside a package and a matching table of contents, registers the table, then opens and
 * loads the cutscene, after which the tests step it with Tick (disc) and xCutscene_Update
 * (playback). The description and the resident assets have to be set before Build, and Build has
 * to run before Load. Chunks go by turns to two buffer halves, Play and Stream, and many checks
 * look at which half holds what after a late, failed, oversized or damaged read. The last tests
 * add the sound manager and check the voices that Load opens.
 */
#include "CookAnim.h"
#include "CookCutscene.h"
#include "PlatformTest_snd.h"
#include "SoundBankWriter.h"
#include "SoundInfoWriter.h"
#include "iSnd.h"
#include "xSndMgr.h"
#include "FmvFixture.h"
#include "PlatformTest_dvd.h"
#include "xCamCutscene.h"
#include "xCutscene.h"
#include "xCutsceneLocal.h"
#include "xScene.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace pkgtool;
using namespace pkrtest;

namespace
{
constexpr u32 kCsnID = 0xC5C50001;
constexpr u32 kModelA = 0x0000A001;
constexpr u32 kModelB = 0x0000A002;
constexpr u32 kSoundL = 0x50000001;
constexpr u32 kSoundR = 0x50000002;

std::vector<u8> Jdtm()
{
    // Base target of two vertices (floats), no further target.
    std::vector<u8> out = {'J', 'D', 'T', 'M'};
    PkgPutU32(out, 1);
    PkgPutU32(out, 64); // skipSize
    PkgPutU32(out, 1);  // one run
    PkgPutU32(out, 2);  // two vertices
    PkgPutU32(out, 0);  // scale 0: floats
    PkgPutU32(out, 0);  // run: first vertex 0
    PkgPutU32(out, 2);  // two vertices
    // The tag and seven words make 4 + 7 * 4 = 32 bytes, already a multiple of 16, so nothing is
    // added here. The loop keeps the vertices aligned if another run is put in.
    while (out.size() % 16)
    {
        out.push_back(0);
    }
    for (u32 i = 0; i < 6; i++)
    {
        f32 f = f32(i);
        u32 v;
        // PkgPutU32 takes an integer, so the float's bits are copied over, not converted: 1.0f
        // goes out as 0x3F800000, not as 1.
        std::memcpy(&v, &f, 4);
        PkgPutU32(out, v);
    }
    return out;
}

// One chunk with one sound record. The 0x11 fill lets the feed tests tell this sound's bytes from
// those of kSoundR, which are filled with 0x22.
CsnChunkDesc SoundChunk(f32 start, f32 end, u32 soundID = kSoundL, u32 bytes = 96)
{
    CsnChunkDesc c;
    c.start = start;
    c.end = end;
    c.records.push_back(CsnSoundRecord(soundID, std::vector<u8>(bytes, 0x11)));
    return c;
}

// The smallest cutscene that uses both buffer halves: the second chunk starts at the time the
// first ends. It has no models and no track, so a test adds just what it checks.
CsnDesc TwoChunks()
{
    CsnDesc d;
    d.assetID = kCsnID;
    d.chunks = {SoundChunk(0.0f, 1.0f), SoundChunk(1.0f, 2.0f)};
    return d;
}

struct CutsceneTest : FmvTest
{
    // What Build writes to the package and the table. A change made after Build reaches neither.
    CsnDesc desc;
    std::vector<u8> toc;
    std::vector<std::pair<u32, u32>> resident; // id, bytes
    u32 streamAt = 0;                          // byte offset of the stream in the package file
    // Set by Load or by the test itself. TearDown destroys it if it is still open.
    xCutscene* csn = nullptr;

    void Build()
    {
        PkgDesc s;
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {}));
        for (auto [id, n] : resident)
        {
            s.assets.push_back(Asset(id, T_DATA, Pattern(n)));
            // The layer refers to assets by index, so the index is taken right after the asset is
            // added. The stream goes in last, which StreamReads relies on.
            s.layers[0].assets.push_back(s.assets.size() - 1);
        }
        s.assets.push_back(Asset(kCsnID, T_DATA, BuildCutsceneStream(desc)));
        s.layers[0].assets.push_back(s.assets.size() - 1);
        PutScene(s);
        Start();
        LoadScene();
        PKRAssetTOCInfo info{};
        // A failed ASSERT returns from Build alone; the test body carries on, with streamAt still
        // 0 and no table registered.
        ASSERT_EQ(1, xSTGetAssetInfo(kCsnID, &info));
        // The sector field counts 32-byte units here: sector 64 with a plus_offset of 16 gives
        // byte 2064. The fault ranges and StreamReads are worked out from this.
        streamAt = info.sector * 32 + info.plus_offset;
        toc = BuildCutsceneToc({desc});
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
    }

    // Create, open and load steps until ready (bounded).
    bool Load()
    {
        csn = xCutscene_Create(kCsnID, 0);
        if (csn == nullptr || !xCutscene_LoadStart(csn))
        {
            return false;
        }
        // Tick lets the simulated disc get on with its reads between steps. The limit turns a load
        // that gets stuck into a failed test instead of a hang.
        for (u32 i = 0; i < 2000; i++)
        {
            // Ready does not mean idle: a read of the next chunk can still be under way, so tests
            // that need both halves go on ticking until Waiting clears.
            if (iCSLoadStep(csn))
            {
                return true;
            }
            Tick();
        }
        return false;
    }

    // Reads that reached the package file, as (offset in the stream, length).
    std::vector<std::pair<s32, s32>> StreamReads()
    {
        std::vector<std::pair<s32, s32>> out;
        for (const PlatformTest_DVDTransfer& t : PlatformTest_DVDTransfers())
        {
            // The stream is the package's last asset, so a read that starts at or after streamAt
            // belongs to it. A read that starts earlier is left out even if it runs on into the
            // stream.
            if (t.offset >= s32(streamAt))
            {
                out.push_back({t.offset - s32(streamAt), t.length});
            }
        }
        return out;
    }

    // The expected place and angle are those the cooked cutscene test passes to the cooker, so the
    // two have to change together. For axes of unit length a diagonal of ones is enough to show
    // that the view is not turned.
    static void ExpectNearCamera(const xMat4x3& m, f32 fov)
    {
        EXPECT_NEAR(1.0f, m.right.x, 1e-4f);
        EXPECT_NEAR(1.0f, m.up.y, 1e-4f);
        EXPECT_NEAR(1.0f, m.at.z, 1e-4f);
        EXPECT_NEAR(0.0f, m.pos.x, 1e-4f);
        EXPECT_NEAR(1.0f, m.pos.y, 1e-4f);
        EXPECT_NEAR(-6.0f, m.pos.z, 1e-4f);
        EXPECT_NEAR(60.0f * 3.14159265f / 180.0f, fov, 1e-4f);
    }

    void TearDown() override
    {
        // Some tests destroy the cutscene and leave csn set. The object can still be read then and
        // its Info is null, which keeps it from being destroyed twice.
        if (csn != nullptr && csn->Info != nullptr)
        {
            xCutscene_Destroy(csn);
        }
        // InitBegin forgets the registered tables, so none is carried over into the next test.
        xCutscene_InitBegin();
        FmvTest::TearDown();
    }
};
} // namespace

// A time less than a thirtieth of a second before a break of the same index is moved back to one
// frame before that break: 1.0 against 1.02 gives 0.986667, and 1.99 against 2.0 gives 1.966667.
// At the break, or a whole frame ahead of it, the time comes back unchanged.
TEST(CutsceneBreakTest, CameraHeldOneFrameBeforeACut)
{
    const xCutsceneBreak breaks[] = {{1.02f, -1}, {2.0f, 0}};
    struct Case
    {
        f32 time;
        s32 index;
        f32 want;
    } cases[] = {
        {1.0f, -1, 1.02f - 0.033333335f},                 // a cut 0.02 s ahead
        {1.02f, -1, 1.02f},                               // at the cut
        {1.02f - 0.033333335f, -1, 1.02f - 0.033333335f}, // exactly a frame ahead
        {1.0f, 0, 1.0f},                                  // another index's break
        {1.99f, 0, 2.0f - 0.033333335f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.want, xCutsceneConvertBreak(c.time, breaks, 2, c.index)) << c.time << " " << c.index;
    }
}

TEST(CutsceneCameraTest, KeysExactAtBothEndsAndFieldOfView)
{
    std::vector<CsnCamKeyDesc> keys(3);
    for (u32 i = 0; i < 3; i++)
    {
        keys[i].frame = s32(30 + i);
        keys[i].mat[3][0] = f32(i) * 10.0f;
        // The angle is 2 * atan(12.7 / focal), so the first key gives 90 degrees. Between keys it
        // is the focal length that is blended, not the angle: at frame 31.5 it is 12.7 * 2.5,
        // which gives 0.761 radians, where the mean of the two keys' angles would be 0.785.
        keys[i].focal = 12.7f * f32(i + 1);
    }
    CsnRecordDesc r = CsnCameraRecord(keys);
    // Host order, as the chunk check leaves it.
    std::vector<u8> p = r.payload;
    // The payload is made of 4-byte words, so reversing each group of four converts all of it. The
    // key count 00 00 00 03 becomes 03 00 00 00, which puts its low byte at p[0], the byte the
    // last check raises to 200.
    for (size_t i = 0; i + 4 <= p.size(); i += 4)
    {
        std::swap(p[i], p[i + 3]);
        std::swap(p[i + 1], p[i + 2]);
    }
    struct Case
    {
        f32 t;
        f32 x;
        f32 fov;
    } cases[] = {
        {0.0f, 0.0f, f32(M_PI_2)}, // before the first key: the first key
        {1.0f, 0.0f, f32(M_PI_2)}, // frame 30
        {31.5f / 30.0f, 15.0f, 2.0f * std::atan2(12.7f, 12.7f * 2.5f)},
        {32.0f / 30.0f, 20.0f, 2.0f * std::atan2(12.7f, 12.7f * 3.0f)}, // the last key
        {5.0f, 20.0f, 2.0f * std::atan2(12.7f, 12.7f * 3.0f)},
    };
    for (const Case& c : cases)
    {
        xMat4x3 m;
        f32 fov = 0;
        ASSERT_TRUE(xCamCutsceneEvalKeys(p.data(), u32(p.size()), c.t, &m, &fov));
        EXPECT_NEAR(c.x, m.pos.x, 1e-4f) << c.t;
        EXPECT_NEAR(c.fov, fov, 1e-5f) << c.t;
        // Right and at negated from the key's rows.
        EXPECT_NEAR(-1.0f, m.right.x, 1e-5f);
        EXPECT_NEAR(-1.0f, m.at.z, 1e-5f);
        EXPECT_NEAR(1.0f, m.up.y, 1e-5f);
    }
    // A key count past the record is refused.
    p[0] = 200;
    xMat4x3 m;
    f32 fov;
    EXPECT_FALSE(xCamCutsceneEvalKeys(p.data(), u32(p.size()), 1.0f, &m, &fov));
}

TEST_F(CutsceneTest, SpeedLimitsAndUnknownCutscene)
{
    desc = TwoChunks();
    Build();
    EXPECT_EQ(nullptr, xCutscene_Create(0x1234, 0));
    csn = xCutscene_Create(kCsnID, 0);
    ASSERT_NE(nullptr, csn);
    // Below 0.001 the speed becomes 0, above 4 it becomes 4, and 0.001 itself is kept. No load is
    // needed for this.
    const std::pair<f32, f32> cases[] = {{0.0005f, 0.0f}, {10.0f, 4.0f}, {1.5f, 1.5f}, {0.001f, 0.001f}};
    for (auto [in, want] : cases)
    {
        xCutscene_SetSpeed(csn, in);
        EXPECT_FLOAT_EQ(want, csn->PlaybackSpeed) << in;
    }
}

TEST_F(CutsceneTest, SixteenthTableIsReportedAndDropped)
{
    desc = TwoChunks();
    Build();
    // Drops the table Build registered, so the sixteen calls start from an empty list: fifteen fit
    // and the sixteenth is reported.
    xCutscene_InitBegin();
    const std::string out = CapturePrinted([&] {
        for (u32 i = 0; i < 16; i++)
        {
            xCutscene_InitTOC(toc.data(), u32(toc.size()));
        }
    });
    EXPECT_NE(std::string::npos, out.find("Cutscene table overflow - increase MAX_CUTSCENE_TABLES"));
    EXPECT_EQ(15u, xCutscene_TableCount());
    xCutscene_InitTOC(nullptr, 0);
    EXPECT_EQ(15u, xCutscene_TableCount());
}

TEST_F(CutsceneTest, DamagedTableKeepsTheHeadersBeforeTheDamage)
{
    CsnDesc a = TwoChunks();
    CsnDesc b = TwoChunks();
    b.assetID = kCsnID + 1;
    desc = a;
    Build();
    std::vector<u8> t = BuildCutsceneToc({a, b});
    // The table is a 4-byte word followed by the headers back to back, so the second header starts
    // right after the first one's bytes.
    const size_t second = 4 + BuildCutsceneHeader(a).size();
    // The table is in package order, high byte first, so this byte alone makes the count more than
    // two thousand million.
    t[second + 8] = 0x7F; // NumData far past the header
    xCutscene_InitBegin();
    CapturePrinted([&] { xCutscene_InitTOC(t.data(), u32(t.size())); });
    xCutscene_InitEnd();
    EXPECT_EQ(nullptr, xCutscene_Create(kCsnID + 1, 0));
    csn = xCutscene_Create(kCsnID, 0);
    EXPECT_NE(nullptr, csn);
    // A table cut short is refused the same way.
    xCutscene_Destroy(csn);
    csn = nullptr;
    xCutscene_InitBegin();
    // With 100 bytes on offer even the first header is refused, although the same table gave a
    // usable cutscene above.
    CapturePrinted([&] { xCutscene_InitTOC(t.data(), 100); });
    EXPECT_EQ(nullptr, xCutscene_Create(kCsnID, 0));
}

TEST_F(CutsceneTest, ResidentAndMissingModelsGiveOneSeekThenTheChunks)
{
    desc = TwoChunks();
    CsnItemDesc res;
    res.assetID = kModelA;
    res.bytes = std::vector<u8>(3000, 1); // in the stream, skipped over
    CsnItemDesc missing;
    missing.assetID = kModelB;
    // No bytes in the stream and no asset in the package: the load warns, leaves the pointer null
    // and still succeeds.
    missing.chunkSize = 0;
    desc.items = {res, missing};
    resident = {{kModelA, 64}};
    Build();
    // Clears the log of the reads made while the scene was loading, so that StreamReads shows just
    // those of the cutscene.
    PlatformTest_DVDClearTransfers();
    std::string out = CapturePrinted([&] { ASSERT_TRUE(Load()); });
    EXPECT_NE(std::string::npos, out.find("WARNING:  Model id 0x0000a002 missing!"));
    EXPECT_EQ(xSTFindAsset(kModelA), csn->Data[0].DataPtr);
    EXPECT_EQ(nullptr, csn->Data[1].DataPtr);
    // LOADED marks data brought in from the stream. This pointer is the package's own asset, so
    // the flag stays clear.
    EXPECT_EQ(0u, csn->Data[0].DataType & u32(XCSN_DATA_LOADED));
    for (u32 i = 0; i < 200 && csn->Waiting; i++)
    {
        Tick();
    }
    // No model read: chunk 0 right after the skipped item, then chunk 1.
    const auto reads = StreamReads();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(s32(CutsceneChunkOffset(desc, 0)), reads.front().first);
    s32 end = 0;
    for (auto [at, n] : reads)
    {
        EXPECT_GE(at, s32(CutsceneChunkOffset(desc, 0)));
        end = at + n > end ? at + n : end;
    }
    // Index 2 is one past the last chunk, so its offset is the end of chunk 1. The furthest read
    // has to stop exactly there.
    EXPECT_EQ(s32(CutsceneChunkOffset(desc, 2)), end);
}

TEST_F(CutsceneTest, DeltaModelIsCopiedInHostOrderAndReleased)
{
    desc = TwoChunks();
    CsnItemDesc d;
    d.dataType = XCSN_DATA_DELTAMODEL | XCSN_DATA_NOSHADOW;
    d.assetID = kModelA;
    d.bytes = Jdtm();
    desc.items = {d};
    resident = {{kModelA, 64}}; // kind 6 is never taken from the package
    Build();
    ASSERT_TRUE(Load());
    const u8* p = static_cast<const u8*>(csn->Data[0].DataPtr);
    ASSERT_NE(nullptr, p);
    EXPECT_NE(xSTFindAsset(kModelA), p);
    EXPECT_EQ(0, std::memcmp(p, "JDTM", 4));
    // Read as a host word, the count is 1 and not 0x01000000: the words were swapped on the way
    // in, while the four letters of the tag kept their order.
    u32 targets;
    std::memcpy(&targets, p + 4, 4);
    EXPECT_EQ(1u, targets);
    EXPECT_EQ(u32(XCSN_DATA_LOADED) | XCSN_DATA_NOSHADOW | XCSN_DATA_DELTAMODEL, csn->Data[0].DataType);
    // The buffer was sized for the item's whole sectors.
    EXPECT_GE(csn->BufSize, 2048u);
    EXPECT_EQ(1u, xCutscene_Destroy(csn));
    EXPECT_EQ(nullptr, xCutscene_CurrentCutscene()->Info);
    csn = nullptr;
}

TEST_F(CutsceneTest, SingleChunkEndsOneFrameAfterItsEnd)
{
    desc.assetID = kCsnID;
    desc.chunks = {SoundChunk(0.0f, 0.1f)};
    Build();
    PlatformTest_DVDClearTransfers();
    ASSERT_TRUE(Load());
    for (auto [at, n] : StreamReads()) // no second read
    {
        EXPECT_LE(at + n, s32(CutsceneChunkOffset(desc, 1)));
    }
    std::vector<u32> results;
    std::vector<f32> times;
    // Update 0 shows time 0, updates 1 to 3 go up to about 0.1, update 4 would pass the end and is
    // held at 0.1, and update 5 returns 0. The two further calls show that a finished cutscene
    // stays finished.
    for (u32 i = 0; i < 8; i++)
    {
        results.push_back(xCutscene_Update(csn, 1.0f / 30.0f));
        times.push_back(csn->Time);
    }
    EXPECT_EQ(1u, csn->started);
    // The first frame shows time 0; past 0.1 one more frame at the end.
    EXPECT_FLOAT_EQ(0.0f, times[0]);
    const std::vector<u32> want = {1, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(want, results);
    EXPECT_FLOAT_EQ(0.1f, times[4]);
}

TEST_F(CutsceneTest, LateChunkHoldsAtTheEndAndRestoresTheSpeed)
{
    desc = TwoChunks();
    desc.chunks.push_back(SoundChunk(2.0f, 3.0f));
    Build();
    ASSERT_TRUE(Load());
    for (u32 i = 0; i < 200 && csn->Waiting; i++)
    {
        Tick();
    }
    // Chunk 2 (read when chunk 1 starts playing) arrives late.
    PlatformTest_DVDFault slow;
    slow.from = streamAt + CutsceneChunkOffset(desc, 2);
    slow.to = slow.from + 1;
    slow.extraLatency = OSSecondsToTicks(OSTime(5));
    // The fault has to be in place before chunk 1 starts to play, since that is the moment chunk 2
    // is asked for.
    PlatformTest_DVDAddFault(slow);
    xCutscene_SetSpeed(csn, 2.0f);
    // Shared by both loops, so a cutscene that never changes chunk or never pauses fails the
    // assertion after the loop instead of running on.
    u32 guard = 0;
    while (csn->PlayIndex == 0 && guard++ < 100)
    {
        ASSERT_EQ(1u, xCutscene_Update(csn, 1.0f / 30.0f));
    }
    ASSERT_EQ(1u, csn->PlayIndex);
    EXPECT_EQ(1u, csn->Waiting);
    while (!csn->BadReadPause && guard++ < 200)
    {
        ASSERT_EQ(1u, xCutscene_Update(csn, 1.0f / 30.0f));
    }
    ASSERT_EQ(1u, csn->BadReadPause);
    EXPECT_FLOAT_EQ(2.0f, csn->Time);
    EXPECT_FLOAT_EQ(0.0f, csn->PlaybackSpeed);
    xCutscene_SetSpeed(csn, 3.0f); // ignored while held
    EXPECT_FLOAT_EQ(0.0f, csn->PlaybackSpeed);
    // The speed from before the hold is kept here. The 3.0 set during the hold replaces neither
    // this nor the current speed, so playback goes on at 2.0.
    EXPECT_FLOAT_EQ(2.0f, csn->BadReadSpeed);
    for (u32 i = 0; i < 100000 && csn->Waiting; i++)
    {
        Tick();
        xCutscene_Update(csn, 1.0f / 30.0f);
        EXPECT_FLOAT_EQ(2.0f, csn->Time);
    }
    ASSERT_EQ(0u, csn->Waiting);
    // The arrival of the data does not end the hold by itself. The next update does it, and in
    // that one call clears the pause, puts the speed back and moves to chunk 2.
    EXPECT_EQ(1u, xCutscene_Update(csn, 1.0f / 30.0f));
    EXPECT_EQ(0u, csn->BadReadPause);
    EXPECT_FLOAT_EQ(2.0f, csn->PlaybackSpeed);
    EXPECT_EQ(2u, csn->PlayIndex);
}

TEST_F(CutsceneTest, FailedReadEndsTheCutsceneWithoutParsingTheFill)
{
    struct Case
    {
        u32 chunk;
        const char* what;
    } cases[] = {{0, "first chunk"}, {1, "second chunk"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        desc = TwoChunks();
        Build();
        PlatformTest_DVDFault bad;
        bad.from = streamAt + CutsceneChunkOffset(desc, c.chunk);
        // One byte is enough: a read that covers the chunk's first byte meets the fault.
        bad.to = bad.from + 1;
        bad.result = -5; // a read error (not the fatal drive state)
        PlatformTest_DVDAddFault(bad);
        // A failed read does not make Load return false. The failure shows in Failed and in the
        // first update, which returns 0.
        CapturePrinted([&] { ASSERT_TRUE(Load()); });
        for (u32 i = 0; i < 200 && csn->Waiting; i++)
        {
            CapturePrinted([&] { Tick(); });
        }
        EXPECT_EQ(1u, csn->Failed);
        EXPECT_EQ(0u, xCutscene_Update(csn, 1.0f / 30.0f));
        // The buffer that was not read is never offered.
        EXPECT_EQ(0xFFFFFFFFu, (c.chunk == 0 ? csn->Play : csn->Stream)->ChunkIndex);
        // In the second case chunk 0 was read and does hold kSoundL, so only the first case can
        // expect the feed to find nothing.
        if (c.chunk == 0)
        {
            EXPECT_EQ(nullptr, iCSSoundGetData(kSoundL, nullptr));
        }
        xCutscene_Destroy(csn);
        csn = nullptr;
        // Each case needs a package and a disc of its own, so the fixture is taken down and set up
        // again inside the test. The SetUp after the last case is matched by the TearDown that
        // gtest runs when the body ends.
        TearDown();
        SetUp();
    }
}

TEST_F(CutsceneTest, AChunkLargerThanItsBufferHalfIsNotRead)
{
    // The header's largest-chunk size of one parity (MaxBufEven at byte 20,
    // MaxBufOdd at 24) says less than the chunk holds; at 0 the half still
    // has room for the chunk head it is marked in.
    struct Case
    {
        u32 chunk;
        u32 field;
        u8 size;
    } cases[] = {{0, 20, 64}, {1, 24, 64}, {0, 20, 0}, {1, 24, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "chunk " << c.chunk << " half " << u32(c.size));
        desc = TwoChunks();
        Build();
        // The header starts 4 bytes into the table and its fields are stored high byte first.
        // Clearing three bytes and setting the fourth makes the field exactly 64 or 0, less than
        // the chunk's 96 bytes of sound.
        toc[4 + c.field] = toc[4 + c.field + 1] = toc[4 + c.field + 2] = 0;
        toc[4 + c.field + 3] = c.size;
        // Build has already registered the undamaged table, so the list is started again with the
        // changed one.
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
        PlatformTest_DVDClearTransfers();
        std::string out;
        out = CapturePrinted([&] { ASSERT_TRUE(Load()); });
        for (u32 i = 0; i < 200 && csn->Waiting; i++)
        {
            Tick();
        }
        EXPECT_NE(std::string::npos, out.find("time chunk " + std::to_string(c.chunk) + " does not fit its buffer"));
        EXPECT_EQ(1u, csn->Failed);
        EXPECT_EQ(0u, xCutscene_Update(csn, 1.0f / 30.0f));
        EXPECT_GE(csn->BufEven, u32(sizeof(xCutsceneTime)));
        EXPECT_GE(csn->BufOdd, u32(sizeof(xCutsceneTime)));
        EXPECT_GE(csn->BufSize, csn->BufEven + csn->BufOdd);
        // The refused half reads as unread; nothing of the chunk was read.
        EXPECT_EQ(0xFFFFFFFFu, (c.chunk == 0 ? csn->Play : csn->Stream)->ChunkIndex);
        // Reads may go up to the refused chunk but not into it. When chunk 1 is refused, chunk 0
        // is still read as usual.
        for (auto [at, n] : StreamReads())
        {
            EXPECT_LE(at + n, s32(CutsceneChunkOffset(desc, c.chunk)));
        }
        xCutscene_Destroy(csn);
        csn = nullptr;
        TearDown();
        SetUp();
    }
}

TEST_F(CutsceneTest, DamagedChunksAreCheckedAgainstTheirSize)
{
    struct Case
    {
        const char* what;
        u32 at; // byte of chunk 0 changed
        u8 value;
        bool ends; // the cutscene ends; else it plays the records before the damage
        // Records left in the chunk after the check. For 121, the real record takes a 16-byte head
        // and 96 bytes of sound; after the 16-byte chunk head, the 2048-byte chunk has 1920 bytes
        // left, which read as 120 empty heads.
        u32 records;
    } cases[] = {
        {"chunk number", 15, 7, true, 0},
        {"record count past the chunk", 8, 0x10, false, 121}, // the zero padding reads as empty records
        {"record size past the chunk", 16 + 8, 0x7F, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        desc = TwoChunks();
        // The package is put together by hand here, because Build would write the stream from desc
        // again, without the changed byte. The table still describes the undamaged cutscene.
        std::vector<u8> stream = BuildCutsceneStream(desc);
        stream[CutsceneChunkOffset(desc, 0) + c.at] = c.value;
        PkgDesc s;
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {}));
        s.assets.push_back(Asset(kCsnID, T_DATA, stream));
        s.layers[0].assets.push_back(0);
        PutScene(s);
        Start();
        LoadScene();
        toc = BuildCutsceneToc({desc});
        xCutscene_InitBegin();
        xCutscene_InitTOC(toc.data(), u32(toc.size()));
        xCutscene_InitEnd();
        CapturePrinted([&] { ASSERT_TRUE(Load()); });
        EXPECT_EQ(c.ends ? 1u : 0u, csn->Failed);
        EXPECT_EQ(c.ends ? 0u : 1u, xCutscene_Update(csn, 1.0f / 30.0f));
        if (!c.ends)
        {
            // The check lowers the count in the loaded chunk to the records it accepted, so later
            // code that goes by NumData stops before the damage.
            EXPECT_EQ(c.records, csn->Play->NumData);
        }
        xCutscene_Destroy(csn);
        csn = nullptr;
        TearDown();
        SetUp();
    }
}

TEST_F(CutsceneTest, RegionTrackFallbackAndAudioFeed)
{
    desc = TwoChunks();
    desc.chunks[0].records.push_back(CsnSoundRecord(kSoundR, std::vector<u8>(64, 0x22)));
    desc.tracks[3].left = kSoundL;
    desc.tracks[3].right = kSoundR;
    Build();
    ASSERT_TRUE(Load());
    // The current region has no track: the first with a left id is used.
    EXPECT_EQ(1u, csn->useDefaultTrack);
    EXPECT_EQ(kSoundL, csn->SndAssetID[0]);
    EXPECT_EQ(kSoundR, csn->SndAssetID[1]);
    EXPECT_EQ(2u, csn->SndNumChannel);
    // Both halves have to be filled first, because the second request for a sound looks in chunk
    // 1.
    for (u32 i = 0; i < 200 && csn->Waiting; i++)
    {
        Tick();
    }
    u32 size = 0;
    u8* p = static_cast<u8*>(iCSSoundGetData(kSoundR, &size));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) & 31);
    EXPECT_EQ(0x22, p[0]);
    // Handing out chunk 0's data moves this channel's request on to chunk 1, so the same call
    // gives a different answer the next time.
    EXPECT_EQ(1u, csn->SndChannelReq[1]);
    // Channel 1 asks for chunk 1: it is in the stream buffer already.
    EXPECT_EQ(nullptr, iCSSoundGetData(kSoundR, &size)); // chunk 1 has no data for it
    EXPECT_EQ(0u, size);
    // Each channel counts its requests on its own: the two calls for the right sound have not used
    // up the left one's data.
    p = static_cast<u8*>(iCSSoundGetData(kSoundL, &size));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0x11, p[0]);
    EXPECT_EQ(nullptr, iCSSoundGetData(0x999, &size));
}

// A fresh cutscene's buffer halves hold no chunk: the sound feed, which can
// ask before the second half is first read, finds nothing in them.
TEST_F(CutsceneTest, FreshBufferHalvesHoldNoChunk)
{
    desc = TwoChunks();
    desc.tracks[3].left = kSoundL;
    Build();
    csn = xCutscene_Create(kCsnID, 0);
    ASSERT_NE(nullptr, csn);
    EXPECT_EQ(0xFFFFFFFFu, csn->Play->ChunkIndex);
    EXPECT_EQ(0xFFFFFFFFu, csn->Stream->ChunkIndex);
    // Called directly because Load is not run here, so the feed is ready while neither half has
    // been read.
    iCSSoundSetup(csn);
    // Starts at 1, so that the 0 checked below must have been written by the call.
    u32 size = 1;
    EXPECT_EQ(nullptr, iCSSoundGetData(kSoundL, &size));
    EXPECT_EQ(0u, size);
}

TEST_F(CutsceneTest, NoTrackMakesTheFirstSoundRecordMono)
{
    desc = TwoChunks();
    Build();
    // No region names a track, so the sound id has to come from the chunk's own record. That is
    // why the cutscene is loaded here and not just created.
    ASSERT_TRUE(Load());
    EXPECT_EQ(0u, csn->useDefaultTrack);
    EXPECT_EQ(2u, csn->SndNumChannel); // ids of 0 still count
    EXPECT_EQ(kSoundL, csn->SndAssetID[0]);
    EXPECT_EQ(0u, csn->SndAssetID[1]);
}

TEST_F(CutsceneTest, VisibilityBitsAndRecordsPastTheBlock)
{
    desc = TwoChunks();
    // Each record is a word with the model low and the atomic high, a word with the first frame
    // low and the last high, then one bit a frame. Frames 0 to 40 need 41 bits, so two words: 0xFF
    // in the second covers frames 32 to 39 and leaves 40 clear. The second record claims 501 bits,
    // 16 words, and the block has one.
    desc.visCount = 2;
    // Model 0 atomic 1, frames 0..40: visible except at frame 0; last bit
    // (frame 40) clear. Model 1 atomic 0: claims frames past the block.
    desc.visibility = {0x00010000, 40u << 16, 0xFFFFFFFE, 0x000000FF, 0x00000001, 500u << 16, 0};
    Build();
    csn = xCutscene_Create(kCsnID, 0);
    ASSERT_NE(nullptr, csn);
    struct Case
    {
        u32 model;
        f32 t;
        u32 want;
    } cases[] = {
        {0, 0.0f, 0xFFFFFFFDu}, // bit 0 clear: hidden at time 0
        {0, 1.0f / 30.0f, 0xFFFFFFFFu},
        {0, 10.0f, 0xFFFFFFFDu}, // beyond the range: the last bit (frame 40)
        {1, 0.0f, 0xFFFFFFFFu},  // a record past the block is not read
    };
    for (const Case& c : cases)
    {
        // The result has one bit per atomic, set where it is visible, so hiding atomic 1 clears
        // bit 1 and gives 0xFFFFFFFD.
        EXPECT_EQ(c.want, xCutsceneVisibleMask(csn, c.model, c.t)) << c.model << " " << c.t;
    }
}

TEST_F(CutsceneTest, CookedCutscenePlaysThroughWithItsModelAndCamera)
{
    // The level cooker's cutscene as DE01 holds it.
    CookedCutscene cooked;
    std::string error;
    const f32 size[3] = {0.6f, 0.6f, 0.6f};
    const f32 pos[3] = {0, 1, -2};
    const u8 color[3] = {255, 0, 255};
    const f32 cam[3] = {0, 1, -6};
    ASSERT_TRUE(CookCutsceneSource("DE01 CUTSCENE", 2.0f, size, pos, color, cam, 60.0f, cooked, error)) << error;
    desc = cooked.desc;
    // The stream's id is the one the tests name.
    desc.assetID = kCsnID;
    Build();
    ASSERT_TRUE(Load());
    // The model came from the stream and is released with the cutscene.
    ASSERT_NE(nullptr, csn->Data[0].DataPtr);
    EXPECT_EQ(u32(XCSN_DATA_LOADED) | XCSN_DATA_MODEL, csn->Data[0].DataType);
    EXPECT_EQ(2u, csn->Info->NumTime);
    u32 frames = 0;
    bool sawCamera = false;
    while (frames < 200)
    {
        Tick();
        if (!xCutscene_Update(csn, 1.0f / 30.0f))
        {
            break;
        }
        frames++;
        xCamCutscene* c = xCamCutscene::instance();
        // The camera object is shared, so it is given the cutscene just for this update and let go
        // of it again below, before the cutscene can be destroyed.
        c->csn = csn;
        xScene scene{};
        c->update(scene, 1.0f / 30.0f);
        c->csn = nullptr;
        // The keys give the scene camera's view: at (0, 1, -6) along +z,
        // 60 degrees across.
        ExpectNearCamera(c->mat, c->fov);
        sawCamera = true;
    }
    EXPECT_TRUE(sawCamera);
    // Two seconds at 30 frames, the first frame held at 0 and one more
    // frame at the end.
    EXPECT_EQ(62u, frames);
    EXPECT_EQ(1u, csn->PlayIndex);
    EXPECT_FLOAT_EQ(2.0f, csn->Time);
}

namespace
{
// The cutscene's voices over the sound manager: a sound table whose
// cutscene headers name the track's sounds (those in `withHeaders`).
struct CutsceneVoiceTest : CutsceneTest
{
    // Has to run before Load, which is where the voices are opened. It also calls Build, so desc
    // must be complete by then.
    void StartSound(const std::vector<u32>& withHeaders)
    {
        std::vector<CutsceneAudioHeader> headers;
        for (u32 id : withHeaders)
        {
            CutsceneAudioHeader h;
            h.id = id;
            h.numSamples = 14 * 12;
            h.rate = 16000;
            h.info = AdpcmDefaultInfo();
            headers.push_back(h);
        }
        SoundBankWriter w;
        SoundBankWriter::Sample s;
        s.channels.push_back(MakeTone(500, 320));
        w.Add(s);
        // The 64 bytes in front put the table at offset 64, the same offset that is passed to
        // iSndAddSoundInfoFile below.
        std::vector<u8> file(64, 0);
        const std::vector<u8> table = WriteSoundInfoTable(0x5A, {w.Finish()}, {{0x10, false, false, 0, 0}}, headers);
        file.insert(file.end(), table.begin(), table.end());
        Put("CSNSND.PKG", file);
        Build();
        xSndMgrInit();
        xSndMgrSceneInit();
        ASSERT_TRUE(iSndAddSoundInfoFile("CSNSND.PKG", 64));
    }
    void TearDown() override
    {
        if (xSndMgr_IsInited())
        {
            xSndMgrSceneExit();
        }
        PlatformTest_SndReset();
        CutsceneTest::TearDown();
    }
    static PlatformTest_SndChannel ChannelOf(xSndHandle h)
    {
        PlatformTest_SndChannel c = {};
        const xSndVoiceInfo* v = xSndMgrGetVoice(h);
        if (v)
        {
            // A voice plays on the channel with its own index in gSnd.voice. For a handle with no
            // voice the result stays all zero, and its pan of 0 looks like full left, so the
            // stereo test checks the voice and the stream pointer as well.
            PlatformTest_SndInspectChannel(s32(v - gSnd.voice), &c);
        }
        return c;
    }
};

// Gives both chunks a record for each side, so neither channel runs dry at the change of chunk.
CsnDesc StereoChunks()
{
    CsnDesc d = TwoChunks();
    for (CsnChunkDesc& c : d.chunks)
    {
        c.records.push_back(CsnSoundRecord(kSoundR, std::vector<u8>(96, 0x22)));
    }
    return d;
}
} // namespace

TEST_F(CutsceneVoiceTest, AStereoTrackPlaysTwoPannedStreamsAndDestroyStopsBoth)
{
    desc = StereoChunks();
    desc.tracks[3].left = kSoundL;
    desc.tracks[3].right = kSoundR;
    StartSound({kSoundL, kSoundR});
    ASSERT_TRUE(Load());
    xSndHandle left = csn->SndHandle[0];
    xSndHandle right = csn->SndHandle[1];
    ASSERT_NE(k_XCUTSCENE_NO_SOUND, left);
    ASSERT_NE(k_XCUTSCENE_NO_SOUND, right);
    const xSndVoiceInfo* lv = xSndMgrGetVoice(left);
    ASSERT_NE(nullptr, lv);
    EXPECT_EQ(xSndCat_CUTSCENE, lv->category);
    EXPECT_EQ(u32(xSnd_EXTERNAL | xSnd_PANLEFT), lv->flags & u32(xSnd_EXTERNAL | xSnd_PANLEFT | xSnd_PANRIGHT));
    EXPECT_NE(0u, xSndMgrGetVoice(right)->flags & xSnd_PANRIGHT);
    EXPECT_EQ(0, ChannelOf(left).pan);
    EXPECT_EQ(255, ChannelOf(right).pan);
    EXPECT_NE(nullptr, ChannelOf(left).stream);
    // Load opens the voices but no sound data has been taken yet. The first update starts them.
    EXPECT_EQ(0u, csn->SndChannelReq[0]);

    EXPECT_EQ(1u, xCutscene_Update(csn, 1.0f / 30.0f));
    EXPECT_EQ(1u, csn->SndStarted);
    xCutscene_Destroy(csn);
    EXPECT_FALSE(xSndMgrIsPlaying(left));
    EXPECT_FALSE(xSndMgrIsPlaying(right));
    // Goes through the whole voice table, not just the two handles, to show that no voice is left
    // in use.
    for (const xSndVoiceInfo& v : gSnd.voice)
    {
        EXPECT_EQ(0u, v.flags);
    }
}

TEST_F(CutsceneVoiceTest, AMonoTrackPlaysOneStreamStoppedEvenBeforeItsFirstFrame)
{
    desc = TwoChunks();
    desc.tracks[3].left = kSoundL;
    StartSound({kSoundL});
    ASSERT_TRUE(Load());
    EXPECT_NE(k_XCUTSCENE_NO_SOUND, csn->SndHandle[0]);
    EXPECT_EQ(k_XCUTSCENE_NO_SOUND, csn->SndHandle[1]);
    EXPECT_EQ(128, ChannelOf(csn->SndHandle[0]).pan) << "not panned";
    // Destroyed before its first frame: the voice stops all the same.
    xSndHandle h = csn->SndHandle[0];
    xCutscene_Destroy(csn);
    EXPECT_FALSE(xSndMgrIsPlaying(h));
}

TEST_F(CutsceneVoiceTest, AStereoPairWithoutADPCMHeadersStartsNoVoiceAndThePicturesPlay)
{
    desc = StereoChunks();
    desc.tracks[3].left = kSoundL;
    desc.tracks[3].right = kSoundR;
    // The sound table is there but has no cutscene header for either id, so no voice can be
    // opened. Load still succeeds and the first update starts the pictures without sound.
    StartSound({});
    ASSERT_TRUE(Load());
    EXPECT_EQ(k_XCUTSCENE_NO_SOUND, csn->SndHandle[0]);
    EXPECT_EQ(k_XCUTSCENE_NO_SOUND, csn->SndHandle[1]);
    EXPECT_EQ(1u, xCutscene_Update(csn, 1.0f / 30.0f));
    EXPECT_EQ(1u, csn->started);
    xCutscene_Destroy(csn);
    for (const xSndVoiceInfo& v : gSnd.voice)
    {
        EXPECT_EQ(0u, v.flags);
    }
}
