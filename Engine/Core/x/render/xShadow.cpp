#include "xShadow.h"

void xShadowInit()
{
}
