// The level cooker: faults a level author can act on, and cooked assets
// read back through the game's own layouts as the records the game uses.

#include "DemoDisc.h"
#include "LevelCooker.h"
#include "PkgDictionary.h"
#include "xBase.h"
#include "xEntBoulder.h"
#include "xEvent.h"
#include "xFog.h"
#include "xGroup.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "xLightKit.h"
#include "xNurbs.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetReaders.h"
#include "zAssetTypes.h"
#include "zCompPerception.h"
#include "zBase.h"
#include "zCameraCurve.h"
#include "zConditional.h"
#include "zEntModelInfo.h"
#include "zButtonMasherController.h"
#include "zMiniGameCongaLine.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameGrapeStomper.h"
#include "zHeistDistractionObject.h"
#include "zHeistLookoutPoint.h"
#include "zHeistMovementPath.h"
#include "zMiniGameType1.h"
#include "zMission.h"
#include "zPlayer.h"
#include "zScript.h"
#include "zTimer.h"
#include "xEnv.h"
#include "zJSPExtraData.h"
#include "xScrFx.h"
#include "xScreenFade.h"
#include "xCamTransition.h"
#include "zNPCCustomAV.h"
#include "zCamPreset.h"
#include "zCameraCurve.h"
#include "zEntTrigger.h"
#include "xEvent.h"
#include "xVolume.h"
#include "zCollGeom.h"
#include "xSurface.h"
#include "zLOD.h"
#include "zCutsceneMgr.h"
#include "zLaunch.h"
#include "zSwitchLever.h"
#include "xEntMotion.h"
#include "zPendulum.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zZipLine.h"
#include "xSoundFX.h"

#include <cstddef>
#include "zCarryableObject.h"
#include "zGrapple.h"
#include "zHangable.h"
#include "zPushableObject.h"
#include "zRaftTrack.h"
#include "zContextObjectClimbableRope.h"
#include "zContextObjectTightrope.h"
#include "zSpringboard.h"
#include "zNPCAssets.h"
#include "GeometryFixture.h"
#include "RpGeometry.h"

#include "xHudMeter.h"
#include "xHudModel.h"
#include "xHudText.h"
#include "zTextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

using namespace pkgtool;

namespace
{
// Cooks `assets` (the inside of the source's asset list) as "t.json".
bool Cook(const std::string& assets, CookedLevel& out, std::vector<std::string>& errors,
          const std::vector<std::string>& resident = {})
{
    // Wraps the asset text in the root object and passes it on under the fixed file name "t.json",
    // which is why the messages expected below start with that name. The wrapper puts 12
    // characters before the caller's text, so a one-line source's first asset starts at column 13.
    // Resident assets are given here by name alone, without their kinds.
    return CookLevel("{\"assets\": [" + assets + "]}", "t.json", resident, out, errors);
}

// The cooked asset called `name`, swapped to host order by the game's
// layouts.
struct Swapped
{
    // Owns the storage that As() hands out references into, so a Swapped has to outlive each
    // reference taken from it. The tests keep it in a named local for that reason; calling As() on
    // a temporary works just within the one expression that reads a field.
    std::vector<u8> bytes;
    template <typename T>
    const T& As() const
    {
        // Reads the bytes as a record without comparing sizes. A test that depends on the exact
        // length therefore compares bytes.size() - 16 with sizeof of the record itself. Links and
        // lists that follow a record are reached by adding the record's size to bytes.data().
        return *reinterpret_cast<const T*>(bytes.data());
    }
};

// Finds an asset by its exact name, copies its data and swaps the copy in place, leaving the
// cooked level in package byte order so that it can be read again. It needs the layouts registered
// by the LayoutTest fixture, because the swap looks them up by the asset's type.
Swapped SwapAsset(const CookedLevel& level, const std::string& name)
{
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == name)
        {
            Swapped s;
            s.bytes = a.data;
            // The added bytes are zero and are not part of the asset. Tests take them off again
            // with bytes.size() - 16 when they want the cooked length, so the 16 here and the 16
            // in those tests must change together.
            s.bytes.resize(s.bytes.size() + 16); // room to read a record past a short asset safely
            // The swap is given the length of the asset, not of the padded buffer, so a record
            // that does not fit its layout is noticed instead of being read on into the padding.
            // Any result but PKRS_SWAPPED fails the test, though the bytes are still returned.
            EXPECT_EQ(xPKRSchemaSwap(a.type, s.bytes.data(), (s32)a.data.size()), PKRS_SWAPPED) << name;
            return s;
        }
    }
    // A fatal gtest assertion can stand just in a function that returns void, so a missing asset
    // is recorded as a non-fatal failure and an empty result goes back to the caller.
    ADD_FAILURE() << "no asset " << name;
    return {};
}

// Fixture for tests that read assets back: SetUp gives each test the game's layouts and TearDown
// takes them away. Tests that look at messages or at raw big-endian bytes use plain TEST with the
// LevelCooker suite and have no layouts registered by it.
struct LayoutTest : ::testing::Test
{
    void SetUp() override
    {
        // The schema registry is shared by the whole test program, so it is emptied before the
        // game's layouts go in. Whatever an earlier test registered cannot then decide how this
        // test's assets are swapped.
        xPKRSchemaClear();
        zAssetRegisterSchemas();
    }
    // Clears what the test itself added as well: some tests register further layouts for lights,
    // fog or the player after SetUp, and those must not reach the next test.
    void TearDown() override { xPKRSchemaClear(); }
};
} // namespace

// Each fault names the file, the asset and the field, and nothing is
// produced.
TEST(LevelCooker, FaultsNameTheFileTheAssetAndTheField)
{
    struct Case
    {
        const char* assets;
        const char* message; // a part of the one message expected
    };
    // Each source holds exactly one fault, as the loop asserts a single message; helper assets
    // that a case needs stand beside the faulty one. Some limits worked out: a curve of degree 1
    // over 2 control points needs 2 + 1 + 1 = 4 knots; "0x1FFFFFFFF" has nine digits and so
    // exceeds 32 bits; the long name has 35 characters against 31 allowed; 17 tasks exceed the 16
    // slots of the record.
    const Case cases[] = {
        {R"({"type": "TIMX", "name": "A"})", R"(t.json: asset "A": field "type": "TIMX" is not an asset type)"},
        {R"({"type": "TIMR", "name": "A", "seconds": 1, "second": 2})",
         R"(t.json: asset "A": field "second": is not a field of TIMR)"},
        {R"({"type": "TIMR", "name": "A"})", R"(t.json: asset "A": field "seconds": is required)"},
        {R"({"type": "TIMR", "name": "A", "seconds": -1})",
         R"(t.json: asset "A": field "seconds": -1 is out of range)"},
        {R"({"type": "CNTR", "name": "A", "count": 40000})",
         R"(t.json: asset "A": field "count": 40000 is out of range)"},
        {R"({"type": "CNTR", "name": "A", "count": 1.5})", R"(field "count": 1.5 must be a whole number)"},
        {R"({"type": "CNTR", "name": "A", "count": "one"})", R"(field "count": must be a number)"},
        {R"({"type": "SPLN", "name": "A", "degree": 5})", R"(t.json: asset "A": field "degree": 5 is out of range)"},
        {R"({"type": "SPLN", "name": "A", "degree": 1, "control": [[0, 0, 0], [0, 0, 4]]})",
         R"(t.json: asset "A": field "knots": a curve of degree 1 over 2 control points needs at least 4 knots)"},
        {R"({"type": "CNTR", "name": "A", "links": [{"srcEvent": "Expired", "dstEvent": "Run", "dstAssetID": "B"}]})",
         R"(t.json: asset "A": field "links[0].dstAssetID": "B" is not an asset of this package or of the resident packages)"},
        {R"({"type": "CNTR", "name": "A", "links": [{"srcEvent": "Expird", "dstEvent": "Run", "dstAssetID": "A"}]})",
         R"(field "links[0].srcEvent": "Expird" is not an event)"},
        {R"({"type": "CNTR", "name": "A", "links": [{"srcEvent": "Expired", "dstAssetID": "A"}]})",
         R"(field "links[0].dstEvent": is required)"},
        {R"({"type": "CNTR", "name": "A", "links": [{"srcEvent": 1, "dstEvent": 2, "dstAssetID": "A", "p": 1}]})",
         R"(field "links[0].p": is not a field of a link)"},
        {R"({"type": "CNTR", "name": "A"}, {"type": "TIMR", "name": "A", "seconds": 1})",
         R"(t.json: asset "A": field "name": is used twice)"},
        {R"({"type": "CNTR", "name": "A", "rawId": "32B90727"})", R"(field "rawId": must be a hexadecimal id)"},
        {R"({"type": "CNTR", "name": "A", "rawId": "0x1FFFFFFFF"})", R"(field "rawId": must be a hexadecimal id)"},
        {R"({"type": "CNTR", "name": "A", "rawId": "0x0"})", R"(field "rawId": must be a hexadecimal id)"},
        {R"({"type": "CNTR"})", R"(t.json: asset "assets[0]": field "name": is required)"},
        {R"({"type": "CNTR", "name": "A NAME LONGER THAN THIRTY-ONE CHARS"})", R"(field "name": must be at most 31)"},
        {R"({"type": "COND", "name": "A", "expr1": "Counter Valu"})",
         R"(t.json: asset "A": field "expr1": "Counter Valu" is not a variable)"},
        {R"({"type": "PORT", "name": "A", "sceneID": "DE0"})", R"(field "sceneID": must be a scene id)"},
        {R"({"type": "SCRP", "name": "A", "events": [{"time": 0, "widget": "A", "paramEvent": "Run", "x": 1}]})",
         R"(t.json: asset "A": field "events[0].x": is not a field of this record)"},
        {R"({"type": "SCRP", "name": "A", "events": [{"time": 0, "paramEvent": "Run"}]})",
         R"(field "events[0].widget": is required)"},
        {R"({"type": "BOUL", "name": "A", "ent": {"seeThru": 2}})", R"(field "ent.seeThru": 2 is out of range)"},
        {R"({"type": "logic:Mission", "name": "A", "task": ["A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A", "A"]})",
         R"(field "task": has 17 entries; at most 16)"},
        {R"({"type": "Checkpoint", "name": "A", "number": 1})", R"(field "pointerWixID": is required)"},
        {R"({"type": "MVPT", "name": "A", "pos": [1, 2]})", R"(field "pos": must be three numbers)"},
        {R"({"type": "MODL", "name": "A", "shape": "sphere"})",
         R"(field "shape": must be "box", "skinned bar", "figure", "plane", "dome", "ring", "door" or "blades")"},
        {R"({"type": "MODL", "name": "A", "shape": "door", "size": [0.6, 2, 0.1]})",
         R"(field "size": a door needs an opening (size's x and y above 0), a depth (z) and a sign's texture)"},
        {R"({"type": "RWTX", "name": "A", "texture": "t", "pattern": "label", "text": "CK01XY|COOKING"})",
         R"(field "text": line "CK01XY" is too long for a label (at most 5 characters))"},
        {R"({"type": "RWTX", "name": "A", "texture": "t", "pattern": "label", "text": "A|B|C"})",
         R"(field "text": too many lines for a label)"},
        {R"({"type": "MODL", "name": "A", "shape": "ring", "size": [2, 0, 3]})",
         R"(field "size": a ring's outer radius (x) must be above its inner radius (z))"},
        {R"({"type": "MODL", "name": "A", "color": [255, 300, 0]})", R"(field "color": components must be 0 to 255)"},
        {R"({"type": "RWTX", "name": "A", "texture": "t", "size": 48})", R"(field "size": must be a power of two)"},
        {R"({"type": "RWTX", "name": "A"})", R"(field "texture": is required)"},
        {R"({"type": "MODL", "name": "M"}, {"type": "LODT", "name": "A", "tables": [{"baseBucket": "M", "lodDist": [1, 2, 3, 4]}]})",
         R"(field "tables[0].lodDist": must be up to 3 numbers)"},
        {R"({"type": "CSN ", "name": "C"}, {"type": "CSNM", "name": "A", "cutsceneAssetID": "C", "endTime": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]})",
         R"(field "endTime": must be up to 15 numbers)"},
        {R"({"type": "CSNM", "name": "A"})", R"(field "cutsceneAssetID": is required)"},
        {R"({"type": "FOG ", "name": "A", "fogStart": 1, "fogStop": 2, "fogColor": [0, 300, 0]})",
         R"(field "fogColor[1]": 300 is out of range)"},
        {R"({"type": "FOG ", "name": "A", "fogStart": 1})", R"(field "fogStop": is required)"},
        {R"({"type": "LKIT", "name": "A", "lights": [{"type": 5}]})", R"(field "lights[0].type": 5 is out of range)"},
        {R"({"type": "LKIT", "name": "A", "lights": [{"type": 1, "color": [1, 1, 1, 1, 1]}]})",
         R"(must be up to four numbers)"},
        {R"({"type": "effect:light", "name": "A", "lightColor": [2]})", R"(field "lightColor[0]": 2 is out of range)"},
        {R"({"type": "JSP ", "name": "A", "shape": "room", "size": [100000, 1, 100000]})",
         R"(field "size": must be three half sizes above 0 and at most 256)"},
        {R"({"type": "JSP ", "name": "A", "shape": "box", "size": [1, 0, 1]})",
         R"(field "size": must be three half sizes above 0 and at most 256)"},
        // References to an asset of the wrong kind: the field, the asset and both kinds.
        {R"({"type": "TIMR", "name": "T", "seconds": 1}, {"type": "BOUL", "name": "A", "ent": {"modelInfoID": "T"}})",
         R"(asset "A": field "ent.modelInfoID": "T" is a "TIMR" asset, but the field takes "MINF" or "MODL")"},
        {R"({"type": "MINF", "name": "M"}, {"type": "ALST", "name": "A", "ids": ["M"]})",
         R"(asset "A": field "ids[0]": "M" is a "MINF" asset, but the field takes "ANIM" or "MPSQ")"},
        {R"({"type": "GRUP", "name": "G"}, {"type": "ENV ", "name": "A", "objectLightKit": "G"})",
         R"(asset "A": field "objectLightKit": "G" is a "GRUP" asset, but the field takes "LKIT")"},
        {R"({"type": "CNTR", "name": "C"}, {"type": "effect:light", "name": "A", "lightEffectID": "C"})",
         R"(field "lightEffectID": "C" is a "CNTR" asset, but the field takes "effect:Light Effect Flicker" or "effect:Light Effect Strobe")"},
        // Materials' textures, found as the "RWTX" asset named after the
        // texture with ".rw3" and loaded before the asset that uses them;
        // and a model's negative size.
        {R"({"type": "MODL", "name": "A", "texture": "nothere"})",
         R"(asset "A": field "texture": the game looks for "nothere" as the "RWTX" asset "nothere.rw3", which neither this package nor the resident packages have)"},
        {R"({"type": "RWTX", "name": "T CHECKER", "texture": "t"}, {"type": "JSP ", "name": "A", "shape": "room", "texture": "t"})",
         R"(asset "A": field "texture": the game looks for "t" as the "RWTX" asset "t.rw3", which neither this package nor the resident packages have (the "RWTX" asset holding "t" is named otherwise))"},
        {R"({"type": "RWTX", "name": "t.rw3", "texture": "t"}, {"type": "JSP ", "name": "A", "shape": "room", "texture": "t", "lightmap": "shade"})",
         R"(asset "A": field "lightmap": the game looks for "shade" as the "RWTX" asset "shade.rw3", which neither)"},
        {R"({"type": "JSP ", "name": "A", "shape": "box", "texture": "t"}, {"type": "RWTX", "name": "t.rw3", "texture": "t"})",
         R"(asset "A": field "texture": the game looks for "t" as the "RWTX" asset "t.rw3", which comes after this asset in the source; it must come before it)"},
        {R"({"type": "TIMR", "name": "t.rw3", "seconds": 1}, {"type": "MODL", "name": "A", "texture": "t"})",
         R"(asset "A": field "texture": the game looks for "t" as the "RWTX" asset "t.rw3", but "t.rw3" is a "TIMR" asset)"},
        {R"({"type": "MODL", "name": "A", "size": [1, -0.5, 1]})",
         R"(asset "A": field "size[1]": -0.5 is negative; a model's size is 0 or more)"},
        // Sources that cooked, wrongly: a field named "" (a union's unnamed
        // pad form), references to the wrong kind, a sound no table has, a
        // negative radius, a colour of one channel.
        {R"({"type": "PLAT", "name": "A", "motion": {"": 1}})", R"(asset "A": field "motion.": is not a field)"},
        {R"({"type": "TIMR", "name": "T", "seconds": 1}, {"type": "SPLP", "name": "A", "spline_id": "T"})",
         R"(asset "A": field "spline_id": "T" is a "TIMR" asset, but the field takes "SPLN")"},
        {R"({"type": "TIMR", "name": "T", "seconds": 1}, {"type": "PLAT", "name": "A", "motion": {"spline": {"spline_id": "T"}}})",
         R"(asset "A": field "motion.spline.spline_id": "T" is a "TIMR" asset, but the field takes "SPLN")"},
        {R"({"type": "TEXT", "name": "X", "text": "hi"}, {"type": "Property:Scene", "name": "A", "idle03Extras": ["X"]})",
         R"(asset "A": field "idle03Extras[0]": "X" is a "TEXT" asset, but the field takes "ANIM")"},
        {R"({"type": "SNDI", "name": "I", "sounds": [{"name": "s", "sound": "tone:440:100"}]},
            {"type": "SGRP", "name": "A", "sounds": [{"sound": "s"}, {"sound": "nothere"}]})",
         R"(asset "A": field "sounds[1].sound": "nothere" is no sound of this package's sound-info tables)"},
        {R"({"type": "SNDI", "name": "I", "sounds": [{"name": "s", "sound": "tone:440:100"}]},
            {"type": "SGRP", "name": "A", "outerRadius": -1, "sounds": [{"sound": "s"}]})",
         R"(asset "A": field "outerRadius": -1 is out of range)"},
        {R"({"type": "game_object:text_box", "name": "A", "color": [255]})",
         R"(asset "A": field "color": must be three or four numbers (red, green, blue and alpha 0-255), not 1)"},
        {R"({"type": "TEXT", "name": "X", "text": "hi"}, {"type": "hud:text", "name": "A", "text_box": "X"})",
         R"(asset "A": field "text_box": "X" is a "TEXT" asset, but the field takes "game_object:text_box")"},
    };
    for (const Case& c : cases)
    {
        // Both results are made anew for each case, so an asset or message left by one case cannot
        // satisfy or spoil the checks of the next.
        CookedLevel out;
        std::vector<std::string> errors;
        EXPECT_FALSE(Cook(c.assets, out, errors)) << c.assets;
        // A refused source must leave no partial output: neither the package's assets nor the list
        // of names may hold anything, even where a case has a good asset standing before the
        // faulty one.
        EXPECT_TRUE(out.pkgDesc.assets.empty() && out.names.empty()) << c.assets;
        // Exactly one message is required, so a fault must not set off follow-up complaints about
        // the same asset. On a mismatch the first and the last message are printed, which shows
        // both the cause and what followed it. The assertion is fatal because the lines below read
        // errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.assets << (errors.empty() ? "" : "\n" + errors[0] + "\n" + errors.back());
        // The expected text may be any part of the message, which lets a case leave out the file
        // and asset prefix. The next two checks cover that prefix for each case: rfind with
        // position 0 succeeds just when the message begins with the text, and the field part must
        // appear somewhere after it.
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].rfind("t.json: asset \"", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("\": field \""), std::string::npos) << errors[0];
    }
}

// A source that cannot be parsed gives one message of three lines: the position and the reason,
// the offending line indented by four spaces, and a caret under the column. The loop cuts the
// message at its first two newlines and compares the pieces one by one.
TEST(LevelCooker, SyntaxErrorsGiveLineColumnTheLineAndACaret)
{
    struct Case
    {
        const char* text;
        const char* position; // FILE:LINE:COLUMN
        const char* line;
        // Counted from 1, like the COLUMN in position, and always the same number as that column.
        // It is kept apart so the caret line can be built from it.
        size_t caret; // the caret's column
    };
    // The column is where the parser stopped accepting the text. In the first case four spaces and
    // the 16 characters up to the second key make 20, so the key that lacks its comma is at 21. A
    // bad number is blamed at its first character: 1.5.3 starts at column 15, not at its second
    // point. A source that ends early is blamed one past its end, at 13 after 12 characters.
    const Case cases[] = {
        {"{\n  \"assets\": [\n    {\"type\": \"TIMR\" \"name\": \"A\"}\n  ]\n}\n",
         "bad.json:3:21:", "    {\"type\": \"TIMR\" \"name\": \"A\"}", 21},
        {"{\"assets\": [1, 2,]}", "bad.json:1:18:", "{\"assets\": [1, 2,]}", 18},
        {"{\"assets\": [\n  {\"seconds\": 1.5.3}]}", "bad.json:2:15:", "  {\"seconds\": 1.5.3}]}", 15},
        {"{\"assets\": [", "bad.json:1:13:", "{\"assets\": [", 13},
        // Numbers beyond the double range.
        {"{\"assets\": [\n  {\"seconds\": 1e400}]}", "bad.json:2:15:", "  {\"seconds\": 1e400}]}", 15},
        {"{\"assets\": [{\"x\": -1.5E+309}]}", "bad.json:1:19:", "{\"assets\": [{\"x\": -1.5E+309}]}", 19},
        {"", "bad.json:1:1:", "", 1},
    };
    for (const Case& c : cases)
    {
        CookedLevel out;
        std::vector<std::string> errors;
        // This calls CookLevel directly instead of through Cook, because the wrapper would supply
        // the outer object and list that these sources deliberately break.
        EXPECT_FALSE(CookLevel(c.text, "bad.json", {}, out, errors)) << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        const std::string& e = errors[0];
        // Only the beginning is compared, up to the fixed words; the parser's own reason after
        // them is left free to change.
        EXPECT_EQ(e.rfind(std::string(c.position) + " is not valid JSON: ", 0), 0u) << e;
        // The first newline ends the position line and the second ends the quoted source line.
        // Both must be there before the substrings below are taken, hence the fatal assertions.
        const size_t first = e.find('\n');
        ASSERT_NE(first, std::string::npos) << e;
        const size_t second = e.find('\n', first + 1);
        ASSERT_NE(second, std::string::npos) << e;
        // The quoted line must be the source's own line, its leading spaces kept, behind an indent
        // of four. For the empty source the quoted line is just that indent.
        EXPECT_EQ(e.substr(first + 1, second - first - 1), std::string("    ") + c.line) << e;
        // The rest of the message must be the caret line and nothing more, not even a final
        // newline. For column 21 it is 4 + 21 - 1 = 24 spaces and then the caret, which lands
        // under the character because the quoted line is indented by the same four.
        EXPECT_EQ(e.substr(second + 1), std::string(4 + c.caret - 1, ' ') + "^") << e;
    }
}

// Nesting at any depth is refused where it passes the limit, and a key
// given twice where the second stands, each named by its asset and field;
// nothing of the source is cooked.
TEST(LevelCooker, DeepNestingAndKeysGivenTwiceAreRefusedByAssetAndField)
{
    // Builds depth openings, the inner text and depth closings, so nested("[", "]", 2) gives
    // "[[]]". It loops instead of recursing, as the cases go up to a million levels and the test
    // itself must not run out of stack.
    auto nested = [](const char* open, const char* close, size_t depth, const char* inner = "") {
        std::string s;
        // Sized once for all the openings and closings, with 8 characters to spare for the inner
        // text, so that the largest cases do not copy the string over and over while it grows.
        s.reserve(depth * (std::strlen(open) + std::strlen(close)) + 8);
        for (size_t i = 0; i < depth; i++)
        {
            s += open;
        }
        s += inner;
        for (size_t i = 0; i < depth; i++)
        {
            s += close;
        }
        return s;
    };
    // This prefix is 53 characters long and already opens three levels: the root object, the asset
    // list and the asset. The value of "seconds" therefore starts at column 54 and at depth 4.
    const std::string timer = R"({"assets": [{"type": "TIMR", "name": "T", "seconds": )";
    struct Case
    {
        std::string text;
        const char* message; // the start of the one message expected
    };
    // The limit is 64 levels. Three are open before the value, so 61 brackets reach 64 and get the
    // ordinary "must be a number", while the 62nd is level 65 at column 53 + 62 = 115. With
    // objects each level takes 6 characters, so the 62nd opens at 53 + 61 * 6 + 1 = 420. Inside
    // "states" five levels are open after 94 characters, so the 60th bracket is the one refused,
    // at column 154.
    const Case cases[] = {
        {timer + nested("[", "]", 61) + "}]}", R"(t.json: asset "T": field "seconds": must be a number)"},
        {timer + nested("[", "]", 62) + "}]}", R"(t.json:1:115: asset "T": field "seconds": nests lists and objects)"},
        {timer + nested("[", "]", 10000) + "}]}", R"(t.json:1:115: asset "T": field "seconds": nests lists)"},
        {timer + nested("[", "]", 100000) + "}]}", R"(t.json:1:115: asset "T": field "seconds": nests lists)"},
        {timer + nested("[", "]", 1000000) + "}]}", R"(t.json:1:115: asset "T": field "seconds": nests lists)"},
        {timer + nested(R"({"a": )", "}", 100000, "1") + "}]}",
         R"(t.json:1:420: asset "T": field "seconds": nests lists and objects more than 64 deep)"},
        // The name given after the field still names the asset.
        {R"({"assets": [{"type": "TIMR", "seconds": )" + nested("[", "]", 100000) + R"(, "name": "LATE"}]})",
         R"(t.json:1:102: asset "LATE": field "seconds": nests lists)"},
        {nested("[", "]", 1000000), "t.json:1:65: nests lists and objects more than 64 deep"},
        {R"({"assets": [{"type": "ATBL", "name": "A", "raws": ["R"], "states": [{"state": "S", "effects": )" +
             nested("[", "]", 100000) + "}]}]}",
         R"(t.json:1:154: asset "A": field "states": nests lists and objects more than 64 deep)"},
        {"{\"assets\": [{\"type\": \"TIMR\", \"name\": \"T\",\n  \"seconds\": -5, \"seconds\": 1.0}]}",
         "t.json:2:18: asset \"T\": field \"seconds\": is given twice: a field takes one value\n"
         "      \"seconds\": -5, \"seconds\": 1.0}]}\n"
         "                     ^"},
        {R"({"assets": [{"type": "ATBL", "name": "A", "raws": ["R"], "states": [{"state": "S", "file": 0, "file": 0}]}]})",
         R"(t.json:1:95: asset "A": field "states[0].file": is given twice)"},
        {R"({"assets": [], "assets": [{"type": "TIMR", "name": "T", "seconds": 1}]})",
         R"(t.json:1:16: field "assets": is given twice)"},
    };
    for (const Case& c : cases)
    {
        // The column stays at 115 whether 62 or a million brackets follow, which shows that
        // reading stops at the limit instead of going down to the bottom first. The cases with the
        // larger depths would otherwise exhaust the stack.
        CookedLevel out;
        std::vector<std::string> errors;
        // The expected message labels a failure here instead of the source, since a source can be
        // two million characters long.
        EXPECT_FALSE(CookLevel(c.text, "t.json", {}, out, errors)) << c.message;
        // One message is required even where the source has another fault: "seconds" is given as
        // -5 and then again as 1.0, and the repeated key is reported while the negative value is
        // not.
        ASSERT_EQ(errors.size(), 1u) << c.message;
        // The comparison is anchored at the start, so the file, line and column are checked as
        // well as the wording. The text printed on failure is cut at 400 characters in case an
        // excerpt of the source was not shortened.
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0].substr(0, 400);
        EXPECT_LT(errors[0].size(), 400u); // a long line is shown only around the column
        EXPECT_TRUE(out.pkgDesc.assets.empty());
    }
}

// A light that can reach nothing does not fail the cook; it adds a line to out.warnings and the
// assets still come out. What counts is the rest of the scene: a world section with its
// environment or a model marked "lit", together with the light's own lightFlags.
TEST(LevelCooker, ALightNothingCanReceiveIsWarnedAboutByName)
{
    struct Case
    {
        const char* assets;
        bool warned;
    };
    // The cases come in pairs that differ in one thing. The same room and environment give no
    // warning with the default flags but do with 7, and the same lit model gives none with 4 but
    // does with 8. The first case has a model, yet without "lit" it does not count as a receiver.
    const Case cases[] = {
        // No world, no lit model: nothing is lit.
        {R"({"type": "effect:light", "name": "L"}, {"type": "MODL", "name": "M"})", true},
        // A world with its environment.
        {R"({"type": "effect:light", "name": "L"}, {"type": "JSP ", "name": "W", "shape": "room"},
            {"type": "ENV ", "name": "E", "bspAssetID": "W"})",
         false},
        // ...that the light does not light.
        {R"({"type": "effect:light", "name": "L", "lightFlags": 7}, {"type": "JSP ", "name": "W", "shape": "room"},
            {"type": "ENV ", "name": "E", "bspAssetID": "W"})",
         true},
        // A model drawn lit.
        {R"({"type": "effect:light", "name": "L", "lightFlags": 4}, {"type": "MODL", "name": "M", "lit": true})",
         false},
        {R"({"type": "effect:light", "name": "L", "lightFlags": 8}, {"type": "MODL", "name": "M", "lit": true})", true},
    };
    for (const Case& c : cases)
    {
        CookedLevel out;
        std::vector<std::string> errors;
        // Cooking must succeed in all the cases, warned or not. The text after the assertion is
        // evaluated on failure alone.
        ASSERT_TRUE(Cook(c.assets, out, errors)) << c.assets << "\n" << (errors.empty() ? "" : errors[0]);
        if (c.warned)
        {
            // One light gives one warning, which names the light "L" and not the model or world
            // that cannot receive it. The open bracket ends the compared part, so the explanation
            // inside it is free to vary.
            ASSERT_EQ(out.warnings.size(), 1u) << c.assets;
            EXPECT_EQ(
                out.warnings[0].rfind("t.json: asset \"L\": warning: nothing in this scene can receive the light (", 0),
                0u)
                << out.warnings[0];
        }
        else
        {
            // warnings[0] is read here just when the check fails, that is when the list has at
            // least one entry.
            EXPECT_TRUE(out.warnings.empty()) << c.assets << "\n" << out.warnings[0];
        }
    }
}

// Two kinds of bad input are covered: text that is no JSON at all and valid JSON of the wrong
// shape. Neither may cook, and the first message has to name the file even when there is no asset
// or field to name.
TEST(LevelCooker, DamagedSourcesAndEveryFaultOfASourceAreReported)
{
    // The first two are cut short. The others parse but are not a level: a list at the root, a
    // number for the asset list, an empty asset list, a misspelt key and an entry that is no
    // object. An empty list being refused means that a source always has at least one asset.
    const char* damaged[] = {
        "", "{", "[1]", R"({"assets": 3})", R"({"assets": []})", R"({"asset": []})", R"({"assets": [3]})"};
    for (const char* text : damaged)
    {
        CookedLevel out;
        std::vector<std::string> errors;
        EXPECT_FALSE(CookLevel(text, "bad.json", {}, out, errors)) << text;
        // At least one message is asked for here and not exactly one, as the number of complaints
        // about a badly shaped root is not fixed by this test.
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_EQ(errors[0].rfind("bad.json:", 0), 0u) << errors[0];
    }
    // All the faults of one source, not only the first.
    CookedLevel out;
    std::vector<std::string> errors;
    // The two faults sit in different assets and have nothing to do with each other, so the cook
    // must go on after the first to find the second. An author can then correct both in one go.
    EXPECT_FALSE(Cook(R"({"type": "TIMR", "name": "A", "seconds": -1}, {"type": "CNTR", "name": "B", "count": "x"})",
                      out, errors));
    EXPECT_EQ(errors.size(), 2u);
}

// The same source is refused or accepted depending only on the resident list. "R" is in no asset
// of the source, so the link can be satisfied solely by a package that is already loaded.
TEST(LevelCooker, LinksMayNameTheResidentPackagesAssets)
{
    CookedLevel out;
    std::vector<std::string> errors;
    const char* assets =
        R"({"type": "CNTR", "name": "A", "links": [{"srcEvent": "Expired", "dstEvent": "Run", "dstAssetID": "R"}]})";
    EXPECT_FALSE(Cook(assets, out, errors));
    // Messages are cleared between cooks that are expected to fail and those that follow, so that
    // what is looked at later belongs to the later call.
    errors.clear();
    EXPECT_TRUE(Cook(assets, out, errors, {"R"})) << errors[0];
    // A resident name is not the package's to use again.
    errors.clear();
    // The reverse rule: a resident name may be linked to but not defined again, as both assets
    // would be found under the same id.
    EXPECT_FALSE(Cook(R"({"type": "CNTR", "name": "R"})", out, errors, {"R"}));
}

// A resident package's asset is held to the kinds a field takes, as the
// package's own are, once the resident package is cooked; a name given
// without its kind is taken as it is.
TEST(LevelCooker, AFieldNamingAResidentAssetTakesOnlyItsKinds)
{
    // This package plays the part of the one that stays loaded. It is really cooked, because the
    // kinds of its assets are taken from the result.
    CookedLevel boot;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        Cook(R"({"type": "TEXT", "name": "WORDS", "text": "HI"}, {"type": "ANIM", "name": "MOVE"})", boot, errors))
        << errors[0];
    // The list of kinds runs in the order of the source's assets, one entry for each, so that
    // ResidentAssets can pair names with kinds.
    EXPECT_EQ(boot.types, (std::vector<std::string>{"TEXT", "ANIM"}));
    ResidentAssets resident;
    resident.Add(boot);
    // Builds a scene whose one extra idle names the given asset. The field takes "ANIM" assets, so
    // "MOVE" fits and "WORDS", a "TEXT" asset, does not.
    const auto scene = [](const char* extra) {
        return std::string(R"({"assets": [{"type": "Property:Scene", "name": "P", "idle03Extras": [")") + extra +
               R"("]}]})";
    };
    CookedLevel out;
    EXPECT_TRUE(CookLevel(scene("MOVE"), "t.json", resident, out, errors)) << errors[0];
    EXPECT_FALSE(CookLevel(scene("WORDS"), "t.json", resident, out, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Compared whole, not by a fragment: a resident asset of the wrong kind must be described in
    // the same words as one of the package's own.
    EXPECT_EQ(errors[0], R"(t.json: asset "P": field "idle03Extras[0]": "WORDS" is a "TEXT" asset, but the field )"
                         R"(takes "ANIM")");
    errors.clear();
    // The very name refused above is accepted when the resident list is made from bare names. With
    // no kind known there is nothing to hold against the field, so the reference passes on its
    // name alone.
    EXPECT_TRUE(CookLevel(scene("WORDS"), "t.json", {"WORDS"}, out, errors));
}

// A material's texture is found by the hash of its name with ".rw3", which
// folds the case, in this package or a resident one.
TEST(LevelCooker, TexturesAreFoundAsTheirNameWithRw3HereOrInAResidentPackage)
{
    CookedLevel out;
    std::vector<std::string> errors;
    // Three spellings meet on one asset: "Checker.RW3" is the asset's name, and "checker" and
    // "CHECKER" are asked for. The suffix is added to the texture's name and the result hashed
    // without regard to case, so all of them give the same id. The lightmap is looked up in the
    // same way as the texture.
    EXPECT_TRUE(Cook(R"({"type": "RWTX", "name": "Checker.RW3", "texture": "checker"},
                        {"type": "JSP ", "name": "W", "shape": "room", "texture": "checker", "lightmap": "checker"},
                        {"type": "MODL", "name": "M", "texture": "CHECKER"})",
                     out, errors))
        << errors[0];
    const char* resident = R"({"type": "MODL", "name": "M", "texture": "white"})";
    errors.clear();
    // A resident asset named "white" does not serve a material that asks for "white", since the
    // lookup is for "white.rw3". The call after it differs only in that suffix and succeeds.
    EXPECT_FALSE(Cook(resident, out, errors, {"white"}));
    errors.clear();
    EXPECT_TRUE(Cook(resident, out, errors, {"white.rw3"})) << errors[0];
}

// An asset with a raw id is written and linked under that id, not its
// name's hash; a raw id another asset's name hashes to is refused.
TEST(LevelCooker, RawIdsStandInForTheNamesHash)
{
    CookedLevel out;
    std::vector<std::string> errors;
    // "B" links to "A" by name while "A" carries a raw id. The link must end up with the raw id,
    // because that is the id under which the game will find the asset.
    ASSERT_TRUE(Cook(R"({"type": "CNTR", "name": "A", "rawId": "0x32B90727"},
                        {"type": "CNTR", "name": "B", "links": [{"srcEvent": "Expired", "dstEvent": "Run", "dstAssetID": "A"}]})",
                     out, errors))
        << errors[0];
    ASSERT_EQ(out.pkgDesc.assets.size(), 2u);
    // The package's entry is written under the raw id too, so entry and link agree. Assets stay in
    // source order here, which is why index 0 is "A" and index 1 is "B".
    EXPECT_EQ(out.pkgDesc.assets[0].id, 0x32B90727u);
    const std::vector<u8>& b = out.pkgDesc.assets[1].data;
    // Eight bytes of head and one link of 32 are the least this asset can have. The check is fatal
    // because the offsets below count back from the end.
    ASSERT_GE(b.size(), 8u + 32u);
    // The head's id, then the link's target (big-endian) after its events.
    const u32 target =
        u32(b[b.size() - 28]) << 24 | u32(b[b.size() - 27]) << 16 | u32(b[b.size() - 26]) << 8 | u32(b[b.size() - 25]);
    EXPECT_EQ(target, 0x32B90727u);
    errors.clear();
    // Makes a raw id that equals the hash of the name "B": eight hexadecimal digits and the
    // closing zero fill the 9 characters of the buffer.
    const std::string clash = "0x" + [] {
        char h[9];
        std::snprintf(h, sizeof(h), "%08X", xStrHash("B"));
        return std::string(h);
    }();
    // "B" gets its id from its name and "A" asks for that same id outright. The names differ, yet
    // both would be stored under one id, so the source is refused, and the message suggests
    // another name.
    EXPECT_FALSE(
        Cook((R"({"type": "CNTR", "name": "B"}, {"type": "CNTR", "name": "A", "rawId": ")" + clash + R"("})").c_str(),
             out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("choose another name"), std::string::npos) << errors[0];

    // A whole number where a name goes is written as the raw id; a negative
    // one is no name.
    errors.clear();
    // Here the link's target is the number 7 and no asset has that id. A number is taken as an id
    // as it stands and is not checked against the package, unlike a name.
    ASSERT_TRUE(
        Cook(R"({"type": "CNTR", "name": "C", "links": [{"srcEvent": "Expired", "dstEvent": "Run", "dstAssetID": 7}]})",
             out, errors))
        << errors[0];
    const std::vector<u8>& c = out.pkgDesc.assets[0].data;
    ASSERT_GE(c.size(), 8u + 32u);
    EXPECT_EQ(u32(c[c.size() - 28]) << 24 | u32(c[c.size() - 27]) << 16 | u32(c[c.size() - 26]) << 8 |
                  u32(c[c.size() - 25]),
              7u);
    errors.clear();
    // The same link with -7. An id is unsigned, so a negative number is not converted but reported
    // as something that names no asset.
    EXPECT_FALSE(Cook(
        R"({"type": "CNTR", "name": "C", "links": [{"srcEvent": "Expired", "dstEvent": "Run", "dstAssetID": -7}]})",
        out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("must be the name of an asset"), std::string::npos) << errors[0];
}

// Assets come out as the game's records: heads, counts computed from the
// lists, links with events and targets by name, nested entity records,
// fixed slots and model parameters.
TEST_F(LayoutTest, CookedAssetsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // The assets refer to each other in both directions: "T" links to "C" further down, and "G"
    // lists "T" from further up. Names must therefore be resolved against the whole source and not
    // just against what has been read so far.
    ASSERT_TRUE(Cook(R"(
        {"type": "TIMR", "name": "T", "seconds": 2.5, "baseFlags": 0,
         "links": [{"srcEvent": "Expired", "dstEvent": "Increment", "dstAssetID": "C", "param": [1, 2],
                    "paramWidgetAssetID": "G", "chkAssetID": "T"}]},
        {"type": "CNTR", "name": "C", "count": -3},
        {"type": "COND", "name": "Q", "expr1": "Counter Value", "value_asset": "C", "op": 3, "constNum": 7},
        {"type": "SCRP", "name": "S", "loop": true, "events": [
            {"time": 0.5, "widget": "C", "paramEvent": "Increment"},
            {"time": 1.5, "widget": "T", "paramEvent": "Run", "param": [4], "enabled": 0}]},
        {"type": "GRUP", "name": "G", "items": ["T", "C", "S"]},
        {"type": "BOUL", "name": "B", "ent": {"pos": [1, 2, 3], "modelInfoID": "M"}, "mass": 4, "flags": 9},
        {"type": "MINF", "name": "M", "instances": [{"ModelID": "BM", "Parent": 0}], "params": {"Shadow": "On"}},
        {"type": "MODL", "name": "BM"},
        {"type": "logic:Mission", "name": "X", "task": ["K"], "initialLockStatus": 0},
        {"type": "logic:Task", "name": "K", "required": false},
        {"type": "SPLN", "name": "N", "degree": 1, "control": [[0, 0, 0], [4, 0, 0]], "knots": [0, 0, 1, 1]}
    )",
                     level, errors))
        << errors[0];

    const Swapped t = SwapAsset(level, "T");
    const xTimerAsset& timer = t.As<xTimerAsset>();
    // The head's fields do not come from the source one by one: the id is the hash of the name,
    // baseType follows from the asset's type, and linkCount is the length of the "links" list.
    // Only baseFlags is given, as 0, and must be kept.
    EXPECT_EQ(timer.base.id, xStrHash("T"));
    EXPECT_EQ(timer.base.baseType, eBaseTypeTimer);
    EXPECT_EQ(timer.base.linkCount, 1);
    EXPECT_EQ(timer.base.baseFlags, 0);
    EXPECT_FLOAT_EQ(timer.seconds, 2.5f);
    // Links stand directly behind the fixed record, so the first one is found at
    // sizeof(xTimerAsset).
    const xLinkAsset& link = *reinterpret_cast<const xLinkAsset*>(t.bytes.data() + sizeof(xTimerAsset));
    EXPECT_EQ(link.srcEvent, eEventExpired);
    EXPECT_EQ(link.dstEvent, eEventIncrement);
    EXPECT_EQ(link.dstAssetID, xStrHash("C"));
    // The source gives two of the link's parameters, 1 and 2. They fill the slots from the front,
    // and the slots that are left out read 0.
    EXPECT_FLOAT_EQ(link.param[1], 2.0f);
    EXPECT_FLOAT_EQ(link.param[2], 0.0f);
    EXPECT_EQ(link.paramWidgetAssetID, xStrHash("G"));
    EXPECT_EQ(link.chkAssetID, xStrHash("T"));

    const Swapped q = SwapAsset(level, "Q");
    // A variable is stored as the hash of its readable name, "Counter Value", and the cooker also
    // checks that name: "Counter Valu" is among the refused sources above.
    EXPECT_EQ(q.As<zCondAsset>().expr1, xStrHash("Counter Value"));
    EXPECT_EQ(q.As<zCondAsset>().value_asset, xStrHash("C"));
    EXPECT_EQ(q.As<zCondAsset>().op, 3u);

    const Swapped s = SwapAsset(level, "S");
    // The count is not in the source; it is the length of the "events" list. The event records
    // follow the script's fixed record one after another, so ev[1] is the second.
    EXPECT_EQ(s.As<xScriptAsset>().eventCount, 2u);
    EXPECT_EQ(s.As<xScriptAsset>().loop, 1);
    const auto* ev = reinterpret_cast<const xScriptEventAsset*>(s.bytes.data() + sizeof(xScriptAsset));
    EXPECT_FLOAT_EQ(ev[1].time, 1.5f);
    EXPECT_EQ(ev[1].widget, xStrHash("T"));
    EXPECT_EQ(ev[1].paramEvent, (u32)eEventRun);
    EXPECT_FLOAT_EQ(ev[1].param[0], 4.0f);
    // The first event leaves "enabled" out and reads 1, the second gives 0 and keeps it. A default
    // must fill in missing values without overriding a given zero.
    EXPECT_EQ(ev[0].enabled, 1);
    EXPECT_EQ(ev[1].enabled, 0);

    const Swapped g = SwapAsset(level, "G");
    // Again a count taken from the list. The items follow the record as plain ids, so index 2 is
    // the third name, "S".
    EXPECT_EQ(g.As<xGroupAsset>().itemCount, 3);
    EXPECT_EQ(reinterpret_cast<const u32*>(g.bytes.data() + sizeof(xGroupAsset))[2], xStrHash("S"));

    const Swapped b = SwapAsset(level, "B");
    EXPECT_FLOAT_EQ(b.As<xEntAsset>().pos.z, 3.0f);
    // The source gives no scale and the entity reads 1, not 0, as a scale of 0 would shrink the
    // entity to nothing.
    EXPECT_FLOAT_EQ(b.As<xEntAsset>().scale.x, 1.0f);
    EXPECT_EQ(b.As<xEntAsset>().modelInfoID, xStrHash("M"));
    // A boulder is two records in a row: the entity from the nested "ent" object and then the
    // boulder's own fields. The two "flags" are different fields, and the 9 belongs to the second
    // record.
    const auto& boulder = *reinterpret_cast<const xEntBoulderAsset*>(b.bytes.data() + sizeof(xEntAsset));
    EXPECT_FLOAT_EQ(boulder.mass, 4.0f);
    EXPECT_EQ(boulder.flags, 9u);

    const Swapped m = SwapAsset(level, "M");
    // The magic number and the instance count are filled in by the cooker; the source lists just
    // the instances and parameters.
    EXPECT_EQ(m.As<xModelAssetInfo>().Magic, XMODELINFO_MAGIC);
    EXPECT_EQ(m.As<xModelAssetInfo>().NumModelInst, 1u);
    // The parameters follow the model instances, of which there is one here, so the offset is one
    // header plus one instance. Within the first parameter the value's text starts at byte 5 and
    // ends with a zero, which lets strcmp read it.
    const auto* param = reinterpret_cast<const u8*>(m.bytes.data() + sizeof(xModelAssetInfo) + sizeof(xModelAssetInst));
    EXPECT_EQ(std::strcmp(reinterpret_cast<const char*>(param + 5), "On"), 0);

    const Swapped x = SwapAsset(level, "X");
    // Types written as a text with a colon share a different head: the asset stores the hash of
    // that text and a version, where the four-letter types have a baseType.
    EXPECT_EQ(x.As<zMissionAsset>().head.type, xStrHash("logic:Mission"));
    EXPECT_EQ(x.As<zMissionAsset>().head.version, zMissionAsset::VERSION);
    // The task list has a fixed number of slots. One name fills the first and the unused ones hold
    // 0, which marks no asset.
    EXPECT_EQ(x.As<zMissionAsset>().task[0], xStrHash("K"));
    EXPECT_EQ(x.As<zMissionAsset>().task[1], 0u);
    EXPECT_EQ(x.As<zMissionAsset>().initialLockStatus, 0);
    EXPECT_EQ(SwapAsset(level, "K").As<zTaskAsset>().required, 0);

    const Swapped n = SwapAsset(level, "N");
    // The record keeps the highest index and not the count: 4 knots give 3 and 2 control points
    // give 1. Writing the counts instead would make a reader go one element too far.
    EXPECT_EQ(n.As<xNurbsAssetImage>().knotMaxIndex, 3);
    EXPECT_EQ(n.As<xNurbsAssetImage>().controlMaxIndex, 1);
}

// A camera curve: its one-byte version, the two curves by name, the beads
// in order and the links just behind them.
TEST_F(LayoutTest, CameraCurvesReadBackWithBeadsThenLinks)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "SPLN", "name": "P", "degree": 1, "control": [[0, 0, 0], [4, 0, 0]], "knots": [0, 0, 1, 1]},
        {"type": "SPLN", "name": "K", "degree": 1, "control": [[0, 2, 3], [4, 2, 3]], "knots": [0, 0, 1, 1]},
        {"type": "CCRV", "name": "R", "cameraType": 1, "playerCurve": "P", "cameraCurve": "K",
         "beads": [{"playerU": 0, "cameraU": 0, "yOffset": 1.5},
                   {"playerU": 1, "cameraU": 0.75, "leadOffset": -2, "farWallAdjust": 0.5}],
         "links": [{"srcEvent": "Expired", "dstEvent": "Switch", "dstAssetID": "R"}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped r = SwapAsset(level, "R");
    // The length is checked first, because three regions are read one behind another: the fixed
    // record, two beads and one link of 32 bytes. The comparison is "at least", as the buffer also
    // has the 16 spare bytes.
    ASSERT_GE(r.bytes.size(), ZCAMERACURVE_ASSET_SIZE + 2 * ZCAMERACURVE_BEAD_SIZE + 32u);
    const zCameraCurveAsset& a = r.As<zCameraCurveAsset>();
    EXPECT_EQ(a.base.baseType, eBaseTypeCameraCurve);
    EXPECT_EQ(a.mVersion, zCameraCurveAsset::VERSION);
    EXPECT_EQ(a.mCameraType, eCamCurveCam_Rail);
    // The source names the two curves by role and the record keeps them in one array indexed by
    // role. "P" and "K" are different curves, so exchanged slots would be seen.
    EXPECT_EQ(a.mCurveID[eCamCurve_Player], xStrHash("P"));
    EXPECT_EQ(a.mCurveID[eCamCurve_Camera], xStrHash("K"));
    EXPECT_EQ(a.mNumBeads, 2);
    // Beads start at the asset's size constant and are a fixed size each. Their order in the
    // source is kept: yOffset belongs to the first and leadOffset to the second.
    const auto* beads = reinterpret_cast<const zCameraCurveBead*>(r.bytes.data() + ZCAMERACURVE_ASSET_SIZE);
    EXPECT_FLOAT_EQ(beads[0].mYOffset, 1.5f);
    // A bead has one position for each curve. The second bead's are 1 on the player's curve and
    // 0.75 on the camera's, so reading the wrong one would give a different value.
    EXPECT_FLOAT_EQ(beads[1].mCurveU[eCamCurve_Camera], 0.75f);
    EXPECT_FLOAT_EQ(beads[1].mLeadOffset, -2.0f);
    EXPECT_FLOAT_EQ(beads[1].mFarWallAdjust, 0.5f);
    EXPECT_FLOAT_EQ(beads[1].mNearWallAdjust, 0.0f); // 0: the default
    // The place of the links depends on the number of beads: the asset's size plus two bead sizes.
    // A wrong bead count in the record would make the game read a bead as a link.
    const auto& link =
        *reinterpret_cast<const xLinkAsset*>(r.bytes.data() + ZCAMERACURVE_ASSET_SIZE + 2 * ZCAMERACURVE_BEAD_SIZE);
    EXPECT_EQ(link.dstEvent, eEventSwitch);
    EXPECT_EQ(link.dstAssetID, xStrHash("R"));
}

// Volumes and collision tables read back through the game's own readers.
TEST_F(LayoutTest, VolumesAndCollisionTablesReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "VOLU", "name": "V", "bound": {"type": 2, "center": [1, 2, 3], "shape": [0, 1, 2, 3, 4, 5]},
         "rot": 0.5, "links": [{"srcEvent": "Reset", "dstEvent": "Reset", "dstAssetID": "V"}]},
        {"type": "VOLU", "name": "S", "bound": {"type": 1, "center": [1, 0, 0], "shape": [2.5]}},
        {"type": "MODL", "name": "A"},
        {"type": "MODL", "name": "B", "size": [2, 2, 2]},
        {"type": "COLL", "name": "T", "entries": [{"baseModel": "A", "colModel": "B"}, {"baseModel": "B", "camcolModel": "A"}]}
    )",
                     level, errors))
        << errors[0];

    const Swapped v = SwapAsset(level, "V");
    // The game's validity check is given the cooked length without the spare bytes, so that a
    // record cut short could not pass because of the padding behind it.
    ASSERT_TRUE(xVolumeAssetValid(v.bytes.data(), u32(v.bytes.size() - 16)));
    const xVolumeAsset& va = v.As<xVolumeAsset>();
    EXPECT_EQ(va.base.baseType, eBaseTypeVolume);
    EXPECT_EQ(va.base.linkCount, 1);
    EXPECT_EQ(va.bound.type, k_XBOUNDTYPE_BOX);
    EXPECT_FLOAT_EQ(va.rot, 0.5f);
    xVolume vol = {};
    // Init takes a pointer to a writable asset, while As() gives a const reference; hence the
    // cast. The buffer itself is not const data of the program but a copy made by SwapAsset.
    vol.Init(const_cast<xVolumeAsset*>(&va));
    EXPECT_EQ(vol.id, xStrHash("V"));
    ASSERT_NE(vol.link, nullptr);
    EXPECT_EQ(vol.link->dstAssetID, xStrHash("V"));
    EXPECT_FLOAT_EQ(vol.GetBound()->box.center.z, 3.0f);
    // The six numbers of a box are two corners. With [0, 1, 2, 3, 4, 5] the upper corner is (0, 1,
    // 2) and the lower is (3, 4, 5), which gives upper.y = 1 and lower.z = 5. The values are
    // chosen to tell the slots apart and do not describe a sensible box.
    EXPECT_FLOAT_EQ(vol.GetBound()->box.box.upper.y, 1.0f); // the upper corner first
    EXPECT_FLOAT_EQ(vol.GetBound()->box.box.lower.z, 5.0f);

    const Swapped sph = SwapAsset(level, "S");
    // The same volume object is set up again from an asset without links. The link must come back
    // as null and not keep pointing at the links of the first asset.
    vol.Init(const_cast<xVolumeAsset*>(&sph.As<xVolumeAsset>()));
    EXPECT_EQ(vol.link, nullptr);
    EXPECT_EQ(vol.GetBound()->type, k_XBOUNDTYPE_SPHERE);
    // For a sphere the first number of "shape" is the radius; the source may give one number where
    // a box needs six.
    EXPECT_FLOAT_EQ(vol.GetBound()->sph.r, 2.5f);

    const Swapped t = SwapAsset(level, "T");
    // The reader returns the number of entries it accepts. Two are expected, and the words checked
    // below are read straight from the same buffer.
    ASSERT_EQ(zCollGeomAssetEntries(t.bytes.data(), u32(t.bytes.size() - 16)), 2u);
    // Word 0 is the count and each entry takes three words: base model, collision model and camera
    // collision model. The first entry has no camera model, so word 3 is 0. The second entry
    // starts at word 4 and its camera model is word 6.
    const u32* words = reinterpret_cast<const u32*>(t.bytes.data());
    EXPECT_EQ(words[1], xStrHash("A"));
    EXPECT_EQ(words[2], xStrHash("B"));
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(words[6], xStrHash("A"));
}

// Level-of-detail tables read back as the game reads them.
TEST_F(LayoutTest, LevelOfDetailTablesReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "A"},
        {"type": "MODL", "name": "B"},
        {"type": "LODT", "name": "T", "tables": [
            {"baseBucket": "A", "noRenderDist": 50, "lodBucket": ["B"], "lodDist": [20]},
            {"baseBucket": "B", "flags": 1, "lodBucket": ["A", "B", "A"], "lodDist": [1, 2, 3]}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped t = SwapAsset(level, "T");
    ASSERT_EQ(zLODAssetTables(t.bytes.data(), u32(t.bytes.size() - 16)), 2u);
    const u32* w = reinterpret_cast<const u32*>(t.bytes.data());
    // The table mixes ids and floats in one run of 32-bit words. The words are already in host
    // order after the swap, so the float is obtained by reinterpreting the bits of one word.
    const auto f = [&](int i) { return std::bit_cast<f32>(w[i]); };
    // Count, then 9 words a table: base, no-render distance, flags, three
    // models, three distances.
    EXPECT_EQ(w[1], xStrHash("A"));
    EXPECT_FLOAT_EQ(f(2), 50.0f);
    EXPECT_EQ(w[3], 0u);
    EXPECT_EQ(w[4], xStrHash("B"));
    // The first table gives one model and one distance. Slots 5 and 6 for models and 8 and 9 for
    // distances are unused; those looked at here read 0.
    EXPECT_EQ(w[5], 0u);
    EXPECT_FLOAT_EQ(f(7), 20.0f);
    EXPECT_FLOAT_EQ(f(8), 0.0f);
    // Table one takes words 1 to 9, so the second starts at word 10: base at 10, distance at 11,
    // flags at 12, models at 13 to 15 and level distances at 16 to 18.
    EXPECT_EQ(w[10], xStrHash("B"));
    // No no-render distance: drawn at any distance. The game squares it
    // (times the entity's scale squared) and fades over the last units
    // before it, so it must stay finite with room to spare.
    EXPECT_GE(f(11), 1e9f);
    // A float ends near 3.4e38. For the distance squared times 10000 to stay finite, the distance
    // must be below about 1.8e17, so the value has an upper bound here and a lower one in the
    // check above it.
    EXPECT_TRUE(std::isfinite(f(11) * f(11) * 1e4f));
    // Repeats the path of squaring, taking the root and subtracting the fade length, and asks that
    // the result is still beyond 1e9. An infinite value would pass this line alone, which is why
    // the finite check comes first.
    EXPECT_GT(std::sqrt(f(11) * f(11)) - 4.0f, 1e9f);
    EXPECT_EQ(w[12], 1u);
    EXPECT_EQ(w[15], xStrHash("A"));
    EXPECT_FLOAT_EQ(f(18), 3.0f);
}

// Cutscene managers read back as the game's manager asset, links after it.
TEST_F(LayoutTest, CutsceneManagersReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "CSN ", "name": "CSN"},
        {"type": "CNTR", "name": "E1"},
        {"type": "CSNM", "name": "M", "cutsceneAssetID": "CSN", "startTime": [2], "endTime": [3],
         "emitID": ["E1"],
         "links": [{"srcEvent": "Done", "dstEvent": "Increment", "dstAssetID": "E1"}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped m = SwapAsset(level, "M");
    // Exactly one manager record and one link, with no filler between or after them.
    ASSERT_EQ(m.bytes.size() - 16, sizeof(xCutsceneMgrAsset) + sizeof(xLinkAsset));
    const xCutsceneMgrAsset& a = m.As<xCutsceneMgrAsset>();
    EXPECT_EQ(a.base.baseType, eBaseTypeCutsceneMgr);
    EXPECT_EQ(a.base.linkCount, 1);
    EXPECT_EQ(a.cutsceneAssetID, xStrHash("CSN"));
    EXPECT_EQ(a.uSubtitlesID, 0u);
    // Left out in the source: the interpolation speed reads 1, while the subtitles id above it
    // reads 0 for no asset.
    EXPECT_FLOAT_EQ(a.interpSpeed, 1.0f);
    EXPECT_EQ(a.emitID[0], xStrHash("E1"));
    EXPECT_EQ(a.emitID[1], 0u);
    EXPECT_FLOAT_EQ(a.startTime[0], 2.0f);
    EXPECT_FLOAT_EQ(a.endTime[0], 3.0f);
    // Index 14 is the last of the 15 slots for end times; the source with 16 numbers is refused
    // earlier in these tests. One value was given, so the last slot must be 0.
    EXPECT_FLOAT_EQ(a.endTime[14], 0.0f);
    const auto& link = *reinterpret_cast<const xLinkAsset*>(m.bytes.data() + sizeof(xCutsceneMgrAsset));
    EXPECT_EQ(link.srcEvent, eEventDone);
    EXPECT_EQ(link.dstAssetID, xStrHash("E1"));
}

// Covers a fade, a marker position and the three lens flare kinds. All of them begin with the
// 16-byte head of the text-named types, and each of the flare records is also passed to the check
// the game applies to it.
TEST_F(LayoutTest, ScreenEffectKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "effect:ScreenFade", "name": "F", "dest": {"r": 10, "b": 30, "a": 200}, "fadeDownTime": -1,
         "waitTime": 0.5, "links": [{"srcEvent": "FadeDownDone", "dstEvent": "StartFade", "dstAssetID": "F"}]},
        {"type": "location", "name": "L", "loc": [1, 2, 3]},
        {"type": "RWTX", "name": "X", "texture": "t", "size": 8},
        {"type": "effect:Lens Flare Element", "name": "E", "textureID": "X", "position": -0.5, "width": 0.2,
         "uv": [0, 0, 0.5, 0.5], "color": 65280, "mode": 1},
        {"type": "effect:Lens Flare Source", "name": "S", "object": "L", "elementID": "E", "coneAngle": 30,
         "distanceAttenuationMode": 1},
        {"type": "effect:Lens Flare Params", "name": "P", "near_dist": 10, "far_dist": 20}
    )",
                     level, errors))
        << errors[0];

    const Swapped f = SwapAsset(level, "F");
    const xScreenFade::asset_type& fade = f.As<xScreenFade::asset_type>();
    EXPECT_EQ(fade.head.type, xStrHash("effect:ScreenFade"));
    EXPECT_EQ(fade.head.version, xScreenFade::asset_type::VERSION);
    EXPECT_EQ(fade.dest.r, 10);
    // The colour object leaves out "g" and gets 0, while "a" is given. Missing components of this
    // nested record are zero.
    EXPECT_EQ(fade.dest.g, 0);
    EXPECT_EQ(fade.dest.b, 30);
    EXPECT_EQ(fade.dest.a, 200);
    // A negative fade-down time is allowed and passed through as it is, whereas the timer's
    // "seconds" refuses -1. Ranges belong to each field and not to a kind of number.
    EXPECT_FLOAT_EQ(fade.fadeDownTime, -1.0f);
    EXPECT_FLOAT_EQ(fade.waitTime, 0.5f);
    // The fade-up time is not in the source, so 1 is the default the cooker writes.
    EXPECT_FLOAT_EQ(fade.fadeUpTime, 1.0f);
    const auto& fadeLink = *reinterpret_cast<const xLinkAsset*>(f.bytes.data() + sizeof(xScreenFade::asset_type));
    EXPECT_EQ(fadeLink.srcEvent, eEventFadeDownDone);
    EXPECT_EQ(fadeLink.dstEvent, eEventStartFade);

    const Swapped e = SwapAsset(level, "E");
    const xScrFxLensFlareElement& element = e.As<xScrFxLensFlareElement>();
    // The lengths passed to the three checks, 60, 48 and 32 bytes, are written out and do not
    // include the 16 spare bytes. A change of one of the records has to be carried over here.
    EXPECT_TRUE(xScrFxLensFlareElementCheck(e.bytes.data(), 60));
    EXPECT_EQ(element.textureID, xStrHash("X"));
    EXPECT_FLOAT_EQ(element.position, -0.5f);
    EXPECT_FLOAT_EQ(element.width, 0.2f);
    EXPECT_FLOAT_EQ(element.uv[2], 0.5f);
    // The colour of this kind is one whole number, not a list. 65280 must arrive unchanged after
    // the swap.
    EXPECT_EQ(element.color, 65280u);
    EXPECT_EQ(element.mode, 1u);

    const Swapped src = SwapAsset(level, "S");
    const xScrFxLensFlareSourceAsset& source = src.As<xScrFxLensFlareSourceAsset>();
    EXPECT_TRUE(xScrFxLensFlareSourceCheck(src.bytes.data(), 48));
    EXPECT_EQ(source.object, xStrHash("L"));
    EXPECT_EQ(source.elementID, xStrHash("E"));
    EXPECT_FLOAT_EQ(source.intensity, 1.0f);
    EXPECT_FLOAT_EQ(source.coneAngle, 30.0f);
    EXPECT_EQ(source.distanceAttenuationMode, 1u);

    const Swapped pr = SwapAsset(level, "P");
    EXPECT_TRUE(xScrFxLensFlareParamsCheck(pr.bytes.data(), 32));
    // This record is read by offset: after the 16-byte head come floats, near_dist first and
    // far_dist second, so index 1 is 20.
    EXPECT_FLOAT_EQ(reinterpret_cast<const f32*>(pr.bytes.data() + 16)[1], 20.0f);
    // The marker has the same shape, with its three coordinates behind the head, and index 2 is z.
    // The temporary copy lives until the end of this statement, which is long enough for the one
    // read.
    EXPECT_FLOAT_EQ(reinterpret_cast<const f32*>(SwapAsset(level, "L").bytes.data() + 16)[2], 3.0f);
}

// A carryable object and two kinds of carry property, the property's type
// word its kind's own.
TEST_F(LayoutTest, CarryableObjectsAndPropertiesReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
        {"type": "Carrying:Glide Use Property", "name": "G", "animCode": "Small", "DirectionOfFlight": "Up",
         "timer": 2.5},
        {"type": "Carrying:Swipe Use Property", "name": "S", "animCode": "Large", "useAnimCode": "Swing",
         "destroyDrop": 1},
        {"type": "Carrying:Carryable Object", "name": "C", "ent": {"flags": 1, "pos": [1, 2, 3], "modelInfoID": "M"},
         "propertyAsset": "G", "links": [{"srcEvent": "Pickup", "dstEvent": "Reset", "dstAssetID": "C"}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped c = SwapAsset(level, "C");
    ASSERT_GE(c.bytes.size(), sizeof(zCarryableObjectAsset) + 32);
    const zCarryableObjectAsset& a = c.As<zCarryableObjectAsset>();
    // The expected type is taken from the record's own type_name(), so the cooker's spelling and
    // the game's must agree; a literal here would only compare the cooker with the test.
    EXPECT_EQ(a.head.type, xStrHash(zCarryableObjectAsset::type_name()));
    EXPECT_EQ(a.head.version, 1);
    EXPECT_EQ(a.entAsset.flags, 1);
    EXPECT_FLOAT_EQ(a.entAsset.pos.z, 3.0f);
    EXPECT_EQ(a.entAsset.modelInfoID, xStrHash("M"));
    // The animation speed was not given and reads 1.
    EXPECT_FLOAT_EQ(a.simpleObjAsset.animSpeed, 1.0f);
    EXPECT_EQ(a.propertyAsset, xStrHash("G"));

    const Swapped g = SwapAsset(level, "G");
    const char* why = nullptr;
    // The check reports its reason through the pointer, which is printed if the record is refused.
    EXPECT_TRUE(zCarryablePropertyCheck(g.bytes.data(), u32(g.bytes.size()), &why)) << why;
    const zCarryableGlideUseProperty& glide = g.As<zCarryableGlideUseProperty>();
    // Is() decides from the head which kind of property it has. The kinds share a common base, so
    // reading the longer record is right just when the kind matches.
    EXPECT_TRUE(zCarryableGlideUseProperty::Is(&glide.base));
    EXPECT_EQ(glide.base.animCode, xStrHash("Small"));
    EXPECT_EQ(glide.DirectionOfFlight, xStrHash("Up"));
    EXPECT_FLOAT_EQ(glide.timer, 2.5f);

    const Swapped sw = SwapAsset(level, "S");
    // The swipe kind has no record type of its own here: its bytes are read through the coded-use
    // record that has useAnimCode, while Is() of the swipe kind confirms the type word.
    const zCarryableCodedUseProperty& swipe = sw.As<zCarryableCodedUseProperty>();
    EXPECT_TRUE(zCarryableSwipeUseProperty::Is(&swipe.base));
    EXPECT_EQ(swipe.base.destroyDrop, 1);
    EXPECT_EQ(swipe.useAnimCode, xStrHash("Swing"));
}

// Tightropes, pole swings, springboards and climbable ropes: their ids, bytes and floats
// where the game's records have them, links after them.
TEST_F(LayoutTest, ContextObjectKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "SPLN", "name": "C", "degree": 1, "control": [[0, 0, 0], [0, 0, 4]], "knots": [0, 0, 1, 1]},
        {"type": "location", "name": "B", "loc": [0, 0, 0]},
        {"type": "Context Object:Tightrope", "name": "T", "curveID": "C", "objectID": "B", "flags": 1,
         "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "B"}]},
        {"type": "Context Object:Pole Swing", "name": "P", "poleID": "B", "length": 3.5},
        {"type": "MODL", "name": "M", "size": [0.5, 0.05, 0.5]},
        {"type": "Context Object:Springboard", "name": "S", "location": [1, 2, 3], "yaw": 1.5, "roll": -0.25,
         "modelID": "M", "adjustment": -1.25, "top": 1, "boardType": 2, "size": 3,
         "links": [{"srcEvent": "On", "dstEvent": "Reset", "dstAssetID": "B"}]},
        {"type": "RWTX", "name": "X", "texture": "checker", "size": 8},
        {"type": "Context Object:Climbable Rope", "name": "R", "mountObjectID": "B", "length": 6, "yaw": 90,
         "textureID": "X"}
    )",
                     level, errors))
        << errors[0];

    const Swapped r = SwapAsset(level, "R");
    // The climbable rope is read first although it is cooked last; SwapAsset finds assets by name,
    // so the order of the checks does not matter.
    const auto& climb = r.As<zContextObjectClimbableRopeAsset>();
    EXPECT_EQ(climb.dyn.type, xStrHash("Context Object:Climbable Rope"));
    EXPECT_EQ(climb.dyn.version, 1);
    EXPECT_GE(r.bytes.size(), sizeof(zContextObjectClimbableRopeAsset));
    EXPECT_EQ(climb.mountObjectID, xStrHash("B"));
    EXPECT_FLOAT_EQ(climb.length, 6.0f);
    EXPECT_FLOAT_EQ(climb.yaw, 90.0f); // degrees in the package
    EXPECT_EQ(climb.textureID, xStrHash("X"));
    // The texture's length is left out in the source and reads 1.
    EXPECT_FLOAT_EQ(climb.textureLength, 1.0f);

    const Swapped t = SwapAsset(level, "T");
    const auto& rope = t.As<zContextObjectTightropeAsset>();
    EXPECT_EQ(rope.dyn.type, xStrHash("Context Object:Tightrope"));
    EXPECT_EQ(rope.dyn.version, zContextObjectTightropeAsset::VERSION);
    EXPECT_EQ(rope.curveID, xStrHash("C"));
    EXPECT_EQ(rope.objectID, xStrHash("B"));
    EXPECT_EQ(rope.flags, 1);
    EXPECT_EQ(rope.dyn.base.linkCount, 1);
    // The link is read right after this, so the buffer must hold the record and one link. The link
    // itself is taken at byte 28, where the tightrope's record ends.
    ASSERT_GE(t.bytes.size(), sizeof(zContextObjectTightropeAsset) + 32);
    EXPECT_EQ(reinterpret_cast<const xLinkAsset*>(t.bytes.data() + 28)->dstEvent, eEventOff);

    const Swapped p = SwapAsset(level, "P");
    const auto& pole = p.As<zContextObjectPoleSwingAsset>();
    EXPECT_EQ(pole.dyn.version, zContextObjectPoleSwingAsset::VERSION);
    EXPECT_EQ(pole.poleID, xStrHash("B"));
    EXPECT_FLOAT_EQ(pole.length, 3.5f);

    const Swapped sb = SwapAsset(level, "S");
    const auto& board = sb.As<zSpringboardAsset>();
    EXPECT_EQ(board.dyn.type, xStrHash("Context Object:Springboard"));
    EXPECT_EQ(board.dyn.version, zSpringboardAsset::VERSION);
    EXPECT_FLOAT_EQ(board.location.x, 1.0f);
    EXPECT_FLOAT_EQ(board.location.y, 2.0f);
    EXPECT_FLOAT_EQ(board.location.z, 3.0f);
    EXPECT_FLOAT_EQ(board.yaw, 1.5f);
    // Pitch is left out between a given yaw and a given roll. It must read 0 and must not shift
    // the roll into its place.
    EXPECT_FLOAT_EQ(board.pitch, 0.0f);
    EXPECT_FLOAT_EQ(board.roll, -0.25f);
    EXPECT_EQ(board.modelID, xStrHash("M"));
    EXPECT_FLOAT_EQ(board.adjustment, -1.25f);
    EXPECT_EQ(board.top, 1);
    // The source calls this "boardType" and the record calls it type, since "type" in a source is
    // already the asset's own type.
    EXPECT_EQ(board.type, 2);
    EXPECT_EQ(board.size, 3);
    EXPECT_EQ(board.dyn.base.linkCount, 1);
    ASSERT_GE(sb.bytes.size(), sizeof(zSpringboardAsset) + 32);
    EXPECT_EQ(reinterpret_cast<const xLinkAsset*>(sb.bytes.data() + sizeof(zSpringboardAsset))->dstEvent, eEventReset);
}

// Raft tracks: the track and fast-track ids and the three speeds, the
// defaults where the source leaves them out.
TEST_F(LayoutTest, RaftTracksReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "GRUP", "name": "G", "items": []},
        {"type": "RaftTrack", "name": "R", "track": "G", "fastTrack": "G", "maxSpeed": 30,
         "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "G"}]},
        {"type": "RaftTrack", "name": "D"}
    )",
                     level, errors))
        << errors[0];
    const Swapped r = SwapAsset(level, "R");
    const auto& a = r.As<zRaftTrack::asset_type>();
    EXPECT_EQ(a.head.type, xStrHash("RaftTrack"));
    EXPECT_EQ(a.head.version, 1);
    ASSERT_GE(r.bytes.size(), sizeof(zRaftTrack::asset_type) + 32);
    EXPECT_EQ(a.track, xStrHash("G"));
    EXPECT_EQ(a.fastTrack, xStrHash("G"));
    // The source sets only the maximum speed. The other two keep the defaults of 20.5 and 22.5, so
    // one given field does not turn off the defaults of its neighbours.
    EXPECT_FLOAT_EQ(a.minSpeed, 20.5f);
    EXPECT_FLOAT_EQ(a.normSpeed, 22.5f);
    EXPECT_FLOAT_EQ(a.maxSpeed, 30.0f);
    // Byte 36 is the end of the record: 16 of head, two ids of 4 and three speeds of 4.
    EXPECT_EQ(reinterpret_cast<const xLinkAsset*>(r.bytes.data() + 36)->dstEvent, eEventOff);
    const Swapped d = SwapAsset(level, "D");
    // Both track ids are optional; an asset with nothing but a name cooks, and the ids read 0.
    EXPECT_EQ(d.As<zRaftTrack::asset_type>().track, 0u);
    EXPECT_EQ(d.As<zRaftTrack::asset_type>().fastTrack, 0u);
}

// Component NPCs: the NPC head with its entity record (whose object head
// the game fills in), the kind's fields and the links ending the asset;
// the model info names its brain by the brain's name hash.
TEST_F(LayoutTest, NPCKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "location", "name": "B", "loc": [0, 0, 0]},
        {"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
        {"type": "MINF", "name": "M.MINF", "instances": [{"ModelID": "M"}], "BrainID": "NPC_TYPE_ALARMER"},
        {"type": "LKIT", "name": "K", "lights": [{"type": 1, "color": [1, 1, 1, 1]}]},
        {"type": "Enemy:MIBS:Alarmer", "name": "A", "ent": {"flags": 1, "pos": [1, 2, 3], "modelInfoID": "M"},
         "lightKitID": "K", "updateDistance": 30, "flags": 3,
         "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "B"}]},
        {"type": "Enemy:MIBS:Swarm:Owl", "name": "O", "ent": {"modelInfoID": "M"}, "numMembers": 12,
         "spawnRadius": 2.5, "attractorID": "B"}
    )",
                     level, errors))
        << errors[0];

    const Swapped a = SwapAsset(level, "A");
    // Compared exactly, so the one link must end the asset. The link checked below is read at byte
    // 120, which has to stay equal to the size of the alarmer's record.
    ASSERT_EQ(a.bytes.size() - 16, sizeof(zNPCAssetAlarmer) + 32);
    const auto& alarmer = a.As<zNPCAssetAlarmer>();
    EXPECT_EQ(alarmer.mibs.dyn.type, xStrHash("Enemy:MIBS:Alarmer"));
    EXPECT_EQ(alarmer.mibs.dyn.version, zNPCAssetAlarmer::VERSION);
    EXPECT_EQ(alarmer.mibs.dyn.base.linkCount, 1);
    // The entity record is nested inside an asset that has its own head. The outer head holds the
    // type, version and link count, and the id of the inner one stays 0.
    EXPECT_EQ(alarmer.mibs.ent_asset.base.id, 0u);
    EXPECT_EQ(alarmer.mibs.ent_asset.base.baseFlags, 1);
    EXPECT_FLOAT_EQ(alarmer.mibs.ent_asset.pos.z, 3.0f);
    EXPECT_FLOAT_EQ(alarmer.mibs.ent_asset.scale.y, 1.0f);
    // The entity names the model "M" directly, although the source also has a model info. The
    // field takes either kind, as the message for a wrong one says.
    EXPECT_EQ(alarmer.mibs.ent_asset.modelInfoID, xStrHash("M"));
    EXPECT_EQ(alarmer.mibs.lightKitID, xStrHash("K"));
    EXPECT_FLOAT_EQ(alarmer.mibs.updateDistance, 30.0f);
    EXPECT_EQ(alarmer.mibs.flags, 3u);
    EXPECT_EQ(reinterpret_cast<const xLinkAsset*>(a.bytes.data() + 120)->dstEvent, eEventOff);

    const Swapped o = SwapAsset(level, "O");
    ASSERT_EQ(o.bytes.size() - 16, sizeof(zNPCAssetSwarmOwl));
    const auto& owl = o.As<zNPCAssetSwarmOwl>();
    EXPECT_EQ(owl.numMembers, 12u);
    EXPECT_FLOAT_EQ(owl.spawnRadius, 2.5f);
    EXPECT_EQ(owl.attractorID, xStrHash("B"));
    // The owl gives no update distance and gets 10, in contrast to the alarmer's 30 above.
    EXPECT_FLOAT_EQ(owl.mibs.updateDistance, 10.0f);

    const Swapped m = SwapAsset(level, "M.MINF");
    EXPECT_EQ(m.As<xModelAssetInfo>().BrainID, xStrHash("NPC_TYPE_ALARMER"));
}

// The thief: its patrol's first move point, the carryable object it
// guards and its group of hide circles after the head; ids of the wrong
// kinds are refused.
TEST_F(LayoutTest, TheThiefsIdsReadBackAndWrongKindsAreRefused)
{
    // Kept as one text because the second half of the test makes its faulty sources by replacing a
    // piece of it. The unchanged text must cook, so a refusal later can only come from the
    // replaced piece.
    const char* level = R"(
        {"type": "MVPT", "name": "P", "pos": [0, 0, 0]},
        {"type": "GRUP", "name": "G", "items": ["P"]},
        {"type": "MODL", "name": "CM", "size": [0.3, 0.3, 0.3]},
        {"type": "MINF", "name": "CI", "instances": [{"ModelID": "CM"}]},
        {"type": "Carrying:Generic Use Property", "name": "CP", "animCode": "Medium"},
        {"type": "Carrying:Carryable Object", "name": "C", "ent": {"flags": 3, "modelInfoID": "CI"},
         "propertyAsset": "CP"},
        {"type": "Enemy:MIBS:Thief", "name": "T", "ent": {"flags": 1, "modelInfoID": "CM"},
         "firstMovePoint": "P", "attractor": "C", "hideCirclesGroup": "G"}
    )";
    CookedLevel cooked;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(level, cooked, errors)) << errors[0];
    const Swapped t = SwapAsset(cooked, "T");
    ASSERT_EQ(t.bytes.size() - 16, sizeof(zNPCAssetThief));
    const auto& thief = t.As<zNPCAssetThief>();
    EXPECT_EQ(thief.mibs.dyn.version, zNPCAssetThief::VERSION);
    // The thief's own fields are three ids in a row behind the common part. Each comes from an
    // asset of a different kind, and the order here is move point, attractor, group.
    EXPECT_EQ(thief.kindData[0], xStrHash("P"));
    EXPECT_EQ(thief.kindData[1], xStrHash("C"));
    EXPECT_EQ(thief.kindData[2], xStrHash("G"));

    struct Swap
    {
        const char* from;
        const char* to;
    };
    // Each replacement names an asset that exists in the source but is of another kind: a group
    // for the move point, a move point for the attractor, a carryable object for the group. The
    // references resolve, so it must be the check of kinds that refuses them.
    const Swap swaps[] = {{"\"firstMovePoint\": \"P\"", "\"firstMovePoint\": \"G\""},
                          {"\"attractor\": \"C\"", "\"attractor\": \"P\""},
                          {"\"hideCirclesGroup\": \"G\"", "\"hideCirclesGroup\": \"C\""}};
    for (const Swap& w : swaps)
    {
        std::string bad = level;
        const size_t at = bad.find(w.from);
        // Guards the test itself. If someone rewords the source above, the piece is no longer
        // found, and replacing at npos would throw instead of pointing to the outdated entry.
        ASSERT_NE(at, std::string::npos) << w.from;
        // The piece found is replaced over its own length, so the new text may be longer or
        // shorter.
        bad.replace(at, std::strlen(w.from), w.to);
        CookedLevel c;
        std::vector<std::string> e;
        EXPECT_FALSE(Cook(bad, c, e)) << w.to;
        ASSERT_FALSE(e.empty()) << w.to;
        // Only the general wording is looked for, which is shared by all the kinds a field may
        // take; the label of a failure shows the whole message.
        EXPECT_NE(e[0].find("but the field takes"), std::string::npos) << e[0];
    }
}

// The instant-kill NPC's first move point and the perception parameters it
// names; a swarm may not ask for more members than the member pool holds.
TEST_F(LayoutTest, InstantKillPerceptionAndSwarmFieldsReadBack)
{
    const char* level = R"(
        {"type": "MVPT", "name": "P", "pos": [0, 0, 0]},
        {"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
        {"type": "Enemy:NPC Perception", "name": "SEE", "flags": 9, "sphereR": 2.5, "coneTheta": 40,
         "coneD": 6, "detectedUpdateFrequency": 0.25},
        {"type": "Enemy:MIBS:InstaKill", "name": "K", "ent": {"flags": 1, "modelInfoID": "M"},
         "npcPerception": "SEE", "firstMovePoint": "P"},
        {"type": "Enemy:MIBS:Swarm:Bug", "name": "B", "ent": {"modelInfoID": "M"}, "numMembers": 100}
    )";
    CookedLevel cooked;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(level, cooked, errors)) << errors[0];
    const Swapped k = SwapAsset(cooked, "K");
    ASSERT_EQ(k.bytes.size() - 16, sizeof(zNPCAssetInstaKill));
    // This kind has one id of its own, the first move point, in slot 0 of its data. The perception
    // id belongs to the common part of the enemy records.
    EXPECT_EQ(k.As<zNPCAssetInstaKill>().kindData[0], xStrHash("P"));
    EXPECT_EQ(k.As<zNPCAssetInstaKill>().mibs.npcPerception, xStrHash("SEE"));

    const Swapped p = SwapAsset(cooked, "SEE");
    ASSERT_EQ(p.bytes.size() - 16, sizeof(zCompPerceptionParams));
    const auto& see = p.As<zCompPerceptionParams>();
    EXPECT_EQ(see.head.type, xStrHash("Enemy:NPC Perception"));
    EXPECT_EQ(see.head.version, zCompPerceptionParams::VERSION);
    EXPECT_EQ(see.head.base.linkCount, 0);
    EXPECT_EQ(see.flags, 9u);
    EXPECT_FLOAT_EQ(see.sphereR, 2.5f);
    EXPECT_FLOAT_EQ(see.coneTheta, 40.0f);
    EXPECT_FLOAT_EQ(see.coneD, 6.0f);
    EXPECT_FLOAT_EQ(see.detectedUpdateFrequency, 0.25f);
    // The fields from here on are missing in the source. Their defaults are not zero, so a cooker
    // that simply zeroed the record would be caught, while perceivedEntity, an id, does default to
    // 0.
    EXPECT_FLOAT_EQ(see.lostUpdateFrequency, 0.5f) << "the component's own defaults";
    EXPECT_FLOAT_EQ(see.perceptionMemoryTime, 5.0f);
    EXPECT_FLOAT_EQ(see.triRatio, 1.25f);
    EXPECT_EQ(see.perceivedEntity, 0u);

    struct Swap
    {
        const char* from;
        const char* to;
        const char* error;
    };
    // 100 members cook in the text above and 101 are refused, so the two together fix the limit
    // exactly. The other two replacements point a reference at an existing asset of another kind.
    const Swap swaps[] = {{"\"numMembers\": 100", "\"numMembers\": 101", "numMembers"},
                          {"\"npcPerception\": \"SEE\"", "\"npcPerception\": \"P\"", "but the field takes"},
                          {"\"firstMovePoint\": \"P\"", "\"firstMovePoint\": \"M\"", "but the field takes"}};
    for (const Swap& w : swaps)
    {
        std::string bad = level;
        const size_t at = bad.find(w.from);
        ASSERT_NE(at, std::string::npos) << w.from;
        bad.replace(at, std::strlen(w.from), w.to);
        CookedLevel c;
        std::vector<std::string> e;
        EXPECT_FALSE(Cook(bad, c, e)) << w.to;
        ASSERT_FALSE(e.empty()) << w.to;
        EXPECT_NE(e[0].find(w.error), std::string::npos) << e[0];
    }
}

// The arena games and their stages read back as the games' records.
TEST_F(LayoutTest, ArenaGameKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "DPAT", "name": "D"},
        {"type": "GRUP", "name": "G", "items": []},
        {"type": "MiniGame:MibOnBallConfig", "name": "B", "dispatcherID": "D", "playerSpawnGroupID": "G",
         "firstStageID": "S1"},
        {"type": "MiniGame:MibOnBallStage", "name": "S1", "pickupSpawnGroupID": "G", "nextStageID": "S2",
         "stageType": 2, "timeLimit": 60},
        {"type": "MiniGame:MibOnBallStage", "name": "S2", "pickupSpawnGroupID": "G", "stageType": 3},
        {"type": "MiniGame:RizidariziConfig", "name": "R", "playerLives": 2, "firstStageID": "RS"},
        {"type": "MiniGame:RizidariziStage", "name": "RS", "totalPuffs": 6, "initialPuffs": 3, "spawnMax": 3,
         "puffSpeed": 5.5, "puffSpawnGroupID": "G", "pickupSpawnGroupID": "G"}
    )",
                     level, errors))
        << errors[0];
    const Swapped b = SwapAsset(level, "B");
    const auto& ball = b.As<zMiniGameAssetMibOnBall>();
    EXPECT_EQ(ball.head.type, xStrHash(zMiniGameAssetMibOnBall::type_name()));
    EXPECT_EQ(ball.dispatcherID, xStrHash("D"));
    EXPECT_EQ(ball.playerSpawnGroupID, xStrHash("G"));
    EXPECT_EQ(ball.firstStageID, xStrHash("S1"));
    const Swapped s1 = SwapAsset(level, "S1");
    // No filler may follow the stage's last field; the sum is the same check as subtracting 16
    // elsewhere.
    ASSERT_EQ(s1.bytes.size(), sizeof(zMiniGameAssetMibOnBallStage) + 16); // the room SwapAsset adds
    const auto& st = s1.As<zMiniGameAssetMibOnBallStage>();
    EXPECT_EQ(st.head.type, xStrHash(zMiniGameAssetMibOnBallStage::type_name()));
    EXPECT_FLOAT_EQ(st.timeLimit, 60.0f);
    // The stages form a chain: the game names the first stage and each stage the next. "S2" names
    // none, which ends the chain, and its source may leave the field out.
    EXPECT_EQ(st.nextStageID, xStrHash("S2"));
    EXPECT_EQ(st.stageType, 2);
    const Swapped r = SwapAsset(level, "R");
    const auto& rizi = r.As<zMiniGameAssetRizidarizi>();
    EXPECT_EQ(rizi.playerLives, 2u);
    EXPECT_EQ(rizi.firstStageID, xStrHash("RS"));
    const Swapped rs = SwapAsset(level, "RS");
    ASSERT_EQ(rs.bytes.size(), sizeof(zMiniGameAssetRizidariziStage) + 16);
    const auto& rst = rs.As<zMiniGameAssetRizidariziStage>();
    EXPECT_EQ(rst.totalPuffs, 6u);
    EXPECT_EQ(rst.initialPuffs, 3u);
    // The smallest spawn number is not given and reads 1, while the largest is given as 3.
    EXPECT_EQ(rst.spawnMin, 1u);
    EXPECT_EQ(rst.spawnMax, 3u);
    EXPECT_FLOAT_EQ(rst.puffSpeed, 5.5f);
    // A single stage without a successor stores 0 as the next stage.
    EXPECT_EQ(rst.nextStageID, 0u);
    // A stage kind outside 0..3 and a ball game without its stage are
    // refused.
    for (const char* bad : {R"({"type": "GRUP", "name": "G", "items": []},
             {"type": "MiniGame:MibOnBallStage", "name": "S", "pickupSpawnGroupID": "G", "stageType": 4})",
                            R"({"type": "GRUP", "name": "G", "items": []},
             {"type": "MiniGame:MibOnBallConfig", "name": "B", "playerSpawnGroupID": "G"})"})
    {
        // These cases ask just for a refusal and do not look at the message, so they would also
        // pass if the source were refused for another reason. Keep them free of other faults.
        CookedLevel l;
        std::vector<std::string> e;
        EXPECT_FALSE(Cook(bad, l, e)) << bad;
    }
}

// Defend the base with its waves and the grape stomper read back as the
// games' records; a game without its first wave, a wave without player 1's
// markers and a stomper control type outside 0..2 are refused.
TEST_F(LayoutTest, DefendTheBaseAndStomperKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "GRUP", "name": "G", "items": []},
        {"type": "MiniGame:DefendBaseConfig", "name": "D", "coolDown": 0.25, "p1BaseGroupID": "G",
         "firstWaveID": "W1"},
        {"type": "MiniGame:DefendBaseWave", "name": "W1", "enemyCount": 4, "enemySpeed": 3.5, "initialMin": 1,
         "initialMax": 3, "delayMin": 0.5, "delayMax": 1.5, "spawnGroupP1ID": "G", "nextWaveID": "W2"},
        {"type": "MiniGame:DefendBaseWave", "name": "W2", "spawnGroupP1ID": "G"}
    )",
                     level, errors))
        << errors[0];
    const Swapped d = SwapAsset(level, "D");
    const auto& game = d.As<zMiniGameAssetDefendTheBase>();
    EXPECT_EQ(game.base.head.type, xStrHash(zMiniGameAssetDefendTheBase::type_name()));
    EXPECT_FLOAT_EQ(game.coolDown, 0.25f);
    EXPECT_EQ(game.p1BaseGroupID, xStrHash("G"));
    // The second player's base is optional and reads 0, whereas the first player's group is named.
    EXPECT_EQ(game.p2BaseGroupID, 0u);
    EXPECT_EQ(game.firstWaveID, xStrHash("W1"));
    const Swapped w = SwapAsset(level, "W1");
    ASSERT_EQ(w.bytes.size(), sizeof(zMiniGameAssetDefendTheBaseWave) + 16);
    const auto& wave = w.As<zMiniGameAssetDefendTheBaseWave>();
    EXPECT_EQ(wave.base.head.type, xStrHash(zMiniGameAssetDefendTheBaseWave::type_name()));
    EXPECT_EQ(wave.enemyCount, 4);
    EXPECT_FLOAT_EQ(wave.enemySpeed, 3.5f);
    // The wave has pairs of limits, 1 to 3 for the first spawn and 0.5 to 1.5 for the delay. The
    // upper one of each is checked, which would be wrong if the pair were exchanged.
    EXPECT_EQ(wave.initialMax, 3);
    EXPECT_FLOAT_EQ(wave.delayMax, 1.5f);
    EXPECT_EQ(wave.spawnGroupP1ID, xStrHash("G"));
    EXPECT_EQ(wave.nextWaveID, xStrHash("W2"));
    // The stomper is cooked on its own into the same level variable; the assets of the first cook
    // are no longer needed at this point.
    ASSERT_TRUE(Cook(R"(
        {"type": "GRUP", "name": "G", "items": []},
        {"type": "MiniGame:GrapeStomperConfig", "name": "S", "timeLimit": 8, "controlType": 2,
         "spitterGroupID": "G"}
    )",
                     level, errors))
        << errors[0];
    const Swapped st = SwapAsset(level, "S");
    const auto& stomper = st.As<zMiniGameAssetGrapeStomper>();
    EXPECT_EQ(stomper.base.head.type, xStrHash(zMiniGameAssetGrapeStomper::type_name()));
    EXPECT_FLOAT_EQ(stomper.timeLimit, 8.0f);
    EXPECT_EQ(stomper.controlType, 2u);
    EXPECT_EQ(stomper.spitterGroupID, xStrHash("G"));
    for (const char* bad : {R"({"type": "GRUP", "name": "G", "items": []},
             {"type": "MiniGame:DefendBaseConfig", "name": "D", "p1BaseGroupID": "G"})",
                            R"({"type": "MiniGame:DefendBaseWave", "name": "W"})",
                            R"({"type": "GRUP", "name": "G", "items": []},
             {"type": "MiniGame:GrapeStomperConfig", "name": "S", "controlType": 3, "spitterGroupID": "G"})"})
    {
        // Among the refused sources, control type 3 is the first value past the allowed 0 to 2;
        // the value 2 cooks above, so both sides of the limit are tried.
        CookedLevel l;
        std::vector<std::string> e;
        EXPECT_FALSE(Cook(bad, l, e)) << bad;
    }
}

// The test game, the conga line and a button masher: their ids and
// numbers where the game's records have them, the masher's defaults and
// links after the records.
TEST_F(LayoutTest, MiniGameKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "DPAT", "name": "D"},
        {"type": "PLYR", "name": "P", "ent": {"flags": 1}},
        {"type": "MiniGame:TestConfig1", "name": "T", "dispatcherID": "D", "num": -7},
        {"type": "MiniGame:CongaLineConfig", "name": "C", "dispatcherID": "D", "firstStageID": "T"},
        {"type": "Button_Masher_Widget", "name": "M", "playerId": "P", "lowRateThreshold": 1.5,
         "links": [{"srcEvent": "LowRateThreshold", "dstEvent": "On", "dstAssetID": "D"}]}
    )",
                     level, errors))
        << errors[0];

    const Swapped t = SwapAsset(level, "T");
    const auto& game = t.As<zMiniGameAssetType1>();
    EXPECT_EQ(game.base.head.type, xStrHash(zMiniGameAssetType1::type_name()));
    EXPECT_EQ(game.base.head.version, zMiniGameAssetType1::VERSION);
    // The dispatcher's id belongs to the part that the games share, so it is read through base,
    // and the game's own fields follow it.
    EXPECT_EQ(game.base.dispatcherID, xStrHash("D"));
    // A signed field: -7 must come back as -7 and not as a large positive number.
    EXPECT_EQ(game.num, -7);

    const Swapped c = SwapAsset(level, "C");
    const auto& conga = c.As<zMiniGameAssetCongaLine>();
    EXPECT_EQ(conga.base.head.version, zMiniGameAssetCongaLine::VERSION);
    EXPECT_EQ(conga.firstStageID, xStrHash("T"));

    const Swapped m = SwapAsset(level, "M");
    const auto& masher = m.As<zButtonMasherWidgetAsset>();
    EXPECT_EQ(masher.head.type, xStrHash("Button_Masher_Widget"));
    EXPECT_EQ(masher.playerId, xStrHash("P"));
    // The button is left out and reads 16. The source with 32 is refused below, so not every
    // single bit is accepted as a button.
    EXPECT_EQ(masher.buttonId, 16u);
    EXPECT_FLOAT_EQ(masher.lowRateThreshold, 1.5f);
    // Only the lowest threshold was given, as 1.5. The others keep the defaults 4 and 6.
    EXPECT_FLOAT_EQ(masher.medRateThreshold, 4.0f);
    EXPECT_FLOAT_EQ(masher.highRateThreshold, 6.0f);
    EXPECT_FLOAT_EQ(masher.decayTime, 1.0f);
    EXPECT_FLOAT_EQ(masher.decayRate, 0.0f);
    // Checked fatally together with the length below, since the link is read through a pointer
    // just past the record.
    ASSERT_EQ(masher.head.base.linkCount, 1);
    ASSERT_GE(m.bytes.size(), sizeof(zButtonMasherWidgetAsset) + 32);
    const auto* link = reinterpret_cast<const xLinkAsset*>(m.bytes.data() + sizeof(zButtonMasherWidgetAsset));
    EXPECT_EQ(link->srcEvent, eEventLowRateThreshold);
    EXPECT_EQ(link->dstAssetID, xStrHash("D"));

    // A masher needs its player, and a button of the pad's mask.
    for (const char* bad : {R"({"type": "Button_Masher_Widget", "name": "M"})",
                            R"({"type": "PLYR", "name": "P", "ent": {"flags": 1}},
                               {"type": "Button_Masher_Widget", "name": "M", "playerId": "P", "buttonId": 32})"})
    {
        CookedLevel refused;
        std::vector<std::string> why;
        EXPECT_FALSE(Cook(bad, refused, why)) << bad;
    }
}

// Camera transitions, presets, camera curves and a camera transition
// volume, whose curve and cameras take the place of a one-way trigger's
// direction.
TEST_F(LayoutTest, CameraTransitionKindsReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "pointer", "name": "P", "loc": [1, 0, 2]},
        {"type": "SPLN", "name": "C", "degree": 1, "control": [[0, 0, 0], [4, 0, 0]], "knots": [0, 0, 1, 1]},
        {"type": "CCRV", "name": "A", "playerCurve": "C", "cameraCurve": "C",
         "beads": [{"playerU": 0, "cameraU": 0}, {"playerU": 1, "cameraU": 0.5, "yOffset": 2}]},
        {"type": "camera:transition_time", "name": "T", "mDestCameraID": "A", "mTime": 0.5,
         "links": [{"srcEvent": "CameraTransitionDone", "dstEvent": "ApplyOnResetOff", "dstAssetID": "R"}]},
        {"type": "camera:preset", "name": "R", "flags": 6, "checkpoint": "P", "loc": [0, 1, -3],
         "dir": {"yaw": 0.5, "pitch": 0.25}},
        {"type": "TRIG", "name": "V", "flags": 4096, "ent": {"pos": [0, 1, 0]}, "p0": [-1, 0, -1], "p1": [1, 2, 1],
         "camTransition": {"curveID": "C", "cameraAID": "A", "cameraBID": "A"}},
        {"type": "TRIG", "name": "W", "direction": [0, 0, 1]}
    )",
                     level, errors))
        << errors[0];

    const Swapped t = SwapAsset(level, "T");
    const xCamTransitionAsset& ta = t.As<xCamTransitionAsset>();
    EXPECT_EQ(ta.head.type, xStrHash(k_XCAMTRANSITION_TIME_TYPE));
    EXPECT_EQ(ta.head.version, 1);
    // This asset has two versions: the one in the common head and mVersion in the record itself.
    // The cooker writes both, and the source can name neither here.
    EXPECT_EQ(ta.mVersion, 1u);
    EXPECT_EQ(ta.mType, 0);
    EXPECT_EQ(ta.mDestCameraID, xStrHash("A"));
    EXPECT_FLOAT_EQ(ta.mTime, 0.5f);
    const auto& link = *reinterpret_cast<const xLinkAsset*>(t.bytes.data() + sizeof(xCamTransitionAsset));
    EXPECT_EQ(link.srcEvent, eEventCameraTransitionDone);
    EXPECT_EQ(link.dstEvent, eEventApplyOnResetOff);

    const Swapped r = SwapAsset(level, "R");
    const zCamPreset::asset_type& ra = r.As<zCamPreset::asset_type>();
    EXPECT_EQ(ra.head.type, xStrHash("camera:preset"));
    EXPECT_EQ(ra.flags, 6u);
    EXPECT_EQ(ra.checkpoint, xStrHash("P"));
    EXPECT_FLOAT_EQ(ra.loc.z, -3.0f);
    EXPECT_FLOAT_EQ(ra.dir.yaw, 0.5f);
    EXPECT_FLOAT_EQ(ra.dir.pitch, 0.25f);
    // The direction is an object of named angles; the roll is left out and reads 0.
    EXPECT_FLOAT_EQ(ra.dir.roll, 0.0f);

    const Swapped a = SwapAsset(level, "A");
    const zCameraCurveAsset& ca = a.As<zCameraCurveAsset>();
    EXPECT_EQ(ca.base.baseType, eBaseTypeCameraCurve);
    EXPECT_EQ(ca.mVersion, zCameraCurveAsset::VERSION);
    // The source of this curve gives no camera type and 1 is written. It is the same value as the
    // rail camera given openly in the earlier test of camera curves.
    EXPECT_EQ(ca.mCameraType, 1);
    EXPECT_EQ(ca.mCurveID[0], xStrHash("C"));
    // The count is checked fatally because beads[1] is read next.
    ASSERT_EQ(ca.mNumBeads, 2);
    const auto* beads = reinterpret_cast<const zCameraCurveBead*>(a.bytes.data() + sizeof(zCameraCurveAsset));
    EXPECT_FLOAT_EQ(beads[1].mCurveU[1], 0.5f);
    EXPECT_FLOAT_EQ(beads[1].mYOffset, 2.0f);

    const Swapped v = SwapAsset(level, "V");
    const zEntTriggerFullAsset& va = v.As<zEntTriggerFullAsset>();
    // 4096 in the source must equal the game's own constant for this kind of volume, which ties
    // the number an author writes to the meaning the game gives it.
    EXPECT_EQ(va.trig.flags, eCameraTransitionVolume);
    // These three ids lie where a one-way trigger keeps its direction. The ids must be swapped and
    // kept as ids; the trigger "W" shows the same place used as a vector.
    EXPECT_EQ(va.trig.camTransition.curveID, xStrHash("C"));
    EXPECT_EQ(va.trig.camTransition.cameraAID, xStrHash("A"));
    EXPECT_EQ(va.trig.camTransition.cameraBID, xStrHash("A"));
    EXPECT_FLOAT_EQ(SwapAsset(level, "W").As<zEntTriggerFullAsset>().trig.direction.z, 1.0f);

    // A volume's cameras and a direction share their place: one of them only.
    CookedLevel bad;
    // Gives both forms at once. Writing either would overwrite the other, so the cooker refuses
    // the source instead of letting the later one win.
    EXPECT_FALSE(Cook(R"(
        {"type": "SPLN", "name": "C", "degree": 1, "control": [[0, 0, 0], [4, 0, 0]], "knots": [0, 0, 1, 1]},
        {"type": "TRIG", "name": "V", "direction": [0, 0, 1],
         "camTransition": {"curveID": "C", "cameraAID": "C", "cameraBID": "C"}}
    )",
                      bad, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("shares its place in the record"), std::string::npos) << errors[0];
}

// Trigger volumes: a watch link keeps the entity it watches and starts
// armed; jump volumes carry their flags, and the flags and shapes that make
// no sense are refused with the field named.
TEST_F(LayoutTest, TriggerWatchLinksAndJumpFlags)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "CNTR", "name": "C"},
        {"type": "TRIG", "name": "V", "p0": [-1, 0, -1], "p1": [1, 2, 1],
         "links": [{"srcEvent": "EnterEntity", "chkAssetID": "C", "dstEvent": "Increment", "dstAssetID": "C"},
                   {"srcEvent": "ExitEntity", "chkAssetID": "C", "dstEvent": "Decrement", "dstAssetID": "C"}]},
        {"type": "TRIG", "name": "J", "flags": 1602, "p0": [-1, 0, -1], "p1": [1, 2, 1]},
        {"type": "TRIG", "name": "N", "flags": 4, "safeAreaCenter": [3, 0, 4], "safeAreaRadius": 150}
    )",
                     level, errors))
        << errors[0];
    const Swapped v = SwapAsset(level, "V");
    ASSERT_GE(v.bytes.size(), sizeof(zEntTriggerFullAsset) + 2 * sizeof(xLinkAsset));
    // The links follow the complete trigger record, entity part included. Both must keep their
    // order, as the first watches for entering and the second for leaving.
    const auto* links = reinterpret_cast<const xLinkAsset*>(v.bytes.data() + sizeof(zEntTriggerFullAsset));
    EXPECT_EQ(links[0].srcEvent, eEventEnterEntity);
    EXPECT_EQ(links[0].chkAssetID, xStrHash("C"));
    EXPECT_EQ(links[1].srcEvent, eEventExitEntity);
    // 1602 is 1024 + 512 + 64 + 2, four bits, and must equal the four game constants combined. A
    // bit lost or moved on the way would show here.
    EXPECT_EQ(SwapAsset(level, "J").As<zEntTriggerFullAsset>().trig.flags,
              eJumpVolume | eJumpFace1Closed | ePlayerVolume | eNPCVolume);
    const Swapped nAsset = SwapAsset(level, "N");
    const zEntTriggerFullAsset& n = nAsset.As<zEntTriggerFullAsset>();
    EXPECT_FLOAT_EQ(n.trig.safeAreaCenter.z, 4.0f);
    // The radius is a whole number in this record, while the centre beside it is made of floats.
    EXPECT_EQ(n.trig.safeAreaRadius, 150);

    // Each case names the field and a part of the explanation, and both are looked for in the
    // first message. The field is given with its full path, such as "links[0].chkAssetID", so the
    // right link is identified.
    struct Case
    {
        const char* source;
        const char* field;
        const char* says;
    } cases[] = {
        {R"({"type": "TRIG", "name": "T", "links": [{"srcEvent": "EnterEntity", "dstEvent": "On", "dstAssetID": "T"}]})",
         "links[0].chkAssetID", "needs the entity it watches"},
        {R"({"type": "TRIG", "name": "T", "links": [{"srcEvent": "ExitEntityFLAG", "chkAssetID": "T",
             "dstEvent": "On", "dstAssetID": "T"}]})",
         "links[0].srcEvent", "starts as"},
        {R"({"type": "TRIG", "name": "T", "flags": 64})", "flags", "need a jump volume"},
        {R"({"type": "TRIG", "name": "T", "flags": 2})", "flags", "nobody jumps across it"},
        {R"({"type": "TRIG", "name": "T", "flags": 2048, "ent": {"subtype": 1}})", "flags", "must be a box"},
        {R"({"type": "TRIG", "name": "T", "ent": {"subtype": 6}})", "ent.subtype", "must be a trigger shape"},
    };
    for (const Case& c : cases)
    {
        CookedLevel bad;
        // errors is shared with the successful cook above and with the other cases, and it is
        // emptied before each one because errors[0] is what gets examined.
        errors.clear();
        EXPECT_FALSE(Cook(c.source, bad, errors)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

// The environment, its pairs and a generated world section: the section is
// two assets, its clump stream first, then its info stream under its name.
TEST_F(LayoutTest, EnvironmentAndWorldSectionsReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "RWTX", "name": "t.rw3", "texture": "t"},
        {"type": "JSP ", "name": "W", "shape": "room", "size": [2, 1, 3], "texture": "t"},
        {"type": "GRUP", "name": "G", "items": []},
        {"type": "LKIT", "name": "K", "lights": []},
        {"type": "ENV ", "name": "E", "bspAssetID": "W", "objectLightKit": "K", "flags": 1,
         "minBounds": [-1, -2, -3], "maxBounds": [4, 5, 6],
         "links": [{"srcEvent": "Scene Prepare", "dstEvent": "On", "dstAssetID": "E", "paramWidgetAssetID": "W"}]},
        {"type": "JSP Extra Data", "name": "X", "jspID": "W", "groupID": "G"}
    )",
                     level, errors))
        << errors[0];
    const Swapped e = SwapAsset(level, "E");
    const xEnvAsset& env = e.As<xEnvAsset>();
    EXPECT_EQ(env.baseType, eBaseTypeEnv);
    // The environment has a link and so its linkCount is 1; the link is read directly behind
    // xEnvAsset below.
    EXPECT_EQ(env.linkCount, 1);
    EXPECT_EQ(env.bspAssetID, xStrHash("W"));
    EXPECT_EQ(env.objectLightKit, xStrHash("K"));
    EXPECT_EQ(env.flags, 1u);
    EXPECT_FLOAT_EQ(env.minBounds.z, -3.0f);
    EXPECT_FLOAT_EQ(env.maxBounds.x, 4.0f);
    const xLinkAsset& link = *reinterpret_cast<const xLinkAsset*>(e.bytes.data() + sizeof(xEnvAsset));
    EXPECT_EQ(link.dstEvent, eEventOn);
    // The link's widget is the world section. "W" names the second of the two assets made from the
    // section, so references use the name written in the source.
    EXPECT_EQ(link.paramWidgetAssetID, xStrHash("W"));

    const Swapped x = SwapAsset(level, "X");
    EXPECT_EQ(x.As<zJSPExtraDataAsset>().dyn.type, xStrHash("JSP Extra Data"));
    EXPECT_EQ(x.As<zJSPExtraDataAsset>().jspID, xStrHash("W"));
    EXPECT_EQ(x.As<zJSPExtraDataAsset>().groupID, xStrHash("G"));

    // Collects the section assets in package order. One "JSP " entry in the source must give two,
    // so the number of cooked assets is larger than the number of source entries.
    std::vector<std::string> sections;
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.type == xFourCC("JSP "))
        {
            sections.push_back(a.name);
            EXPECT_NE(a.infoflags & 4u, 0u) << a.name; // read by the section reader
        }
    }
    // The order matters and not just the presence: the clump stream comes first, under the name
    // with " CLUMP" added, and the info stream keeps the plain name.
    EXPECT_EQ(sections, (std::vector<std::string>{"W CLUMP", "W"}));
    for (const PkgLayer& l : level.pkgDesc.layers)
    {
        if (l.type == PKR_LTYPE_BSP)
        {
            // A layer lists its assets as indices into the package's asset table. Both halves must
            // sit in the same layer with the clump in front, as checked through the first index.
            ASSERT_EQ(l.assets.size(), 2u);
            EXPECT_EQ(level.pkgDesc.assets[l.assets[0]].name, "W CLUMP");
        }
    }
}

// A navigation mesh is cooked from its corners into what the mesh reader
// accepts: triangles wound alike, linked across shared edges, routed, with
// the exits and the route between sub-meshes.
TEST_F(LayoutTest, NavigationMeshesReadBackLinkedAndRouted)
{
    CookedLevel level;
    std::vector<std::string> errors;
    // Seen from above, the strip's triangles share the edges 1-2 and 2-3. As listed, the first and
    // third run one way round and the second the other, so the cooker has to turn some of them.
    // The exit leads from triangle 2 to the only triangle of the second sub-mesh, which has the
    // same three corners.
    ASSERT_TRUE(Cook(R"(
        {"type": "NGMS", "name": "N", "baseFlags": 0, "subMeshes": [
          {"vertices": [[0, 0, 0], [0, 0, 2], [2, 0, 0], [2, 0, 2], [4, 0, 0]],
           "triangles": [0, 1, 2, 1, 2, 3, 2, 3, 4],
           "exits": [{"triangle": 2, "dest": 0, "subMesh": 1}]},
          {"vertices": [[2, 0, 0], [2, 0, 2], [4, 0, 0]], "triangles": [0, 1, 2]}]}
    )",
                     level, errors))
        << errors[0];
    Swapped n = SwapAsset(level, "N");
    // Reading goes in two steps: this call checks the asset and returns how much memory the built
    // mesh needs, with 0 for an asset that is refused. The building call then fills memory of that
    // size.
    const u32 need = zNavigationMeshRecordSize(n.bytes.data(), u32(n.bytes.size() - 16));
    ASSERT_NE(need, 0u);
    // The mesh is built in memory the caller provides. Elements of max_align_t give it the
    // strictest ordinary alignment, and the extra element makes up for the division rounding down.
    // The vector has to live as long as the mesh is read.
    std::vector<std::max_align_t> mem(need / sizeof(std::max_align_t) + 1);
    const xNavigationMeshAsset* mesh = zNavigationMeshBuild(n.bytes.data(), u32(n.bytes.size() - 16), mem.data(), need);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->base.baseType, eBaseTypeNavigationMesh);
    // The source sets baseFlags to 0, so the enabled bit must be clear; the mesh starts switched
    // off.
    EXPECT_EQ(mesh->base.baseFlags & k_XBASE_ENABLED, 0);
    ASSERT_EQ(mesh->numSubMeshes, 2);
    const xNavigationMeshAssetSubMesh& s = mesh->subMeshes[0];
    ASSERT_EQ(s.numTriangles, 3);
    // Every triangle holds its own centre: all are wound the game's way.
    for (int t = 0; t < 3; t++)
    {
        const auto& tri = s.triangles[t];
        // The centre is the mean of the corners in x and z. For triangle 0 that is (2/3, 2/3); the
        // height is set to 0, as all the corners lie at height 0.
        xVec3 c{(s.vertices[tri.a].x + s.vertices[tri.b].x + s.vertices[tri.c].x) / 3.0f, 0.0f,
                (s.vertices[tri.a].z + s.vertices[tri.b].z + s.vertices[tri.c].z) / 3.0f};
        // The test for a point inside depends on the direction of winding, so a triangle wound the
        // wrong way would reject even its own centre.
        EXPECT_TRUE(s.inTriangle(t, c)) << t;
    }
    // Triangle 0 reaches triangle 2 through triangle 1.
    const int e = s.lookup_next(0, 2);
    EXPECT_EQ(s.portal[e], 1);
    // The next step of the same route: triangle 1's entries start at 3 * 1, and the edge towards 2
    // leads straight to it.
    EXPECT_EQ(s.portal[3 * 1 + s.lookup_next(1, 2)], 2);
    ASSERT_EQ(s.numExits, 1);
    EXPECT_EQ(s.exits[0].exitTriangleIndex, 2);
    EXPECT_EQ(s.exits[0].neighborMeshIndex, 1);
    // For reaching sub-mesh 1 from this sub-mesh the table names exit 0, which is the only exit it
    // has.
    EXPECT_EQ(s.levelTwoRouteExits[1], 0);

    // The exit's destination is triangle 4, while the sub-mesh it names has a single triangle. The
    // message must point at the exit by its place in both lists.
    EXPECT_FALSE(Cook(R"({"type": "NGMS", "name": "M", "subMeshes": [
          {"vertices": [[0, 0, 0], [0, 0, 2], [2, 0, 0]], "triangles": [0, 1, 2],
           "exits": [{"triangle": 0, "dest": 4, "subMesh": 0}]}]})",
                      level, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("subMeshes[0].exits[0]"), std::string::npos) << errors[0];
    errors.clear();
    // Three vertices are numbered 0 to 2, so corner 3 is the first index past the end.
    EXPECT_FALSE(Cook(R"({"type": "NGMS", "name": "M", "subMeshes": [
          {"vertices": [[0, 0, 0], [0, 0, 2], [2, 0, 0]], "triangles": [0, 1, 3]}]})",
                      level, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("is not a vertex"), std::string::npos) << errors[0];
}

// Light kits, level lights and fog come out as the records their readers
// take.
TEST_F(LayoutTest, LightsKitsAndFogReadBackAsTheGamesRecords)
{
    // Registered on top of what the fixture provides and before the first SwapAsset call, as that
    // is where layouts are looked up. The fixture clears them again afterwards.
    xLightKitRegisterSchemas();
    xLightRegisterSchemas();
    xFogRegisterSchemas();
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "GRUP", "name": "G", "items": []},
        {"type": "LKIT", "name": "K", "groupID": "G", "lights": [
            {"type": 1, "color": [0.25, 0.5, 0.75]},
            {"type": 3, "color": [1, 1, 1, 0.5], "pos": [1, 2, 3], "radius": 4}]},
        {"type": "effect:light", "name": "L", "lightType": 1, "lightColor": [1, 0.5], "center": [1, 2, 3],
         "radius": 6, "lightFlags": 16},
        {"type": "FOG ", "name": "F", "fogColor": [10, 20, 30], "bkgndColor": [1, 2, 3, 4], "fogStart": 5,
         "fogStop": 50, "transitionTime": 2, "fogType": 3,
         "links": [{"srcEvent": "Scene Prepare", "dstEvent": "On", "dstAssetID": "F"}]}
    )",
                     level, errors))
        << errors[0];

    const Swapped k = SwapAsset(level, "K");
    EXPECT_EQ(k.As<xLightKitAsset>().groupID, xStrHash("G"));
    EXPECT_EQ(k.As<xLightKitAsset>().lightCount, 2u);
    // The number of light records follows from the list, and the size must be one header plus two
    // lights with nothing behind them.
    ASSERT_EQ(k.bytes.size() - 16, sizeof(xLightKitAsset) + 2 * sizeof(xLightKitLightAsset));
    const auto* rec = reinterpret_cast<const xLightKitLightAsset*>(k.bytes.data() + sizeof(xLightKitAsset));
    EXPECT_FLOAT_EQ(rec[0].color.blue, 0.75f);
    // The colour was given with three numbers, and the missing alpha reads 1. The second light
    // gives four and so sets its own.
    EXPECT_FLOAT_EQ(rec[0].color.alpha, 1.0f);
    // A light without a position gets an unturned matrix, with 1 on the diagonal; entries 0 and 10
    // are the first and third of it.
    EXPECT_FLOAT_EQ(rec[0].matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(rec[0].matrix[10], 1.0f);
    EXPECT_EQ(rec[1].type, 3u);
    // The position [1, 2, 3] goes into the matrix's last row, entries 12 to 14, so z is entry 14.
    EXPECT_FLOAT_EQ(rec[1].matrix[14], 3.0f);
    EXPECT_FLOAT_EQ(rec[1].radius, 4.0f);
    // This word is not for authors to fill in and is 0 in the package.
    EXPECT_EQ(rec[1].platLight, 0u);

    const Swapped l = SwapAsset(level, "L");
    EXPECT_EQ(l.As<xLightAsset>().head.type, xStrHash("effect:light"));
    EXPECT_EQ(l.As<xLightAsset>().head.version, xLightAsset::VERSION);
    EXPECT_EQ(l.As<xLightAsset>().lightType, 1u);
    EXPECT_FLOAT_EQ(l.As<xLightAsset>().lightColor.g, 0.5f);
    // Two numbers were given for the colour. Red and green are set and blue reads 0, so a short
    // list leaves the later components dark instead of repeating the last one.
    EXPECT_FLOAT_EQ(l.As<xLightAsset>().lightColor.b, 0.0f);
    EXPECT_FLOAT_EQ(l.As<xLightAsset>().lightSphere.center.y, 2.0f);
    EXPECT_FLOAT_EQ(l.As<xLightAsset>().lightSphere.r, 6.0f);
    EXPECT_EQ(l.As<xLightAsset>().lightFlags, 16u);
    EXPECT_FLOAT_EQ(l.As<xLightAsset>().lightCardScale, 1.0f);

    const Swapped f = SwapAsset(level, "F");
    EXPECT_EQ(f.As<xFogAsset>().base.baseType, eBaseTypeFog);
    EXPECT_EQ(f.As<xFogAsset>().base.linkCount, 1);
    EXPECT_EQ(f.As<xFogAsset>().fogColor[2], 30);
    // The fog's colours are bytes. Three numbers leave the alpha at its default of 255, while the
    // background colour gives a fourth, 4, and keeps it.
    EXPECT_EQ(f.As<xFogAsset>().fogColor[3], 255);
    EXPECT_EQ(f.As<xFogAsset>().bkgndColor[3], 4);
    EXPECT_FLOAT_EQ(f.As<xFogAsset>().fogStop, 50.0f);
    EXPECT_FLOAT_EQ(f.As<xFogAsset>().transitionTime, 2.0f);
    EXPECT_EQ(f.As<xFogAsset>().fogType, 3);
    // A fog record and one link of 32 bytes, which also shows that the colours take no unexpected
    // padding.
    EXPECT_EQ(f.bytes.size() - 16, sizeof(xFogAsset) + 32u);
}

// Light effects come out as the records the flicker and strobe objects take.
TEST_F(LayoutTest, LightEffectsReadBackAsTheGamesRecords)
{
    // The layouts for the effects are registered here; the one for the light itself is added
    // further down, just before the light is read.
    xLightEffectRegisterSchemas();
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "effect:Light Effect Flicker", "name": "FL", "maxColorVariation": [0.5, 0.25, 1],
         "flickerRate": 0.2, "randomFlickerRate": 0.3, "blendTime": 0.1, "flags": 1},
        {"type": "effect:Light Effect Strobe", "name": "ST", "minColor": [0.1, 0.2, 0.3], "fadeUpTime": 1,
         "fadeDownTime": 2, "timeMax": 3, "timeMin": 4, "randomTimeMax": 5, "randomTimeMin": 6},
        {"type": "effect:light", "name": "L", "lightEffectID": "FL", "lightEffectSpeed": 2}
    )",
                     level, errors))
        << errors[0];
    const Swapped f = SwapAsset(level, "FL");
    // Neither effect has links, so the asset is exactly the record.
    ASSERT_EQ(f.bytes.size() - 16, sizeof(xLightEffectFlickerAsset));
    const auto& fa = f.As<xLightEffectFlickerAsset>();
    EXPECT_EQ(fa.head.type, xStrHash(xLightEffectFlickerAsset::type_name()));
    EXPECT_EQ(fa.head.version, xLightEffectFlickerAsset::VERSION);
    EXPECT_FLOAT_EQ(fa.maxColorVariation.g, 0.25f);
    EXPECT_FLOAT_EQ(fa.maxColorVariation.b, 1.0f);
    EXPECT_FLOAT_EQ(fa.flickerRate, 0.2f);
    EXPECT_FLOAT_EQ(fa.randomFlickerRate, 0.3f);
    EXPECT_FLOAT_EQ(fa.blendTime, 0.1f);
    EXPECT_EQ(fa.flags, 1u);

    const Swapped s = SwapAsset(level, "ST");
    ASSERT_EQ(s.bytes.size() - 16, sizeof(xLightEffectStrobeAsset));
    const auto& sa = s.As<xLightEffectStrobeAsset>();
    EXPECT_EQ(sa.head.type, xStrHash(xLightEffectStrobeAsset::type_name()));
    EXPECT_FLOAT_EQ(sa.minColor.b, 0.3f);
    // The strobe's colour has three numbers in the source and the alpha is filled in as 1.
    EXPECT_FLOAT_EQ(sa.minColor.a, 1.0f);
    EXPECT_FLOAT_EQ(sa.fadeUpTime, 1.0f);
    EXPECT_FLOAT_EQ(sa.fadeDownTime, 2.0f);
    // The six times are 1 to 6 in the order they are written, so two exchanged fields would be
    // seen. timeMax is below timeMin and still cooks: the cooker passes the pair on without
    // comparing the two.
    EXPECT_FLOAT_EQ(sa.timeMax, 3.0f);
    EXPECT_FLOAT_EQ(sa.timeMin, 4.0f);
    EXPECT_FLOAT_EQ(sa.randomTimeMax, 5.0f);
    EXPECT_FLOAT_EQ(sa.randomTimeMin, 6.0f);

    xLightRegisterSchemas();
    const Swapped l = SwapAsset(level, "L");
    // The light refers to the effect by id, and the speed given with it stays in the light's
    // record, so two lights can run the same effect at different speeds.
    EXPECT_EQ(l.As<xLightAsset>().lightEffectID, xStrHash("FL"));
    EXPECT_FLOAT_EQ(l.As<xLightAsset>().lightEffectSpeed, 2.0f);
}

// A player entity keeps its light kit after its links, where the player
// reads it.
TEST_F(LayoutTest, PlayerEntityKeepsItsLightKitAfterItsLinks)
{
    zPlayerRegisterSchemas();
    xLightKitRegisterSchemas();
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "LKIT", "name": "K", "tagID": 1414089548, "lights": [{"type": 1}]},
        {"type": "PLYR", "name": "P", "ent": {"flags": 1, "pos": [0, 0, 2]}, "lightKitID": "K",
         "links": [{"srcEvent": "Scene Prepare", "dstEvent": "On", "dstAssetID": "K"}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped p = SwapAsset(level, "P");
    const u32 size = u32(p.bytes.size() - 16);
    // Entity record, one link of 32 bytes, then one word of 4 for the light kit. The word comes
    // after a list of variable length, so it is found from the link count and not at a fixed
    // offset.
    ASSERT_EQ(size, sizeof(xEntAsset) + 32u + 4u);
    EXPECT_EQ(p.As<xEntAsset>().base.baseType, eBaseTypePlayer);
    EXPECT_FLOAT_EQ(p.As<xEntAsset>().pos.z, 2.0f);
    // The reader needs the asset's size to tell whether the word is there at all. The size passed
    // is the cooked length; with the spare bytes counted in, the test of a missing word below
    // would mean nothing.
    EXPECT_EQ(zPlayerAssetLightKitID(&p.As<xEntAsset>(), size), xStrHash("K"));
    // Without the word the asset names no light kit.
    EXPECT_EQ(zPlayerAssetLightKitID(&p.As<xEntAsset>(), size - 1), 0u);
    const Swapped k = SwapAsset(level, "K");
    EXPECT_TRUE(zPlayerIsLightKit(k.bytes.data(), u32(k.bytes.size() - 16)));
}

// Interactions, the markers a launch lands on, and the level's parameters
// with their extra idles after the fixed record.
TEST_F(LayoutTest, InteractionsMarkersAndSceneParametersReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "TRIG", "name": "V", "flags": 16},
        {"type": "MINF", "name": "M", "instances": []},
        {"type": "effect:light", "name": "L"},
        {"type": "interaction:SwitchLever", "name": "S", "triggerID": "V", "location": [1, 0, -2], "yaw": 1.5,
         "modelID": "M", "offIdleAnimID": "off", "onIdleAnimID": "on", "switchOffAnimID": "to off",
         "switchOnAnimID": "to on", "lightID": "L", "initiallyOn": true,
         "links": [{"srcEvent": "LeverSwitchTurnedOn", "dstEvent": "On", "dstAssetID": "L"}]},
        {"type": "MRKR", "name": "K", "pos": [3.5, 0, 8]},
        {"type": "interaction:Launch", "name": "A", "initiallyAvailable": false, "launchType": "pull",
         "launchObject": "M", "targetAsset": "K", "height": 0},
        {"type": "ANIM", "name": "I1"}, {"type": "ANIM", "name": "I2"},
        {"type": "Property:Scene", "name": "P", "extraIdleDelay": 7, "idle03Extras": ["I1", "I2"]},
        {"type": "Property:Scene", "name": "Q"}
    )",
                     level, errors))
        << errors[0];

    const Swapped s = SwapAsset(level, "S");
    const zSwitchLeverAsset& lever = s.As<zSwitchLeverAsset>();
    EXPECT_EQ(lever.base.base.head.type, xStrHash(zSwitchLeverAsset::type_name()));
    EXPECT_EQ(lever.base.base.head.version, zSwitchLeverAsset::VERSION);
    // Not in the source: an interaction starts active and available unless told otherwise. The
    // launch below sets "initiallyAvailable" to false and keeps its own default for the other.
    EXPECT_EQ(lever.base.base.initiallyActive, 1);
    EXPECT_EQ(lever.base.base.initiallyAvailable, 1);
    EXPECT_EQ(lever.base.triggerID, xStrHash("V"));
    EXPECT_FLOAT_EQ(lever.location.z, -2.0f);
    EXPECT_FLOAT_EQ(lever.yaw, 1.5f);
    EXPECT_EQ(lever.modelID, xStrHash("M"));
    // Four ids of the same kind stand next to each other. They are compared in a loop with the
    // names in the same order, so a mix-up of on and off is reported with the animation's name.
    const u32 anims[] = {lever.offIdleAnimID, lever.onIdleAnimID, lever.switchOffAnimID, lever.switchOnAnimID};
    const char* const animNames[] = {"off", "on", "to off", "to on"};
    for (size_t i = 0; i < std::size(anims); i++)
    {
        EXPECT_EQ(anims[i], xStrHash(animNames[i])) << animNames[i];
    }
    EXPECT_EQ(lever.lightID, xStrHash("L"));
    // The spark ids are optional and read 0, while the light beside them is named.
    EXPECT_EQ(lever.sparkOffID, 0u);
    EXPECT_EQ(lever.sparkOnID, 0u);
    EXPECT_EQ(lever.initiallyOn, 1);
    const auto& leverLink = *reinterpret_cast<const xLinkAsset*>(s.bytes.data() + sizeof(zSwitchLeverAsset));
    EXPECT_EQ(leverLink.srcEvent, eEventLeverSwitchTurnedOn);
    EXPECT_EQ(leverLink.dstAssetID, xStrHash("L"));

    const Swapped a = SwapAsset(level, "A");
    const zLaunchAsset& launch = a.As<zLaunchAsset>();
    EXPECT_EQ(launch.base.head.type, xStrHash(zLaunchAsset::type_name()));
    EXPECT_EQ(launch.base.head.version, zLaunchAsset::VERSION);
    EXPECT_EQ(launch.base.initiallyActive, 1);
    EXPECT_EQ(launch.base.initiallyAvailable, 0);
    EXPECT_EQ(launch.launchType, xStrHash("pull"));
    EXPECT_EQ(launch.launchObject, xStrHash("M"));
    EXPECT_EQ(launch.targetAsset, xStrHash("K"));
    // The gravity is left out and reads 20. The height is given as 0 and must stay 0, so a given
    // zero is not mistaken for a missing value.
    EXPECT_FLOAT_EQ(launch.gravity, 20.0f);
    EXPECT_FLOAT_EQ(launch.height, 0.0f);
    const Swapped k = SwapAsset(level, "K");
    // A marker is just a position: three floats with no head, id or links. Its id exists only in
    // the package's table.
    ASSERT_EQ(k.bytes.size() - 16, sizeof(xVec3));
    EXPECT_FLOAT_EQ(k.As<xVec3>().x, 3.5f);
    EXPECT_FLOAT_EQ(k.As<xVec3>().z, 8.0f);

    const Swapped p = SwapAsset(level, "P");
    const zSceneParameters& params = p.As<zSceneParameters>();
    EXPECT_EQ(params.head.type, k_ZSCENE_PARAMETERS_TYPE);
    EXPECT_EQ(params.head.version, zSceneParameters::VERSION);
    EXPECT_EQ(params.extraIdleDelay, 7);
    // The next three checks cover defaults of different types, 20 and 80 as whole numbers and 4 as
    // a float; none of them appears in the source.
    EXPECT_EQ(params.bombCount, 20);
    EXPECT_EQ(params.hdrDarken, 80);
    EXPECT_FLOAT_EQ(params.lodFadeDistance, 4.0f);
    ASSERT_EQ(params.idle03ExtraCount, 2u);
    // The record stores where its extra idles start, counted from the end of the 16-byte head.
    // They follow the fixed record, hence its size less 16.
    ASSERT_EQ(params.idle03Extras, sizeof(zSceneParameters) - 16);
    // Two extra ids of 4 bytes each make the 8.
    ASSERT_EQ(p.bytes.size() - 16, sizeof(zSceneParameters) + 8);
    // Turns the stored offset back into an address by adding the head's 16 bytes again, in the way
    // a reader of the record has to.
    const u32* extras = reinterpret_cast<const u32*>(p.bytes.data() + 16 + params.idle03Extras);
    EXPECT_EQ(extras[0], xStrHash("I1"));
    EXPECT_EQ(extras[1], xStrHash("I2"));
    EXPECT_EQ(params.idle04ExtraCount, 0u);
    // Without extras the record ends at its fixed part, its defaults kept.
    const Swapped q = SwapAsset(level, "Q");
    EXPECT_EQ(q.bytes.size() - 16, sizeof(zSceneParameters));
    EXPECT_EQ(q.As<zSceneParameters>().idle03ExtraCount, 0u);
    EXPECT_EQ(q.As<zSceneParameters>().extraIdleDelay, 5);

    // A launch needs its object and its landing point, a lever its volume.
    CookedLevel bad;
    // Required fields are missing from two assets at once. The errors are gathered into a set, as
    // this test cares about which fields are named and not about their order or about other
    // complaints.
    EXPECT_FALSE(Cook(R"({"type": "interaction:Launch", "name": "A"},
                         {"type": "interaction:SwitchLever", "name": "S", "modelID": "A", "offIdleAnimID": "a",
                          "onIdleAnimID": "a", "switchOffAnimID": "a", "switchOnAnimID": "a"})",
                      bad, errors));
    std::set<std::string> missing;
    for (const std::string& e : errors)
    {
        for (const char* f : {"launchObject", "targetAsset", "triggerID"})
        {
            // The field is searched with its quotation marks, so a longer name that contains it
            // does not count.
            if (e.find(std::string("\"") + f + "\"") != std::string::npos)
            {
                missing.insert(f);
            }
        }
    }
    EXPECT_EQ(missing, (std::set<std::string>{"launchObject", "targetAsset", "triggerID"}));
}

// Pendulums, zip lines and player-location platform connectors read back
// as the game's records; a pendulum needs a pendulum motion, a zip line
// its spline and a connector its platform and player.
TEST_F(LayoutTest, PendulumsZipLinesAndConnectorsReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "CNTR", "name": "C"},
        {"type": "PLYR", "name": "Y"},
        {"type": "PEND", "name": "P", "ent": {"pflags": 1, "pos": [1, 2, 3]},
         "motion": {"type": 5, "pen": {"len": 2, "range": 0.7, "period": 3, "phase": 0.5}},
         "links": [{"srcEvent": "Swoosh", "dstEvent": "Increment", "dstAssetID": "C"}]},
        {"type": "PLAT", "name": "D", "plat": {"type": 13}},
        {"type": "SPLN", "name": "S", "degree": 1, "control": [[0, 0, 0], [4, 0, 0]], "knots": [0, 0, 1, 1]},
        {"type": "ZLIN", "name": "Z", "dismount_type": 2, "position": [1, 2, 3], "hang_length": 1.5,
         "startSplineID": "S", "boundEntityID": "D", "speed": 6},
        {"type": "logic:Player Location Platform Connector", "name": "L", "platformId": "D", "playerId": "Y"}
    )",
                     level, errors))
        << errors[0];

    const Swapped p = SwapAsset(level, "P");
    // The pendulum's record has no single type here. Its parts are found through two game
    // constants, where the motion starts and where the links start, and the asset must end after
    // one link.
    ASSERT_EQ(p.bytes.size() - 16, size_t(k_PENDULUM_ASSET_LINKS + 32));
    EXPECT_EQ(p.As<xEntAsset>().base.baseType, eBaseTypePendulum);
    EXPECT_EQ(p.As<xEntAsset>().pflags, 1);
    const auto& motion = *reinterpret_cast<const xEntMotionAsset*>(p.bytes.data() + k_PENDULUM_ASSET_MOTION);
    // The motion is a union whose form is chosen by the type: 5 in the source must be the game's
    // pendulum motion before the pen fields may be read.
    EXPECT_EQ(motion.type, k_XENTMOTIONTYPE_PEN);
    EXPECT_FLOAT_EQ(motion.pen.period, 3.0f);
    EXPECT_FLOAT_EQ(motion.pen.phase, 0.5f);
    const auto& swoosh = *reinterpret_cast<const xLinkAsset*>(p.bytes.data() + k_PENDULUM_ASSET_LINKS);
    EXPECT_EQ(swoosh.srcEvent, eEventSwoosh);
    EXPECT_EQ(swoosh.dstAssetID, xStrHash("C"));

    const Swapped z = SwapAsset(level, "Z");
    const zZipLineAsset& zip = z.As<zZipLineAsset>();
    EXPECT_EQ(zip.base.baseType, eBaseTypeZipLine);
    EXPECT_EQ(zip.dismount_type, 2);
    EXPECT_FLOAT_EQ(zip.position.z, 3.0f);
    EXPECT_FLOAT_EQ(zip.hang_length, 1.5f);
    EXPECT_EQ(zip.startSplineID, xStrHash("S"));
    // The line is bound to the platform "D", while its path is a spline of the same source. The
    // two ids are of different kinds and must not change places.
    EXPECT_EQ(zip.boundEntityID, xStrHash("D"));
    EXPECT_FLOAT_EQ(zip.speed, 6.0f);

    const Swapped l = SwapAsset(level, "L");
    const auto& connector = l.As<zPlayerLocationPlatformConnectorAsset>();
    ASSERT_EQ(l.bytes.size() - 16, sizeof(zPlayerLocationPlatformConnectorAsset));
    EXPECT_EQ(connector.dyn.type, xStrHash(zPlayerLocationPlatformConnectorAsset::type_name()));
    EXPECT_EQ(connector.dyn.version, 1);
    EXPECT_EQ(connector.platformId, xStrHash("D"));
    EXPECT_EQ(connector.playerId, xStrHash("Y"));

    CookedLevel bad;
    // The pendulum has a motion, but of type 1, and so must be refused for "motion.type"; the
    // other two assets lack their required references altogether. All four fields have to be named
    // in one run.
    EXPECT_FALSE(Cook(R"({"type": "PEND", "name": "P", "motion": {"type": 1}},
                         {"type": "ZLIN", "name": "Z"},
                         {"type": "logic:Player Location Platform Connector", "name": "L"})",
                      bad, errors));
    std::set<std::string> missing;
    for (const std::string& e : errors)
    {
        for (const char* f : {"motion.type", "startSplineID", "platformId", "playerId"})
        {
            if (e.find(std::string("\"") + f + "\"") != std::string::npos)
            {
                missing.insert(f);
            }
        }
    }
    EXPECT_EQ(missing, (std::set<std::string>{"motion.type", "startSplineID", "platformId", "playerId"}));
}

// A room's pit leaves the floor cell under it open: the section's
// collision holds two triangles fewer, and a pit outside the floor opens
// nothing.
TEST_F(LayoutTest, RoomPitLeavesOneFloorCellOpen)
{
    // A room 4 by 6: six floor cells and five faces, two triangles each.
    constexpr u32 kWhole = 2 * (6 + 5);
    // The size gives half lengths, so the floor is 4 by 6 and its six cells are 2 by 2. With
    // everything closed there are 2 * (6 + 5) = 22 triangles, and one open cell leaves 20. The
    // pits tried lie in the middle, on the origin, near a corner and, at x = 9, outside the floor.
    const struct
    {
        // A piece of source that is put before the closing brace, so it has to bring its own
        // leading comma; an empty text means no pit.
        const char* pit;
        u32 triangles;
    } cases[] = {
        {"", kWhole},
        {R"(, "pit": [0.5, 0, 1.5])", kWhole - 2},
        {R"(, "pit": [0, 0, 0])", kWhole - 2}, // the origin, given, is a pit too
        {R"(, "pit": [-1.9, 0, -2.9])", kWhole - 2},
        {R"(, "pit": [9, 0, 9])", kWhole},
    };
    for (const auto& c : cases)
    {
        CookedLevel level;
        std::vector<std::string> errors;
        ASSERT_TRUE(
            Cook(std::string(R"({"type": "JSP ", "name": "W", "shape": "room", "size": [2, 1, 3])") + c.pit + "}",
                 level, errors))
            << c.pit << ": " << errors[0];
        const PkgAsset* info = nullptr;
        for (const PkgAsset& a : level.pkgDesc.assets)
        {
            // Picks the asset named exactly "W", the info stream with the collision. The section's
            // other asset, "W CLUMP", must not be taken.
            info = a.name == "W" ? &a : info;
        }
        ASSERT_NE(info, nullptr);
        // The info stream's first chunk (a 12-byte head) is the collision:
        // 'CCOL', a word, then the triangle count, big-endian.
        ASSERT_GE(info->data.size(), 24u);
        // Skips the chunk's head. From here the marker is at 0, the triangle count at 8, and both
        // are read most significant byte first, because this test looks at the package bytes and
        // does not swap them.
        const u8* b = info->data.data() + 12;
        EXPECT_EQ(u32(b[0]) << 24 | u32(b[1]) << 16 | u32(b[2]) << 8 | b[3], 0x43434F4Cu);
        EXPECT_EQ(u32(b[8]) << 24 | u32(b[9]) << 16 | u32(b[10]) << 8 | b[11], c.triangles) << c.pit;
    }
}

// A box model's offset moves its corners off the model's origin: a bar
// whose origin is one of its ends.
class CookedModelTest : public GeometryTest
{
};

TEST_F(CookedModelTest, BoxOffsetMovesTheCornersOffTheOrigin)
{
    // Must come first: the model is read back with the RenderWare reader further down, and the kit
    // has to be running for that.
    StartKit();
    // The box has half sizes 0.06, 0.06 and 2, so without an offset z runs from -2 to 2. An offset
    // of 2 along z moves that to 0 and 4, which puts the origin at one end. An offset of 1 along y
    // raises the lowest corner from -0.06 to 0.94.
    const struct
    {
        const char* offset;
        f32 lowZ, highZ, lowY;
    } cases[] = {
        {"", -2.0f, 2.0f, -0.06f},
        {R"(, "offset": [0, 0, 2])", 0.0f, 4.0f, -0.06f},
        {R"(, "offset": [0, 1, -2])", -4.0f, 0.0f, 0.94f},
    };
    for (const auto& c : cases)
    {
        CookedLevel level;
        std::vector<std::string> errors;
        ASSERT_TRUE(Cook(std::string(R"({"type": "MODL", "name": "M", "size": [0.06, 0.06, 2])") + c.offset + "}",
                         level, errors))
            << c.offset << ": " << errors[0];
        const PkgAsset* model = nullptr;
        for (const PkgAsset& a : level.pkgDesc.assets)
        {
            model = a.name == "M" ? &a : model;
        }
        ASSERT_NE(model, nullptr);
        // Reads the cooked bytes as a clump stream, so the vertices checked below are those a
        // reader of the stream gets and not numbers taken from the cooker.
        RpClump* clump = ReadClump(std::vector<RwUInt8>(model->data.begin(), model->data.end()));
        ASSERT_NE(clump, nullptr) << messages;
        const RpGeometry* g = RpAtomicGetGeometry(FirstAtomic(clump));
        ASSERT_NE(g, nullptr);
        const RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
        // The limits start far outside any model, so the first vertex replaces them. If the
        // geometry had no vertices they would stay at 1e9 and fail the comparisons.
        f32 lowZ = 1e9f, highZ = -1e9f, lowY = 1e9f;
        for (RwInt32 i = 0; i < RpGeometryGetNumVertices(g); i++)
        {
            lowZ = std::min(lowZ, v[i].z);
            highZ = std::max(highZ, v[i].z);
            lowY = std::min(lowY, v[i].y);
        }
        EXPECT_FLOAT_EQ(lowZ, c.lowZ) << c.offset;
        EXPECT_FLOAT_EQ(highZ, c.highZ) << c.offset;
        EXPECT_FLOAT_EQ(lowY, c.lowY) << c.offset;
        // The clump is released inside the loop, as each case reads a new one.
        RpClumpDestroy(clump);
    }
}

// The demo disc's sources cook, and every asset of them fits the layout
// the game registers for its type.
TEST_F(LayoutTest, TheDemoDiscsSourcesCookToAssetsTheGameReads)
{
    std::vector<demodisc::DiscPackage> disc;
    std::string error;
    // Cooks the folder of real sources in one call. On failure the message says which source was
    // refused and why, so this test also guards the disc's content against changes of the cooker's
    // rules.
    ASSERT_TRUE(demodisc::CookDemoDisc(demodisc::DefaultSourceFolder(), disc, error)) << error;
    std::set<std::string> files;
    for (const demodisc::DiscPackage& p : disc)
    {
        files.insert(p.file);
        for (const PkgAsset& a : p.pkgDesc.assets)
        {
            // The swap works in place, so it is done on a copy: the same package description is
            // written out below and must still hold its data in package order.
            std::vector<u8> bytes = a.data;
            EXPECT_EQ(xPKRSchemaSwap(a.type, bytes.data(), (s32)bytes.size()), PKRS_SWAPPED) << p.file << " " << a.name;
        }
        std::vector<u8> bytes;
        // After the single assets the whole package is checked: it is written to memory, its
        // dictionary is read back from those bytes, and the layout is checked against them. Each
        // step needs the result of the one before, hence the fatal assertions.
        ASSERT_TRUE(PkgWrite(p.pkgDesc, bytes, error)) << p.file << ": " << error;
        PkgDict dict;
        ASSERT_TRUE(PkgReadDictionary(bytes.data(), bytes.size(), dict, error)) << p.file << ": " << error;
        EXPECT_TRUE(PkgCheckLayout(dict, bytes.data(), bytes.size(), error)) << p.file << ": " << error;
    }
    for (const char* f :
         {"BOOT.VEP", "PLAT.VEP", "FONT.VEP", "MNUS.VEP", "MNUI.VEP", "DE01.VEP", "DE02.VEP", "PLYR.VEP"})
    {
        // These packages must be among those cooked. The set may hold more, so a package added to
        // the disc does not break the test.
        EXPECT_EQ(files.count(f), 1u) << f;
    }
}

// pack --check validates without writing; pack cook writes nothing when the
// source has a fault and exits non-zero.
TEST(LevelCooker, PackToolChecksAndRefusesWithoutWriting)
{
    // Tests run in build/<preset>/testrun/<program>, or in the build folder.
    std::filesystem::path tool = "../../pack";
    // Two places are tried, because the working folder depends on how the test program was
    // started. If neither has the tool, the test is skipped and not failed.
    if (!std::filesystem::exists(tool))
    {
        tool = "./pack";
    }
    if (!std::filesystem::exists(tool))
    {
        GTEST_SKIP() << "pack tool not found at " << tool;
    }
    // A folder of this run's own: the test programs of other configurations
    // run this test at the same time.
    std::string tmpl = (std::filesystem::temp_directory_path() / "levelcooker_pack.XXXXXX").string();
    // mkdtemp replaces the X's in the text it is given and creates the folder, so it needs a
    // writable string and the final name is read from tmpl afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the tool is run on it.
    std::ofstream(dir / "good.json") << R"({"assets": [{"type": "TIMR", "name": "T", "seconds": 1}]})";
    std::ofstream(dir / "bad.json") << R"({"assets": [{"type": "TIMR", "name": "T", "seconds": -1}]})";
    const std::string t = tool.string();
    const std::string d = dir.string();
    // Checking a good source must exit with 0 and still leave no package behind; the next line
    // looks for the file that a real cook would make.
    EXPECT_EQ(std::system((t + " --check " + d + "/good.json >/dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "good.VEP"));
    EXPECT_NE(std::system((t + " --check " + d + "/bad.json 2>/dev/null").c_str()), 0);
    // The full cook of a bad source is given an output path, so the missing file afterwards shows
    // that the refusal came before anything was written.
    EXPECT_NE(std::system((t + " cook " + d + "/bad.json " + d + "/bad.VEP 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.VEP"));
    // The same command on the good source does write its file. Without this the absence of
    // "bad.VEP" could also mean that the tool never writes to this folder.
    EXPECT_EQ(std::system((t + " cook " + d + "/good.json " + d + "/good.VEP >/dev/null").c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "good.VEP"));
    // Removes the folder and what the tool wrote in it, as each run makes a folder with a new
    // name.
    std::filesystem::remove_all(dir);
}

// Surfaces read back as the game's 440-byte record with their links after
// it; a material map starts with its own id and names world materials by
// their section and number.
TEST_F(LayoutTest, SurfacesAndMaterialMapsReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "RWTX", "name": "T1", "texture": "t1", "size": 8},
        {"type": "GRUP", "name": "G", "items": ["T1"]},
        {"type": "SURF", "name": "S", "phys_flags": 64, "friction": 0.5, "on": false,
         "texture_anim_flags": 1, "texture_anim0": {"mode": 1, "group": "G", "speed": 2},
         "uvfx_flags": 2, "uvfx1": {"mode": 2, "trans_spd": [-0.25, 0, 0], "max": [1, 1, 0]},
         "damage_amount": 3, "swimmable_surface": true,
         "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "S"}]},
        {"type": "MAPR", "name": "M", "entries": [{"surfaceAssetID": "S", "materialIndex": "ROOM5"}]}
    )",
                     level, errors))
        << errors[0];

    const Swapped surf = SwapAsset(level, "S");
    ASSERT_EQ(surf.bytes.size() - 16, k_ZSURFACE_ASSET_SIZE + 32);
    const zSurfaceAsset& a = surf.As<zSurfaceAsset>();
    EXPECT_EQ(a.base.id, xStrHash("S"));
    EXPECT_EQ(a.base.baseType, eBaseTypeSurface);
    EXPECT_EQ(a.base.linkCount, 1);
    EXPECT_EQ(a.phys_flags, 64);
    // Left out in the source and filled in as 20, while the friction just after it was given.
    EXPECT_EQ(a.sld_start, 20);
    EXPECT_FLOAT_EQ(a.friction, 0.5f);
    EXPECT_EQ(a.on, 0);
    EXPECT_EQ(a.texture_anim_flags, 1u);
    // The source has separate fields named "texture_anim0" and "uvfx1", while the record has
    // arrays. The digit in the name is the index, so "uvfx1" must land in the second slot.
    EXPECT_EQ(a.texture_anim[0].mode, 1);
    EXPECT_EQ(a.texture_anim[0].group, xStrHash("G"));
    EXPECT_FLOAT_EQ(a.texture_anim[0].speed, 2.0f);
    EXPECT_EQ(a.uvfx[1].mode, 2);
    EXPECT_FLOAT_EQ(a.uvfx[1].trans_spd.x, -0.25f);
    // The scale of the effect is not given and reads 1, where a 0 would collapse the texture.
    EXPECT_FLOAT_EQ(a.uvfx[1].scale.x, 1.0f);
    // Here the default is negative: -1 and not 0, so leaving the field out is different from
    // giving a delay of 0.
    EXPECT_FLOAT_EQ(a.oob_delay, -1.0f);
    EXPECT_EQ(a.damage_amount, 3);
    EXPECT_EQ(a.swimmable_surface, 1);
    // The link is found through the game's helper, given the record and its size, instead of by
    // adding the offset by hand as in other tests.
    const xLinkAsset* link = xBaseAssetLinks(&a, k_ZSURFACE_ASSET_SIZE);
    EXPECT_EQ(link->dstAssetID, xStrHash("S"));
    EXPECT_EQ(link->srcEvent, eEventOn);

    const Swapped map = SwapAsset(level, "M");
    // Four words: the map's own id, the number of entries, and one pair of surface and material. A
    // map has no common head, which is why its id is the first word.
    ASSERT_EQ(map.bytes.size() - 16, 16u);
    const u32* w = reinterpret_cast<const u32*>(map.bytes.data());
    EXPECT_EQ(w[0], xStrHash("M"));
    EXPECT_EQ(w[1], 1u);
    EXPECT_EQ(w[2], xStrHash("S"));
    // The material is kept as the hash of its label, the section's name with the number directly
    // behind it.
    EXPECT_EQ(w[3], xStrHash("ROOM5"));
}

// Heist kinds: the lookout, a path and a distraction read back as the
// game's records; ids of the wrong kind are refused by field.
TEST_F(LayoutTest, HeistKindsReadBackAndNameTheirOwnKinds)
{
    // Shared by the good source and by all the refused ones. "M" names a path "P" that is not in
    // this text, so whatever is added must define a "Heist_Path" of that name, or a second fault
    // would appear. There is no comma at the end; the callers add it.
    const std::string common = R"(
        {"type": "DPAT", "name": "R"},
        {"type": "EGEN", "name": "E", "ent": {"flags": 1}},
        {"type": "MVPT", "name": "A", "points": ["B"]},
        {"type": "MVPT", "name": "B"},
        {"type": "TRIG", "name": "V", "ent": {"flags": 1}, "p0": [-1, 0, -1], "p1": [1, 2, 1], "flags": 16},
        {"type": "NPC_Detector_Interface", "name": "G", "objId": "E", "startingMovePointId": "A"},
        {"type": "NPC_Detector_View_Blocker", "name": "K", "blockerObjectId": "E"},
        {"type": "Gang_Member_Interface", "name": "M", "gangMemberId": "E", "startingPathId": "P"})";
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(common + R"(,
        {"type": "Heist_Path", "name": "P", "startingPointId": "A", "endingPointId": "B",
         "connectEndPathIds": ["P"], "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"},
        {"type": "interaction:heist_lookout_point", "name": "L", "triggerID": "V", "lookAtId": "E",
         "angleMaxX": 180, "eventRecieverId": "R"},
        {"type": "interaction:distraction_point", "name": "D", "triggerID": "V", "enemyToDistractId": "G",
         "distractionPointId": "B", "distractionDelay": 0.5}
    )",
                     level, errors))
        << errors[0];

    const Swapped l = SwapAsset(level, "L");
    const auto& look = l.As<zHeistLookoutPointAsset>();
    EXPECT_EQ(look.base.base.head.version, zHeistLookoutPointAsset::VERSION);
    EXPECT_EQ(look.base.triggerID, xStrHash("V"));
    EXPECT_EQ(look.lookAtId, xStrHash("E"));
    EXPECT_FLOAT_EQ(look.angleMaxX, 180.0f);
    // The angle in x was given as 180 and the one in y was not, so 30 is the default.
    EXPECT_FLOAT_EQ(look.angleMaxY, 30.0f);
    EXPECT_EQ(look.eventRecieverId, xStrHash("R"));

    const Swapped p = SwapAsset(level, "P");
    const auto& path = p.As<zHeistMovementPathAsset>();
    EXPECT_EQ(path.head.version, zHeistMovementPathAsset::VERSION);
    EXPECT_EQ(path.endingPointId, xStrHash("B"));
    // The path's start connects to nothing and its first slot is 0. Its end connects to the path
    // itself, which is allowed, so a path may name its own asset.
    EXPECT_EQ(path.connectStartPathIds[0], 0u);
    EXPECT_EQ(path.connectEndPathIds[0], xStrHash("P"));
    EXPECT_EQ(path.enemyDetectionPointId, xStrHash("B"));

    const Swapped d = SwapAsset(level, "D");
    const auto& dis = d.As<zHeistDistractionObjectAsset>();
    EXPECT_EQ(dis.enemyToDistractId, xStrHash("G"));
    EXPECT_EQ(dis.distractionPointId, xStrHash("B"));
    EXPECT_FLOAT_EQ(dis.distractionDelay, 0.5f);

    struct Case
    {
        const char* asset;
        const char* message;
    };
    // The first two cases spoil the path "P" itself. The last two bring a correct path, because
    // the shared part needs one, and put the fault into the distraction. The 0 for the delay is
    // outside its range, while 0.5 cooks above.
    const Case cases[] = {
        {R"({"type": "Heist_Path", "name": "P", "startingPointId": "E", "endingPointId": "B",
             "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"})",
         R"(field "startingPointId": "E" is a "EGEN" asset, but the field takes "MVPT")"},
        {R"({"type": "Heist_Path", "name": "P", "startingPointId": "A", "endingPointId": "B",
             "connectStartPathIds": ["G"], "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"})",
         R"(field "connectStartPathIds[0]": "G" is a "NPC_Detector_Interface" asset, but the field takes "Heist_Path")"},
        {R"({"type": "Heist_Path", "name": "P", "startingPointId": "A", "endingPointId": "B",
             "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"},
            {"type": "interaction:distraction_point", "name": "D", "triggerID": "V", "enemyToDistractId": "M",
             "distractionPointId": "B"})",
         R"(field "enemyToDistractId": "M" is a "Gang_Member_Interface" asset, but the field takes "NPC_Detector_Interface")"},
        {R"({"type": "Heist_Path", "name": "P", "startingPointId": "A", "endingPointId": "B",
             "gangMemberDetectionPointId": "A", "enemyDetectionPointId": "B"},
            {"type": "interaction:distraction_point", "name": "D", "triggerID": "V", "enemyToDistractId": "G",
             "distractionPointId": "B", "distractionDelay": 0})",
         R"(field "distractionDelay": 0 is out of range)"},
    };
    for (const Case& c : cases)
    {
        CookedLevel refused;
        std::vector<std::string> why;
        EXPECT_FALSE(Cook(common + ",\n" + c.asset, refused, why)) << c.asset;
        ASSERT_FALSE(why.empty()) << c.asset;
        // The message must name the asset used, its kind and the kind wanted, so an author can see
        // which of the two is wrong.
        EXPECT_NE(why[0].find(c.message), std::string::npos) << why[0];
    }
}

// Cooks the widgets drawn on the screen and the text box they use, and reads them back. Many
// fields are left out on purpose: the checks cover what the source gives and also the defaults of
// the nested records.
TEST_F(LayoutTest, HudWidgetsAndTextBoxesReadBackAsTheGamesRecords)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
        {"type": "TEXT", "name": "T", "text": "hi"},
        {"type": "RWTX", "name": "X", "texture": "x", "size": 8, "pattern": "solid"},
        {"type": "hud:image", "name": "I", "loc": [1, 2, 3], "image": "X"},
        {"type": "hud:model", "name": "HM", "size": [20, 30, 0], "model": "M"},
        {"type": "hud:meter:unit", "name": "U", "start_value": 2, "max_value": 4, "increment_time": 0.5,
         "full": {"id": "M", "loc": [1, 2, 0], "size": [640, 480, 1]}, "offset": [28, 0, 0], "fill_forward": 0,
         "links": [{"srcEvent": "Increment", "dstEvent": "Enable", "dstAssetID": "U"}]},
        {"type": "hud:meter:font", "name": "F", "start_value": -2.5, "sound_increment": "T",
         "font": {"id": 1, "space": 0.01, "drop_x": 0.002, "c": [255, 200, 0], "drop_c": [0, 0, 0, 128]}},
        {"type": "game_object:text_box", "name": "B", "text": "T", "bounds": {"x": 0.1, "y": 0.2, "w": 0.3, "h": 0.4},
         "autoCenterOnScreen": true, "font": 2, "color": [1, 2, 3], "inset": {"left": 0.01, "bottom": 0.02},
         "xjustify": 2, "expand": 1, "max_height": 0.6,
         "backdrop": {"type": 3, "color": [40, 90, 200], "texture": "X", "borderU": 0.25, "borderHeight": 0.03},
         "shadowOffsetX": 2},
        {"type": "hud:text", "name": "HT", "text_box": "B", "text": "T"}
    )",
                     level, errors))
        << errors[0];
    using namespace xhud;
    const Swapped i = SwapAsset(level, "I");
    ASSERT_EQ(i.bytes.size() - 16, sizeof(image_asset));
    EXPECT_EQ(i.As<image_asset>().hud.head.version, image_asset::VERSION);
    EXPECT_FLOAT_EQ(i.As<image_asset>().hud.loc.z, 3.0f);
    // The image gives no size, so 32 is the default width; the model widget below gives its own
    // size and keeps it.
    EXPECT_FLOAT_EQ(i.As<image_asset>().hud.size.x, 32.0f);
    EXPECT_EQ(i.As<image_asset>().image, xStrHash("X"));
    const Swapped hm = SwapAsset(level, "HM");
    EXPECT_EQ(hm.As<model_asset>().model, xStrHash("M"));
    EXPECT_FLOAT_EQ(hm.As<model_asset>().hud.size.y, 30.0f);

    const Swapped u = SwapAsset(level, "U");
    ASSERT_EQ(u.bytes.size() - 16, sizeof(unit_meter_asset) + sizeof(xLinkAsset));
    const unit_meter_asset& ua = u.As<unit_meter_asset>();
    EXPECT_EQ(ua.meter.hud.head.type, xStrHash("hud:meter:unit"));
    // The versions are written as numbers for the meters, 3 for this one and 2 for the font meter,
    // so a change of a record's version has to be made here as well.
    EXPECT_EQ(ua.meter.hud.head.version, 3);
    EXPECT_FLOAT_EQ(ua.meter.start_value, 2.0f);
    EXPECT_FLOAT_EQ(ua.meter.max_value, 4.0f);
    EXPECT_FLOAT_EQ(ua.meter.increment_time, 0.5f);
    // The meter has two models, empty at index 0 and full at index 1. The source gives just the
    // full one, so the first id is 0 and the second is set.
    EXPECT_EQ(ua.model[0].id, 0u);
    EXPECT_EQ(ua.model[1].id, xStrHash("M"));
    EXPECT_FLOAT_EQ(ua.model[1].loc.y, 2.0f);
    EXPECT_FLOAT_EQ(ua.model[1].size.x, 640.0f);
    // The empty model is missing altogether, yet its size still reads 1. The defaults of a nested
    // record apply even when the source does not mention it.
    EXPECT_FLOAT_EQ(ua.model[0].size.z, 1.0f);
    EXPECT_FLOAT_EQ(ua.offset.x, 28.0f);
    // Given as 0 in the source. If the cooker treated 0 as missing, a default could take its place
    // here.
    EXPECT_EQ(ua.fill_forward, 0u);
    const auto& link = *reinterpret_cast<const xLinkAsset*>(u.bytes.data() + sizeof(unit_meter_asset));
    EXPECT_EQ(link.dstEvent, eEventEnable);

    const Swapped f = SwapAsset(level, "F");
    const font_meter_asset& fa = f.As<font_meter_asset>();
    EXPECT_EQ(fa.meter.hud.head.version, 2);
    EXPECT_FLOAT_EQ(fa.meter.start_value, -2.5f);
    EXPECT_EQ(fa.meter.sound.increment, xStrHash("T"));
    EXPECT_EQ(fa.font.id, 1u);
    EXPECT_FLOAT_EQ(fa.font.space, 0.01f);
    EXPECT_FLOAT_EQ(fa.font.drop_x, 0.002f);
    EXPECT_EQ(fa.font.c.g, 200);
    // The font's colour has three numbers and gets an alpha of 255. Its drop colour gives all four
    // and keeps 128.
    EXPECT_EQ(fa.font.c.a, 255);
    EXPECT_EQ(fa.font.drop_c.a, 128);

    const Swapped b = SwapAsset(level, "B");
    ASSERT_EQ(b.bytes.size() - 16, sizeof(ztextbox::asset_type));
    const ztextbox::asset_type& ba = b.As<ztextbox::asset_type>();
    EXPECT_EQ(ba.head.version, 4);
    EXPECT_EQ(ba.text, xStrHash("T"));
    EXPECT_FLOAT_EQ(ba.bounds.h, 0.4f);
    // A switch that is not in the source reads 0, and the one after it, given as true, reads 1.
    EXPECT_EQ(ba.yAsBottom, 0);
    EXPECT_EQ(ba.autoCenterOnScreen, 1);
    EXPECT_EQ(ba.font, 2u);
    EXPECT_EQ(ba.color.b, 3);
    EXPECT_FLOAT_EQ(ba.inset.left, 0.01f);
    EXPECT_FLOAT_EQ(ba.inset.bottom, 0.02f);
    EXPECT_EQ(ba.xjustify, 2u);
    EXPECT_EQ(ba.expand, 1u);
    EXPECT_FLOAT_EQ(ba.max_height, 0.6f);
    EXPECT_EQ(ba.backdrop.type, 3u);
    EXPECT_EQ(ba.backdrop.color.g, 90);
    EXPECT_EQ(ba.backdrop.texture, xStrHash("X"));
    EXPECT_FLOAT_EQ(ba.backdrop.borderU, 0.25f);
    // The backdrop is a record inside the record. Its last fields and the shadow offset behind it
    // are checked, so a wrong size of the inner record would shift the value that follows.
    EXPECT_FLOAT_EQ(ba.backdrop.borderHeight, 0.03f);
    EXPECT_FLOAT_EQ(ba.shadowOffsetX, 2.0f);

    const Swapped t = SwapAsset(level, "HT");
    EXPECT_EQ(t.As<text_asset>().text_box, xStrHash("B"));
    EXPECT_EQ(t.As<text_asset>().text, xStrHash("T"));

    CookedLevel out;
    // A model widget without a model is refused, and so is a justification of 3; the text box
    // above uses 2. The messages are not looked at.
    EXPECT_FALSE(Cook(R"({"type": "hud:model", "name": "HM"})", out, errors));
    EXPECT_FALSE(Cook(R"({"type": "game_object:text_box", "name": "B", "xjustify": 3})", out, errors));
}

// Sound-effect objects, streamed and cutscene sounds in a sound table, and
// a music link whose widget is a sound of the package's tables.
TEST_F(LayoutTest, SoundEffectObjectsStreamedSoundsAndSongWidgetsReadBack)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "SNDI", "name": "S", "sounds": [
            {"name": "hum", "sound": "adpcmloop:150:1000:8000"},
            {"name": "song", "sound": "adpcmloop:220:1000:8000", "streamed": true},
            {"name": "CS LEFT", "sound": "cutscene:28672:2000"}]},
        {"type": "SGRP", "name": "G", "sounds": [{"sound": "hum"}]},
        {"type": "MODL", "name": "BM"},
        {"type": "PLAT", "name": "P", "ent": {"flags": 1, "subtype": 7, "modelInfoID": "BM"}, "plat": {"type": 7}},
        {"type": "SDFX", "name": "F", "soundGroup": "G", "attach": "P", "pos": [1, 2, 3], "flags": 4,
         "links": [{"srcEvent": "Done", "dstEvent": "Play", "dstAssetID": "F"}]},
        {"type": "DPAT", "name": "D",
         "links": [{"srcEvent": "Scene Prepare", "dstEvent": "MusicNewSong", "dstAssetID": "D",
                    "paramWidgetAssetID": "song"}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped f = SwapAsset(level, "F");
    const xSoundFXAsset& fx = f.As<xSoundFXAsset>();
    EXPECT_EQ(fx.base.baseType, eBaseTypeSoundFX);
    EXPECT_EQ(fx.base.linkCount, 1);
    EXPECT_EQ(fx.soundAsset, xStrHash("G"));
    EXPECT_EQ(fx.attachID, xStrHash("P"));
    EXPECT_FLOAT_EQ(fx.pos.z, 3.0f);
    // The source writes 4 and the record must hold the game's flag for an attached sound. The
    // platform it is attached to is checked just above.
    EXPECT_EQ(fx.uFlags, k_XSOUNDFX_ATTACHED);
    const xLinkAsset& l = *reinterpret_cast<const xLinkAsset*>(f.bytes.data() + sizeof(xSoundFXAsset));
    EXPECT_EQ(l.srcEvent, eEventDone);
    const Swapped d = SwapAsset(level, "D");
    // A dispatcher has nothing but its 8-byte head, so its links start at byte 8.
    const xLinkAsset& song = *reinterpret_cast<const xLinkAsset*>(d.bytes.data() + 8);
    // The widget here is not an asset: "song" is an entry of the sound table. Its id is the hash
    // of the sound's own name.
    EXPECT_EQ(song.paramWidgetAssetID, xStrHash("song"));

    // The table: two banks (the resident one and the stream's), one
    // cutscene header at its rate.
    for (const PkgAsset& a : level.pkgDesc.assets)
    {
        if (a.name == "S")
        {
            // The checks below read bytes up to index 31 of the cooked asset, in package order and
            // without a swap.
            ASSERT_GE(a.data.size(), 32u);
            // The table's id is its asset's id.
            EXPECT_EQ(xStrHash("S"), u32(a.data[0]) << 24 | u32(a.data[1]) << 16 | u32(a.data[2]) << 8 | a.data[3]);
            EXPECT_EQ(2, a.data[30]) << "banks";
            EXPECT_EQ(1, a.data[31]) << "cutscene headers";
            // Three sounds are in the source and two are counted here. The cutscene sound is kept
            // as a header of its own, which is the 1 at byte 31.
            EXPECT_EQ(2, (a.data[24] << 8) | a.data[25]) << "sounds";
            EXPECT_NE(0, (a.data[28] << 8) | a.data[29]) << "streamed sounds";
        }
    }

    // Faults: run-time flags, a group that is no group, an unknown sound
    // field, a streamed cutscene sound, and a widget that is no sound.
    struct Case
    {
        const char* source;
        const char* field;
    } cases[] = {
        {R"({"type": "SNDI", "name": "S", "sounds": [{"name": "x", "sound": "tone:440:100"}]},
            {"type": "SGRP", "name": "G", "sounds": [{"sound": "x"}]},
            {"type": "SDFX", "name": "F", "soundGroup": "G", "flags": 8})",
         "flags"},
        {R"({"type": "SDFX", "name": "F", "soundGroup": "F"})", "soundGroup"},
        {R"({"type": "SNDI", "name": "S", "sounds": [{"name": "a", "sound": "tone:1:1", "loud": 1}]})", "sounds"},
        {R"({"type": "SNDI", "name": "S", "sounds": [{"name": "a", "sound": "cutscene:8000:10", "streamed": true}]})",
         "sounds.sound"},
        {R"({"type": "DPAT", "name": "D", "links": [{"srcEvent": "Scene Prepare", "dstEvent": "MusicNewSong",
             "dstAssetID": "D", "paramWidgetAssetID": "nothing"}]})",
         "paramWidgetAssetID"},
    };
    // The results go into the level used above, whose assets are no longer needed; errors is
    // emptied for each case, as the field must be named in the first message of that case.
    for (const Case& c : cases)
    {
        errors.clear();
        EXPECT_FALSE(Cook(c.source, level, errors)) << c.source;
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(std::string::npos, errors[0].find(c.field)) << errors[0];
    }
}

// A pushable block: its model and start cell as the game's record, links
// after it; a model id that names no model, or a cell that is no whole
// number, is refused.
TEST_F(LayoutTest, PushableObjectsReadBackAsTheGamesRecord)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
        {"type": "Context Object:Pushable Object", "name": "P", "modelID": "M", "locationX": -3,
         "locationY": 0.25, "locationZ": 7, "links": [{"srcEvent": "Hit", "dstEvent": "Reset", "dstAssetID": "P"}]}
    )",
                     level, errors))
        << errors[0];
    const Swapped p = SwapAsset(level, "P");
    // The record and one link, nothing else. The place in the grid uses whole numbers for x and z
    // and a float for the height, as the three checks further down show.
    ASSERT_EQ(p.bytes.size() - 16, sizeof(zPushableObjectAsset) + 32);
    const zPushableObjectAsset& a = p.As<zPushableObjectAsset>();
    EXPECT_EQ(a.head.type, xStrHash(zPushableObjectAsset::type_name()));
    EXPECT_EQ(a.head.version, 1);
    EXPECT_EQ(a.head.base.linkCount, 1);
    EXPECT_EQ(a.modelID, xStrHash("M"));
    // A negative cell must keep its sign through the swap.
    EXPECT_EQ(a.locationX, -3);
    EXPECT_FLOAT_EQ(a.locationY, 0.25f);
    EXPECT_EQ(a.locationZ, 7);

    struct Case
    {
        const char* source;
        const char* field;
    };
    // The three refusals are a model id that names a text, a missing model and a fraction for a
    // cell. The first and second name the same field, once for the wrong kind and once for its
    // absence.
    const Case bad[] = {
        {R"({"type": "TEXT", "name": "T", "text": "x"},
            {"type": "Context Object:Pushable Object", "name": "P", "modelID": "T"})",
         "modelID"},
        {R"({"type": "Context Object:Pushable Object", "name": "P", "locationX": 1})", "modelID"},
        {R"({"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
            {"type": "Context Object:Pushable Object", "name": "P", "modelID": "M", "locationZ": 1.5})",
         "locationZ"},
    };
    for (const Case& c : bad)
    {
        CookedLevel out;
        errors.clear();
        EXPECT_FALSE(Cook(c.source, out, errors)) << c.source;
        ASSERT_FALSE(errors.empty()) << c.source;
        EXPECT_NE(std::string::npos, errors[0].find(c.field)) << errors[0];
    }
}

// A grapple: the id of what it marks, its offset and flags as the game's
// record, links after it.
TEST_F(LayoutTest, GrapplesReadBackAsTheGamesRecord)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MRKR", "name": "K", "pos": [1, 2, 3]},
        {"type": "GRUP", "name": "G", "items": ["K"]},
        {"type": "game_object:Grapple", "name": "P", "object": "G", "offset": [0, 1.5, 0],
         "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "P"}]},
        {"type": "game_object:Grapple", "name": "Q", "object": "K", "grapFlags": 0}
    )",
                     level, errors))
        << errors[0];
    const Swapped p = SwapAsset(level, "P");
    ASSERT_EQ(p.bytes.size() - 16, sizeof(zGrappleAsset) + 32);
    const zGrappleAsset& a = p.As<zGrappleAsset>();
    EXPECT_EQ(a.head.type, xStrHash(zGrappleAsset::type_name()));
    EXPECT_EQ(a.head.version, 1);
    // The object may be a group, as here, or a single marker, as for "Q"; the record keeps the id
    // and does not say which of the two it is.
    EXPECT_EQ(a.object, xStrHash("G"));
    EXPECT_FLOAT_EQ(a.offset.y, 1.5f);
    // The flags are left out for "P" and read 1. "Q" gives 0 and must keep it, so the default
    // applies to a missing field and not to a zero.
    EXPECT_EQ(a.grapFlags, 1u);
    EXPECT_EQ(SwapAsset(level, "Q").As<zGrappleAsset>().grapFlags, 0u);
}

// A hangable: what hangs, its pivot and handle, the swing's numbers (the
// rate in degrees, as the package keeps it) and its flags.
TEST_F(LayoutTest, HangablesReadBackAsTheGamesRecord)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "MODL", "name": "M", "size": [0.5, 0.5, 0.5]},
        {"type": "SIMP", "name": "S", "ent": {"flags": 1, "pos": [1, 2, 3], "modelInfoID": "M"}},
        {"type": "game_object:Hangable", "name": "H", "object": "S", "pivot": [0, 0.9, 0], "handle": [0, -0.3, 0],
         "offGravity": 15, "maxAngVel": 180, "minArcDegrees": 8, "hangFlags": 3}
    )",
                     level, errors))
        << errors[0];
    const Swapped h = SwapAsset(level, "H");
    // There are no links in this source, so the asset ends with the record.
    ASSERT_EQ(h.bytes.size() - 16, sizeof(zHangableAsset));
    const zHangableAsset& a = h.As<zHangableAsset>();
    EXPECT_EQ(a.head.type, xStrHash(zHangableAsset::type_name()));
    EXPECT_EQ(a.object, xStrHash("S"));
    // The pivot is above the object's origin and the handle below it, 0.9 and -0.3, so the signs
    // tell the two vectors apart.
    EXPECT_FLOAT_EQ(a.pivot.y, 0.9f);
    EXPECT_FLOAT_EQ(a.handle.y, -0.3f);
    EXPECT_FLOAT_EQ(a.offGravity, 15.0f);
    EXPECT_FLOAT_EQ(a.maxAngVel, 180.0f);
    EXPECT_FLOAT_EQ(a.minArcDegrees, 8.0f);
    EXPECT_EQ(a.hangFlags, 3u);
}

// A custom animated move faces the player when its source says "player"
// (1), a move point by name, or nothing; any other text is refused.
TEST_F(LayoutTest, ACustomMoveFacesThePlayerAMovePointOrNothing)
{
    CookedLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(Cook(R"(
        {"type": "npc:NPC_Custom_AV", "name": "P", "faceTargetID": "player"},
        {"type": "npc:NPC_Custom_AV", "name": "M", "faceTargetID": "MP"},
        {"type": "npc:NPC_Custom_AV", "name": "N"},
        {"type": "MVPT", "name": "MP", "pos": [1, 0, 2]}
    )",
                     level, errors))
        << errors[0];
    // The word "player" is not hashed: it becomes the fixed value 1. The other two moves show the
    // remaining forms, the hash of a move point's name and 0 for no target.
    EXPECT_EQ(SwapAsset(level, "P").As<zNPCCustomAVAsset>().faceTargetID, 1u);
    EXPECT_EQ(SwapAsset(level, "M").As<zNPCCustomAVAsset>().faceTargetID, xStrHash("MP"));
    EXPECT_EQ(SwapAsset(level, "N").As<zNPCCustomAVAsset>().faceTargetID, 0u);
    // "nobody" is neither the special word nor an asset of the source. It must be refused and not
    // stored as a hash that leads nowhere.
    EXPECT_FALSE(Cook(R"({"type": "npc:NPC_Custom_AV", "name": "X", "faceTargetID": "nobody"})", level, errors));
}
