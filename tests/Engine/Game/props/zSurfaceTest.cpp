// Surfaces made by a scene from its 'SURF' and 'MAPR' assets: the default
// surface, the material lookup through the maps, UV and texture animation,
// events, and damaged assets that are reported and never read past.

#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xCollide.h"
#include "xEntRender.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xSettings.h"
#include "xSurface.h"
#include "zSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr u32 kSurfA = 0x53000001;
constexpr u32 kSurfB = 0x53000002;
constexpr u32 kSurfAnim = 0x53000003;
constexpr u32 kSurfShort = 0x53000004;
constexpr u32 kMissing = 0x53000099;
constexpr u32 kGroup3 = 0x47000003;
constexpr u32 kGroup4 = 0x47000004;
constexpr u32 kTimer = 0x54000001;

struct SurfDesc
{
    u32 id;
    u8 physFlags = 0;
    f32 friction = 0.5f;
    u8 on = 1;
    u32 texFlags = 0;
    u16 texMode = 0;
    u32 group = 0;
    f32 speed = 0.0f;
    u32 uvFlags = 0;
    s32 uvMode = 0;
    f32 rot = 0.0f;
    f32 vec[21] = {}; // trans, trans_spd, scale, scale_spd, min, max, minmax_spd
};

std::vector<u8> Surf(const SurfDesc& d)
{
    std::vector<u8> a;
    logicpkg::BaseHead(a, d.id, eBaseTypeSurface, 0);
    a.insert(a.end(), {3, 0, 0, 0, 0, 20, 10, d.physFlags}); // damage type 3
    logicpkg::F32(a, d.friction);
    a.resize(a.size() + 24 + 8, 0); // matfx, colorfx
    logicpkg::U32(a, d.texFlags);
    for (s32 j = 0; j < 2; j++)
    {
        logicpkg::U16(a, 0);
        logicpkg::U16(a, j == 0 ? d.texMode : 0);
        logicpkg::U32(a, j == 0 ? d.group : 0);
        logicpkg::F32(a, j == 0 ? d.speed : 0.0f);
    }
    logicpkg::U32(a, d.uvFlags);
    for (s32 j = 0; j < 2; j++)
    {
        logicpkg::U32(a, j == 0 ? (u32)d.uvMode : 0);
        logicpkg::F32(a, j == 0 ? d.rot : 0.0f);
        logicpkg::F32(a, 0.0f);
        for (f32 v : d.vec)
        {
            logicpkg::F32(a, j == 0 ? v : 0.0f);
        }
    }
    a.push_back(d.on);
    a.resize(k_ZSURFACE_ASSET_SIZE, 0);
    return a;
}

std::vector<u8> Map(u32 id, const std::vector<std::pair<u32, u32>>& entries, u32 claimed = 0)
{
    std::vector<u8> a;
    logicpkg::U32(a, id);
    logicpkg::U32(a, claimed ? claimed : (u32)entries.size());
    for (auto [surf, mat] : entries)
    {
        logicpkg::U32(a, surf);
        logicpkg::U32(a, mat);
    }
    return a;
}

std::vector<u8> Group(u32 id, u16 items)
{
    std::vector<u8> a;
    logicpkg::BaseHead(a, id, eBaseTypeGroup, 0);
    logicpkg::U16(a, items);
    logicpkg::U16(a, 0);
    for (u16 i = 0; i < items; i++)
    {
        logicpkg::U32(a, kTimer); // no texture: the frame list holds nulls
    }
    return a;
}

xSurface* Find(u32 id)
{
    for (u16 i = 0; i < xSurfaceGetNumSurfaces(); i++)
    {
        if (xSurfaceGetByIdx(i)->id == id)
        {
            return xSurfaceGetByIdx(i);
        }
    }
    return nullptr;
}

struct SurfaceScene : LogicScenePackageTest
{
    std::string printed;

    void Start(const std::vector<logicpkg::Asset>& assets)
    {
        std::vector<logicpkg::Asset> all = assets;
        all.push_back({kTimer, "TIMR", logicpkg::TimerAsset(kTimer, 1.0f), ""});
        MakeScene("SU01", all, {xFourCC("SURF"), xFourCC("MAPR"), xFourCC("GRUP"), xFourCC("TIMR")});
        printed = CapturePrinted([] {
            zSceneInit(xFourCC("SU01"), 0);
            // The environment registers the maps; this scene has none.
            for (s32 i = 0; i < xSTAssetCountByType(xFourCC("MAPR")); i++)
            {
                if (const u32* map = static_cast<const u32*>(xSTFindAssetByType(xFourCC("MAPR"), i)))
                {
                    zSurfaceRegisterMapper(map[0]);
                }
            }
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr);
    }
    void TearDown() override
    {
        ExitScene();
        LogicScenePackageTest::TearDown();
    }
};
} // namespace

TEST_F(SurfaceScene, WithoutSurfacesEveryQueryGivesTheBuiltInDefault)
{
    Start({});
    EXPECT_EQ(xSurfaceGetNumSurfaces(), 0);
    EXPECT_EQ(xSurfaceGetByIdx(0), nullptr);
    xSurface* d = zSurfaceGetDefault();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->moprops, nullptr);
    EXPECT_EQ(d->friction, 1.0f);
    EXPECT_TRUE(zSurfaceGetStandOn(d));
    EXPECT_FALSE(zSurfaceOutOfBounds(d));
    EXPECT_EQ(zSurfaceGetDamageType(d), 0);
    EXPECT_EQ(d->moprops->asset->sld_start, 20);
    EXPECT_EQ(d->moprops->asset->oob_delay, -1.0f);
    EXPECT_EQ(zSurfaceGetSurface(7u), d);
    EXPECT_EQ(zSurfaceGetSurface(7u, nullptr, nullptr), d);
    EXPECT_EQ(zSurfaceGetSurface(static_cast<const xCollis*>(nullptr)), d);
}

TEST_F(SurfaceScene, TheAssetWithTheDefaultIdReplacesTheBuiltInOne)
{
    SurfDesc def{k_ZSURFACE_DEFAULT_ID};
    def.physFlags = k_ZSURFACE_NO_STAND;
    def.friction = 0.25f;
    SurfDesc a{kSurfA};
    a.on = 0;
    Start({{kSurfA, "SURF", Surf(a), ""}, {k_ZSURFACE_DEFAULT_ID, "SURF", Surf(def), ""}});
    ASSERT_EQ(xSurfaceGetNumSurfaces(), 2);
    xSurface* d = zSurfaceGetDefault();
    EXPECT_EQ(d, Find(k_ZSURFACE_DEFAULT_ID));
    EXPECT_EQ(d->friction, 0.25f);
    EXPECT_FALSE(zSurfaceGetStandOn(d));
    EXPECT_EQ(zSurfaceGetSurface(3u), d);
    // Surfaces are scene objects: found by id, off when their asset says so.
    EXPECT_EQ(zSceneFindObject(kSurfA), Find(kSurfA));
    EXPECT_EQ(Find(kSurfA)->state, 1u);
    EXPECT_EQ(zSurfaceGetDamageType(Find(kSurfA)), 3);
}

TEST_F(SurfaceScene, MapsAreSearchedInOrderAndAMissingSurfaceGivesWayToTheNextEntry)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    SurfDesc a{kSurfA};
    a.physFlags = k_ZSURFACE_CLIMBABLE;
    SurfDesc b{kSurfB};
    Start({{kSurfA, "SURF", Surf(a), ""},
           {kSurfB, "SURF", Surf(b), ""},
           {0x4D000001, "MAPR", Map(0x4D000001, {{kMissing, 3}, {kSurfA, 4}}), ""},
           {0x4D000002, "MAPR", Map(0x4D000002, {{kSurfB, 3}, {kSurfB, 4}}), ""},
           // Claims more entries than it holds: refused.
           {0x4D000003, "MAPR", Map(0x4D000003, {{kSurfA, 9}}, 1000), ""}});
    EXPECT_EQ(zSurfaceGetMapperCount(), 2u);
    // The package reader refuses it (its entries run past its end).
    EXPECT_NE(printed.find("Asset 0x4D000003 'logic1291845635' (MAPR) does not fit its layout"), std::string::npos);
    EXPECT_FALSE(zSurfaceRegisterMapper(0x4D000003));
    EXPECT_FALSE(zSurfaceRegisterMapper(kSurfA));    // no material map
    EXPECT_EQ(zSurfaceGetSurface(4u), Find(kSurfA)); // the first map wins
    EXPECT_EQ(zSurfaceGetSurface(3u), Find(kSurfB)); // its missing surface gives way
    EXPECT_EQ(zSurfaceGetSurface(9u), zSurfaceGetDefault());
    EXPECT_TRUE(zSurfaceClimbable(zSurfaceGetSurface(4u)));
    // A world contact (no object) goes through the maps; an object's through
    // its model.
    xCollis c{};
    c.flags = k_HIT_IT;
    c.oid = 4;
    EXPECT_EQ(zSurfaceGetSurface(&c), Find(kSurfA));
    c.flags = 0;
    EXPECT_EQ(zSurfaceGetSurface(&c), zSurfaceGetDefault());
    int object = 0;
    EXPECT_EQ(zSurfaceGetSurface(4u, &object, nullptr), zSurfaceGetDefault());
}

TEST_F(SurfaceScene, ADamagedSurfaceIsReportedAndTakesTheDefaultsProperties)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only: it reads the development reports";
#endif
    std::vector<u8> shortSurf = Surf(SurfDesc{kSurfShort});
    shortSurf.resize(300);
    std::vector<u8> linked = Surf(SurfDesc{kSurfB});
    linked[5] = 2; // claims two links it does not carry
    Start({{kSurfShort, "SURF", shortSurf, ""}, {kSurfB, "SURF", linked, ""}});
    ASSERT_EQ(xSurfaceGetNumSurfaces(), 2);
    for (u16 i = 0; i < 2; i++)
    {
        xSurface* s = xSurfaceGetByIdx(i);
        ASSERT_NE(s->moprops, nullptr);
        EXPECT_EQ(s->moprops->asset, zSurfaceGetDefault()->moprops->asset);
        EXPECT_EQ(s->link, nullptr);
    }
    EXPECT_NE(printed.find("Asset 0x53000004 'logic1392508932' (SURF) does not fit its layout"), std::string::npos);
    EXPECT_NE(printed.find("Asset 0x53000002 'logic1392508930' (SURF) does not fit its layout"), std::string::npos);
}

TEST_F(SurfaceScene, TextureAnimationStepsThroughTheGroupAndEventsSteerIt)
{
    SurfDesc anim{kSurfAnim};
    anim.texFlags = SURF_TEXANIM_ON;
    anim.group = kGroup3;
    anim.speed = 2.0f;
    Start({{kSurfAnim, "SURF", Surf(anim), ""},
           {kGroup3, "GRUP", Group(kGroup3, 3), ""},
           {kGroup4, "GRUP", Group(kGroup4, 4), ""}});
    xSurface* s = Find(kSurfAnim);
    ASSERT_NE(s, nullptr);
    zSurfacePropTexAnim& t = s->moprops->texanim[0];
    ASSERT_NE(t.group_ptr, nullptr);
    EXPECT_EQ(t.txtr_animCount, 3u);
    // Forward at 2 steps a second: 0, 2, then 4 which becomes 0.
    EXPECT_EQ(t.group_idx, 0u);
    zSurfaceUpdate(s, globals.sceneCur, 1.0f);
    EXPECT_EQ(t.group_idx, 2u);
    zSurfaceUpdate(s, globals.sceneCur, 1.0f);
    EXPECT_EQ(t.group_idx, 0u);
    // Backward from 0 by one step: the last item.
    t.mode = 1;
    t.speed = 1.0f;
    zSurfaceUpdate(s, globals.sceneCur, 1.0f);
    EXPECT_EQ(t.group_idx, 2u);

    // A step on slot 1 while it is off changes nothing; on slot 0 it adds.
    const f32 slot1[4] = {5.0f, 0.0f, 0.0f, 1.0f};
    zSurfaceEventCB(nullptr, s, eEventTextureAnimateStep, slot1, nullptr, 0);
    EXPECT_EQ(s->moprops->texanim[1].frame, 0.0f);
    const f32 slot0[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    zSurfaceEventCB(nullptr, s, eEventTextureAnimateStep, slot0, nullptr, 0);
    EXPECT_EQ(t.frame, 0.5f);

    // A new group brings its own frame list; a widget that is no group is
    // refused and the slot keeps its group.
    zSurfaceEventCB(nullptr, s, eEventSetTextureAnimGroup, slot0, zSceneFindObject(kGroup4), kGroup4);
    EXPECT_EQ(t.group, kGroup4);
    EXPECT_EQ(t.txtr_animCount, 4u);
    t.group_idx = 3;
    EXPECT_EQ(LocateSurfTexture_TexAnim(s->moprops, 0), nullptr); // in range: the (missing) texture
    printed = CapturePrinted(
        [&] { zSurfaceEventCB(nullptr, s, eEventSetTextureAnimGroup, slot0, zSceneFindObject(kTimer), kTimer); });
    EXPECT_EQ(t.group, kGroup4);
    zSurfaceEventCB(nullptr, s, eEventSetTextureAnimGroup, slot0, zSceneFindObject(kGroup3), kGroup3);
    EXPECT_EQ(t.txtr_animCount, 3u);
    EXPECT_EQ(t.group_idx, 0u); // 3 lay past the smaller group
    zSurfaceEventCB(nullptr, s, eEventSetTextureAnimGroup, slot0, nullptr, 0);
    EXPECT_EQ(t.group_ptr, nullptr);
    EXPECT_EQ(t.txtr_animCount, 0u);

    // On, off and toggle of the surface itself; a reset turns it on.
    zSurfaceEventCB(nullptr, s, eEventOff, nullptr, nullptr, 0);
    EXPECT_EQ(s->state, 1u);
    zSurfaceEventCB(nullptr, s, eEventToggle, nullptr, nullptr, 0);
    EXPECT_EQ(s->state, 0u);
    s->friction = 9.0f;
    zSurfaceEventCB(nullptr, s, eEventOff, nullptr, nullptr, 0);
    zSurfaceEventCB(nullptr, s, eEventReset, nullptr, nullptr, 0);
    EXPECT_EQ(s->state, 0u);
    EXPECT_EQ(s->friction, 0.5f);
}

TEST(SurfaceUV, ScrollWrapsTranslationRotationAndScale)
{
    struct Case
    {
        f32 from, speed, dt, trans, scale;
    };
    // trans into [0, 1), scale into [0, 8), rot into [0, 360).
    const Case cases[] = {
        {0.1f, -0.25f, 1.0f, 0.85f, 0.75f}, {1.0f, 3.0f, 3.0f, 0.0f, 2.0f}, // 10 brought into [0, 8)
    };
    for (const Case& c : cases)
    {
        zSurfaceProps props{nullptr};
        props.uvfx_flags = UVANIM_FLAG_ON;
        zSurfacePropUVFX& uv = props.uvfx[0];
        uv.trans[0] = c.from;
        uv.trans_spd[0] = c.speed;
        uv.scale[0] = 1.0f;
        uv.scale_spd[0] = c.speed;
        uv.rot = 0.1f;
        uv.rot_spd = -0.2f;
        zSurfaceUpdateTextureAnim(c.dt, nullptr, &props);
        EXPECT_NEAR(uv.trans[0], c.trans, 1e-5f) << c.from;
        EXPECT_NEAR(uv.scale[0], c.scale, 1e-5f) << c.from;
        EXPECT_GE(uv.rot, 0.0f);
        EXPECT_LT(uv.rot, 360.0f);
    }
    // Far out or not finite: wrapped by remainder, never stepped for ever.
    zSurfaceProps props{nullptr};
    props.uvfx_flags = UVANIM_FLAG_ON;
    props.uvfx[0].trans_spd[0] = 3.0e30f;
    props.uvfx[0].trans_spd[1] = NAN;
    props.uvfx[0].rot_spd = 1.0e38f;
    zSurfaceUpdateTextureAnim(1.0f, nullptr, &props);
    EXPECT_GE(props.uvfx[0].trans[0], 0.0f);
    EXPECT_LT(props.uvfx[0].trans[0], 1.0f);
    EXPECT_EQ(props.uvfx[0].trans[1], 0.0f);
    EXPECT_LT(props.uvfx[0].rot, 360.0f);
    // Slot 1 stays as it is while its flag is off.
    props.uvfx[1].trans_spd[0] = 0.5f;
    zSurfaceUpdateTextureAnim(1.0f, nullptr, &props);
    EXPECT_EQ(props.uvfx[1].trans[0], 0.0f);
}

TEST(SurfaceUV, PingPongRisesToMaxAndBackThenRepeats)
{
    zSurfaceProps props{nullptr};
    props.uvfx_flags = UVANIM_FLAG_ON;
    zSurfacePropUVFX& uv = props.uvfx[0];
    uv.mode = 2;
    uv.min[0] = 0.2f;
    uv.max[0] = 0.6f;
    uv.minmax_spd[0] = 1.0f;
    uv.min[1] = 0.3f; // v has no speed: it stays at its minimum
    const f32 expect[] = {0.2f + 0.4f * std::sin(1.5707964f * 0.5f), 0.6f, 0.2f + 0.4f * std::sin(1.5707964f * 1.5f),
                          0.2f + 0.4f * std::sin(1.5707964f * 0.0f), 0.2f + 0.4f * std::sin(1.5707964f * 0.5f)};
    for (f32 e : expect)
    {
        zSurfaceUpdateTextureAnim(0.5f, nullptr, &props);
        EXPECT_NEAR(uv.trans[0], e, 1e-5f);
        EXPECT_EQ(uv.trans[1], 0.3f);
        EXPECT_EQ(uv.scale[0], 1.0f);
        EXPECT_LT(uv.minmax_timer[0], 2.0f);
    }
    // A huge step lands inside the period, never loops.
    zSurfaceUpdateTextureAnim(1.0e9f, nullptr, &props);
    EXPECT_LT(std::fabs(uv.minmax_timer[0]), 2.0f);
}
