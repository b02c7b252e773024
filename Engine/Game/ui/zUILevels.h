#ifndef ZUILEVELS_H
#define ZUILEVELS_H

// The level-select check of every frame: while the scene has both the
// counter "ZZZ_LSELECT COUNTER" and "UI MISSION VALID COUNTER", the valid
// counter says (1 or 0) whether the level-select count names a scene of
// the table.

#include "xTypes.h"

void zUILevelsUpdate();

#endif
