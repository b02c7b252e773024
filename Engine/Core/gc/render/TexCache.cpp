#include "TexCache.h"

void TexCacheInit()
{
}
