#ifndef SOUNDRECIPE_H
#define SOUNDRECIPE_H

// Generated sounds named by text, as the sndbank tool and the level
// cooker take them: tone:HZ:MS (16-bit PCM), loop:HZ:MS (a looping tone),
// noise:MS (a noise burst), stereo:HZ:HZ:MS (a tone on each side),
// adpcm:HZ:MS:RATE and adpcmloop:HZ:MS:RATE (a tone as 4-bit ADPCM at
// RATE samples a second) or tune (the four-note tune as 4-bit ADPCM).

#include "SoundBankWriter.h"

#include <string>

// Adds the sound to the bank; false when the text names no sound.
bool AddSoundRecipe(SoundBankWriter& w, const std::string& text);

#endif
