#include "zMiniME.h"

void zMiniME::Init(xIniFile*)
{
    // The pour-stream manager it starts arrives with the mini-games.
}
