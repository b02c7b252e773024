#ifndef ZMINIMECARDS_H
#define ZMINIMECARDS_H

// Screen cards of the cooking games: a textured quad in frame-buffer
// pixels at the near depth, white with the given alpha, blended over the
// frame. A negative height extends the card upwards.

#include "xTypes.h"

struct RwTexture;

void zMiniMERenderCard(RwTexture* texture, f32 x, f32 y, f32 w, f32 h, u8 alpha);
void zMiniMERenderCardCentered(RwTexture* texture, f32 cx, f32 cy, f32 w, f32 h, u8 alpha);

#endif
