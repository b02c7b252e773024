#include "xQuickCull.h"

void xQuickCullInit(const xBox*)
{
}
