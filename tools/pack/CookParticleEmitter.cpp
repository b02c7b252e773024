#include "CookParticleEmitter.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "zBase.h"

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
// A particle emitter: flags (0x1 on, 0x2 distance cull, 0x8
// attach velocity, 0x10 attach visibility), its shape (0 point
// .. 16) and the shape's seven numbers, its properties, the
// object it emits from (or `pos`), the start velocity and the
// cull distance (mode 3 culls beyond it, others within).
// The shape's 28 bytes are "region" (seven numbers), or for the
// volume shape (6) "volume" {"emit_volumeID"}, for the entity
// bone (15) "bone" {"flags" 0x1 turn velocity, 0x2 turn offset,
// 0x4 root y; "type" 0 .. 10; "bone"; "offset"; "radius";
// "deflection"}, for the entity bound (16) "bound" {"flags",
// "type" 0 volume / 1 edge, "expand", "deflection"}
// (CookParticleEmitter.h).
pkgtool::Kind ParticleEmitterKind()
{
    using namespace pkgtool;
    Field region = Of("region", K::FloatSlots);
    region.n = 7;
    Field volume = Of("volume", K::Struct);
    volume.sub = {Req(Of("emit_volumeID", K::Ref)), Pad(24)};
    Field bone = Of("bone", K::Struct);
    bone.sub = {Num("flags", K::U8, 0, 0, 7),
                Num("type", K::U8, 1, 0, 10),
                Num("bone", K::U8, 0, 0, 64),
                Pad(1),
                V3("offset"),
                Num("radius", K::F32, 1.0),
                Num("deflection", K::F32, 0.0),
                Pad(4)};
    Field bound = Of("bound", K::Struct);
    bound.sub = {Num("flags", K::U8, 0, 0, 1), Num("type", K::U8, 0, 0, 1),    Pad(2),
                 Num("expand", K::F32, 0.0),   Num("deflection", K::F32, 0.0), Pad(16)};
    Kind pare = Plain("PARE", Head::Base, eBaseTypeParticleEmitter, true,
                      {Num("emit_flags", K::U8, 1, 0, 0x3B), Num("emit_type", K::U8, 0, 0, 16), Pad(2),
                       Req(Of("propID", K::Ref)), UnionOf({region, volume, bone, bound}), Of("attachToID", K::Ref),
                       V3("pos"), V3("vel"), Num("vel_angle_variation", K::F32, 0.0, 0.0, 6.2832),
                       Num("cull_mode", K::U32, 0), Num("cull_dist_sqr", K::F32, 0.0, 0.0)});
    return pare;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"PARE", ParticleEmitterKind},
    {"PARE", pkgtool::CookParticleEmitter},
};
} // namespace
