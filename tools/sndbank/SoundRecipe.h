#ifndef SOUNDRECIPE_H
#define SOUNDRECIPE_H

// Generated sounds named by text, as the sndbank tool and the level
// cooker take them: tone:HZ:MS (16-bit PCM), loop:HZ:MS (a looping tone),
// noise:MS (a noise burst), stereo:HZ:HZ:MS (a tone on each side),
// adpcm:HZ:MS:RATE and adpcmloop:HZ:MS:RATE (a tone as 4-bit ADPCM at
// RATE samples a second), tune (the four-note tune as 4-bit ADPCM),
// sweep:HZ:HZ:MS:RATE (a tone gliding from one pitch to the other that dies
// away), burst:MS:RATE (a noise burst), wind:MS:RATE (a soft looping rush
// of air) or song:RATE:BPM:MELODY[:BASS] (a
// looping tune), the last three as 4-bit ADPCM.
//
// A song's melody is eighth notes and its bass quarter notes, each a note
// name with its octave (C4, F#3, Bb2), "-" for a rest or "~" to hold the
// note before, separated by spaces; each note is struck and dies away, and
// a soft tick marks every beat. The bass repeats when it is shorter than
// the melody.

#include "SoundBankWriter.h"

#include <string>

// Adds the sound to the bank; false when the text names no sound.
bool AddSoundRecipe(SoundBankWriter& w, const std::string& text);

// Whether the text names a looping sound.
bool SoundRecipeLoops(const std::string& text);

// The samples of a sweep, of wind and of a song at `rate`; a song that names no
// notes, or a note that is none, gives no samples.
std::vector<s16> MakeSweep(double fromHz, double toHz, u32 samples, u32 rate);
std::vector<s16> MakeWind(u32 samples, u32 rate);
std::vector<s16> MakeSong(u32 rate, double bpm, const std::string& melody, const std::string& bass);

#endif
