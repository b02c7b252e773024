#ifndef SOUNDINFOWRITER_H
#define SOUNDINFOWRITER_H

// Writer of "SNDI" sound-info tables (docs/formats.md, "Sound-info
// tables"): the 32-byte header, the banks one after another, then the
// table block (bank offsets, the sounds sorted by id, cutscene headers),
// all big-endian. The level cooker and the tests use it.

#include "DspAdpcm.h"
#include "xTypes.h"

#include <vector>

struct SoundInfoEntry
{
    u32 id = 0; // the sound id: the name hash
    bool loops = false;
    bool streamed = false;
    u8 sample = 0; // sample in the first bank
    u8 bank = 0;   // bank of a streamed sound
};

// The ADPCM header of a cutscene sound (its data comes in the cutscene's
// chunks): 96 bytes of the console's standard header, then the sound id.
struct CutsceneAudioHeader
{
    u32 id = 0;
    u32 numSamples = 0;
    u32 rate = 32000;
    AdpcmInfo info;
};

// `banks[0]` is the memory-resident bank when any entry is not streamed.
std::vector<u8> WriteSoundInfoTable(u32 tableId, const std::vector<std::vector<u8>>& banks,
                                    std::vector<SoundInfoEntry> entries,
                                    const std::vector<CutsceneAudioHeader>& cutscene = {});

#endif
