#include "xEntRender.h"

void xEntRender(xEnt*)
{
}
