#include "zCarryableObject.h"

void zCarryableObject::Setup(xBase*)
{
}
