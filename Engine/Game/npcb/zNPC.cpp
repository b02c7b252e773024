#include "zNPC.h"

namespace zNPC
{
void init_system()
{
}
} // namespace zNPC

void zNPCDodgeListUpdate(f32)
{
}

void zNPC::zNPCCommon::culling_changed()
{
}

unsigned int zNPC::zNPCCommon::GetNPCType()
{
    return 0;
}

void zNPCDodgeListInit()
{
}
