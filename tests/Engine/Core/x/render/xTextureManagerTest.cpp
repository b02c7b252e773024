// Texture manager: streamed textures read from a scene package on request
// (shared nodes, the previous image shown meanwhile, the budget and its
// eviction order, memory dropped during a read, refusals and failures) and
// movie textures played from the same package.

#include "FmvFixture.h"

#include "PlatformTest_gfx.h"
#include "RwStreamWrite.h"
#include "RwTexture.h"
#include "xTextureManager.h"
#include "zAssetReaders.h"

#include <algorithm>
#include <string>

using namespace fmvtest;
using namespace pkrtest;
using pkgtool::PkgDesc;

namespace
{
constexpr u32 T_RWTX = xFourCC("RWTX");

constexpr u32 kResident = 0x52455300;
// Streamed 128 x 128 textures t1 .. t5 (a little over 64 KiB each), a small
// one placed so that it starts in the middle of a disc sector, and one too
// big for the budget.
constexpr u32 kTex[] = {0x54580001, 0x54580002, 0x54580003, 0x54580004, 0x54580005};
constexpr u32 kOdd = 0x54580010;
constexpr u32 kHuge = 0x54580020;
constexpr u32 kMovie1 = 0x4D4F5601;
constexpr u32 kMovie2 = 0x4D4F5602;

PKRAssetType* Registry()
{
    static PKRAssetType types[] = {
        {T_ANIM, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_BINK, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {T_RWTX, 0, 0, RWTX_Read, nullptr, nullptr, nullptr, nullptr, TextureRW3_Unload, nullptr},
        {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return types;
}

std::vector<u8> Texture(const std::string& name, RwUInt16 size, RwUInt8 shade)
{
    RwTexDictBuilder b;
    b.Add(RwTexDictBuilder::Solid(name, size, size, RwRGBA{shade, 0, 0, 255}));
    return b.Build();
}

PkgDesc Scene()
{
    PkgDesc s;
    s.cltver = 1;
    s.assets.push_back(Asset(kResident, T_RWTX, Texture("resident", 8, 9), READ_TRANSFORM));
    s.layers.push_back(Layer(PKR_LTYPE_DEFAULT, {0}));
    pkgtool::PkgLayer strm = Layer(PKR_LTYPE_TEXTURE_STRM, {});
    auto add = [&](pkgtool::PkgAsset a) {
        s.assets.push_back(std::move(a));
        strm.assets.push_back(s.assets.size() - 1);
    };
    add(Asset(kOdd, T_RWTX, Texture("odd", 3, 50)));
    for (u32 i = 0; i < 5; i++)
    {
        add(Asset(kTex[i], T_RWTX, Texture("t" + std::to_string(i + 1), 128, u8(10 * (i + 1)))));
    }
    add(Asset(kHuge, T_RWTX, Texture("huge", 256, 70)));
    add(Asset(kMovie1, T_BINK, MakeColourBarsMovie(32, 32, 4)));
    add(Asset(kMovie2, T_BINK, MakeColourBarsMovie(32, 32, 4)));
    s.layers.push_back(strm);
    return s;
}

u32 Sectors(u32 bytes)
{
    return (bytes + 31) / 32 * 32;
}

const char* Name(RwTexture* t)
{
    return t ? RwTextureGetName(t) : "(none)";
}

// Allocation failure injected into the engine's memory functions.
RwMemoryFunctions sSaved;
u32 sFailSize = 0;
void* FailingMalloc(RwUInt32 size, RwUInt32 hint)
{
    return size == sFailSize ? nullptr : sSaved.rwmalloc(size, hint);
}

struct TextureManagerTest : FmvTest
{
    xTextureManager* mgr = xTextureManager::Get();

    void SetUp() override
    {
        FmvTest::SetUp();
        xPKRSchemaRegister(T_RWTX, xPKRSchema_Bytes);
        *mgr = xTextureManager();
        PutScene(Scene());
        Start();
        // The texture readers are needed for the resident texture.
        while (xSTShutdown() > 0)
        {
        }
        xSTStartup(Registry());
        xSTSetLocalizationCode("US");
        LoadScene();
        iFMVScenePostInit();
    }

    void TearDown() override
    {
        mgr->FreeMemory();
        Drain();
        *mgr = xTextureManager();
        FmvTest::TearDown();
    }

    bool ReadsInFlight() const
    {
        for (tag_xFile& f : mgr->m_files)
        {
            if (xFileGetUserData(&f))
            {
                return true;
            }
        }
        return false;
    }

    // Frames pass until every streamed read has completed.
    void Drain()
    {
        for (s32 i = 0; i < 100000 && ReadsInFlight(); i++)
        {
            Tick();
        }
        ASSERT_FALSE(ReadsInFlight());
    }

    // Asks for the handle's texture, lets its read complete, asks again.
    RwTexture* Show(xTextureHandle& h)
    {
        h.GetTexture();
        Drain();
        return h.GetTexture();
    }

    static u32 Charge(u32 aid)
    {
        PKRAssetTOCInfo info;
        EXPECT_EQ(1, xSTGetAssetInfo(aid, &info));
        return Sectors(info.plus_offset + info.size);
    }

    xInternalTextureNode* NodeOf(u32 aid)
    {
        for (xInternalTextureNode& n : mgr->m_texture_nodes)
        {
            if (n.used && n.info.aid == aid)
            {
                return &n;
            }
        }
        return nullptr;
    }
};

TEST_F(TextureManagerTest, EveryStreamedTextureIsReadFromItsOwnPlaceInThePackage)
{
    // One asset starts mid-sector, so reads must start at its sector and
    // skip its offset inside it.
    bool midSector = false;
    for (u32 aid : {kOdd, kTex[0], kTex[1], kTex[2], kTex[3], kTex[4]})
    {
        PKRAssetTOCInfo info;
        ASSERT_EQ(1, xSTGetAssetInfo(aid, &info));
        ASSERT_EQ(nullptr, xSTFindAsset(aid)) << "streamed assets are not resident";
        midSector |= info.plus_offset != 0;
    }
    ASSERT_TRUE(midSector);

    const u32 textures = PlatformTest_RwObjectCount(rwKITTEXTURE);
    const std::pair<u32, const char*> cases[] = {{kOdd, "odd"},   {kTex[0], "t1"}, {kTex[1], "t2"},
                                                 {kTex[2], "t3"}, {kTex[3], "t4"}, {kTex[4], "t5"}};
    for (const auto& [aid, name] : cases)
    {
        xTextureHandle h;
        h.Reference(aid, true);
        EXPECT_FALSE(h.IsReady()) << name; // the first ask starts the read
        EXPECT_TRUE(h.m_pNode->Loading());
        EXPECT_EQ(Charge(aid), mgr->m_currentPoolSize);
        EXPECT_STREQ(name, Name(Show(h)));
        EXPECT_TRUE(h.IsReady());
        EXPECT_EQ(textures + 1, PlatformTest_RwObjectCount(rwKITTEXTURE));
        mgr->FreeMemory();
        EXPECT_EQ(0u, mgr->m_currentPoolSize);
        EXPECT_EQ(textures, PlatformTest_RwObjectCount(rwKITTEXTURE));
        // The node stays assigned and the handle keeps it: asked again, the
        // texture is read again.
        EXPECT_TRUE(h.m_pNode->used);
        EXPECT_STREQ(name, Name(Show(h)));
        mgr->FreeMemory();
    }
    EXPECT_TRUE(PlatformTest_DVDViolations().empty());
}

TEST_F(TextureManagerTest, HandlesOfOneAssetShareOneNodeAndOneRead)
{
    xTextureHandle a;
    xTextureHandle b;
    a.Reference(kTex[0], false);
    b.Reference(kTex[0], false);
    ASSERT_NE(nullptr, a.m_pNode);
    EXPECT_EQ(a.m_pNode, b.m_pNode);
    EXPECT_EQ(2, a.m_pNode->refCount);
    a.GetTexture();
    b.GetTexture();
    s32 reads = 0;
    for (tag_xFile& f : mgr->m_files)
    {
        reads += xFileGetUserData(&f) != nullptr;
    }
    EXPECT_EQ(1, reads);
    EXPECT_EQ(Charge(kTex[0]), mgr->m_currentPoolSize);
    Drain();
    EXPECT_STREQ("t1", Name(a.GetTexture()));
    EXPECT_EQ(a.GetTexture(), b.GetTexture());

    // Assignment adds a reference; dereferencing takes one away.
    xTextureHandle c;
    c = a;
    EXPECT_EQ(3, a.m_pNode->refCount);
    EXPECT_EQ(a.GetTexture(), c.GetTexture());
    c.dereference(true);
    b.dereference(true);
    EXPECT_EQ(1, a.m_pNode->refCount);
}

TEST_F(TextureManagerTest, ResidentAndUnknownAssets)
{
    RwTexture* resident = static_cast<RwTexture*>(xSTFindAsset(kResident));
    ASSERT_NE(nullptr, resident);
    xTextureHandle h;
    h.Reference(kResident, false);
    EXPECT_EQ(nullptr, h.m_pNode);
    EXPECT_TRUE(h.IsReady());
    EXPECT_EQ(resident, h.GetTexture());
    h.Reference(0, true); // keeps what it shows
    EXPECT_EQ(resident, h.GetTexture());
    h.Reference(0x0BADBAD0, true);
    EXPECT_EQ(nullptr, h.m_pNode);
    EXPECT_EQ(nullptr, h.GetTexture());
    EXPECT_FALSE(ReadsInFlight());
}

TEST_F(TextureManagerTest, WhatIsShownWhileTheNextImageLoads)
{
    RwTexture* resident = static_cast<RwTexture*>(xSTFindAsset(kResident));
    struct Case
    {
        bool dropPrevious;
        const char* meanwhile;
    } cases[] = {{false, "t1"}, {true, "resident"}};
    for (const Case& c : cases)
    {
        xTextureHandle h;
        h.Reference(resident);
        h.Reference(kTex[0], true);
        EXPECT_EQ(resident, h.GetTexture()) << "the given texture stays the last resort";
        Drain();
        EXPECT_STREQ("t1", Name(h.GetTexture()));
        h.Reference(kTex[1], c.dropPrevious);
        EXPECT_STREQ(c.meanwhile, Name(h.GetTexture())) << c.dropPrevious;
        EXPECT_TRUE(h.m_pNode->Loading());
        EXPECT_STREQ(c.meanwhile, Name(h.GetTexture())) << c.dropPrevious;
        Drain();
        EXPECT_STREQ("t2", Name(h.GetTexture())) << c.dropPrevious;
        h.dereference(true);
        mgr->FreeMemory();
    }
}

TEST_F(TextureManagerTest, FullBudgetEvictsTheLeastRecentlyUsedBeforeTheOwnPreviousImage)
{
    const u32 s = Charge(kTex[0]);
    // Three textures and room for reading a fourth fit; four do not.
    ASSERT_LE(3 * s + 2 * s, mgr->m_maxPoolSize);
    ASSERT_GT(4 * s + 2 * s, mgr->m_maxPoolSize);
    ASSERT_EQ(0x60000u, mgr->m_maxPoolSize);

    xTextureHandle h1, h2, h3, h4;
    h1.Reference(kTex[0], false);
    h2.Reference(kTex[1], false);
    h3.Reference(kTex[2], false);
    h4.Reference(kTex[3], false);
    ASSERT_STREQ("t1", Name(Show(h1)));
    ASSERT_STREQ("t2", Name(Show(h2)));
    ASSERT_STREQ("t3", Name(Show(h3)));
    ASSERT_STREQ("t4", Name(Show(h4)));
    EXPECT_EQ(4 * s, mgr->m_currentPoolSize);
    // t2 is drawn least recently.
    h2.GetTexture();
    h1.GetTexture();
    h3.GetTexture();

    // h4 switches to t5 and keeps t4 meanwhile: every other texture is
    // referenced, so the least recently stamped one goes, not t4.
    h4.Reference(kTex[4], false);
    EXPECT_STREQ("t4", Name(h4.GetTexture()));
    EXPECT_TRUE(NodeOf(kTex[1])->Unloaded());
    EXPECT_TRUE(NodeOf(kTex[3])->Ready());
    Drain();
    EXPECT_STREQ("t5", Name(h4.GetTexture()));
    EXPECT_EQ(4 * s, mgr->m_currentPoolSize);

    // h2 lost its texture and has no previous image: it shows nothing and
    // cannot evict on its own behalf, so it waits.
    EXPECT_EQ(nullptr, h2.GetTexture());
    EXPECT_TRUE(NodeOf(kTex[1])->Unloaded());
    EXPECT_FALSE(ReadsInFlight());
    // Once memory is given back it is read again.
    h4.dereference(true);
    mgr->FreeMemory();
    EXPECT_STREQ("t2", Name(Show(h2)));
}

TEST_F(TextureManagerTest, TextureTooBigForTheBudgetIsReportedAndNeverLoads)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    ASSERT_GT(2 * Charge(kHuge), 0x60000u);
    // Two textures are loaded, one of them the handle's previous image: the
    // refusal comes before any eviction, so both stay.
    xTextureHandle other, h;
    other.Reference(kTex[1], true);
    h.Reference(kTex[0], true);
    ASSERT_STREQ("t2", Name(Show(other)));
    ASSERT_STREQ("t1", Name(Show(h)));
    const u32 charged = mgr->m_currentPoolSize;
    h.Reference(kHuge, false);
    BeginCapture();
    for (s32 frame = 0; frame < 3; frame++)
    {
        EXPECT_STREQ("t1", Name(h.GetTexture()));
        Tick();
    }
    const std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("doubleSize <= m_maxPoolSize")) << out;
    EXPECT_NE(std::string::npos,
              out.find("This image can't fit in the shared pool even if it kicked out all the other images"));
    EXPECT_TRUE(h.m_pNode->Unloaded());
    EXPECT_TRUE(NodeOf(kTex[0])->Ready());
    EXPECT_TRUE(NodeOf(kTex[1])->Ready());
    EXPECT_EQ(charged, mgr->m_currentPoolSize);
    EXPECT_FALSE(ReadsInFlight());
}

TEST_F(TextureManagerTest, FreeMemoryDuringAReadDropsTheDataWhenItArrives)
{
    const u32 textures = PlatformTest_RwObjectCount(rwKITTEXTURE);
    xTextureHandle h;
    h.Reference(kTex[0], true);
    EXPECT_FALSE(h.IsReady());
    ASSERT_TRUE(h.m_pNode->Loading());
    mgr->FreeMemory();
    mgr->FreeMemory(); // recorded once
    EXPECT_EQ(1, std::count(std::begin(mgr->m_clearIDs), std::end(mgr->m_clearIDs), kTex[0]));
    EXPECT_FALSE(h.IsReady()); // still loading
    Drain();
    EXPECT_TRUE(h.m_pNode->Unloaded());
    EXPECT_EQ(nullptr, h.m_pNode->pTexture);
    EXPECT_EQ(0u, mgr->m_currentPoolSize);
    EXPECT_EQ(0, std::count(std::begin(mgr->m_clearIDs), std::end(mgr->m_clearIDs), kTex[0]));
    EXPECT_EQ(textures, PlatformTest_RwObjectCount(rwKITTEXTURE));
    // The handle's next ask reads it again.
    EXPECT_STREQ("t1", Name(Show(h)));
    EXPECT_EQ(Charge(kTex[0]), mgr->m_currentPoolSize);
}

TEST_F(TextureManagerTest, TablesFullRefuseFurtherTexturesAndMovies)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::vector<xTextureHandle> handles(maxStreamingTextures + 1);
    PKRAssetTOCInfo info{};
    for (s32 i = 0; i < maxStreamingTextures; i++)
    {
        info.aid = 0x1000 + u32(i);
        mgr->AddTexture(&handles[i], &info);
        ASSERT_NE(nullptr, handles[i].m_pNode);
    }
    // A known asset still finds its node.
    xTextureHandle again;
    info.aid = 0x1000;
    mgr->AddTexture(&again, &info);
    EXPECT_EQ(handles[0].m_pNode, again.m_pNode);
    EXPECT_EQ(2, again.m_pNode->refCount);

    BeginCapture();
    info.aid = 0x2000;
    mgr->AddTexture(&handles[maxStreamingTextures], &info);
    EXPECT_EQ(nullptr, handles[maxStreamingTextures].m_pNode);
    std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("More streaming textures than maxStreamingTextures")) << out;

    xTextureHandle movies[maxStreamingMovies + 1];
    for (s32 i = 0; i < maxStreamingMovies; i++)
    {
        info.aid = 0x3000 + u32(i);
        mgr->AddMovie(&movies[i], &info);
        ASSERT_NE(nullptr, movies[i].m_pMovie);
    }
    BeginCapture();
    info.aid = 0x4000;
    mgr->AddMovie(&movies[maxStreamingMovies], &info);
    EXPECT_EQ(nullptr, movies[maxStreamingMovies].m_pMovie);
    out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("More streaming movie than maxStreamingMovies")) << out;
    for (xTextureHandle& m : movies)
    {
        m.StopMovie();
    }
}

// Nodes made loaded by hand (no texture, no size) to watch which one an
// eviction picks.
TEST_F(TextureManagerTest, EvictionOrder)
{
    struct Node
    {
        u8 refCount;
        s8 state;
        u32 LRU;
    };
    struct Case
    {
        const char* what;
        s32 lru;
        std::vector<Node> nodes;
        s32 protectedIndex; // -1: none
        s32 freed;          // -1: nothing
    } cases[] = {
        {"unreferenced first, in array order", 50, {{1, 1, 1}, {0, 1, 40}, {0, 1, 30}, {0, 1, 2}}, 3, 1},
        {"unloaded and loading ones are skipped", 50, {{0, 0, 1}, {0, 2, 1}, {1, 1, 9}, {1, 1, 8}}, 3, 2},
        {"then the oldest stamp", 50, {{1, 1, 30}, {2, 1, 20}, {1, 1, 20}, {0, 1, 1}}, 3, 1},
        {"stamps past 16 bits keep their order", 65537, {{1, 1, 0xFFFF}, {1, 1, 65537}, {0, 1, 0}}, 2, 0},
        {"a counter wrapped past 2^32 still finds the oldest",
         3,
         {{1, 1, 2}, {1, 1, 0xFFFFFFF0u}, {1, 1, 1}, {0, 1, 0}},
         3,
         1},
        {"the protected one last", 50, {{0, 0, 1}, {1, 1, 5}}, 1, 1},
        {"nothing loaded", 50, {{0, 0, 1}, {1, 2, 5}}, 1, -1},
        {"no protected node: nothing", 50, {{0, 1, 1}}, -1, -1},
    };
    for (const Case& c : cases)
    {
        *mgr = xTextureManager();
        mgr->m_lru = c.lru;
        for (size_t i = 0; i < c.nodes.size(); i++)
        {
            xInternalTextureNode& n = mgr->m_texture_nodes[i];
            n.used = 1;
            n.info.aid = 0x100 + u32(i);
            n.refCount = c.nodes[i].refCount;
            n.state = c.nodes[i].state;
            n.LRU = c.nodes[i].LRU;
        }
        xInternalTextureNode* prot = c.protectedIndex < 0 ? nullptr : &mgr->m_texture_nodes[c.protectedIndex];
        EXPECT_EQ(c.freed >= 0, mgr->freeElement(prot)) << c.what;
        for (size_t i = 0; i < c.nodes.size(); i++)
        {
            const bool wasLoaded = c.nodes[i].state == xInternalTextureNode::LOADED;
            const bool freed = s32(i) == c.freed;
            EXPECT_EQ(wasLoaded && !freed, mgr->m_texture_nodes[i].Ready()) << c.what << ", node " << i;
        }
    }
    *mgr = xTextureManager();
}

TEST_F(TextureManagerTest, FailedStartsPutTheNodeBackAndReleaseEverything)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Every read slot of the file layer busy: the read cannot start.
    tag_xFile others[4] = {};
    alignas(32) static u8 buffers[4][64];
    s32 othersDone = 0;
    static s32* sDone;
    sDone = &othersDone;
    for (s32 i = 0; i < 4; i++)
    {
        ASSERT_EQ(0u, iFileOpen("AB/AB01.VEP", IFILE_READ, &others[i]));
        ASSERT_NE(-1, iFileReadAsync(
                          &others[i], buffers[i], 64, [](tag_xFile*) { ++*sDone; }, 0));
    }
    xTextureHandle h;
    h.Reference(kTex[0], true);
    BeginCapture();
    EXPECT_FALSE(h.IsReady());
    std::string out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("Async read has failed probably because there are too many streams at once."))
        << out;
    EXPECT_TRUE(h.m_pNode->Unloaded());
    EXPECT_EQ(nullptr, h.m_pNode->pAssetMemory);
    EXPECT_EQ(0u, mgr->m_currentPoolSize);
    EXPECT_FALSE(ReadsInFlight());
    for (s32 i = 0; i < 100000 && othersDone < 4; i++)
    {
        Tick();
    }
    ASSERT_EQ(4, othersDone);
    for (tag_xFile& f : others)
    {
        iFileClose(&f);
    }
    // The next frame's ask goes through.
    EXPECT_STREQ("t1", Name(Show(h)));
    h.dereference(true);
    mgr->FreeMemory();

    // No memory for the buffer.
    sSaved = RwEngineInstance->memoryFuncs;
    sFailSize = Charge(kTex[1]);
    RwEngineInstance->memoryFuncs.rwmalloc = FailingMalloc;
    h.Reference(kTex[1], true);
    BeginCapture();
    EXPECT_FALSE(h.IsReady());
    out = EndCapture();
    RwEngineInstance->memoryFuncs = sSaved;
    EXPECT_NE(std::string::npos, out.find("pNode->pAssetMemory")) << out;
    EXPECT_TRUE(h.m_pNode->Unloaded());
    EXPECT_EQ(0u, mgr->m_currentPoolSize);
    EXPECT_FALSE(ReadsInFlight());

    // An asset no open package holds: no file to open.
    PKRAssetTOCInfo info{};
    info.aid = 0x0BADBAD0;
    info.size = 100;
    xTextureHandle lost;
    mgr->AddTexture(&lost, &info);
    BeginCapture();
    EXPECT_FALSE(lost.IsReady());
    out = EndCapture();
    EXPECT_NE(std::string::npos, out.find("error opening file")) << out;
    EXPECT_TRUE(lost.m_pNode->Unloaded());
    EXPECT_EQ(nullptr, lost.m_pNode->pAssetMemory);
    EXPECT_EQ(0u, mgr->m_currentPoolSize);
    EXPECT_FALSE(ReadsInFlight());
}

TEST_F(TextureManagerTest, FailedReadLeavesTheNodeUnloadedInsteadOfMakingATexture)
{
    PKRAssetTOCInfo info;
    ASSERT_EQ(1, xSTGetAssetInfo(kTex[2], &info));
    PlatformTest_DVDFault fault;
    fault.path = "AB/AB01.VEP";
    fault.from = info.sector * 32;
    fault.to = fault.from + info.size;
    fault.result = DVD_RESULT_CANCELED; // the read ends as failed
    PlatformTest_DVDAddFault(fault);
    const u32 textures = PlatformTest_RwObjectCount(rwKITTEXTURE);
    xTextureHandle h;
    h.Reference(kTex[2], true);
    EXPECT_FALSE(h.IsReady());
    Drain();
    EXPECT_TRUE(h.m_pNode->Unloaded());
    EXPECT_EQ(nullptr, h.m_pNode->pTexture);
    EXPECT_EQ(0u, mgr->m_currentPoolSize);
    EXPECT_EQ(textures, PlatformTest_RwObjectCount(rwKITTEXTURE));
}

TEST_F(TextureManagerTest, MoviePlaysOnAHandleAndStops)
{
    ASSERT_EQ(2, movie_asset_count);
    ASSERT_EQ(nullptr, xSTFindAsset(kMovie1));
    xTextureHandle h;
    EXPECT_FALSE(h.IsMoviePlaying());
    h.PlayMovie(kMovie1, true, 0, 0, 0);
    ASSERT_TRUE(h.IsMoviePlaying());
    ASSERT_NE(nullptr, h.m_pMovie->pMovie);
    EXPECT_EQ(kMovie1, h.m_pMovie->pMovie->aid);
    EXPECT_EQ(1, h.m_pMovie->m_looping);
    EXPECT_TRUE(h.IsReady());
    RwTexture* t = h.GetTexture();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(h.m_pMovie->pMovie->pBinkTexture, t);

    MOVIE* record = h.m_pMovie->pMovie;
    xInternalMovieNode* node = h.m_pMovie;
    h.StopMovie();
    EXPECT_FALSE(h.IsMoviePlaying());
    EXPECT_EQ(nullptr, record->hBink);
    EXPECT_EQ(0, node->used);
    EXPECT_EQ(nullptr, node->pMovie);

    // FreeMemory closes every movie; the handle then shows no movie.
    h.PlayMovie(kMovie2, false, 0, 0, 0);
    ASSERT_NE(nullptr, h.GetTexture());
    record = h.m_pMovie->pMovie;
    mgr->FreeMemory();
    EXPECT_EQ(nullptr, record->hBink);
    EXPECT_FALSE(h.IsMoviePlaying());
    EXPECT_EQ(nullptr, h.GetTexture());
}

TEST_F(TextureManagerTest, HandleSharingAMovieNodeLetsGoOfItWhenTheOtherStopsIt)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    xTextureHandle a, b, c;
    a.PlayMovie(kMovie1, true, 0, 0, 0);
    RwTexture* at = a.GetTexture();
    ASSERT_NE(nullptr, at);
    const u32 textures = PlatformTest_RwObjectCount(rwKITTEXTURE);
    BeginCapture();
    b.PlayMovie(kMovie1, true, 0, 0, 0);
    std::string out = EndCapture();
    ASSERT_EQ(a.m_pMovie, b.m_pMovie);
    // The second player is reported and joins the open movie instead of
    // opening it again over the first.
    EXPECT_NE(std::string::npos, out.find("!this->m_pMovie->pMovie")) << out;
    EXPECT_EQ(textures, PlatformTest_RwObjectCount(rwKITTEXTURE));
    EXPECT_EQ(at, b.GetTexture());
    MOVIE* first = a.m_pMovie->pMovie;
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, b.GetTexture());

    a.StopMovie();
    EXPECT_EQ(nullptr, first->hBink);
    // The freed node is taken for c's movie before b asks again.
    c.PlayMovie(kMovie2, false, 0, 0, 0);
    ASSERT_EQ(b.m_pMovie, c.m_pMovie);
    RwTexture* ct = c.GetTexture();
    ASSERT_NE(nullptr, ct);

    // b must not use the closed movie nor c's: it shows no movie texture,
    // and stopping it leaves c's movie playing.
    BeginCapture();
    EXPECT_FALSE(b.IsMoviePlaying());
    EXPECT_TRUE(b.IsReady());
    EXPECT_EQ(nullptr, b.GetTexture());
    out = EndCapture();
    EXPECT_EQ(std::string::npos, out.find("NULL MOVIE ERROR")) << out;
    b.StopMovie();
    EXPECT_TRUE(c.IsMoviePlaying());
    ASSERT_NE(nullptr, c.m_pMovie->pMovie);
    EXPECT_NE(nullptr, c.m_pMovie->pMovie->hBink);
    EXPECT_EQ(ct, c.GetTexture());
    c.StopMovie();
}
TEST_F(TextureManagerTest, SceneExitClosesTheMoviesPlayingOnHandles)
{
    xTextureHandle h;
    h.PlayMovie(kMovie1, true, 0, 0, 0);
    ASSERT_TRUE(h.IsMoviePlaying());
    MOVIE* record = h.m_pMovie->pMovie;
    xInternalMovieNode* node = h.m_pMovie;
    ASSERT_NE(nullptr, record);
    // The scene's movie records go at its exit: the node playing one is
    // closed with it, so that nothing later closes a record already gone.
    iFMVSceneExit();
    EXPECT_EQ(nullptr, record->hBink);
    EXPECT_EQ(0, node->used);
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
    EXPECT_FALSE(h.IsMoviePlaying());
    mgr->FreeMemory();
    EXPECT_EQ(0u, PlatformTest_MovieGetStats().openHandles);
}
} // namespace
