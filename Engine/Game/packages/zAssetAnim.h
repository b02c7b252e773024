#ifndef ZASSETANIM_H
#define ZASSETANIM_H

// Animation assets ('ANIM': SKB animations and morph sequences) and morph
// target files ('MPHT'): their byte-order layouts and the load step that
// checks an SKB animation and builds its native record.

#include "xTypes.h"

// Read step of 'ANIM': an SKB animation is checked and decoded (a damaged
// one is refused: the asset is then missing); a morph sequence is left for
// its animation table to bind.
void* Anim_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

// Registers the layouts of 'ANIM' and 'MPHT'.
void zAssetAnimRegisterSchemas();

#endif
