/*
 * Defines two explosion hooks whose empty bodies do nothing when called.
 */
#include "zExplosion.h"

namespace zExplosion
{
void startup()
{
}
void pre_render()
{
}
} // namespace zExplosion
