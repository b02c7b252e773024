#include "zCounter.h"

void xCounterInit()
{
}
