#ifndef ZCMGNPCS_H
#define ZCMGNPCS_H

// The cooking mini-game's component NPCs and their logic components. The
// mini-game is not built yet: the logic components take their pool places
// and do nothing, the NPCs refuse to activate.

#include "zNPCStandIns.h"

ZNPC_STANDIN_COMPONENT(zCompLogicStirringPlayer, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicStirringNilo, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicLeftArm, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicRightArm, zICompLogic);
ZNPC_STANDIN_COMPONENT(zCompLogicPourNSwirl, zICompLogic);

ZNPC_STANDIN_KIND(zNPCStirringPlayer);
ZNPC_STANDIN_KIND(zNPCStirringNilo);
ZNPC_STANDIN_KIND(zNPCLeftArm);
ZNPC_STANDIN_KIND(zNPCRightArm);
ZNPC_STANDIN_KIND(zNPCPourNSwirl);

#endif
