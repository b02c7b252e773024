// Movie file parsing and frame decoding; every read is bounds-checked.

#include "MovieFormat.h"

#include "BeReader.h"

#include <cstring>

namespace movie_format
{
namespace
{
// Turns the bytes of a movie into checked values and pixels in stages. ParseHeader yields the
// limits that ParseFrameEntry and SplitFrame check against, and the parts SplitFrame finds are
// what DecodePicture draws. Nothing is kept between calls, so the caller carries the header along
// and, for delta frames, the previous pixels. Refusals go through Fail, which stores the text if
// the caller gave a place for it and returns false, so a check can report and leave in one
// statement.
bool Fail(const char** reason, const char* text)
{
    if (reason)
    {
        *reason = text;
    }
    return false;
}
} // namespace

u32 HeaderBytes(u32 trackCount)
{
    // Each track id is a u32, so two tracks give 48 + 4 * 2 = 56 bytes.
    return kHeaderFixedBytes + 4 * trackCount;
}

bool ParseHeader(const void* data, std::size_t size, Header& out, const char** reason)
{
    BeReader r(data, size);
    u32 magic = 0, version = 0, reserved = 0;
    out = Header{};
    if (!r.u32v(magic) || magic != kMagic)
    {
        return Fail(reason, "not a movie file");
    }
    if (!r.u32v(version) || version != kVersion)
    {
        return Fail(reason, "unknown movie version");
    }
    // These reads are not tested one by one; the ok() check after the last of them refuses a short
    // header before the values are judged.
    r.u32v(out.width);
    r.u32v(out.height);
    r.u32v(out.frames);
    r.u32v(out.frameRate);
    r.u32v(out.frameRateDiv);
    r.u32v(out.audioRate);
    r.u32v(out.trackCount);
    r.u32v(out.frameTableOffset);
    r.u32v(out.fileSize);
    r.u32v(reserved);
    if (!r.ok())
    {
        return Fail(reason, "movie header cut short");
    }
    if (out.width == 0 || out.height == 0 || out.width > kMaxDimension || out.height > kMaxDimension)
    {
        return Fail(reason, "movie size out of range");
    }
    if (out.frames == 0 || out.frames > kMaxFrames)
    {
        return Fail(reason, "movie frame count out of range");
    }
    if (out.frameRate == 0 || out.frameRateDiv == 0)
    {
        return Fail(reason, "movie frame rate is zero");
    }
    // A frame shown for more than a second is no movie: a damaged rate would
    // hold the player on one picture for hours.
    if (out.frameRateDiv > out.frameRate)
    {
        return Fail(reason, "movie frame rate below one frame a second");
    }
    if (out.trackCount > kMaxTracks)
    {
        return Fail(reason, "too many sound tracks");
    }
    // A movie without tracks may carry any sound rate, zero included.
    if (out.trackCount && (out.audioRate == 0 || out.audioRate > 96000))
    {
        return Fail(reason, "sound rate out of range");
    }
    // The track count was held to kMaxTracks above, which keeps this loop inside trackIds.
    for (u32 i = 0; i < out.trackCount; i++)
    {
        r.u32v(out.trackIds[i]);
    }
    if (!r.ok())
    {
        return Fail(reason, "movie header cut short");
    }
    u32 headerBytes = HeaderBytes(out.trackCount);
    // Summed in 64 bits, since a large 32-bit offset could wrap and pass the check. With 100
    // frames and the table at 56, it ends at 56 + 800 = 856.
    u64 tableEnd = u64(out.frameTableOffset) + u64(out.frames) * kFrameTableEntryBytes;
    if (out.frameTableOffset < headerBytes || tableEnd > out.fileSize)
    {
        return Fail(reason, "frame table outside the movie");
    }
    return true;
}

bool ParseFrameEntry(const Header& header, const void* data, std::size_t size, FrameEntry& out, const char** reason)
{
    BeReader r(data, size);
    out = FrameEntry{};
    if (!r.u32v(out.offset) || !r.u32v(out.size))
    {
        return Fail(reason, "frame table cut short");
    }
    // The offset is tested first so that the subtraction cannot wrap. In a file of 1000 bytes,
    // offset 990 with size 20 is refused because only 10 bytes are left.
    if (out.size < kFrameHeaderBytes || out.offset > header.fileSize || out.size > header.fileSize - out.offset)
    {
        return Fail(reason, "frame outside the movie");
    }
    return true;
}

// The parts point into `data`, so that buffer must outlive them. The header must have passed
// ParseHeader, because its track count indexes arrays of kMaxTracks entries.
bool SplitFrame(const Header& header, const void* data, std::size_t size, FrameParts& out, const char** reason)
{
    BeReader r(data, size);
    out = FrameParts{};
    u8 pad[3];
    u32 pictureBytes = 0;
    if (!r.u8v(out.kind) || !r.bytes(pad, 3) || !r.u32v(pictureBytes))
    {
        return Fail(reason, "frame cut short");
    }
    if (out.kind != kFrameKey && out.kind != kFrameDelta)
    {
        return Fail(reason, "unknown frame kind");
    }
    if (pictureBytes > r.remaining())
    {
        return Fail(reason, "picture outside the frame");
    }
    out.picture = r.cursor();
    out.pictureBytes = pictureBytes;
    r.skip(pictureBytes);
    for (u32 t = 0; t < header.trackCount; t++)
    {
        u32 count = 0;
        // Halving the remaining bytes avoids doubling a count that could overflow: with 11 bytes
        // left, 5 samples pass and 6 are refused.
        if (!r.u32v(count) || count > r.remaining() / 2)
        {
            return Fail(reason, "sound samples outside the frame");
        }
        out.samples[t] = r.cursor();
        out.sampleCounts[t] = count;
        r.skip(std::size_t(count) * 2);
    }
    return true;
}

// A refused coding can leave `pixels` partly overwritten, so the buffer is then no sound base for
// a delta frame.
bool DecodePicture(const FrameParts& parts, u32 width, u32 height, u8* pixels, const char** reason)
{
    const std::size_t total = std::size_t(width) * height;
    if (parts.kind == kFrameKey)
    {
        std::memset(pixels, 0, total * 4);
    }
    BeReader r(parts.picture, parts.pictureBytes);
    std::size_t at = 0;
    while (r.remaining())
    {
        u8 op = r.readU8();
        u32 count = op & 0x3F;
        // 0x45 is a literal of 5 + 1 = 6 pixels. 0x3F followed by 0x0100 is a run of 63 + 256 + 1
        // = 320.
        if (count == kShortCountMax)
        {
            u16 extra = 0;
            if (!r.u16v(extra))
            {
                return Fail(reason, "picture coding cut short");
            }
            count += extra;
        }
        count += 1;
        // `at` never passes `total`, so the subtraction cannot wrap, and this check keeps the
        // writes below inside the picture.
        if (count > total - at)
        {
            return Fail(reason, "picture coding runs past the picture");
        }
        u8* dst = pixels + at * 4;
        switch (op & kOpMask)
        {
        case kOpRun:
        {
            u8 rgba[4];
            if (!r.bytes(rgba, 4))
            {
                return Fail(reason, "picture coding cut short");
            }
            for (u32 i = 0; i < count; i++)
            {
                std::memcpy(dst + i * 4, rgba, 4);
            }
            break;
        }
        case kOpLiteral:
            if (!r.bytes(dst, std::size_t(count) * 4))
            {
                return Fail(reason, "picture coding cut short");
            }
            break;
        case kOpSkip:
            break;
        default:
            return Fail(reason, "unknown picture opcode");
        }
        at += count;
    }
    // Unchanged pixels at the end need skip codes too; a coding that merely stops early is
    // refused.
    if (at != total)
    {
        return Fail(reason, "picture coding does not cover the picture");
    }
    return true;
}
} // namespace movie_format
