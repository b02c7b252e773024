#ifndef COOKCREDITS_H
#define COOKCREDITS_H

// Credits rolls ("CRDT"): sections of presets and timed hunks, stored
// scrambled or not with the roll's own key (xCM.h has the layout).
//
//   {"type": "CRDT", "name": "CREDITS MNUS", "totalTime": 30,
//    "scrambled": true, "textures": ["LOGO"],
//    "sections": [{"in": [0.5, 1.0], "out": [0.5, -0.2],
//                  "fin": [0, 0.2], "fout": [0.8, 1],
//                  "presets": [{"align": 0, "innerspace": 0.05,
//                               "boxes": [{"font": 0, "color": [255, 255, 255],
//                                          "charSize": [24, 32], "box": [0.6, 0.1]}]},
//                              {"align": 4, "texture": "LOGO", "x": 0.4, "w": 0.2, "h": 0.15,
//                               "boxes": [{}, {"charSize": [16, 20], "box": [0.5, 0.08]}]}],
//                  "hunks": [{"preset": 0, "t0": 0, "t1": 8, "text1": "WRITTEN BY"},
//                            {"preset": 1, "t0": 4, "t1": 12, "caption": "OUR LOGO"}]}]}
//
// Align: 0 centre, 1 left, 2 right, 3 inner, 4 picture (its texture one of
// "textures", its caption inline in the hunk). Each hunk's texts are kept
// inline behind its header, referenced by offsets from the asset's start.

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
// The roll's bytes from the source's fields; `written` begins with the ids
// of the "textures" names.
std::vector<u8> CookCredits(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                            std::string& error);
} // namespace pkgtool

#endif
