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

void zMusicPause()
{
}

void zMusicUnpause()
{
}

void zMusicNewSongEvent(const f32*, u32)
{
}

void zMusicTempSongEvent(const f32*, u32)
{
}

void zMusicTempSongStopEvent()
{
}
