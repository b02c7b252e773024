#ifndef COOKFXTEXTURES_H
#define COOKFXTEXTURES_H

// Generated effect sprites for `RWTX` sources: "pattern": "star_sheet" (a
// 2 x 2 sheet of four-pointed white stars, one a cell, each a little
// different: the punch stars' frames) and "pattern": "smoke" (a soft, lumpy
// grey-white puff whose alpha thins toward the rim: smoke trail puffs).

#include "xTypes.h"

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> StarSheetTexture(const std::string& name, u32 size);
std::vector<u8> SmokePuffTexture(const std::string& name, u32 size);
} // namespace pkgtool

#endif
