/*
 * Describes the byte layouts of platforms, pendulums and destructibles, and checks the cooked
 * records for combinations the layouts let through. `ThePlatformFields` builds the platform and
 * motion parts once for both platforms and pendulums, and the checks find their type bytes at
 * fixed offsets that follow from those layouts. Each check returns the written bytes unchanged; a
 * refusal shows only in `field` and `error`. The table at the end registers a layout and a check
 * for each of the three types.
 */
#include "CookPlatform.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
// Offsets in the record that `PlatformKind` lays out. The platform part starts at 80 and takes 4
// bytes of head plus 56 of per-type data, so the motion starts at 80 + 60 = 140 and ends at 140 +
// 60 = 200. A change to the size of either part must be carried over here.
constexpr size_t kTypeAt = 80;
constexpr size_t kMotionTypeAt = 140;
constexpr size_t kFixed = 200;

// Pairs the source name of a per-type block with the one type value that reads it.
struct Form
{
    const char* name;
    u8 type;
};
// Platform types without an entry, such as 0 or 13, have no named block, so `CheckForm` refuses
// every name in this table for them.
constexpr Form kPlatForms[] = {{"cb", 6}, {"fall", 7}, {"fr", 8}, {"ba", 9}, {"sb", 10}, {"teet", 11}, {"paddle", 12}};
constexpr Form kMotionForms[] = {{"er", 0}, {"orbit", 1}, {"spline", 2}, {"mp", 3}, {"mech", 4}, {"pen", 5}};

// Looks for a block in `obj` whose type differs from the written one and reports the first in
// table order. With "cb" given and type 7, `field` becomes "plat.cb" and the error says that only
// type 6 reads it. A value that is not an object passes, as does one that names none of the
// blocks.
bool CheckForm(const nlohmann::json& obj, const Form* forms, size_t n, u8 type, const std::string& prefix,
               const char* typeField, std::string& field, std::string& error)
{
    for (size_t i = 0; i < n; i++)
    {
        if (obj.is_object() && obj.contains(forms[i].name) && forms[i].type != type)
        {
            field = prefix + forms[i].name;
            error = std::string("is read only by type ") + std::to_string(forms[i].type) + "; " + typeField + " is " +
                    std::to_string(type);
            return false;
        }
    }
    return true;
}
} // namespace

std::vector<u8> CookPlatform(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                             std::string& error)
{
    // A record too short to hold both type bytes and the motion data goes back without an error.
    if (written.size() < kFixed)
    {
        return written;
    }
    // The types come from the written bytes, not from the source, so a default counts as well: a
    // motion that gives "er" but no "type" is written as type 6 and refused.
    const u8 type = written[kTypeAt];
    const u8 motionType = written[kMotionTypeAt];
    const auto plat = fields.find("plat");
    if (plat != fields.end() &&
        !CheckForm(*plat, kPlatForms, std::size(kPlatForms), type, "plat.", "plat.type", field, error))
    {
        return written;
    }
    const auto motion = fields.find("motion");
    if (motion != fields.end() &&
        !CheckForm(*motion, kMotionForms, std::size(kMotionForms), motionType, "motion.", "motion.type", field, error))
    {
        return written;
    }
    // The starting point is the second word of the motion data: 140 + 4 bytes of head + 4 of
    // "flags" = 148. The layout requires "mp_id" only inside "mp"; this test also catches a type 3
    // motion that leaves out "mp" altogether, since its data is then zero.
    if (motionType == 3)
    {
        const size_t start = kMotionTypeAt + 8;
        const u32 mp = (u32(written[start]) << 24) | (u32(written[start + 1]) << 16) | (u32(written[start + 2]) << 8) |
                       written[start + 3];
        if (mp == 0)
        {
            field = "motion.mp.mp_id";
            error = "a move-point motion needs its starting move point";
        }
    }
    return written;
}

// Works like the platform check, but here the motion follows the entity record directly, so its
// type byte is at 80 instead of 140. The shared motion layout defaults to type 6, so a pendulum
// must state type 5 itself.
std::vector<u8> CookPendulum(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                             std::string& error)
{
    constexpr size_t kPenMotionAt = 80;
    if (written.size() < kPenMotionAt + 60)
    {
        return written;
    }
    if (written[kPenMotionAt] != 5)
    {
        field = "motion.type";
        error = "a pendulum swings by a pendulum motion (type 5)";
    }
    return written;
}

// Checks the source fields rather than the bytes, in order: states, hit points, then the percents.
// It stops at the first failure, so `field` names one problem at a time.
std::vector<u8> CookDestructible(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                 std::string& error)
{
    const auto states = fields.find("states");
    if (states == fields.end() || !states->is_array() || states->empty())
    {
        field = "states";
        error = "a destructible needs at least one state";
        return written;
    }
    const auto hp = fields.find("hit_points");
    if (hp == fields.end() || !hp->is_number() || hp->get<double>() < 1.0)
    {
        field = "hit_points";
        error = "must be at least 1: damage is counted in parts of it";
        return written;
    }
    // Starts below 0 so that the first state may have a percent of 0.
    double last = -1.0;
    for (size_t i = 0; i < states->size(); i++)
    {
        const nlohmann::json& s = (*states)[i];
        const double pct =
            s.is_object() && s.contains("percent") && s["percent"].is_number() ? s["percent"].get<double>() : 0.0;
        // Equal values are refused too, as the later state would cover no damage range of its own:
        // 30, 60, 100 passes, while 30, 30, 100 fails at states[1]. The upper limit of 100 comes
        // from the field's range in `DestructibleKind`.
        if (pct <= last)
        {
            field = "states[" + std::to_string(i) + "].percent";
            error = "must be above the state before it";
            return written;
        }
        last = pct;
    }
    return written;
}
} // namespace pkgtool

namespace
{
// A destructible ('DSTR', named after its owner's model plus
// "_destruct"): its own id, the hit points that count as 100 %, the
// hit types it takes (0x2 all) and refuses, what it would drop, the
// launch and flight bits (0x1 flies, 0x2 hits what it meets, 0x8
// spares players at first), 0x2 counts in the combo, its idle sound,
// the respawn time (0 never), then its states in order, each lasting
// while the damage stays below its percent (100 marks a wreck that
// stays), with its model, debris, sounds, rumble, fire bits and
// animations. Checked by CookPlatform.h.
pkgtool::Kind DestructibleKind()
{
    using namespace pkgtool;
    // The count of states sits near the front, well ahead of the states themselves, while each
    // state has its own animation count right before its list. Both lists take up to 64 entries.
    Kind dstr =
        Plain("DSTR", Head::None, 0, false,
              {Of("id", K::Ref), CountOf(K::Count32, "", "states"), Req(Num("hit_points", K::U32, 1, 1)),
               Num("hit_filter", K::U32, 2), Num("hit_filter_excluded", K::U32, 0), Num("healthPoints", K::U32, 0),
               Num("expPoints", K::U32, 0), Num("healthChance", K::F32, 0.0, 0.0, 100.0),
               Num("expChance", K::F32, 0.0, 0.0, 100.0), Num("launch_flag", K::U32, 0, 0, 1),
               Num("behaviour", K::U32, 0, 0, 15), Num("flags", K::U32, 0), Of("soundgroupidleID", K::Hash),
               Num("respawn", K::F32, 0.0, 0.0), Num("target_priority", K::U8, 0), Pad(3),
               Req(AtLeast(RecordsOf("states",
                                     {Req(Num("percent", K::U32, 100, 0, 100)), Req(Of("modelID", K::Ref)),
                                      Of("shrapnelID", K::Ref), Of("shrapnelhitID", K::Ref),
                                      Of("soundgroupidleID", K::Hash), Of("soundgroupfxID", K::Ref),
                                      Of("soundgrouphitID", K::Hash), Of("soundgroupfxIDswitch", K::Ref),
                                      Of("soundgrouphitIDswitch", K::Hash), Of("rumbleIDhit", K::Ref),
                                      Of("rumbleIDswitch", K::Ref), Num("fx_flags", K::U32, 0, 0, 15),
                                      CountOf(K::Count32, "", "animations"), ListOf(K::RefList, "animations", 64)},
                                     64),
                           1))});
    dstr.align = 4;
    dstr.transform = true;
    return dstr;
}

} // namespace

namespace pkgtool
{
// A platform: the entity record (its subtype the platform type), the
// platform data ("plat": type 0 extend/retract ... 13 FM, the flags: 0x1
// shakes when ridden, 0x4 solid, 0x8 faces the camera, 0x10 faces
// the player, then the data of its type) and its motion (type 0
// extend/retract, 1 orbit, 2 spline, 3 move points, 4 mechanism,
// 5 pendulum, 6 none; flags 0x4 waits for "Run"). Forms that do not
// fit the type are refused by CookPlatform.h.
PlatformFields ThePlatformFields()
{
    Field jmph = Of("jmph", K::FloatSlots);
    jmph.n = 3;
    Field orient = Of("orient", K::FloatSlots);
    orient.n = 6;
    // Makes a named block out of the given fields, for use as a member of the unions below.
    auto S = [](const char* name, std::vector<Field> sub) {
        Field f = Of(name, K::Struct);
        f.sub = std::move(sub);
        return f;
    };
    // Every member must come to the same 56 bytes, so each block ends in a pad for what its fields
    // leave: "fall" has 4 + 4 + 48, while "paddle" fills the space and needs none. A field added
    // to a block must be taken from its pad, or the motion behind it moves. The unnamed pad serves
    // types without a block.
    Field platData = UnionOf(
        {Pad(56), S("cb", {Num("speed", K::F32, 0.0), Pad(52)}),
         S("fall", {Num("speed", K::F32, 0.0), Of("bustModelID", K::Ref), Pad(48)}),
         S("fr", {Num("fspeed", K::F32, 0.0), Num("rspeed", K::F32, 0.0), Num("ret_delay", K::F32, 0.0, 0.0),
                  Num("post_ret_delay", K::F32, 0.0, 0.0), Pad(40)}),
         S("ba", {Num("warningTime", K::F32, 0.0, 0.0), Num("collapseIdleTime", K::F32, 0.0, 0.0),
                  Num("breakflags", K::U32, 0), Num("collisionOffTime", K::F32, 0.0, 0.0), Pad(40)}),
         S("sb", {jmph, Num("jmpbounce", K::F32, 0.0), Slots("animID", 3), V3("jmpdir", 0, 1, 0),
                  Num("springflags", K::U32, 0), Pad(12)}),
         S("teet", {Num("itilt", K::F32, 0.0), Num("maxtilt", K::F32, 0.5, 0.0, 3.1416), Num("invmass", K::F32, 10.0),
                    Of("soundGroupCreak", K::Hash), Of("soundGroupEnd", K::Hash), Pad(36)}),
         S("paddle",
           {Num("startOrient", K::S32, 0, 0, 5), Num("countOrient", K::S32, 1, 1, 6), Num("orientLoop", K::F32, 0.0),
            orient, Num("paddleFlags", K::U32, 0), Num("rotateSpeed", K::F32, 90.0), Num("accelTime", K::F32, 0.0, 0.0),
            Num("decelTime", K::F32, 0.0, 0.0), Num("hubRadius", K::F32, 0.0, 0.0)})});
    // Sized like the platform union, 56 bytes a member; "mech" is full with 8 bytes of settings
    // and 12 floats. The minimum of 0.001 on the periods of "orbit" and "pen" keeps them above 0.
    Field motionData = UnionOf(
        {Pad(56),
         S("er", {V3("ret_pos"), V3("ext_dpos"), Num("ext_tm", K::F32, 1.0, 0.0), Num("ext_wait_tm", K::F32, 0.0, 0.0),
                  Num("ret_tm", K::F32, 1.0, 0.0), Num("ret_wait_tm", K::F32, 0.0, 0.0), Pad(16)}),
         S("orbit",
           {V3("center"), Num("w", K::F32, 1.0), Num("h", K::F32, 1.0), Num("period", K::F32, 1.0, 0.001), Pad(32)}),
         S("spline",
           {Req(Of("spline_id", K::Ref)), Num("speed", K::F32, 1.0), Num("lean_modifier", K::F32, 0.0), Pad(44)}),
         S("mp", {Num("flags", K::U32, 0, 0, 1), Req(Of("mp_id", K::Ref)), Num("speed", K::F32, 1.0), Pad(44)}),
         S("mech", {Num("type", K::U8, 0, 0, 6), Num("flags", K::U8, 0, 0, 3), Num("sld_axis", K::U8, 1, 0, 2),
                    Num("rot_axis", K::U8, 1, 0, 2), Num("scale_axis", K::U8, 0, 0, 6), Pad(3),
                    Num("sld_dist", K::F32, 0.0), Num("sld_tm", K::F32, 1.0, 0.0), Num("sld_acc_tm", K::F32, 0.0, 0.0),
                    Num("sld_dec_tm", K::F32, 0.0, 0.0), Num("rot_dist", K::F32, 0.0), Num("rot_tm", K::F32, 1.0, 0.0),
                    Num("rot_acc_tm", K::F32, 0.0, 0.0), Num("rot_dec_tm", K::F32, 0.0, 0.0),
                    Num("ret_delay", K::F32, 0.0, 0.0), Num("post_ret_delay", K::F32, 0.0, 0.0),
                    Num("scale_amount", K::F32, 0.0), Num("scale_duration", K::F32, 0.0, 0.0)}),
         S("pen", {Num("flags", K::U8, 0), Num("plane", K::U8, 0, 0, 2), Pad(2), Num("len", K::F32, 1.0),
                   Num("range", K::F32, 0.5), Num("period", K::F32, 2.0, 0.001), Num("phase", K::F32, 0.0), Pad(36)})});
    // The type defaults to 6, no motion, so a source that leaves out "motion" needs no block.
    Field motion =
        S("motion", {Num("type", K::U8, 6, 0, 6), Num("use_banking", K::U8, 0), Num("flags", K::U16, 0), motionData});
    Field platform = S("plat", {Num("type", K::U8, 0, 0, 13), Pad(1), Num("flags", K::U16, 0), platData});
    return {platform, motion};
}
} // namespace pkgtool

namespace
{
pkgtool::Kind PlatformKind()
{
    using namespace pkgtool;
    const PlatformFields f = ThePlatformFields();
    // The order of the parts fixes the offsets `CookPlatform` reads: the platform data must come
    // straight after the entity record, and the motion after that.
    return Plain("PLAT", Head::Base, eBaseTypePlatform, true, {EntityPart(), f.platform, f.motion});
}

// A pendulum: the entity record and a pendulum motion (type 5); its
// swoosh notices go out on its links. Checked by CookPlatform.h.
pkgtool::Kind PendulumKind()
{
    using namespace pkgtool;
    return Plain("PEND", Head::Base, eBaseTypePendulum, true, {EntityPart(), ThePlatformFields().motion});
}

// Each type appears twice, and the signature of the function given selects the `CookRegistration`
// constructor, and with it the table that is filled.
const pkgtool::CookRegistration kRegistrations[] = {
    {"DSTR", DestructibleKind}, {"DSTR", pkgtool::CookDestructible},
    {"PEND", PendulumKind},     {"PEND", pkgtool::CookPendulum},
    {"PLAT", PlatformKind},     {"PLAT", pkgtool::CookPlatform},
};
} // namespace
