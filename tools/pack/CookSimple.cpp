#include "CookSimple.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> CookSimple(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                           std::string& error)
{
    constexpr size_t kModelAt = 72; // the entity record's model info id
    constexpr size_t kFlagsAt = 89; // the simple object's flags
    constexpr size_t kAnimAt = 76;
    if (written.size() < 92)
    {
        return written;
    }
    auto word = [&](size_t at) {
        return u32(written[at]) << 24 | u32(written[at + 1]) << 16 | u32(written[at + 2]) << 8 | u32(written[at + 3]);
    };
    if (word(kModelAt) == 0)
    {
        field = "ent.modelInfoID";
        error = "a simple object needs a model";
    }
    else if ((written[kFlagsAt] & 0x01) != 0 && word(kAnimAt) == 0)
    {
        field = "simpleFlags";
        error = "fast animation (flag 0x1) needs an animation in ent.animListID";
    }
    return written;
}
} // namespace pkgtool

namespace
{
// A simple object: the entity record, the animation speed and
// state (kept, not read), its collision type (0 none, 2 static,
// 4 dynamic) and flags (0x1 fast animation, 0x2 faces the camera,
// 0x4 faces the player, 0x10 upright while facing, 0x20 special
// collision). A track-physics object holds 60 bytes of its own
// before its links. Checked by CookSimple.h.
std::vector<pkgtool::Field> SimpleFields()
{
    using namespace pkgtool;
    return {EntityPart(),
            Num("animSpeed", K::F32, 1.0),
            Num("initAnimState", K::U32, 0),
            Num("collType", K::U8, 2),
            Num("simpleFlags", K::U8, 0, 0, 0x3F),
            Pad(2)};
}

pkgtool::Kind SimpleKind()
{
    using namespace pkgtool;
    return Plain("SIMP", Head::Base, eBaseTypeStatic, true, SimpleFields());
}

pkgtool::Kind TrackKind()
{
    using namespace pkgtool;
    std::vector<Field> trck = SimpleFields();
    trck.push_back(Pad(60));
    return Plain("TRCK", Head::Base, eBaseTypeTrackPhysics, true, trck);
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"SIMP", SimpleKind},
    {"SIMP", pkgtool::CookSimple},
    {"TRCK", TrackKind},
    {"TRCK", pkgtool::CookSimple},
};
} // namespace
