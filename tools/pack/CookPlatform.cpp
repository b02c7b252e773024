#include "CookPlatform.h"

#include "CookRegistry.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
namespace
{
constexpr size_t kTypeAt = 80;
constexpr size_t kMotionTypeAt = 140;
constexpr size_t kFixed = 200;

struct Form
{
    const char* name;
    u8 type;
};
constexpr Form kPlatForms[] = {{"cb", 6}, {"fall", 7}, {"fr", 8}, {"ba", 9}, {"sb", 10}, {"teet", 11}, {"paddle", 12}};
constexpr Form kMotionForms[] = {{"er", 0}, {"orbit", 1}, {"spline", 2}, {"mp", 3}, {"mech", 4}, {"pen", 5}};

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
    if (written.size() < kFixed)
    {
        return written;
    }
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
    double last = -1.0;
    for (size_t i = 0; i < states->size(); i++)
    {
        const nlohmann::json& s = (*states)[i];
        const double pct =
            s.is_object() && s.contains("percent") && s["percent"].is_number() ? s["percent"].get<double>() : 0.0;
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
const pkgtool::CookRegistration kRegistrations[] = {
    {"PLAT", pkgtool::CookPlatform},
    {"PEND", pkgtool::CookPendulum},
    {"DSTR", pkgtool::CookDestructible},
};
} // namespace
