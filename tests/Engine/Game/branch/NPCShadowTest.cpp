// The branch build's shadows of component NPCs: the projected-shadow flag
// from the parameters and the strength the shadow queries give.

#include "xBound.h"
#include "xEntRender.h"
#include "zBase.h"
#include "zICompNPCEntity.h"

#include <gtest/gtest.h>

namespace
{
TEST(NPCShadow, OnlyACastComplexShadowClearsTheFlag)
{
    const struct
    {
        bool cast, complex;
        bool flag;
    } rows[] = {{true, false, true}, {true, true, false}, {false, true, true}, {false, false, true}};
    for (const auto& r : rows)
    {
        zICompNPCEntityParams p;
        p.castShadow = r.cast;
        p.complexShadow = r.complex;
        zICompNPCEntity e;
        e.parameters = &p;
        e.flags = r.flag ? 0x00 : 0x21; // whatever it held before
        e.InitializeShadowFlag();
        EXPECT_EQ(r.flag, (e.flags & 0x20) != 0) << r.cast << r.complex;
        EXPECT_EQ(r.flag ? 0 : 1, e.flags & 0x01) << "other bits stay";
    }
}

TEST(NPCShadow, StrengthFromTheParametersOrTheModelsAlpha)
{
    zICompNPCEntityParams p;
    p.shadowStrength = 0.0f;
    zICompNPCEntity e;
    e.parameters = &p;
    e.baseType = eBaseTypeNPCEntity;
    e.bound.type = k_XBOUNDTYPE_SPHERE;
    xVec3 centre{}, radius{};
    f32 strength = -1.0f, dist = 0.0f;
    zEntGetShadowParams(&e, &centre, &radius, &strength, RADIUS_CACHE);
    EXPECT_EQ(0.0f, strength) << "strength 0 whatever the model";
    p.shadowStrength = 0.7f;
    zEntGetShadowParams(&e, &centre, &dist, &strength, RADIUS_RASTER);
    EXPECT_FLOAT_EQ(0.7f, strength);

    // Any other entity, an old-system NPC too: 0.3 of its model's alpha
    // (no model: nothing).
    xEnt old{};
    old.baseType = eBaseTypeNPC;
    old.bound.type = k_XBOUNDTYPE_SPHERE;
    zEntGetShadowParams(&old, &centre, &radius, &strength, RADIUS_CACHE);
    EXPECT_EQ(0.0f, strength);
    zEntGetShadowParams(&old, &centre, &dist, &strength, RADIUS_RASTER);
    EXPECT_EQ(0.0f, strength);
}
} // namespace
