/*
 * Builds jaw movement assets in memory and checks how a sound's stream is found in them and how
 * openings are read from it. JawAsset lays out a count, a table with one 12-byte entry per stream
 * and then the streams, its numbers written by Put32, while Sample packs a single sample byte. The
 * tests search with FindIn first and then ask the result through GetIndex or Eval.
 */
#include "xJaw.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void Put32(std::vector<u8>& b, u32 v)
{
    // The highest byte goes out first, whatever the byte order of the machine.
    for (int s = 24; s >= 0; s -= 8)
    {
        b.push_back(u8(v >> s));
    }
}

struct Stream
{
    u32 sound;
    std::vector<u8> samples;
};

// A "JAW " asset in its on-disc form.
std::vector<u8> JawAsset(const std::vector<Stream>& streams)
{
    std::vector<u8> table;
    std::vector<u8> data;
    for (const Stream& s : streams)
    {
        Put32(table, s.sound);
        // The start counts from the end of the table, so it is taken before this stream is
        // appended. The length includes the 8-byte stream header: two samples give 10, and the
        // next stream starts at 10.
        Put32(table, u32(data.size()));
        Put32(table, u32(8 + s.samples.size()));
        Put32(data, u32(s.samples.size()));
        Put32(data, exJawFlags_None);
        data.insert(data.end(), s.samples.begin(), s.samples.end());
    }
    std::vector<u8> out;
    Put32(out, u32(streams.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

u8 Sample(u32 index, u32 open)
{
    // The index takes the top two bits and the opening the low six, so open must stay below 64.
    // Sample(1, 21) is 64 + 21 = 85.
    return u8((index << 6) | open);
}
} // namespace

TEST(xJawData, FindsTheFirstEntryOfASound)
{
    // Sound 0x22 is there twice, with three samples and with one. A count of 3 shows that the
    // first entry wins.
    const auto asset = JawAsset({{0x11, {1, 2}}, {0x22, {3, 4, 5}}, {0x22, {6}}});
    const xJawData* d = xJawData::FindIn(asset.data(), u32(asset.size()), 0x22);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NumSamples(), 3u);
    f32 open = 0.0f;
    d->GetIndex(0, open);
    EXPECT_FLOAT_EQ(open, 3.0f / 63.0f);
    EXPECT_EQ(xJawData::FindIn(asset.data(), u32(asset.size()), 0x33), nullptr);
}

TEST(xJawData, EvalReadsTheSamplesAroundTheTime)
{
    std::vector<u8> samples(100, 0);
    samples[30] = Sample(1, 63);
    samples[31] = Sample(1, 21);
    // The last sample is fully open, yet Eval gives 0 at its time, as no sample follows to blend
    // with.
    samples[99] = Sample(2, 63);
    const auto asset = JawAsset({{7, samples}});
    const xJawData* d = xJawData::FindIn(asset.data(), u32(asset.size()), 7);
    ASSERT_NE(d, nullptr);

    struct Case
    {
        f32 time;
        f32 open;
        u32 index;
    };
    // There are 60 samples in a second, so 0.5 s is sample 30.
    const Case cases[] = {
        {0.5f, 1.0f, 1},                                          // exactly sample 30
        {30.5f / 60.0f, 0.5f * 1.0f + 0.5f * (21.0f / 63.0f), 1}, // halfway to sample 31
        {99.0f / 60.0f, 0.0f, 0},                                 // the last sample
        {5.0f, 0.0f, 0},                                          // beyond the end
        {-1.0f, 0.0f, 0},                                         // before the start
    };
    for (const Case& c : cases)
    {
        f32 open = -1.0f;
        EXPECT_EQ(d->Eval(c.time, open), c.index) << c.time;
        EXPECT_NEAR(open, c.open, 1e-4f) << c.time;
    }
}

TEST(xJawData, ANewMovementDoesNotBlendIntoTheNext)
{
    std::vector<u8> samples(20, 0);
    samples[10] = Sample(1, 40);
    samples[11] = Sample(2, 63);
    const auto asset = JawAsset({{7, samples}});
    const xJawData* d = xJawData::FindIn(asset.data(), u32(asset.size()), 7);
    ASSERT_NE(d, nullptr);
    f32 open = 0.0f;
    EXPECT_EQ(d->Eval(10.5f / 60.0f, open), 1u);
    // Sample 11 has another index and counts as closed in the blend, leaving half of 40 / 63.
    EXPECT_NEAR(open, 0.5f * 40.0f / 63.0f, 1e-4f);
    EXPECT_EQ(d->GetIndex(11, open), 2u);
    EXPECT_FLOAT_EQ(open, 1.0f);
    EXPECT_EQ(d->GetIndex(20, open), 0u);
    EXPECT_EQ(open, 0.0f);
}

TEST(xJawData, DamagedEntriesGiveNoStream)
{
    const auto good = JawAsset({{7, {1, 2, 3, 4}}});
    // Behind the count and the one table entry lies the stream's own sample count.
    const u32 tableEnd = 4 + 12;
    struct Case
    {
        const char* what;
        u32 offset; // byte to overwrite (big-endian u32)
        u32 value;
        u32 size; // asset size handed over
    };
    // The entry's start is at byte 8 and its length, rightly 12, at byte 12. The last two rows
    // write the count it already has and only shorten the size.
    const Case cases[] = {
        {"count past the asset", 0, 1000, u32(good.size())},
        {"stream start past the end", 8, 100, u32(good.size())},
        {"stream length past the end", 12, 13, u32(good.size())},
        {"length shorter than the header", 12, 4, u32(good.size())},
        {"more samples than the stream holds", tableEnd, 5, u32(good.size())},
        {"asset cut short", 0, 1, u32(good.size() - 1)},
        {"asset without its count", 0, 1, 3},
    };
    for (const Case& c : cases)
    {
        auto bad = good;
        for (int i = 0; i < 4; i++)
        {
            bad[c.offset + i] = u8(c.value >> (24 - 8 * i));
        }
        EXPECT_EQ(xJawData::FindIn(bad.data(), c.size, 7), nullptr) << c.what;
    }
    EXPECT_NE(xJawData::FindIn(good.data(), u32(good.size()), 7), nullptr);
}
