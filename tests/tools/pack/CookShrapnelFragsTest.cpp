// The level cooker's bursts of the other frag kinds ("SHRP:frags"): each
// frag becomes the packed record of its kind, back to back, and reads back
// through the game's layout and its scene-entry preparation; a flying piece
// or a kind never packed is refused with the field named.

#include "LevelCooker.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zFire.h"
#include "zShrapnel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pkgtool;

namespace
{
// Wraps a comma-separated run of asset objects in a whole source document, so the caller passes
// them without the outer brackets and without a trailing comma. A refused source gives false, and
// the reasons are then read from the front of errors.
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors)
{
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", {}, out, errors);
}

struct CookShrapnelFrags : ::testing::Test
{
    void SetUp() override
    {
        // The schema registry outlives a single test, so it is emptied before the game's schemas
        // are registered and again in TearDown. The xPKRSchemaSwap call in the test relies on this
        // registration.
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override
    {
        // The test releases no host it gets from zShrapnel_PrepareAsset, so they are cleared here.
        zShrapnel_ClearHosts();
        xPKRSchemaClear();
    }
};

// Ends in a comma, so another asset must follow it in the list. It supplies what the frags refer
// to: POP for soundID, and DROP for both model fields of the kind 13 frag.
const char* const kAssets = R"({"type": "MODL", "name": "DROP", "size": [1, 1, 1]},
    {"type": "SNDI", "name": "SOUNDS", "sounds": [{"name": "pop", "sound": "tone:300:100"}]},
    {"type": "SGRP", "name": "POP", "sounds": [{"sound": "pop"}]},)";
} // namespace

TEST_F(CookShrapnelFrags, EachFragBecomesTheRecordOfItsKind)
{
    CookedLevel level;
    std::vector<std::string> errors;
    std::string source = kAssets;
    source += R"(
        {"type": "SHRP:frags", "name": "B", "frags": [
          {"kind": 9, "id": 1, "lifetime": 1.0, "type": "Lens", "loc": {"type": 1, "offset": [0, 1, 0]},
           "flags": 1, "radius": 2.0, "duration": 0.5, "repeat_delay": 0.25},
          {"kind": 6, "id": 2, "soundID": "POP"},
          {"kind": 10, "id": 3, "scale": 0.5, "radius": 1.5, "damage": 4, "boundCenter": [1, 2, 3], "boundRadius": 0.75},
          {"kind": 13, "id": 4, "lifetime": 5.0, "dropModelID": "DROP", "splatModelID": "DROP",
           "vel": {"offset": [1, 2, 3]}, "minScale": 0.5, "maxScale": 2.0}]}
    )";
    // (Appended rather than std::string(a) + b, where GCC 12 at -O2 warns of
    // an overflow that cannot happen.)
    ASSERT_TRUE(Cook(source, level, errors)) << errors[0];
    std::vector<u8> d;
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == "B")
        {
            d = a.data;
            EXPECT_EQ(a.type, xFourCC("SHRP"));
            // The swap works in place on the copy in d, so the cooked level keeps its package
            // bytes. The typed reads below need this step first.
            ASSERT_EQ(xPKRSchemaSwap(a.type, d.data(), s32(d.size())), PKRS_SWAPPED);
        }
    }
    // A 12-byte head is followed by 92 bytes for kind 9, 68 for kind 6, 180 for kind 10 and 136
    // for kind 13, 488 in all. A record of the wrong size would shift all those after it.
    ASSERT_EQ(d.size(), size_t(12 + 92 + 68 + 180 + 136));
    auto* asset = reinterpret_cast<zShrapnelAsset*>(d.data());
    EXPECT_EQ(asset->fassetCount, 4);
    zShrapnelHost* h = zShrapnel_PrepareAsset(asset, u32(d.size()));
    ASSERT_NE(h, nullptr);
    // Asserted before any indexing: records[0] to records[3] follow the order of the source, so
    // records[0] is the kind 9 frag and records[3] the kind 13 one.
    ASSERT_EQ(h->validCount, 4);
    const auto* w = reinterpret_cast<const zFragDistortionAsset*>(h->records[0].fasset);
    EXPECT_EQ(w->head.type, u32(eFragDistortion));
    EXPECT_EQ(w->type, xStrHash("Lens"));
    EXPECT_EQ(w->loc.type, u32(eFragLocBoneUpdated));
    EXPECT_FLOAT_EQ(w->loc.info.bone.offset.y, 1.0f);
    EXPECT_EQ(w->flags, 1u);
    EXPECT_FLOAT_EQ(w->radius, 2.0f);
    EXPECT_FLOAT_EQ(w->repeat_delay, 0.25f);
    const auto* s = reinterpret_cast<const zFragSoundAsset*>(h->records[1].fasset);
    EXPECT_EQ(s->assetID, xStrHash("POP"));
    const auto* f = reinterpret_cast<const zFragFireAsset*>(h->records[2].fasset);
    EXPECT_FLOAT_EQ(f->scale, 0.5f);
    EXPECT_FLOAT_EQ(f->props.damage, 4.0f);
    ASSERT_NE(h->records[2].fire, nullptr);
    // The source gives only boundCenter and boundRadius, with no bound type. The prepared fire
    // part turns them into a sphere centred on (1, 2, 3) with radius 0.75.
    EXPECT_EQ(h->records[2].fire->damageBound.type, k_XBOUNDTYPE_SPHERE);
    EXPECT_FLOAT_EQ(h->records[2].fire->damageBound.sph.center.z, 3.0f);
    EXPECT_FLOAT_EQ(h->records[2].fire->damageBound.sph.r, 0.75f);
    const auto* g = reinterpret_cast<const zFragGooAsset*>(h->records[3].fasset);
    EXPECT_EQ(g->dropModelInfoID, xStrHash("DROP"));
    EXPECT_EQ(g->splatModelInfoID, xStrHash("DROP"));
    // The source names the models by asset only, so the file field stays 0 while the ids hold the
    // name hashes.
    EXPECT_EQ(g->dropModelFile, 0u);
    EXPECT_FLOAT_EQ(g->vel.info.bone.offset.z, 3.0f);
    EXPECT_FLOAT_EQ(g->maxScale, 2.0f);
    EXPECT_FLOAT_EQ(g->head.lifetime, 5.0f);

    // Each source has just a kind and an id, and the first error has to mention the kind field,
    // not some other field that is absent.
    for (const char* kind : {"4", "7", "1"})
    {
        CookedLevel bad;
        errors.clear();
        EXPECT_FALSE(
            Cook(std::string(R"({"type": "SHRP:frags", "name": "B", "frags": [{"kind": )") + kind + R"(, "id": 1}]})",
                 bad, errors))
            << kind;
        ASSERT_FALSE(errors.empty()) << kind;
        EXPECT_NE(errors[0].find("kind"), std::string::npos) << errors[0];
    }
}
