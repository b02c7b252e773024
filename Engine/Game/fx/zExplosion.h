#ifndef ZEXPLOSION_H
#define ZEXPLOSION_H

// Not built yet: explosions: start-up and the pre-render pass.

#include "xTypes.h"

namespace zExplosion
{
void startup();
void pre_render();
}

#endif
