#include "zEGenerator.h"

void zEGenerator_Setup(xBase*, xScene*)
{
}

void zEGenerator_Reset(xBase*, xScene*)
{
}
