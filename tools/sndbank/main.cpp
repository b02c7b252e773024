// sndbank: writes a sound bank in the sound kit's container
// (docs/formats.md, "Sound banks") from generated sounds.
//
//   sndbank <out> <sound> ...
//
// Each sound is tone:HZ:MS (16-bit PCM), loop:HZ:MS (a looping tone),
// noise:MS (a noise burst), stereo:HZ:HZ:MS (a tone on each side), tune
// (the four-note tune as 4-bit ADPCM), or one of the other generated
// sounds of SoundRecipe.h (sweep, burst, wind, song).

#include "SoundBankWriter.h"
#include "SoundRecipe.h"
#include "ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    static const char kUsage[] = "usage: sndbank <out> <sound> ...\n"
                                 "  writes a sound bank of generated sounds to <out>; each sound is\n"
                                 "  tone:HZ:MS, loop:HZ:MS (looping), noise:MS, stereo:HZ:HZ:MS, tune\n"
                                 "  (a four-note tune as 4-bit ADPCM), adpcm:HZ:MS:RATE,\n"
                                 "  adpcmloop:HZ:MS:RATE, sweep:HZ:HZ:MS:RATE, burst:MS:RATE,\n"
                                 "  wind:MS:RATE or song:RATE:BPM:MELODY[:BASS].\n";
    const int checked = toolargs::Check(argc, argv, "sndbank", kUsage, {});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc < 3)
    {
        return toolargs::Refuse(kUsage);
    }
    SoundBankWriter w;
    for (int i = 2; i < argc; i++)
    {
        if (!AddSoundRecipe(w, argv[i]))
        {
            std::fprintf(stderr, "sndbank: \"%s\" is no sound (see sndbank --help)\n", argv[i]);
            return 2;
        }
    }
    const std::vector<u8> bytes = w.Finish();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "sndbank: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("sndbank: %s: %zu bytes\n", argv[1], bytes.size());
    return 0;
}
