#ifndef ZCHECKPOINT_H
#define ZCHECKPOINT_H

// Checkpoints.
// Each entry does nothing until checkpoints exists.

#include "xTypes.h"

struct zScene;

namespace zCheckpoint
{
void SceneInit(zScene* s);
void SceneReset(zScene* s);
} // namespace zCheckpoint

#endif
