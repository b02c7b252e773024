#include "zAnimCache.h"

void zAnimCacheClear()
{
}
