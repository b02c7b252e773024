#include "xCamScreen.h"

#include "RwCamera.h"
#include "iCamera.h"

namespace
{
xCamScreen sScreen = {};
} // namespace

xCamScreen* xCamScreen::create(s32 width, s32 height)
{
    if (sScreen.icam == nullptr)
    {
        sScreen.icam = iCameraCreate(width, height, 0);
    }
    return sScreen.icam != nullptr ? &sScreen : nullptr;
}

void xCamScreen::destroy()
{
    iCameraDestroy(icam);
    icam = nullptr;
}

void xCamScreen::begin_render(bool)
{
    if (icam)
    {
        RwCameraBeginUpdate(icam);
    }
}

void xCamScreen::end_render()
{
    if (icam)
    {
        RwCameraEndUpdate(icam);
    }
}
