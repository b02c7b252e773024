#ifndef AUDIOOUT_H
#define AUDIOOUT_H

// Where the mixed sound goes: with the setting audio.wav, a 32 kHz 16-bit
// stereo WAV file in the host folder (docs/formats.md, "Sound written");
// the window back end adds its audio device. A file that cannot be
// written is reported and the run goes on without it.

#include "HostSettings.h"

#include <string>

// Opens the WAV file of the settings (none when audio.wav is empty).
void AudioOutStart(const HostSettings& settings);
// Completes the WAV file's header (the run is ending or re-executing).
void AudioOutFlush();

namespace audioout_internal
{
// The file being written now; empty when none.
std::string WavPath();
// Closes the file and forgets it.
void Reset();
} // namespace audioout_internal

#endif
