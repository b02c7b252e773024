#ifndef ZASSETANIMTABLE_H
#define ZASSETANIMTABLE_H

// Animation table reader (asset type 'ATBL'). Until the animation
// interface and the players exist, the reader declines: it builds no table
// and creates no player, so the asset is left without data.

#include "xTypes.h"

void ATBL_Init();
void* ATBL_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

#endif
