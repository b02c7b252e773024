#ifndef COOKTRIGGER_H
#define COOKTRIGGER_H

// Trigger volumes ('TRIG'): checks of what the field layout alone cannot
// tell, run on the written bytes (big-endian, links included).
//
// Watch links: a link whose srcEvent is "EnterEntity" or "ExitEntity"
// watches the entity its chkAssetID names; the trigger fires it itself
// when that entity comes in or leaves:
//
//   {"srcEvent": "EnterEntity", "chkAssetID": "DE01 ROLLER",
//    "dstEvent": "On", "dstAssetID": "DE01 LIGHT WATCH"}
//
// Such a link needs its chkAssetID and starts armed (the two FLAG states
// are the trigger's own bookkeeping). Jump flags: a jump volume (0x2) is
// for the player (0x200), NPCs (0x400) or both, and may close faces
// 0..3 (0x20, 0x40, 0x80, 0x100: +x, -z, -x, +z of the box before it is
// turned); closed faces without a jump volume mean nothing. Special
// volumes (0x380e) are boxes.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookTrigger(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                            std::string& error);
} // namespace pkgtool

#endif
