#include "zMenu.h"

bool zMenuRunning()
{
    return false;
}
