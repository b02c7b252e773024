#ifndef ZANIMCACHE_H
#define ZANIMCACHE_H

// The animation cache.
// Each entry does nothing until the animation system exists.

#include "xTypes.h"

void zAnimCacheClear();

#endif
