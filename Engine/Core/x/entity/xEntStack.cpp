#include "xEntStack.h"

void update_stacked_entity(xScene&, xEnt&, f32)
{
}
