// The generated sounds the level cooker makes from their texts: sweeps,
// wind and songs, and the texts it refuses.

#include "SoundBankWriter.h"
#include "SoundRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Sign changes over [from, to), as a pitch in Hz at `rate`.
double Pitch(const std::vector<s16>& s, size_t from, size_t to, u32 rate)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to; i++)
    {
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    }
    return crossings / 2.0 / (double(to - from) / rate);
}

double Rms(const std::vector<s16>& s, size_t from, size_t to)
{
    double e = 0;
    for (size_t i = from; i < to; i++)
    {
        e += double(s[i]) * s[i];
    }
    return std::sqrt(e / double(to - from));
}

int Peak(const std::vector<s16>& s)
{
    int peak = 0;
    for (s16 v : s)
    {
        peak = std::max(peak, std::abs(int(v)));
    }
    return peak;
}
} // namespace

TEST(SoundRecipe, ASweepGlidesBetweenItsPitchesAndDiesAway)
{
    const u32 rate = 16000;
    const std::vector<s16> up = MakeSweep(300, 900, rate / 5, rate);
    const size_t n = up.size();
    ASSERT_EQ(n, rate / 5);
    EXPECT_LT(Pitch(up, 0, n / 4, rate), 450);
    EXPECT_GT(Pitch(up, n * 3 / 4, n, rate), 700);
    EXPECT_GT(Rms(up, 0, n / 4), 4 * Rms(up, n * 3 / 4, n));
    EXPECT_LT(Peak(up), 32767);
    const std::vector<s16> down = MakeSweep(900, 300, rate / 5, rate);
    EXPECT_GT(Pitch(down, 0, n / 4, rate), Pitch(down, n * 3 / 4, n, rate));
}

TEST(SoundRecipe, WindIsQuietNoiseWhoseLoopMeetsItsStart)
{
    const u32 rate = 8000;
    const std::vector<s16> w = MakeWind(rate * 2, rate);
    const double level = Rms(w, 0, w.size());
    EXPECT_GT(level, 100);
    EXPECT_LT(level, 3000) << "below the action sounds";
    // It swells and eases twice over the loop, loudest at both ends, so
    // the loop does not jump.
    EXPECT_GT(Rms(w, 0, rate / 5), 1.3 * Rms(w, rate / 2 - rate / 10, rate / 2 + rate / 10));
    EXPECT_LT(std::abs(int(w.back()) - int(w.front())), 2000);
}

TEST(SoundRecipe, ASongPlaysItsNotesInRhythmOverItsBass)
{
    const u32 rate = 8000;
    // 120 beats a minute: an eighth is a quarter second (2000 samples).
    const std::vector<s16> s = MakeSong(rate, 120, "A4 E5 ~ - A4", "A3");
    ASSERT_EQ(s.size(), 5u * 2000);
    EXPECT_LT(Peak(s), 32767);
    auto strength = [&](size_t slot, double hz) {
        // The Goertzel amplitude of `hz` over the first half of the slot.
        const double w = 2 * 3.14159265358979 * hz / rate, c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = slot * 2000; i < slot * 2000 + 1000; i++)
        {
            const double s0 = s[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / 1000;
    };
    // Each slot sounds its note, a held note goes on, a rest is silent
    // but for the bass, which sounds under every note.
    EXPECT_GT(strength(0, 440), 4 * strength(0, 659));
    EXPECT_GT(strength(1, 659), 4 * strength(1, 440));
    EXPECT_GT(strength(2, 659), 100);
    EXPECT_LT(strength(3, 659), strength(2, 659) / 4);
    EXPECT_LT(strength(3, 440), strength(0, 440) / 4);
    for (size_t slot = 0; slot < 5; slot++)
    {
        EXPECT_GT(strength(slot, 220), 300) << "the bass under slot " << slot;
    }
    // Notes are struck: each slot starts louder than it ends.
    EXPECT_GT(Rms(s, 2000, 2400), 2 * Rms(s, 3600, 4000));
}

TEST(SoundRecipe, TextsThatNameNoSoundAreRefused)
{
    struct Case
    {
        const char* text;
        bool sound;
        bool loops;
    };
    const Case cases[] = {
        {"sweep:300:900:200:16000", true, false}, {"burst:120:16000", true, false},
        {"wind:4000:8000", true, true},           {"song:8000:120:C5 E5 G5 ~ -:C3", true, true},
        {"song:8000:120:C5 - ~", true, true},     {"sweep:300:9000:200:16000", false, false}, // above the rate's half
        {"sweep:300:900:200", false, false},      {"burst:120:100", false, false},
        {"wind:10:8000", false, false},           {"song:8000:120:", false, true},
        {"song:8000:120:C5 H5", false, true},     {"song:8000:120:C9", false, true},
        {"song:8000:120:C5:X3", false, true},     {"song:8000:0:C5", false, true},
        {"song:8000:120:C7", false, true}, // its overtone beyond the rate
    };
    for (const Case& c : cases)
    {
        SoundBankWriter w;
        EXPECT_EQ(c.sound, AddSoundRecipe(w, c.text)) << c.text;
        if (c.sound)
        {
            EXPECT_EQ(c.loops, SoundRecipeLoops(c.text)) << c.text;
        }
    }
}
