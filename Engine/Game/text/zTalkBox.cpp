#include "zTalkBox.h"

void ztalkbox::load_settings(xIniFile&)
{
    // The talk box's keys arrive with the talk boxes.
}

void ztalkbox::init()
{
}

void ztalkbox::update_all(xScene&, f32)
{
}

void ztalkbox::render_all()
{
}

void ztalkbox::reset_all()
{
}

void ztalkbox::end_conversation_all()
{
}
