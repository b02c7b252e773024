#include "xEntCollide.h"

void xEntCollide(xEnt*, xScene*, f32)
{
}
