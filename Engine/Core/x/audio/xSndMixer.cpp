#include "xSndMixer.h"

#include "xDebug.h"

f32 xSndMixerGetOutputVolume(s16 category)
{
    xASSERTMSG(category >= 0 && category <= 6,
               "eSoundCategory >= xSndCat_FIRST_CATEGORY && eSoundCategory <= xSndCat_LAST_CATEGORY");
    return 1.0f;
}
