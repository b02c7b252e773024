#include "zUICustomOptions.h"

void zUICustomOptionsScreenAdjust(bool)
{
}
