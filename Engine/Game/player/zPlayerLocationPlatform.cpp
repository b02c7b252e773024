/*
 * UpdateAll ignores its time step and does nothing yet.
 */
#include "zPlayerLocationPlatform.h"

namespace zPlayerLocationPlatformConnector
{
void UpdateAll(f32)
{
}
} // namespace zPlayerLocationPlatformConnector
