#include "zNPCCover.h"

void zNPCCoverManageRetreatToCover(xBase*, xGroup*, u32, const f32*, xGroup*, u32)
{
    // No NPC can take cover until the NPC behaviour system exists.
}
