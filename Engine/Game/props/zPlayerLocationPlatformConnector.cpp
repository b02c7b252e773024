#include "zPlayerLocationPlatformConnector.h"

void zPlayerLocationPlatformConnector::Exit()
{
}
