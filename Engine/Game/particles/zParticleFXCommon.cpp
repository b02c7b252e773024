#include "zParticleFXCommon.h"

void zParticleFXCommon_SceneInit()
{
}
