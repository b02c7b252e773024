/*
 * Turns a short text such as "tone:440:250" into one sample of a sound bank. The text is split at
 * its colons; the first part names the kind of sound, and the rest are checked for count and range
 * before anything is generated. Tones and noise come from the bank writer's generators, while
 * sweeps, wind and songs are made here. The sample reaches the bank only at the very end, so a
 * refused text leaves the bank unchanged.
 */
#include "SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
// The whole text must be a number within the limits, both included; "12x" and an empty text are
// refused. `out` is written even when the answer is false, so use it only after true.
bool Num(const std::string& s, double min, double max, double& out)
{
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && !*end && !s.empty() && out >= min && out <= max;
}

// Empty parts are kept: "a::b" gives "a", "" and "b". There is at least one part even for an empty
// text, so callers may read the first without a check.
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

constexpr double kTwoPi = 6.283185307179586;

// A note name's pitch ("A4" is 440 Hz); 0 for a text that names no note.
double NoteHz(const std::string& n)
{
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (n.size() < 2 || n.size() > 3 || n[0] < 'A' || n[0] > 'G')
    {
        return 0;
    }
    int semitone = kSemitone[n[0] - 'A'];
    size_t at = 1;
    if (n.size() == 3)
    {
        if (n[1] != '#' && n[1] != 'b')
        {
            return 0;
        }
        semitone += n[1] == '#' ? 1 : -1;
        at = 2;
    }
    if (n[at] < '0' || n[at] > '8')
    {
        return 0;
    }
    // Numbers the semitones so that A4 is 12 * 5 + 9 = 69, the note the next line takes as 440 Hz.
    // Octaves change at C, which is why the table counts from there.
    const int midi = 12 * (n[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
    {
        words.push_back(w);
    }
    return words;
}

// One voice of a song: each note (held through the "~" after it) struck at
// its slot and dying away, to e^-decay of its strength at its end; false
// when a word is no note.
bool AddVoice(std::vector<double>& mix, const std::vector<std::string>& notes, u32 slotSamples, u32 rate,
              double amplitude, double overtone, double decay)
{
    // Adds to what `mix` already holds, so voices can be laid over each other. After a false
    // answer the notes before the bad word are already in, and the mix must be thrown away.
    for (size_t i = 0; i < notes.size(); i++)
    {
        // "-" is a rest. A "~" has been counted by the note before it; with no such note it is
        // silent too.
        if (notes[i] == "-" || notes[i] == "~")
        {
            continue;
        }
        const double hz = NoteHz(notes[i]);
        // The overtone lies at twice the pitch and must stay below half the rate, hence the factor
        // 4: at a rate of 8000 a note must be under 2000 Hz.
        if (hz <= 0 || hz * 4 >= rate)
        {
            return false;
        }
        size_t slots = 1;
        while (i + slots < notes.size() && notes[i + slots] == "~")
        {
            slots++;
        }
        const size_t start = i * slotSamples;
        const size_t length = slots * slotSamples;
        const double attack = rate * 0.005, release = rate * 0.01;
        for (size_t k = 0; k < length && start + k < mix.size(); k++)
        {
            const double t = double(k) / rate;
            double env = std::exp(-decay * double(k) / length);
            // Ramps of 5 ms up and 10 ms down keep the wave from jumping at the note's ends, which
            // would be heard as clicks.
            env *= std::min(1.0, k / attack) * std::min(1.0, (length - k) / release);
            const double ph = kTwoPi * hz * t;
            // Dividing by 1 + overtone keeps the peak within `amplitude`.
            mix[start + k] += amplitude * env * (std::sin(ph) + overtone * std::sin(2 * ph)) / (1 + overtone);
        }
    }
    return true;
}

} // namespace

// The pitch changes with each sample, so the phase is summed step by step; working it out from the
// time and the current pitch would give wrong frequencies.
std::vector<s16> MakeSweep(double fromHz, double toHz, u32 samples, u32 rate)
{
    std::vector<s16> out(samples);
    double phase = 0;
    const double attack = rate * 0.003;
    for (u32 i = 0; i < samples; i++)
    {
        const double f = double(i) / samples;
        // Equal times cover equal musical intervals: from 200 to 800 Hz the middle is 400, not
        // 500. Both ends must be above 0.
        const double hz = fromHz * std::pow(toHz / fromHz, f);
        phase += kTwoPi * hz / rate;
        const double env = std::min(1.0, i / attack) * (1.0 - f) * std::exp(-2.0 * f);
        out[i] = s16(std::lround(16000.0 * env * std::sin(phase)));
    }
    return out;
}

std::vector<s16> MakeWind(u32 samples, u32 rate)
{
    // Noise through two one-pole low passes, swelling and easing twice over
    // the loop, so that its end meets its start.
    std::vector<s16> out(samples);
    // A fixed seed, so the same arguments give the same wind each time.
    u32 x = 12345;
    double a = 0, b = 0;
    // The share of the gap each low pass closes per sample, for a cutoff of 300 Hz: about 0.057 at
    // a rate of 32000.
    const double k = 1.0 - std::exp(-kTwoPi * 300.0 / rate);
    for (u32 i = 0; i < samples; i++)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        a += k * (double(s32(x % 65536) - 32768) - a);
        b += k * (a - b);
        // Runs between 0.5 and 1.0 in two full turns, and is back near 1.0 at the end, where the
        // loop starts over.
        const double swell = 0.75 + 0.25 * std::cos(2.0 * kTwoPi * i / samples);
        out[i] = s16(std::lround(std::max(-32767.0, std::min(32767.0, 0.25 * b * swell))));
    }
    return out;
}

// An empty result means failure: no melody, no tempo, or a word that is no playable note. The
// melody alone sets the length; a shorter bass is repeated and a longer one cut.
std::vector<s16> MakeSong(u32 rate, double bpm, const std::string& melody, const std::string& bass)
{
    const std::vector<std::string> tune = Words(melody);
    std::vector<std::string> low = Words(bass);
    if (tune.empty() || bpm <= 0)
    {
        return {};
    }
    // A beat lasts 60 / bpm seconds and an eighth half of that: 8000 samples at 120 bpm and a rate
    // of 32000.
    const u32 eighth = u32(rate * 30.0 / bpm);
    std::vector<double> mix(tune.size() * eighth, 0.0);
    // The bass in quarter notes, as eighths held, repeated over the tune.
    std::vector<std::string> bassEighths;
    // The test for an empty bass also guards the remainder below against dividing by 0. A bass of
    // "C2 -" becomes "C2 ~ - -".
    for (size_t i = 0; !low.empty() && bassEighths.size() < tune.size(); i++)
    {
        const std::string& n = low[i % low.size()];
        bassEighths.push_back(n);
        bassEighths.push_back(n == "-" ? "-" : "~");
    }
    // The bass grows two slots at a time, so a tune with an odd number of words needs the last one
    // cut off.
    bassEighths.resize(std::min(bassEighths.size(), tune.size()));
    if (!AddVoice(mix, tune, eighth, rate, 5000.0, 0.3, 3.0) ||
        !AddVoice(mix, bassEighths, eighth, rate, 3500.0, 0.1, 1.0))
    {
        return {};
    }
    // A soft tick on every beat.
    const std::vector<s16> tick = MakeNoiseBurst(u32(rate * 0.02), 7, 1200.0);
    for (size_t at = 0; at < mix.size(); at += 2 * eighth)
    {
        for (size_t k = 0; k < tick.size() && at + k < mix.size(); k++)
        {
            mix[at + k] += tick[k];
        }
    }
    std::vector<s16> out(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
    {
        out[i] = s16(std::lround(std::max(-32767.0, std::min(32767.0, mix[i]))));
    }
    return out;
}

// Looks only at the kind, colon included, and does not check the rest of the text. The four kinds
// must match those for which AddSoundRecipe sets `loops`.
bool SoundRecipeLoops(const std::string& text)
{
    return text.rfind("loop:", 0) == 0 || text.rfind("adpcmloop:", 0) == 0 || text.rfind("song:", 0) == 0 ||
           text.rfind("wind:", 0) == 0;
}

// Each branch tests the number of parts before it reads them, and a text that fits no branch is
// refused. Looping recipes leave the loop points at 0, which makes the whole sound the loop.
bool AddSoundRecipe(SoundBankWriter& w, const std::string& text)
{
    const std::vector<std::string> p = Split(text);
    double hz = 0, hz2 = 0, ms = 0, rate = 0;
    SoundBankWriter::Sample s;
    if ((p[0] == "tone" || p[0] == "loop") && p.size() == 3 && Num(p[1], 1, 16000, hz) && Num(p[2], 1, 60000, ms))
    {
        // The sample keeps the default rate of 32000, so a millisecond is 32 samples: 250 ms gives
        // 8000.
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
        // Both channels use the same duration, as the bank needs channels of one length.
        s.channels.push_back(MakeTone(hz2, u32(ms * 32)));
    }
    else if ((p[0] == "adpcm" || p[0] == "adpcmloop") && p.size() == 4 && Num(p[1], 1, 16000, hz) &&
             Num(p[2], 1, 60000, ms) && Num(p[3], 4000, 48000, rate) && hz * 2 < rate)
    {
        // A tone as 4-bit ADPCM at its own rate: small enough for streams.
        s.format = sound_bank::kAdpcm;
        s.rate = u32(rate);
        // 500 ms at a rate of 8000 gives 4000 samples.
        s.channels.push_back(MakeTone(hz, u32(ms * rate / 1000.0), u32(rate)));
        s.loops = p[0] == "adpcmloop";
    }
    else if (p[0] == "sweep" && p.size() == 5 && Num(p[1], 20, 16000, hz) && Num(p[2], 20, 16000, hz2) &&
             Num(p[3], 1, 60000, ms) && Num(p[4], 4000, 48000, rate) && std::max(hz, hz2) * 2 < rate)
    {
        s.format = sound_bank::kAdpcm;
        s.rate = u32(rate);
        s.channels.push_back(MakeSweep(hz, hz2, u32(ms * rate / 1000.0), u32(rate)));
    }
    else if (p[0] == "burst" && p.size() == 3 && Num(p[1], 1, 60000, ms) && Num(p[2], 4000, 48000, rate))
    {
        s.format = sound_bank::kAdpcm;
        s.rate = u32(rate);
        s.channels.push_back(MakeNoiseBurst(u32(ms * rate / 1000.0), 1, 16000.0));
    }
    else if (p[0] == "wind" && p.size() == 3 && Num(p[1], 100, 60000, ms) && Num(p[2], 4000, 48000, rate))
    {
        s.format = sound_bank::kAdpcm;
        s.rate = u32(rate);
        s.loops = true;
        s.channels.push_back(MakeWind(u32(ms * rate / 1000.0), u32(rate)));
    }
    else if (p[0] == "song" && (p.size() == 4 || p.size() == 5) && Num(p[1], 4000, 48000, rate) &&
             Num(p[2], 20, 400, hz))
    {
        // `hz` holds the tempo in beats per minute in this branch.
        std::vector<s16> song = MakeSong(u32(rate), hz, p[3], p.size() == 5 ? p[4] : "");
        // Refuses a song that could not be made or that runs longer than 120 seconds.
        if (song.empty() || song.size() > u32(rate) * 120)
        {
            return false;
        }
        s.format = sound_bank::kAdpcm;
        s.rate = u32(rate);
        s.loops = true;
        s.channels.push_back(std::move(song));
    }
    else if (p[0] == "tune" && p.size() == 1)
    {
        s.format = sound_bank::kAdpcm;
        // MakeTune's default rate equals the sample's default, so `rate` needs no setting;
        // changing one alone would shift the pitch.
        s.channels.push_back(MakeTune());
    }
    else
    {
        return false;
    }
    w.Add(s);
    return true;
}
