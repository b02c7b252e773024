#include "xParticleBatch.h"

void xParticleBatchPreRender()
{
}

void xParticleBatchSceneEnter()
{
}

void xParticleBatchSceneExit()
{
}

void xParticleBatchReset()
{
}
