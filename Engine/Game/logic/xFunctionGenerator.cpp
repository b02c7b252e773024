#include "xFunctionGenerator.h"

void xFunctionGenerator::Update(xBase*, f32)
{
}
