#include "xFX.h"

void xFXInit()
{
}
