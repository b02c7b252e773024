#include "zParCmd.h"

void zParCmdInit()
{
}

void zParCmdFindClipVolumes()
{
}
