#include "iFMV.h"

void iFMVSuspend()
{
}

void iFMVResume()
{
}

void iFMVKill()
{
}
