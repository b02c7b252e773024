#ifndef ZRETICLE_H
#define ZRETICLE_H

// Not built yet: the aiming reticle.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

void zReticle_Update(f32 dt);

void zReticle_Init();

void zReticle_Render();

// The swirl angle `dt` seconds on. For now the swirl does not turn.
f32 zReticle_RotateSwirl(f32 angle, f32 dt);
// The reticle's colours; for now plain white.
xColor_tag zReticle_GetSwirlColor();
xColor_tag zReticle_GetLetterColor();
// Draw the swirl and the letter at a matrix; for now they draw nothing.
void zReticle_RenderSwirl(const xMat4x3& matrix, f32 angle, xColor_tag swirl, xColor_tag swirl2);
void zReticle_RenderLetter(const xMat4x3& matrix, xColor_tag letter);

#endif
