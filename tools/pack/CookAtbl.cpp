/*
 * Cooks an animation table: reads its source fields into a description, lays that out as bytes,
 * and checks its state names against the NPC type it is for. WriteAnimTable drives this. It calls
 * AtblFromSource, which resolves names to ids and indices, reports faults through a callback and
 * passes the result to AtblBuild for the byte layout. Afterwards CheckTypeStates compares the same
 * fields with the lists of AtblNpcTypeStates, failing on unknown states and warning on played ones
 * that have no file.
 */
#include "CookAtbl.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "PkgAssetWriter.h"
#include "PkgWriter.h"
#include "xString.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace pkgtool
{
using namespace logicpkg;

// Works in two passes: the records in front hold byte offsets of raw index lists and effects that
// come after them, so the first pass adds up the sizes before anything is written. Both passes
// have to visit files, states and effects in the same order.
std::vector<u8> AtblBuild(const AtblDesc& desc)
{
    // These have to equal what the writes below add up to: five words of header, 32 bytes a file,
    // seven words a state, and 20 bytes of effect ahead of its user data.
    constexpr u32 kHeader = 20, kFile = 32, kState = 28, kEffect = 20;
    // With one raw, one file, one state and one effect with one user word this starts at 20 + 4 +
    // 32 + 28 = 84. The file's single index sits at 84, the effect at 88, and the table ends at
    // 112.
    u32 at = kHeader + 4 * u32(desc.raws.size()) + kFile * u32(desc.files.size()) + kState * u32(desc.states.size());
    std::vector<u32> rawOffsets;
    for (const AtblFile& f : desc.files)
    {
        rawOffsets.push_back(at);
        at += 4 * u32(f.rawIndices.size());
    }
    std::vector<u32> effectOffsets;
    for (const AtblState& s : desc.states)
    {
        // A state without effects still gets an offset, the place where the next state's effects
        // would start; its count of 0 shows that it has none.
        effectOffsets.push_back(at);
        for (const AtblEffect& e : s.effects)
        {
            at += kEffect + 4 * u32(e.userData.size());
        }
    }

    std::vector<u8> out;
    U32(out, 0x5441424C); // not checked by the reader
    U32(out, u32(desc.raws.size()));
    U32(out, u32(desc.files.size()));
    U32(out, u32(desc.states.size()));
    U32(out, desc.construct);
    for (u32 id : desc.raws)
    {
        U32(out, id);
    }
    for (size_t i = 0; i < desc.files.size(); i++)
    {
        const AtblFile& f = desc.files[i];
        U32(out, f.flags);
        F32(out, f.duration);
        F32(out, f.timeOffset);
        U16(out, f.width);
        U16(out, f.height);
        U32(out, rawOffsets[i]);
        U32(out, 0xFFFFFFFF); // Physics
        U32(out, 0xFFFFFFFF); // StartPose
        U32(out, 0xFFFFFFFF); // EndPose
    }
    for (size_t i = 0; i < desc.states.size(); i++)
    {
        const AtblState& s = desc.states[i];
        U32(out, s.stateID);
        U32(out, s.fileIndex);
        U32(out, u32(s.effects.size()));
        U32(out, effectOffsets[i]);
        F32(out, s.speed);
        U32(out, s.subStateID);
        U32(out, s.subStateCount);
    }
    for (const AtblFile& f : desc.files)
    {
        for (u32 index : f.rawIndices)
        {
            U32(out, index);
        }
    }
    for (const AtblState& s : desc.states)
    {
        for (const AtblEffect& e : s.effects)
        {
            U32(out, s.stateID);
            F32(out, e.start);
            F32(out, e.end);
            // The size is in bytes, not words: one user word is stored as 4.
            U32(out, 4 * u32(e.userData.size()));
            U8(out, e.flags);
            U8(out, e.type);
            U8(out, e.probability);
            U8(out, 0);
            for (u32 w : e.userData)
            {
                U32(out, w);
            }
        }
    }
    return out;
}

// Nothing here returns early: if `fail` returns, reading goes on, so one run can report several
// faults, and a table is built even then. Values of the wrong JSON type throw instead, which
// WriteAnimTable catches.
std::vector<u8> AtblFromSource(const nlohmann::json& fields, const std::function<u32(const std::string&)>& ref,
                               const std::function<void(const std::string&, const std::string&)>& fail)
{
    using json = nlohmann::json;
    // A missing, empty or non-string field gives 0, so 0 stands for no name in construct, state,
    // subState and sound alike.
    auto hashOf = [](const json& o, const char* key) {
        const auto it = o.find(key);
        return (it != o.end() && it->is_string() && !it->get<std::string>().empty())
                   ? xStrHash(it->get<std::string>().c_str())
                   : 0u;
    };
    AtblDesc desc;
    desc.construct = hashOf(fields, "construct");
    std::vector<std::string> rawNames;
    if (const auto raws = fields.find("raws"); raws != fields.end())
    {
        for (const json& r : *raws)
        {
            // rawNames and desc.raws grow together, so an index found by name below also fits the
            // id list.
            rawNames.push_back(r.get<std::string>());
            desc.raws.push_back(ref(rawNames.back()));
        }
    }
    if (desc.raws.empty())
    {
        fail("raws", "must name at least one raw animation");
    }
    const json files = fields.value("files", json::array());
    for (size_t i = 0; i < files.size(); i++)
    {
        const json& f = files[i];
        const std::string at = "files[" + std::to_string(i) + "]";
        AtblFile file;
        file.flags = f.value("flags", 0u);
        file.duration = f.value("duration", -1.0f);
        file.timeOffset = f.value("timeOffset", -1.0f);
        file.width = f.value("width", u16(1));
        file.height = f.value("height", u16(1));
        for (const json& r : f.value("raws", json::array()))
        {
            size_t k = 0;
            // A name listed twice in the table resolves to its first place.
            while (k < rawNames.size() && rawNames[k] != r.get<std::string>())
            {
                k++;
            }
            if (k == rawNames.size())
            {
                fail(at + ".raws", "\"" + r.get<std::string>() + "\" is not in the table's raws");
            }
            // An unknown name still adds an entry, so the count check below does not also complain
            // that a name is missing.
            file.rawIndices.push_back(u32(k));
        }
        // A 2 x 3 file needs six names, repeats included.
        if (file.rawIndices.size() != size_t(file.width) * file.height)
        {
            fail(at + ".raws", "must hold width x height = " + std::to_string(file.width * file.height) + " names");
        }
        desc.files.push_back(std::move(file));
    }
    const json states = fields.value("states", json::array());
    for (size_t i = 0; i < states.size(); i++)
    {
        const json& s = states[i];
        AtblState st;
        st.stateID = hashOf(s, "state");
        st.fileIndex = s.value("file", 0u);
        // This also catches a table without files: the default index 0 is then reported as file 0
        // of 0.
        if (st.fileIndex >= desc.files.size())
        {
            fail("states[" + std::to_string(i) + "].file",
                 "names file " + std::to_string(st.fileIndex) + " of " + std::to_string(desc.files.size()));
        }
        st.speed = s.value("speed", 1.0f);
        // The three forms of sub-state id are read in rising precedence: the hashed name, then the
        // four-character code, then the number, each replacing the one before when it is valid.
        st.subStateID = hashOf(s, "subState");
        // A four-character code in place of a hashed name ("DFLT").
        if (const auto code = s.find("subStateCode"); code != s.end() && code->is_string())
        {
            const std::string c = code->get<std::string>();
            if (c.size() != 4)
            {
                fail("states[" + std::to_string(i) + "].subStateCode", "must be four characters");
            }
            else
            {
                // The first character takes the highest byte: "DFLT" gives 0x44464C54. Going
                // through u8 keeps a character above 0x7F from spreading its sign over the higher
                // bytes.
                st.subStateID = (u32(u8(c[0])) << 24) | (u32(u8(c[1])) << 16) | (u32(u8(c[2])) << 8) | u8(c[3]);
            }
        }
        // A code given as a whole number: the variants picked by a number
        // (a springboard's angle in degrees).
        if (const auto number = s.find("subStateNumber"); number != s.end())
        {
            // The type test comes first so that get<u64> sees only an unsigned number; negative
            // values and fractions stop there. Values beyond 32 bits are refused here, as the cast
            // below would cut them short.
            if (!number->is_number_unsigned() || number->get<u64>() == 0 || number->get<u64>() > 0xFFFFFFFFu)
            {
                fail("states[" + std::to_string(i) + "].subStateNumber", "must be a whole number from 1");
            }
            else
            {
                st.subStateID = u32(number->get<u64>());
            }
        }
        st.subStateCount = s.value("subStateCount", 0u);
        for (const json& e : s.value("effects", json::array()))
        {
            AtblEffect fx;
            fx.start = e.value("start", 0.0f);
            fx.end = e.value("end", 0.0f);
            fx.flags = e.value("flags", u8(1));
            fx.type = e.value("type", u8(1));
            fx.probability = e.value("probability", u8(100));
            // One word is added even without a sound, as 0, so an effect built from source always
            // takes 24 bytes.
            fx.userData.push_back(hashOf(e, "sound"));
            st.effects.push_back(std::move(fx));
        }
        desc.states.push_back(std::move(st));
    }
    return AtblBuild(desc);
}
} // namespace pkgtool

namespace pkgtool
{
// Returns the entry for an NPC type, or null for a name it does not know. `own` lists the type's
// states, `added` the shared ones it also has, and `played` those its logic plays. The result
// points into a static table, so it stays valid after the call and is not the caller's to free.
const AtblTypeStates* AtblNpcTypeStates(const std::string& construct)
{
    // Every type's table but the pour-and-swirl's also has the error
    // state, and a behaviour type's the nuke state. The old thief plays its
    // states in the component thief's table, which it shares.
    static const std::vector<std::string> kComponent = {"ERROR"};
    static const std::vector<std::string> kBehaviour = {"ERROR", "NU_L_Nuke"};
    static const std::vector<std::string> kThief = {"THIEF_L_IDLE01",   "THIEF_L_MOVE01",   "THIEF_L_MOVEALERT01",
                                                    "THIEF_L_NOTICE01", "THIEF_L_ATTACK01", "THIEF_L_STUN01"};
    static const std::vector<std::string> kAlarmer = {
        "TEMP03_L_IDLE01",       "TEMP03_L_IDLECROUCH01", "TEMP03_L_MOVE01",      "TEMP03_L_ALARMIDLE01",
        "TEMP03_L_ALARMREADY01", "TEMP03_L_CARRYIDLE01",  "TEMP03_L_CARRYMOVE01", "TEMP03_L_TAKE"};
    static const std::vector<std::string> kWaiter = {"WAITER_L_IDLE01", "WAITER_L_RUN01", "WAITER_L_HITREACT01",
                                                     "Custom01"};
    static const std::vector<std::string> kSpringboard = {
        "TEMP01_L_IDLE01",        "TEMP01_L_MOVE01",         "TEMP01_L_CARRY01",      "TEMP01_L_PUTDOWN01",
        "TEMP01_L_SPRINGBEGIN01", "TEMP01_L_SPRINGBOUNCE01", "TEMP01_L_SPRINGDONE01", "TEMP01_L_SPRINGIDLE01"};
    static const std::vector<std::string> kContext = {
        "TEMP05_L_IDLE",        "TEMP05_L_MOVE",       "TEMP05_L_TAUNT",     "TEMP05_L_ATTACKBEGIN",
        "TEMP05_L_ATTACKCYCLE", "TEMP05_L_ATTACKDONE", "TEMP05_L_ATTACKHIT", "TEMP05_L_PLAYERON",
        "TEMP05_L_PLAYERHIT",   "TEMP05_L_PLAYERDAM"};
    static const std::vector<std::string> kSimpleton = {"SIMPLETON_L_IDLE01", "SIMPLETON_L_MOVE01"};
    static const std::vector<std::string> kSwarmOwl = {"SWARM_L_IDLE01", "SWARM_L_MOVE01", "SWARM_L_MOVE_ALERT01"};
    static const std::vector<std::string> kInstaKill = {
        "INSTAKILL_IDLE",        "INSTAKILL_MOVE",         "INSTAKILL_MOVEALERT",
        "INSTAKILL_NOTICE",      "INSTAKILL_ATTACK_BEGIN", "INSTAKILL_ATTACK_HIT",
        "INSTAKILL_ATTACK_MISS", "TEMP05_L_MOVE",          "TEMP05_L_TAUNT"};
    static const std::vector<std::string> kStirringPlayer = {"STIRRINGPLAYER_L_MOVE01"};
    static const std::vector<std::string> kStirringNilo = {"IDLE01", "RUN01", "PUSH01"};
    static const std::vector<std::string> kLeftArm = {"LEFTARM_L_IDLE01", "LEFTARM_L_STIR01", "LEFTARM_L_LL01",
                                                      "LEFTARM_L_UL01"};
    static const std::vector<std::string> kRightArm = {"RIGHTARM_R_IDLE01", "RIGHTARM_R_LR01", "RIGHTARM_R_UR01"};
    // Copies the lists above, so they have to be initialised before it. An empty `played` list, as
    // the thief has, means that no missing state is warned about; the pour-and-swirl's empty entry
    // still counts as a known type.
    static const std::map<std::string, AtblTypeStates> kTypes = {
        // The chef only ever stands idle.
        {"NPC_TYPE_CHEF", {{"CHEF_IDLE01", "CHEF_MOVE01"}, kBehaviour, {"CHEF_IDLE01"}}},
        // A thief's table serves the component thief, which plays all its
        // states but the idle, or the old thief, which plays only the idle:
        // which of them a table is for is not the table's to say.
        {"NPC_TYPE_THIEF", {kThief, kBehaviour, {}}},
        {"NPC_TYPE_ALARMER",
         {kAlarmer, kComponent, {"TEMP03_L_IDLE01", "TEMP03_L_ALARMIDLE01", "TEMP03_L_ALARMREADY01"}}},
        {"NPC_TYPE_WAITER", {kWaiter, kComponent, kWaiter}},
        // No state of the springboard plays its idle, carry or put-down.
        {"NPC_TYPE_SPRINGBOARD",
         {kSpringboard,
          kComponent,
          {"TEMP01_L_MOVE01", "TEMP01_L_SPRINGBEGIN01", "TEMP01_L_SPRINGBOUNCE01", "TEMP01_L_SPRINGDONE01",
           "TEMP01_L_SPRINGIDLE01"}}},
        {"NPC_TYPE_CONTEXTSENSITIVE",
         {kContext,
          kComponent,
          {"TEMP05_L_MOVE", "TEMP05_L_TAUNT", "TEMP05_L_ATTACKBEGIN", "TEMP05_L_ATTACKCYCLE", "TEMP05_L_ATTACKDONE",
           "TEMP05_L_PLAYERON", "TEMP05_L_PLAYERHIT", "TEMP05_L_PLAYERDAM"}}},
        {"NPC_TYPE_SIMPLETON", {kSimpleton, kComponent, kSimpleton}},
        {"NPC_TYPE_SWARM_OWL", {kSwarmOwl, kComponent, kSwarmOwl}},
        // Its patrol and chase play the two borrowed states; the alert waits
        // in the taunt.
        {"NPC_TYPE_INSTAKILL", {kInstaKill, kComponent, {"TEMP05_L_MOVE", "TEMP05_L_TAUNT"}}},
        {"NPC_TYPE_STIRRINGPLAYER", {kStirringPlayer, kComponent, kStirringPlayer}},
        {"NPC_TYPE_STIRRINGNILO", {kStirringNilo, kComponent, kStirringNilo}},
        {"NPC_TYPE_LEFTARM", {kLeftArm, kComponent, kLeftArm}},
        {"NPC_TYPE_RIGHTARM", {kRightArm, kComponent, kRightArm}},
        {"NPC_TYPE_POURNSWIRL", {{}, {}, {}}},
    };
    // Names are matched as the game matches them: by their hash.
    const u32 hash = xStrHash(construct.c_str());
    // The map is ordered by name, not by hash, so the lookup walks the entries until one matches.
    for (const auto& [name, states] : kTypes)
    {
        if (xStrHash(name.c_str()) == hash)
        {
            // The loop binds by reference, so this is the address of the map's own element and not
            // of a loop copy.
            return &states;
        }
    }
    return nullptr;
}
} // namespace pkgtool

namespace
{
// "A", "B" and "C".
std::string NameList(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); i++)
    {
        // The first name has nothing before it, the last has " and ", the others a comma; two
        // names give "A" and "B". No names give an empty string, which is why CheckTypeStates
        // writes "none" itself.
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + ("\"" + names[i] + "\"");
    }
    return out;
}

bool Holds(const std::vector<std::string>& names, u32 hash)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return xStrHash(n.c_str()) == hash; });
}

// An NPC type's table gives files to the states the type makes: one it does
// not make would play nowhere (the game keeps it as a debug state and
// says so at every load), and one its logic plays that has no file plays
// the file of another state.
void CheckTypeStates(pkgtool::CookContext& cooker, const nlohmann::json& fields)
{
    using json = nlohmann::json;
    // Tables without a construct name, and further down those of a type that is not listed, are
    // left unchecked.
    const auto construct = fields.find("construct");
    if (construct == fields.end() || !construct->is_string())
    {
        return;
    }
    const std::string type = construct->get<std::string>();
    const pkgtool::AtblTypeStates* made = pkgtool::AtblNpcTypeStates(type);
    if (made == nullptr)
    {
        return;
    }
    std::vector<std::string> all = made->own;
    all.insert(all.end(), made->added.begin(), made->added.end());
    std::vector<u32> given;
    const json states = fields.value("states", json::array());
    for (size_t i = 0; i < states.size(); i++)
    {
        // Entries that are not objects or have no state string are passed over; they count neither
        // as wrong nor as given.
        const auto state = states[i].is_object() ? states[i].find("state") : states[i].end();
        if (!states[i].is_object() || state == states[i].end() || !state->is_string())
        {
            continue;
        }
        const std::string name = state->get<std::string>();
        const u32 hash = xStrHash(name.c_str());
        // Noted before the check, so a table whose names are all wrong gets an error for each but
        // not the "gives none" error as well.
        given.push_back(hash);
        if (!Holds(all, hash))
        {
            cooker.Fail("states[" + std::to_string(i) + "].state",
                        "\"" + name + "\" is not a state of " + type + ", which makes " +
                            (all.empty() ? std::string("none") : NameList(all)));
        }
    }
    // A type without own states has nothing to miss; a state given to it has already failed in the
    // loop above.
    if (made->own.empty())
    {
        return;
    }
    if (given.empty())
    {
        cooker.Fail("states", "gives none of the states of " + type + " a file (" + NameList(made->own) +
                                  "): its NPCs would have nothing to play");
        // Stops here, as the warning below would only name the same states again.
        return;
    }
    std::vector<std::string> missing;
    for (const std::string& played : made->played)
    {
        // Only played states are wanted, not all own ones: a springboard table without
        // TEMP01_L_IDLE01 draws no warning, one without TEMP01_L_MOVE01 does.
        if (std::find(given.begin(), given.end(), xStrHash(played.c_str())) == given.end())
        {
            missing.push_back(played);
        }
    }
    if (!missing.empty())
    {
        cooker.Warn("states", (missing.size() == 1 ? "state " : "states ") + NameList(missing) + " of " + type +
                                  (missing.size() == 1 ? " has" : " have") +
                                  " no file: the game plays the file of another state there");
    }
}

// The table's lists are read as the cooker finds them: a name where a
// number goes (or the other way round) is an error in the source, not the
// end of the cook.
void WriteAnimTable(pkgtool::CookContext& cooker, const nlohmann::json& fields, pkgtool::PkgAsset& asset)
{
    try
    {
        // asset.data is assigned only once the whole table has been read; an exception leaves it
        // as it was.
        asset.data = pkgtool::AtblFromSource(
            fields, [&](const std::string& n) { return cooker.Ref(n, "raws", true); },
            [&](const std::string& field, const std::string& what) { cooker.Fail(field, what); });
    }
    catch (const nlohmann::json::exception& e)
    {
        // The error is filed under "raws" whichever value had the wrong type; the exception's own
        // text carries the detail.
        cooker.Fail("raws", std::string("a value of the table has the wrong type (") + e.what() + ")");
    }
    // Reached after a caught exception too, as long as Fail returns, so wrong state names can show
    // up in the same run.
    CheckTypeStates(cooker, fields);
}

// An animation table (tools/pack/CookAtbl.h).
pkgtool::Kind AnimTableKind()
{
    using namespace pkgtool;
    // The defaults repeat those AtblFromSource falls back on, such as -1 for duration and 100 for
    // probability, so the two have to change together.
    Kind k = Plain(
        "ATBL", Head::None, 0, false,
        {Of("construct", K::Hash), ListOf(K::RefList, "raws", 1024),
         RecordsOf("files", {Num("flags", K::U32, 0), Num("duration", K::F32, -1), Num("timeOffset", K::F32, -1),
                             Num("width", K::U16, 1, 1, 255), Num("height", K::U16, 1, 1, 255),
                             ListOf(K::RefList, "raws", 1024)}),
         RecordsOf("states", {Req(Of("state", K::Hash)), Num("file", K::U32, 0), Num("speed", K::F32, 1.0),
                              Of("subState", K::Hash), Of("subStateCode", K::Text), Num("subStateNumber", K::U32, 0),
                              Num("subStateCount", K::U32, 0),
                              RecordsOf("effects", {Num("start", K::F32, 0), Num("end", K::F32, 0),
                                                    Num("flags", K::U8, 1), Num("type", K::U8, 1, 0, 2),
                                                    Num("probability", K::U8, 100, 0, 100), Of("sound", K::Hash)})})});
    k.transform = true;
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"ATBL", WriteAnimTable},
    {"ATBL", AnimTableKind},
};
} // namespace
