#include "zCarryableObject.h"

void zCarryableObject::Setup(xBase*)
{
}

void zCarryableObject::Dropped(xEnt*)
{
}
