#include "zDestructible.h"

zDestructible* zDestructibleGetFromEntity(const xEnt*)
{
    return nullptr;
}
