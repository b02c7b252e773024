#ifndef ZTRIGGERTREE_H
#define ZTRIGGERTREE_H

// The tree of special triggers.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

namespace zSpecialTriggersTree
{
void SceneEnter();
} // namespace zSpecialTriggersTree

#endif
