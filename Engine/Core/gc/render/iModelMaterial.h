#ifndef IMODELMATERIAL_H
#define IMODELMATERIAL_H

// Replacing the material texture of an atomic for one draw, and putting the
// original back. Model geometry does not carry materials yet, so neither
// changes anything.

struct RpAtomic;
struct RwTexture;

void iModelSetMaterialTexture(RpAtomic* atomic, RwTexture* texture);
void iModelResetMaterial(RpAtomic* atomic);

#endif
