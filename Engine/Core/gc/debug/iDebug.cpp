#include "xDebug.h"

#include <csignal>

void iDebugBreak()
{
    std::raise(SIGTRAP);
}
