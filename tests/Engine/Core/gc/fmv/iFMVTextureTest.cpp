// Movie textures: the per-scene records, the texture size rule, what the
// texture shows frame by frame with and without loop, the end frame,
// reopening at the recorded frame after a disc error, and the parking of
// animation assets while a texture movie is open.

#include "FmvFixture.h"

#include "PlatformTest_vi.h"
#include "RwRaster.h"
#include "RwTexture.h"
#include "xFMV.h"

using namespace fmvtest;
using namespace pkrtest;
using pkgtool::PkgDesc;

namespace
{
constexpr u32 kMovieID = 0x4D4F5649;
// Neither side is a power of two, so the 512 x 256 texture is larger than the picture both ways
// and has a border that can be checked.
constexpr u32 kW = 320;
constexpr u32 kH = 240;
constexpr u32 kFrames = 6;

// Builds a scene of one layer with three animation assets and one movie. animBytes sets how much
// animation memory there is to lend: 64 bytes where that does not matter, 200 KB where parking is
// tested.
PkgDesc MovieScene(u32 animBytes)
{
    PkgDesc s;
    s.cltver = 1;
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {}));
    for (u32 i = 0; i < 3; i++)
    {
        // The seed differs per asset, so animations put back in each other's places would not
        // compare equal.
        s.assets.push_back(Asset(0x100 + i, T_ANIM, Pattern(animBytes, u8(i + 1))));
        // The layer names its assets by index in s.assets, so the asset has to be added first.
        s.layers[0].assets.push_back(s.assets.size() - 1);
    }
    s.assets.push_back(Asset(kMovieID, T_BINK, MakeColourBarsMovie(kW, kH, kFrames)));
    s.layers[0].assets.push_back(s.assets.size() - 1);
    return s;
}

// The frame number the texture shows, read from the movie's number band.
u32 ShownFrame(RwTexture* t)
{
    // The number is drawn as eight squares near the bottom, highest bit first, and a red value
    // above 160 counts as 1. Samples are taken at the square centres: x = 20, 60, up to 300, at y
    // = 225. Frame 5 is 00000101, bright at x = 220 and x = 300. A black texture reads as 0.
    RwRaster* r = RwTextureGetRaster(t);
    u32 n = 0;
    for (u32 sq = 0; sq < 8; sq++)
    {
        RwRGBA c;
        EXPECT_TRUE(rwRasterReadPixel(r, s32(sq * (kW / 8) + kW / 16), s32(kH - kH / 16), c));
        n = (n << 1) | (c.red > 160 ? 1u : 0u);
    }
    return n;
}

// What the texture shows over `calls` calls, repeats dropped.
std::vector<u32> Play(MOVIE* m, u16 loop, u32 start, u32 end, u32 calls)
{
    std::vector<u32> seen;
    for (u32 i = 0; i < calls; i++)
    {
        RwTexture* t = xFMVGetTexture(m, loop, 0, start, end, 0);
        if (!t)
        {
            ADD_FAILURE() << "no texture at call " << i;
            break;
        }
        u32 f = ShownFrame(t);
        // 0 means no frame has been drawn yet and is left out. The same frame can stay up for
        // several calls, so a number is kept only when it changes.
        if (f && (seen.empty() || seen.back() != f))
        {
            seen.push_back(f);
        }
    }
    return seen;
}

// An absolute time n video fields from now, as the interrupt injection takes it.
OSTime Fields(int n)
{
    return PlatformTest_OSNow() + PlatformTest_VIFieldTicks() * n;
}

using MovieTextureTest = FmvTest;
} // namespace

TEST(MovieTextureSizeTest, NextPow2)
{
    // Values below 1 give 1, an exact power stays as it is (512), and one more goes up to the next
    // (513 to 1024).
    const s32 cases[][2] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {240, 256}, {320, 512}, {512, 512}, {513, 1024}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], NextPow2(c[0])) << c[0];
    }
}

TEST_F(MovieTextureTest, SceneWithoutMoviesHasNoRecords)
{
    PkgDesc s;
    s.cltver = 1;
    s.assets.push_back(Asset(0x100, T_ANIM, Pattern(64)));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    PutScene(s);
    Start();
    LoadScene();
    iFMVScenePostInit();
    EXPECT_EQ(0, movie_asset_count);
    // Filled by hand because the scene has no movie to look up. With no record for this id the
    // open fails and returns null.
    PKRAssetTOCInfo info{};
    info.aid = kMovieID;
    BeginCapture();
    EXPECT_EQ(nullptr, iFMVOpen(info));
    EXPECT_NE(std::string::npos, EndCapture().find("failed to open movie\n"));
    BeginCapture();
    EXPECT_EQ(nullptr, xFMVGetTexture(nullptr, 0, 0, 0, 0, 0));
    EXPECT_NE(std::string::npos, EndCapture().find("NULL MOVIE ERROR ENCOUNTERED\n"));
    iFMVSceneExit();
}

TEST_F(MovieTextureTest, TextureIsThePowerOfTwoAboveTheMovieAndShowsItsFrames)
{
    PutScene(MovieScene(64));
    Start();
    LoadScene();
    iFMVScenePostInit();
    ASSERT_EQ(1, movie_asset_count);
    EXPECT_EQ(kMovieID, movie_array[0].aid);
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kMovieID, &info));
    MOVIE* m = iFMVOpen(info);
    ASSERT_NE(nullptr, m);
    // The sector counts in steps of 32 bytes here: sector 100 with plus_offset 8 would be byte
    // 3208.
    EXPECT_EQ(info.sector * 32 + info.plus_offset, m->uMovieOffsetBytes);
    // Taken before the first frame and read after it, so the frame has to be decoded into the
    // raster that the open created.
    RwRaster* r = RwTextureGetRaster(m->pBinkTexture);
    EXPECT_EQ(512, RwRasterGetWidth(r));
    EXPECT_EQ(256, RwRasterGetHeight(r));

    ASSERT_NE(nullptr, xFMVGetTexture(m, 0, 0, 0, 0, 0));
    // The frame fills the top-left 320 x 240 texels; the rest stays black.
    for (u32 y : {0u, 100u, 239u})
    {
        // Column 319 and row 239 are the last of the picture, so a copy that is one texel short
        // shows up.
        for (u32 x : {0u, 45u, 200u, 319u})
        {
            RwRGBA c;
            ASSERT_TRUE(rwRasterReadPixel(r, s32(x), s32(y), c));
            u8 want[4];
            ColourBarsPixel(kW, kH, 1, x, y, want);
            EXPECT_EQ(want[0], c.red) << x << "," << y;
            EXPECT_EQ(want[1], c.green) << x << "," << y;
            EXPECT_EQ(want[2], c.blue) << x << "," << y;
        }
    }
    // The first column right of the picture, the far corner of the texture, and the first row
    // below the picture.
    for (auto xy : {std::pair{320, 0}, std::pair{511, 255}, std::pair{10, 240}})
    {
        RwRGBA c;
        ASSERT_TRUE(rwRasterReadPixel(r, xy.first, xy.second, c));
        EXPECT_EQ(0, c.red + c.green + c.blue) << xy.first << "," << xy.second;
    }

    // Closing also sets the caller's pointer to null, which is why the record is reached through
    // movie_array from here on.
    iFMVClose(m);
    EXPECT_EQ(nullptr, m);
    EXPECT_EQ(nullptr, movie_array[0].hBink);
    EXPECT_EQ(nullptr, movie_array[0].pBinkTexture);
    EXPECT_EQ(nullptr, xFMVGetTexture(&movie_array[0], 0, 0, 0, 0, 0));
    iFMVSceneExit();
    EXPECT_EQ(0, movie_asset_count);
    EXPECT_EQ(nullptr, movie_array);
}

TEST_F(MovieTextureTest, LoopAndEndFrames)
{
    PutScene(MovieScene(64));
    Start();
    LoadScene();
    iFMVScenePostInit();
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kMovieID, &info));

    struct Case
    {
        const char* what;
        u16 loop;
        u32 start, end;
        std::vector<u32> shown;
    };
    // The start value is the number of frames passed over, so start 2 shows frame 3 first, while
    // the end value is itself still shown. Looping over 2 to 4 therefore alternates 3 and 4, and
    // with both at 0 the movie runs 1 to 6 and goes on with 1.
    const Case cases[] = {
        {"no loop stays on the last frame", 0, 0, 0, {1, 2, 3, 4, 5, 6}},
        {"no loop stays on the end frame", 0, 0, 3, {1, 2, 3}},
        {"no loop from a start frame", 0, 2, 0, {3, 4, 5, 6}},
        {"loop back to the start frame", 1, 2, 4, {3, 4, 3, 4, 3, 4}},
        {"loop from 0 goes on past the last frame", 1, 0, 0, {1, 2, 3, 4, 5, 6, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MOVIE* m = iFMVOpen(info);
        ASSERT_NE(nullptr, m);
        std::vector<u32> seen;
        // A looping movie leaves once it has shown two frames more than expected. One that stops
        // never gets that far and uses the full 40 rounds of 10 calls.
        for (u32 round = 0; round < 40 && seen.size() < c.shown.size() + 2; round++)
        {
            for (u32 f : Play(m, c.loop, c.start, c.end, 10))
            {
                // Play starts with an empty list each time, so its first frame may repeat the last
                // one of the round before.
                if (seen.empty() || seen.back() != f)
                {
                    seen.push_back(f);
                }
            }
        }
        // Drops the surplus frames of a looping movie. A movie that ran past its end frame would
        // be trimmed here too; the 200 further calls below are what catch that.
        seen.resize(std::min(seen.size(), c.shown.size()));
        EXPECT_EQ(c.shown, seen);
        if (!c.loop)
        {
            // Many more calls: still on the end frame.
            std::vector<u32> later = Play(m, c.loop, c.start, c.end, 200);
            EXPECT_EQ(std::vector<u32>{c.shown.back()}, later);
        }
        iFMVClose(m);
    }
}

TEST_F(MovieTextureTest, DiscErrorReopensTheMovieAtTheRecordedFrame)
{
    PutScene(MovieScene(64));
    Start();
    LoadScene();
    iFMVScenePostInit();
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kMovieID, &info));
    MOVIE* m = iFMVOpen(info);
    ASSERT_NE(nullptr, m);
    std::vector<u32> seen;
    // One call per step, so the movie is stopped right when frame 4 appears. Four entries ending
    // in 4 also mean that no frame was skipped.
    while (seen.size() < 4)
    {
        for (u32 f : Play(m, 0, 0, 0, 1))
        {
            if (seen.empty() || seen.back() != f)
            {
                seen.push_back(f);
            }
        }
    }
    ASSERT_EQ(4u, seen.back());
    const HBINK before = m->hBink;
    ASSERT_EQ(4, before->LastFrameNum);

    // The disc check holds the game while the drive is wrong and suspends
    // and resumes the movies around its screen.
    PlatformTest_DVDSetDriveState(6);
    // Has to be scheduled before the check, which does not return while the drive state is wrong.
    // Ten fields later the handler sets the state back to 0 and lets TRCCheck finish.
    PlatformTest_OSInjectInterrupt(
        Fields(10), [](void*) { PlatformTest_DVDSetDriveState(0); }, nullptr);
    BeginCapture();
    EXPECT_TRUE(iTRCDisk::TRCCheck("test", 1));
    EndCapture();

    EXPECT_EQ(0u, m->movie_is_suspended);
    EXPECT_EQ(4u, m->disk_open_frame);
    ASSERT_NE(nullptr, m->hBink);
    // The reopened handle stands at the recorded frame and not at frame 1.
    EXPECT_EQ(4, m->hBink->LastFrameNum);
    EXPECT_EQ(4u, m->hBink->FrameNum);
    // One open handle means that the one from before the disc error was closed when the movie was
    // suspended.
    EXPECT_EQ(1u, PlatformTest_MovieGetStats().openHandles);
    // Playing on from there.
    std::vector<u32> after;
    for (u32 i = 0; i < 40 && (after.empty() || after.back() != 6); i++)
    {
        for (u32 f : Play(m, 0, 0, 0, 5))
        {
            if (after.empty() || after.back() != f)
            {
                after.push_back(f);
            }
        }
    }
    // Frame 4 comes first because the recorded frame is shown again after reopening; nothing is
    // lost or played from the start.
    EXPECT_EQ((std::vector<u32>{4, 5, 6}), after);
    iFMVClose(m);
}

TEST_F(MovieTextureTest, OpeningDuringGameplayLendsTheAnimationMemory)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    PutScene(MovieScene(200 * 1024));
    Start();
    LoadScene();
    iFMVScenePostInit();
    std::vector<std::vector<u8>> anims;
    std::vector<u8*> where;
    // Notes the address and the bytes of each animation before the movie opens, since its memory
    // is lent out while the movie is open. After the close the same bytes must be back at the same
    // addresses.
    for (s32 i = 0; i < 3; i++)
    {
        PKRAssetTOCInfo a;
        ASSERT_EQ(1, xSTGetAssetInfoByType(T_ANIM, i, &a));
        where.push_back(static_cast<u8*>(a.mempos));
        anims.emplace_back(where.back(), where.back() + a.size);
    }
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kMovieID, &info));

    // The capture spans open, play and close, so the crc text is found whichever of these steps
    // prints it, and an assertion in any of them fails the test.
    BeginCapture();
    MOVIE* m = iFMVOpen(info);
    ASSERT_NE(nullptr, m);
    EXPECT_TRUE(sARAMtmp);
    EXPECT_TRUE(iARAMTmpInARAMTemp(T_ANIM, m->hBink));
    ASSERT_NE(nullptr, xFMVGetTexture(m, 0, 0, 0, 0, 0));
    EXPECT_EQ(1u, ShownFrame(m->pBinkTexture));
    iFMVClose(m);
    const std::string out = EndCapture();
    EXPECT_FALSE(sARAMtmp);
    for (s32 i = 0; i < 3; i++)
    {
        EXPECT_TRUE(anims[i] == std::vector<u8>(where[i], where[i] + anims[i].size())) << i;
    }
    EXPECT_NE(std::string::npos, out.find("ARAM crc check")) << out;
    EXPECT_EQ(std::string::npos, out.find("ASSERTION")) << out;

    // Outside gameplay nothing is parked; the kit's memory comes from the
    // 3-D kit's allocator.
    gGameMode = eGameMode_Title;
    m = iFMVOpen(info);
    ASSERT_NE(nullptr, m);
    EXPECT_FALSE(sARAMtmp);
    EXPECT_FALSE(iARAMTmpInARAMTemp(T_ANIM, m->hBink));
    iFMVClose(m);
}

TEST_F(MovieTextureTest, AMovieThatCannotBeReadClosesTheRecord)
{
    PutScene(MovieScene(64));
    Start();
    LoadScene();
    iFMVScenePostInit();
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kMovieID, &info));
    // Makes the next open fail. iFMVOpen must then undo its own work: no handle in the record, no
    // animations left parked and no open handle in the movie library.
    PlatformTest_MovieFailOpens(1);
    BeginCapture();
    EXPECT_EQ(nullptr, iFMVOpen(info));
    const std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("disk cover opened, bailing out\n"));
    EXPECT_EQ(nullptr, movie_array[0].hBink);
    EXPECT_FALSE(sARAMtmp);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
}

TEST_F(MovieTextureTest, KillClosesEveryMovieAndBringsTheAnimationsBack)
{
    PutScene(MovieScene(200 * 1024));
    Start();
    LoadScene();
    iFMVScenePostInit();
    PKRAssetTOCInfo anim;
    ASSERT_EQ(1, xSTGetAssetInfoByType(T_ANIM, 0, &anim));
    // A copy of the animation's bytes, taken while they are still in place, to compare with after
    // the kill.
    const std::vector<u8> before(static_cast<u8*>(anim.mempos), static_cast<u8*>(anim.mempos) + anim.size);
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kMovieID, &info));
    MOVIE* m = iFMVOpen(info);
    ASSERT_NE(nullptr, m);
    ASSERT_TRUE(sARAMtmp);
    ASSERT_NE(nullptr, xFMVGetTexture(m, 0, 0, 0, 0, 0));
    // Opening a movie is what registers this callback with the disc check; iFMVKill clears it
    // again.
    EXPECT_EQ(iFMVResetCallback, iTRCDisk::mMovieResetCallBack);

    // The reset callback runs the disc check and installs itself again.
    BeginCapture();
    iFMVResetCallback();
    std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("iFMV: In iFMVResetCallBack\n"));
    EXPECT_NE(std::string::npos, out.find("iFMV: Resetting iFMVResetCallBack\n"));

    BeginCapture();
    // Closes through the records, not through m, so it needs no pointer from the caller. The
    // animations must be back before it returns.
    iFMVKill();
    out = EndCapture();
    EXPECT_EQ(nullptr, movie_array[0].hBink);
    EXPECT_EQ(nullptr, hBinkCurrMovie);
    EXPECT_EQ(nullptr, iTRCDisk::mMovieResetCallBack);
    EXPECT_FALSE(sARAMtmp);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
    EXPECT_TRUE(before == std::vector<u8>(static_cast<u8*>(anim.mempos), static_cast<u8*>(anim.mempos) + anim.size));
    EXPECT_EQ(nullptr, xFMVGetTexture(&movie_array[0], 0, 0, 0, 0, 0));
    // The texture is still the texture manager's to close.
    MOVIE* record = &movie_array[0];
    // The kill left the texture pointer in the record, so a normal close is still needed to clear
    // it. A separate pointer is passed because iFMVClose sets its argument to null.
    iFMVClose(record);
    EXPECT_EQ(nullptr, movie_array[0].pBinkTexture);
}
