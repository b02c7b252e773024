// The image, box, model and controller kinds in the level cooker, read
// back through the game's layouts and size checks as the records the
// elements use; and wireframes, given and made from boxes, read back
// through the wireframe set-up.

#include "LevelCooker.h"
#include "xDynAsset.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zUIBox.h"
#include "zUIController.h"
#include "zUIImage.h"
#include "zUIModel.h"
#include "zWireFrameAsset.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pkgtool;

namespace
{
// Returns a pointer into the level's own asset list, so it holds only while the level lives and
// the list is unchanged. Null means no asset has that name.
const PkgAsset* Find(const CookedLevel& level, const std::string& name)
{
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == name)
        {
            return &a;
        }
    }
    return nullptr;
}

struct CookUIElementsTest : ::testing::Test
{
    void SetUp() override
    {
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }

    // Takes one cooked element through the steps the game's layout needs: size, swap to host
    // order, then the layout check. A is the record type, and links is the number of 32-byte links
    // expected after it.
    template <class A>
    static A ReadBack(const PkgAsset* e, u32 links)
    {
        A a = {};
        EXPECT_NE(e, nullptr);
        // An ASSERT cannot leave a function that returns a value, so the null case is recorded
        // above and then left by hand with a zeroed record.
        if (e == nullptr)
        {
            return a;
        }
        std::vector<u8> bytes = e->data;
        EXPECT_EQ(bytes.size(), sizeof(A) + 32 * links);
        EXPECT_EQ(xPKRSchemaSwap(e->type, bytes.data(), (s32)bytes.size()), PKRS_SWAPPED);
        // The check is given the full size, links included, and must follow the swap because it
        // reads the record's fields.
        EXPECT_TRUE(xDynAssetCheck<A>(reinterpret_cast<xDynAsset*>(bytes.data()), (u32)bytes.size()));
        // Copies the record alone and leaves the links behind.
        std::memcpy(&a, bytes.data(), sizeof(A));
        return a;
    }
};
} // namespace

TEST_F(CookUIElementsTest, ElementKindsReadBackAsTheirRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // The raw strings are joined into one document by the compiler, so each piece must carry its
    // own commas. Many fields are left out on purpose, so that the checks below see defaults
    // beside given values.
    ASSERT_TRUE(
        CookLevel(R"({"assets": [)"
                  R"({"type": "ui:image", "name": "I", "x": 12, "width": 64, "height": 32, "u2": 0.5, "v4": 0.25,)"
                  R"( "rotation": 45, "iflags": 3, "addressModeU": 1, "addressModeV": 2, "color3": [1, 2, 3, 4],)"
                  R"( "links": [{"srcEvent": "Scene Prepare", "dstEvent": "Visible", "dstAssetID": "I"}]},)"
                  R"({"type": "ui:box", "name": "B", "width": 300, "upperLeft": {"color": [9, 8, 7], "u4": 0.5},)"
                  R"( "center": {"rotation": 90, "enabled": 0}, "borderWidth": 12, "centerHeightPerUV": 40,)"
                  R"( "scaleVSide": 1, "forceAlphaWrite": 1},)"
                  R"({"type": "ui:model", "name": "M", "width": 80, "animationList": "B", "surface": "I"},)"
                  R"({"type": "ui:controller", "name": "C", "flags": 3}]})",
                  "ui.json", {}, level, errors))
        << (errors.empty() ? "" : errors[0]);

    const zUIImageAsset i = ReadBack<zUIImageAsset>(Find(level, "I"), 1);
    EXPECT_FLOAT_EQ(i.ui.x, 12.0f);
    EXPECT_FLOAT_EQ(i.u2, 0.5f);
    EXPECT_FLOAT_EQ(i.v4, 0.25f);
    // u4 is not in the source and comes out as 1.
    EXPECT_FLOAT_EQ(i.u4, 1.0f);
    EXPECT_FLOAT_EQ(i.rotation, 45.0f);
    EXPECT_EQ(i.iflags, 3);
    EXPECT_EQ(i.addressModeU, 1);
    EXPECT_EQ(i.addressModeV, 2);
    EXPECT_EQ(i.color3.r, 1);
    // color3 gives four components, so its alpha is the 4 from the source. color1 is not given,
    // and its alpha is 255.
    EXPECT_EQ(i.color3.a, 4);
    EXPECT_EQ(i.color1.a, 255);

    const zUIBoxAsset b = ReadBack<zUIBoxAsset>(Find(level, "B"), 0);
    EXPECT_FLOAT_EQ(b.ui.width, 300.0f);
    // The box's named parts are stored as an array: upperLeft is part 0 and center is part 8.
    EXPECT_EQ(b.parts[0].color.r, 9);
    EXPECT_FLOAT_EQ(b.parts[0].u4, 0.5f);
    // Parts are enabled unless the source says otherwise, as it does for the center with
    // "enabled": 0.
    EXPECT_EQ(b.parts[0].enabled, 1);
    EXPECT_EQ(b.parts[8].rotation, 90);
    EXPECT_EQ(b.parts[8].enabled, 0);
    EXPECT_FLOAT_EQ(b.borderWidth, 12.0f);
    EXPECT_FLOAT_EQ(b.centerHeightPerUV, 40.0f);
    EXPECT_EQ(b.scaleVSide, 1);
    EXPECT_EQ(b.forceAlphaWrite, 1);

    const zUIModelAsset m = ReadBack<zUIModelAsset>(Find(level, "M"), 0);
    EXPECT_FLOAT_EQ(m.ui.width, 80.0f);
    // References are stored as hashes of the asset names.
    EXPECT_EQ(m.animationList, xStrHash("B"));
    EXPECT_EQ(m.surface, xStrHash("I"));

    const zUIControllerAsset c = ReadBack<zUIControllerAsset>(Find(level, "C"), 0);
    EXPECT_EQ(c.ui.flags, 3);
}

TEST_F(CookUIElementsTest, WireframesGivenAndMadeFromBoxes)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // W lists its points and segments, while X gives only a box and leaves the cooker to make
    // both. The last segment of W runs from point 8 back to point 0, so an end may be lower than
    // its start.
    ASSERT_TRUE(CookLevel(
        R"({"assets": [{"type": "WIRE", "name": "W",)"
        R"( "points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0],[4,0,0],[5,0,0],[6,0,0],[7,0,0],[8,0,0],[9,1,0]],)"
        R"( "segments": [{"start": 0, "end": 1}, {"start": 1, "end": 2}, {"start": 3, "end": 9}, {"start": 8, "end": 0}]},)"
        R"({"type": "WIRE", "name": "X", "boxes": [{"min": [-1, 0, -2], "max": [1, 3, 2]}]}]})",
        "wire.json", {}, level, errors))
        << (errors.empty() ? "" : errors[0]);
    const PkgAsset* w = Find(level, "W");
    ASSERT_NE(w, nullptr);
    std::vector<u8> bytes = w->data;
    // 20 bytes of head, ten points of 12 bytes and four segments of 4 bytes make 156.
    ASSERT_EQ(bytes.size(), 156u);
    // The segments start at byte 140: 20 + 12 x 10.
    EXPECT_EQ(bytes[140], 0);
    // A segment is two 16-bit indices in big-endian order. The first runs from 0 to 1, so bytes
    // 140 and 141 are 0 and the 1 is in byte 143, the low byte of the end.
    EXPECT_EQ(bytes[141], 0);
    EXPECT_EQ(bytes[143], 1);
    zWireframe wf;
    // The set-up fills wf with pointers into bytes instead of copying, as the offsets below show,
    // so bytes must stay alive and unchanged in size while wf is used.
    ASSERT_TRUE(WireframeAssetSetupPointers(reinterpret_cast<zWireframeAsset*>(bytes.data()), (u32)bytes.size(), wf));
    EXPECT_EQ(reinterpret_cast<const u8*>(wf.lines) - bytes.data(), 140);
    EXPECT_EQ(reinterpret_cast<const u8*>(wf.vertices) - bytes.data(), 20);
    EXPECT_EQ(wf.lineCount, 4u);
    EXPECT_EQ(wf.lines[2].end, 9);
    EXPECT_FLOAT_EQ(wf.vertices[9].y, 1.0f);

    const PkgAsset* x = Find(level, "X");
    ASSERT_NE(x, nullptr);
    // This replaces the data that wf's pointers refer to, so wf must not be read again until the
    // next set-up has filled it.
    bytes = x->data;
    ASSERT_TRUE(WireframeAssetSetupPointers(reinterpret_cast<zWireframeAsset*>(bytes.data()), (u32)bytes.size(), wf));
    // A box gives its 8 corners as points and its 12 edges as segments.
    EXPECT_EQ(wf.vertexCount, 8u);
    EXPECT_EQ(wf.lineCount, 12u);
    f32 dX = 0.0f;
    f32 dY = 0.0f;
    // The extents are widths, not positions: x runs from -1 to 1, which gives 2, and y from 0 to
    // 3, which gives 3.
    zWireframeExtents(wf, dX, dY);
    EXPECT_FLOAT_EQ(dX, 2.0f);
    EXPECT_FLOAT_EQ(dY, 3.0f);

    // A segment naming a point that is not given is refused by the cooker.
    CookedLevel bad;
    errors.clear();
    // With a single point the only valid index is 0, so an end of 1 is just past the last one.
    EXPECT_FALSE(CookLevel(R"({"assets": [{"type": "WIRE", "name": "W", "points": [[0,0,0]],)"
                           R"( "segments": [{"start": 0, "end": 1}]}]})",
                           "wire.json", {}, bad, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("segments[0]"), std::string::npos) << errors[0];
}
