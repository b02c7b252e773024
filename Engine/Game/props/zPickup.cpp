#include "zPickup.h"

void zPickup::SceneSetup()
{
}

void zPickup::SceneExit()
{
}

void zPickup::UpdateAll(f32)
{
}

void zPickup::RenderAll()
{
}

void zPickup::UpdateFlyToInterfaceAll(f32)
{
}

namespace zPickup
{
void ResetAll()
{
}
} // namespace zPickup

void zPickup::TryBeGrabbedAll(zPlayer*)
{
}
