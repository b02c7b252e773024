#ifndef COOKUIMOTION_H
#define COOKUIMOTION_H

// UI motions ('UIM '): the head (whether the motion is an "in" motion, its
// length and loop time) and a list of timed commands, each named by its
// type with the type's own fields:
//
//   {"type": "UIM ", "name": "MNUS START PULSE", "in": 1, "totalTime": 1.0,
//    "commands": [{"type": "opacity", "startTime": 0, "endTime": 0.5,
//                  "startOpacity": 255, "endOpacity": 40}]}
//
// Command types: "move" (distX, distY), "scale" (amountX, amountY,
// centerPivot, centerOffsetX, centerOffsetY), "rotate" (rotation in
// degrees, centerOffsetX, centerOffsetY), "opacity" (startOpacity,
// endOpacity), "absoluteScale" (startX, startY, endX, endY, centerPivot,
// textScale), "brightness" (startBrightness, endBrightness), "color"
// (startRed, startGreen, startBlue, endRed, endGreen, endBlue) and
// "uvScroll" (amountU, amountV); each also takes startTime, endTime,
// accelTime, decelTime and enabled (1 when not given).

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
// Command type number of a name, -1 for none.
s32 UIMotionCommandType(const std::string& name);

// The asset from the head the cooker wrote (24 bytes) and the source's
// commands, big-endian as on disc.
std::vector<u8> CookUIMotion(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                             std::string& error);
} // namespace pkgtool

#endif
