#include "zHangable.h"

void zHangable_SceneInit(zScene*)
{
}

void zHangable_Update(f32)
{
}

void zHangable_Reset()
{
}
