// Animation tables of the NPC types: the cooker refuses a state its type
// does not make, says which states the type makes that have no file, and
// knows the same states as the game's own tables hold.

#include "CookAtbl.h"
#include "LevelCooker.h"
#include "ObjectsFixture.h"
#include "xAnim.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zNPCManager.h"
#include "zNPCMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace pkgtool;

namespace
{
// A source of one raw animation and a table of `construct` whose states
// (a JSON list of names) all play it.
std::string TableSource(const std::string& construct, const std::vector<std::string>& states)
{
    std::string list;
    for (const std::string& s : states)
    {
        list += (list.empty() ? "" : ", ") + ("{\"state\": \"" + s + "\"}");
    }
    return R"({"assets": [{"type": "ANIM", "name": "R"}, {"type": "ATBL", "name": "T", "construct": ")" + construct +
           R"(", "raws": ["R"], "files": [{"raws": ["R"]}], "states": [)" + list + "]}]}";
}
} // namespace

TEST(CookAtbl, ATableGivesFilesOnlyToTheStatesItsTypeMakes)
{
    struct Case
    {
        const char* construct;
        std::vector<std::string> states;
        const char* error;   // the start of the one error expected, or null
        const char* warning; // the start of the one warning expected, or null
    };
    const Case cases[] = {
        {"NPC_TYPE_CHEF", {"CHEF_IDLE01", "CHEF_MOVE01"}, nullptr, nullptr},
        // The names are matched as the game matches them, by their hash.
        {"npc_type_chef", {"chef_idle01", "CHEF_MOVE01", "ERROR", "nu_l_nuke"}, nullptr, nullptr},
        {"NPC_TYPE_CHEF",
         {"CHEF_IDLE01", "CHEF_MOVE01", "CHEF_DANCE01"},
         R"(t.json: asset "T": field "states[2].state": "CHEF_DANCE01" is not a state of NPC_TYPE_CHEF, which )"
         R"(makes "CHEF_IDLE01", "CHEF_MOVE01", "ERROR" and "NU_L_Nuke")",
         nullptr},
        // The states a type's logic plays want files; the others may go
        // without.
        {"NPC_TYPE_CHEF", {"CHEF_IDLE01"}, nullptr, nullptr},
        {"NPC_TYPE_CHEF",
         {"CHEF_MOVE01"},
         nullptr,
         R"(t.json: asset "T": field "states": warning: state "CHEF_IDLE01" of NPC_TYPE_CHEF has no file)"},
        {"NPC_TYPE_SPRINGBOARD",
         {"TEMP01_L_IDLE01", "TEMP01_L_MOVE01", "TEMP01_L_SPRINGIDLE01"},
         nullptr,
         R"(t.json: asset "T": field "states": warning: states "TEMP01_L_SPRINGBEGIN01", "TEMP01_L_SPRINGBOUNCE01" )"
         R"(and "TEMP01_L_SPRINGDONE01" of NPC_TYPE_SPRINGBOARD have no file)"},
        {"NPC_TYPE_THIEF", {"THIEF_L_IDLE01"}, nullptr, nullptr},
        {"NPC_TYPE_ALARMER",
         {"TEMP03_L_IDLE01", "THIEF_L_IDLE01"},
         R"(t.json: asset "T": field "states[1].state": "THIEF_L_IDLE01" is not a state of NPC_TYPE_ALARMER)",
         nullptr},
        {"NPC_TYPE_THIEF",
         {},
         R"(t.json: asset "T": field "states": gives none of the states of NPC_TYPE_THIEF a file ("THIEF_L_IDLE01", )",
         nullptr},
        {"NPC_TYPE_POURNSWIRL", {}, nullptr, nullptr},
        {"NPC_TYPE_POURNSWIRL",
         {"IDLE01"},
         R"(t.json: asset "T": field "states[0].state": "IDLE01" is not a state of NPC_TYPE_POURNSWIRL, which makes none)",
         nullptr},
        {"NPC_TYPE_STIRRINGNILO",
         {"IDLE01", "RUN01", "PUSH01", "STIR01"},
         R"(t.json: asset "T": field "states[3].state": "STIR01" is not a state of NPC_TYPE_STIRRINGNILO)",
         nullptr},
        // Tables whose states are not fixed by the cooker: the viewer's own
        // list, the players' and the named constructors'.
        {"NPC_TYPE_ANIMVIEWER", {"AnimA"}, nullptr, nullptr},
        {"PLAYER_TYPE_NILO", {"Idle01", "Walk01"}, nullptr, nullptr},
        {"Springboard", {"SpringboardIdle01"}, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string source = TableSource(c.construct, c.states);
        CookedLevel out;
        std::vector<std::string> errors;
        EXPECT_EQ(CookLevel(source, "t.json", {}, out, errors), c.error == nullptr) << source;
        if (c.error != nullptr)
        {
            ASSERT_EQ(errors.size(), 1u) << source;
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
            continue;
        }
        EXPECT_TRUE(errors.empty()) << errors[0];
        if (c.warning != nullptr)
        {
            ASSERT_EQ(out.warnings.size(), 1u) << source;
            EXPECT_EQ(out.warnings[0].rfind(c.warning, 0), 0u) << out.warnings[0];
        }
        else
        {
            EXPECT_TRUE(out.warnings.empty()) << out.warnings[0];
        }
    }
}

// The cooker's states of each NPC type are the ones the game's table of
// that type holds, built as the animation table reader builds it.
struct CookAtblGameTables : ObjectsTest
{
    void SetUp() override
    {
        ObjectsTest::SetUp();
        xAnimInit();
        zNPCManagerStartup();
    }
    void TearDown() override
    {
        zNPCManagerShutdown();
        ObjectsTest::TearDown();
    }
};

TEST_F(CookAtblGameTables, TheCookersStatesOfEachTypeAreTheGamesOwn)
{
    const char* const types[] = {
        "NPC_TYPE_THIEF",        "NPC_TYPE_CHEF",        "NPC_TYPE_ALARMER",
        "NPC_TYPE_WAITER",       "NPC_TYPE_SPRINGBOARD", "NPC_TYPE_CONTEXTSENSITIVE",
        "NPC_TYPE_SIMPLETON",    "NPC_TYPE_SWARM_OWL",   "NPC_TYPE_STIRRINGPLAYER",
        "NPC_TYPE_STIRRINGNILO", "NPC_TYPE_LEFTARM",     "NPC_TYPE_RIGHTARM",
        "NPC_TYPE_POURNSWIRL",
#ifdef X_BRANCH
        "NPC_TYPE_INSTAKILL",
#endif
    };
    for (const char* type : types)
    {
        const AtblTypeStates* cooked = AtblNpcTypeStates(type);
        ASSERT_NE(cooked, nullptr) << type;
        std::set<std::string> expected(cooked->own.begin(), cooked->own.end());
        expected.insert(cooked->added.begin(), cooked->added.end());
        const s32 brain = GetBrainType(xStrHash(type), 0);
        ASSERT_NE(brain, 0) << type;
        xAnimTable* table = nullptr;
        CapturePrinted([&] {
            table = zNPCMgr_CreateAnimTable(brain);
            if (table == nullptr)
            {
                table = zNPCManagerCreateAnimTable(brain);
                zNPCMgr_ShareAnimTable(brain, table);
            }
        });
        ASSERT_NE(table, nullptr) << type;
        std::set<std::string> made;
        for (const xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            made.insert(s->Name);
        }
        EXPECT_EQ(made, expected) << type;
        for (const std::string& played : cooked->played)
        {
            EXPECT_NE(std::find(cooked->own.begin(), cooked->own.end(), played), cooked->own.end())
                << type << " " << played;
        }
    }
}
