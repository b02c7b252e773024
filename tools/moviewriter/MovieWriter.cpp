#include "MovieWriter.h"

#include "MovieFormat.h"

#include <cmath>
#include <cstring>

using namespace movie_format;

namespace
{
void Put8(std::vector<u8>& out, u8 v)
{
    out.push_back(v);
}

void Put16(std::vector<u8>& out, u16 v)
{
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

void Put32(std::vector<u8>& out, u32 v)
{
    out.push_back(u8(v >> 24));
    out.push_back(u8(v >> 16));
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

void Patch32(std::vector<u8>& out, std::size_t at, u32 v)
{
    out[at] = u8(v >> 24);
    out[at + 1] = u8(v >> 16);
    out[at + 2] = u8(v >> 8);
    out[at + 3] = u8(v);
}

// One opcode with its count (1 .. 63 + 65535 + 1).
void PutOp(std::vector<u8>& out, u8 op, u32 count)
{
    u32 c = count - 1;
    if (c < kShortCountMax)
    {
        Put8(out, u8(op | c));
    }
    else
    {
        Put8(out, u8(op | kShortCountMax));
        Put16(out, u16(c - kShortCountMax));
    }
}

constexpr u32 kMaxOpCount = kShortCountMax + 0xFFFF + 1;

bool SamePixel(const u8* a, const u8* b)
{
    return std::memcmp(a, b, 4) == 0;
}
} // namespace

MovieWriter::MovieWriter(u32 width, u32 height, u32 frameRate, u32 frameRateDiv, u32 keyInterval)
    : mWidth(width), mHeight(height), mRate(frameRate), mRateDiv(frameRateDiv),
      mKeyInterval(keyInterval ? keyInterval : 1)
{
}

void MovieWriter::AddTrack(u32 id)
{
    if (mTracks.size() < kMaxTracks && mFrames.empty())
    {
        mTracks.push_back(id);
    }
}

void MovieWriter::SetAudioRate(u32 rate)
{
    mAudioRate = rate;
}

void MovieWriter::EncodePicture(const u8* rgba, const u8* previous, std::vector<u8>& out) const
{
    const u32 total = mWidth * mHeight;
    u32 i = 0;
    while (i < total)
    {
        // Pixels unchanged from the previous picture.
        if (previous)
        {
            u32 n = 0;
            while (i + n < total && n < kMaxOpCount && SamePixel(rgba + (i + n) * 4, previous + (i + n) * 4))
            {
                n++;
            }
            if (n)
            {
                PutOp(out, kOpSkip, n);
                i += n;
                continue;
            }
        }
        // A run of one colour.
        u32 run = 1;
        while (i + run < total && run < kMaxOpCount && SamePixel(rgba + (i + run) * 4, rgba + i * 4))
        {
            run++;
        }
        if (run >= 2)
        {
            PutOp(out, kOpRun, run);
            out.insert(out.end(), rgba + i * 4, rgba + i * 4 + 4);
            i += run;
            continue;
        }
        // Literal pixels up to the next run or unchanged pixel.
        u32 n = 1;
        while (i + n < total && n < kMaxOpCount)
        {
            const u8* p = rgba + (i + n) * 4;
            if (i + n + 1 < total && SamePixel(p, p + 4))
            {
                break;
            }
            if (previous && SamePixel(p, previous + (i + n) * 4))
            {
                break;
            }
            n++;
        }
        PutOp(out, kOpLiteral, n);
        out.insert(out.end(), rgba + i * 4, rgba + (i + n) * 4);
        i += n;
    }
}

void MovieWriter::AddFrame(const u8* rgba, const std::vector<std::vector<s16>>& samples)
{
    const bool key = mFrames.size() % mKeyInterval == 0 || mPrevious.empty();
    std::vector<u8> picture;
    EncodePicture(rgba, key ? nullptr : mPrevious.data(), picture);
    std::vector<u8> frame;
    Put8(frame, key ? kFrameKey : kFrameDelta);
    Put8(frame, 0);
    Put16(frame, 0);
    Put32(frame, u32(picture.size()));
    frame.insert(frame.end(), picture.begin(), picture.end());
    for (std::size_t t = 0; t < mTracks.size(); t++)
    {
        const std::vector<s16>* s = t < samples.size() ? &samples[t] : nullptr;
        Put32(frame, s ? u32(s->size()) : 0);
        if (s)
        {
            for (s16 v : *s)
            {
                Put16(frame, u16(v));
            }
        }
    }
    mFrames.push_back(std::move(frame));
    mPrevious.assign(rgba, rgba + std::size_t(mWidth) * mHeight * 4);
}

std::vector<u8> MovieWriter::Finish() const
{
    std::vector<u8> out;
    Put32(out, kMagic);
    Put32(out, kVersion);
    Put32(out, mWidth);
    Put32(out, mHeight);
    Put32(out, u32(mFrames.size()));
    Put32(out, mRate);
    Put32(out, mRateDiv);
    Put32(out, mTracks.empty() ? 0 : (mAudioRate ? mAudioRate : 32000));
    Put32(out, u32(mTracks.size()));
    const std::size_t tableAt = out.size();
    Put32(out, 0); // frame table offset
    const std::size_t sizeAt = out.size();
    Put32(out, 0); // file size
    Put32(out, 0); // reserved
    for (u32 id : mTracks)
    {
        Put32(out, id);
    }
    Patch32(out, tableAt, u32(out.size()));
    const std::size_t table = out.size();
    out.resize(out.size() + mFrames.size() * kFrameTableEntryBytes);
    for (std::size_t i = 0; i < mFrames.size(); i++)
    {
        while (out.size() % 4)
        {
            out.push_back(0);
        }
        Patch32(out, table + i * 8, u32(out.size()));
        Patch32(out, table + i * 8 + 4, u32(mFrames[i].size()));
        out.insert(out.end(), mFrames[i].begin(), mFrames[i].end());
    }
    Patch32(out, sizeAt, u32(out.size()));
    return out;
}

void ColourBarsColour(u32 index, u8 rgba[4])
{
    static const u8 kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                   {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    const u8* c = kBars[index & 7];
    rgba[0] = c[0];
    rgba[1] = c[1];
    rgba[2] = c[2];
    rgba[3] = 255;
}

void ColourBarsPixel(u32 width, u32 height, u32 frame, u32 x, u32 y, u8 rgba[4])
{
    const u32 barW = width >= 8 ? width / 8 : 1;
    const u32 bandTop = height - height / 8;
    if (y >= bandTop)
    {
        u32 square = x / barW < 8 ? x / barW : 7;
        bool one = (frame >> (7 - square)) & 1;
        u8 v = one ? 255 : 64;
        rgba[0] = rgba[1] = rgba[2] = v;
        rgba[3] = 255;
        return;
    }
    u32 col = x / barW < 8 ? x / barW : 7;
    u32 shift = ((frame ? frame - 1 : 0) / 2) % 8;
    ColourBarsColour((col + 8 - shift) % 8, rgba);
}

std::vector<u8> MakeColourBarsMovie(u32 width, u32 height, u32 frames, const std::vector<u32>& trackIds, double toneHz)
{
    const u32 rate = 30;
    const u32 audioRate = 32000;
    MovieWriter w(width, height, rate, 1);
    for (u32 id : trackIds)
    {
        w.AddTrack(id);
    }
    w.SetAudioRate(audioRate);
    std::vector<u8> picture(std::size_t(width) * height * 4);
    const u32 perFrame = audioRate / rate;
    for (u32 f = 1; f <= frames; f++)
    {
        for (u32 y = 0; y < height; y++)
        {
            for (u32 x = 0; x < width; x++)
            {
                ColourBarsPixel(width, height, f, x, y, &picture[(std::size_t(y) * width + x) * 4]);
            }
        }
        std::vector<std::vector<s16>> samples(trackIds.size());
        for (std::size_t t = 0; t < trackIds.size(); t++)
        {
            const double pitch = toneHz * double(t + 1);
            for (u32 i = 0; i < perFrame; i++)
            {
                double at = double((f - 1) * perFrame + i) / audioRate;
                samples[t].push_back(s16(std::lround(8000.0 * std::sin(6.283185307179586 * pitch * at))));
            }
        }
        w.AddFrame(picture.data(), samples);
    }
    return w.Finish();
}
