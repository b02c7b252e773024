#ifndef COOKPARTICLEEMITTER_H
#define COOKPARTICLEEMITTER_H

// Particle emitters ('PARE'): the shape's region form must fit the shape.
// "volume" belongs to the volume shape (6), "bone" to the entity bone
// (15), "bound" to the entity bound (16); the seven numbers of "region"
// to every other shape.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookParticleEmitter(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                                    std::string& error);
} // namespace pkgtool

#endif
