#include "zUICustomOptions.h"

void zUICustomOptionsScreenAdjust(bool)
{
}

bool zUICustomOptionsScreenIsInSystemMessage()
{
    return false;
}
