#ifndef ZNPCCOVER_H
#define ZNPCCOVER_H

// Cover points and the retreat-to-cover order. Not built yet beyond the
// entry the groups hand the order to: pairing NPCs with cover points comes
// with the NPC behaviour system, and until then the order moves nobody.

#include "zGameCalls.h"
#include "xTypes.h"

struct xBase;
struct xGroup;

#endif
