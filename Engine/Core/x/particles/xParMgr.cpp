#include "xParMgr.h"

void xParMgrInit()
{
}
