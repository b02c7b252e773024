#include "zWaterhoseMgr.h"

void zWaterhoseMgr::Remove()
{
}

void zWaterhoseMgr::Update(f32)
{
}

void zWaterhoseMgr::Render()
{
}

namespace zWaterhoseMgr
{
void Reset()
{
}
} // namespace zWaterhoseMgr
