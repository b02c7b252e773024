/*
 * Finds the jaw stream of a voice sound in the loaded assets and turns its sample bytes into an
 * openness and a movement index. Find walks the assets and leaves the byte checks to FindIn. Eval
 * and GetIndex then read the stream in place without knowing the asset's size, so they depend on
 * those checks having passed.
 */
#include "xJaw.h"

#include "iConsole.h"
#include "xDebug.h"
#include "xstransvc.h"

#include <cmath>

namespace
{
u32 BE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

const u8* Samples(const xJawData* d)
{
    return d->header + XJAW_HEADER_SIZE;
}

f32 Open(u8 sample)
{
    return f32(sample & 0x3F) / 63.0f;
}
u32 Index(u8 sample)
{
    return u32(sample >> 6);
}
} // namespace

const xJawData* xJawData::FindIn(const void* asset, u32 size, u32 soundID)
{
    const u8* base = static_cast<const u8*>(asset);
    if (base == nullptr || size < 4)
    {
        return nullptr;
    }
    const u64 n = BE32(base);
    // The sums are 64-bit so that a huge count or offset cannot wrap and pass the size tests. With
    // n = 2 the table ends at byte 28, which is where a stream with offset 0 starts.
    const u64 tableEnd = 4 + XJAW_ENTRY_SIZE * n;
    if (tableEnd > size)
    {
        return nullptr;
    }
    for (u64 i = 0; i < n; i++)
    {
        const u8* e = base + 4 + XJAW_ENTRY_SIZE * i;
        if (BE32(e) != soundID)
        {
            continue;
        }
        const u64 start = tableEnd + BE32(e + 4);
        const u64 length = BE32(e + 8);
        // The stream, its header and every sample must lie inside the
        // asset; a damaged entry gives no stream.
        if (length < XJAW_HEADER_SIZE || start + length > size)
        {
            return nullptr;
        }
        const u64 samples = BE32(base + start);
        if (XJAW_HEADER_SIZE + samples > length)
        {
            return nullptr;
        }
        return reinterpret_cast<const xJawData*>(base + start);
    }
    return nullptr;
}

const xJawData* xJawData::Find(u32 soundID)
{
    const s32 count = xSTAssetCountByType(XJAW_TYPE);
    for (s32 i = 0; i < count; i++)
    {
        u32 size = 0;
        void* asset = xSTFindAssetByType(XJAW_TYPE, i, &size);
        // A damaged entry also gives null here, so the search goes on to the next asset.
        if (const xJawData* d = FindIn(asset, size, soundID))
        {
            return d;
        }
    }
    const char* name = xSTAssetNameOrID(soundID);
    OSReport("Missing JAW data for %08X (%s)!\n", soundID, name ? name : "");
    return nullptr;
}

u32 xJawData::NumSamples() const
{
    return BE32(header);
}

u32 xJawData::Eval(f32 time, f32& openness) const
{
    const xJawHeader hdr{NumSamples(), BE32(header + 4)};
    const u32 numSamples = hdr.numSamples;
    xASSERTMSG(hdr.numSamples <= 65535, "%s", "The jaw header doesn't seem to be swapped... This will break");
    const f32 f = f32(XJAW_RATE) * time;
    const f32 k = std::floor(f);
    const f32 fraction = f - k;
    // Before the start, at the last sample and beyond: closed.
    if (!(k >= 0.0f) || numSamples == 0 || k >= f32(numSamples - 1))
    {
        openness = 0.0f;
        return 0;
    }
    const u32 i = u32(k);
    const u8 a = Samples(this)[i];
    const u8 b = Samples(this)[i + 1];
    // At 0.025 s, f is 1.5; bytes 0x3F and 0x7F at samples 1 and 2 differ in index, so the result
    // is 1.0 * 0.5 + 0 * 0.5 = 0.5.
    const f32 next = Index(a) == Index(b) ? Open(b) : 0.0f;
    openness = Open(a) * (1.0f - fraction) + next * fraction;
    return Index(a);
}

// Does no blending, and unlike Eval it can return the last sample's own openness.
u32 xJawData::GetIndex(u32 position, f32& openness) const
{
    if (position >= NumSamples())
    {
        openness = 0.0f;
        return 0;
    }
    const u8 s = Samples(this)[position];
    openness = Open(s);
    return Index(s);
}
