#include "zFlameThrowerMgr.h"

void zFlameThrowerMgr::Remove()
{
}

void zFlameThrowerMgr::Update(f32)
{
}
