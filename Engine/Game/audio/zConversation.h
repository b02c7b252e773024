#ifndef ZCONVERSATION_H
#define ZCONVERSATION_H

// Conversations.
// Each entry does nothing until dialogue exists.

#include "xTypes.h"

void zConversationInit();
// Whether a conversation is running (none ever is yet).
bool zConversationIsConversing();

#endif
