#ifndef ZCONVERSATION_H
#define ZCONVERSATION_H

// Conversations.
// Each entry does nothing until dialogue exists.

#include "xTypes.h"

void zConversationInit();

#endif
