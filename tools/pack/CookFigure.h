#ifndef COOKFIGURE_H
#define COOKFIGURE_H

// A generated skinned figure for player packages: the main character's
// skeleton of 51 bones (every bone at rest at the model's origin) with a
// box on each of its main body bones, drawn in one flat colour.

#include "xTypes.h"

#include <vector>

namespace pkgtool
{
constexpr u32 k_FIGURE_BONES = 51;
// The bone the figure's chest box hangs on (its idle sways it).
constexpr u32 k_FIGURE_CHEST_BONE = 4;

// `scale` multiplies every size (1: the main character's).
std::vector<u8> FigureModel(u8 red, u8 green, u8 blue, f32 scale = 1.0f);
} // namespace pkgtool

#endif
