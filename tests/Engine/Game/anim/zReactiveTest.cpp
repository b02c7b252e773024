// Reactive props over real model instances and animation players: 100
// simple objects of two genres batched by the simple-object manager, with an
// event log of the animation plays they are sent and the sounds started and
// stopped.

#include "CookAnim.h"
#include "ModelFixture.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "iAnim.h"
#include "xAnim.h"
#include "xBound.h"
#include "xEnt.h"
#include "xGrid.h"
#include "xQuickCull.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xOutput.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zEntSimpleObj.h"
#include "zGlobals.h"
#include "zGrid.h"
#include "zAnimCache.h"
#include "zCombatAttack.h"
#include "zPlayer.h"
#include "zReactive.h"
#include "zScene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Model ids: genre A (static, bound, burnt), genre B (static, bound).
constexpr u32 A_STATIC = 1, A_BOUND = 2, A_BURNT = 3, B_STATIC = 4, B_BOUND = 5;
// Animation name hashes and sound groups.
const u32 IDLE = xStrHash("idle"), MOVE = xStrHash("move"), HIT = xStrHash("hit"), BURN = xStrHash("burn");
// The log prints groups in hex, so an idle sound reads "sound 51".
constexpr u32 SND_IDLE = 0x51, SND_MOVE = 0x52, SND_HIT = 0x53;

// LogEvent, Play and Stop add lines in the order things happen, and the tests compare whole logs,
// so an extra or misplaced event fails too.
std::vector<std::string> gLog;
std::map<u32, RpAtomic*> gAtomics;
std::map<u32, std::vector<u8>> gAnims;
// Owns the asset bytes that ByType hands out. They are already byte-swapped when they get here.
std::vector<std::vector<u8>> gRanm;
u32 gNextHandle = 1;

std::string Hex(u32 v)
{
    char b[16];
    std::snprintf(b, sizeof(b), "%x", v);
    return b;
}

s32 Count(u32 type)
{
    return type == ZREACTIVE_TYPE ? s32(gRanm.size()) : 0;
}
// Unlike Find, this needs a size pointer whenever the index is valid. On a wrong type or index it
// returns null and writes no size.
void* ByType(u32 type, s32 i, u32* size)
{
    if (type != ZREACTIVE_TYPE || i < 0 || i >= s32(gRanm.size()))
    {
        return nullptr;
    }
    *size = u32(gRanm[i].size());
    return gRanm[i].data();
}
void* Find(u32 id, u32* size)
{
    auto it = gAnims.find(id);
    if (it == gAnims.end())
    {
        return nullptr;
    }
    if (size)
    {
        *size = u32(it->second.size());
    }
    return it->second.data();
}
// The resolved id is written before the lookup, so it is set even when no model is found.
RpAtomic* Atomic(u32 id, u32* resolved)
{
    *resolved = id;
    auto it = gAtomics.find(id);
    return it == gAtomics.end() ? nullptr : it->second;
}
// A row marks a missing sound with 0. That becomes the invalid handle, which Play recognises.
u32 Group(u32 id)
{
    return id ? id : k_XSNDMGR_INVALID_HANDLE;
}
// An invalid group is returned as the handle and leaves no log line. Flags are added in hex when
// they are not zero, as in "sound 52 800000". Valid handles count up from 1.
u32 Play(u32 group, s32 flags, const xVec3*)
{
    if (group == k_XSNDMGR_INVALID_HANDLE)
    {
        return group;
    }
    gLog.push_back("sound " + Hex(group) + (flags ? " " + Hex(u32(flags)) : ""));
    return gNextHandle++;
}
// Invalidates the caller's handle through the reference, so the owner no longer holds a stopped
// sound.
void Stop(u32& handle)
{
    gLog.push_back("stop");
    handle = k_XSNDMGR_INVALID_HANDLE;
}
// The entries are matched by position, so their order has to follow the fields of Hooks.
const zReactive_internal::Hooks kHooks = {Count, ByType, Find, Atomic, Group, Play, Stop};

// Logs the state the player is in when the event arrives, so "play Hit" also shows that the state
// had changed before the event was sent. The receiver must be a simple object with a model and a
// player.
s32 LogEvent(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    if (event == eEventAnimPlay)
    {
        xAnimState* st = static_cast<zEntSimpleObj*>(to)->model->Anim->Single[0].State;
        gLog.push_back(std::string("play ") + (st ? st->Name : "?"));
    }
    return 1;
}

// An SKB of two still bones lasting `seconds` (30 frames a second).
std::vector<u8> Skb(f32 seconds)
{
    pkgtool::SkbDesc desc;
    // Adding 0.5 rounds to the nearest frame: 1 s ends at frame 30, and 0.5 s gives 15.5, cut to
    // 15.
    const u16 last = u16(seconds * 30.0f + 0.5f);
    // Both keys hold the same default pose, so the bones stay still and just the length matters.
    desc.bones.assign(2, {pkgtool::SkbKeyDesc{}, pkgtool::SkbKeyDesc{last}});
    return pkgtool::BuildSkb(desc, false);
}

// Writes the high byte first, as in the disc layout: 0xAA becomes 00 00 00 AA.
void Put32(std::vector<u8>& b, u32 v)
{
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

// A "RANM" asset as on disc; `declaredRows` overrides the header's count.
std::vector<u8> Ranm(const std::vector<asset_entry>& rows, s32 declaredRows = -1, u32 version = 5)
{
    std::vector<u8> b;
    Put32(b, 0xAA);
    b.insert(b.end(), {0, 0, 0, 0}); // base type, no links, flags
    Put32(b, version);
    // A negative argument means the true row count. A test passes another number to make the
    // header disagree with the bytes that follow.
    Put32(b, declaredRows < 0 ? u32(rows.size()) : u32(declaredRows));
    for (const asset_entry& r : rows)
    {
        const u32* w = reinterpret_cast<const u32*>(&r);
        // A row is 15 words, or 60 bytes, and floats go out as their bit patterns. With the
        // 16-byte header, two rows make 136 bytes.
        for (u32 i = 0; i < 15; i++)
        {
            Put32(b, w[i]);
        }
    }
    return b;
}

// The fields are given by position. The tests rely on 10 as the range of the animated model, 2 as
// the seconds of fuel and 1.5 as the move-through radius.
asset_entry GenreA()
{
    return {A_STATIC, A_BOUND, 10.0f, IDLE, MOVE, HIT,  SND_IDLE, SND_MOVE,
            SND_HIT,  A_BURNT, BURN,  2.0f, 1.0f, 1.0f, 1.5f};
}
asset_entry GenreB() // no idle, no sounds, not flammable
{
    // A 0 in place of an animation, sound or model means that the genre has none. Without a burnt
    // model and a burn animation, fire has no effect.
    return {B_STATIC, B_BOUND, 10.0f, 0, MOVE, HIT, 0, 0, 0, 0, 0, 1.0f, 0.0f, 0.0f, 1.5f};
}
} // namespace

// A test calls AddRanm for its rows, then Enter to build the scene, and then drives the props
// through the zReactive calls and Frames. AddRanm has to come first because scene entry reads the
// rows through the hooks.
class ReactiveTest : public ModelTest
{
protected:
    std::unique_ptr<zScene> scene;
    // The scene and the log handler work on the elements in place, so this vector must not change
    // size after Enter has filled it.
    std::vector<zEntSimpleObj> props;
    std::vector<zSimpleMgr*> mgrs;   // each prop's batch entry
    std::vector<zSimpleMgr*> extras; // a flammable prop's second entry
    // Each prop keeps a pointer to its element here, so the same rule on size holds.
    std::vector<xEntAsset> assets;
    xSimpleObjAsset sasset{1.0f, 0, 0, 0, {0, 0}};
    std::vector<xModelInstance*> statics;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(32) << 20);
        xMemInit();
        ModelTest::SetUp();
        xModelInit();
        xModelPoolInit(120, 1);
        xModelPoolInit(80, 4);
        xAnimInit();
        xAnimTempTransitionInit(128);
        xAnimTempStateInit(16);
        xOutEnable("ANIM", xOutSevWarn);
        gLog.clear();
        gRanm.clear();
        gAnims.clear();
        gNextHandle = 1;
        // Built anew for each test, since the models loaded by the last one went with its
        // TearDown.
        gAtomics = {{A_STATIC, Load(Plain())},
                    {A_BOUND, Load(RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2))},
                    {A_BURNT, Load(Plain())},
                    {B_STATIC, Load(Plain())},
                    {B_BOUND, Load(RwClumpBuilder::TwoBoneBar(2.0f, 0.1f, 2))}};
        const std::pair<u32, f32> anims[] = {{IDLE, 1.0f}, {MOVE, 0.5f}, {HIT, 0.5f}, {BURN, 1.0f}};
        for (const auto& a : anims)
        {
            // A row names an animation by the hash of its bare name. The asset is stored under
            // that hash continued over ".anm", and Find has to know it by the same id.
            const u32 aid = xStrHashCat(a.first, ".anm");
            gAnims[aid] = Skb(a.second);
            ASSERT_TRUE(iAnimSKBLoad(gAnims[aid].data(), u32(gAnims[aid].size()), aid));
        }
        zReactive_internal::SetHooks(&kHooks);
        // The schema must be known before AddRanm can swap an asset of this type.
        zReactiveRegisterSchemas();
        scene = std::make_unique<zScene>();
        globals.sceneCur = scene.get();
        xAnimPoolInit(&scene->mempool, 70, 1, 1, 4);
    }
    void TearDown() override
    {
        // The globals point into this fixture's scene and, in one test, at a player that was a
        // local variable. They are cleared before the teardown below can follow them.
        globals.sceneCur = nullptr;
        globals.players = {};
        zReactive_internal::SetHooks(nullptr);
        // Animations and models go while the memory manager is still up; xMemExit comes last.
        iAnimSKBUnloadAll();
        ModelTest::TearDown();
        xMemExit();
    }
    static RwClumpBuilder Plain()
    {
        RwClumpBuilder b;
        b.AddFrame(-1);
        b.AddAtomic(0, b.AddGeometry(SceneTest::Quad(RwV3d{0, 0, 0}, 1.0f, 0)));
        return b;
    }
    // Swaps the words in place, as loading from disc would, and then stores the bytes. Even the
    // damaged assets must pass the swap, because the checks under test come later, at scene entry.
    void AddRanm(std::vector<u8> bytes)
    {
        ASSERT_NE(xPKRSchemaSwap(ZREACTIVE_TYPE, bytes.data(), s32(bytes.size())), PKRS_REFUSED);
        gRanm.push_back(std::move(bytes));
    }
    // `countA` props of genre A, then `countB` of genre B, then one plain
    // simple object; prop i stands at x = i.
    void Enter(u32 countA, u32 countB)
    {
        // The extra one is the plain object, at index countA + countB.
        const u32 n = countA + countB + 1;
        // Both vectors get their full size before the loop takes addresses of their elements.
        props.assign(n, zEntSimpleObj{});
        assets.assign(n, xEntAsset{});
        for (u32 i = 0; i < n; i++)
        {
            zEntSimpleObj& p = props[i];
            xEntAsset& a = assets[i];
            a.base.id = 0x1000 + i;
            a.base.baseType = eBaseTypeStatic;
            a.base.baseFlags = k_XBASE_ENABLED | 0x10;
            a.flags = XENT_FLAG_VISIBLE;
            a.pos = xVec3{f32(i), 0.0f, 0.0f};
            a.scale = xVec3{1.0f, 1.0f, 1.0f};
            a.redMult = a.greenMult = a.blueMult = a.seeThru = 1.0f;
            p.id = a.base.id;
            p.baseType = eBaseTypeStatic;
            p.baseFlags = a.base.baseFlags;
            p.asset = &a;
            p.sasset = &sasset;
            p.eventFunc = LogEvent;
            // A prop belongs to a genre through its static model. The plain object wears the burnt
            // model, which is no row's static model, and so stays outside both genres.
            const u32 model = i < countA ? A_STATIC : (i < countA + countB ? B_STATIC : A_BURNT);
            p.model = xModelInstanceAlloc(gAtomics[model], &p, 0, 0, nullptr);
            ASSERT_NE(p.model, nullptr);
            p.model->Mat[0] = Translation(f32(i), 0.0f, 0.0f);
        }
        scene->baseList[eBaseTypeStatic] = props.data();
        scene->baseCount[eBaseTypeStatic] = n;
        // Needs the base list filled in above, and has to run before the simple-object manager so
        // that the flammable props are known when entries are handed out.
        zReactiveSceneEnter();
        // The simple-object manager gives every prop its batch entry, and a
        // flammable one its second.
        std::vector<zEntSimpleObj*> list;
        for (zEntSimpleObj& p : props)
        {
            list.push_back(&p);
        }
        zEntSimpleObj_MgrInit(list.data(), n);
        mgrs.assign(n, nullptr);
        extras.assign(n, nullptr);
        for (u32 i = 0; i < n; i++)
        {
            // Set again after scene entry and manager setup, so LogEvent is the handler in place
            // when the test starts.
            props[i].eventFunc = LogEvent;
            mgrs[i] = props[i].smgr;
            extras[i] = props[i].anim.smgrExtra;
            ASSERT_NE(mgrs[i], nullptr) << i;
        }
        // Drops anything logged during setup, so a test sees just its own events.
        gLog.clear();
    }
    // Null while the prop is drawn from its batch, static or burnt; otherwise its active record.
    zReactiveAnimationData* Act(u32 i) { return props[i].anim.reactiveAnimationData; }
    // Without an active record the model tells burnt from static; with one, the name of the
    // playing state is returned. The plain object wears the burnt model and would read "burnt".
    std::string State(u32 i)
    {
        if (!Act(i))
        {
            return props[i].model && props[i].model->Data == gAtomics[A_BURNT] ? "burnt" : "static";
        }
        xAnimState* s = props[i].model->Anim->Single[0].State;
        return s ? s->Name : "?";
    }
    // Runs animation updates and nothing else, so a test must call zReactiveSelectLOD itself. At
    // the default step 60 frames are one second.
    void Frames(u32 n, f32 dt = 1.0f / 60.0f)
    {
        for (u32 i = 0; i < n; i++)
        {
            zReactiveUpdate(dt);
        }
    }
    using Log = std::vector<std::string>;
};

TEST_F(ReactiveTest, GenresAndPropsAreSetUpFromTheRows)
{
    AddRanm(Ranm({GenreA(), GenreB()}));
    Enter(3, 2);
    ASSERT_EQ(zReactive_internal::GenreCount(), 2);
    const zReactiveGenre& a = *zReactive_internal::Genre(0);
    EXPECT_EQ(a.model_burnt, gAtomics[A_BURNT]);
    // Distances are stored squared: 10 becomes 100 here and 1.5 becomes 2.25 on the next line.
    EXPECT_FLOAT_EQ(a.lod_dist2, 100.0f);
    EXPECT_FLOAT_EQ(a.move_through_radius2, 2.25f);
    ASSERT_NE(a.anim_burn, nullptr);
    EXPECT_FLOAT_EQ(a.anim_burn->Speed, 0.5f) << "a one-second burn over two seconds of fuel";
    EXPECT_EQ(a.anim_move_through->Default->T->Dest, a.anim_idle);
    const zReactiveGenre& b = *zReactive_internal::Genre(1);
    EXPECT_EQ(b.anim_idle, nullptr);
    EXPECT_EQ(b.anim_hit->Flags & AnimState_EndMask, AnimState_EndStop) << "no idle to return to";
    EXPECT_EQ(b.sound_hit, k_XSNDMGR_INVALID_HANDLE);

    EXPECT_EQ(zReactive_internal::TotalReactives(), 5u);
    // The plain object is not counted. The capacity follows the number of reactive props up to 64,
    // the limit reached in a later test.
    EXPECT_EQ(zReactive_internal::ActiveCapacity(), 5u);
    EXPECT_TRUE(zReactiveIsReactive(&props[0]));
    EXPECT_EQ(props[0].collType, 0x80);
    EXPECT_EQ(props[0].chkby, 8);
    // Enter had set this bit on each prop; becoming reactive clears it.
    EXPECT_EQ(props[0].baseFlags & 0x10, 0);
    EXPECT_FALSE(zReactiveIsReactive(&props[5])) << "a plain simple object";
    // Of the three objects passed, prop 0 can burn and needs a second model; prop 3 is of genre B
    // and prop 5 is plain.
    EXPECT_EQ(zReactiveCountExtraModels(std::vector<zEntSimpleObj*>{&props[0], &props[3], &props[5]}.data(), 3), 1);
    EXPECT_EQ(props[0].smgr, mgrs[0]);
    EXPECT_EQ(props[0].anim.smgrExtra, extras[0]);
}

TEST_F(ReactiveTest, BadAssetsAreReportedAndNeverReadPastTheirRows)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
        const char* report;
        s32 genres;
    };
    // The header asks for 16 + 40 * 60 = 2416 bytes where 136 are present, and these are the two
    // numbers in the report.
    std::vector<u8> shortRows = Ranm({GenreA(), GenreB()}, 40); // claims 40 rows, holds 2
    const std::vector<u8> whole = Ranm({GenreA(), GenreB()});
    // Leaves 126 bytes. After the header there are 110, which is one whole row and 50 bytes, so
    // one genre is read.
    const std::vector<u8> cut(whole.begin(), whole.end() - 10); // the second row cut short
    const Case cases[] = {
        {"count past the rows", shortRows, "Wrong asset size: 136 (expected 2416)", 2},
        {"last row cut short", cut, "Wrong asset size: 126 (expected 136)", 1},
        {"wrong version", Ranm({GenreB()}, -1, 4), "Wrong version: 4 (expected 5)", 1},
        {"header only", Ranm({}), nullptr, 0},
    };
    for (const Case& c : cases)
    {
        gRanm.clear();
        AddRanm(c.bytes);
        std::string out = CapturePrinted([&] { Enter(0, 0); });
        // The asset with a header and no rows has no report to look for. A wrong version is
        // reported, but its row is still used.
        if (c.report)
        {
            EXPECT_NE(out.find(c.report), std::string::npos) << c.what << "\n" << out;
        }
        EXPECT_EQ(zReactive_internal::GenreCount(), c.genres) << c.what;
        // Applies the row limit directly to the bytes and must agree with the number of genres
        // created.
        EXPECT_EQ(zReactive_internal::RowsRead(gRanm[0].data(), u32(gRanm[0].size())), u32(c.genres)) << c.what;
    }
}

TEST_F(ReactiveTest, NoAssetsMeansNothingHappens)
{
    // Prop 0 is now the plain object. The calls below must return quietly with no genres and no
    // records.
    Enter(0, 0);
    EXPECT_EQ(zReactive_internal::GenreCount(), 0);
    EXPECT_EQ(zReactive_internal::ActiveCapacity(), 0u);
    EXPECT_FALSE(zReactiveSelectLOD(&props[0], 0.0f));
    zReactiveUpdate(0.1f);
    zReactiveReset();
    xEnt* out[4];
    EXPECT_EQ(zReactiveHitTestSphere(out, 4, xSphere{{0, 0, 0}, 5.0f}), 0);
}

TEST_F(ReactiveTest, AHundredPropsInRangeActivateTheFirst64)
{
    AddRanm(Ranm({GenreA(), GenreB()}));
    Enter(100, 0);
    // The capacity stops at 64 although 100 props are reactive.
    EXPECT_EQ(zReactive_internal::ActiveCapacity(), 64u);
    u32 drawn = 0;
    for (u32 i = 0; i < 100; i++)
    {
        // The result says whether the animated model is in use. 64 props get a record and the
        // other 36 are turned down.
        drawn += zReactiveSelectLOD(&props[i], 1.0f) ? 1 : 0;
    }
    EXPECT_EQ(drawn, 64u);
    EXPECT_EQ(zReactive_internal::ActiveCount(), 64u);
    EXPECT_EQ(State(63), "ReactiveIdle");
    EXPECT_EQ(State(64), "static");
    // A prop that was refused keeps the model of its batch entry.
    EXPECT_EQ(props[64].model, mgrs[64]->model);
    Frames(1);
    // Each idling prop starts its idle sound once.
    EXPECT_EQ(gLog, Log(64, "sound 51"));
    gLog.clear();
    Frames(1);
    // The idle sound belongs to the start of the idle and is not repeated on later frames.
    EXPECT_TRUE(gLog.empty());

    // A freed record goes to the next prop that asks.
    zReactiveDeactivate(&props[0], true);
    EXPECT_EQ(State(0), "static");
    // Giving up the record at once puts back the model of the batch entry, and the running idle
    // sound is stopped.
    EXPECT_EQ(props[0].model, mgrs[0]->model);
    EXPECT_EQ(gLog, Log{"stop"});
    EXPECT_TRUE(zReactiveSelectLOD(&props[99], 1.0f));
    EXPECT_EQ(zReactive_internal::ActiveCount(), 64u);
    // Prop 0 lost its record and prop 99 took one. The other 63 props must still reach records
    // that name them as owner; closing the gap without updating both pointers would fail here.
    for (u32 i = 1; i < 64; i++)
    {
        ASSERT_EQ(Act(i)->owner, &props[i]) << "records moved without their owners";
    }
}

TEST_F(ReactiveTest, LeavingTheRangeReturnsToStaticAtTheEndOfTheCycle)
{
    AddRanm(Ranm({GenreA()}));
    Enter(1, 0);
    ASSERT_TRUE(zReactiveSelectLOD(&props[0], 1.0f));
    Frames(30); // half-way through the one-second idle
    EXPECT_TRUE(zReactiveSelectLOD(&props[0], 1000.0f)) << "still drawn here until the cycle ends";
    // The request is noted as a flag and waits for the end of the idle cycle.
    EXPECT_EQ(Act(0)->kill_flags, kill_lod);
    // Back in range before the end: the request is dropped.
    EXPECT_TRUE(zReactiveSelectLOD(&props[0], 1.0f));
    EXPECT_EQ(Act(0)->kill_flags, 0);
    // Goes from 0.5 s to 1.5 s, past the end at 1 s where the dropped request would have taken
    // effect.
    Frames(60);
    EXPECT_EQ(State(0), "ReactiveIdle");
    // Asked for again 1.5 s in. 20 frames reach about 1.83 s, still inside the second cycle, and
    // 20 more pass its end at 2 s.
    zReactiveSelectLOD(&props[0], 1000.0f);
    Frames(20);
    EXPECT_EQ(State(0), "ReactiveIdle");
    Frames(20);
    EXPECT_EQ(State(0), "static");
    EXPECT_FALSE(zReactiveSelectLOD(&props[0], 1000.0f));
}

TEST_F(ReactiveTest, AGenreWithoutIdlePlaysOnceAndGoesBack)
{
    AddRanm(Ranm({GenreB()}));
    Enter(0, 1);
    ASSERT_TRUE(zReactiveSelectLOD(&props[0], 1.0f));
    // With no idle to settle in, the record is marked for release from the moment it is activated.
    EXPECT_EQ(Act(0)->kill_flags, kill_no_idle);
    EXPECT_EQ(State(0), "MoveThrough") << "the table's first state";
    // The animation lasts 0.5 s, which is 30 frames; one more makes sure that its end has been
    // passed.
    Frames(31);
    EXPECT_EQ(State(0), "static");
    EXPECT_TRUE(zReactiveSelectLOD(&props[0], 1.0f)) << "activated again on a later frame";
}

TEST_F(ReactiveTest, HitsReplayOnlyTheirSoundWhilePlaying)
{
    AddRanm(Ranm({GenreA()}));
    Enter(1, 0);
    // The prop was not activated first, so damage has to take a record for it before the hit can
    // play.
    zReactiveDamage(&props[0], zHS_GENERAL, 10.0f);
    EXPECT_EQ(State(0), "Hit");
    Frames(6);
    // A general hit of 0 still counts as a hit. It comes 0.1 s into the animation, so it adds a
    // sound but no second "play Hit".
    zReactiveDamage(&props[0], zHS_GENERAL, 0.0f);
    EXPECT_EQ(gLog, (Log{"play Hit", "sound 53", "sound 53"}));
    // Six frames are 0.1 s; a restart would have put the time back to 0.
    EXPECT_GT(props[0].model->Anim->Single[0].Time, 0.05f) << "the hit was not restarted";
    // Fire damage of 0 does nothing.
    gLog.clear();
    zReactiveDamage(&props[0], zHS_FIRE, 0.0f);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(State(0), "Hit");
    // The hit returns to idle.
    Frames(40);
    // 46 frames in all are about 0.77 s, past the half-second hit.
    EXPECT_EQ(State(0), "ReactiveIdle");
}

TEST_F(ReactiveTest, MovingThroughPlaysOnceUntilBackToIdle)
{
    AddRanm(Ranm({GenreA()}));
    Enter(1, 0);
    zPlayer player{};
    xModelInstance* pm = xModelInstanceAlloc(gAtomics[A_STATIC], &player, 0, 0, nullptr);
    player.model = pm;
    // The move-through test takes no position: it uses the model matrix of the players in this
    // list.
    globals.players.PushBack(&player);
    // The squared distance is 4 + 0.25 = 4.25, above the limit of 2.25. One unit nearer it is 1.25
    // and inside.
    pm->Mat[0] = Translation(0.0f, -0.5f, 2.0f);
    EXPECT_FALSE(zReactiveMoveThrough(&props[0], 1.0f)) << "outside the radius";
    pm->Mat[0] = Translation(0.0f, -0.5f, 1.0f);
    // The second argument sets the playback speed.
    ASSERT_TRUE(zReactiveMoveThrough(&props[0], 2.0f));
    EXPECT_EQ(State(0), "MoveThrough");
    EXPECT_FLOAT_EQ(props[0].model->Anim->Single[0].CurrentSpeed, 2.0f);
    Frames(3);
    // Calling again while the animation plays still returns true but starts nothing, so the log
    // keeps its two lines.
    EXPECT_TRUE(zReactiveMoveThrough(&props[0], 2.0f));
    EXPECT_EQ(gLog, (Log{"play MoveThrough", "sound 52 800000"}));
    // 23 frames at double speed are about 0.77 s of animation, more than its 0.5 s.
    Frames(20); // 0.5 s at double speed is over
    EXPECT_EQ(State(0), "ReactiveIdle");
    EXPECT_EQ(gLog.back(), "sound 51");
    gLog.clear();
    EXPECT_TRUE(zReactiveMoveThrough(&props[0], 1.0f));
    // The event goes out first, then the idle sound ends and the move sound starts. The first pass
    // had no "stop" because no idle sound was running.
    EXPECT_EQ(gLog, (Log{"play MoveThrough", "stop", "sound 52 800000"})) << "the idle sound stops";
}

TEST_F(ReactiveTest, BurningEndsOnTheBurntModelUntilReset)
{
    AddRanm(Ranm({GenreA(), GenreB()}));
    Enter(1, 1);
    // Genre B has nothing to burn into, so fire does not even activate the prop.
    zReactiveDamage(&props[1], zHS_FIRE, 5.0f);
    EXPECT_EQ(State(1), "static") << "genre B does not burn";

    zReactiveDamage(&props[0], zHS_FIRE, 5.0f);
    EXPECT_EQ(State(0), "Burn");
    EXPECT_EQ(Act(0)->kill_flags, kill_burning);
    EXPECT_NE(props[0].model->Flags & ZREACTIVE_COLOR_FLAG, 0);
    Frames(60); // half of the two-second burn
    // The colour falls with the time burnt: half-way it is 1 - 0.5 * 0.6 = 0.7, and at the end
    // 0.4, the value checked on the burnt model.
    EXPECT_NEAR(props[0].model->RedMultiplier, 1.0f - 0.5f * 0.6f, 0.02f);
    // Burning takes no other reactions, and cannot be switched off at once.
    zReactiveDamage(&props[0], zHS_GENERAL, 1.0f);
    zReactiveDamage(&props[0], zHS_FIRE, 1.0f);
    zReactiveDeactivate(&props[0], true);
    EXPECT_EQ(State(0), "Burn");
    // With the 60 frames above this makes 121, just past the two seconds of fuel.
    Frames(61);
    EXPECT_EQ(State(0), "burnt");
    // The prop changes over to its second batch entry. Bit 0 is set on that entry and clear on the
    // first, so one of the pair is in use at a time.
    EXPECT_EQ(props[0].smgr, extras[0]);
    EXPECT_EQ(props[0].smgr->flags & 1, 1u);
    EXPECT_EQ(mgrs[0]->flags & 1, 0u);
    EXPECT_FLOAT_EQ(props[0].model->RedMultiplier, 0.4f);
    zReactiveDamage(&props[0], zHS_GENERAL, 1.0f);
    EXPECT_FALSE(zReactiveSelectLOD(&props[0], 1.0f));
    EXPECT_EQ(State(0), "burnt");
    // The hits, fire and switch-off tried during and after the burn left no line.
    EXPECT_EQ(gLog, (Log{"play Burn"}));

    zReactiveReset();
    EXPECT_EQ(State(0), "static");
    // Reset undoes even the burnt state: the first batch entry comes back, the colour flag goes
    // and the prop can be activated again.
    EXPECT_EQ(props[0].smgr, mgrs[0]);
    EXPECT_EQ(props[0].model->Flags & ZREACTIVE_COLOR_FLAG, 0);
    EXPECT_TRUE(zReactiveSelectLOD(&props[0], 1.0f));
}

TEST_F(ReactiveTest, ResetFreesEveryRecordOnce)
{
    AddRanm(Ranm({GenreA()}));
    Enter(10, 0);
    for (u32 i = 0; i < 10; i++)
    {
        zReactiveSelectLOD(&props[i], 1.0f);
    }
    EXPECT_EQ(zReactive_internal::ActiveCount(), 10u);
    // Captured because a record released twice would show up as a printed assertion.
    const std::string out = CapturePrinted([] { zReactiveReset(); });
    EXPECT_EQ(out.find("ASSERTION"), std::string::npos) << out;
    EXPECT_EQ(zReactive_internal::ActiveCount(), 0u);
    for (u32 i = 0; i < 10; i++)
    {
        EXPECT_EQ(props[i].model, mgrs[i]->model);
    }
    xEnt* out2[1];
    // A maximum of 0 must return 0.
    EXPECT_EQ(zReactiveHitTestBound(out2, 0, xBound{}), 0);
}

TEST_F(ReactiveTest, HitTestsFindReactivePropsInTheCollisionGrids)
{
    AddRanm(Ranm({GenreA()}));
    Enter(6, 0); // props 0 to 5 at x = 0 to 5, then a plain object at x = 6
    xEntSceneInit();
    for (zEntSimpleObj& p : props)
    {
        xEntGrowGlobalBoundingBox(&p.model->Mat[0].pos);
    }
    xBox box = *xEntGetAllEntsBox();
    // The props stand in a row at y = 0, so the box grown from their positions is flat. Height is
    // added before culling and the grid are set up from it.
    box.lower.y -= 10.0f;
    box.upper.y += 10.0f;
    xQuickCullInit(&box);
    zGridInit(scene.get());
    for (zEntSimpleObj& p : props)
    {
        p.chkby = 8; // the plain object is a collider too
        xGridBoundInit(&p.gridb, &p);
        xBoundFromSphere(p.bound, p.model->Mat[0].pos, 0.4f);
        // Files the prop in a grid by its bound, so the bound has to be set first and the grid
        // must already exist.
        zGridUpdateEnt(&p);
    }
    struct Case
    {
        xSphere sphere;
        s32 max;
        s32 hits;
    };
    // A prop is hit when the distance is within the search radius plus its own 0.4. From x = 2.5
    // with radius 1.2 the reach is 1.6, which takes in 1 to 4 and leaves out 0 and 5.
    const Case cases[] = {
        {{{2.0f, 0.0f, 0.0f}, 0.1f}, 8, 1},  // prop 2 alone
        {{{2.5f, 0.0f, 0.0f}, 1.2f}, 8, 4},  // props 1 to 4
        {{{2.5f, 0.0f, 0.0f}, 1.2f}, 2, 2},  // at most `max`
        {{{5.8f, 0.0f, 0.0f}, 0.5f}, 8, 1},  // prop 5, not the plain object
        {{{2.5f, 0.0f, 0.0f}, 50.0f}, 0, 0}, // max 0
    };
    for (const Case& c : cases)
    {
        xEnt* out[8] = {};
        const s32 n = zReactiveHitTestSphere(out, c.max, c.sphere);
        EXPECT_EQ(n, c.hits) << c.sphere.center.x << " r " << c.sphere.r << " max " << c.max;
        for (s32 i = 0; i < n; i++)
        {
            EXPECT_TRUE(zReactiveIsReactive(out[i]));
        }
    }
    // Done here while the props and the scene still exist, since the grid links to them.
    zGridExit(scene.get());
}

// The bone-path cache over a real skinned model: the model-space position
// of the bone, sampled at 240 a second.
using AnimCacheModelTest = ReactiveTest;

TEST_F(AnimCacheModelTest, SamplesTheBonesModelSpacePath)
{
    // Bone 0 stands at y = 1; bone 1, one up from it, moves 3 along z
    // over the second.
    pkgtool::SkbDesc desc;
    // The second key stands at frame 30, one second at 30 frames a second.
    pkgtool::SkbKeyDesc root0, root1{30};
    root0.tran[1] = root1.tran[1] = 1.0f;
    pkgtool::SkbKeyDesc tip0, tip1{30};
    tip0.tran[1] = tip1.tran[1] = 1.0f;
    tip1.tran[2] = 3.0f;
    desc.bones = {{root0, root1}, {tip0, tip1}};
    std::vector<u8> skb = pkgtool::BuildSkb(desc, false);
    // The animation is registered before xAnimFileNew is given the same bytes, and the local
    // vector has to outlive both uses.
    ASSERT_TRUE(iAnimSKBLoad(skb.data(), u32(skb.size()), 0x777));

    xAnimTable* table = xAnimTableNew("npc", 0);
    xAnimState* attack = xAnimTableNewState(table, "Attack", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f,
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    xAnimFile* file = xAnimFileNew(skb.data(), "", 0, nullptr);
    ASSERT_NE(file, nullptr);
    xAnimTableAddFile(table, file, "Attack");
    // Confirms that the file reached the state, since the cache is asked for by state and takes
    // its samples from that state's file.
    ASSERT_EQ(attack->Data, file);
    ASSERT_EQ(attack->ID, xStrHash("Attack"));
    xModelInstance* inst = xModelInstanceAlloc(gAtomics[A_BOUND], nullptr, 0, 0, nullptr);
    ASSERT_NE(inst, nullptr);
    xAnimPlay* play = xAnimPoolAlloc(&scene->mempool, nullptr, table, inst);
    ASSERT_NE(play, nullptr);

    zAnimCacheClear();
    zCombatAttack attacks[1] = {};
    attacks[0].state = xStrHash("Attack");
    attacks[0].effect = 1;
    attacks[0].effectStart = 0.25f;
    attacks[0].effectEnd = 0.75f;
    attacks[0].effectBones[0].bone = 1;
    // The second slot is closed with -1; left at 0 it would ask for bone 0 as well.
    attacks[0].effectBones[1].bone = -1;
    zAnimCacheCreateData(attacks, 1, play);
    const zAnimCacheEntry* e = attacks[0].effectBones[0].cacheEntry;
    ASSERT_NE(e, nullptr);
    // Half a second at 240 a second is 120 steps, plus one for the far end.
    ASSERT_EQ(e->numSamples, 121u);
    // Checks the first, middle and last samples, at 0.25 s, 0.5 s and 0.75 s.
    for (u32 i : {0u, 60u, 120u})
    {
        const f32 t = 0.25f + f32(i) / 240.0f;
        // The height is 1 from the root and 1 from the tip. A path left in the bone's own space
        // would give 1.
        EXPECT_NEAR(e->data[i].y, 2.0f, 1e-3f) << i;
        // Sample 0 belongs to effectStart and not to the start of the file, so z begins at 0.75
        // and reaches 2.25.
        EXPECT_NEAR(e->data[i].z, 3.0f * t, 2e-2f) << i;
    }
}
