#include "zTriggerTree.h"

void zSpecialTriggersTree::SceneEnter()
{
}
