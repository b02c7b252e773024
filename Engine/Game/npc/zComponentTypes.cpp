#include "zComponentTypes.h"

void zComponentTypes_Startup()
{
}

void zComponentTypes_Shutdown()
{
}

void zComponentTypes_SceneInit()
{
}

void zComponentTypes_SceneExit()
{
}
