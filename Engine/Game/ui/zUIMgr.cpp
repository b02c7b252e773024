#include "zUIMgr.h"

namespace
{
bool s_hdr = true;
} // namespace

void zUIMgrEnableHDR(bool enable)
{
    s_hdr = enable;
}

bool zUIMgrHDREnabled()
{
    return s_hdr;
}

namespace
{
bool sLetterBox = false;
f32 sTimer = 0.0f;
s32 sPausePort = -1;
s32 sPausePlayers = 0;
} // namespace

void zUIMgrSetScreenLetterBox(bool on)
{
    sLetterBox = on;
}

bool zUIMgrGetScreenLetterBox()
{
    return sLetterBox;
}

f32 zUIGetTimer()
{
    return sTimer;
}

void zUISetTimer(f32 seconds)
{
    sTimer = seconds;
}

void zUISetPadPortInitiatedPause(s32 port)
{
    sPausePort = port;
}

void zUISetActivePlayersAtInitiatedPause(s32 count)
{
    sPausePlayers = count;
}

s32 zUIGetActivePlayersAtInitiatedPause()
{
    return sPausePlayers;
}

void zUIMgrInit(zScene*)
{
}

void zUIMgrExit(zScene*)
{
}

void zUIMgrUpdate(f32)
{
}

void zUIMgrRender()
{
}
