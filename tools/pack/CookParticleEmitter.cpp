#include "CookParticleEmitter.h"

#include "CookRegistry.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
std::vector<u8> CookParticleEmitter(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                    std::string& error)
{
    const auto t = fields.find("emit_type");
    const int type = (t != fields.end() && t->is_number()) ? t->get<int>() : 0;
    struct Form
    {
        const char* name;
        int shape;
    };
    for (const Form& f : {Form{"volume", 6}, Form{"bone", 15}, Form{"bound", 16}})
    {
        if (fields.contains(f.name) && type != f.shape)
        {
            field = f.name;
            error = "is the region of shape " + std::to_string(f.shape) + ", not of shape " + std::to_string(type);
            return written;
        }
    }
    if (fields.contains("region") && (type == 6 || type == 15 || type == 16))
    {
        field = "region";
        error = std::string("shape ") + std::to_string(type) + " takes its region as \"" +
                (type == 6 ? "volume" : (type == 15 ? "bone" : "bound")) + "\"";
    }
    return written;
}
} // namespace pkgtool

namespace
{
const pkgtool::CookRegistration kRegistration{"PARE", pkgtool::CookParticleEmitter};
} // namespace
