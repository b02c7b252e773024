#include "iParMgr.h"

#include "OSReport.h"

#include <cstdarg>
#include <cstdio>

void iParMgrReport(const char* fmt, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof(text), fmt, ap);
    va_end(ap);
    OSReport("%s", text);
}

// Nothing to start or step yet; the colour table and the immediate-mode
// renderers come with the particle renderers.
void iParMgrInit()
{
}

void iParMgrUpdate(f32)
{
}

void iParMgrRenderParSys_Sprite(void*, xParGroup*)
{
}

void iParMgrRenderParSys_Streak(void*, xParGroup*)
{
}

void iParMgrRenderParSys_Flat(void*, xParGroup*)
{
}

void iParMgrRenderParSys_Static(void*, xParGroup*)
{
}

void iParMgrRenderParSys_Ground(void*, xParGroup*)
{
}

void iParMgrRenderParSys_QuadStreak(void*, xParGroup*)
{
}

void iParMgrRenderParSys_InvStreak(void*, xParGroup*)
{
}
