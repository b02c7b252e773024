#include "zConversation.h"

void zConversationInit()
{
}

bool zConversationIsConversing()
{
    return false;
}
