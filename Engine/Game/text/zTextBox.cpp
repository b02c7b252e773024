#include "zTextBox.h"

void ztextbox::init()
{
}

void ztextbox::update_all(xScene&, f32)
{
}

void ztextbox::render_all()
{
}
