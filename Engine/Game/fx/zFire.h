#ifndef ZFIRE_H
#define ZFIRE_H

// Not built yet: fire: its pre-render pass.

#include "xTypes.h"

namespace zFire
{
void pre_render();
}

#endif
