#include "xOneLiner.h"

void xOneLiner::SceneInit()
{
}

void xOneLiner::UpdateSounds()
{
}
