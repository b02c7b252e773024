#ifndef IMODELMATERIAL_H
#define IMODELMATERIAL_H

// Temporary material changes of one atomic for one draw (alpha, colour
// multipliers, texture), and putting the saved values back. Only the
// first 32 materials of a geometry take part; a change to another atomic
// first forgets what was saved for the previous one.

#include "xTypes.h"

struct RpAtomic;
struct RwTexture;

void iModelSetMaterialAlpha(RpAtomic* atomic, u8 alpha);
void iModelMaterialMul(RpAtomic* atomic, f32 r, f32 g, f32 b);
void iModelSetMaterialTexture(RpAtomic* atomic, RwTexture* texture);
// Puts back what was changed, when `atomic` is the one last changed.
void iModelResetMaterial(RpAtomic* atomic);

#endif
