#include "xSndMixer.h"

#include "xDebug.h"

f32 xSndMixerGetOutputVolume(s16 category)
{
    xASSERTMSG(category >= 0 && category <= 6,
               "eSoundCategory >= xSndCat_FIRST_CATEGORY && eSoundCategory <= xSndCat_LAST_CATEGORY");
    return 1.0f;
}

namespace
{
f32 sFaderVolume[xSndMixerFader_COUNT] = {1.0f, 1.0f};

bool FaderValid(xSndMixerFaderName fader)
{
    return fader >= 0 && fader < xSndMixerFader_COUNT;
}
} // namespace

void xSndMixerSetVolume(xSndMixerFaderName fader, f32 volume)
{
    xASSERT(FaderValid(fader));
    if (!FaderValid(fader))
    {
        return;
    }
    sFaderVolume[fader] = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

f32 xSndMixerGetVolume(xSndMixerFaderName fader)
{
    xASSERT(FaderValid(fader));
    return FaderValid(fader) ? sFaderVolume[fader] : 0.0f;
}
