#include "xHud.h"

void xhud::widget::scene_enter()
{
}
