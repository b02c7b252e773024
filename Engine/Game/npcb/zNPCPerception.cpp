#include "zNPCPerception.h"

xEnt* zNPCPerception::GetPriorityTarget()
{
    return nullptr;
}
