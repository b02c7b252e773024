#include "zFlameThrowerMgr.h"

void zFlameThrowerMgr::Remove()
{
}

void zFlameThrowerMgr::Update(f32)
{
}

namespace zFlameThrowerMgr
{
void Reset()
{
}
} // namespace zFlameThrowerMgr
