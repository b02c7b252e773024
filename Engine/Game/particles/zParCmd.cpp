#include "zParCmd.h"

#include "xParCmd.h"

void zParCmdInit()
{
    xParCmdInit();
    // The behaviours of the game's types come with the game commands;
    // until then their rows carry the sizes and no function.
    static const u32 order[] = {4, 14, 16, 26, 27, 28, 22, 17};
    for (u32 t : order)
    {
        xParCmdRegister(t, xParCmdAssetSize(t), nullptr);
    }
}

void zParCmdFindClipVolumes()
{
}
