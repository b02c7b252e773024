#ifndef ZUI_H
#define ZUI_H

// UI elements of a scene. So far only the part level logic touches: the
// lock that the dispatcher's UI lock and unlock events set. The elements
// themselves (their assets, drawing and input) come with the UI screens.

#include "xBase.h"
#include "xTypes.h"

struct zUI : xBase
{
    u8 locked; // 1 while level data keeps the element from being used
};

// True for an object that is a UI element.
bool zUIIsElement(const xBase* b);

#endif
