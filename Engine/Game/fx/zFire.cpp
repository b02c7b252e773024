#include "zFire.h"

namespace zFire
{
void pre_render()
{
}
} // namespace zFire
