#include "zMission.h"

void zMission::Setup(xBase*)
{
}

void zMission::OnChangeInMissionConditions()
{
}

void zTask::Setup(xBase*)
{
}
