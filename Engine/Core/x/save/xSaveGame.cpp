#include "xSaveGame.h"

void xSGStartup()
{
}

void xSGShutdown()
{
}
