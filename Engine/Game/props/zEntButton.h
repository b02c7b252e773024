#ifndef ZENTBUTTON_H
#define ZENTBUTTON_H

// Buttons.
// Each entry does nothing until the props subsystem exists.

#include "xTypes.h"

struct xScene;
struct _zEntButton;

void zEntButton_Reset(_zEntButton* button, xScene* sc);

void zEntButton_Setup(_zEntButton* button, xScene* sc);

// Press a button as if stepped on, and hold it down this frame (`mask`
// names who presses). Declared with the game's calls.
#include "zGameCalls.h"

#endif
