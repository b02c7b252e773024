/*
 * Gives the tree a scene-enter hook whose body does nothing.
 */
#include "zSpecialTriggersTree.h"

void zSpecialTriggersTree::SceneEnter()
{
}
