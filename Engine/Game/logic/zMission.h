#ifndef ZMISSION_H
#define ZMISSION_H

// Missions and tasks.
// Each entry does nothing until missions exists.

#include "xTypes.h"

struct xBase;

namespace zMission
{
void Setup(xBase* mission);
void OnChangeInMissionConditions();
} // namespace zMission

namespace zTask
{
void Setup(xBase* task);
} // namespace zTask

#endif
