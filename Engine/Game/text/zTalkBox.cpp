#include "zTalkBox.h"

void ztalkbox::load_settings(xIniFile&)
{
    // The talk box's keys arrive with the talk boxes.
}
