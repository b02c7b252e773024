/*
 * Decodes big-endian values from a borrowed byte span, using one position and a failure flag that
 * no method clears. Fixed-size reads go through take, which checks the bounds and advances; seek
 * and cstr make their own checks. Signed and float reads reuse the unsigned ones, and the value
 * forms drop the result, so their callers rely on ok().
 */
#include "BeReader.h"

#include <bit>
#include <cstring>

// Null data forces the size to 0, so any read of one byte or more fails. The bytes are not copied
// and must outlive the reader and any text cstr returns.
BeReader::BeReader(const void* data, std::size_t size) : mData(static_cast<const u8*>(data)), mSize(data ? size : 0)
{
}

bool BeReader::take(std::size_t count, const u8*& at)
{
    // Comparing with the bytes left avoids the overflow that mPos + count could have; mPos never
    // exceeds mSize, so the subtraction cannot wrap. At position 8 of 10, a count of 2 fits, while
    // 3 fails and the position stays 8.
    if (mFailed || count > mSize - mPos)
    {
        mFailed = true;
        return false;
    }
    at = mData + mPos;
    mPos += count;
    return true;
}

bool BeReader::seek(std::size_t pos)
{
    // The end itself is a valid target. Seeking back does not revive a failed reader.
    if (mFailed || pos > mSize)
    {
        mFailed = true;
        return false;
    }
    mPos = pos;
    return true;
}

bool BeReader::skip(std::size_t count)
{
    const u8* at;
    return take(count, at);
}

bool BeReader::align(std::size_t alignment)
{
    if (alignment == 0)
    {
        return ok();
    }
    // Counted from the start of the span, not from the memory address: position 6 with alignment 4
    // leaves 2, so 2 bytes are skipped.
    std::size_t rem = mPos % alignment;
    return rem == 0 ? ok() : skip(alignment - rem);
}

bool BeReader::u8v(u8& v)
{
    const u8* at;
    v = 0;
    if (!take(1, at))
    {
        return false;
    }
    v = at[0];
    return true;
}

bool BeReader::u16v(u16& v)
{
    const u8* at;
    v = 0;
    if (!take(2, at))
    {
        return false;
    }
    v = xBeLoad16(at);
    return true;
}

bool BeReader::u32v(u32& v)
{
    const u8* at;
    v = 0;
    if (!take(4, at))
    {
        return false;
    }
    v = xBeLoad32(at);
    return true;
}

bool BeReader::u64v(u64& v)
{
    const u8* at;
    v = 0;
    if (!take(8, at))
    {
        return false;
    }
    v = (u64(xBeLoad32(at)) << 32) | xBeLoad32(at + 4);
    return true;
}

bool BeReader::s8v(s8& v)
{
    u8 u;
    bool r = u8v(u);
    v = s8(u);
    return r;
}

bool BeReader::s16v(s16& v)
{
    u16 u;
    bool r = u16v(u);
    v = s16(u);
    return r;
}

bool BeReader::s32v(s32& v)
{
    u32 u;
    bool r = u32v(u);
    v = s32(u);
    return r;
}

bool BeReader::f32v(f32& v)
{
    u32 u;
    bool r = u32v(u);
    // Reinterprets the bits, so 0x3F800000 becomes 1.0; the 0 stored on failure becomes 0.0.
    v = std::bit_cast<f32>(u);
    return r;
}

bool BeReader::bytes(void* dst, std::size_t count)
{
    const u8* at;
    if (!take(count, at))
    {
        return false;
    }
    // A zero count may come with null pointers, which memcpy must not be given.
    if (count)
    {
        std::memcpy(dst, at, count);
    }
    return true;
}

bool BeReader::text(char* dst, std::size_t cap, std::size_t width)
{
    const u8* at;
    if (cap)
    {
        dst[0] = '\0';
    }
    if (!take(width, at))
    {
        return false;
    }
    // The field has been consumed all the same, so the next read starts behind it.
    if (cap == 0)
    {
        return true;
    }
    std::size_t n = 0;
    // Keeps one byte for the NUL: eight letters read with cap 4 give three, yet the position moves
    // by the full width.
    while (n < width && n + 1 < cap && at[n] != 0)
    {
        dst[n] = char(at[n]);
        n++;
    }
    dst[n] = '\0';
    return true;
}

bool BeReader::cstr(const char*& out, std::size_t* length)
{
    out = "";
    if (length)
    {
        *length = 0;
    }
    // Also keeps memchr away from the null pointer of an empty reader.
    if (mFailed || mPos >= mSize)
    {
        mFailed = true;
        return false;
    }
    const void* nul = std::memchr(mData + mPos, 0, mSize - mPos);
    if (!nul)
    {
        mFailed = true;
        return false;
    }
    std::size_t n = std::size_t(static_cast<const u8*>(nul) - (mData + mPos));
    out = reinterpret_cast<const char*>(mData + mPos);
    if (length)
    {
        *length = n;
    }
    mPos += n + 1;
    return true;
}

u8 BeReader::readU8()
{
    u8 v;
    u8v(v);
    return v;
}

u16 BeReader::readU16()
{
    u16 v;
    u16v(v);
    return v;
}

u32 BeReader::readU32()
{
    u32 v;
    u32v(v);
    return v;
}

s16 BeReader::readS16()
{
    s16 v;
    s16v(v);
    return v;
}

s32 BeReader::readS32()
{
    s32 v;
    s32v(v);
    return v;
}

f32 BeReader::readF32()
{
    f32 v;
    f32v(v);
    return v;
}

BeReader BeReader::sub(std::size_t count)
{
    const u8* at;
    if (!take(count, at))
    {
        // take has already failed this reader; marking the returned one lets a caller notice by
        // checking either.
        BeReader failed;
        failed.mFailed = true;
        return failed;
    }
    // The new reader has its own position and flag, so a later failure in it does not reach this
    // one.
    return BeReader(at, count);
}
