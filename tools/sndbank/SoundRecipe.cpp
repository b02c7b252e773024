#include "SoundRecipe.h"

#include <cstdlib>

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

} // namespace

bool AddSoundRecipe(SoundBankWriter& w, const std::string& text)
{
    const std::vector<std::string> p = Split(text);
    double hz = 0, hz2 = 0, ms = 0, rate = 0;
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
    else if ((p[0] == "adpcm" || p[0] == "adpcmloop") && p.size() == 4 && Num(p[1], 1, 16000, hz) &&
             Num(p[2], 1, 60000, ms) && Num(p[3], 4000, 48000, rate) && hz * 2 < rate)
    {
        // A tone as 4-bit ADPCM at its own rate: small enough for streams.
        s.format = sound_bank::kAdpcm;
        s.rate = u32(rate);
        s.channels.push_back(MakeTone(hz, u32(ms * rate / 1000.0), u32(rate)));
        s.loops = p[0] == "adpcmloop";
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
