#include "zHeistManager.h"

void zHeistManager::Exit()
{
}
