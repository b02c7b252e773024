#include "zSaveLoad.h"

void zSaveLoadAutoSaveUpdate()
{
}

void zSaveLoad_SaveLoop()
{
}
