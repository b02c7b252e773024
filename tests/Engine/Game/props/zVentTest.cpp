// Vents: the timed cycle through self-sent events, switching by events,
// the sounds of each phase, damage to players in the box, boulders pushed
// or broken, the emitter copies, and damaged or mismatched assets.

#include "ObjectsFixture.h"

#include "xBound.h"
#include "xEntBoulder.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xModel.h"
#include "xString.h"
#include "zBase.h"
#include "zCombat.h"
#include "zPlayer.h"
#include "zVent.h"

#include <cmath>
#include <vector>

namespace
{
using vent_asset = zVent::asset_type;
using type_asset = zVentType::asset_type;

constexpr u32 kTypeID = 0x7E470001;
constexpr u32 kVentID = 0x7E470002;
constexpr f32 kDt = 1.0f / 16.0f; // exact in binary: the phase times fall on frames

std::vector<iSndGroupHandle> sPlayed;
xSndHandle RecordPlay(iSndGroupHandle group, const xVec3*)
{
    sPlayed.push_back(group);
    return 1;
}

struct Hit
{
    xBase* from;
    xBase* to;
    u32 event;
};
std::vector<Hit> sEvents;
s32 LogEvent(xBase* from, xBase* to, u32 event, const f32*, xBase*, u32)
{
    sEvents.push_back({from, to, event});
    return 1;
}

struct VictimPlayer : zPlayer
{
    std::vector<zCombatDamageInfo> hits;
    bool Damage(const zCombatDamageInfo& info) override
    {
        hits.push_back(info);
        return true;
    }
};

class VentTest : public ObjectsTest
{
protected:
    type_asset typeAsset{};
    zVentType type{};
    vent_asset asset{};
    zVent vent{};

    void SetUp() override
    {
        ObjectsTest::SetUp();
        sPlayed.clear();
        sEvents.clear();
        globals.players.empty();
        zVent_internal::SetPlay(RecordPlay);
        typeAsset.head.base.id = kTypeID;
        typeAsset.head.base.baseType = eBaseTypeVentType;
        typeAsset.head.type = xStrHash(type_asset::type_name());
        typeAsset.head.version = 1;
        asset.head.base.id = kVentID;
        asset.head.base.baseType = eBaseTypeVent;
        asset.head.base.baseFlags = k_XBASE_ENABLED;
        asset.head.type = xStrHash(vent_asset::type_name());
        asset.head.version = 1;
        asset.ventTypeID = kTypeID;
        asset.location = {1.0f, 0.0f, 2.0f};
        asset.damageBoxLower = {-0.5f, 0.0f, -0.5f};
        asset.damageBoxUpper = {0.5f, 2.0f, 0.5f};
        asset.flags = vent_asset::FLAG_TIMED;
        asset.idleTime = 2.0f;
        asset.warningTime = 1.0f;
        asset.damageTime = 0.5f;
        asset.damagePoints = 3;
    }

    void TearDown() override
    {
        zVent_internal::SetVents(nullptr, 0);
        zVent_internal::SetBoulders(nullptr, 0);
        zVent_internal::SetPlay(nullptr);
        globals.players.empty();
        std::vector<iSndGroupHandle>().swap(sPlayed);
        std::vector<Hit>().swap(sEvents);
        ObjectsTest::TearDown();
    }

    // The type and the vent loaded and set up as the scene does, the
    // phases' sound groups 10, 11 and 12.
    void Make()
    {
        zVentType::load(&type, &typeAsset.head, sizeof(typeAsset));
        zSceneObjHashtableAdd(kTypeID, &type);
        zVent::load(&vent, &asset.head, sizeof(asset));
        zVent_internal::SetVents(&vent, 1);
        zVent::setupAll();
        vent.soundGroups[0] = 10;
        vent.soundGroups[1] = 11;
        vent.soundGroups[2] = 12;
    }
    void Send(u32 event) { zVent::cbDispatch(nullptr, &vent, event, nullptr, nullptr, 0); }
    void Run(s32 frames)
    {
        for (s32 i = 0; i < frames; i++)
        {
            zVent::updateAll(kDt);
        }
    }
};

TEST_F(VentTest, TheTimerRunsIdleWarnDamageIdleEachChangePlayingItsSound)
{
    Make();
    ASSERT_EQ(vent.type, &type);
    EXPECT_EQ(vent.state, eVentStateIdle);
    EXPECT_FLOAT_EQ(vent.timeRemaining, 2.0f);
    EXPECT_TRUE(sPlayed.empty()); // set-up starts no sound

    // {frames run from set-up, state after them}: a phase ends on the first
    // frame its time falls below 0 (2 s = 32 frames, then the 33rd).
    struct Case
    {
        s32 frame;
        eVentState state;
        size_t sounds;
    };
    const Case cases[] = {{32, eVentStateIdle, 0},   {33, eVentStateWarn, 1},   {49, eVentStateWarn, 1},
                          {50, eVentStateDamage, 2}, {58, eVentStateDamage, 2}, {59, eVentStateIdle, 3}};
    s32 at = 0;
    for (const Case& c : cases)
    {
        Run(c.frame - at);
        at = c.frame;
        EXPECT_EQ(vent.state, c.state) << "frame " << c.frame;
        EXPECT_EQ(sPlayed.size(), c.sounds) << "frame " << c.frame;
    }
    EXPECT_EQ(sPlayed, (std::vector<iSndGroupHandle>{11, 12, 10}));
}

TEST_F(VentTest, EventsSwitchPhasesAndKeepTheRemainingTime)
{
    Make();
    Run(10); // 10/16 s of the 2 s idle gone
    const f32 left = vent.timeRemaining;
    EXPECT_FLOAT_EQ(left, 2.0f - 10 * kDt);
    Send(eEventVentSetStateDamage);
    EXPECT_EQ(vent.state, eVentStateDamage);
    EXPECT_FLOAT_EQ(vent.timeRemaining, left); // the idle's rest is the blast's length
    Run(22);
    EXPECT_EQ(vent.state, eVentStateDamage);
    Run(1);
    EXPECT_EQ(vent.state, eVentStateIdle);

    // Off stops the cycle and the sound; a reset comes back to Idle with
    // the idle time and starts no sound.
    Send(eEventVentSetStateOff);
    const size_t played = sPlayed.size();
    Run(100);
    EXPECT_EQ(vent.state, eVentStateOff);
    EXPECT_EQ(vent.sound, XSNDMGR_INVALID_SND_HANDLE);
    Send(eEventReset);
    EXPECT_EQ(vent.state, eVentStateIdle);
    EXPECT_FLOAT_EQ(vent.timeRemaining, 2.0f);
    EXPECT_EQ(sPlayed.size(), played);
}

TEST_F(VentTest, WithoutTheTimerAVentStaysIdle)
{
    asset.flags = 0;
    Make();
    Run(200);
    EXPECT_EQ(vent.state, eVentStateIdle);
    EXPECT_TRUE(sPlayed.empty());
}

TEST_F(VentTest, APlayerInTheBoxGetsOneDamageRecordAFrameOfTheBlast)
{
    asset.direction = {0.0f, 0.0f, 0.0f};
    Make();
    VictimPlayer inside;
    inside.baseType = eBaseTypePlayer;
    xBoundFromSphere(inside.bound, xVec3{1.0f, 1.0f, 2.0f}, 0.3f);
    VictimPlayer outside;
    outside.baseType = eBaseTypePlayer;
    xBoundFromSphere(outside.bound, xVec3{3.0f, 1.0f, 2.0f}, 0.3f);
    globals.players.PushBack(&inside);
    globals.players.PushBack(&outside);

    Run(49);
    EXPECT_TRUE(inside.hits.empty()); // idle and warning hurt no one
    Run(9);                           // frame 50 starts the blast; 50..58 blast
    EXPECT_EQ(vent.state, eVentStateDamage);
    Run(1); // frame 59 ends it
    EXPECT_EQ(vent.state, eVentStateIdle);
    ASSERT_EQ(inside.hits.size(), 9u);
    EXPECT_TRUE(outside.hits.empty());
    const zCombatDamageInfo& h = inside.hits[0];
    EXPECT_EQ(h.from, &vent);
    EXPECT_EQ(h.damage, 3);
    EXPECT_EQ(h.source, zHS_FIRE);
    EXPECT_EQ(h.target, zHT_GENERAL);
    EXPECT_EQ(h.flags, 0);
}

TEST_F(VentTest, BoulderOnATiltedVentIsPushedAlongItsUpAxisOrBroken)
{
    // Pitched a quarter turn: the vent's up axis lies along the world's z.
    asset.direction = {0.0f, -1.5707964f, 0.0f};
    asset.damageBoxLower = {-0.5f, 0.0f, -0.5f};
    asset.damageBoxUpper = {0.5f, 3.0f, 0.5f};
    asset.boulderInfluence = 0.5f;
    Make();
    xVec3 up = vent.mat.up;

    xGrid grid{};
    xModelInstance model{};
    std::vector<xEntBoulder> boulders(3);
    xBase* list[3];
    const xVec3 along{asset.location.x + 1.5f * up.x, asset.location.y + 1.5f * up.y, asset.location.z + 1.5f * up.z};
    for (s32 i = 0; i < 3; i++)
    {
        xEntBoulder& b = boulders[i];
        b.baseType = eBaseTypeBoulder;
        b.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        b.flags = XENT_FLAG_VISIBLE;
        b.model = &model;
        b.gridb.grid = &grid;
        b.eventFunc = LogEvent;
        b.force = {0.0f, 0.0f, 0.0f};
        xBoundFromSphere(b.bound, along, 0.3f);
        list[i] = &b;
    }
    boulders[1].flags = 0;            // hidden: left alone
    boulders[2].gridb.grid = nullptr; // not in the collision grid: left alone
    zVent_internal::SetBoulders(list, 3);

    Send(eEventVentSetStateDamage);
    Run(2);
    EXPECT_NEAR(boulders[0].force.x, 2 * 1000.0f * 0.5f * up.x, 1e-2f);
    EXPECT_NEAR(boulders[0].force.y, 2 * 1000.0f * 0.5f * up.y, 1e-2f);
    EXPECT_NEAR(boulders[0].force.z, 2 * 1000.0f * 0.5f * up.z, 1e-2f);
    EXPECT_GT(std::fabs(up.z), 0.99f);
    for (s32 i = 1; i < 3; i++)
    {
        EXPECT_EQ(boulders[i].force.x + boulders[i].force.y + boulders[i].force.z, 0.0f) << i;
    }
    EXPECT_TRUE(sEvents.empty());

    // Flag 1: the boulder is hit instead, every frame of the blast.
    boulders[0].force = {0.0f, 0.0f, 0.0f};
    asset.flags |= vent_asset::FLAG_DESTROY_BOULDERS;
    Run(2);
    EXPECT_EQ(boulders[0].force.y, 0.0f);
    ASSERT_EQ(sEvents.size(), 2u);
    EXPECT_EQ(sEvents[0].to, &boulders[0]);
    EXPECT_EQ(sEvents[0].from, &vent);
    EXPECT_EQ(sEvents[0].event, u32(eEventHit));

    // No influence: boulders are not looked at.
    sEvents.clear();
    asset.boulderInfluence = 0.0f;
    Run(2);
    EXPECT_TRUE(sEvents.empty());
}

TEST_F(VentTest, TheCopiesOfTheTypesEmittersTakeTheirVelocitiesAndSortIds)
{
    xParEmitterAsset ea[3]{};
    xParEmitter pe[3]{};
    for (u32 i = 0; i < 3; i++)
    {
        ea[i].base.id = 0x7E470010 + i;
        ea[i].vel = {0.0f, f32(i + 1), 0.0f};
        pe[i].id = ea[i].base.id;
        pe[i].baseType = eBaseTypeParticleEmitter;
        pe[i].tasset = &ea[i];
        pe[i].sortID = 77;
        zSceneObjHashtableAdd(ea[i].base.id, &pe[i]);
    }
    typeAsset.idleEmitterID = ea[0].base.id;
    typeAsset.warningEmitterID = ea[1].base.id;
    typeAsset.damageEmitterID = kVentID + 0x100; // names nothing
    Make();
    EXPECT_EQ(type.emitters[0], &pe[0]);
    EXPECT_EQ(type.emitters[1], &pe[1]);
    EXPECT_EQ(type.emitters[2], nullptr);
    EXPECT_EQ(vent.emitters[0].tasset, &ea[0]);
    EXPECT_EQ(vent.emitters[0].sortID, 0u);
    EXPECT_EQ(vent.emitters[1].sortID, kVentID);
    EXPECT_EQ(vent.emitters[2].tasset, nullptr);
    EXPECT_EQ(vent.emitVelocity[1].y, 2.0f);
    EXPECT_EQ(vent.emitVelocity[2].y, 0.0f);
}

TEST_F(VentTest, DamagedAndMismatchedAssetsGiveQuietObjects)
{
    // A type id naming something else: the vent has no type and does
    // nothing, whatever its events.
    xBase other{};
    other.baseType = eBaseTypeTimer;
    asset.ventTypeID = 0x7E470099;
    zSceneObjHashtableAdd(0x7E470099, &other);
    Printed([&] { Make(); });
    EXPECT_EQ(vent.type, nullptr);
    Run(100);
    EXPECT_EQ(vent.state, eVentStateIdle);

    // An emitter id naming no emitter is reported and left out.
    typeAsset.idleEmitterID = 0x7E470099;
    const std::string said = Printed([&] { zVentType::load(&type, &typeAsset.head, sizeof(typeAsset)); });
    EXPECT_EQ(type.emitters[0], nullptr);

    // Too short for the record, or for its links.
    asset.ventTypeID = kTypeID;
    for (u32 size : {0u, 15u, 16u, 91u})
    {
        Printed([&] { zVent::load(&vent, &asset.head, size); });
        EXPECT_EQ(vent.asset, nullptr) << size;
        EXPECT_EQ(vent.link, nullptr) << size;
        Send(eEventVentSetStateDamage);
        Run(2);
    }
    asset.head.base.linkCount = 2;
    const std::string shortLinks = Printed([&] { zVent::load(&vent, &asset.head, sizeof(asset) + 32); });
    EXPECT_EQ(vent.asset, nullptr);
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(shortLinks.find("Wrong asset size: 124 (expected 156)"), std::string::npos) << shortLinks;
#endif
    for (u32 size : {0u, 39u})
    {
        Printed([&] { zVentType::load(&type, &typeAsset.head, size); });
        EXPECT_EQ(type.asset, nullptr) << size;
    }
    // A wrong version is reported and the asset used.
    asset.head.base.linkCount = 0;
    asset.head.version = 2;
    const std::string version = Printed([&] { Make(); });
#ifdef X_DEBUG // the reports are development builds' only
    EXPECT_NE(version.find("Wrong version: 2 (expected 1)"), std::string::npos) << version;
#endif
    EXPECT_EQ(vent.type, &type);
}
} // namespace
