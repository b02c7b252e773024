// The UI kinds in the level cooker: a text element and a user string read
// back through the game's layouts as the records the elements use (the
// colour in memory order, the links after the record), a motion read back
// through its read step, and the faults of a motion's commands.

#include "LevelCooker.h"
#include "xDynAsset.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetTypes.h"
#include "zUIMotion.h"
#include "zUIText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pkgtool;

namespace
{
// Looks an asset up by its source name and gives the first match, or null. The tests assert on the
// result before they use it.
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

struct CookUITest : ::testing::Test
{
    void SetUp() override
    {
        // The byte swaps in the tests depend on the registered schemas, and clearing first makes
        // sure that these are the only ones.
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

TEST_F(CookUITest, TextElementsReadBackAsTheirRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // The text T and the motion M are declared so that the elements can refer to them. The link of
    // E points at E itself and passes M as its parameter.
    ASSERT_TRUE(CookLevel(
        R"({"assets": [{"type": "TEXT", "name": "T", "text": "HI"},)"
        R"({"type": "UIM ", "name": "M", "totalTime": 0.5, "commands": [{"type": "move", "endTime": 0.5, "distX": 3}]},)"
        R"({"type": "ui:text", "name": "E", "x": 12, "y": 34, "z": 2, "width": 200, "height": 40, "flags": 1031,)"
        R"( "color": [10, 20, 30, 40], "selectedMotion": "M", "textID": "T", "fontSizeW": 21, "textFlags": 2,)"
        R"( "shadowColor": [1, 2, 3], "shadowOffsetX": 1.5,)"
        R"( "links": [{"srcEvent": "Scene Prepare", "dstEvent": "UISetMotion", "dstAssetID": "E", "paramWidgetAssetID": "M"}]},)"
        R"({"type": "ui:text:user string", "name": "U", "textID": "T", "hardMaxChars": 12, "softMaxChars": 5}]})",
        "ui.json", {}, level, errors))
        << (errors.empty() ? "" : errors[0]);
    const PkgAsset* e = Find(level, "E");
    ASSERT_NE(e, nullptr);
    std::vector<u8> bytes = e->data;
    // The record is followed by one link of 32 bytes.
    ASSERT_EQ(bytes.size(), sizeof(zUITextAsset) + 32);
    ASSERT_EQ(xPKRSchemaSwap(e->type, bytes.data(), (s32)bytes.size()), PKRS_SWAPPED);
    zUITextAsset t;
    std::memcpy(&t, bytes.data(), sizeof(t));
    EXPECT_TRUE(xDynAssetCheck<zUITextAsset>(reinterpret_cast<xDynAsset*>(bytes.data()), (u32)bytes.size()));
    EXPECT_FLOAT_EQ(t.ui.x, 12.0f);
    EXPECT_FLOAT_EQ(t.ui.height, 40.0f);
    EXPECT_EQ(t.ui.flags, 1031);
    // The components must come out in the order of the source, 10, 20, 30, 40. Were the bytes
    // reversed, r would be 40 and a would be 10.
    const xColor_tag c = zUIColorOf(t.ui.color);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.a, 40);
    EXPECT_EQ(t.ui.selectedMotion, xStrHash("M"));
    EXPECT_EQ(t.textID, xStrHash("T"));
    EXPECT_EQ(t.fontSizeW, 21);
    EXPECT_EQ(t.textFlags, 2);
    EXPECT_EQ(t.shadowColor.b, 3);
    // The shadow colour is given as three components, and the alpha is filled in as 255.
    EXPECT_EQ(t.shadowColor.a, 255);
    EXPECT_FLOAT_EQ(t.shadowOffsetX, 1.5f);
    xLinkAsset link;
    // The link begins directly after the record, and the swap has covered it too.
    std::memcpy(&link, bytes.data() + sizeof(zUITextAsset), sizeof(link));
    // The event name UISetMotion in the source becomes the number 554.
    EXPECT_EQ(link.dstEvent, 554);
    EXPECT_EQ(link.paramWidgetAssetID, xStrHash("M"));

    const PkgAsset* u = Find(level, "U");
    ASSERT_NE(u, nullptr);
    std::vector<u8> ub = u->data;
    // U has no links, so its data is exactly one record.
    ASSERT_EQ(ub.size(), sizeof(zUIUserStringAsset));
    ASSERT_EQ(xPKRSchemaSwap(u->type, ub.data(), (s32)ub.size()), PKRS_SWAPPED);
    zUIUserStringAsset us;
    std::memcpy(&us, ub.data(), sizeof(us));
    EXPECT_EQ(us.hardMaxChars, 12);
    EXPECT_EQ(us.softMaxChars, 5);

    const PkgAsset* m = Find(level, "M");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->infoflags & 4u, 0u); // read step
    // The motion is built into a second buffer, unlike the elements, which are swapped in place.
    // The buffer allows for a native head on top of all the cooked bytes.
    std::vector<u8> native(sizeof(zUIMotionAsset) + m->data.size());
    // The cooked bytes go in as they are, without xPKRSchemaSwap. The return value is the number
    // of bytes built: a head and one move command, which lies directly behind it.
    ASSERT_EQ(zUIMotionBuild(m->data.data(), (u32)m->data.size(), native.data(), (u32)native.size()),
              sizeof(zUIMotionAsset) + sizeof(zUIMotionCmdMove));
    zUIMotionAsset h;
    std::memcpy(&h, native.data(), sizeof(h));
    EXPECT_EQ(h.cmdCount, 1);
    // The source says nothing about in, or about a command's enabled field; both come out as 1.
    EXPECT_EQ(h.in, 1);
    EXPECT_FLOAT_EQ(h.totalTime, 0.5f);
    zUIMotionCmdMove mv;
    std::memcpy(&mv, native.data() + sizeof(h), sizeof(mv));
    EXPECT_FLOAT_EQ(mv.distX, 3.0f);
    EXPECT_FLOAT_EQ(mv.head.endTime, 0.5f);
    EXPECT_EQ(mv.head.enabled, 1);
}

TEST_F(CookUITest, ATextElementNamesATextAndMotions)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // T is a valid target for textID, so only selectedMotion is at fault. The expected message
    // names the field, the type found and the type the field takes.
    EXPECT_FALSE(CookLevel(R"({"assets": [{"type": "TEXT", "name": "T", "text": "HI"},)"
                           R"({"type": "ui:text", "name": "E", "textID": "T", "selectedMotion": "T"}]})",
                           "ui.json", {}, level, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(R"(field "selectedMotion": "T" is a "TEXT" asset, but the field takes "UIM ")"),
              std::string::npos)
        << errors[0];
}

TEST_F(CookUITest, MotionCommandFaultsNameTheCommand)
{
    struct Case
    {
        const char* commands;
        const char* message;
    };
    // The second case has a valid first command, so the index in the message must be 1; its fault
    // is an end at 1 before a start at 2. In the third, 0.6 + 0.6 = 1.2 does not fit in a motion
    // lasting 1. The last shows that an unknown field is refused, not ignored.
    const Case cases[] = {
        {R"([{"type": "wobble"}])", R"(field "commands[0].type": must be one of move)"},
        {R"([{"type": "move", "endTime": 1}, {"type": "move", "startTime": 2, "endTime": 1}])",
         R"(field "commands[1].endTime": must not be before startTime)"},
        {R"([{"type": "move", "endTime": 1, "accelTime": 0.6, "decelTime": 0.6}])",
         R"(field "commands[0].accelTime": accelTime and decelTime together must fit)"},
        {R"([{"type": "move", "endTime": 1, "spin": 2}])", R"(field "commands[0].spin": is not a field)"},
    };
    for (const Case& c : cases)
    {
        CookedLevel level;
        std::vector<std::string> errors;
        // The case supplies only the commands array; the text added after it closes the motion,
        // the asset list and the document.
        EXPECT_FALSE(
            CookLevel(std::string(R"({"assets": [{"type": "UIM ", "name": "M", "commands": )") + c.commands + "}]}",
                      "ui.json", {}, level, errors));
        ASSERT_FALSE(errors.empty()) << c.commands;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}
