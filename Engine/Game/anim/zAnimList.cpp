#include "zAnimList.h"

void zAnimListInit()
{
}

void zAnimListExit()
{
}
