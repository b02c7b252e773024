#ifndef ZEXPLOSIONLOCAL_H
#define ZEXPLOSIONLOCAL_H

// Inside the explosion system: what its files share.

#include "zExplosion.h"

namespace zExplosion
{
void types_scene_exit();
} // namespace zExplosion

#endif
