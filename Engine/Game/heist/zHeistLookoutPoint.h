#ifndef ZHEISTLOOKOUTPOINT_H
#define ZHEISTLOOKOUTPOINT_H

// Heist lookout points: interactions that show the planning view while a
// player stands at them. Heist planning is not built yet: this is the
// face the player's lookout action uses; the planning input and overlays
// do nothing until heist planning exists.

#include "zInteraction.h"

class zPad;

class zHeistLookoutPoint : public zInteraction
{
public:
    zHeistLookoutPoint() { type = eInteractionTypeLookoutPoint; }
    // The planning mode's pad input.
    virtual void HandleInput(zPad* pad, f32 dt);
    // The planning overlays.
    virtual void RenderOverlays();
};

#endif
