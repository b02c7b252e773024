#include "zVent.h"

void zVent::setupAll()
{
}

void zVent::updateAll(f32)
{
}

void zVent::renderAll()
{
}
