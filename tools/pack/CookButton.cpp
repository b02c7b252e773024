#include "CookButton.h"

#include "CookKinds.h"
#include "CookPlatform.h"
#include "CookRegistry.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> CookButton(const nlohmann::json&, const std::vector<u8>& written, std::string& field,
                           std::string& error)
{
    constexpr size_t kMotionAt = 104;
    if (written.size() < kMotionAt + 60)
    {
        return written;
    }
    if (written[kMotionAt] != 4)
    {
        field = "motion.type";
        error = "a button travels by a mechanism motion (type 4)";
    }
    else if ((written[kMotionAt + 5] & 0x01) == 0)
    {
        field = "motion.mech.flags";
        error = "a button's mechanism must return (flag 1) to come back up";
    }
    return written;
}
} // namespace pkgtool

namespace
{
// A button: the entity record, the model shown while pressed,
// the activation (0 press and reset, 1 hold), whether it comes up
// by itself after the delay, who presses it (0x1 hits, 0x2 hits
// from behind, 0x400 the player standing on it) and its travel,
// a returning mechanism. Checked by CookButton.h.
pkgtool::Kind ButtonKind()
{
    using namespace pkgtool;
    return Plain("BUTN", Head::Base, eBaseTypeButton, true,
                 {EntityPart(), Of("modelPressedInfoID", K::Ref), Num("actMethod", K::U32, 0, 0, 1),
                  Num("initButtonState", K::S32, 0), Num("isReset", K::S32, 0, 0, 1),
                  Num("resetDelay", K::F32, 0.0, 0.0), Num("buttonActFlags", K::U32, 0x400),
                  ThePlatformFields().motion});
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"BUTN", ButtonKind},
    {"BUTN", pkgtool::CookButton},
};
} // namespace
