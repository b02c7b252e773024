#include "zMusic.h"

void zMusicInit()
{
}

void zMusicUpdate(f32)
{
}

void zMusicKill()
{
}
