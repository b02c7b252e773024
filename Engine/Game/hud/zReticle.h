#ifndef ZRETICLE_H
#define ZRETICLE_H

// The swirl marker: a turning, two-coloured textured square with a letter
// in front of it, drawn in 3-D with the scene from the texture
// "ui_qv_reticle_logo". World icons (zIcon.h) and the interactions draw it;
// a table of four target reticles shares it, none of which is ever switched
// on.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwRaster;

// Scene init: the four target reticles cleared, the texture found (its
// raster null when the texture is missing), the tweaks registered.
void zReticle_Init();

// Game loop, once a frame: the active target reticles fade and pulse.
void zReticle_Update(f32 dt);

// Scene render: the active target reticles, then every world icon with the
// glow brightening on and the glow clamp at 2.
void zReticle_Render();

// angle + dt x the rotation speed, wrapped once into -pi..pi.
f32 zReticle_RotateSwirl(f32 angle, f32 dt);

// The swirl's and the letter's red, green and blue; alpha is left alone.
void zReticle_GetSwirlColor(xColor_tag* color);
void zReticle_GetLetterColor(xColor_tag* color);
// The same with alpha 255.
xColor_tag zReticle_GetSwirlColor();
xColor_tag zReticle_GetLetterColor();

// The swirl at `angle` in the space of `matrix`: two passes, the first in
// `first`, the second, a quarter turn on, in `second`. Nothing is drawn
// while the reticle texture is missing.
void zReticle_RenderSwirl(const xMat4x3& matrix, f32 angle, xColor_tag first, xColor_tag second);
// The letter, upright, in the space of `matrix`.
void zReticle_RenderLetter(const xMat4x3& matrix, xColor_tag letter);

// The raster in use (null when the texture is missing), and a raster of
// one's own in its place (tools and tests).
RwRaster* zReticle_GetRaster();
void zReticle_SetRaster(RwRaster* raster);

// Swirl rotation speed, radians a second.
extern f32 sRotSpeed;
// How far the letter sits in front of the swirl.
extern f32 sZBias;
extern f32 sSwirlRed;
extern f32 sSwirlGreen;
extern f32 sSwirlBlue;
extern f32 sLetterRed;
extern f32 sLetterGreen;
extern f32 sLetterBlue;

#endif
