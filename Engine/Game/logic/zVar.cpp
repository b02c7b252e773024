#include "zVar.h"

void var_init()
{
}

void zVarInit()
{
}

void zVarNewGame()
{
}
