#include "zEntModelInfo.h"

void zEntParseModelInfo(xEnt*, u32)
{
}
