#include "xOneLiner.h"

void xOneLiner::SceneInit()
{
}

void xOneLiner::UpdateSounds()
{
}

namespace xOneLiner
{
void SceneReset()
{
}
} // namespace xOneLiner
