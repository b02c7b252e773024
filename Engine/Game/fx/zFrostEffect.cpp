#include "zFrostEffect.h"

void zFrostEffect::ApplyFrost(const xRay3&, f32, f32)
{
}
