#include "zContextObjectClimbableRope.h"

void zContextObjectClimbableRope::RenderAll()
{
}
