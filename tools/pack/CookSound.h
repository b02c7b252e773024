#ifndef COOKSOUND_H
#define COOKSOUND_H

// Sound assets of the level cooker.
//
// Sound groups ("SGRP"): the group record, then one 16-byte entry per
// sound (its name hash, volume and pitch range in semitones):
//
//   {"type": "SGRP", "name": "WIX_hit_general", "category": 1, "priority": 128,
//    "maxPlays": 0, "playRule": 0, "innerRadius": 25, "outerRadius": 100,
//    "sounds": [{"sound": "hit_general", "volume": 1.0, "minPitch": 0, "maxPitch": 0}]}
//
// Sound-info tables ("SNDI"): one bank of generated sounds (tone:HZ:MS,
// loop:HZ:MS, noise:MS, stereo:HZ:HZ:MS, adpcm:HZ:MS:RATE,
// adpcmloop:HZ:MS:RATE, tune, sweep:HZ:HZ:MS:RATE, burst:MS:RATE,
// wind:MS:RATE or song:RATE:BPM:MELODY[:BASS], as SoundRecipe.h says) and
// the table that finds them by the hash
// of their names. A sound with "streamed" gets a bank of its own and is
// played as a stream from the package file; a "cutscene:RATE:MS" sound is
// only an ADPCM header, for a cutscene whose chunks carry its data:
//
//   {"type": "SNDI", "name": "DE01 SOUNDS",
//    "sounds": [{"name": "hit_general", "sound": "noise:250"},
//               {"name": "music_a", "sound": "adpcmloop:220:1000:8000", "streamed": true},
//               {"name": "DE01 CUTSCENE LEFT", "sound": "cutscene:14336:2000"}]}

#include "SoundInfoWriter.h"
#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
std::vector<u8> CookSoundGroup(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                               std::string& error);
std::vector<u8> CookSoundInfo(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                              std::string& error);
// The header of a "cutscene:RATE:MS" sound (default coefficients); false
// for any other text.
bool CutsceneTrackHeader(const std::string& recipe, CutsceneAudioHeader& out);
} // namespace pkgtool

#endif
