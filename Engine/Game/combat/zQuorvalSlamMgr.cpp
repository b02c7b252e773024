#include "zQuorvalSlamMgr.h"

void zQuorvalSlamMgr::Update(f32)
{
}

void zQuorvalSlamMgr::Render()
{
}

namespace zQuorvalSlamMgr
{
void Reset()
{
}
} // namespace zQuorvalSlamMgr
