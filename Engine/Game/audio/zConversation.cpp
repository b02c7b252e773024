#include "zConversation.h"

void zConversationInit()
{
}
