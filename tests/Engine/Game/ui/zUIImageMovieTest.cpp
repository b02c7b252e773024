// Image elements showing a movie: binding a movie id plays it looping on the
// image's texture handle, the same id again leaves it playing, a movie that
// cannot open is not remembered, hiding the image stops its movie, and the
// scene's picture named by an id stops its movie (the native capture asks
// the pause screen's picture to).

#include "FmvFixture.h"
#include "xEvent.h"
#include "xString.h"
#include "xTextureManager.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zUIImage.h"

#include <cstring>
#include <deque>
#include <vector>

using namespace fmvtest;
using namespace pkrtest;

namespace
{
constexpr u32 kMovie1 = 0x4D4F5601;
constexpr u32 kMovie2 = 0x4D4F5602;
constexpr u32 kBroken = 0x4D4F5603; // not a movie the kit can open

struct UIImageMovieTest : FmvTest
{
    std::deque<std::vector<u8>> assets;
    std::deque<zUIImage> images;

    void SetUp() override
    {
        FmvTest::SetUp();
        *xTextureManager::Get() = xTextureManager();
        pkgtool::PkgDesc s;
        s.cltver = 1;
        s.assets.push_back(Asset(0x100, T_ANIM, Pattern(64)));
        s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
        s.assets.push_back(Asset(kMovie1, T_BINK, MakeColourBarsMovie(32, 32, 4)));
        s.assets.push_back(Asset(kMovie2, T_BINK, MakeColourBarsMovie(32, 32, 4)));
        s.assets.push_back(Asset(kBroken, T_BINK, Pattern(256, 9)));
        s.layers.push_back(Layer(PKR_LTYPE_TEXTURE_STRM, {1, 2, 3}));
        PutScene(s);
        Start();
        LoadScene();
        iFMVScenePostInit();
    }

    void TearDown() override
    {
        for (zUIImage& ui : images)
        {
            ui.texture.dereference(true);
        }
        images.clear();
        xTextureManager::Get()->FreeMemory();
        *xTextureManager::Get() = xTextureManager();
        FmvTest::TearDown();
    }

    zUIImage& Image()
    {
        zUIImageAsset a = {};
        a.ui.head.base.id = 0x120 + u32(images.size());
        a.ui.head.base.baseType = eBaseTypeUIImage;
        a.ui.head.base.baseFlags = k_XBASE_ENABLED;
        a.ui.head.type = xStrHash(zUIImageAsset::type_name());
        a.ui.head.version = zUIImageAsset::VERSION;
        a.ui.width = 100.0f;
        a.ui.height = 50.0f;
        a.ui.flags = k_ZUI_FLAG_VISIBLE;
        a.color1 = a.color2 = a.color3 = a.color4 = {255, 255, 255, 255};
        std::vector<u8>& b = assets.emplace_back(sizeof(a));
        std::memcpy(b.data(), &a, sizeof(a));
        zUIImage& ui = images.emplace_back();
        zUIImage_Init(&ui, reinterpret_cast<zUIImageAsset*>(b.data()));
        return ui;
    }
};
} // namespace

TEST_F(UIImageMovieTest, AMovieIdPlaysLoopingOnTheImageAndTheSameIdAgainLeavesItPlaying)
{
    ASSERT_EQ(3, movie_asset_count);
    zUIImage& ui = Image();
    ui.SetTexture(kMovie1, false);
    EXPECT_EQ(kMovie1, ui.currentID);
    ASSERT_TRUE(ui.texture.IsMoviePlaying());
    ASSERT_NE(nullptr, ui.texture.m_pMovie->pMovie);
    EXPECT_EQ(kMovie1, ui.texture.m_pMovie->pMovie->aid);
    EXPECT_EQ(1, ui.texture.m_pMovie->m_looping);
    const MOVIE* open = ui.texture.m_pMovie->pMovie;
    ASSERT_NE(nullptr, open->hBink);
    RwTexture* t = ui.texture.GetTexture();
    ASSERT_NE(nullptr, t);

    // The same id again: the movie goes on, not reopened.
    const xInternalMovieNode* node = ui.texture.m_pMovie;
    ui.SetTexture(kMovie1, false);
    EXPECT_EQ(kMovie1, ui.currentID);
    EXPECT_EQ(node, ui.texture.m_pMovie);
    EXPECT_EQ(open, ui.texture.m_pMovie->pMovie);
    EXPECT_NE(nullptr, open->hBink);
    EXPECT_EQ(t, ui.texture.GetTexture());

    // Another movie takes the handle's place: the first one closes.
    ui.SetTexture(kMovie2, false);
    EXPECT_EQ(kMovie2, ui.currentID);
    ASSERT_TRUE(ui.texture.IsMoviePlaying());
    EXPECT_EQ(kMovie2, ui.texture.m_pMovie->pMovie->aid);
    EXPECT_EQ(nullptr, open->hBink);
}

TEST_F(UIImageMovieTest, AMovieThatCannotOpenIsNotRemembered)
{
    zUIImage& ui = Image();
    ui.SetTexture(kBroken, false);
    EXPECT_EQ(0u, ui.currentID);
    EXPECT_FALSE(ui.texture.IsMoviePlaying());
    EXPECT_EQ(nullptr, ui.texture.GetTexture());
    // Its node was let go of: every node is free for other movies.
    for (const xInternalMovieNode& n : xTextureManager::Get()->m_movie_nodes)
    {
        EXPECT_EQ(0, n.used);
    }
    // A good movie still plays after it, and the broken one asked again
    // tries again rather than counting as bound.
    ui.SetTexture(kMovie1, false);
    EXPECT_EQ(kMovie1, ui.currentID);
    EXPECT_TRUE(ui.texture.IsMoviePlaying());
    ui.SetTexture(kBroken, false);
    EXPECT_EQ(0u, ui.currentID);
    EXPECT_FALSE(ui.texture.IsMoviePlaying());
    // The play-movie event behaves the same.
    const f32 p[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    ui.HandleEvent(nullptr, eEventPlayMovie, p, nullptr, kBroken);
    EXPECT_EQ(0u, ui.currentID);
    EXPECT_FALSE(ui.texture.IsMoviePlaying());
}

TEST_F(UIImageMovieTest, HidingTheImageStopsItsMovieAndUnbindsIt)
{
    zUIImage& ui = Image();
    ui.SetTexture(kMovie1, false);
    ASSERT_TRUE(ui.texture.IsMoviePlaying());
    const MOVIE* open = ui.texture.m_pMovie->pMovie;
    ui.Invisible();
    EXPECT_FALSE(ui.visible);
    EXPECT_EQ(0u, ui.currentID);
    EXPECT_FALSE(ui.texture.IsMoviePlaying());
    EXPECT_EQ(nullptr, ui.texture.GetTexture());
    EXPECT_EQ(nullptr, open->hBink);
    for (const xInternalMovieNode& n : xTextureManager::Get()->m_movie_nodes)
    {
        EXPECT_EQ(0, n.used);
    }
    // Bound again, the movie starts again.
    ui.SetTexture(kMovie1, false);
    EXPECT_EQ(kMovie1, ui.currentID);
    EXPECT_TRUE(ui.texture.IsMoviePlaying());
    EXPECT_NE(nullptr, ui.texture.m_pMovie->pMovie->hBink);
}

TEST_F(UIImageMovieTest, StoppingThePictureOfAnIdStopsOnlyAnImageOfThatId)
{
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    zUIImage& picture = Image();
    zUIImage& other = Image();
    picture.SetTexture(kMovie1, false);
    other.SetTexture(kMovie2, false);
    const u32 pictureID = xStrHash("UI GPAUSE PIC IMAGE");
    xBase notAnImage = {};
    notAnImage.id = 0x5A5A;
    notAnImage.baseType = eBaseTypeTimer;
    zSceneObjHashtableAdd(pictureID, &picture);
    zSceneObjHashtableAdd(other.id, &other);
    zSceneObjHashtableAdd(notAnImage.id, &notAnImage);

    // An id the scene does not know and an object that is no image: both
    // movies go on.
    for (u32 id : {0x1234u, notAnImage.id})
    {
        zUIImageStopMovie(id);
        EXPECT_TRUE(picture.texture.IsMoviePlaying()) << id;
        EXPECT_TRUE(other.texture.IsMoviePlaying()) << id;
    }
    EXPECT_EQ(eBaseTypeTimer, notAnImage.baseType);

    zUIImageStopMovie(pictureID);
    EXPECT_FALSE(picture.texture.IsMoviePlaying());
    EXPECT_EQ(0u, picture.currentID);
    EXPECT_TRUE(other.texture.IsMoviePlaying());
    EXPECT_EQ(kMovie2, other.currentID);
    zSceneObjHashtableExit();
}
