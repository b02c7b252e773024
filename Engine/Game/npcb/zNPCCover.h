#ifndef ZNPCCOVER_H
#define ZNPCCOVER_H

// Cover points and the retreat-to-cover order. Not built yet beyond the
// entry the groups hand the order to: pairing NPCs with cover points comes
// with the NPC behaviour system, and until then the order moves nobody.

#include "xTypes.h"

struct xBase;
struct xGroup;

// A group of NPCs (`group`) told to retreat to the cover points of
// `widget`; the NPCs get the event with their cover point.
void zNPCCoverManageRetreatToCover(xBase* sender, xGroup* group, u32 event, const f32* params, xGroup* widget,
                                   u32 widgetID);

#endif
