#ifndef ZRETICLE_H
#define ZRETICLE_H

// Not built yet: the aiming reticle.

#include "xTypes.h"

void zReticle_Update(f32 dt);

void zReticle_Init();

void zReticle_Render();

#endif
