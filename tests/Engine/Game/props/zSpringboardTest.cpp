// Springboards made by a scene from its package: the entity a good asset
// makes and what a damaged one or a missing model makes, the launch
// velocity from the size, the adjustment and the scene's gravity, the
// mount test with and without `top`, the board's animation through its
// four states, and its events.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xModel.h"
#include "zContextObject.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zMeshNavigation.h"
#include "zSpringboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr u32 kModel = 0x4D440001;  // its model info names no parameter
constexpr u32 kAngled = 0x4D440002; // its model info sets "LaunchAngle" 60
constexpr u32 kBare = 0x4D440003;   // a model without a model info
constexpr f32 kYaw = 1.5707964f;
// Assertions and the asset check's messages are printed by development
// builds only.
#ifdef X_DEBUG
constexpr bool kDevReports = true;
#else
constexpr bool kDevReports = false;
#endif

std::vector<u8> ModelInfo(u32 model, const char* angle)
{
    std::vector<u8> out;
    logicpkg::U32(out, XMODELINFO_MAGIC);
    logicpkg::U32(out, 1);
    logicpkg::U32(out, 0); // no animation table
    logicpkg::U32(out, 0);
    logicpkg::U32(out, 0);
    logicpkg::U32(out, model);
    logicpkg::U16(out, 0);
    logicpkg::U8(out, 0);
    logicpkg::U8(out, 0);
    for (int i = 0; i < 12; i++)
    {
        logicpkg::F32(out, i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
    }
    if (angle != nullptr)
    {
        // "LaunchAngle" and its text in whole words after the first three bytes.
        const u32 len = u32(std::strlen(angle)) + 1;
        const u8 words = u8(len > 3 ? (len - 3 + 3) / 4 : 0);
        logicpkg::U32(out, xStrHash("LaunchAngle"));
        logicpkg::U8(out, words);
        for (u32 i = 0; i < 4u * words + 3; i++)
        {
            logicpkg::U8(out, i < len ? u8(angle[i]) : 0);
        }
    }
    return out;
}

struct BoardDesc
{
    u32 model = kModel;
    u8 type = zSpringboard::Trampoline;
    u8 size = 0;
    f32 adjustment = 0.0f;
    u8 top = 0;
    xVec3 location{};
    f32 yaw = 0.0f;
    u16 version = zSpringboardAsset::VERSION;
    u32 cut = 0; // bytes taken off the end
};

std::vector<u8> Board(u32 id, const BoardDesc& d)
{
    std::vector<u8> a;
    logicpkg::DynHead(a, id, zSpringboardAsset::type_name(), d.version, 0);
    logicpkg::F32(a, d.location.x);
    logicpkg::F32(a, d.location.y);
    logicpkg::F32(a, d.location.z);
    logicpkg::F32(a, d.yaw);
    logicpkg::F32(a, 0.0f);
    logicpkg::F32(a, 0.0f);
    logicpkg::U32(a, d.model);
    logicpkg::F32(a, d.adjustment);
    logicpkg::U8(a, d.top);
    logicpkg::U8(a, d.type);
    logicpkg::U8(a, d.size);
    logicpkg::U8(a, 0);
    a.erase(a.end() - std::ptrdiff_t(d.cut), a.end());
    return a;
}

BoardDesc At(const xVec3& location, f32 yaw = 0.0f)
{
    BoardDesc d;
    d.location = location;
    d.yaw = yaw;
    return d;
}

BoardDesc Kind(u8 type)
{
    BoardDesc d;
    d.type = type;
    return d;
}

struct Springboards : LogicScenePackageTest
{
    std::string printed;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        BoardDesc angled = At({0, 0, 0}, kYaw);
        angled.model = kAngled;
        BoardDesc oldVersion;
        oldVersion.version = 1;
        BoardDesc shortened;
        shortened.cut = 4;
        BoardDesc noModel;
        noModel.model = kBare;
        MakeScene("SB01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kAngled, "MODL", FixtureModelAsset(1), ""},
                   {kBare, "MODL", FixtureModelAsset(1), ""},
                   {xStrHashCat(kModel, ".MINF"), "MINF", ModelInfo(kModel, nullptr), ""},
                   {xStrHashCat(kAngled, ".MINF"), "MINF", ModelInfo(kAngled, "60"), ""},
                   {0x300, "DYNA", Board(0x300, At({2, 1, -3})), ""},
                   {0x301, "DYNA", Board(0x301, angled), ""},
                   {0x302, "DYNA", Board(0x302, Kind(zSpringboard::Chargeboard)), ""},
                   {0x303, "DYNA", Board(0x303, Kind(zSpringboard::BouncePad)), ""},
                   {0x310, "DYNA", Board(0x310, oldVersion), ""},
                   {0x311, "DYNA", Board(0x311, shortened), ""},
                   {0x312, "DYNA", Board(0x312, Kind(3)), ""},
                   {0x313, "DYNA", Board(0x313, noModel), ""}},
                  {xFourCC("MODL"), xFourCC("MINF"), xFourCC("DYNA")});
        typeTable[0].readXForm = FixtureModelRead;
        typeTable[1].readXForm = MINF_Read;
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("SB01"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr);
        globals.sceneCur->gravity = -30.0f;
        board = zSpringboard::From(zSceneFindObject(0x300));
        ASSERT_NE(board, nullptr) << printed;
    }
    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    static zSpringboard* Get(u32 id) { return zSpringboard::From(zSceneFindObject(id)); }

    // The board's animation, each state's file of its own length (the
    // compression `compress` seconds), starting idle.
    static xAnimSingle* Animate(zSpringboard* b, f32 compress = 0.3f)
    {
        xAnimTable* t = zSpringboard::CreateAnimTable();
        EXPECT_NE(t, nullptr);
        for (xAnimState* s = t->StateList; s != nullptr; s = s->Next)
        {
            const std::string name = s->Name;
            xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
            f->Duration = name == "SpringboardCompress01" ? compress : name == "SpringboardLaunch01" ? 0.3f : 1.0f;
            xAnimTableAddFileID(t, f, s->ID, 0, 0);
        }
        xAnimPlay* play = xAnimPoolAlloc(&globals.sceneCur->mempool, b, t, b->model);
        EXPECT_NE(play, nullptr);
        xAnimPlaySetState(&play->Single[0], xAnimTableGetState(t, "SpringboardIdle01"), 0.0f);
        return &play->Single[0];
    }
    // Frames of the board's entity update over `seconds`.
    static void Run(zSpringboard* b, f32 seconds)
    {
        constexpr f32 dt = 1.0f / 60.0f;
        const s32 n = s32(std::lround(seconds / dt));
        for (s32 i = 0; i < n; i++)
        {
            b->update(b, globals.sceneCur, dt);
        }
    }
    static std::string StateOf(const xAnimSingle* s)
    {
        return s->State != nullptr && s->State->Name != nullptr ? s->State->Name : "(none)";
    }

    zSpringboard* board = nullptr;
};
} // namespace

TEST_F(Springboards, AGoodAssetMakesAStaticModelEntityTheOthersAreReportedAndInert)
{
    EXPECT_EQ(board->baseType, eBaseTypeSpringboard);
    EXPECT_NE(board->baseFlags & k_XBASE_IS_ENTITY, 0);
    EXPECT_EQ(board->collType, XENT_COLLTYPE_STAT);
    EXPECT_EQ(board->collLev, XENT_COLLLEV_MODEL);
    EXPECT_EQ(board->bound.type, k_XBOUNDTYPE_OBB);
    ASSERT_NE(board->model, nullptr);
    EXPECT_EQ(board->model->Data, xSTFindAsset(kModel));
    EXPECT_EQ(board->bound.mat, board->model->Mat);
    EXPECT_NE(board->update, nullptr);
    EXPECT_NE(board->render, nullptr);
    EXPECT_EQ(board->state, zSpringboard::Idle);
    EXPECT_EQ(board->GetType(), zSpringboard::Trampoline);
    // At its place; with no "LaunchAngle" straight up.
    EXPECT_EQ(board->model->Mat->pos.x, 2.0f);
    EXPECT_EQ(board->model->Mat->pos.y, 1.0f);
    EXPECT_EQ(board->model->Mat->pos.z, -3.0f);
    EXPECT_EQ(board->GetAngle(), 90.0f);
    // One of the scene's entities, among its static colliders.
    bool listed = false;
    for (u32 i = 0; i < globals.sceneCur->numStats; i++)
    {
        listed = listed || globals.sceneCur->stats[i] == board;
    }
    EXPECT_TRUE(listed);

    // The angled one: turned by its yaw, its angle from its model info.
    zSpringboard* angled = Get(0x301);
    ASSERT_NE(angled, nullptr);
    EXPECT_EQ(angled->GetAngle(), 60.0f);
    xMat3x3 turned;
    xMat3x3Euler(&turned, kYaw, 0.0f, 0.0f);
    EXPECT_NEAR(angled->model->Mat->at.x, turned.at.x, 1e-6f);
    EXPECT_NEAR(angled->model->Mat->at.z, turned.at.z, 1e-6f);

    // Too short for its record: the package reader refuses it.
    EXPECT_EQ(Get(0x311), nullptr);
    // An old version, an unknown type and a model without a model info:
    // inert, answering to their ids and to no event.
    for (u32 id : {0x310u, 0x312u, 0x313u})
    {
        xBase* b = zSceneFindObject(id);
        ASSERT_NE(b, nullptr) << std::hex << id;
        EXPECT_EQ(zSpringboard::From(b), nullptr) << std::hex << id;
        EXPECT_EQ(b->baseFlags & k_XBASE_IS_ENTITY, 0) << std::hex << id;
        zEntEvent(b, eEventReset);
        zEntEvent(b, eEventContextFX);
    }
    // The asset check's own messages are a development build's.
    EXPECT_EQ(printed.find("Wrong version: 1 (expected 4)") != std::string::npos, kDevReports) << printed;
    EXPECT_NE(printed.find("type 3 is no springboard type"), std::string::npos) << printed;
    EXPECT_NE(printed.find("has no model info"), std::string::npos) << printed;
}

TEST_F(Springboards, AnAssetShorterThanItsRecordAndLinksMakesAnInertBoard)
{
    // The good board's own bytes, given as shorter than they are, or with
    // a link they do not hold.
    std::vector<u8> bytes(sizeof(zSpringboardAsset));
    std::memcpy(bytes.data(), board->asset, bytes.size());
    auto* dyn = reinterpret_cast<xDynAsset*>(bytes.data());
    struct Case
    {
        u32 size;
        u8 links;
        const char* report;
    };
    const Case cases[] = {{48, 0, "Wrong asset size: 48 (expected 52)"},
                          {52, 1, "Wrong asset size: 52 (expected 84)"},
                          {8, 0, "Wrong asset size: 8 (expected 52)"}};
    for (const Case& c : cases)
    {
        dyn->base.linkCount = c.links;
        alignas(zSpringboard) unsigned char store[sizeof(zSpringboard)];
        const std::string out = CapturePrinted([&] { zSpringboard::Init(store, dyn, c.size); });
        auto* s = reinterpret_cast<zSpringboard*>(store);
        EXPECT_TRUE(s->Inert()) << c.report;
        EXPECT_EQ(s->baseType, eBaseTypeSpringboard);
        EXPECT_EQ(zSpringboard::From(s), nullptr);
        EXPECT_EQ(out.find(c.report) != std::string::npos, kDevReports) << out;
    }
}

TEST_F(Springboards, TheLaunchRisesTheSizesHeightAgainstTheScenesGravity)
{
    constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
    struct Case
    {
        u8 size;
        f32 adjustment;
        f32 gravity;
        f32 height; // that the launch reaches; 0: no launch
        bool reported;
    };
    const Case cases[] = {
        {0, 0.0f, -30.0f, 6.0f, false},  // sqrt(360) straight up
        {2, 1.5f, -30.0f, 13.5f, false}, // the largest adjustment
        {2, -1.5f, -30.0f, 10.5f, false},
        {2, 2.0f, -30.0f, 14.0f, kDevReports}, // too large: reported (an assertion), still used
        {0, -1.16f, -50.0f, 4.84f, false},     // the demo level's boards: 22 a second
        {0, 0.0f, 0.0f, 0.0f, true},           // no gravity: no launch, no NaN
        {0, 0.0f, 30.0f, 0.0f, true},          // gravity upwards
        {0, -7.0f, -30.0f, 0.0f, true},        // below the board
        {0, kNaN, -30.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        board->asset->size = c.size;
        board->asset->adjustment = c.adjustment;
        globals.sceneCur->gravity = c.gravity;
        xVec3 v{1, 1, 1};
        const std::string out = CapturePrinted([&] { board->GetLaunchVelocity(v); });
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        if (c.height > 0.0f)
        {
            EXPECT_NEAR(v.y * v.y / (-2.0f * c.gravity), c.height, 1e-4f) << int(c.size) << " " << c.adjustment;
        }
        else
        {
            EXPECT_EQ(v.y, 0.0f) << c.adjustment << " " << c.gravity;
        }
        EXPECT_EQ(!out.empty(), c.reported) << int(c.size) << " " << c.adjustment << " " << c.gravity << ": " << out;
    }
    globals.sceneCur->gravity = -50.0f;
    board->asset->size = 0;
    board->asset->adjustment = -1.16f;
    xVec3 v;
    board->GetLaunchVelocity(v);
    EXPECT_FLOAT_EQ(v.y, 22.0f);

    // At 60 degrees, turned a quarter: along the board's up and at axes.
    zSpringboard* angled = Get(0x301);
    ASSERT_NE(angled, nullptr);
    globals.sceneCur->gravity = -30.0f;
    angled->GetLaunchVelocity(v);
    const f32 speed = std::sqrt(360.0f);
    const xMat4x3& m = *angled->model->Mat;
    EXPECT_NEAR(v.x, m.up.x * speed * std::sqrt(3.0f) / 2.0f + m.at.x * speed / 2.0f, 1e-4f);
    EXPECT_NEAR(v.y, speed * std::sqrt(3.0f) / 2.0f, 1e-4f);
    EXPECT_NEAR(v.z, m.at.z * speed / 2.0f, 1e-4f);
    EXPECT_NEAR(std::sqrt(v.dot(v)), speed, 1e-4f);
}

TEST_F(Springboards, WithTopSetOnlyALandingOnTheTopFaceMounts)
{
    // A board 1 by 0.1 by 1 at (2, 1, -3): its top face at y 1.05.
    board->bound.box.box.lower = {-0.5f, -0.05f, -0.5f};
    board->bound.box.box.upper = {0.5f, 0.05f, 0.5f};
    const f32 rad = 3.14159265f / 180.0f;
    struct Case
    {
        u8 top;
        s32 sphere;
        f32 lean; // degrees of the contact normal off up
        f32 y;    // of the contact
        bool mounts;
    };
    const Case cases[] = {
        {0, 0, 80.0f, 0.0f, true},                               // without top any landing of the base sphere
        {0, 1, 0.0f, 1.05f, false},                              // another sphere never
        {1, 1, 0.0f, 1.05f, false}, {1, 0, 50.0f, 1.05f, false}, // leaning too far
        {1, 0, 44.0f, 1.05f, true},                              // within cos 0.7, on the face
        {1, 0, 0.0f, 1.09f, true},                               // 0.04 above it
        {1, 0, 0.0f, 0.99f, false},                              // 0.06 below it
        {1, 0, 0.0f, 0.95f, false},                              // on the bottom face
    };
    for (const Case& c : cases)
    {
        board->asset->top = c.top;
        SphereCollisionResults r{};
        r.sphereIndex = c.sphere;
        r.normal = {std::sin(c.lean * rad), std::cos(c.lean * rad), 0.0f};
        r.contact = {2.2f, c.y, -3.1f};
        EXPECT_EQ(board->Mount(r), c.mounts) << int(c.top) << " " << c.sphere << " " << c.lean << " " << c.y;
    }
}

TEST_F(Springboards, TheBoardsAnimationFollowsItsFourStates)
{
    // A trampoline left alone after its compression launches by itself and
    // comes back to idle.
    xAnimSingle* s = Animate(board);
    Run(board, 0.1f);
    EXPECT_EQ(StateOf(s), "SpringboardIdle01");
    board->Compress();
    Run(board, 0.2f);
    EXPECT_EQ(StateOf(s), "SpringboardCompress01");
    EXPECT_EQ(board->state, zSpringboard::Compressing);
    Run(board, 0.15f);
    EXPECT_EQ(StateOf(s), "SpringboardLaunch01");
    EXPECT_EQ(board->state, zSpringboard::Launching);
    Run(board, 0.3f);
    EXPECT_EQ(StateOf(s), "SpringboardIdle01");
    EXPECT_EQ(board->state, zSpringboard::Idle);

    // Compressed again during its launch: back to the compression, blending
    // from the launch over 0.15 s.
    board->Compress();
    Run(board, 0.2f);
    board->Launch();
    Run(board, 0.05f);
    EXPECT_EQ(StateOf(s), "SpringboardLaunch01");
    board->Compress();
    Run(board, 1.0f / 60.0f);
    EXPECT_EQ(StateOf(s), "SpringboardCompress01");
    ASSERT_NE(s->Tran, nullptr);
    EXPECT_NEAR(s->Tran->BlendRecip, 1.0f / 0.15f, 1e-3f);
    ASSERT_NE(s->Blend, nullptr);
    EXPECT_EQ(StateOf(s->Blend), "SpringboardLaunch01");

    // A chargeboard waits fully down until it is launched.
    zSpringboard* charge = Get(0x302);
    ASSERT_NE(charge, nullptr);
    xAnimSingle* c = Animate(charge, 0.5f);
    charge->Compress();
    Run(charge, 0.6f);
    EXPECT_EQ(StateOf(c), "SpringboardCompressed01");
    EXPECT_EQ(charge->state, zSpringboard::Compressed);
    Run(charge, 2.0f);
    EXPECT_EQ(StateOf(c), "SpringboardCompressed01");
    charge->Launch();
    Run(charge, 0.1f);
    EXPECT_EQ(StateOf(c), "SpringboardLaunch01");
    Run(charge, 0.35f);
    EXPECT_EQ(StateOf(c), "SpringboardIdle01");
    EXPECT_EQ(charge->state, zSpringboard::Idle);

    // A bounce pad goes straight from idle to its launch.
    zSpringboard* pad = Get(0x303);
    ASSERT_NE(pad, nullptr);
    xAnimSingle* p = Animate(pad);
    pad->Launch();
    Run(pad, 1.0f / 60.0f);
    EXPECT_EQ(StateOf(p), "SpringboardLaunch01");
    Run(pad, 0.35f);
    EXPECT_EQ(StateOf(p), "SpringboardIdle01");
    EXPECT_EQ(pad->state, zSpringboard::Idle);
}

TEST_F(Springboards, ResetPutsTheBoardBackAndTheEffectEventReachesTheManager)
{
    board->model->Mat->pos = {9, 9, 9};
    board->state = zSpringboard::Launching;
    zEntEvent(board, eEventReset);
    EXPECT_EQ(board->model->Mat->pos.x, 2.0f);
    EXPECT_EQ(board->model->Mat->pos.y, 1.0f);
    EXPECT_EQ(board->model->Mat->pos.z, -3.0f);
    EXPECT_EQ(board->state, zSpringboard::Launching); // reset keeps the state

    const s32 before = zContextObjectManager::entFXCount;
    zEntEvent(board, eEventContextFX);
    ASSERT_EQ(zContextObjectManager::entFXCount, before + 1);
    EXPECT_EQ(zContextObjectManager::entFXList[before], board);

#ifdef X_DEBUG
    // Called for another object: reported, nothing done.
    xBase other{};
    other.baseType = eBaseTypeTimer;
    const std::string out =
        CapturePrinted([&] { zSpringboard::EventCB(nullptr, &other, eEventReset, nullptr, nullptr, 0); });
    EXPECT_NE(out.find("Error: expecting a springboard object"), std::string::npos) << out;
#endif
}
