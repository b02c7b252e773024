// sndbank: writes a sound bank in the sound kit's container
// (docs/formats.md, "Sound banks") from generated sounds.
//
//   sndbank <out> <sound> ...
//
// Each sound is tone:HZ:MS (16-bit PCM), loop:HZ:MS (a looping tone),
// noise:MS (a noise burst), stereo:HZ:HZ:MS (a tone on each side), or
// tune (the four-note tune as 4-bit ADPCM).

#include "SoundBankWriter.h"
#include "ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
bool Num(const std::string& s, double min, double max, double& out)
{
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && !*end && !s.empty() && out >= min && out <= max;
}

std::vector<std::string> Split(const std::string& s)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;)
    {
        std::size_t c = s.find(':', at);
        parts.push_back(s.substr(at, c == std::string::npos ? std::string::npos : c - at));
        if (c == std::string::npos)
        {
            return parts;
        }
        at = c + 1;
    }
}

bool AddSound(SoundBankWriter& w, const std::string& text)
{
    const std::vector<std::string> p = Split(text);
    double hz = 0, hz2 = 0, ms = 0;
    SoundBankWriter::Sample s;
    if ((p[0] == "tone" || p[0] == "loop") && p.size() == 3 && Num(p[1], 1, 16000, hz) && Num(p[2], 1, 60000, ms))
    {
        s.channels.push_back(MakeTone(hz, u32(ms * 32)));
        s.loops = p[0] == "loop";
    }
    else if (p[0] == "noise" && p.size() == 2 && Num(p[1], 1, 60000, ms))
    {
        s.channels.push_back(MakeNoiseBurst(u32(ms * 32)));
    }
    else if (p[0] == "stereo" && p.size() == 4 && Num(p[1], 1, 16000, hz) && Num(p[2], 1, 16000, hz2) &&
             Num(p[3], 1, 60000, ms))
    {
        s.channels.push_back(MakeTone(hz, u32(ms * 32)));
        s.channels.push_back(MakeTone(hz2, u32(ms * 32)));
    }
    else if (p[0] == "tune" && p.size() == 1)
    {
        s.format = sound_bank::kAdpcm;
        s.channels.push_back(MakeTune());
    }
    else
    {
        return false;
    }
    w.Add(s);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] =
        "usage: sndbank <out> <sound> ...\n"
        "  writes a sound bank of generated sounds to <out>; each sound is\n"
        "  tone:HZ:MS, loop:HZ:MS (looping), noise:MS, stereo:HZ:HZ:MS or tune\n"
        "  (a four-note tune as 4-bit ADPCM).\n";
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
        if (!AddSound(w, argv[i]))
        {
            std::fprintf(stderr, "sndbank: \"%s\" is no sound (tone:HZ:MS, loop:HZ:MS, noise:MS, stereo:HZ:HZ:MS, "
                                 "tune)\n",
                         argv[i]);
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
