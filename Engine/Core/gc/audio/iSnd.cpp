#include "iSnd.h"
#include "FSOUND.h"
#include "iSystem.h"

void iSndInit()
{
    iSystemARAMInit();
    FSOUND_SetAramBlock(iSystemARAMBasePtrForFMOD(), iSystemARAMSizeForFMOD());
    FSOUND_Init(32000, 0, 0x100);
}

void iSndExit()
{
    FSOUND_Close();
}

void iSndKill()
{
}

void iSndSuspend()
{
}

void iSndResume()
{
}

void iSndInitSceneLoaded()
{
}

void iSndSuspendCD(u32)
{
}
