#include "zTaskBox.h"

void ztaskbox::init()
{
}
